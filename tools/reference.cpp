/*
 * Holds the reference texts as tables of a name and its meaning, and formats a table for the help.
 * ManualPage prints all three tables, while main puts the two environment tables in the help's
 * footer through ReferenceHelp. The manual page adds a full stop after each meaning, so the texts
 * here end without one. They are plain text without roff escapes, since the page escapes them
 * itself.
 */
#include "tools/reference.h"

// TARVEN_SYSTEM stands in both environment tables, because the tool and the installers each get
// their own explanation of it.
const std::vector<ReferenceEntry> ToolEnvironment = {
    {"SOURCE_DATE_EPOCH",
     "Seconds since 1970: no member of an archive or installer is dated later, so that a rebuild after the files "
     "were touched again gives the same bytes"},
    {"TARVEN_SYSTEM", "The emulated system of tarven system (default: $XDG_DATA_HOME/tarven/system)"},
    {"XDG_DATA_HOME", "Where the default emulated system lives (default: ~/.local/share)"},
};

// Names here carry the form of their value after '=', unlike those of the table above, which are
// bare.
const std::vector<ReferenceEntry> InstallerEnvironment = {
    {"TARVEN_SYSTEM=DIR", "The emulated system the installer runs on; made on first use"},
    {"TARVEN_DISPLAY=tty|gui|script:FILE",
     "The text display, the graphical one, or a headless run whose FILE lists the steps a person would take"},
    {"TARVEN_TRANSCRIPT=FILE", "One line appended for every window, text, message box, input and the exit code"},
    {"TARVEN_SCRIPT_TIMEOUT=S", "How long a script step waits for its window while nothing happens (default 10)"},
    {"TARVEN_RECORD=FILE", "The steps taken in this run, written as a script that repeats it"},
    {"TARVEN_FAULT=KIND:N:ERROR",
     "For tests: the Nth open, write, flush, close, move, copy, delete or mkdir fails with ENOSPC, EIO or EACCES, "
     "or the process ends there (kill)"},
};

// A dotted name is a table and its key, so package.name is the key name under [[package]]. Keys
// explained together share one entry, their names joined by commas. A backslash is doubled only
// for C++: the help shows C:\GADGET. Adjacent literals join without a gap, so a text broken over
// two lines needs its space before the break.
const std::vector<ReferenceEntry> DescriptionKeys = {
    {"product", "Names the install log's section (required)"},
    {"version", "The product's version"},
    {"title", "The caption of the wizard and its messages (required)"},
    {"destination", "The directory offered, such as 'C:\\GADGET' (required)"},
    {"codepage", "The OS/2 code page the texts and file names are stored in: 437, 850 (the default), 852, 857, "
                 "860, 863, 865 or 866"},
    {"icon", "The wizard's icon: a PNG or BMP picture, drawn at 32 x 32 pixels"},
    {"splash.width, splash.height", "The splash window's size (default 525 x 127)"},
    {"splash.image", "A PNG or BMP picture shown as the splash; its size is the splash's"},
    {"package.name", "A package's line in the list of packages (one to twenty packages, names of their own)"},
    {"package.source", "The directory whose contents are the package, relative to the description"},
    {"package.selected", "true: the package's line is marked when the list of packages opens"},
    {"package.required", "true: the package is always installed; its line is marked and cannot be unmarked"},
    {"folder.title, folder.icon, folder.location, folder.id, folder.setup",
     "A desktop folder: its title, icon file, the folder it is placed in, its object id, more setup text"},
    {"program.title, program.file, program.icon, program.location, program.id, program.setup",
     "A program object: its title, program file, icon file, folder, object id, more setup text"},
    {"shadow.title, shadow.target, shadow.location", "A shadow: its title, the file it shows, its folder"},
    {"config.set.name, config.set.value, config.set.mode",
     "A SET line of CONFIG.SYS; mode 1 replaces an existing one, 2 (the default) keeps it"},
    {"config.path.name, config.path.value, config.path.set",
     "A path list (LIBPATH, PATH, DPATH, ...) the value is added to; set = true for a variable of one's own"},
};

// An empty table still gives its heading. The result ends in a newline, so the one main puts
// between two tables leaves a blank line.
std::string ReferenceHelp(const char* heading, const std::vector<ReferenceEntry>& entries) {
  std::string text = std::string(heading) + ":\n";
  // Only the start of a meaning is indented here, so a newline inside one would put the rest at
  // the left margin.
  for (const ReferenceEntry& entry : entries) text += "  " + std::string(entry.name) + "\n      " + entry.meaning + "\n";
  return text;
}
