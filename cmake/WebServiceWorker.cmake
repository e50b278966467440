# Run as a script by the web build (cmake/Web.cmake) once the site is complete: writes
# SITE/service-worker.js from TEMPLATE with the hash of the site's player files as its version and
# the list of files it keeps for playing offline.
#   cmake -DSITE=<site> -DTEMPLATE=<web/service-worker.js> -P WebServiceWorker.cmake
set(files index.html player-page.js audio-worklet.js manifest.webmanifest icon.svg
          torvel-rt.js torvel-rt.wasm torvel-rt.data synth/libfluidsynth-2.4.6.js synth/js-synthesizer.min.js
          soundfont/TimGM6mb.sf2 fonts/shnmk12.pcf.gz fonts/shnmk12min.pcf.gz fonts/shnm6x12r.pcf.gz)
set(hashes "")
set(quoted "'./'")
foreach(file ${files})
  if(NOT EXISTS ${SITE}/${file})
    message(FATAL_ERROR "The site has no ${file}: the offline copy would be incomplete")
  endif()
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND hashes "${file} ${hash}\n")
  string(APPEND quoted ", '${file}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 TORVEL_WEB_VERSION)
set(TORVEL_WEB_FILES "${quoted}")
configure_file(${TEMPLATE} ${SITE}/service-worker.js @ONLY)
