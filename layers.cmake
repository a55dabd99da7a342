# The game's layers from the ground up, one library each; a layer links only the layers below
# it. Both builds take them from here: the desktop one and the browser one (web/web.cmake).
add_subdirectory(third_party/speexdsp)
add_subdirectory(platform)
add_subdirectory(gfx)
add_subdirectory(audio)
add_subdirectory(game)
add_subdirectory(render)
add_subdirectory(app)
