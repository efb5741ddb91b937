/*
 * Turns the text of a dialog file into dialog entries, or into one located error message.
 * ReadLines hands over the lines, ParseLine picks a handler by keyword, and the handler takes its
 * arguments off the front of the remaining text. The dialog being read lives in open_ and moves to
 * table_ only when its end statement passes the checks that need the whole dialog. Helpers report
 * through Fail, whose false result makes their callers drop the statement. The free functions at
 * the end work on finished tables: they list the style names, sort by id and compare names with a
 * string table.
 */
#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <optional>

#include "dialog_table.h"
#include "platform/window_styles.h"
#include "table_line.h"
#include "utf.h"

namespace strgen {
namespace {

// The platform's table: every name it defines, none it lacks.
constexpr auto kStyleFlags = [] {
  // The array takes its size from the platform table, so a flag added there is accepted here
  // without an edit.
  std::array<std::string_view, std::size(kLqStyleFlags)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kLqStyleFlags[i].name;
  return names;
}();

bool IsDialogStyle(std::string_view flag) {
  // substr clips at the end of the text, so a flag shorter than three characters just compares
  // unequal.
  return flag.substr(0, 3) == "DS_";
}

// Where a dialog's statements were given, for the checks at its end.
struct OpenDialog {
  DialogEntry entry;
  // In this and the other line fields 0 means the statement has not been given; Once and ParseEnd
  // both rely on that.
  int positionLine = 0;
  int sizeLine = 0;
  int styleLine = 0;
  int fontLine = 0;
  int captionLine = 0;
  std::map<int, int> controlLines;  // control id -> line
};

// Good for one Run: the names, the open dialog and the table build up in the members, and Run
// moves the table out.
class Parser : TableReader {
 public:
  explicit Parser(std::string_view fileName) : TableReader(fileName) {}

  DialogParseResult Run(std::string_view content) {
    ReadLines(content, [this](std::string_view rest) { ParseLine(rest); });
    // A dialog still open after the last line never met its end. The error points at the line that
    // opened it, since the last line of the file says little about which dialog is meant.
    if (!failed() && open_) {
      Fail(open_->entry.line, "dialog " + open_->entry.name + ": missing end");
    }
    DialogParseResult result;
    // On failure the dialogs read so far are not handed out, so a caller sees an empty table
    // beside the error.
    if (failed()) {
      result.error = TakeError();
    } else {
      result.table = std::move(table_);
    }
    return result;
  }

 private:
  void ParseLine(std::string_view rest) {
    const std::string_view keyword = TakeWord(rest);
    // Handled ahead of the other keywords because it is the one statement that needs no open
    // dialog.
    if (keyword == "dialog") {
      ParseDialog(rest);
      return;
    }
    // Checked before open_, so a misspelt keyword outside a dialog is reported as unknown and not
    // as misplaced. A new keyword must be added both here and to the chain below, whose last
    // branch treats whatever is left as end.
    const bool known = keyword == "position" || keyword == "size" || keyword == "style" ||
                       keyword == "font" || keyword == "caption" || keyword == "control" ||
                       keyword == "end";
    if (!known) {
      Fail("unknown keyword '" + std::string(keyword) + "'");
      return;
    }
    if (!open_) {
      Fail("'" + std::string(keyword) + "' outside a dialog");
      return;
    }
    if (keyword == "position") {
      // Once runs first and marks the statement as seen, so a repeat is refused before its
      // arguments are read or can overwrite the earlier values.
      if (Once(open_->positionLine, "position")) ParsePosition(rest);
    } else if (keyword == "size") {
      if (Once(open_->sizeLine, "size")) ParseSize(rest);
    } else if (keyword == "style") {
      if (Once(open_->styleLine, "style")) ParseStyle(rest, true, open_->entry.style);
    } else if (keyword == "font") {
      if (Once(open_->fontLine, "font")) ParseFont(rest);
    } else if (keyword == "caption") {
      if (Once(open_->captionLine, "caption") && ParseQuoted(rest, "caption", open_->entry.caption))
        ExpectEnd(rest, "caption");
    } else if (keyword == "control") {
      ParseControl(rest);
    } else {
      ParseEnd(rest);
    }
  }

