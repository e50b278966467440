# Installing the player (`make install`, `cmake --install`) and its Debian package (`make package`,
# CPack): the two programs, the demo game, the docs, a desktop entry with our icon in several
# sizes, and man pages made from the programs' --help text.
include(GNUInstallDirs)

# The icon, drawn by our own script.
set(torvel_icon_sizes 16 32 48 64 128 256)
set(torvel_icons)
foreach(size ${torvel_icon_sizes})
  list(APPEND torvel_icons ${CMAKE_BINARY_DIR}/icons/torvel-${size}.png)
endforeach()
add_custom_command(OUTPUT ${torvel_icons}
  COMMAND bash ${CMAKE_SOURCE_DIR}/assets/desktop/make_icon.sh ${CMAKE_BINARY_DIR}/icons ${torvel_icon_sizes}
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/desktop/make_icon.sh
  COMMENT "Drawing the icon")

# Man pages from the programs' own help, so they never disagree with it.
# The player's page adds its files and environment; the data tool's, each sub-command's own help.
# Installed compressed, as Debian's policy asks.
set(torvel_man_rt ${CMAKE_BINARY_DIR}/man/torvel-rt.6)
set(torvel_man_data ${CMAKE_BINARY_DIR}/man/torvel-data.6)
set(torvel_man_data_commands ${CMAKE_BINARY_DIR}/man/torvel-data-commands.h2m)
add_custom_command(OUTPUT ${torvel_man_rt}.gz ${torvel_man_data}.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
  COMMAND help2man --no-info --section=6 --version-string=${PROJECT_VERSION}
          "--name=play a role-playing game made for the Torvel engine"
          --include=${CMAKE_SOURCE_DIR}/assets/man/torvel-rt.h2m --output=${torvel_man_rt}
          $<TARGET_FILE:torvel-rt>
  COMMAND bash ${CMAKE_SOURCE_DIR}/assets/man/data-tool-commands.sh $<TARGET_FILE:torvel-data>
          ${torvel_man_data_commands}
  COMMAND help2man --no-info --section=6 --version-string=${PROJECT_VERSION}
          "--name=dump, build, check and convert the files of a Torvel game"
          --include=${torvel_man_data_commands} --output=${torvel_man_data}
          $<TARGET_FILE:torvel-data>
  COMMAND gzip -9nf ${torvel_man_rt} ${torvel_man_data}
  DEPENDS torvel-rt torvel-data ${CMAKE_SOURCE_DIR}/assets/man/torvel-rt.h2m
          ${CMAKE_SOURCE_DIR}/assets/man/data-tool-commands.sh
  COMMENT "Writing the man pages")
add_custom_target(desktop_files ALL DEPENDS ${torvel_icons} ${torvel_man_rt}.gz ${torvel_man_data}.gz)

install(TARGETS torvel-rt torvel-data RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The player finds the demo in the prefix's share folder, beside its bin folder.
install(DIRECTORY ${CMAKE_BINARY_DIR}/demo/ DESTINATION ${CMAKE_INSTALL_DATADIR}/torvel/demo)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The package's copyright and its changelog, compressed as Debian's policy asks.
configure_file(assets/package/changelog.in ${CMAKE_BINARY_DIR}/package-files/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/package-files/changelog.gz
  COMMAND gzip -9nf -k ${CMAKE_BINARY_DIR}/package-files/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/package-files/changelog)
add_custom_target(package_files ALL DEPENDS ${CMAKE_BINARY_DIR}/package-files/changelog.gz)
install(FILES assets/package/copyright ${CMAKE_BINARY_DIR}/package-files/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES assets/desktop/torvel-rt.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size ${torvel_icon_sizes})
  install(FILES ${CMAKE_BINARY_DIR}/icons/torvel-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME torvel.png)
endforeach()
install(FILES ${torvel_man_rt}.gz ${torvel_man_data}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The Debian package. The libraries the programs link come from dpkg-shlibdeps; FFmpeg's, opened
# when the first movie plays, libzip, opened when the first archive is read, and the fonts and
# SoundFont the player reads are named here.
pkg_check_modules(TORVEL_FFMPEG REQUIRED libavformat libavcodec libavutil libswscale libswresample)
set(torvel_ffmpeg_packages)
foreach(library avformat avcodec avutil swscale swresample)
  string(REGEX MATCH "^[0-9]+" major "${TORVEL_FFMPEG_lib${library}_VERSION}")
  list(APPEND torvel_ffmpeg_packages "lib${library}${major}")
endforeach()
list(JOIN torvel_ffmpeg_packages ", " torvel_ffmpeg_depends)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Torvel team <team@torvel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "player of role-playing games made for the Torvel engine")
set(CPACK_PACKAGE_DESCRIPTION "Torvel plays 2D role-playing games: tile maps, event scripts, menus,\nshops and side-view battles, in a window or full screen, with MIDI, wave\nand MP3 sound. A small demo game comes with it; torvel-data dumps, builds\nand checks game files.")
# A player of games, not a game: Debian's games section is for packages with programs in
# /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)  # the build keeps its debugging information; the package does not
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "timgm6mb-soundfont | fluid-soundfont-gm, ${TORVEL_LIBZIP_PACKAGE}, ${torvel_ffmpeg_depends}")
# Debian's policy keeps X font packages out of Depends; apt installs recommended packages
# unless told not to, and without them the player says which font package to install.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xfonts-shinonome, xfonts-efont-unicode, xfonts-wqy")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
