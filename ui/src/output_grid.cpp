/*
 * Runs the grid of pen layers, one row per layer, with columns for order, mode and the vector
 * values, and raster columns for layer 0 alone. InitGrid fills each list from the model's limits
 * and selects the record's value. OnGridCommand works out column and row from the control id and
 * passes the notification on. Choosing an entry stores it at once, while typed text is stored only
 * when the list loses the focus. The control ids of a column must therefore be consecutive, row by
 * row.
 */
#include "ui/output_grid.h"

#include "platform/button.h"
#include "platform/combobox.h"
#include "platform/dialog.h"
#include "platform/updown.h"
#include "ui/option_groups.h"
#include "ui/page_controls.h"
#include "ui/page_lists.h"
#include "ui/page_window.h"

namespace {

using namespace page;

constexpr int kRows = static_cast<int>(kPenLayerCount);

// The four vector columns: their first id, field and limits.
struct VectorColumn {
  // The id in row 0; row k has first + k.
  int first;
  PenLayerField field;
  // A pointer to the member, not a copy of the limits, because the ModelLimits in force depend on
  // the model in the record.
  ValueLimits ModelLimits::*limits;
  bool lowerLimit;  // the powers have none when typed
};
// OnVectorColumn indexes this table by id, so its order must match the order of the id blocks, and
// the four blocks of kRows ids must follow each other without gaps.
constexpr VectorColumn kVectorColumns[] = {
    {kVPowerList, PenLayerField::VPower, &ModelLimits::vPower, false},
    {kVQualityList, PenLayerField::VQuality, &ModelLimits::vQuality, true},
    {kVMinList, PenLayerField::VMin, &ModelLimits::vMin, true},
    {kVMaxList, PenLayerField::VMax, &ModelLimits::vMax, true},
};

// Row 0's raster columns: the R field they show, the G field kept equal to it.
struct RasterColumn {
  int id;
  PenLayerField raster;
  PenLayerField grade;
  ValueLimits ModelLimits::*limits;
  bool lowerLimit;
};
// Unlike the vector columns, these are found by comparing ids, so their ids need not be
// consecutive.
constexpr RasterColumn kRasterColumns[] = {
    {kRPowerList, PenLayerField::RPower, PenLayerField::GPower, &ModelLimits::rPower, false},
    {kRSpeedList, PenLayerField::RSpeed, PenLayerField::GSpeed, &ModelLimits::rSpeed, true},
    {kRStepList, PenLayerField::RStep, PenLayerField::GStep, &ModelLimits::rStep, true},
};

// Takes the first id of a column. The default case serves kRStepList, so a new column needs a case
// of its own.
ValueList ColumnValues(int first, const ModelLimits& limits) {
  switch (first) {
    case kVPowerList:
    case kRPowerList:
      return PowerValues(first == kVPowerList ? limits.vPower : limits.rPower);
    case kVQualityList:
      return QualityValues(limits.vQuality);
    case kVMinList:
      return VMinValues(limits.vMin);
    case kVMaxList:
      return VMaxValues(limits.vMax);
    case kRSpeedList:
      return RSpeedValues(limits.rSpeed);
    default:
      return RStepValues(limits.rStep);
  }
}

// With limits 1 to 100, a typed 150 becomes 100 in both cases, but a typed 0 becomes 1 only when
// the lower limit applies and otherwise stays 0.
std::int32_t Limited(std::uint32_t typed, ValueLimits limits, bool lowerLimit) {
  return lowerLimit ? Clamp(typed, limits) : ClampAbove(typed, limits.upper);
}

// Looked up from the record's model index on each call, so the result follows a change of model.
const ModelLimits& Limits(const PageContext& context) {
  return PageLimits(ConstSettingsView(context.record).ModelIndex());
}

void ChangeMode(PageContext& context, HWND dialog, int row, LayerMode mode) {
  SettingsView record(context.record);
  // Read before SetMode, as the stamp rule below needs the mode being left.
  const LayerMode old = record.Layer(static_cast<std::size_t>(row)).Mode();
  record.Layer(static_cast<std::size_t>(row)).SetMode(mode);
  SetRasterHeadings(dialog, context);
  // Stamp output is raster output: it ends with RAST on a monochrome page.
  if (context.publicDevMode->dmColor == DMCOLOR_MONOCHROME && row == 0 && old == LayerMode::RAST &&
      mode != LayerMode::RAST && record.StampOutput() != 0) {
    record.SetStampOutput(0);
    CheckFlag(dialog, kStampCheck, 0);
  }
  // Runs after the mode and the stamp flag are final, because the controls are updated from the
  // record.
  UpdatePageControls(context, dialog);
  PageChanged(dialog);
}

bool OnVectorColumn(PageContext& context, HWND dialog, int id, WORD code) {
  // Division gives the column and the remainder the row: id kVPowerList + kRows + 1 is column 1,
  // VQuality, in row 1. The caller has already checked that the id lies within the four blocks.
  const int column = (id - kVPowerList) / kRows;
  const int row = (id - kVPowerList) % kRows;
  const VectorColumn& c = kVectorColumns[column];
  PenLayerView layer = SettingsView(context.record).Layer(static_cast<std::size_t>(row));
  const std::int32_t stored = layer.Get(c.field);
  switch (code) {
    case CBN_SELCHANGE:
      if (const std::optional<std::int32_t> value = SelectedValue(dialog, id)) {
        layer.Set(c.field, *value);
        if (*value != stored) PageChanged(dialog);
      }
      return true;
    case CBN_EDITCHANGE:
      // Typing only marks the page; the record keeps the old number until the focus leaves.
      if (!ShowsNumber(dialog, id, stored)) PageChanged(dialog);
      return true;
    case CBN_KILLFOCUS:
      if (c.field == PenLayerField::VQuality) return true;  // a drop-down list takes no typing
      if (const std::optional<std::uint32_t> typed = ReadUnsigned(dialog, id)) {
        layer.Set(c.field, Limited(*typed, Limits(context).*c.limits, c.lowerLimit));
      }
      // Shows the stored value again, so a number out of range appears limited and a text that is
      // no number gives way to the old value.
      SelectValue(dialog, id, layer.Get(c.field));
      return true;
    default:
      return true;
  }
}

// Serves layer 0 only. The R and G fields take the same value, so the setting carries over when
// the mode changes between raster and grade.
bool OnRasterColumn(PageContext& context, HWND dialog, const RasterColumn& c, WORD code) {
  PenLayerView layer = SettingsView(context.record).Layer(0);
  const bool grade = layer.Mode() == LayerMode::GRADE;
  switch (code) {
    case CBN_SELCHANGE:
      if (const std::optional<std::int32_t> value = SelectedValue(dialog, c.id)) {
        // The comparison uses the field that the present mode works with, since R and G can still
        // differ in a record that was loaded that way.
        const std::int32_t old = layer.Get(grade ? c.grade : c.raster);
        layer.Set(c.raster, *value);
        layer.Set(c.grade, *value);
        if (*value != old) PageChanged(dialog);
        if (c.id == kRSpeedList && !grade) ShowRasterSpinTexts(context, dialog);
      }
      return true;
    case CBN_EDITCHANGE:
      if (!ShowsNumber(dialog, c.id, layer.Get(c.raster))) PageChanged(dialog);
      return true;
    case CBN_KILLFOCUS:
      if (const std::optional<std::uint32_t> typed = ReadUnsigned(dialog, c.id)) {
        layer.Set(c.raster, Limited(*typed, Limits(context).*c.limits, c.lowerLimit));
      }
      // Runs even when no number was typed, so leaving the list always makes G equal to R.
      layer.Set(c.grade, layer.Get(c.raster));
      SelectValue(dialog, c.id, layer.Get(c.raster));
      return true;
    default:
      return true;
  }
}

}  // namespace