  void ParseDialog(std::string_view rest) {
    // Dialogs do not nest. This also means that all earlier dialogs are already in table_ when the
    // id check below searches it.
    if (open_) {
      Fail("dialog " + open_->entry.name + ": missing end before the next dialog");
      return;
    }
    DialogEntry entry;
    int id = 0;
    if (!ParseNumber(rest, "dialog id", 1, 0xFFFF, id)) return;
    entry.id = static_cast<std::uint32_t>(id);
    const std::string_view name = TakeWord(rest);
    if (name.empty()) {
      Fail("missing name after dialog id " + std::to_string(id));
      return;
    }
    if (!IsIdentifier(name)) {
      Fail("bad name '" + std::string(name) + "'");
      return;
    }
    entry.name = std::string(name);
    entry.line = line();
    if (!ExpectEnd(rest, "dialog name")) return;
    // The name and id checks come after the whole line has parsed, so a malformed line is reported
    // as such even if it also repeats a name.
    if (const auto it = names_.find(entry.name); it != names_.end()) {
      Fail("duplicate name " + entry.name + " (first at line " + std::to_string(it->second) + ")");
      return;
    }
    for (const DialogEntry& other : table_.dialogs) {
      if (other.id == entry.id) {
        Fail("duplicate dialog id " + std::to_string(id) + ": already used by " + other.name +
             " (line " + std::to_string(other.line) + ")");
        return;
      }
    }
    names_.emplace(entry.name, entry.line);
    // A fresh OpenDialog sets every line mark back to 0 and empties the control ids, which
    // therefore need to be unique only within one dialog.
    open_ = OpenDialog{};
    open_->entry = std::move(entry);
  }

  // Refuses a statement that its dialog already has.
  bool Once(int& seenLine, const std::string& what) {
    // seenLine is a reference to one of the line fields of open_, so the assignment below is what
    // makes a second call for the same statement fail.
    if (seenLine != 0) {
      return Fail("dialog " + open_->entry.name + ": " + what + " given twice (first at line " +
                  std::to_string(seenLine) + ")");
    }
    seenLine = line();
    return true;
  }

  void ParsePosition(std::string_view rest) {
    DialogEntry& entry = open_->entry;
    // The && chain stops at the first bad number, so one statement yields one message. Each call
    // moves rest past its number, which makes the order of the calls the order in the file.
    if (ParseNumber(rest, "x", -32768, 32767, entry.x) &&
        ParseNumber(rest, "y", -32768, 32767, entry.y)) {
      ExpectEnd(rest, "position");
    }
  }

  void ParseSize(std::string_view rest) {
    DialogEntry& entry = open_->entry;
    if (ParseNumber(rest, "cx", 0, 32767, entry.cx) &&
        ParseNumber(rest, "cy", 0, 32767, entry.cy)) {
      ExpectEnd(rest, "size");
    }
  }

  void ParseFont(std::string_view rest) {
    DialogEntry& entry = open_->entry;
    // The lower limit of 1 keeps 0 free to mean that the dialog has no font.
    if (!ParseNumber(rest, "font size", 1, 0xFFFF, entry.pointSize)) return;
    if (!ParseQuoted(rest, "typeface", entry.typeface)) return;
    if (entry.typeface.empty()) {
      Fail("empty typeface");
      return;
    }
    // The size counts UTF-16 units after the escapes are read, not the bytes written in the file.
    if (entry.typeface.size() > kMaxTypefaceLength) {
      Fail("typeface of " + std::to_string(entry.typeface.size()) + " characters; at most " +
           std::to_string(kMaxTypefaceLength) + " fit");
      return;
    }
    ExpectEnd(rest, "typeface");
  }

