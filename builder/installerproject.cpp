#include "builder/installerproject.h"

#include <cctype>
#include <map>
#include <set>
#include "builder/tomlreader.h"

#include "builder/codepagetext.h"
#include "builder/descriptiontext.h"
#include "builder/entrycheck.h"
#include "builder/keysuggestion.h"

#include "core/destinationcheck.h"
#include "platform/codepage.h"

namespace fs = std::filesystem;

namespace {

// The installer splits each object and CONFIG.SYS list in a working copy of
// this many bytes, terminator included, and reads the destination into a
// buffer of 400.
constexpr size_t ListBufferSize = 5000;
constexpr size_t DestinationBufferSize = 400;
constexpr int64_t LargestSplash = 32767;
constexpr const char* InstallPathToken = "%INSTALLPATH%";

class Reader {
 public:
  explicit Reader(fs::path file) : file_(std::move(file)) {}

  // "FILE:LINE:COLUMN" of where a value or key begins.
  std::string Place(const toml::source_region& region) const {
    return file_.string() + ":" + std::to_string(region.begin.line) + ":" + std::to_string(region.begin.column);
  }

  // at is the value at fault or, for a key that is missing, its table.
  [[noreturn]] void Fail(const std::string& key, const std::string& why, const toml::node& at) const {
    throw ProjectError(Place(at.source()) + ": " + key + ": " + why);
  }

  // Keys that the description does not know are refused, so that a typing
  // error does not silently leave a value out; the nearest known key is
  // offered.
  void OnlyKeys(const toml::table& table, const std::string& where, std::set<std::string> known) const {
    for (const auto& [key, value] : table)
      if (!known.count(std::string(key.str())))
        throw ProjectError(Place(key.source()) + ": " + Join(where, std::string(key.str())) + ": unknown key; " +
                           KeySuggestion(std::string(key.str()), {known.begin(), known.end()}));
  }

  // Where each value that later checks name was given, by key.
  const std::map<std::string, std::string>& Places() const { return places_; }
  // What builds but is likely a mistake, "FILE:LINE:COLUMN: KEY: what".
  const std::vector<std::string>& Warnings() const { return warnings_; }

  // A settings field: '-' and ';' end fields of the record; in a list, ','
  // ends the value within its entry.
  std::string Text(const toml::table& table, const std::string& where, const std::string& key,
                   bool inList) const {
    const toml::node* node = table.get(key);
    if (!node) return "";
    const std::string path = Join(where, key);
    places_[path] = Place(node->source());
    auto value = node->value<std::string>();
    if (!node->is_string() || !value) Fail(path, "must be a text", *node);
    if (value->find_first_of("-;") != std::string::npos)
      Fail(path, "holds '-' or ';', which end a field of the settings record", *node);
    if (inList && value->find(',') != std::string::npos)
      Fail(path, "holds ',', which separates the values of an entry", *node);
    if (value->find('\0') != std::string::npos) Fail(path, "holds a NUL character", *node);
    // The texts stay UTF-8 while they are checked, for the messages; they
    // are put into the code page once all are read.
    try {
      CodePageText(*value, codePage_);
    } catch (const std::invalid_argument& e) {
      Fail(path, e.what(), *node);
    }
    return *value;
  }

  // mend, when given, tells the user how to put the fault right.
  std::string RequiredText(const toml::table& table, const std::string& where, const std::string& key,
                           bool inList, const std::string& mend = "") const {
    const std::string hint = mend.empty() ? "" : "; " + mend;
    if (!table.get(key)) Fail(Join(where, key), "is missing" + hint, table);
    std::string value = Text(table, where, key, inList);
    if (value.empty()) Fail(Join(where, key), "must not be empty" + hint, *table.get(key));
    return value;
  }

  // The installer creates the destination level by level from its drive,
  // and the drive dialog replaces the first character by the drive chosen:
  // a value must begin with a drive letter, ':' and '\'.
  void CheckDestination(const std::string& destination, const toml::node& at) const {
    const std::string example = "write an OS/2 path such as destination = 'C:\\GADGET'";
    char letter = destination.empty() ? 0 : static_cast<char>(destination[0] | 0x20);
    bool drive = destination.size() >= 3 && letter >= 'a' && letter <= 'z' && destination[1] == ':' &&
                 destination[2] == '\\';
    if (!drive)
      Fail("destination", "'" + destination + "' does not begin with a drive such as C:\\; " + example, at);
    if (destination.find('/') != std::string::npos)
      Fail("destination", "'" + destination + "' holds '/'; OS/2 paths separate directories with '\\', " + example,
           at);
    if (destination.size() >= DestinationBufferSize)
      Fail("destination", "is " + std::to_string(destination.size()) + " bytes long; at most 399 fit", at);
    char canonical[DestinationBufferSize];
    int fault = ::CheckDestination(destination.c_str(), canonical, sizeof canonical);
    if (fault != DestinationUsable)
      Fail("destination", "'" + destination + "' cannot be installed into: " + DestinationFaultText(fault), at);
  }

