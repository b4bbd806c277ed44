// Reading the steps of a script (the grammar is in scriptsteps.h).
#include "platform/display/scriptsteps.h"

#include <cctype>
#include <cstdlib>

#include "platform/display/transcript.h"
#include "platform/machine/hostfile.h"
#include "platform/pm.h"

namespace {

bool Blank(char c) { return std::isspace(static_cast<unsigned char>(c)); }

// The words of a step, read one after another: blanks skipped, then all up
// to the next blank.
struct Words {
  // A reference, so the string must outlive the reader and stay unchanged; ParseScript points it
  // at step.source.
  const std::string& text;
  size_t at = 0;
};

// Leaves at on the blank that ended the word, or at the end of the text; RestOf counts on that.
// With no word left, *word keeps its old value.
bool NextWord(Words& in, std::string* word) {
  while (in.at < in.text.size() && Blank(in.text[in.at])) ++in.at;
  if (in.at >= in.text.size()) return false;
  size_t start = in.at;
  while (in.at < in.text.size() && !Blank(in.text[in.at])) ++in.at;
  *word = in.text.substr(start, in.at - start);
  return true;
}

bool StartsWord(const std::string& line, size_t i) {
  return i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1]));
}

// Where the quoted text that opens at line[open] ends (the closing quote),
// npos when it is not closed.
size_t ClosingQuote(const std::string& line, size_t open) {
  // A backslash takes the next character with it, so an escaped quote does not end the text: for
  // "a\"b" the result is 5, not 3.
  for (size_t i = open + 1; i < line.size(); ++i) {
    if (line[i] == '\\') ++i;
    else if (line[i] == '"') return i;
  }
  return std::string::npos;
}

// A quote counts only where a word starts, so the '#' in "a # b" is kept, while a"b # c loses its
// comment. The blank before the '#' stays for Trim.
std::string StripComment(const std::string& line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"' && StartsWord(line, i)) {
      size_t close = ClosingQuote(line, i);
      // An unclosed quote keeps the whole line, any later '#' included; when it opens the TEXT of
      // a type step, Unquote then fails.
      if (close == std::string::npos) return line;
      i = close;
    } else if (line[i] == '#' && StartsWord(line, i)) {
      return line.substr(0, i);
    }
  }
  return line;
}

std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return "";
  size_t end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

bool NumberOf(const std::string& word, unsigned long* value) {
  char* end = nullptr;
  *value = std::strtoul(word.c_str(), &end, 10);
  // strtoul would also take a sign or leading blanks, hence the digit test; the end test refuses
  // 12x. *value is written even on failure.
  return !word.empty() && std::isdigit(static_cast<unsigned char>(word[0])) && *end == '\0';
}

bool ReadNumber(Words& in, unsigned long* value) {
  std::string word;
  return NextWord(in, &word) && NumberOf(word, value);
}

// The rest of the line after the words read, less one blank.
std::string RestOf(const Words& in) {
  if (in.at >= in.text.size()) return "";
  // Only the one blank at in.at is dropped, further ones belong to the text: with two blanks
  // between 263 and Hi, the result is Hi with one blank in front.
  return in.text.substr(in.at + 1);
}

// A quoted TEXT: the escapes undone; 0 when it is not closed, or when
// anything but blanks follows it.
bool Unquote(const std::string& quoted, std::string* text) {
  size_t close = ClosingQuote(quoted, 0);
  if (close == std::string::npos || !Trim(quoted.substr(close + 1)).empty()) return false;
  text->clear();
  for (size_t i = 1; i < close; ++i) {
    char c = quoted[i];
    if (c == '\\') {
      c = quoted[++i];
      if (c == 'n') c = '\n';
      else if (c == 'r') c = '\r';
    }
    *text += c;
  }
  return true;
}

bool TypedText(const std::string& rest, std::string* text) {
  // Unquoted text is taken as it stands, backslashes included; only a double quote at its very
  // start turns the escapes on.
  if (rest.empty() || rest[0] != '"') return *text = rest, true;
  return Unquote(rest, text);
}

bool OverwriteOf(const std::string& word, ScriptOverwrite* overwrite) {
  if (word == "all") *overwrite = OverwriteAll;
  else if (word == "none") *overwrite = OverwriteNone;
  else if (word == "ask") *overwrite = OverwriteAsk;
  else return false;
  return true;
}

bool VerbOf(std::string word, ScriptStep* step) {
  if (!word.empty() && word.back() == '!') {
    step->immediate = true;
    word.pop_back();
  }
  static const struct { const char* name; ScriptVerb verb; } verbs[] = {
      {"press", VerbPress}, {"select", VerbSelect}, {"cursor", VerbCursor},
      {"type", VerbType},   {"close", VerbClose},   {"answer", VerbAnswer},
      {"answer-all", VerbAnswerAll},
      {"overwrite", VerbOverwrite},
  };
  for (const auto& v : verbs)
    if (word == v.name) {
      step->verb = v.verb;
      return true;
    }
  return false;
}