  // Builds the control in a local and appends it last, so a statement that fails halfway leaves no
  // partial control in the dialog.
  void ParseControl(std::string_view rest) {
    DialogControl control;
    control.line = line();
    if (!ParseNumber(rest, "control id", -1, 0xFFFF, control.id)) return;
    const std::string_view windowClass = TakeWord(rest);
    if (windowClass.empty()) {
      Fail("missing control class");
      return;
    }
    if (!IsIdentifier(windowClass)) {
      Fail("bad control class '" + std::string(windowClass) + "'");
      return;
    }
    control.windowClass = std::string(windowClass);
    if (!ParseQuoted(rest, "control text", control.text)) return;
    // The style has to come last in this chain because ParseStyle uses up the rest of the line; no
    // ExpectEnd is needed after it.
    if (!ParseNumber(rest, "x", -32768, 32767, control.x) ||
        !ParseNumber(rest, "y", -32768, 32767, control.y) ||
        !ParseNumber(rest, "cx", 0, 32767, control.cx) ||
        !ParseNumber(rest, "cy", 0, 32767, control.cy) || !ParseStyle(rest, false, control.style)) {
      return;
    }
    if (control.id != -1) {
      // emplace leaves an existing entry alone, so on a repeat it->second is still the line of the
      // first control with that id. Controls with -1 skip the map and may repeat.
      const auto [it, fresh] = open_->controlLines.emplace(control.id, line());
      if (!fresh) {
        Fail("dialog " + open_->entry.name + ": control id " + std::to_string(control.id) +
             " is already used (line " + std::to_string(it->second) + ")");
        return;
      }
    }
    open_->entry.controls.push_back(std::move(control));
  }

  void ParseEnd(std::string_view rest) {
    if (!ExpectEnd(rest, "end")) return;
    // Only ParseLine calls this, after it has checked open_, so the dereference is valid. The
    // reference dies with the reset at the end.
    const OpenDialog& dialog = *open_;
    const std::string prefix = "dialog " + dialog.entry.name + ": ";
    // Size and style are tested by their line marks, not their values: a size of 0 0 is allowed
    // and must not count as missing.
    if (dialog.sizeLine == 0) {
      Fail(dialog.entry.line, prefix + "missing size");
      return;
    }
    if (dialog.styleLine == 0) {
      Fail(dialog.entry.line, prefix + "missing style");
      return;
    }
    const auto& style = dialog.entry.style;
    // The font statement and the DS_SETFONT flag must come together. They may stand in either
    // order, which is why this is checked here and not in ParseFont or ParseStyle. Each error
    // points at the statement that is present.
    const bool setFont = std::find(style.begin(), style.end(), "DS_SETFONT") != style.end();
    if (setFont && dialog.fontLine == 0) {
      Fail(dialog.styleLine, prefix + "DS_SETFONT without a font statement");
      return;
    }
    if (!setFont && dialog.fontLine != 0) {
      Fail(dialog.fontLine, prefix + "font without DS_SETFONT in the style");
      return;
    }
    // The entry is moved out before the reset destroys it. Clearing open_ is what allows the next
    // dialog statement.
    table_.dialogs.push_back(std::move(open_->entry));
    open_.reset();
  }

  // Flags joined by '|', blanks around them optional; takes the rest of the line.
  bool ParseStyle(std::string_view& rest, bool forDialog, std::vector<std::string>& out) {
    // For "WS_CHILD | WS_VISIBLE" the first pass cuts at the bar and stores WS_CHILD; the second
    // finds no bar, takes the remainder and returns.
    if (SkipBlanks(rest).empty()) return Fail("missing style flags");
    std::string_view flags = rest;
    rest = {};
    while (true) {
      const std::size_t bar = flags.find('|');
      // Without a bar the count is npos and substr yields everything left. A leading, doubled or
      // trailing '|' gives an empty flag, refused below.
      std::string_view flag = SkipBlanks(flags.substr(0, bar));
      while (!flag.empty() && IsBlank(flag.back())) flag.remove_suffix(1);
      if (flag.empty()) return Fail("missing style flag around '|'");
      if (!IsIdentifier(flag)) {
        // A blank inside the flag, as in "WS_CHILD WS_VISIBLE", means a forgotten bar and gets a
        // clearer message than a bad character does.
        if (std::any_of(flag.begin(), flag.end(), IsBlank)) {
          return Fail("style flags '" + std::string(flag) + "' need '|' between them");
        }
        return Fail("bad style flag '" + std::string(flag) + "'");
      }
      if (std::find(kStyleFlags.begin(), kStyleFlags.end(), flag) == kStyleFlags.end()) {
        return Fail("unknown style flag '" + std::string(flag) + "'");
      }
      // Comes after the lookup, so a misspelt DS_ name in a control is reported as unknown, not as
      // a dialog style.
      if (!forDialog && IsDialogStyle(flag)) {
        return Fail(std::string(flag) + " is a dialog style, not a control style");
      }
      if (std::find(out.begin(), out.end(), flag) != out.end()) {
        return Fail("style flag " + std::string(flag) + " given twice");
      }
      out.emplace_back(flag);
      if (bar == std::string_view::npos) return true;
      flags = flags.substr(bar + 1);
    }
  }