  // A true or false; false when absent.
  bool Flag(const toml::table& table, const std::string& where, const std::string& key) const {
    const toml::node* node = table.get(key);
    if (!node) return false;
    if (!node->is_boolean()) Fail(Join(where, key), "must be true or false", *node);
    return *node->value<bool>();
  }

  int64_t Integer(const toml::table& table, const std::string& where, const std::string& key,
                  int64_t fallback, int64_t low, int64_t high) const {
    const toml::node* node = table.get(key);
    if (!node) return fallback;
    auto value = node->value<int64_t>();
    if (!node->is_integer() || !value) Fail(Join(where, key), "must be a whole number", *node);
    if (*value < low || *value > high)
      Fail(Join(where, key), "must lie between " + std::to_string(low) + " and " + std::to_string(high), *node);
    return *value;
  }

  // The tables of an array of tables such as [[package]]; none when absent.
  std::vector<const toml::table*> Entries(const toml::table& table, const std::string& where,
                                          const std::string& key) const {
    std::vector<const toml::table*> entries;
    const toml::node* node = table.get(key);
    if (!node) return entries;
    const toml::array* array = node->as_array();
    if (!array) Fail(Join(where, key), "must be an array of tables ([[" + Join(where, key) + "]])", *node);
    for (const auto& element : *array) {
      if (!element.as_table()) Fail(Join(where, key), "must be an array of tables", element);
      entries.push_back(element.as_table());
    }
    return entries;
  }

  // Entries of one class joined as the settings field carries them.
  std::string List(const toml::table& root, const std::string& where, const std::string& key,
                   const std::vector<std::string>& fields) const {
    std::string list;
    auto entries = Entries(root, where, key);
    for (size_t k = 0; k < entries.size(); ++k) {
      std::string at = Join(where, key) + "[" + std::to_string(k) + "]";
      places_[at] = Place(entries[k]->source());
      OnlyKeys(*entries[k], at, {fields.begin(), fields.end()});
      for (size_t f = 0; f < fields.size(); ++f) {
        if (k || f) list += ',';
        list += Text(*entries[k], at, fields[f], true);
      }
    }
    CheckListLength(root, Join(where, key), key, list);
    return list;
  }

  void CheckListLength(const toml::table& table, const std::string& path, const std::string& key,
                       const std::string& list) const {
    if (list.size() >= ListBufferSize)
      Fail(path, "the entries take " + std::to_string(list.size()) + " bytes; the installer holds at most " +
                     std::to_string(ListBufferSize - 1),
           *table.get(key));
  }

  // The installer puts the destination in place of a value that is exactly
  // the token; a value that merely holds it would reach CONFIG.SYS as is.
  std::string ConfigValue(const toml::table& entry, const std::string& at) const {
    std::string value = Text(entry, at, "value", true);
    std::string upper = Upper(value);
    if (upper != InstallPathToken && upper.find(InstallPathToken) != std::string::npos)
      Fail(at + ".value", "holds %INSTALLPATH% among other text; only a whole value of %INSTALLPATH% is "
                          "replaced by the destination, so give value = \"%INSTALLPATH%\" and install the "
                          "files the entry is for in the destination itself",
           *entry.get("value"));
    return value;
  }

  std::string ConfigSets(const toml::table& config) const {
    std::string list;
    auto entries = Entries(config, "config", "set");
    for (size_t k = 0; k < entries.size(); ++k) {
      std::string at = "config.set[" + std::to_string(k) + "]";
      OnlyKeys(*entries[k], at, {"name", "value", "mode"});
      if (k) list += ',';
      list += RequiredText(*entries[k], at, "name", true) + "," + ConfigValue(*entries[k], at) + "," +
              std::to_string(Integer(*entries[k], at, "mode", 2, 1, 2));
    }
    CheckListLength(config, "config.set", "set", list);
    return list;
  }

