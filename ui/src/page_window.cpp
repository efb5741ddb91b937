/*
 * Holds the work that concerns the page's window as a whole: captions, raster headings, the
 * changed mark, control states and the mode list of layer 0. UpdatePageControls is the centre of
 * it: it settles dependent flags in the record, computes the states from the result and then
 * passes them to the windows. Code that changes the record has to call it again for the page to
 * follow.
 */
#include "ui/page_window.h"

#include "lqusbui_strings.h"
#include "platform/button.h"
#include "platform/dialog.h"
#include "platform/property_page.h"
#include "settings/texts.h"
#include "ui/option_groups.h"
#include "ui/page_controls.h"
#include "ui/page_lists.h"
#include "ui/value_lists.h"

namespace {

// Controls whose caption is a text of the string table; the unit labels keep the template's.
constexpr Caption kCaptions[] = {
    {1000, 25},  {1001, 29},  {1002, 33},  {1003, 37},  {1004, 41},  {1005, 45},  {1006, 49},
    {1067, 97},  {1068, 101}, {1069, 105}, {1073, 109}, {1074, 113}, {1075, 117}, {1076, 121},
    {1077, 125}, {1079, 129}, {1082, 133}, {1086, 137}, {1087, 141}, {1088, 145}, {1089, 149},
    {1090, 153}, {1091, 157}, {1095, 161}, {1096, 165}, {1097, 169}, {1101, 173}, {1102, 177},
    {1103, 181}, {1105, 185}, {1106, 189}, {1107, 193}, {1112, 197}, {1114, 201}, {1115, 205},
    {1117, 209}, {1118, 213}, {1121, 217}, {1122, 221}, {1124, 225}, {1125, 229}, {1128, 241},
    {1129, 245}, {1131, 249}, {1132, 253}, {1133, 257}, {1134, 261}, {1135, 265}, {1136, 269},
    {1137, 273}, {1138, 277}, {1139, 281},
};

// baseId is the first of a run of texts and TextVariant picks one within it: for control 1000 with
// base 25, variant 1 loads text 26. The bases in the table lie at least four apart, so offsets 0
// to 3 stay within one caption.
void SetCaption(HWND dialog, int control, UINT baseId) {
  SetDlgItemTextW(dialog, control, LoadText(baseId + TextVariant()));
}

}  // namespace

void SetCaptions(HWND dialog, std::span<const Caption> captions) {
  for (const Caption& caption : captions) SetCaption(dialog, caption.control, caption.text);
}

void SetPageCaptions(HWND dialog) {
  SetCaptions(dialog, kCaptions);
}

// The three headings depend on whether layer 0 is on GRADE, so they must be set again when its
// mode changes to or from it.
void SetRasterHeadings(HWND dialog, const PageContext& context) {
  const bool grade = ConstSettingsView(context.record).Layer(0).Mode() == LayerMode::GRADE;
  SetCaption(dialog, page::kRasterPowerHeading, grade ? IDS_COLUMN_G_POWER : IDS_COLUMN_R_POWER);
  SetCaption(dialog, page::kRasterSpeedHeading, grade ? IDS_COLUMN_G_SPEED : IDS_COLUMN_R_SPEED);
  SetCaption(dialog, page::kRasterStepHeading, grade ? IDS_COLUMN_G_STEP : IDS_COLUMN_R_STEP);
}

void PageChanged(HWND dialog) {
  // The sheet is the page's parent; this message makes it enable its Apply button.
  PropSheet_Changed(GetParent(dialog), dialog);
}

void CheckFlag(HWND dialog, int id, std::int32_t flag) {
  CheckDlgButton(dialog, id, flag != 0 ? BST_CHECKED : BST_UNCHECKED);
}

void UpdatePageControls(PageContext& context, HWND dialog) {
  SettingsView record(context.record);
  // The path radio shows the order that was chosen, also while optimisation is off.
  CheckRadioButton(
      dialog, page::kEndToEndRadio, page::kCenterToCenterRadio,
      record.CenterToCenter() != 0 ? page::kCenterToCenterRadio : page::kEndToEndRadio);
  // Kept from before the rules run, since they may clear the flag. The check box and the preview
  // are redrawn only if that happened.
  const std::int32_t negative = record.Negative();
  ApplyStateRulesToRecord(record, *context.publicDevMode);
  if (negative != record.Negative()) {
    CheckFlag(dialog, page::kNegativeCheck, record.Negative());
    ShowEffectPreview(dialog, context);
  }

  const PageControlStates states = ComputeControlStates(record, *context.publicDevMode);
  for (int id = page::kFirstControl; id <= page::kLastControl; ++id) {
    HWND control = GetDlgItem(dialog, id);
    // The id range has gaps, and an id without a control is passed over.
    if (control == nullptr) continue;
    const ControlState& state = states[id];
    EnableWindow(control, state.enabled ? TRUE : FALSE);
    ShowWindow(control, state.shown ? SW_SHOW : SW_HIDE);
  }
}

void FillLayer0ModeList(HWND dialog, const PageContext& context) {
  const ConstSettingsView record(context.record);
  // The modes on offer depend on the model and the public DEVMODE, so the list is rebuilt. That
  // drops the selection, which is why the record's mode is selected again afterwards.
  FillModeList(dialog, page::kModeList, LayerModes(0, record.ModelIndex(), *context.publicDevMode));
  SelectValue(dialog, page::kModeList, record.Layer(0).ModeValue());
}
