/*
 * Opens the page's help through WinHelp in three ways: for one control, from a context menu, and
 * as the help contents. Each call builds the path of the help file in its own buffer, below the
 * system directory. The two control variants also pass the table of help ids.
 */
#include "ui/page_help.h"

#include "platform/help.h"
#include "platform/sysinfo.h"
#include "settings/bounded_text.h"

namespace {

// Stands in the second place of a pair for controls without a topic. The table lists pairs of
// control id and help id, such as 1000 and 1168, and WinHelp reads until the 0, 0 pair, so that
// must stay last.
constexpr DWORD kNoHelp = static_cast<DWORD>(-1);

}  // namespace

// clang-format off
const DWORD kOutputPageHelpIds[] = {
    1000, 1168,  1001, 1169,
    1002, 1152,  1024, 1152, 1025, 1152, 1026, 1152, 1027, 1152, 1028, 1152, 1029, 1152, 1030, 1152,
    1003, 1153,  1031, 1153, 1032, 1153, 1033, 1153, 1034, 1153, 1035, 1153, 1036, 1153, 1037, 1153,
    1004, 1155,  1038, 1155, 1039, 1155, 1040, 1155, 1041, 1155, 1042, 1155, 1043, 1155, 1044, 1155,
    1005, 1188,  1045, 1188, 1046, 1188, 1047, 1188, 1048, 1188, 1049, 1188, 1050, 1188, 1051, 1188,
    1006, 1154,  1052, 1154, 1053, 1154, 1054, 1154, 1055, 1154, 1056, 1154, 1057, 1154, 1058, 1154,
    1007, 1156,  1059, 1156,
    1008, 1157,  1060, 1157,
    1009, 1173,  1061, 1173,
    1010, 1174, 1011, 1174, 1012, 1174, 1013, 1174, 1014, 1174, 1015, 1174, 1016, 1174,
    1017, 1151, 1018, 1151, 1019, 1151, 1020, 1151, 1021, 1151, 1022, 1151, 1023, 1151,
    1067, 1175,  1068, 1176,  1069, 1177,  1073, 1162,  1074, 1163,  1075, 1172,
    1078, 1185,  1080, 1186,  1083, 1187,  1087, 1178,  1089, 1165,  1090, 1164,
    1091, 1180, 1092, 1180, 1093, 1180, 1095, 1180,
    1097, 1170, 1098, 1170, 1099, 1170, 1101, 1170,
    1103, 1171, 1105, 1171, 1106, 1171,
    1104, 1158,  1109, 1182,  1111, 1183,  1112, 1184,  1165, 1161,  1162, 1167,
    1062, kNoHelp, 1063, kNoHelp, 1064, kNoHelp, 1065, kNoHelp, 1066, kNoHelp,
    1076, kNoHelp, 1077, kNoHelp, 1081, kNoHelp, 1085, kNoHelp, 1088, kNoHelp, 1094, kNoHelp,
    1096, kNoHelp, 1100, kNoHelp, 1102, kNoHelp, 1107, kNoHelp, 1108, kNoHelp, 1110, kNoHelp,
    0, 0,
};
// clang-format on
const std::size_t kOutputPageHelpIdCount = sizeof kOutputPageHelpIds / sizeof kOutputPageHelpIds[0];

void HelpFilePath(WCHAR (&path)[260]) {
  const UINT length = GetSystemDirectoryW(path, 260);
  // The call returns 0 on failure and the needed size when the buffer is too small. Either way the
  // text is emptied, so that AppendTextW starts from a terminated string.
  if (length == 0 || length >= 260) path[0] = 0;
  AppendTextW(path, 260, u"\\spool\\drivers\\w32x86\\3\\lqusb.hlp");
}

void ShowControlHelp(HWND control) {
  WCHAR path[260];
  HelpFilePath(path);
  WinHelpW(control, path, HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(kOutputPageHelpIds));
}

void ShowContextHelp(HWND control) {
  WCHAR path[260];
  HelpFilePath(path);
  // HELP_CONTEXTMENU first offers the small help menu, while HELP_WM_HELP shows the control's
  // topic directly.
  WinHelpW(control, path, HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(kOutputPageHelpIds));
}

void ShowHelpContents(HWND dialog) {
  WCHAR path[260];
  HelpFilePath(path);
  // HELP_FINDER opens the Help Topics window and takes no id table.
  WinHelpW(dialog, path, HELP_FINDER, 0);
}
