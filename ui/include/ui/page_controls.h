// The controls of the "Output" page by id, and which of them are enabled and shown for a
// record and the document's public DEVMODE. The page applies these states to its windows;
// kept apart from them so that every rule can be checked without a window.
#pragma once

#include <array>
#include <cstddef>

#include "platform/devmode.h"
#include "settings/settings_record.h"

namespace page {

// Grid: row k of a column is its first id + k.
inline constexpr int kLaserSettingsGroup = 1000;
inline constexpr int kVectOrderCheck = 1001;
inline constexpr int kModeHeading = 1002;
inline constexpr int kRasterPowerHeading = 1007;
inline constexpr int kRasterSpeedHeading = 1008;
inline constexpr int kRasterStepHeading = 1009;
inline constexpr int kOrderList = 1010;
inline constexpr int kSwatch = 1017;
inline constexpr int kModeList = 1024;
inline constexpr int kVPowerList = 1031;
inline constexpr int kVQualityList = 1038;
inline constexpr int kVMinList = 1045;
inline constexpr int kVMaxList = 1052;
inline constexpr int kRPowerList = 1059;
inline constexpr int kRSpeedList = 1060;
inline constexpr int kRStepList = 1061;
// Vector group.
inline constexpr int kVectGroup = 1067;
inline constexpr int kVectFirstCheck = 1068;
inline constexpr int kInnerFirstCheck = 1069;
inline constexpr int kSuperpositionButton = 1070;
inline constexpr int kLaserTimingButton = 1071;
inline constexpr int kPathGroup = 1072;
inline constexpr int kPathOptimizeCheck = 1073;
inline constexpr int kEndToEndRadio = 1074;
inline constexpr int kCenterToCenterRadio = 1075;
// Grade group.
inline constexpr int kGradeGroup = 1076;
inline constexpr int kGradeLevelList = 1078;
inline constexpr int kGradeTopDepthEdit = 1080;
inline constexpr int kGradeGradientText = 1083;
inline constexpr int kGradeGradientSpin = 1084;
inline constexpr int kGradeDefaultButton = 1086;
// Raster group.
inline constexpr int kRastGroup = 1087;
inline constexpr int kTopToBottomCheck = 1088;
inline constexpr int kUnionObjectCheck = 1089;
inline constexpr int kUnidirectionCheck = 1090;
inline constexpr int kExtensionText = 1092;
inline constexpr int kExtensionSpin = 1093;
inline constexpr int kExtensionResetButton = 1095;
inline constexpr int kOffsetText = 1098;
inline constexpr int kOffsetSpin = 1099;
inline constexpr int kOffsetResetButton = 1101;
inline constexpr int kRastLastControl = 1102;
// Effects, coefficient, rotary, roll, homing, Z-tracking.
inline constexpr int kEffectsGroup = 1103;
inline constexpr int kEffectPreview = 1104;
inline constexpr int kNegativeCheck = 1105;
inline constexpr int kMirrorCheck = 1106;
inline constexpr int kCoefficientXEdit = 1109;
inline constexpr int kCoefficientYEdit = 1111;
inline constexpr int kCoefficientDefaultCheck = 1112;
inline constexpr int kRotaryGroup = 1113;
inline constexpr int kRotaryCheck = 1114;
inline constexpr int kRotarySettingsButton = 1115;
inline constexpr int kRollGroup = 1116;
inline constexpr int kRollCheck = 1117;
inline constexpr int kRollAutoCheck = 1118;
inline constexpr int kRollLengthEdit = 1119;
inline constexpr int kRollUnit = 1120;
inline constexpr int kHomingCheck = 1121;
inline constexpr int kZTrackingCheck = 1122;
// Automatic output, stamp output, locating.
inline constexpr int kAutoOutputGroup = 1123;
inline constexpr int kAutoOutputCheck = 1124;
inline constexpr int kAutoOutputLabel = 1125;
inline constexpr int kAutoOutputNameEdit = 1126;
inline constexpr int kStampGroup = 1127;
inline constexpr int kStampCheck = 1128;
inline constexpr int kStampLevelLabel = 1129;
inline constexpr int kStampLevelList = 1130;
inline constexpr int kLocatingGroup = 1131;
inline constexpr int kLocatingRadio = 1134;  // + Locating value 0..5
inline constexpr int kLocatingLastControl = 1139;
inline constexpr int kLogo = 1162;

inline constexpr int kFirstControl = 1000;
inline constexpr int kLastControl = 1162;
inline constexpr std::size_t kControlCount = kLastControl - kFirstControl + 1;

}  // namespace page

struct ControlState {
  bool enabled = true;
  bool shown = true;
};

class PageControlStates {
 public:
  ControlState& operator[](int id) { return states_[Index(id)]; }
  const ControlState& operator[](int id) const { return states_[Index(id)]; }

 private:
  static std::size_t Index(int id) { return static_cast<std::size_t>(id - page::kFirstControl); }
  std::array<ControlState, page::kControlCount> states_{};
};

// Every enabled and shown state of the page for the record and the public DEVMODE.
PageControlStates ComputeControlStates(ConstSettingsView record, const DEVMODEW& publicDevMode);

// What the page's state rules write into the record: without path optimisation neither
// path order is set, with it exactly one; "Negative" goes off with its check box.
void ApplyStateRulesToRecord(SettingsView record, const DEVMODEW& publicDevMode);