  // CONFIG.SYS keeps LIBPATH as a statement of its own; every other path
  // list (PATH, DPATH, HELP, BOOKSHELF, ...) is a SET variable, which the
  // installer finds and writes as SET NAME=... when the entry is named
  // "SET NAME". The description may give either spelling.
  std::string PathListName(const toml::table& entry, const std::string& at) const {
    const std::string spelling = "; write the name as CONFIG.SYS knows it, such as PATH, DPATH, HELP, BOOKSHELF "
                                 "or LIBPATH";
    std::string name =
        Trimmed(RequiredText(entry, at, "name", true, "such as name = \"PATH\" or name = \"LIBPATH\""));
    const toml::node& nameNode = *entry.get("name");
    std::string variable = name;
    bool set = Upper(name).rfind("SET ", 0) == 0;
    if (set) variable = Trimmed(name.substr(4));
    if (variable.empty() || variable.find_first_of(" =") != std::string::npos)
      Fail(at + ".name", "\"" + name + "\" is not the name of a path list" + spelling, nameNode);
    std::string upper = Upper(variable);
    if (upper == "LIBPATH") {
      if (set)
        Fail(at + ".name", "LIBPATH is a statement of its own, not a SET variable; write name = \"LIBPATH\"", nameNode);
      return variable;
    }
    for (const char* known : {"PATH", "DPATH", "HELP", "BOOKSHELF", "GLOSSARY", "LIBPATH"})
      if (upper == std::string("SET") + known)
        Fail(at + ".name", "\"" + name + "\" runs SET and the variable together; write name = \"" + known + "\"",
             nameNode);
    // A misspelt name still makes a line, which nothing reads.
    if (!IsKnownPathList(upper) && !Flag(entry, at, "set"))
      warnings_.push_back(Place(nameNode.source()) + ": " + at + ".name: \"" + variable +
                          "\" is no path list OS/2 knows (" + KnownPathLists() +
                          "); the installer would write SET " + variable + "=...; give set = true in the entry if "
                          "that variable is meant");
    return "SET " + variable;
  }

  std::string ConfigPaths(const toml::table& config) const {
    std::string list;
    auto entries = Entries(config, "config", "path");
    for (size_t k = 0; k < entries.size(); ++k) {
      std::string at = "config.path[" + std::to_string(k) + "]";
      OnlyKeys(*entries[k], at, {"name", "value", "set"});
      if (k) list += ',';
      list += PathListName(*entries[k], at) + "," + ConfigValue(*entries[k], at);
    }
    CheckListLength(config, "config.path", "path", list);
    return list;
  }

  std::vector<PackageSource> Packages(const toml::table& root) const {
    std::vector<PackageSource> packages;
    auto entries = Entries(root, "", "package");
    if (entries.empty()) Fail("package", "at least one [[package]] is needed", root);
    if (entries.size() > MaxInstallerPackages)
      Fail("package", std::to_string(entries.size()) + " packages; an installer holds at most 20", *entries[20]);
    for (size_t k = 0; k < entries.size(); ++k) {
      std::string at = "package[" + std::to_string(k) + "]";
      OnlyKeys(*entries[k], at, {"name", "source", "selected", "required"});
      PackageSource package;
      package.key = at;
      package.selected = Flag(*entries[k], at, "selected");
      package.required = Flag(*entries[k], at, "required");
      package.name = RequiredText(*entries[k], at, "name", false);
      // The list of packages would show two lines alike.
      for (size_t j = 0; j < packages.size(); ++j)
        if (packages[j].name == package.name)
          Fail(at + ".name", "\"" + package.name + "\" is also the name of package[" + std::to_string(j) +
                                 "]; give each package a name of its own",
               *entries[k]->get("name"));
      auto source = entries[k]->get("source");
      if (!source) Fail(at + ".source", "is missing", *entries[k]);
      auto text = source->value<std::string>();
      if (!source->is_string() || !text || text->empty())
        Fail(at + ".source", "must be a directory's path", *source);
      package.source = file_.parent_path() / *text;
      package.where = Place(source->source()) + ": " + at + ".source";
      if (!fs::is_directory(package.source))
        Fail(at + ".source", "\"" + package.source.string() + "\" is not a directory", *source);
      packages.push_back(std::move(package));
    }
    return packages;
  }

  // The code page comes first: every text is checked against it.
  unsigned ReadCodePage(const toml::table& root) {
    const toml::node* node = root.get("codepage");
    codePage_ = static_cast<unsigned>(Integer(root, "", "codepage", DefaultCodePage, 0, 99999));
    if (!IsKnownCodePage(codePage_))
      Fail("codepage", std::to_string(codePage_) + " is no OS/2 code page the installer knows; give one of " +
                           KnownCodePagesText,
           *node);
    return codePage_;
  }

