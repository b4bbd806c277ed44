/*
 * Builds the roff manual page from the CLI11 command tree and the reference tables, and registers
 * hidden commands that print such generated text. ManualPage appends its sections in order to one
 * string. Synopsis and CommandEntries each walk the tree recursively, taking the visible
 * subcommands from Commands and the options from OptionsOf. Texts from the tree and the tables
 * pass through Roff; roff written out here by hand does not, so it carries its own escapes.
 */
#include "tools/manual.h"

#include <iostream>

#include "tools/reference.h"

namespace {

// Text as roff prints it: '-' and '\' as themselves, no line that begins
// with a request.
std::string Roff(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\e";
    else if (c == '-') out += "\\-";
    else out += c;
    // The \& prints nothing but takes the first column, so "a" followed by a line ".b" comes out
    // with "\&.b" as its second line, which roff sets as text.
    if (c == '\n') out += "\\&";
  }
  // The first line has no newline before it, so its leading '.' or quote is guarded here.
  return (text.empty() || (text[0] != '.' && text[0] != '\'')) ? out : "\\&" + out;
}

// Climbs from the command to the root and puts each parent's name in front: "unpack" becomes
// "tarven unpack".
std::string CommandPath(const CLI::App* app) {
  std::string path = app->get_name();
  for (const CLI::App* parent = app->get_parent(); parent; parent = parent->get_parent())
    path = parent->get_name() + " " + path;
  return path;
}

// CLI11 hides a command whose group is empty. AddTextCommand relies on that, so the commands it
// adds stay out of the page as well as the help.
std::vector<const CLI::App*> Commands(const CLI::App* app) {
  return app->get_subcommands([](const CLI::App* sub) { return !sub->get_group().empty(); });
}

// "-l,--level INT" as help shows it, its range left to the description.
std::string OptionText(const CLI::Option* option) {
  if (option->get_positional()) return option->get_name(true);
  std::string text = option->get_name(false, true);
  // A flag has type size 0 and so gets no type word after its names.
  std::string type = option->get_type_size() > 0 ? option->get_type_name() : "";
  // Without a colon, find gives npos and the whole type stays.
  type = type.substr(0, type.find(':'));
  return type.empty() ? text : text + " " + type;
}

std::vector<const CLI::Option*> OptionsOf(const CLI::App* app) {
  std::vector<const CLI::Option*> options;
  for (const CLI::Option* option : app->get_options())
    if (option != app->get_help_ptr() && option != app->get_help_all_ptr() && !option->get_group().empty())
      options.push_back(option);
  return options;
}

void Synopsis(const CLI::App* app, std::string& page) {
  for (const CLI::App* sub : Commands(app)) {
    // A command with visible subcommands gets no usage line of its own; only the commands at the
    // ends of the tree do.
    if (Commands(sub).empty()) {
      page += ".B " + Roff(CommandPath(sub)) + "\n";
      for (const CLI::Option* option : OptionsOf(sub))
        page += option->get_positional() ? ".I " + Roff(OptionText(option)) + "\n"
                                         : ".RB [ \"" + Roff(OptionText(option)) + "\" ]\n";
      page += ".br\n";
    }
    Synopsis(sub, page);
  }
}

void CommandEntries(const CLI::App* app, std::string& page) {
  for (const CLI::App* sub : Commands(app)) {
    // The full stop is added here, so a command's or option's description must not end in one.
    page += ".TP\n.B " + Roff(CommandPath(sub)) + "\n" + Roff(sub->get_description()) + ".\n";
    std::vector<const CLI::Option*> options = OptionsOf(sub);
    if (!options.empty()) {
      page += ".RS\n";
      for (const CLI::Option* option : options)
        page += ".TP\n.B " + Roff(OptionText(option)) + "\n" + Roff(option->get_description()) + ".\n";
      page += ".RE\n";
    }
    // The indent is closed before going down, so subcommands stand at their parent's level and
    // only the full path shows the nesting.
    CommandEntries(sub, page);
  }
}

void Entries(const std::vector<ReferenceEntry>& entries, std::string& page) {
  for (const ReferenceEntry& entry : entries)
    page += ".TP\n.B " + Roff(entry.name) + "\n" + Roff(entry.meaning) + ".\n";
}

}  // namespace

std::string ManualPage(const CLI::App& app) {
  std::string page = ".TH TARVEN 1 \"\" \"tarven " TARVEN_VERSION "\" \"User Commands\"\n";
  page += ".SH NAME\ntarven \\- make self\\-extracting installers for OS/2, work with ACE archives\n";
  page += ".SH SYNOPSIS\n";
  Synopsis(&app, page);
  page += ".B tarven help\n.RI [ COMMAND ...]\n.br\n.B tarven \\-\\-version\n";
  page += ".SH DESCRIPTION\n" + Roff(app.get_description()) + ".\n";
  page += "Run alone, tarven prints its usage; every command prints its own with \\fB\\-\\-help\\fR.\n";
  page += ".SH COMMANDS\n";
  CommandEntries(&app, page);
  page += ".SH DESCRIPTION KEYS\nThe keys of an installer's TOML description; an entry of an array of tables "
          "such as [[package]] is named by the table.\n";
  Entries(DescriptionKeys, page);
  page += ".SH ENVIRONMENT\n";
  Entries(ToolEnvironment, page);
  page += ".SS The installers\nAn installer takes no options; what it runs on is set by its environment.\n";
  Entries(InstallerEnvironment, page);
  page += ".SH PROGRESS\nWhen standard error is a terminal, build, ace a, ace t and ace x show the bytes done "
          "of the total, the rate and the time left; \\fB\\-q\\fR keeps them quiet.\n";
  page += ".SH EXIT STATUS\n0 on success, 1 when the work failed (a fault of the description, a damaged or "
          "unreadable archive), 2 when the command line is not understood (an unknown command or option, a "
          "missing argument).\n";
  return page;
}

void AddTextCommand(CLI::App& app, const char* name, const char* description,
                    std::string (*text)(const CLI::App& app)) {
  CLI::App* command = app.add_subcommand(name, description);
  command->group("");
  // The text is made when the command runs, not when it is added, so it also covers commands added
  // after this one. The app is held by reference and must outlive the parsing.
  command->callback([&app, text] { std::cout << text(app); });
}
