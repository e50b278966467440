#pragma once
// Pictures that the program carries inside its binary: the special-glyph sheet "EXFONT" (a BMP)
// and the logo "LOGO1" (an XYZ picture). Their sources live under assets/resources/.

#include <cstdint>
#include <span>
#include <string_view>

// The bytes of a resource. Raises EInvalidGraphic("Resource NAME not found") for another name.
std::span<const uint8_t> ProgramResource(std::string_view name);