  InstallerFields Fields(const toml::table& root) const {
    InstallerFields f;
    f.product = RequiredText(root, "", "product", false,
                             "it names the install log's section, for example product = \"Gadget\"");
    f.version = Text(root, "", "version", false);
    f.title = RequiredText(root, "", "title", false,
                           "it is the caption of the wizard, for example title = \"Gadget Installer\"");
    f.destination = RequiredText(root, "", "destination", false,
                                 "it is the directory offered, for example destination = 'C:\\GADGET'");
    CheckDestination(f.destination, *root.get("destination"));
    f.folders = List(root, "", "folder", {"title", "icon", "location", "id", "setup"});
    f.programs = List(root, "", "program", {"title", "file", "icon", "location", "id", "setup"});
    f.shadows = List(root, "", "shadow", {"title", "target", "location"});
    if (const toml::node* config = root.get("config")) {
      if (!config->as_table()) Fail("config", "must be a table", *config);
      OnlyKeys(*config->as_table(), "config", {"set", "path"});
      f.configSet = ConfigSets(*config->as_table());
      f.configPath = ConfigPaths(*config->as_table());
    }
    if (const toml::node* splash = root.get("splash")) {
      if (!splash->as_table()) Fail("splash", "must be a table", *splash);
      OnlyKeys(*splash->as_table(), "splash", {"width", "height", "image"});
      if (splash->as_table()->get("image") &&
          (splash->as_table()->get("width") || splash->as_table()->get("height")))
        Fail("splash", "gives an image and a size; the size is the image's, so leave width and height out", *splash);
      f.splashWidth = static_cast<int32_t>(Integer(*splash->as_table(), "splash", "width", 525, 1, LargestSplash));
      f.splashHeight = static_cast<int32_t>(Integer(*splash->as_table(), "splash", "height", 127, 1, LargestSplash));
    }
    return f;
  }

  // A picture named relative to the description; empty when not given.
  fs::path PictureFile(const toml::table& table, const std::string& where, const std::string& key) const {
    const toml::node* node = table.get(key);
    if (!node) return {};
    auto text = node->value<std::string>();
    places_[Join(where, key)] = Place(node->source());
    if (!node->is_string() || !text || text->empty())
      Fail(Join(where, key), "must be a PNG or BMP file's path", *node);
    fs::path path = file_.parent_path() / *text;
    if (!fs::is_regular_file(path)) Fail(Join(where, key), "\"" + path.string() + "\" is not a file", *node);
    return path;
  }

  // The text is checked first: the TOML reader is not safe from every
  // malformed byte.
  toml::table Parse() const {
    std::string text = ReadDescription(file_);
    CheckDescriptionText(text, file_.string());
    try {
      return toml::parse(text, file_.string());
    } catch (const toml::parse_error& e) {
      throw ProjectError(Place(e.source()) + ": " + std::string(e.description()));
    }
  }

 private:
  static std::string Upper(const std::string& text) { return CodePageCapitals(text, NoCodePage); }

  // Removes blanks at both ends, but not tabs. A text of nothing but blanks gives "", which also
  // keeps npos out of the substr arithmetic.
  static std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
  }

  // Top-level keys are passed with an empty where and stay bare; nested ones become paths such as
  // "config.set[1].name".
  static std::string Join(const std::string& where, const std::string& key) {
    return where.empty() ? key : where + "." + key;
  }

  fs::path file_;
  unsigned codePage_ = DefaultCodePage;
  mutable std::map<std::string, std::string> places_;
  mutable std::vector<std::string> warnings_;
};

}  // namespace

std::string KeyPlace(const fs::path& tomlFile, const InstallerProject& project, const std::string& key) {
  // A key not given is placed at its entry ("program[0]"), where there is one.
  auto place = project.places.find(key);
  if (place == project.places.end()) place = project.places.find(key.substr(0, key.rfind('.')));
  return (place == project.places.end() ? tomlFile.string() : place->second) + ": " + key;
}

namespace {

// Every text was found to fit the code page as it was read.
void InTheCodePage(InstallerProject& project) {
  InstallerFields& f = project.fields;
  for (std::string* text : {&f.product, &f.version, &f.title, &f.destination, &f.folders, &f.programs, &f.shadows,
                            &f.configSet, &f.configPath})
    *text = CodePageText(*text, project.codePage);
  for (PackageSource& package : project.packages) package.name = CodePageText(package.name, project.codePage);
}

}  // namespace

InstallerProject ReadInstallerProject(const fs::path& tomlFile) {
  Reader reader(tomlFile);
  toml::table root = reader.Parse();
  reader.OnlyKeys(root, "", {"product", "version", "title", "destination", "splash", "icon", "package", "folder",
                             "program", "shadow", "config", "codepage"});
  InstallerProject project;
  project.codePage = reader.ReadCodePage(root);
  project.fields = reader.Fields(root);
  project.packages = reader.Packages(root);
  InTheCodePage(project);
  if (const toml::node* splash = root.get("splash"))
    project.splashImage = reader.PictureFile(*splash->as_table(), "splash", "image");
  project.iconImage = reader.PictureFile(root, "", "icon");
  project.places = reader.Places();
  project.warnings = reader.Warnings();
  return project;
}
