// The entries of the page's lists, built from the model's limits: each entry's text is its
// value in decimal. Fixed capacity, so that building a list needs no heap.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/devmode.h"
#include "settings/model_table.h"
#include "settings/settings_record.h"

template <typename T, std::size_t N>
struct FixedList {
  std::array<T, N> items{};
  std::size_t count = 0;

  void Add(T value) {
    if (count < N) items[count++] = value;
  }
  std::span<const T> view() const { return {items.data(), count}; }
};

// The longest list is V-Max of the fastest models: 50 entries up to 3800.
using ValueList = FixedList<std::int32_t, 64>;
using ModeList = FixedList<LayerMode, 5>;

// 1..10, then tens: V-Power and R-Power.
ValueList PowerValues(ValueLimits limits);
// Every value: V-Quality.
ValueList QualityValues(ValueLimits limits);
// Steps of 12: V-Min.
ValueList VMinValues(ValueLimits limits);
// 1..10, tens to 100, fifties to 500, hundreds to 1800, then steps of 200: V-Max.
ValueList VMaxValues(ValueLimits limits);
// 1..10, fives to 80, then tens: R-Speed.
ValueList RSpeedValues(ValueLimits limits);
// 1..10, twos to 20, then fives: R-Step.
ValueList RStepValues(ValueLimits limits);
// Order lists: 0..6, shown as 1..7.
ValueList OrderValues();

// The modes row k may take: VECT and SKIP but for a monochrome row 0, which takes AUTO, RAST,
// GRADE and VECT, or VECT alone where the model cuts only at that resolution.
ModeList LayerModes(std::size_t row, std::int32_t modelIndex, const DEVMODEW& publicDevMode);
