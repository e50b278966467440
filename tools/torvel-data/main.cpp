// torvel-data: the data tool for game authors and for our tests.
#include <cstdio>
#include <exception>
#include <string>

#include "DataToolCommand.h"
#include "platform/MessageText.h"

// A function-local static is built on its first call, so commands can be added to it from static
// initialisers before main runs.
std::vector<DataToolCommand>& DataToolCommands() {
  static std::vector<DataToolCommand> commands;
  return commands;
}

int main(int argc, char** argv) {
  CLI::App app{"torvel-data: dump, build, check and convert the files of a game"};
  app.name("torvel-data");
  app.set_version_flag("--version", std::string("torvel-data ") + TORVEL_VERSION);
  app.require_subcommand(1);
  std::function<int()> run;
  for (auto& command : DataToolCommands()) {
    CLI::App* sub = app.add_subcommand(command.name, command.description);
    auto runner = command.setup(*sub);
    // Only the subcommand that was parsed fires its callback, which selects that command's runner;
    // run is captured by reference and lives until main returns.
    sub->callback([&run, runner] { run = runner; });
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // This prints the help, the version or the parse error, and returns the matching exit status.
    return app.exit(e);
  }
  try {
    // Any exception from a command becomes one line on stderr and exit status 1.
    return run ? run() : 1;
  } catch (const std::exception& e) {
    platform::WriteTerminalLine(stderr, e.what());
    return 1;
  }
}
