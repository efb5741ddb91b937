// The device list, the file list and the rules that enable, show and hide the controls.
#include <algorithm>

#include "device_tips.h"
#include "link/output_texts.h"
#include "link/stored_path.h"
#include "link/vep_file.h"
#include "main_window.h"
#include "output_strings.h"
#include "platform/button.h"
#include "platform/listbox.h"
#include "platform/listview.h"

namespace {
constexpr UINT kFileTypesShown = 0x27;  // read-only, hidden, system and archive

// Column 0 inserts the row and the other columns set text in a row that exists, so a row's column
// 0 must be written first. The const_cast only satisfies the struct's field type; both messages
// read the text.
void SetCell(HWND list, int row, int column, const std::u16string& text) {
  LVITEMW item{LVIF_TEXT, row, column, 0, 0, const_cast<LPWSTR>(text.c_str()), 0, 0, 0, 0};
  if (column == 0) {
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  } else {
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  }
}
}  // namespace

void COutputDlg::Show(int id, bool shown) const {
  ShowWindow(Item(id), shown ? SW_SHOW : SW_HIDE);
}

void COutputDlg::Enable(int id, bool enabled) const {
  EnableWindow(Item(id), enabled ? TRUE : FALSE);
}

void COutputDlg::InsertColumns() {
  const HWND list = Item(kDeviceList);
  // Grid lines, tick boxes and whole-row selection, as the device list shows them.
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
               LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  InstallDeviceTips(list);
  const struct {
    UINT title;
    int width;
  } columns[] = {{IDS_COLUMN_ID, 50},
                 {IDS_COLUMN_FLAG, 35},
                 {IDS_COLUMN_VERSION, 55},
                 {IDS_COLUMN_KERNEL_VERSION, 85}};
  int index = 0;
  for (const auto& column : columns) {
    std::u16string title = OutputText(column.title);
    LVCOLUMNW made{
        LVCF_FMT | LVCF_WIDTH | LVCF_TEXT, LVCFMT_LEFT, column.width, title.data(), 0, 0, 0, 0};
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index++),
                 reinterpret_cast<LPARAM>(&made));
  }
}

// Row n of the list and rows_[n] stand for the same machine, and both are filled here. The walk
// holds the manager's lock and stops after kMaxMachines rows, the size of rows_.
void COutputDlg::RebuildDeviceList() {
  const HWND list = Item(kDeviceList);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  std::fill(std::begin(rows_), std::end(rows_), nullptr);
  manager_.Lock();
  int row = 0;
  for (DeviceRecord* device = manager_.FirstDevice(); device != nullptr && row < kMaxMachines;
       device = manager_.NextDevice(device), ++row) {
    SetCell(list, row, 0, std::u16string(device->idText, 3));
    SetCell(list, row, 1, device->flag != 0 ? u"A" : u" ");
    SetCell(list, row, 2, device->version);
    SetCell(list, row, 3, device->kernelVersion);
    device->notifyWindow = window_;
    rows_[row] = device;
  }
  // With no machine, rows_[0] is still null from the fill above, so the current device becomes
  // null too. Otherwise a rebuild makes the first row current, whichever was before.
  manager_.currentDevice = rows_[0];
  manager_.Unlock();
}

// An open mailbox can give up its drive while the folder is listed, if releaseFirst asks for it,
// and takes the drive back afterwards. Whether it was open is read once, at the start.
void COutputDlg::FillFileList(DeviceRecord& device, UINT fileTypes, bool releaseFirst) {
  CVepFile* mailbox = device.mailbox.load();
  const bool open = mailbox != nullptr && mailbox->IsOpen();
  if (open && releaseFirst) mailbox->ReleaseDrive();
  std::u16string folder = StoredFolderPath(device.driveLetter);
  folder.resize(folder.size() + MAX_PATH);  // DlgDirListW may write the name part back
  // A folder that cannot be listed empties the box, so names from another machine or an earlier
  // listing do not stay.
  if (!DlgDirListW(window_, folder.data(), kFileList, 0, fileTypes)) {
    SendDlgItemMessageW(window_, kFileList, LB_RESETCONTENT, 0, 0);
  }
  if (open) mailbox->RetakeDrive();
}

