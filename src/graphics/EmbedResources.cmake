# Writes a C++ source holding the program's own pictures as byte arrays.
# Called as: cmake -DOUT=<file.cpp> -DRESOURCES=<NAME=path;NAME=path> -P EmbedResources.cmake
set(body "")
set(table "")
foreach(entry ${RESOURCES})
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 path)
  file(READ "${path}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "const uint8_t ${name}_bytes[] = {${bytes}};\n")
  string(APPEND table "    {\"${name}\", std::span<const uint8_t>(${name}_bytes)},\n")
endforeach()
file(WRITE "${OUT}.tmp" "// Generated from assets/resources by EmbedResources.cmake; do not edit.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include \"graphics/ProgramResources.h\"
#include \"graphics/TesselBitmap.h\"

namespace {
${body}}  // namespace

std::span<const uint8_t> ProgramResource(std::string_view name) {
  static const std::pair<std::string_view, std::span<const uint8_t>> resources[] = {
${table}  };
  for (const auto& [key, bytes] : resources)
    if (key == name) return bytes;
  throw EInvalidGraphic(\"Resource \" + std::string(name) + \" not found\");
}
")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUT}.tmp" "${OUT}")
