# The browser build, made by scripts/web.sh with Debian's emcc: the game's layers with the web
# backend files in place of the SDL ones, libpng and zlib built from Debian's sources. data/ is not
# linked in: the page fetches it in packages and writes it into the program's file system (see
# web/pack.mjs and web/page.js).
set(MOKURIN_WEB_DEPS "" CACHE PATH "Prefix with libpng and zlib built by emcc")
set(MOKURIN_WEB_OUT "${CMAKE_BINARY_DIR}" CACHE PATH "Where mokurin.js and .wasm go")
set(MOKURIN_BACKEND web)
set(MOKURIN_BACKEND_LIBS "")

# SIMD for the fast rasterizer; exceptions because std::thread throws where there are no threads.
# Built for size, but the rasterizer, which draws every frame, for speed (see gfx/).
set(MOKURIN_WEB_FLAGS -msimd128 -msse2 -fwasm-exceptions)
add_compile_options(${MOKURIN_WEB_FLAGS} -Wno-dollar-in-identifier-extension)
add_link_options(${MOKURIN_WEB_FLAGS} $<$<CONFIG:Release>:-O3> $<$<CONFIG:MinSizeRel>:-Oz>)

# No threads in the page (they would need cross-origin isolation headers): the atlases decode in
# turn on the page's thread. libpng and zlib come from scripts/web.sh.
add_library(Threads::Threads INTERFACE IMPORTED)
add_library(ZLIB::ZLIB STATIC IMPORTED)
set_target_properties(ZLIB::ZLIB PROPERTIES IMPORTED_LOCATION ${MOKURIN_WEB_DEPS}/lib/libz.a
  INTERFACE_INCLUDE_DIRECTORIES ${MOKURIN_WEB_DEPS}/include)
add_library(PNG::PNG STATIC IMPORTED)
set_target_properties(PNG::PNG PROPERTIES IMPORTED_LOCATION ${MOKURIN_WEB_DEPS}/lib/libpng.a
  INTERFACE_INCLUDE_DIRECTORIES ${MOKURIN_WEB_DEPS}/include INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)

include(layers.cmake)
add_subdirectory(replay)
set_source_files_properties(gfx/raster.cpp DIRECTORY gfx PROPERTIES COMPILE_OPTIONS -O3)

# The page's program: the frame loop on animation frames, and step mode driven as the replay
# runner drives the game (replay/).
add_executable(mokurin web/main.cpp web/step.cpp)
target_link_libraries(mokurin PRIVATE mokurin_replay_lib)
set_target_properties(mokurin PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${MOKURIN_WEB_OUT})
target_link_options(mokurin PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMALLOC=emmalloc
  -sFORCE_FILESYSTEM=1 "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString','FS','ENV','addRunDependency','removeRunDependency']")
mokurin_layer_check(mokurin)
