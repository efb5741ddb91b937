/*
 * Connects the page's option controls, apart from the layer grid, with the settings record.
 * InitOptionGroups shows the record in the controls. After that, OnOptionGroupCommand handles
 * their notifications and OnSpinMoved the spin controls. A change typically goes into the record
 * first, then to the controls that depend on it through UpdatePageControls or a Show function, and
 * last to PageChanged. That order matters, because the dependent controls are drawn from the
 * record. Both handlers return whether the control was theirs, so the caller can offer a false one
 * elsewhere.
 */
#include "ui/option_groups.h"

#include <limits>

#include "lqusbui_strings.h"
#include "platform/button.h"
#include "platform/combobox.h"
#include "platform/dialog.h"
#include "platform/edit.h"
#include "platform/static_control.h"
#include "platform/text.h"
#include "platform/updown.h"
#include "settings/settings_fields.h"
#include "settings/texts.h"
#include "ui/auxiliary_dialogs.h"
#include "ui/module.h"
#include "ui/page_controls.h"
#include "ui/page_lists.h"
#include "ui/page_window.h"
#include "ui/typed_values.h"

namespace {

using namespace page;

// The values that the grade default button restores.
constexpr std::int16_t kDefaultTopDepth = 20;
constexpr std::int16_t kDefaultGradient = 32;
constexpr char kCoefficientOne[] = "1.00";

// Both ends are included: limits 1 to 3 give 1, 2 and 3. An upper limit below the lower one gives
// an empty list.
ValueList RangeValues(ValueLimits limits) {
  ValueList list;
  for (std::int32_t v = limits.lower; v <= limits.upper; ++v) list.Add(v);
  return list;
}

// The range is set before the position because a spin control pulls a position outside its current
// range to the nearest end.
void SetSpin(HWND dialog, int id, ValueLimits limits, std::int32_t position) {
  SendDlgItemMessageW(dialog, id, UDM_SETRANGE32, static_cast<WPARAM>(limits.lower),
                      static_cast<LPARAM>(limits.upper));
  SendDlgItemMessageW(dialog, id, UDM_SETPOS32, 0, static_cast<LPARAM>(position));
}

void ShowGradient(HWND dialog, std::int32_t position) {
  SetDlgItemTextW(dialog, kGradeGradientText, QuarterHundredthsText(position).c_str());
}

// Setting the text of an edit makes it send EN_CHANGE at once. Callers therefore store the value
// in the record first, so that OnCoefficient compares the new text with itself.
void ShowCoefficient(HWND dialog, int id, const NarrowFieldText& text) {
  SetDlgItemTextW(dialog, id, LqFromUtf8(text.view()).c_str());
}

// Flags are 0 or 1; the page turns one into the other.
void Flip(PageContext& context, std::size_t offset) {
  BYTE* field = context.record + offset;
  // The check box itself is not read. Box and field stay in step because InitOptionGroups sets the
  // box from the field and each click flips both. A nonzero value other than 1 counts as set and
  // becomes 0.
  StoreI32(field, LoadI32(field) != 0 ? 0 : 1);
}

// Ties a check box to the byte offset of its 32-bit field in the record. A flag whose click must
// also update other controls does not belong in the table; it needs its own case in
// OnOptionGroupCommand.
struct PlainFlag {
  int control;
  std::size_t offset;
};
// Check boxes that only flip their field.
constexpr PlainFlag kPlainFlags[] = {
    {kVectFirstCheck, SettingsOffset::VectFirst},
    {kInnerFirstCheck, SettingsOffset::InnerFirst},
    {kTopToBottomCheck, SettingsOffset::TopToBottom},
    {kUnionObjectCheck, SettingsOffset::UnionObjects},
    {kUnidirectionCheck, SettingsOffset::Unidirectional},
    {kHomingCheck, SettingsOffset::HomeAfterWork},
    {kZTrackingCheck, SettingsOffset::ZTracking},
};

// Writes offset only when the id is found; otherwise the caller's value stays.
bool IsPlainFlag(int id, std::size_t& offset) {
  for (const PlainFlag& flag : kPlainFlags) {
    if (flag.control == id) {
      offset = flag.offset;
      return true;
    }
  }
  return false;
}

void SelectWholeText(HWND dialog, int id) {
  SetFocus(GetDlgItem(dialog, id));
  SendDlgItemMessageW(dialog, id, EM_SETSEL, 0, -1);
}

// Serves both coefficient edits. While typing, each text goes into the record as it stands, so
// half-typed numbers are stored too. On leaving, CoefficientAfterLeaving decides what is kept, and
// the edit shows what the record then holds.
void OnCoefficient(PageContext& context, HWND dialog, int id, WORD code) {
  SettingsView record(context.record);
  const bool x = id == kCoefficientXEdit;
  // Taken before the setters run; afterwards there would be no old value to compare with.
  const NarrowFieldText before = x ? record.CoefficientX() : record.CoefficientY();
  WCHAR typed[kNarrowTextChars];
  GetDlgItemTextW(dialog, id, typed, kNarrowTextChars);
  const std::string text = LqToUtf8(typed);
  if (code == EN_CHANGE) {
    x ? record.SetCoefficientX(text) : record.SetCoefficientY(text);
    if (CoefficientsDiffer(before.view(), text)) PageChanged(dialog);
  } else if (code == EN_KILLFOCUS) {
    const std::string kept = CoefficientAfterLeaving(text);
    x ? record.SetCoefficientX(kept) : record.SetCoefficientY(kept);
    ShowCoefficient(dialog, id, x ? record.CoefficientX() : record.CoefficientY());
  }
}

// While typing, the record is left alone and the page is only marked as changed when the edit
// shows another number: with 50 stored, deleting the 0 marks the page, but 50 stays until the
// focus leaves. If ReadUnsigned then finds no number, nothing is stored. The store parameter is a
// plain function pointer, so the lambdas passed to it cannot capture anything.
void OnNumberEdit(HWND dialog, int id, WORD code, std::int64_t stored,
                  void (*store)(SettingsView, std::uint32_t), SettingsView record) {
  if (code == EN_CHANGE) {
    if (!ShowsNumber(dialog, id, stored)) PageChanged(dialog);
  } else if (code == EN_KILLFOCUS) {
    if (const std::optional<std::uint32_t> typed = ReadUnsigned(dialog, id)) store(record, *typed);
  }
}

}  // namespace

