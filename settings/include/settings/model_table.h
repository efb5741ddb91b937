// The machine models: the printer names that select each one and what depends on the model
// (speed limits, the head's fine step, layer 0's monochrome default, the page's optional
// groups), and the page's limits table built from it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "settings/settings_record.h"

inline constexpr std::size_t kModelCount = 32;

enum ModelOption : unsigned {
  kModelOptionNone = 0,
  kModelOptionRotary = 1u << 0,
  kModelOptionRoll = 1u << 1,
  kModelOptionZTracking = 1u << 2,
};

struct ModelInfo {
  std::array<std::u16string_view, 3> names;  // first name, then its aliases; unused are empty
  std::int32_t vMaxUpper;
  std::int32_t rSpeedUpper;
  double fineStepMm;
  double fineStepAbove1016DpiMm;  // 0 when the fine step does not depend on the resolution
  LayerMode layer0Monochrome;
  unsigned options;
};

namespace model_table_detail {
constexpr ModelInfo Row(std::u16string_view a, std::int32_t vMax, std::int32_t rSpeed, double step,
                        LayerMode layer0, unsigned options) {
  return {{a, {}, {}}, vMax, rSpeed, step, 0.0, layer0, options};
}
}  // namespace model_table_detail

// Rows in ModelIndex order; the names are compared in this order, aliases right behind
// their model's first name.
inline constexpr std::array<ModelInfo, kModelCount> kModelTable = [] {
  using model_table_detail::Row;
  constexpr auto A = LayerMode::AUTO;
  constexpr auto V = LayerMode::VECT;
  constexpr unsigned rot = kModelOptionRotary, roll = kModelOptionRoll, z = kModelOptionZTracking,
                     none = kModelOptionNone;
  std::array<ModelInfo, kModelCount> t = {
      Row(u"MODEL-00(USB)", 3800, 150, 0.0254, A, rot),
      Row(u"MODEL-01(USB)", 3800, 120, 0.0254, A, rot),
      Row(u"MODEL-02(USB)", 3800, 150, 0.0254, A, rot),
      Row(u"MODEL-03(USB)", 3800, 80, 0.0254, A, rot),
      Row(u"MODEL-04(USB)", 3800, 150, 0.0254, V, rot),
      Row(u"MODEL-05(USB)", 3800, 150, 0.0254, V, rot),
      Row(u"MODEL-06(USB)", 3800, 80, 0.0254, A, rot),
      Row(u"MODEL-07(USB)", 3800, 80, 0.0254, A, rot),
      Row(u"MODEL-08(USB)", 3800, 80, 0.0254, A, none),
      Row(u"MODEL-09(USB)", 3800, 80, 0.0254, A, none),
      Row(u"MODEL-10(USB)", 3800, 60, 0.0254, A, none),
      Row(u"MODEL-11(USB)", 3800, 60, 0.0254, A, none),
      Row(u"MODEL-12(USB)", 3800, 60, 0.0254, A, roll),
      Row(u"MODEL-13(USB)", 3800, 60, 0.0254, A, roll),
      Row(u"MODEL-14(USB)", 1800, 60, 0.003175, V, rot),
      Row(u"MODEL-15(USB)", 1800, 60, 0.003175, V, rot),
      Row(u"MODEL-16(USB)", 1800, 60, 0.003175, V, none),
      Row(u"MODEL-17(USB)", 1800, 60, 0.003175, V, none),
      Row(u"MODEL-18(USB)", 1800, 60, 0.003175, V, none),
      Row(u"MODEL-19(USB)", 1800, 60, 0.003175, V, none),
      Row(u"MODEL-20(USB)", 1800, 60, 0.003175, V, none),
      Row(u"MODEL-21(USB)", 1800, 60, 0.003175, V, none),
      Row(u"MODEL-22(USB)", 1800, 60, 0.003175, V, none),
      Row(u"MODEL-23(USB)", 1800, 60, 0.003125, V, none),
      Row(u"MODEL-24(USB)", 1800, 60, 0.00635, V, z),
      Row(u"MODEL-25(USB)", 1800, 60, 0.00635, V, none),
      Row(u"MODEL-26(USB)", 1800, 60, 0.0127, V, none),
      Row(u"MODEL-27(USB)", 2400, 80, 0.00635, V, roll),
      Row(u"MODEL-28(USB)", 2400, 80, 0.00635, V, roll),
      Row(u"MODEL-29(USB)", 1800, 80, 0.00635, V, none),
      Row(u"MODEL-30(USB)", 1800, 80, 0.00635, V, none),
      Row(u"MODEL-31(USB)", 3800, 80, 0.0254, A, none),
  };
  t[0].names[1] = u"MODEL-00B(USB)";
  t[5].names[1] = u"MODEL-05B(USB)";
  t[15].names[1] = u"MODEL-15B(USB)";
  t[19].names[1] = u"MODEL-19B(USB)";
  t[19].names[2] = u"MODEL-19C(USB)";
  // Above 1016 dpi these heads move in quarter steps.
  t[4].fineStepAbove1016DpiMm = 0.00635;
  t[5].fineStepAbove1016DpiMm = 0.00635;
  return t;
}();