bool AnswerOf(const std::string& word, ULONG* mbid) {
  if (word == "yes") *mbid = MBID_YES;
  else if (word == "no") *mbid = MBID_NO;
  else if (word == "ok") *mbid = MBID_OK;
  else if (word == "cancel") *mbid = MBID_CANCEL;
  else if (word == "retry") *mbid = MBID_RETRY;
  else return false;
  return true;
}

// Every word left must be a line number.
bool ReadLines(Words& in, ScriptStep* step) {
  std::string word;
  while (NextWord(in, &word)) {
    unsigned long n;
    if (!NumberOf(word, &n)) return false;
    step->lines.push_back(static_cast<LONG>(n));
  }
  return true;
}

// The words after the verb; the error says what is wrong.
bool ParseArguments(Words& in, ScriptStep* step, std::string* error) {
  unsigned long dialog = 0, id = 0;
  if (step->verb == VerbAnswer) {
    std::string word;
    if (!NextWord(in, &word) || !AnswerOf(word, &step->answer)) return *error = "answer takes yes, no, ok, retry or cancel", false;
    step->text = Trim(RestOf(in));
    return true;
  }
  if (step->verb == VerbAnswerAll) {
    std::string word;
    if (!NextWord(in, &word) || (word != "yes" && word != "no")) return *error = "answer-all takes yes or no", false;
    AnswerOf(word, &step->answer);
    return true;
  }
  if (step->verb == VerbOverwrite) {
    std::string word;
    if (!NextWord(in, &word) || !OverwriteOf(word, &step->overwrite)) return *error = "overwrite takes all, none or ask", false;
    return true;
  }
  if (!ReadNumber(in, &dialog)) return *error = "a dialog id is missing", false;
  step->dialog = static_cast<ULONG>(dialog);
  if (step->verb == VerbClose) return true;
  if (!ReadNumber(in, &id)) return *error = "a control id is missing", false;
  step->id = static_cast<ULONG>(id);
  switch (step->verb) {
    case VerbPress: return true;
    case VerbType:
      if (!TypedText(RestOf(in), &step->text)) return *error = "the quoted text is not closed", false;
      return true;
    case VerbSelect:
      if (!ReadLines(in, step)) return *error = "select takes line numbers", false;
      return true;
    case VerbCursor:
      // ReadLines also succeeds when no words are left, so the count must be tested here: cursor
      // 300 301 and cursor 300 301 1 2 both fail.
      if (!ReadLines(in, step) || step->lines.size() != 1) return *error = "cursor takes one line number", false;
      return true;
    default: return true;
  }
}

bool HasExtraWords(Words& in, const ScriptStep& step) {
  // type and answer take their text through RestOf, which leaves in.at in front of it, so those
  // words would look like extras; select and cursor have already used up the line.
  if (step.verb == VerbType || step.verb == VerbAnswer || step.verb == VerbSelect ||
      step.verb == VerbCursor)
    return false;
  std::string extra;
  return NextWord(in, &extra);
}

}  // namespace

int ParseScript(const std::string& content, std::vector<ScriptStep>* steps, std::string* error) {
  std::string raw;
  size_t at = 0;
  int number = 0;
  while (emu::NextLine(content, &at, raw)) {
    ++number;
    ScriptStep step;
    step.line = number;
    step.source = Trim(StripComment(raw));
    // Counted above all the same, so the numbers in errors match the file.
    if (step.source.empty()) continue;
    Words in{step.source};
    std::string verb, why;
    NextWord(in, &verb);
    if (!VerbOf(verb, &step)) why = "unknown step \"" + verb + "\"";
    else if (!ParseArguments(in, &step, &why)) {
    } else if (HasExtraWords(in, step)) why = "too many words";
    // ParseArguments puts its reason in why, so an empty why means the step was accepted. On
    // failure the steps of earlier lines stay in *steps.
    if (!why.empty()) {
      *error = "line " + std::to_string(number) + ": " + why;
      return 0;
    }
    steps->push_back(std::move(step));
  }
  return 1;
}

std::string ScriptText(const std::string& text) {
  // Plain text must come through ParseScript unchanged: no line break, no quote at the start, no
  // blank at the end, which Trim would remove. An empty text is plain, since RestOf gives an empty
  // string for it.
  bool plain = text.empty() || (text.find_first_of("\n\r") == std::string::npos && text[0] != '"' &&
                                text.find_last_not_of(" \t") == text.size() - 1);
  // C #1 must be quoted, as StripComment would cut it at the '#'; C#1 may stay plain.
  for (size_t i = 0; plain && i < text.size(); ++i)
    if (text[i] == '#' && StartsWord(text, i)) plain = false;
  // The transcript's escapes for quoted texts are the ones Unquote undoes.
  if (plain) return text;
  std::string quoted(1, '"');
  quoted += TranscriptEscape(text.c_str(), true);
  quoted += '"';
  return quoted;
}