void COutputDlg::RefreshDevices() {
  // The exchange reads and clears the flag in one step before the rebuild, so a change signalled
  // during the rebuild sets it again and is taken up by the next refresh.
  if (manager_.listChanged.exchange(0) != 0) RebuildDeviceList();
  DeviceRecord* device = manager_.currentDevice;
  if (device == nullptr) {
    SendDlgItemMessageW(window_, kFileList, LB_RESETCONTENT, 0, 0);
    SetDlgItemInt(window_, kSumBox, 0, TRUE);
    SetDlgItemTextW(window_, kProgressBox, u"");
    return;
  }
  FillFileList(*device, kFileTypesShown, true);
  // Refilling the box drops its selection, so the index kept in the record is set again; -1 stands
  // for no choice.
  if (device->selectedFile != -1) {
    SendDlgItemMessageW(window_, kFileList, LB_SETCURSEL, static_cast<WPARAM>(device->selectedFile),
                        0);
  }
  if (device->sizeChanged.exchange(0) != 0) {
    SetDlgItemInt(window_, kSumBox, device->jobDataSize, TRUE);
  }
  SetDlgItemTextW(window_, kProgressBox, device->progressText.c_str());
}

void COutputDlg::UpdateControls() {
  DeviceRecord* device = manager_.currentDevice;
  CheckDlgButton(window_, kModeData, dataMode_ == 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window_, kModeBorder, dataMode_ == 0 ? BST_CHECKED : BST_UNCHECKED);
  const bool any = device != nullptr;
  Enable(kModeData, any);
  Enable(kModeBorder, any);
  for (const int box : {kBorderPower, kBorderQuality, kBorderMinSpeed, kBorderMaxSpeed}) {
    Enable(box, any && dataMode_ == 0);
  }
  Enable(kFileNameBox, any && dataMode_ == 1);
  if (!any) {
    for (const int id : {kRunButton, kDeleteButton, kSendButton, kSaveButton}) Enable(id, false);
    Show(kCancelButton, false);
    Show(kUnplugButton, true);
    Enable(kUnplugButton, false);
    return;
  }
  const bool fileChosen = device->selectedFile != -1 && !device->busy;
  Enable(kRunButton, fileChosen);
  Enable(kDeleteButton, fileChosen);
  // Without job data both flags are cleared. While the machine is busy they keep the values they
  // had, such as those set by ShowStatus; when idle, sending is allowed in either mode and saving
  // only when dataMode_ is 1.
  if (device->jobDataPath.empty()) {
    device->sendEnabled = 0;
    device->saveEnabled = 0;
  } else if (!device->busy) {
    device->sendEnabled = 1;
    device->saveEnabled = dataMode_;
  }
  Enable(kSendButton, device->sendEnabled != 0);
  Enable(kSaveButton, device->saveEnabled != 0);
  Show(kCancelButton, device->transferShown != 0);
  Show(kUnplugButton, device->transferShown == 0);
  if (device->transferShown == 0) Enable(kUnplugButton, true);
}

// The tick box is the item's state image, where 1 is unticked and 2 ticked; the index sits in bits
// 12 to 15, so a ticked row gives 0x2000.
bool COutputDlg::RowTicked(int row) const {
  return SendDlgItemMessageW(window_, kDeviceList, LVM_GETITEMSTATE, static_cast<WPARAM>(row),
                             LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

void COutputDlg::MakeCurrent(DeviceRecord* device) {
  if (device == nullptr) {
    SetDlgItemInt(window_, kSumBox, 0, TRUE);
    return;
  }
  if (device == manager_.currentDevice) return;
  manager_.currentDevice = device;
  SetDlgItemInt(window_, kSumBox, device->jobDataSize, TRUE);
  UpdateControls();
}

// A row becomes current when it gains selection and focus together or when its box is ticked. A
// new state of 0 means the row lost its selection, so the list is asked which row is selected now,
// which gives -1 when there is none.
void COutputDlg::OnDeviceChanged(int item, UINT newState) {
  selectedRow_ = item;
  const bool row = item >= 0 && item < kMaxMachines;
  if (row && (newState == (LVIS_SELECTED | LVIS_FOCUSED) || RowTicked(item))) {
    MakeCurrent(rows_[item]);
  } else if (newState == 0) {
    selectedRow_ = static_cast<int>(SendDlgItemMessageW(window_, kDeviceList, LVM_GETNEXTITEM,
                                                        static_cast<WPARAM>(-1), LVNI_SELECTED));
  }
}

void COutputDlg::OnFileSelected() {
  DeviceRecord* device = manager_.currentDevice;
  if (device == nullptr) return;
  // LB_GETCURSEL gives LB_ERR, which is -1, when nothing is selected, the same -1 the record uses
  // for no file.
  device->selectedFile =
      static_cast<std::int32_t>(SendDlgItemMessageW(window_, kFileList, LB_GETCURSEL, 0, 0));
  Enable(kRunButton, device->selectedFile != -1);
  Enable(kDeleteButton, device->selectedFile != -1);
}