// The model row, or nullptr for an index outside 0..31.
constexpr const ModelInfo* FindModel(std::int32_t modelIndex) {
  if (modelIndex < 0 || modelIndex >= static_cast<std::int32_t>(kModelCount)) return nullptr;
  return &kModelTable[static_cast<std::size_t>(modelIndex)];
}

// The first model whose name equals the whole text exactly (letter case counts); 0 if none.
constexpr std::int32_t ModelIndexFromName(std::u16string_view printerName) {
  for (std::size_t i = 0; i < kModelCount; ++i) {
    for (std::u16string_view name : kModelTable[i].names) {
      if (!name.empty() && name == printerName) return static_cast<std::int32_t>(i);
    }
  }
  return 0;
}

// Fine step in millimetres at the public DEVMODE's resolution; 0 for an unknown model.
constexpr double FineStepMm(std::int32_t modelIndex, std::int32_t printQuality) {
  const ModelInfo* model = FindModel(modelIndex);
  if (model == nullptr) return 0.0;
  if (model->fineStepAbove1016DpiMm != 0.0 && printQuality > 1016) {
    return model->fineStepAbove1016DpiMm;
  }
  return model->fineStepMm;
}

// Layer 0's mode in new defaults on a monochrome DEVMODE.
constexpr LayerMode Layer0MonochromeDefault(std::int32_t modelIndex) {
  const ModelInfo* model = FindModel(modelIndex);
  return model == nullptr ? LayerMode::AUTO : model->layer0Monochrome;
}

constexpr bool ModelHasOption(std::int32_t modelIndex, ModelOption option) {
  const ModelInfo* model = FindModel(modelIndex);
  return model != nullptr && (model->options & option) != 0;
}

struct ValueLimits {
  std::int32_t lower;
  std::int32_t upper;
};

// The settings page's limits for the seven model-dependent values of a layer.
struct ModelLimits {
  ValueLimits vPower;
  ValueLimits vQuality;
  ValueLimits vMin;
  ValueLimits vMax;
  ValueLimits rPower;
  ValueLimits rSpeed;
  ValueLimits rStep;
};

inline constexpr std::array<ModelLimits, kModelCount> kModelLimits = [] {
  std::array<ModelLimits, kModelCount> t{};
  for (std::size_t i = 0; i < kModelCount; ++i) {
    t[i] = {{1, 100},  {0, 6},
            {24, 144}, {1, kModelTable[i].vMaxUpper},
            {1, 100},  {1, kModelTable[i].rSpeedUpper},
            {1, 40}};
  }
  return t;
}();

// Model limits, or nullptr for an index outside 0..31.
constexpr const ModelLimits* FindModelLimits(std::int32_t modelIndex) {
  if (FindModel(modelIndex) == nullptr) return nullptr;
  return &kModelLimits[static_cast<std::size_t>(modelIndex)];
}
