/*
 * Derives from the record and the public DEVMODE which controls are enabled and shown, without
 * touching a window. ComputeControlStates only reads and returns a table keyed by control id.
 * ApplyStateRulesToRecord is the writing half: it settles flags that depend on other settings.
 * UpdatePageControls runs it first, so that the table reflects the settled record.
 */
#include "ui/page_controls.h"

#include "settings/model_table.h"

namespace {

bool IsAny(LayerMode mode, std::initializer_list<LayerMode> modes) {
  for (LayerMode m : modes) {
    if (m == mode) return true;
  }
  return false;
}

// Both ends are included, so the controls of a group must have consecutive ids.
void Enable(PageControlStates& states, int first, int last, bool enabled) {
  for (int id = first; id <= last; ++id) states[id].enabled = enabled;
}

void Show(PageControlStates& states, int first, int last, bool shown) {
  for (int id = first; id <= last; ++id) states[id].shown = shown;
}

// On a monochrome page only layer 0 counts, and AUTO is enough. Otherwise one layer must be set to
// VECT itself: with all layers on AUTO the group is off.
bool VectorGroupOn(ConstSettingsView record, bool monochrome) {
  if (monochrome) return IsAny(record.Layer(0).Mode(), {LayerMode::AUTO, LayerMode::VECT});
  for (std::size_t k = 0; k < kPenLayerCount; ++k) {
    if (record.Layer(k).Mode() == LayerMode::VECT) return true;
  }
  return false;
}

bool NegativeAllowed(LayerMode layer0) {
  return IsAny(layer0, {LayerMode::AUTO, LayerMode::RAST, LayerMode::GRADE});
}

}  // namespace

PageControlStates ComputeControlStates(ConstSettingsView record, const DEVMODEW& publicDevMode) {
  using namespace page;
  PageControlStates s;
  const bool monochrome = publicDevMode.dmColor == DMCOLOR_MONOCHROME;
  const bool colour = publicDevMode.dmColor == DMCOLOR_COLOR;
  const LayerMode layer0 = record.Layer(0).Mode();

  // The grid.
  s[kVectOrderCheck].enabled = !monochrome;
  // Row k of a grid column has the id of the column's first control plus k.
  for (int k = 0; k < static_cast<int>(kPenLayerCount); ++k) {
    const LayerMode mode = record.Layer(static_cast<std::size_t>(k)).Mode();
    // Outside colour mode only the row of layer 0 is in use.
    const bool active = colour || k == 0;
    s[kSwatch + k].shown = active;
    s[kModeList + k].enabled = active;
    s[kOrderList + k].enabled = colour && record.VectOrderEnabled() != 0 && mode == LayerMode::VECT;
    const bool vector = active && IsAny(mode, {LayerMode::AUTO, LayerMode::VECT});
    for (int column : {kVPowerList, kVQualityList, kVMinList, kVMaxList}) {
      s[column + k].enabled = vector;
    }
  }
  // The raster columns follow layer 0 alone, by the same modes that permit the negative option.
  Enable(s, kRPowerList, kRStepList, NegativeAllowed(layer0));

  // Vector group.
  const bool vectorOn = VectorGroupOn(record, monochrome);
  for (int id : {kVectGroup, kInnerFirstCheck, kPathOptimizeCheck}) s[id].enabled = vectorOn;
  s[kVectFirstCheck].enabled = monochrome && layer0 == LayerMode::AUTO;
  // The order of the path matters only while the path is optimised, so both radios need the group
  // and PathOptimize.
  Enable(s, kEndToEndRadio, kCenterToCenterRadio, vectorOn && record.PathOptimize() != 0);

  Enable(s, kGradeGroup, kGradeDefaultButton, layer0 == LayerMode::GRADE);
  Enable(s, kRastGroup, kRastLastControl, IsAny(layer0, {LayerMode::AUTO, LayerMode::RAST}));
  s[kNegativeCheck].enabled = NegativeAllowed(layer0);

  const bool freeCoefficients = record.CoefficientDefault() == 0;
  s[kCoefficientXEdit].enabled = freeCoefficients;
  s[kCoefficientYEdit].enabled = freeCoefficients;

  // Rotary and roll share a place; a model has at most one of them.
  const std::int32_t model = record.ModelIndex();
  Show(s, kRotaryGroup, kRotarySettingsButton, ModelHasOption(model, kModelOptionRotary));
  Show(s, kRollGroup, kRollUnit, ModelHasOption(model, kModelOptionRoll));
  s[kZTrackingCheck].shown = ModelHasOption(model, kModelOptionZTracking);
  // Grade engraving cannot turn the workpiece.
  s[kRotaryCheck].enabled = layer0 != LayerMode::GRADE;
  s[kRotarySettingsButton].enabled = layer0 != LayerMode::GRADE && record.RotaryEnabled() != 0;
  s[kRollAutoCheck].enabled = record.RollEnabled() != 0;
  // The length is typed only when it isn't automatic: with RollEnabled 1 and RollAuto 1 the field
  // is disabled, with RollAuto 0 it opens.
  s[kRollLengthEdit].enabled = record.RollEnabled() != 0 && record.RollAuto() == 0;

  const bool stamp = record.StampOutput() != 0;
  Enable(s, kAutoOutputGroup, kAutoOutputCheck, !stamp);
  // Stamp output and automatic output exclude each other here; the name fields also need
  // AutoOutput itself.
  Enable(s, kAutoOutputLabel, kAutoOutputNameEdit, !stamp && record.AutoOutput() != 0);
  Enable(s, kStampGroup, kStampCheck, layer0 == LayerMode::RAST);
  Enable(s, kStampLevelLabel, kStampLevelList, layer0 == LayerMode::RAST && stamp);
  Enable(s, kLocatingGroup, kLocatingLastControl, record.RotaryEnabled() == 0);
  return s;
}

void ApplyStateRulesToRecord(SettingsView record, const DEVMODEW&) {
  // With optimisation on, exactly one of the two flags ends up set and CenterToCenter decides: 1/1
  // becomes 1/0, and 0/0 becomes 0/1. With it off, both are cleared.
  if (record.PathOptimize() != 0) {
    const bool centres = record.CenterToCenter() != 0;
    record.SetCenterToCenter(centres ? 1 : 0);
    record.SetEndToEnd(centres ? 0 : 1);
  } else {
    record.SetCenterToCenter(0);
    record.SetEndToEnd(0);
  }
  // A negative flag can't outlive a change to a mode without it. UpdatePageControls detects this
  // by comparing the flag before and after.
  if (!NegativeAllowed(record.Layer(0).Mode()) && record.Negative() != 0) record.SetNegative(0);
}
