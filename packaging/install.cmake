# Install and the Debian package. Two layouts from the same rules:
# - an install into a prefix (`cmake --install build --prefix ~/.local`): the launcher in bin/,
#   the game in libexec/mokurin, its data in share/mokurin;
# - the Debian package (MOKURIN_DEBIAN_LAYOUT, made by scripts/package.sh): the launcher in
#   /usr/games, the game in /usr/lib/games/mokurin, its data in /usr/share/games/mokurin.
# The launcher starts the game from its data folder; the desktop entry names the launcher by the
# absolute path it is installed at, which is known only at install time.
include(GNUInstallDirs)
option(MOKURIN_DEBIAN_LAYOUT "Install where Debian puts games (for the package)" OFF)
set(MOKURIN_APP_ID org.mokurin.mokurin)
set(MOKURIN_MAINTAINER "The Mokurin developers <mokurin@example.org>")
if(MOKURIN_DEBIAN_LAYOUT)
  set(MOKURIN_BINDIR games)
  set(MOKURIN_SHARE ${CMAKE_INSTALL_DATADIR}/games/mokurin)
  set(MOKURIN_LIBEXEC lib/games/mokurin)
else()
  set(MOKURIN_BINDIR ${CMAKE_INSTALL_BINDIR})
  set(MOKURIN_SHARE ${CMAKE_INSTALL_DATADIR}/mokurin)
  set(MOKURIN_LIBEXEC ${CMAKE_INSTALL_LIBEXECDIR}/mokurin)
endif()

set(MOKURIN_PKG ${CMAKE_BINARY_DIR}/packaging)
file(RELATIVE_PATH MOKURIN_BIN_TO_SHARE /p/${MOKURIN_BINDIR} /p/${MOKURIN_SHARE})
file(RELATIVE_PATH MOKURIN_BIN_TO_LIBEXEC /p/${MOKURIN_BINDIR} /p/${MOKURIN_LIBEXEC})
configure_file(packaging/mokurin.in ${MOKURIN_PKG}/mokurin @ONLY)
configure_file(packaging/mokurin.metainfo.xml.in ${MOKURIN_PKG}/${MOKURIN_APP_ID}.metainfo.xml @ONLY)
configure_file(packaging/changelog.in ${MOKURIN_PKG}/changelog @ONLY)
# The desktop entry keeps its launcher placeholder until install time.
set(MOKURIN_LAUNCHER @MOKURIN_LAUNCHER@)
configure_file(packaging/mokurin.desktop.in ${MOKURIN_PKG}/desktop.in @ONLY)
# The copyright file: the game's licence, and that of SpeexDSP's resampler built into it.
file(READ LICENSE MOKURIN_LICENSE)
file(READ third_party/speexdsp/COPYING MOKURIN_SPEEXDSP_LICENSE)
file(WRITE ${MOKURIN_PKG}/copyright "もくりん (Mokurin), packaged from its own source by its developers.

${MOKURIN_LICENSE}
------------------------------------------------------------------------------
The game's sound resampler is SpeexDSP's (resample.c, from Debian's source
package speexdsp 1.2.1), under this licence:

${MOKURIN_SPEEXDSP_LICENSE}")

# Debian wants the changelog and the manual page compressed, without a time stamp.
execute_process(COMMAND gzip -9nc ${MOKURIN_PKG}/changelog OUTPUT_FILE ${MOKURIN_PKG}/changelog.gz
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/mokurin.6 OUTPUT_FILE ${MOKURIN_PKG}/mokurin.6.gz
  COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE third_party/speexdsp/COPYING packaging/mokurin.6)

install(TARGETS mokurin RUNTIME DESTINATION ${MOKURIN_LIBEXEC})
if(MOKURIN_DEBIAN_LAYOUT)  # the compiler's notes go too, as Debian's own packages do
  install(CODE "execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${MOKURIN_LIBEXEC}/mokurin\" COMMAND_ERROR_IS_FATAL ANY)")
endif()
install(DIRECTORY ${CMAKE_BINARY_DIR}/data/ DESTINATION ${MOKURIN_SHARE}/data)
install(PROGRAMS ${MOKURIN_PKG}/mokurin DESTINATION ${MOKURIN_BINDIR})
install(CODE "
  set(MOKURIN_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/${MOKURIN_BINDIR}/mokurin\")
  configure_file(\"${MOKURIN_PKG}/desktop.in\" \"${MOKURIN_PKG}/install/${MOKURIN_APP_ID}.desktop\" @ONLY)")
install(FILES ${MOKURIN_PKG}/install/${MOKURIN_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/share/mokurin.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
  RENAME ${MOKURIN_APP_ID}.png)
install(FILES ${MOKURIN_PKG}/${MOKURIN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${MOKURIN_PKG}/mokurin.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${MOKURIN_PKG}/copyright ${MOKURIN_PKG}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package (CPack's DEB generator, run by scripts/package.sh on a tree configured with
# MOKURIN_DEBIAN_LAYOUT and prefix /usr). Depends comes from dpkg-shlibdeps on the game.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mokurin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${MOKURIN_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture quiz for children against a 60-second clock")
# CPack puts the summary first and indents the body itself; an empty line becomes " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Start a round from the title menu, hear the four-step countdown, then answer
as many picture questions as you can with the keys 1 to 4 in 60 seconds.
Every answer is revealed with a circle or a cross, and a result sheet shows
how many you answered, how many were right and your score.

93 questions: counting, sums, clocks, shapes, colours, sequences, odd one
out and more.")
set(CPACK_STRIP_FILES ON)
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/cpack)
include(CPack)
