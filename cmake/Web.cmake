# The browser build, configured by `make web` through emcmake: the player and its page, built
# into <build>/site. The C libraries come from Debian's sources compiled for WebAssembly by
# scripts/build-web-deps; the demo game is the one the desktop build made (docs/web.md).

set(TORVEL_WEB_DEPS "$ENV{HOME}/.cache/torvel/web-deps" CACHE PATH
    "The libraries compiled for WebAssembly (scripts/build-web-deps prints it)")
set(TORVEL_WEB_DEMO "${CMAKE_SOURCE_DIR}/build/demo" CACHE PATH "The demo game made by the desktop build")
set(TORVEL_WEB_CODE_PAGES "${CMAKE_SOURCE_DIR}/build/code-pages" CACHE PATH
    "The code pages' conversion tables made by the desktop build (torvel-data code-page-tables)")
set(TORVEL_DEMO_GAME_PATH "/demo/")
set(TORVEL_WEB_SITE ${CMAKE_BINARY_DIR}/site)

# Only the libraries of the prefix, never the machine's own.
set(ENV{PKG_CONFIG_LIBDIR} "${TORVEL_WEB_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
list(APPEND CMAKE_FIND_ROOT_PATH ${TORVEL_WEB_DEPS})
find_package(PkgConfig REQUIRED)
foreach(module zlib freetype2 libmpg123 sndfile libzip)
  string(TOUPPER ${module} name)
  pkg_check_modules(WEB_${name} REQUIRED IMPORTED_TARGET GLOBAL ${module})
endforeach()
add_library(ZLIB::ZLIB ALIAS PkgConfig::WEB_ZLIB)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${TORVEL_WEB_DEPS}/include)
# Threads are not used in the page: the game, its sound and its storage run on the page's thread.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# -O2: Emscripten's advice for release builds; -O3 builds slower for no visible gain here.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")

torvel_add_layers()

# The player waits in its own loops: Asyncify lets it hand the page its turn while it waits.
# The game folder and the code pages' tables are packed into the file the page fetches first.
# "SHELL:" keeps each option with its value: CMake drops repeated options otherwise.
set(web_packed "SHELL:--preload-file ${TORVEL_WEB_DEMO}@/demo" "SHELL:--preload-file ${TORVEL_WEB_CODE_PAGES}@/code-pages")
# The SoundFont lies beside the page, downloaded while the logo shows.
configure_file(/usr/share/sounds/sf2/TimGM6mb.sf2 ${TORVEL_WEB_SITE}/soundfont/TimGM6mb.sf2 COPYONLY)
# Every font the desktop draws a game's text with lies beside the page; the program downloads
# those of the game's code page when it opens them (platform/fonts/GameFont.cpp).
set(web_fonts shnmk12.pcf.gz shnmk12min.pcf.gz shnm6x12r.pcf.gz f12.pcf.gz h12.pcf.gz wenquanyi_9pt.pcf)
foreach(font ${web_fonts})
  configure_file(/usr/share/fonts/X11/misc/${font} ${TORVEL_WEB_SITE}/fonts/${font} COPYONLY)
endforeach()
set_target_properties(torvel-rt PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TORVEL_WEB_SITE} SUFFIX .js)
target_link_options(torvel-rt PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=131072 -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=67108864
  -sTOTAL_STACK=1048576 -sEXIT_RUNTIME -sMODULARIZE -sEXPORT_NAME=TorvelPlayer
  -sFORCE_FILESYSTEM -lidbfs.js -sEXPORTED_RUNTIME_METHODS=FS,callMain,IDBFS,addRunDependency,removeRunDependency
  -sINVOKE_RUN=0 ${web_packed})
set_property(TARGET torvel-rt APPEND PROPERTY LINK_DEPENDS ${TORVEL_WEB_DEMO}/TORVEL_RT.ldb
                                                         ${TORVEL_WEB_CODE_PAGES}/932.tbl)

# The page, its script and the synthesiser it plays MIDI with.
set(web_page_files index.html player-page.js audio-worklet.js manifest.webmanifest icon.svg)
foreach(file ${web_page_files})
  configure_file(${CMAKE_SOURCE_DIR}/web/${file} ${TORVEL_WEB_SITE}/${file} COPYONLY)
endforeach()
set(web_synth ${CMAKE_SOURCE_DIR}/web/node_modules/js-synthesizer)
foreach(file dist/js-synthesizer.min.js externals/libfluidsynth-2.4.6.js externals/LICENSE.fluidsynth.txt)
  get_filename_component(name ${file} NAME)
  configure_file(${web_synth}/${file} ${TORVEL_WEB_SITE}/synth/${name} COPYONLY)
endforeach()

# The offline copy's worker, named with the hash of everything above (cmake/WebServiceWorker.cmake).
set(web_site_files)
foreach(file ${web_page_files})
  list(APPEND web_site_files ${TORVEL_WEB_SITE}/${file})
endforeach()
add_custom_command(
  OUTPUT ${TORVEL_WEB_SITE}/service-worker.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${TORVEL_WEB_SITE} -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/service-worker.js
          -P ${CMAKE_SOURCE_DIR}/cmake/WebServiceWorker.cmake
  DEPENDS torvel-rt ${web_site_files} ${CMAKE_SOURCE_DIR}/web/service-worker.js ${CMAKE_SOURCE_DIR}/cmake/WebServiceWorker.cmake
  COMMENT "Writing the offline copy's service worker")
add_custom_target(web_service_worker ALL DEPENDS ${TORVEL_WEB_SITE}/service-worker.js)
