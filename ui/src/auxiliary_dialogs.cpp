/*
 * Runs three modal dialogs: superposition, laser timing and the rotary sizes. Each Run function
 * passes a pointer to its dialog procedure, which keeps it in DWLP_USER during WM_INITDIALOG and
 * fetches it back for each WM_COMMAND. The first two dialogs read and write the settings record of
 * the PageContext. The rotary dialog works on a local byte buffer, filled by ReadRotaryParameters
 * at the start and handed to WriteRotaryParameters on OK. A Run function returns true only when
 * the dialog ended with IDOK, so its caller can tell an accepted dialog from a cancelled one.
 */
#include "ui/auxiliary_dialogs.h"

#include <algorithm>
#include <cstring>

#include "lqusbui_strings.h"
#include "platform/button.h"
#include "platform/combobox.h"
#include "platform/dialog.h"
#include "platform/edit.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "platform/updown.h"
#include "settings/rotary_parameters.h"
#include "settings/settings_record.h"
#include "settings/texts.h"
#include "ui/module.h"
#include "ui/page_lists.h"
#include "ui/page_window.h"
#include "ui/typed_values.h"

namespace {

// Resource ids of the dialog templates in the module that PluginModule returns.
constexpr WORD kSuperpositionDialog = 2;
constexpr WORD kLaserTimingDialog = 3;
constexpr WORD kRotaryDialog = 4;

// The same numbers as IDOK and IDCANCEL, which the dialog manager also sends for Enter and Esc, so
// the keys and the buttons reach the same cases.
constexpr int kOk = 1;
constexpr int kCancel = 2;

// Superposition dialog.
constexpr int kSuperpositionCheck = 1140;
constexpr int kSuperpositionLength = 1142;
// Pairs of control id and text id, which SetCaptions applies when the dialog opens.
constexpr Caption kSuperpositionCaptions[] = {{kSuperpositionCheck, IDS_SUPERPOSITION_ENABLE},
                                              {1141, IDS_SUPERPOSITION_LENGTH},
                                              {1143, IDS_SUPERPOSITION_NOTE},
                                              {kOk, IDS_OK},
                                              {kCancel, IDS_CANCEL}};

// Laser timing dialog.
constexpr int kTimingCheck = 1144;
constexpr int kOnDelayList = 1146;
constexpr int kOffDelayList = 1148;
constexpr Caption kTimingCaptions[] = {{kTimingCheck, IDS_LASER_TIMING_ENABLE},
                                       {1145, IDS_LASER_ON_DELAY},
                                       {1147, IDS_LASER_OFF_DELAY},
                                       {kOk, IDS_OK},
                                       {kCancel, IDS_CANCEL}};

// Rotary dialog.
constexpr int kWidthEdit = 1151;
constexpr int kDiameterEdit = 1154;
constexpr int kWidthCopy = 1157;
constexpr int kCircumference = 1160;
// One byte of the field is kept for the terminating zero: an 8-byte field holds 7 characters.
constexpr std::size_t kRotaryTextChars = kRotaryFieldSize - 1;
constexpr Caption kRotaryCaptions[] = {{1149, IDS_ROTARY_SIZE},
                                       {1150, IDS_ROTARY_WIDTH},
                                       {1153, IDS_ROTARY_DIAMETER},
                                       {1156, IDS_ROTARY_APPROXIMATE_SIZE},
                                       {kOk, IDS_OK},
                                       {kCancel, IDS_CANCEL}};

// The variants of one text must have consecutive string ids from baseId on: when TextVariant() is
// 1, the title is string baseId + 1.
void SetTitle(HWND dialog, UINT baseId) {
  SetWindowTextW(dialog, LoadText(baseId + TextVariant()));
}

// Takes the base id of a message and adds the text variant itself, so callers must pass the id
// without it. After the box closes, the focus goes to the control at fault; 0 and -1 in EM_SETSEL
// select the whole text of an edit control, so that typing replaces it.
void ShowError(HWND dialog, UINT messageId, int focus) {
  ShowErrorBox(dialog, messageId + TextVariant(), IDS_ERROR_TITLE + TextVariant());
  SetFocus(GetDlgItem(dialog, focus));
  SendDlgItemMessageW(dialog, focus, EM_SETSEL, 0, -1);
}

bool Checked(HWND dialog, int id) {
  return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// Enables the controls while the check box is checked and disables them otherwise. It reads the
// state from the box, so on opening it must run after CheckFlag.
void EnableWith(HWND dialog, int check, std::initializer_list<int> controls) {
  for (int id : controls) EnableWindow(GetDlgItem(dialog, id), Checked(dialog, check));
}

// T must be the type whose address the Run function passed: PageContext for superposition and
// laser timing, BYTE for rotary. The result is null until WM_INITDIALOG has stored the pointer,
// which is why the procedures test it before they handle a command.
template <typename T>
T* ContextOf(HWND dialog) {
  return reinterpret_cast<T*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

// WM_COMMAND packs the control id into the low 16 bits of wParam and the notification code into
// the next 16.
WORD CommandId(WPARAM wParam) {
  return static_cast<WORD>(wParam & 0xFFFF);
}
WORD CommandCode(WPARAM wParam) {
  return static_cast<WORD>((wParam >> 16) & 0xFFFF);
}

// The rotary texts: 8-bit decimal texts of at most 7 characters in their 8-byte fields.
std::string RotaryText(const BYTE* field) {
  // The length is bounded by the field size, so a field filled to its last byte without a zero is
  // not read past its end.
  const auto* text = reinterpret_cast<const char*>(field);
  return std::string(text, strnlen(text, kRotaryFieldSize));
}

// Clearing the field first leaves no tail of a longer old text and guarantees a terminator: "12.5"
// stored over "100.000" gives four characters and four zero bytes. Longer texts are cut to 7
// bytes.
void StoreRotaryText(BYTE* field, std::string_view text) {
  std::memset(field, 0, kRotaryFieldSize);
  std::memcpy(field, text.data(), std::min(text.size(), kRotaryTextChars));
}

std::string ReadRotaryEdit(HWND dialog, int id) {
  // Room for 7 characters and the terminator, the same limit that EM_LIMITTEXT sets for typing.
  WCHAR typed[kRotaryTextChars + 1];
  GetDlgItemTextW(dialog, id, typed, static_cast<int>(std::size(typed)));
  return LqToUtf8(typed);
}

// Called when an edit loses the focus. The text goes into the field first and the check runs on
// the stored form, so what is judged is what would be written, including a cut. A refused text is
// replaced by 0.000 in both the edit and the field, and the focus returns to the edit.
void LeaveRotaryEdit(HWND dialog, BYTE* field, int id, bool signAllowed) {
  StoreRotaryText(field, ReadRotaryEdit(dialog, id));
  if (!IsRotaryNumber(RotaryText(field), signAllowed)) {
    SetDlgItemTextW(dialog, id, u"0.000");
    SetFocus(GetDlgItem(dialog, id));
    SendDlgItemMessageW(dialog, id, EM_SETSEL, 0, -1);
    // Reads the edit back so that the field holds the replacement, not the refused text.
    StoreRotaryText(field, ReadRotaryEdit(dialog, id));
  }
}

void ShowRotaryText(HWND dialog, int id, std::string_view text) {
  SetDlgItemTextW(dialog, id, LqFromUtf8(text).c_str());
}

}  // namespace

INT_PTR SuperpositionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Must come before the first ContextOf call, which reads this slot.
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    const ConstSettingsView record(ContextOf<PageContext>(dialog)->record);
    SetTitle(dialog, IDS_SUPERPOSITION_TITLE);
    SetCaptions(dialog, kSuperpositionCaptions);
    CheckFlag(dialog, kSuperpositionCheck, record.SuperpositionEnabled());
    SetDlgItemTextW(dialog, kSuperpositionLength, record.SuperpositionLength().c_str());
    // Gives the length edit its first state from the box that CheckFlag has just set.
    EnableWith(dialog, kSuperpositionCheck, {kSuperpositionLength});
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  PageContext* context = ContextOf<PageContext>(dialog);
  if (context == nullptr) return FALSE;
  SettingsView record(context->record);
  switch (CommandId(wParam)) {
    case kSuperpositionCheck:
      if (CommandCode(wParam) == BN_CLICKED)
        EnableWith(dialog, kSuperpositionCheck, {kSuperpositionLength});
      return TRUE;
    // With the box unchecked, only the flag is cleared. With it checked, the length must also give
    // at least one step before the dialog closes.
    case kOk: {
      if (!Checked(dialog, kSuperpositionCheck)) {
        record.SetSuperpositionEnabled(0);  // the length stays as it was
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      record.SetSuperpositionEnabled(1);
      WCHAR length[kWideTextChars];
      GetDlgItemTextW(dialog, kSuperpositionLength, length, kWideTextChars);
      record.SetSuperpositionLength(length);
      // Whether a length is long enough depends on the model and the print quality as well as on
      // the text. A count of 0 or less shows the message and returns without EndDialog, so the
      // dialog stays open.
      if (SuperpositionSteps(length, record.ModelIndex(), context->publicDevMode->dmPrintQuality) <=
          0) {
        ShowError(dialog, IDS_SUPERPOSITION_TOO_SMALL, kSuperpositionLength);
        return TRUE;
      }
      EndDialog(dialog, IDOK);
      return TRUE;
    }
    case kCancel:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR LaserTimingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    const ConstSettingsView record(ContextOf<PageContext>(dialog)->record);
    SetTitle(dialog, IDS_LASER_TIMING_TITLE);
    SetCaptions(dialog, kTimingCaptions);
    CheckFlag(dialog, kTimingCheck, record.LaserTimingEnabled());
    ValueList delays;
    // Ten choices for both lists, 100 to 1000 in steps of 100. The lists are filled before
    // SelectValue, which needs the entries to be there.
    for (std::int32_t ms = 100; ms <= 1000; ms += 100) delays.Add(ms);
    FillValueList(dialog, kOnDelayList, delays);
    FillValueList(dialog, kOffDelayList, delays);
    SelectValue(dialog, kOnDelayList, record.LaserOnDelay());
    SelectValue(dialog, kOffDelayList, record.LaserOffDelay());
    EnableWith(dialog, kTimingCheck, {kOnDelayList, kOffDelayList});
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  PageContext* context = ContextOf<PageContext>(dialog);
  if (context == nullptr) return FALSE;
  SettingsView record(context->record);
  switch (CommandId(wParam)) {
    case kTimingCheck:
      if (CommandCode(wParam) == BN_CLICKED) {
        EnableWith(dialog, kTimingCheck, {kOnDelayList, kOffDelayList});
      }
      return TRUE;
    case kOk: {
      if (!Checked(dialog, kTimingCheck)) {
        record.SetLaserTimingEnabled(0);  // the delays stay
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      record.SetLaserTimingEnabled(1);
      // Takes the on delay first, then the off delay. The value is read as text rather than as a
      // list index.
      for (int id : {kOnDelayList, kOffDelayList}) {
        WCHAR typed[kTextChars];
        GetDlgItemTextW(dialog, id, typed, kTextChars);
        std::int32_t delay = 0;
        // CheckLaserDelay returns 0 when it accepts the text and has put the number in delay;
        // otherwise it returns the base id of the message to show. The first refusal ends the loop
        // and leaves the dialog open at that list.
        if (const UINT refusal = CheckLaserDelay(typed, delay)) {
          ShowError(dialog, refusal, id);
          return TRUE;
        }
        id == kOnDelayList ? record.SetLaserOnDelay(delay) : record.SetLaserOffDelay(delay);
      }
      EndDialog(dialog, IDOK);
      return TRUE;
    }
    case kCancel:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR RotaryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    BYTE* buffer = ContextOf<BYTE>(dialog);
    SetTitle(dialog, IDS_ROTARY_TITLE);
    SetCaptions(dialog, kRotaryCaptions);
    // Fills the buffer before the two texts are taken from it.
    ReadRotaryParameters(buffer);
    const std::string width = RotaryText(buffer + kRotaryWidthOffset);
    const std::string diameter = RotaryText(buffer + kRotaryDiameterOffset);
    for (int id : {kWidthEdit, kDiameterEdit}) {
      // Limits typing to what a field can hold; texts set by the program are not affected.
      SendDlgItemMessageW(dialog, id, EM_LIMITTEXT, kRotaryTextChars, 0);
    }
    ShowRotaryText(dialog, kWidthEdit, width);
    ShowRotaryText(dialog, kWidthCopy, width);
    ShowRotaryText(dialog, kDiameterEdit, diameter);
    ShowRotaryText(dialog, kCircumference, RotaryCircumferenceText(diameter));
    // The copy of the width and the circumference only display results, so they are disabled; they
    // are refreshed when the matching edit loses the focus.
    EnableWindow(GetDlgItem(dialog, kWidthCopy), FALSE);
    EnableWindow(GetDlgItem(dialog, kCircumference), FALSE);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  BYTE* buffer = ContextOf<BYTE>(dialog);
  if (buffer == nullptr) return FALSE;
  switch (CommandId(wParam)) {
    case kWidthEdit:
      if (CommandCode(wParam) == EN_KILLFOCUS) {
        // A width may not carry a sign, while the diameter below may.
        LeaveRotaryEdit(dialog, buffer + kRotaryWidthOffset, kWidthEdit, false);
        ShowRotaryText(dialog, kWidthCopy, RotaryText(buffer + kRotaryWidthOffset));
      }
      return TRUE;
    case kDiameterEdit:
      if (CommandCode(wParam) == EN_KILLFOCUS) {
        // The circumference is worked out from the field after LeaveRotaryEdit has settled it, so
        // a refused diameter shows the circumference of 0.000.
        LeaveRotaryEdit(dialog, buffer + kRotaryDiameterOffset, kDiameterEdit, true);
        ShowRotaryText(dialog, kCircumference,
                       RotaryCircumferenceText(RotaryText(buffer + kRotaryDiameterOffset)));
      }
      return TRUE;
    case kOk:
      WriteRotaryParameters(buffer);
      EndDialog(dialog, IDOK);
      return TRUE;
    case kCancel:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

bool RunSuperpositionDialog(PageContext& context, HWND owner) {
  // DialogBoxParamW returns only after the dialog has ended, so the context need only live through
  // the call. A failure to create the dialog also compares unequal to IDOK and gives false.
  return DialogBoxParamW(PluginModule(), MAKEINTRESOURCEW(kSuperpositionDialog), owner,
                         SuperpositionProc, reinterpret_cast<LPARAM>(&context)) == IDOK;
}

bool RunLaserTimingDialog(PageContext& context, HWND owner) {
  return DialogBoxParamW(PluginModule(), MAKEINTRESOURCEW(kLaserTimingDialog), owner,
                         LaserTimingProc, reinterpret_cast<LPARAM>(&context)) == IDOK;
}

bool RunRotaryDialog(HWND owner) {
  // The dialog's working copy. It may live on the stack because the dialog is modal, and on Cancel
  // it is dropped without being written.
  BYTE buffer[kRotaryParametersSize] = {};
  return DialogBoxParamW(PluginModule(), MAKEINTRESOURCEW(kRotaryDialog), owner, RotaryProc,
                         reinterpret_cast<LPARAM>(buffer)) == IDOK;
}
