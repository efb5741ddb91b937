/*
 * Builds the numbers and layer modes a person can choose from. The numeric lists walk a range
 * through one shared loop and differ only in the distance between neighbours. The mode list
 * depends instead on the row, the model and the public DEVMODE.
 */
#include "ui/value_lists.h"

namespace {

// Values from the lower limit up to the upper one; `step` gives the distance to the next.
template <typename Step>
ValueList Steps(ValueLimits limits, Step step) {
  ValueList list;
  // The step is worked out from the current value: powers limited to 0 and 100 give 0 to 10 by
  // ones, then 20, 30 and on to 100. The upper limit is listed only if a step lands on it, and a
  // step must be positive or the loop would not end.
  for (std::int32_t v = limits.lower; v <= limits.upper; v += step(v)) list.Add(v);
  return list;
}

// Above 1016 dpi the models that cut by default (4, 5, 14..30) can only cut.
bool CutsOnlyAboveStandardResolution(std::int32_t modelIndex) {
  // The lookup comes first so that an index without a model entry keeps the full choice of modes.
  return FindModel(modelIndex) != nullptr && Layer0MonochromeDefault(modelIndex) == LayerMode::VECT;
}

}  // namespace

ValueList PowerValues(ValueLimits limits) {
  return Steps(limits, [](std::int32_t v) { return v < 10 ? 1 : 10; });
}

ValueList QualityValues(ValueLimits limits) {
  return Steps(limits, [](std::int32_t) { return 1; });
}

ValueList VMinValues(ValueLimits limits) {
  return Steps(limits, [](std::int32_t) { return 12; });
}

ValueList VMaxValues(ValueLimits limits) {
  return Steps(limits, [](std::int32_t v) {
    if (v < 10) return 1;
    if (v < 100) return 10;
    if (v < 500) return 50;
    if (v < 1800) return 100;
    return 200;
  });
}

ValueList RSpeedValues(ValueLimits limits) {
  return Steps(limits, [](std::int32_t v) { return v < 10 ? 1 : v < 80 ? 5 : 10; });
}

ValueList RStepValues(ValueLimits limits) {
  return Steps(limits, [](std::int32_t v) { return v < 10 ? 1 : v < 20 ? 2 : 5; });
}

ValueList OrderValues() {
  // The range includes its upper end, hence the minus one.
  return Steps({0, static_cast<std::int32_t>(kPenLayerCount) - 1}, [](std::int32_t) { return 1; });
}

ModeList LayerModes(std::size_t row, std::int32_t modelIndex, const DEVMODEW& publicDevMode) {
  ModeList list;
  // Only row 0 of a monochrome page can offer raster modes.
  if (row != 0 || publicDevMode.dmColor != DMCOLOR_MONOCHROME) {
    list.Add(LayerMode::VECT);
    list.Add(LayerMode::SKIP);
  } else if (CutsOnlyAboveStandardResolution(modelIndex) && publicDevMode.dmPrintQuality > 1016) {
    list.Add(LayerMode::VECT);
  } else {
    list.Add(LayerMode::AUTO);
    list.Add(LayerMode::RAST);
    list.Add(LayerMode::GRADE);
    list.Add(LayerMode::VECT);
  }
  return list;
}