// Fills each list before selecting in it, since SelectValue needs the entries to be there.
void InitGrid(PageContext& context, HWND dialog) {
  const ConstSettingsView record(context.record);
  const ModelLimits& limits = Limits(context);
  SetRasterHeadings(dialog, context);
  CheckFlag(dialog, kVectOrderCheck, record.VectOrderEnabled());
  for (int k = 0; k < kRows; ++k) {
    const ConstPenLayerView layer = record.Layer(static_cast<std::size_t>(k));
    FillValueList(dialog, kOrderList + k, OrderValues());
    SelectValue(dialog, kOrderList + k, layer.Order());
    // Row 0 has its own function for the mode list; the other rows get the modes that LayerModes
    // allows for the layer, model and device settings.
    if (k == 0) {
      FillLayer0ModeList(dialog, context);
    } else {
      FillModeList(
          dialog, kModeList + k,
          LayerModes(static_cast<std::size_t>(k), record.ModelIndex(), *context.publicDevMode));
      SelectValue(dialog, kModeList + k, layer.ModeValue());
    }
    for (const VectorColumn& c : kVectorColumns) {
      FillValueList(dialog, c.first + k, ColumnValues(c.first, limits));
      SelectValue(dialog, c.first + k, layer.Get(c.field));
    }
  }
  // The raster lists show the R values, also while layer 0 engraves grades.
  for (const RasterColumn& c : kRasterColumns) {
    FillValueList(dialog, c.id, ColumnValues(c.id, limits));
    SelectValue(dialog, c.id, record.Layer(0).Get(c.raster));
  }
}

// Tests ranges of ids in turn. As in the option groups, true means that the control belongs to the
// grid, even if the notification was ignored.
bool OnGridCommand(PageContext& context, HWND dialog, int id, WORD code) {
  SettingsView record(context.record);
  if (id == kVectOrderCheck) {
    if (code == BN_CLICKED) {
      record.SetVectOrderEnabled(record.VectOrderEnabled() != 0 ? 0 : 1);
      UpdatePageControls(context, dialog);
      PageChanged(dialog);
    }
    return true;
  }
  if (id >= kOrderList && id < kOrderList + kRows) {
    if (code == CBN_SELCHANGE) {
      PenLayerView layer = record.Layer(static_cast<std::size_t>(id - kOrderList));
      if (const std::optional<std::int32_t> value = SelectedValue(dialog, id)) {
        const std::int32_t old = layer.Order();
        layer.SetOrder(*value);
        if (*value != old) PageChanged(dialog);
      }
    }
    return true;
  }
  if (id >= kModeList && id < kModeList + kRows) {
    if (code == CBN_SELCHANGE) {
      const int row = id - kModeList;
      const std::optional<std::int32_t> value = SelectedValue(dialog, id);
      // Choosing the mode already in force is dropped here, so ChangeMode runs its side effects
      // only for a real change.
      if (value && *value != record.Layer(static_cast<std::size_t>(row)).ModeValue()) {
        ChangeMode(context, dialog, row, static_cast<LayerMode>(*value));
      }
    }
    return true;
  }
  // A single range covers the four vector columns, from the first power list to the last maximum
  // list.
  if (id >= kVPowerList && id < kVMaxList + kRows) return OnVectorColumn(context, dialog, id, code);
  for (const RasterColumn& c : kRasterColumns) {
    if (id == c.id) return OnRasterColumn(context, dialog, c, code);
  }
  return false;
}
