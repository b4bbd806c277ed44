/*
 * Writes a bash script from the command tree, so that completion follows the subcommands and
 * options registered. Cases goes down the tree and writes one case per command, keyed by its path;
 * the fixed shell code rebuilds that path from the words typed and looks up what to offer, or file
 * names where there are no subcommands.
 */
#include "tools/completion.h"

namespace {

std::vector<const CLI::App*> Commands(const CLI::App* app) {
  // An empty group hides a command from help, and here everything below it too.
  return app->get_subcommands([](const CLI::App* sub) { return !sub->get_group().empty(); });
}

// One case of the words function per command: its subcommands, then its
// options.
void Cases(const CLI::App* app, const std::string& path, std::string& script) {
  // Each name in the key follows a space: "" for the root, " ace a" for ace's a, just as the
  // script extends its path.
  std::string subs, options;
  for (const CLI::App* sub : Commands(app)) subs += (subs.empty() ? "" : " ") + sub->get_name();
  // RunCommandLine handles help before the parser, so the tree lacks it.
  if (!app->get_parent()) subs += " help";
  for (const CLI::Option* option : app->get_options()) {
    if (option->get_positional() || option->get_group().empty()) continue;
    for (const std::string& name : option->get_lnames()) options += " --" + name;
    for (const std::string& name : option->get_snames()) options += " -" + name;
  }
  script += "    \"" + path + "\") subs=\"" + subs + "\"; options=\"" + options.substr(options.empty() ? 0 : 1) +
            "\" ;;\n";
  for (const CLI::App* sub : Commands(app)) Cases(sub, path + " " + sub->get_name(), script);
}

}  // namespace

std::string BashCompletion(const CLI::App& app) {
  std::string script =
      "# bash completion for tarven, as tarven completion prints it\n"
      "_tarven_words() {\n"
      "  case \"$1\" in\n";
  Cases(&app, "", script);
  script +=
      "    *) subs=\"\"; options=\"\" ;;\n"
      "  esac\n"
      "}\n"
      "_tarven() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} path=\"\" subs options word i\n"
      "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
      "    word=${COMP_WORDS[i]}\n"
      "    _tarven_words \"$path\"\n"
      "    case \" $subs \" in *\" $word \"*) [ -n \"$word\" ] && path=\"$path $word\" ;; esac\n"
      "  done\n"
      "  _tarven_words \"$path\"\n"
      "  if [[ $cur == -* ]]; then\n"
      "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
      "  elif [ -n \"$subs\" ]; then\n"
      "    COMPREPLY=($(compgen -W \"$subs\" -- \"$cur\"))\n"
      "  else\n"
      "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
      "  fi\n"
      "}\n"
      "complete -o filenames -F _tarven tarven\n";
  return script;
}
