#pragma once
// The small field fixture game (tests/fixtures/field_game), built into a test's folder with the
// data tool, with the demo's tileset and sprite pictures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempFolder.h"

inline void BuildFieldGame(const TempFolder& folder) {
  const std::string source = std::string(TORVEL_SOURCE_DIR) + "/tests/fixtures/field_game/";
  const std::string tool = std::string(TORVEL_BINARY_DIR) + "/bin/torvel-data";
  for (const char* name : {"TORVEL_RT.ldb", "TORVEL_RT.lmt", "Map0001.lmu", "Map0002.lmu"}) {
    const std::string command = tool + " build " + source + name + ".json -o " + folder.Path() + name + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  namespace fs = std::filesystem;
  const fs::path demo = fs::path(TORVEL_SOURCE_DIR) / "assets/demo";
  fs::copy(demo / "ChipSet", fs::path(folder.Path()) / "ChipSet", fs::copy_options::recursive);
  fs::copy(demo / "CharSet", fs::path(folder.Path()) / "CharSet", fs::copy_options::recursive);
}
