// The output program's main window: the machines, their stored files, the job's size and
// each machine's progress, and the commands that act on the ticked machines. It runs
// modally on the program's thread; workers reach it only by WM_TRANSFER_STATUS (posted)
// and WM_DEVICES_CHANGED (sent once they let go of the device manager's lock).
#pragma once

#include <string>

#include "link/transfer_slot.h"
#include "link/usb_dev_manager.h"
#include "platform/dialog.h"

// Controls of the main window (dialog 101).
enum : int {
  kModeData = 1002,
  kModeBorder = 1003,
  kBorderPower = 1005,
  kBorderQuality = 1008,
  kBorderMinSpeed = 1010,
  kBorderMaxSpeed = 1013,
  kDeviceList = 1017,
  kFileList = 1019,
  kRunButton = 1020,
  kDeleteButton = 1021,
  kSumBox = 1024,
  kFileNameBox = 1027,
  kProgressBox = 1029,
  kSendButton = 1030,
  kSaveButton = 1031,
  kUnplugButton = 1032,
  kCancelButton = 1033,
};

// The system menu's entry that opens the About window.
inline constexpr UINT kAboutCommand = 16;

class COutputDlg {
 public:
  COutputDlg(CUsbDevManager& manager, TransferSlotTable& slots);

  COutputDlg(const COutputDlg&) = delete;
  COutputDlg& operator=(const COutputDlg&) = delete;

  // Runs the window until it closes; its result (IDOK, IDCANCEL, or 0 after the quit
  // message that Exit posts).
  INT_PTR DoModal();
  HWND Window() const { return window_; }

  // The status routine: what a code means for a machine's progress box and the commands.
  void ShowStatus(DeviceRecord* device, WPARAM code, DWORD value);

 private:
  static INT_PTR Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitDialog();
  void OnCommand(int id, int code);
  void OnNotify(const NMHDR& header);
  void OnClose(int result);

  // Device list and file list.
  void InsertColumns();
  void RebuildDeviceList();
  void RefreshDevices();
  void FillFileList(DeviceRecord& device, UINT fileTypes, bool releaseFirst);
  void UpdateControls();
  void OnDeviceChanged(int item, UINT newState);
  void OnFileSelected();
  bool RowTicked(int row) const;
  void MakeCurrent(DeviceRecord* device);

  // Commands.
  bool SyncTicks();
  void SendData();
  void SaveAsFile();
  void RunFile();
  void DeleteFile();
  void Unplug();
  void CancelTransfers();
  void BorderJob();
  void FillBorderBoxes();
  void About();

  HWND Item(int id) const { return GetDlgItem(window_, id); }
  void Show(int id, bool shown) const;
  void Enable(int id, bool enabled) const;
  std::u16string FileNameText() const;

  CUsbDevManager& manager_;
  TransferSlotTable& slots_;
  HWND window_ = nullptr;
  int dataMode_ = 1;
  int selectedRow_ = -1;
  int transferRunning_ = 0;
  DeviceRecord* rows_[kMaxMachines] = {};
  int borderPower_ = 0;
  int borderQuality_ = 3;
  int borderMinSpeed_ = 60;
  int borderMaxSpeed_ = 800;
};
