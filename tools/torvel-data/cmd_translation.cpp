// torvel-data translation new|update|check GAME NAME: the PO files of a game's translation
// (TranslationTool.h).
#include <cstdio>

#include "DataToolCommand.h"
#include "TranslationTool.h"

namespace {

// One object serves all three subcommands, because each binds GAME and NAME to these same fields
// and only one of them is parsed.
struct TranslationOptions {
  std::string gameFolder, name;
};

// Both arguments are required positionals, in the order GAME then NAME.
void AddArguments(CLI::App& sub, TranslationOptions& options) {
  sub.add_option("GAME", options.gameFolder, "game folder")->required();
  sub.add_option("NAME", options.name, "the translation's folder under Language/ (fr, de, pt_BR ...)")->required();
}

const RegisterDataToolCommand kTranslation{{
    "translation",
    "Make, update and check a translation of a game (PO files in GAME/Language/NAME/)",
    [](CLI::App& sub) -> std::function<int()> {
      auto options = std::make_shared<TranslationOptions>();
      // Empty until the callback of the subcommand that was given stores its work here; the work
      // runs only when the returned runner is called.
      auto action = std::make_shared<std::function<int()>>();
      // Exactly one of new, update or check must follow, or parsing fails.
      sub.require_subcommand(1);
      CLI::App* created = sub.add_subcommand("new", "write the description and the PO templates of every text");
      AddArguments(*created, *options);
      // The callback runs during parsing, so it only stores the work; nothing is read or written
      // until the command runs.
      created->callback([options, action] {
        *action = [options] {
          NewTranslation(options->gameFolder, options->name);
          std::printf("Language/%s/ written: translate its PO files, then run translation check\n",
                      options->name.c_str());
          return 0;
        };
      });
      CLI::App* updated = sub.add_subcommand("update", "merge the PO files with the game's texts as they are now");
      AddArguments(*updated, *options);
      updated->callback([options, action] {
        *action = [options] {
          std::printf("%s", UpdateTranslation(options->gameFolder, options->name).c_str());
          return 0;
        };
      });
      CLI::App* checked = sub.add_subcommand("check", "list what is left to translate and what does not fit");
      AddArguments(*checked, *options);
      checked->callback([options, action] {
        *action = [options] {
          const TranslationReport report = CheckTranslation(options->gameFolder, options->name);
          std::printf("%s", report.text.c_str());
          // The exit status is 1 if the report counts any overflowing or unwritable text. For
          // example, 2 overflows give 1, and a report with both counts at 0 gives 0.
          return report.overflows > 0 || report.unwritable > 0 ? 1 : 0;
        };
      });
      // If no subcommand stored any work, the command fails with status 1.
      return [action] { return *action ? (*action)() : 1; };
    },
}};

}  // namespace
