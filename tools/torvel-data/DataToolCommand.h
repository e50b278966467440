#pragma once
// Sub-commands of torvel-data register themselves here: each cmd_*.cpp file defines a static
// `RegisterDataToolCommand` that adds its sub-command to the CLI11 application and returns the
// function that runs it. Keeps every sub-command in its own file.

#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include <vector>

struct DataToolCommand {
  std::string name;
  std::string description;
  // Adds the sub-command's options to `sub`; returns the function that runs it (exit status).
  std::function<std::function<int()>(CLI::App& sub)> setup;
};

std::vector<DataToolCommand>& DataToolCommands();

struct RegisterDataToolCommand {
  explicit RegisterDataToolCommand(DataToolCommand command) { DataToolCommands().push_back(std::move(command)); }
};