  // Reads one decimal word within low..high, both included; out changes only on success.
  bool ParseNumber(std::string_view& rest, const std::string& what, int low, int high, int& out) {
    const std::string_view word = TakeWord(rest);
    if (word.empty()) return Fail("missing " + what);
    long value = 0;
    const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value);
    // Two cases share the range message: a number too big for long, and a whole number beyond the
    // limits. For a dialog id, 70000 is outside 1..65535, while 12x stops from_chars early and
    // falls through to the "bad" message.
    if (status == std::errc::result_out_of_range ||
        (status == std::errc{} && end == word.data() + word.size() &&
         (value < low || value > high))) {
      return Fail(what + " " + std::string(word) + " is outside " + std::to_string(low) + ".." +
                  std::to_string(high));
    }
    if (status != std::errc{} || end != word.data() + word.size()) {
      return Fail("bad " + what + " '" + std::string(word) + "'");
    }
    out = static_cast<int>(value);
    return true;
  }

  // Takes one quoted text off rest and leaves rest just behind the closing quote, so from "OK" 10
  // 20 the part with 10 20 remains.
  bool ParseQuoted(std::string_view& rest, const std::string& what, std::u16string& out) {
    rest = SkipBlanks(rest);
    if (rest.empty()) return Fail("missing " + what);
    if (rest.front() != '"') return Fail(what + " must be in double quotes");
    std::size_t pos = 0;
    std::string error;
    if (!ReadTextLiteral(rest, pos, true, out, error)) return Fail(error);
    // A blank or the end of the line must follow, so a text run together with the next argument,
    // as in "OK"10, is refused.
    if (pos < rest.size() && !IsBlank(rest[pos])) {
      return Fail("unexpected characters after the closing quote");
    }
    rest = rest.substr(pos);
    return true;
  }

  bool ExpectEnd(std::string_view rest, const std::string& after) {
    if (SkipBlanks(rest).empty()) return true;
    return Fail("unexpected text after " + after + ": '" + std::string(SkipBlanks(rest)) + "'");
  }

  DialogTable table_;
  // Set from a dialog statement until its end statement is accepted.
  std::optional<OpenDialog> open_;
  std::map<std::string, int> names_;  // name -> line
};

}  // namespace

DialogParseResult ParseDialogTable(std::string_view content, std::string_view fileName) {
  return Parser(fileName).Run(content);
}

std::span<const std::string_view> StyleFlagNames() {
  // The span points at a constant with static storage, so it stays valid for the whole run.
  return kStyleFlags;
}

// The pointers refer into table.dialogs: the table must outlive the result, and adding or removing
// dialogs can invalidate them. File order in the table stays as it was.
std::vector<const DialogEntry*> SortedDialogs(const DialogTable& table) {
  std::vector<const DialogEntry*> sorted;
  for (const DialogEntry& entry : table.dialogs) sorted.push_back(&entry);
  std::sort(sorted.begin(), sorted.end(),
            [](const DialogEntry* a, const DialogEntry* b) { return a->id < b->id; });
  return sorted;
}

std::string CheckNamesApart(const StringTable& strings, const DialogTable& dialogs,
                            std::string_view dialogFile) {
  // The outer loop runs over the dialogs, so the clash reported is the first in the dialog file.
  // The leading line number belongs to that file, the one in brackets to the string table.
  for (const DialogEntry& dialog : dialogs.dialogs) {
    for (const TableEntry& text : strings.entries) {
      if (text.name == dialog.name) {
        return std::string(dialogFile) + ":" + std::to_string(dialog.line) + ": name " +
               dialog.name + " is already a text of the string table (line " +
               std::to_string(text.line) + ")";
      }
    }
  }
  return {};
}

}  // namespace strgen