// The ids run from 17 for neither effect: mirror adds 1 and negative adds 2, so both together give
// 20.
UINT EffectPreviewIcon(std::int32_t negative, std::int32_t mirror) {
  if (negative != 0) return mirror != 0 ? 20 : 19;
  return mirror != 0 ? 18 : 17;
}

void ShowEffectPreview(HWND dialog, const PageContext& context) {
  // The preview's icon id stands in the control's user data until the icons are resources.
  const ConstSettingsView record(context.record);
  SetWindowLongPtrW(GetDlgItem(dialog, kEffectPreview), GWLP_USERDATA,
                    static_cast<LONG_PTR>(EffectPreviewIcon(record.Negative(), record.Mirror())));
}

// Shows the record's values, not the spin positions, so callers must store a new position before
// they call it.
void ShowRasterSpinTexts(const PageContext& context, HWND dialog) {
  const ConstSettingsView record(context.record);
  ShowNumber(dialog, kExtensionText, record.RastExtension());
  SetDlgItemTextW(dialog, kOffsetText, QuarterHundredthsText(record.RastOffset()).c_str());
}

// Loads the controls from the record when the page opens. Lists are filled before a value is
// selected in them. It can also write to the record, for the coefficients.
void InitOptionGroups(PageContext& context, HWND dialog) {
  SettingsView record(context.record);
  CheckFlag(dialog, kVectFirstCheck, record.VectFirst());
  CheckFlag(dialog, kInnerFirstCheck, record.InnerFirst());
  CheckFlag(dialog, kPathOptimizeCheck, record.PathOptimize());

  FillValueList(dialog, kGradeLevelList, RangeValues(kGradeLevelLimits));
  SelectValue(dialog, kGradeLevelList, record.GradeLevel());
  ShowNumber(dialog, kGradeTopDepthEdit, record.GradeTopDepth());
  SetSpin(dialog, kGradeGradientSpin, kGradeGradientLimits, record.GradeGradient());
  ShowGradient(dialog, record.GradeGradient());

  CheckFlag(dialog, kUnionObjectCheck, record.UnionObjects());
  CheckFlag(dialog, kUnidirectionCheck, record.Unidirectional());
  CheckFlag(dialog, kTopToBottomCheck, record.TopToBottom());
  SetSpin(dialog, kExtensionSpin, kRastExtensionLimits, record.RastExtension());
  SetSpin(dialog, kOffsetSpin, kRastOffsetLimits, record.RastOffset());
  ShowRasterSpinTexts(context, dialog);

  CheckFlag(dialog, kNegativeCheck, record.Negative());
  CheckFlag(dialog, kMirrorCheck, record.Mirror());
  ShowEffectPreview(dialog, context);
  CheckFlag(dialog, kCoefficientDefaultCheck, record.CoefficientDefault());
  // While the default flag is set, both coefficients are forced to 1.00, replacing what the record
  // held. This comes before the two edits are filled so that they show the forced values.
  if (record.CoefficientDefault() != 0) {
    record.SetCoefficientX(kCoefficientOne);
    record.SetCoefficientY(kCoefficientOne);
  }
  ShowCoefficient(dialog, kCoefficientXEdit, record.CoefficientX());
  ShowCoefficient(dialog, kCoefficientYEdit, record.CoefficientY());

  CheckFlag(dialog, kRotaryCheck, record.RotaryEnabled());
  CheckFlag(dialog, kRollCheck, record.RollEnabled());
  CheckFlag(dialog, kRollAutoCheck, record.RollAuto());
  ShowNumber(dialog, kRollLengthEdit, record.RollLength());
  CheckFlag(dialog, kHomingCheck, record.HomeAfterWork());
  CheckFlag(dialog, kZTrackingCheck, record.ZTracking());

  CheckFlag(dialog, kAutoOutputCheck, record.AutoOutput());
  SetDlgItemTextW(dialog, kAutoOutputNameEdit, record.AutoOutputName().c_str());
  FillValueList(dialog, kStampLevelList, RangeValues(kStampStrengthLimits));
  SelectValue(dialog, kStampLevelList, record.StampStrength());
  CheckFlag(dialog, kStampCheck, record.StampOutput());
  const std::int32_t locating = record.Locating();
  // The stored number is an index into a run of consecutive radio button ids, 0 being the first. A
  // number outside the run checks no button here, instead of addressing some other control.
  if (locating >= 0 && locating <= kLocatingLastControl - kLocatingRadio) {
    CheckRadioButton(dialog, kLocatingRadio, kLocatingLastControl, kLocatingRadio + locating);
  }
}

