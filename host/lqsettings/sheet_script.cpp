/*
 * Plays a written script against an open property sheet. RunSheetScript reads a line, trims it,
 * splits off the command word and hands both parts to Session::Run, which finds controls on the
 * current page and works them through clicks, typed text or window messages. Results of show and
 * the texts of answered message boxes go to the output stream. The first command that fails ends
 * the run, and its error is prefixed with the line's number and text; closing the sheet ends it as
 * well.
 */
#include "sheet_script.h"

#include <cstdlib>
#include <istream>
#include <ostream>
#include <sstream>

#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/text.h"

namespace {

constexpr UINT kSelectAll = 0x00B1;   // EM_SETSEL
constexpr UINT kListCount = 0x0146;   // CB_GETCOUNT
constexpr UINT kListSelect = 0x014E;  // CB_SETCURSEL
constexpr UINT kListData = 0x0150;    // CB_GETITEMDATA
constexpr WORD kListSelChange = 1;    // CBN_SELCHANGE
constexpr int kListField = 1001;      // the edit field inside a drop-down list

// Carriage returns count as blanks, so scripts with CRLF line ends work. A text of nothing but
// blanks becomes empty.
std::string Trim(std::string text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The whole text must be a decimal number: "12x" fails because parsing stops at the x. Empty text
// needs its own test, as strtol would also stop at the terminator there and give 0.
bool ParseInt(const std::string& text, long& value) {
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && *end == '\0';
}

std::u16string ClassOf(HWND control) {
  WCHAR name[64] = {};
  GetClassNameW(control, name, 64);
  return name;
}

// What a control tells its page when a person works it, as WM_COMMAND.
void Tell(HWND page, HWND control, WORD code) {
  // WM_COMMAND carries the control's id in the low word and the code in the high one: id 1005
  // (0x3ED) with code 1 gives 0x103ED.
  const WPARAM wParam = static_cast<WPARAM>(static_cast<WORD>(GetDlgCtrlID(control))) |
                        (static_cast<WPARAM>(code) << 16);
  SendMessageW(page, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(control));
}

// A person's choice of the list entry that carries `value`: the list selects it and tells
// its page.
bool Choose(HWND page, HWND control, long value) {
  // Entries are matched by their item data, not by their text. An empty list, or an error count of
  // -1, skips the loop and returns false.
  const LRESULT count = SendMessageW(control, kListCount, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    if (SendMessageW(control, kListData, static_cast<WPARAM>(i), 0) == value) {
      SendMessageW(control, kListSelect, static_cast<WPARAM>(i), 0);
      // CB_SETCURSEL does not notify the parent by itself, so the page has to be told separately
      // or it would miss the change.
      Tell(page, control, kListSelChange);
      return true;
    }
  }
  return false;
}

// The control itself or its own field.
bool Holds(HWND control, HWND focus) {
  return focus != nullptr && (focus == control || GetParent(focus) == control);
}

std::string Describe(HWND control) {
  // Longer window texts are cut to 259 characters and the terminator. The line reads like: 1005
  // Button "Draft" disabled.
  WCHAR text[260] = {};
  GetWindowTextW(control, text, 260);
  std::ostringstream line;
  line << GetDlgCtrlID(control) << ' ' << LqToUtf8(ClassOf(control)) << " \"" << LqToUtf8(text)
       << '"' << (IsWindowVisible(control) ? "" : " hidden")
       << (IsWindowEnabled(control) ? "" : " disabled");
  return line.str();
}

// The state of one script run. It keeps references to the sheet, the device mode and the output,
// which must outlive it.
class Session {
 public:
  Session(PropertySheet& sheet, DEVMODEW& devmode, std::ostream& out)
      : sheet_(sheet), devmode_(devmode), out_(out) {}
  ~Session() { LqSetMessageBoxResponder(previous_); }

  bool Run(const std::string& command, std::string rest, std::string& error);

 private:
  // Looked up afresh on each use, because a command may have switched the page.
  HWND Page() const { return sheet_.PageWindow(sheet_.current()); }
  HWND Control(const std::string& id, std::string& error) const;

  PropertySheet& sheet_;
  DEVMODEW& devmode_;
  std::ostream& out_;
  LqMessageBoxResponder previous_;
};

HWND Session::Control(const std::string& id, std::string& error) const {
  long value = 0;
  if (!ParseInt(id, value)) {
    error = "\"" + id + "\" is no control id";
    return nullptr;
  }
  // Only the current page is searched, so a script must switch to a control's page before naming
  // it.
  HWND control = GetDlgItem(Page(), static_cast<int>(value));
  if (control == nullptr) error = "the page has no control " + id;
  return control;
}

bool Session::Run(const std::string& command, std::string rest, std::string& error) {
  // For "type 1001 Hello world" the rest is "1001 Hello world", which splits into argument "1001"
  // and tail "Hello world". Without a space the tail stays empty, so "type 1001" replaces the text
  // with nothing.
  std::string argument = rest;
  std::string tail;
  if (const std::size_t space = rest.find(' '); space != std::string::npos) {
    argument = rest.substr(0, space);
    tail = rest.substr(space + 1);
  }
  if (command == "page") {
    long index = 0;
    // The page count stands for "not found", so one range test below catches both unknown titles
    // and numbers that are too large.
    std::size_t page = sheet_.pageCount();
    // Numbers win over titles: "2" means index 1 even if some page is titled "2". A 0 or a
    // negative number is looked up as a title.
    if (ParseInt(rest, index) && index >= 1) {
      page = static_cast<std::size_t>(index - 1);
    } else {
      for (std::size_t i = 0; i < sheet_.pageCount(); ++i) {
        if (LqToUtf8(sheet_.PageTitle(i)) == rest) page = i;
      }
    }
    if (page >= sheet_.pageCount()) {
      error = "no page \"" + rest + "\"";
      return false;
    }
    if (!sheet_.SelectPage(page)) {
      error = "the current page may not be left";
      return false;
    }
    return true;
  }
  if (command == "click") {
    HWND control = Control(argument, error);
    if (control == nullptr) return false;
    if (!LqClick(control)) {
      error = "control " + argument + " took no click (disabled, hidden or covered)";
      return false;
    }
    return true;
  }
  if (command == "type") {
    HWND control = Control(argument, error);
    if (control == nullptr) return false;
    // A list with a field of its own is typed into through that field.
    HWND field = GetDlgItem(control, kListField);
    // The click must really have brought the focus to the control or its field; otherwise the text
    // would go to whatever held it before.
    if (!LqClick(field != nullptr ? field : control) || !Holds(control, GetFocus())) {
      error = "control " + argument + " takes no typing";
      return false;
    }
    field = GetFocus();
    // Selecting from 0 to -1 marks the whole text, so that typing replaces it.
    SendMessageW(field, kSelectAll, 0, -1);
    LqTypeText(field, LqFromUtf8(tail));
    return true;
  }
  if (command == "leave") {
    HWND control = Control(argument, error);
    if (control == nullptr) return false;
    // As a click on the sheet's frame: the focus goes, and the control hears it.
    if (Holds(control, GetFocus())) SetFocus(sheet_.window());
    return true;
  }
  if (command == "select") {
    HWND control = Control(argument, error);
    long value = 0;
    if (control == nullptr) return false;
    // Choose sends its messages straight to the list, which would work on a disabled one too, so
    // the enabled state is tested first, as a person could not choose there.
    if (!ParseInt(tail, value) || !IsWindowEnabled(control) || !Choose(Page(), control, value)) {
      error = "list " + argument + " offers no entry " + tail;
      return false;
    }
    return true;
  }
  if (command == "devmode") {
    // This command writes to the device mode directly and sends no message to a page.
    const std::size_t equals = rest.find('=');
    long value = 0;
    if (equals == std::string::npos || !ParseInt(rest.substr(equals + 1), value)) {
      error = "expected devmode Color=1|2 or devmode PrintQuality=DPI";
      return false;
    }
    const std::string field = rest.substr(0, equals);
    if (field == "Color" && (value == 1 || value == 2)) {
      devmode_.dmColor = static_cast<SHORT>(value);
    } else if (field == "PrintQuality" && value > 0 && value <= 32767) {
      // Both resolutions get the same value, so PrintQuality=600 sets 600 in each. The upper bound
      // of 32767 is the largest value a SHORT holds.
      devmode_.dmPrintQuality = static_cast<SHORT>(value);
      devmode_.dmYResolution = static_cast<SHORT>(value);
    } else {
      error = "expected devmode Color=1|2 or devmode PrintQuality=DPI";
      return false;
    }
    return true;
  }
  if (command == "answer") {
    // Zero marks a word that was not recognised.
    int answer = 0;
    if (rest == "ok") answer = 1;
    if (rest == "cancel") answer = 2;
    if (rest == "yes") answer = 6;
    if (rest == "no") answer = 7;
    if (answer == 0) {
      error = "expected answer ok|cancel|yes|no";
      return false;
    }
    // One box, then nobody to ask again.
    auto once = std::make_shared<bool>(false);
    previous_ = LqSetMessageBoxResponder([this, answer, once](const LqMessageBox& box) {
      out_ << "message: " << LqToUtf8(box.text) << '\n';
      // The flag sits behind a shared pointer, so copies of the lambda see the same one: the first
      // box gets the scripted answer and later ones the default for their type.
      if (*once) return LqDefaultAnswer(box.type);
      *once = true;
      return answer;
    });
    return true;
  }
  if (command == "show") {
    if (!rest.empty()) {
      HWND control = Control(rest, error);
      if (control == nullptr) return false;
      out_ << Describe(control) << '\n';
      return true;
    }
    // Controls are found by trying each id from 1 to 65535, so the output is in id order.
    for (int id = 1; id < 0x10000; ++id) {
      if (HWND control = GetDlgItem(Page(), id)) out_ << Describe(control) << '\n';
    }
    return true;
  }
  if (command == "apply") {
    if (!sheet_.Apply()) {
      error = "a page refused to apply";
      return false;
    }
    return true;
  }
  if (command == "ok") {
    if (!sheet_.Ok()) {
      error = "a page refused to apply; the sheet stays open";
      return false;
    }
    return true;
  }
  if (command == "cancel") {
    sheet_.Cancel();
    return true;
  }
  error = "unknown command \"" + command + "\"";
  return false;
}

}  // namespace

bool RunSheetScript(PropertySheet& sheet, DEVMODEW& publicDevMode, std::istream& in,
                    std::ostream& out, std::string& error) {
  Session session(sheet, publicDevMode, out);
  std::string line;
  // The sheet is tested before the next line is read, so nothing after an ok or cancel that closed
  // it is consumed. Blank and comment lines still count in the number.
  for (int number = 1; !sheet.closed() && std::getline(in, line); ++number) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    const std::size_t space = line.find(' ');
    const std::string command = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : Trim(line.substr(space + 1));
    if (!session.Run(command, rest, error)) {
      error = "line " + std::to_string(number) + " (" + line + "): " + error;
      return false;
    }
  }
  return true;
}
