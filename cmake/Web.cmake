# The browser build, configured by `make web` through emcmake: the player and its page, built
# into <build>/site. The C libraries come from Debian's sources compiled for WebAssembly by
# scripts/build-web-deps; the demo game is the one the desktop build made (docs/web.md).

set(TORVEL_WEB_DEPS "$ENV{HOME}/.cache/torvel/web-deps" CACHE PATH
    "The libraries compiled for WebAssembly (scripts/build-web-deps prints it)")
set(TORVEL_WEB_DEMO "${CMAKE_SOURCE_DIR}/build/demo" CACHE PATH "The demo game made by the desktop build")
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
# The game folder, the fonts and the SoundFont are packed into files the page fetches.
set(web_fonts /usr/share/fonts/X11/misc/shnmk12.pcf.gz /usr/share/fonts/X11/misc/shnmk12min.pcf.gz
              /usr/share/fonts/X11/misc/shnm6x12r.pcf.gz)
set(web_soundfont /usr/share/sounds/sf2/TimGM6mb.sf2)
# "SHELL:" keeps each option with its value: CMake drops repeated options otherwise.
set(web_packed "SHELL:--preload-file ${TORVEL_WEB_DEMO}@/demo" "SHELL:--preload-file ${web_soundfont}@${web_soundfont}")
foreach(font ${web_fonts})
  list(APPEND web_packed "SHELL:--preload-file ${font}@${font}")
endforeach()
set_target_properties(torvel-rt PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TORVEL_WEB_SITE} SUFFIX .js)
target_link_options(torvel-rt PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=131072 -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=67108864
  -sTOTAL_STACK=1048576 -sEXIT_RUNTIME -sMODULARIZE -sEXPORT_NAME=TorvelPlayer
  -sFORCE_FILESYSTEM -lidbfs.js -sEXPORTED_RUNTIME_METHODS=FS,callMain,IDBFS,addRunDependency,removeRunDependency
  -sINVOKE_RUN=0 ${web_packed})
set_property(TARGET torvel-rt APPEND PROPERTY LINK_DEPENDS ${TORVEL_WEB_DEMO}/TORVEL_RT.ldb)

# The page, its script and the synthesiser it plays MIDI with.
set(web_page_files index.html player-page.js audio-worklet.js)
foreach(file ${web_page_files})
  configure_file(${CMAKE_SOURCE_DIR}/web/${file} ${TORVEL_WEB_SITE}/${file} COPYONLY)
endforeach()
set(web_synth ${CMAKE_SOURCE_DIR}/web/node_modules/js-synthesizer)
foreach(file dist/js-synthesizer.min.js externals/libfluidsynth-2.4.6.js externals/LICENSE.fluidsynth.txt)
  get_filename_component(name ${file} NAME)
  configure_file(${web_synth}/${file} ${TORVEL_WEB_SITE}/synth/${name} COPYONLY)
endforeach()