// Returns true for each control it owns, also for notification codes it ignores, so that true
// means "mine" and not "changed".
bool OnOptionGroupCommand(PageContext& context, HWND dialog, int id, WORD code) {
  SettingsView record(context.record);
  std::size_t offset = 0;
  if (IsPlainFlag(id, offset)) {
    if (code == BN_CLICKED) {
      Flip(context, offset);
      PageChanged(dialog);
    }
    return true;
  }
  switch (id) {
    case kSuperpositionButton:
    case kLaserTimingButton:
      if (code == BN_CLICKED) {
        const bool ok = id == kSuperpositionButton ? RunSuperpositionDialog(context, dialog)
                                                   : RunLaserTimingDialog(context, dialog);
        // The dialog has written its values into the record itself; what remains is to mark the
        // page when it ended with OK.
        if (ok) PageChanged(dialog);
      }
      return true;
    case kRotarySettingsButton:
      if (code == BN_CLICKED) RunRotaryDialog(dialog);  // the registry's values, not the record's
      return true;
    case kPathOptimizeCheck:
      if (code == BN_CLICKED) {
        Flip(context, SettingsOffset::PathOptimize);
        // The flip must come first, since the update works from the record.
        UpdatePageControls(context, dialog);
        PageChanged(dialog);
      }
      return true;
    case kEndToEndRadio:
    case kCenterToCenterRadio:
      if (code == BN_CLICKED) {
        const bool centres = id == kCenterToCenterRadio;
        // A click on the button already in force changes nothing and does not mark the page.
        // Otherwise the two fields are written together as opposites, so exactly one of them is 1.
        if ((record.CenterToCenter() != 0) != centres) {
          record.SetCenterToCenter(centres ? 1 : 0);
          record.SetEndToEnd(centres ? 0 : 1);
          PageChanged(dialog);
        }
      }
      return true;
    case kGradeLevelList:
    case kStampLevelList:
      if (code == CBN_SELCHANGE) {
        // Without a selected entry there is no value, and the record keeps what it has.
        if (const std::optional<std::int32_t> value = SelectedValue(dialog, id)) {
          bool changed;
          if (id == kGradeLevelList) {
            // The comparison must precede the setter, or the old and new values would always
            // match.
            changed = *value != record.GradeLevel();
            record.SetGradeLevel(static_cast<std::int16_t>(*value));
          } else {
            changed = *value != record.StampStrength();
            record.SetStampStrength(*value);
          }
          if (changed) PageChanged(dialog);
        }
      }
      return true;
    case kGradeTopDepthEdit:
      OnNumberEdit(
          dialog, id, code, record.GradeTopDepth(),
          [](SettingsView r, std::uint32_t typed) {
            // Limited before it is narrowed to 16 bits: without that, a typed 70000 would wrap to
            // 4464. Only the upper limit is applied.
            r.SetGradeTopDepth(
                static_cast<std::int16_t>(ClampAbove(typed, kGradeTopDepthLimits.upper)));
          },
          record);
      // Shows the number now in the record, so a value that was cut or a text that was no number
      // is replaced on leaving.
      if (code == EN_KILLFOCUS) ShowNumber(dialog, id, record.GradeTopDepth());
      return true;
    case kGradeDefaultButton:
      if (code == BN_CLICKED) {
        // Stored before it is shown, so that the EN_CHANGE that follows finds the edit equal to
        // the record and does not count as typing.
        record.SetGradeTopDepth(kDefaultTopDepth);
        ShowNumber(dialog, kGradeTopDepthEdit, kDefaultTopDepth);
        record.SetGradeGradient(kDefaultGradient);
        SetSpin(dialog, kGradeGradientSpin, kGradeGradientLimits, kDefaultGradient);
        ShowGradient(dialog, kDefaultGradient);
        PageChanged(dialog);
      }
      return true;
    case kExtensionResetButton:
    case kOffsetResetButton:
      if (code == BN_CLICKED) {
        if (id == kExtensionResetButton) {
          record.SetRastExtension(0);
          // The spin must be moved along with the field; otherwise its next step would start from
          // the old position.
          SetSpin(dialog, kExtensionSpin, kRastExtensionLimits, 0);
        } else {
          record.SetRastOffset(0);
          SetSpin(dialog, kOffsetSpin, kRastOffsetLimits, 0);
        }
        ShowRasterSpinTexts(context, dialog);
        PageChanged(dialog);
      }
      return true;
    case kNegativeCheck:
    case kMirrorCheck:
      if (code == BN_CLICKED) {
        Flip(context, id == kNegativeCheck ? SettingsOffset::Negative : SettingsOffset::Mirror);
        // The icon depends on both flags, so it is chosen again after either one flips.
        ShowEffectPreview(dialog, context);
        PageChanged(dialog);
      }
      return true;
    case kCoefficientXEdit:
    case kCoefficientYEdit:
      OnCoefficient(context, dialog, id, code);
      return true;
    case kCoefficientDefaultCheck:
      if (code == BN_CLICKED) {
        Flip(context, SettingsOffset::CoefficientDefault);
        // Both coefficients return to 1.00 whether the box was just checked or unchecked, so
        // typing starts from 1.00 once the default is off.
        record.SetCoefficientX(kCoefficientOne);
        record.SetCoefficientY(kCoefficientOne);
        ShowCoefficient(dialog, kCoefficientXEdit, record.CoefficientX());
        ShowCoefficient(dialog, kCoefficientYEdit, record.CoefficientY());
        UpdatePageControls(context, dialog);
        PageChanged(dialog);
      }
      return true;
    case kRotaryCheck:
      if (code == BN_CLICKED) {
        Flip(context, SettingsOffset::RotaryEnabled);
        // A turning workpiece is placed from its bottom left corner.
        if (record.RotaryEnabled() != 0) {
          // Happens only on switching the rotary on; switching it off leaves the placement as it
          // is. Record and radio buttons are set together, because changing the record does not
          // move the check mark.
          record.SetLocating(::Locating::BottomLeft);
          CheckRadioButton(dialog, kLocatingRadio, kLocatingLastControl,
                           kLocatingRadio + static_cast<int>(::Locating::BottomLeft));
        }
        UpdatePageControls(context, dialog);
        PageChanged(dialog);
      }
      return true;
    case kRollCheck:
    case kRollAutoCheck:
      if (code == BN_CLICKED) {
        Flip(context, id == kRollCheck ? SettingsOffset::RollEnabled : SettingsOffset::RollAuto);
        UpdatePageControls(context, dialog);
        PageChanged(dialog);
      }
      return true;
    case kRollLengthEdit:
      OnNumberEdit(
          dialog, id, code, record.RollLength(),
          [](SettingsView r, std::uint32_t typed) {
            // The field is a signed 32-bit number: a typed 3000000000 is stored as 2147483647
            // instead of turning into a negative length.
            r.SetRollLength(ClampAbove(typed, std::numeric_limits<std::int32_t>::max()));
          },
          record);
      if (code == EN_KILLFOCUS) ShowNumber(dialog, id, record.RollLength());
      return true;
    case kAutoOutputCheck:
      if (code == BN_CLICKED) {
        Flip(context, SettingsOffset::AutoOutput);
        UpdatePageControls(context, dialog);
        // Comes after the update because a window that is still disabled cannot take the focus.
        if (record.AutoOutput() != 0) SelectWholeText(dialog, kAutoOutputNameEdit);
        PageChanged(dialog);
      }
      return true;
    case kAutoOutputNameEdit:
      if (code == EN_CHANGE) {
        WCHAR name[kWideTextChars];
        GetDlgItemTextW(dialog, id, name, kWideTextChars);
        // Compared before the setter replaces the old name. An EN_CHANGE that leaves the name the
        // same, such as the one caused by filling the edit, does not mark the page.
        const bool changed = record.AutoOutputName().view() != std::u16string_view(name);
        record.SetAutoOutputName(name);
        if (changed) PageChanged(dialog);
      } else if (code == EN_KILLFOCUS && !Is83Name(record.AutoOutputName().view())) {
        // The rejected name stays in the record; the person is sent back to mend it.
        ShowErrorBox(dialog, IDS_USE_8_3_NAME + TextVariant(), IDS_ERROR_TITLE + TextVariant());
        SelectWholeText(dialog, kAutoOutputNameEdit);
      }
      return true;
    case kStampCheck:
      if (code == BN_CLICKED) {
        Flip(context, SettingsOffset::StampOutput);
        // Switching stamp output on ends automatic output, in the record and in its check box,
        // before the other controls are updated from the record.
        if (record.StampOutput() != 0 && record.AutoOutput() != 0) {
          record.SetAutoOutput(0);
          CheckFlag(dialog, kAutoOutputCheck, 0);
        }
        UpdatePageControls(context, dialog);
        PageChanged(dialog);
      }
      return true;
    default:
      break;
  }
  // The placement buttons are handled as a range of ids, and the distance from the first is the
  // stored value: the third button stores 2. InitOptionGroups adds the same base back.
  if (id >= kLocatingRadio && id <= kLocatingLastControl) {
    if (code == BN_CLICKED) {
      record.SetLocating(id - kLocatingRadio);
      PageChanged(dialog);
    }
    return true;
  }
  return false;
}

// Called with the window of the spin that moved, and returns false for a spin other than the three
// handled here. The new position is read from the control, stored, and then shown in the text
// beside it.
bool OnSpinMoved(PageContext& context, HWND dialog, HWND spin) {
  SettingsView record(context.record);
  const int id = GetDlgCtrlID(spin);
  if (id != kGradeGradientSpin && id != kExtensionSpin && id != kOffsetSpin) return false;
  // The narrowing relies on the ranges given by SetSpin, which must fit in 16 bits.
  const auto position = static_cast<std::int16_t>(SendMessageW(spin, UDM_GETPOS32, 0, 0));
  if (id == kGradeGradientSpin) {
    record.SetGradeGradient(position);
    ShowGradient(dialog, position);
  } else {
    if (id == kExtensionSpin) {
      record.SetRastExtension(position);
    } else {
      record.SetRastOffset(position);
    }
    ShowRasterSpinTexts(context, dialog);
  }
  PageChanged(dialog);
  return true;
}
