// List views ("SysListView32") in report mode: columns with a header ("SysHeader32"),
// rows of texts (item and sub-items) with item data and a state, single selection.
// Rows are 17 pixels high below a header of 20 (none with LVS_NOCOLUMNHEADER).
// Supported: LVM_INSERTCOLUMNW, LVM_GETCOLUMNW, LVM_SETCOLUMNW (LVCF_FMT, LVCF_WIDTH,
// LVCF_TEXT), LVM_GETCOLUMNWIDTH, LVM_SETCOLUMNWIDTH; LVM_INSERTITEMW (LVIF_TEXT,
// LVIF_PARAM, LVIF_STATE), LVM_SETITEMW, LVM_GETITEMW, LVM_SETITEMTEXTW, LVM_GETITEMTEXTW,
// LVM_DELETEITEM, LVM_DELETEALLITEMS, LVM_GETITEMCOUNT, LVM_SETITEMSTATE (item -1: every
// row), LVM_GETITEMSTATE, LVM_GETNEXTITEM (LVNI_ALL, LVNI_SELECTED, LVNI_FOCUSED),
// LVM_GETITEMRECT (LVIR_BOUNDS), LVM_GETTOPINDEX, LVM_GETCOUNTPERPAGE, LVM_ENSUREVISIBLE,
// LVM_HITTEST, LVM_GETHEADER, LVM_SETEXTENDEDLISTVIEWSTYLE, LVM_GETEXTENDEDLISTVIEWSTYLE
// (LVS_EX_GRIDLINES, LVS_EX_CHECKBOXES: rows get tick boxes, state image 1 clear and 2
// ticked; LVS_EX_FULLROWSELECT). The header answers HDM_GETITEMCOUNT and HDM_GETITEMW.
// Every change of a row's state, by the program or a person, sends LVN_ITEMCHANGED with
// uChanged LVIF_STATE and the old and new values of the states that changed.
// A person: a click on a row's tick box (the first 16 pixels of the row) ticks or clears
// it; a click elsewhere on a row selects and focuses it, and the row that had the
// selection loses it (one notice each); Up and Down move the selection, the space bar
// ticks the focused row.
#pragma once

#include "platform/dialog.h"

inline constexpr char16_t WC_LISTVIEWW[] = u"SysListView32";
inline constexpr char16_t WC_HEADERW[] = u"SysHeader32";

inline constexpr UINT LVM_FIRST = 0x1000;
inline constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
inline constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
inline constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
inline constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
inline constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;
inline constexpr UINT LVM_HITTEST = LVM_FIRST + 18;
inline constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
inline constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
inline constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
inline constexpr UINT LVM_GETHEADER = LVM_FIRST + 31;
inline constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
inline constexpr UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
inline constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
inline constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
inline constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
inline constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
inline constexpr UINT LVM_GETITEMW = LVM_FIRST + 75;
inline constexpr UINT LVM_SETITEMW = LVM_FIRST + 76;
inline constexpr UINT LVM_INSERTITEMW = LVM_FIRST + 77;
inline constexpr UINT LVM_GETCOLUMNW = LVM_FIRST + 95;
inline constexpr UINT LVM_SETCOLUMNW = LVM_FIRST + 96;
inline constexpr UINT LVM_INSERTCOLUMNW = LVM_FIRST + 97;
inline constexpr UINT LVM_GETITEMTEXTW = LVM_FIRST + 115;
inline constexpr UINT LVM_SETITEMTEXTW = LVM_FIRST + 116;

inline constexpr UINT LVIF_TEXT = 0x0001;
inline constexpr UINT LVIF_IMAGE = 0x0002;
inline constexpr UINT LVIF_PARAM = 0x0004;
inline constexpr UINT LVIF_STATE = 0x0008;

inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
inline constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT index) {
  return index << 12;
}

inline constexpr UINT LVNI_ALL = 0x0000;
inline constexpr UINT LVNI_FOCUSED = 0x0001;
inline constexpr UINT LVNI_SELECTED = 0x0002;

inline constexpr int LVIR_BOUNDS = 0;

inline constexpr UINT LVCF_FMT = 0x0001;
inline constexpr UINT LVCF_WIDTH = 0x0002;
inline constexpr UINT LVCF_TEXT = 0x0004;
inline constexpr UINT LVCF_SUBITEM = 0x0008;
inline constexpr int LVCFMT_LEFT = 0x0000;

inline constexpr DWORD LVS_EX_GRIDLINES = 0x00000001;
inline constexpr DWORD LVS_EX_CHECKBOXES = 0x00000004;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;

inline constexpr UINT LVN_FIRST = 0u - 100u;
inline constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;

inline constexpr UINT HDM_FIRST = 0x1200;
inline constexpr UINT HDM_GETITEMCOUNT = HDM_FIRST + 0;
inline constexpr UINT HDM_GETITEMW = HDM_FIRST + 11;
inline constexpr UINT HDI_WIDTH = 0x0001;
inline constexpr UINT HDI_TEXT = 0x0002;

inline constexpr UINT LVHT_NOWHERE = 0x0001;
inline constexpr UINT LVHT_ONITEMLABEL = 0x0004;
inline constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;

struct LVITEMW {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  UINT stateMask;
  LPWSTR pszText;
  int cchTextMax;
  int iImage;
  LPARAM lParam;
  int iIndent;
};
using LPLVITEMW = LVITEMW*;

struct LVCOLUMNW {
  UINT mask;
  int fmt;
  int cx;
  LPWSTR pszText;
  int cchTextMax;
  int iSubItem;
  int iImage;
  int iOrder;
};
using LPLVCOLUMNW = LVCOLUMNW*;

struct NMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
};
using LPNMLISTVIEW = NMLISTVIEW*;

struct LVHITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
  int iSubItem;
};

struct HDITEMW {
  UINT mask;
  int cxy;
  LPWSTR pszText;
  HANDLE hbm;
  int cchTextMax;
  int fmt;
  LPARAM lParam;
};
using LPHDITEMW = HDITEMW*;
