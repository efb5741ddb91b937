// What the main window's buttons do to the ticked machines before the workers take over.
#include "job_checks.h"
#include "link/drive_workers.h"
#include "link/job_start.h"
#include "link/output_texts.h"
#include "link/stored_path.h"
#include "link/transfer_workers.h"
#include "link/vep_file.h"
#include "main_window.h"
#include "output_strings.h"
#include "platform/edit.h"
#include "platform/file.h"
#include "platform/listbox.h"
#include "platform/listview.h"
#include "platform/msgbox.h"
#include "stored_name.h"
#include "window_texts.h"

namespace {
// The same value as kHandshakeBusy, so a run request that could not be sent is shown like a
// handshake that found the machine busy.
constexpr WPARAM kPortBusy = 82;
constexpr UINT kFileTypesAfterDelete = 0x21;  // read-only and archive

// Holds the workers of a round at the start until every chosen machine was handled.
class StartGate {
 public:
  explicit StartGate(CUsbDevManager& manager) : manager_(manager) { manager_.startGate = 1; }
  // Clearing the gate here opens it on every way out of the sending loop; left at 1, it would go
  // on holding the workers already started.
  ~StartGate() { manager_.startGate = 0; }
  StartGate(const StartGate&) = delete;
  StartGate& operator=(const StartGate&) = delete;

 private:
  CUsbDevManager& manager_;
};
}  // namespace

// The buffer has one element more than the reported length because GetDlgItemTextW also writes a
// terminating null. Its return value leaves that null out, so "JOB.PLT" takes a buffer of 8 and
// ends as a string of 7.
std::u16string COutputDlg::FileNameText() const {
  const int length = GetWindowTextLengthW(Item(kFileNameBox));
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  text.resize(
      static_cast<std::size_t>(GetDlgItemTextW(window_, kFileNameBox, text.data(), length + 1)));
  return text;
}

// Brings each record's chosen flag and the manager's chosen list into line with the ticks, and
// tells whether any machine is ticked. The commands call it before they walk the chosen list,
// which may be out of date until then. Choose and Unchoose run only when the flag differs from the
// tick, so a second press with the same ticks changes nothing.
bool COutputDlg::SyncTicks() {
  bool any = false;
  const auto rows =
      static_cast<int>(SendDlgItemMessageW(window_, kDeviceList, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < rows && row < kMaxMachines; ++row) {
    DeviceRecord* device = rows_[row];
    if (device == nullptr) continue;
    if (RowTicked(row)) {
      if (!device->chosen) manager_.Choose(device);
      device->chosen = 1;
      any = true;
    } else if (device->chosen) {
      manager_.Unchoose(device);
      device->chosen = 0;
    }
  }
  return any;
}

// Handshakes run one after another on the calling thread, and only the streaming is left to a
// worker. A machine that fails a step gets its own status and the loop goes on with the next.
void COutputDlg::SendData() {
  if (!SyncTicks()) {
    ShowError(window_, IDS_CHOOSE_DEVICE);
    return;
  }
  StartGate gate(manager_);
  for (DeviceRecord* device = manager_.FirstChosen(); device != nullptr;
       device = manager_.NextChosen(device)) {
    if (!JobCopyUsable(*device)) {
      ShowStatus(device, kTransferOpenError, 0);
      continue;
    }
    const int handshake = DataJobHandshake(*device);
    if (handshake != kHandshakeDone) {
      ShowStatus(device, static_cast<WPARAM>(handshake), 0);
      continue;
    }
    device->notifyWindow = window_;
    // The slot belongs to the window's table (machine ID 7 uses entry 6), so the pointer given to
    // the worker stays valid after this method returns.
    TransferSlot& slot = slots_.For(*device);
    slot.device = device;
    if (!StartWorker(manager_, DataSendWorker, &slot)) {
      // No worker will end this job, so the link is set back to idle here; DataJobHandshake
      // answers 82 for a link that is not idle.
      device->linkState = kLinkIdle;
      ShowStatus(device, kTransferWriteError, 0);
    }
  }
}

void COutputDlg::SaveAsFile() {
  if (!SyncTicks()) {
    ShowError(window_, IDS_CHOOSE_DEVICE);
    return;
  }
  const std::u16string name = FileNameText();
  // A name that is no plain file name could land outside the folder of stored jobs.
  if (!FitsEightDotThree(name) || !IsPlainFileName(name)) {
    ShowError(window_, IDS_FILE_NAME_INVALID);
    SetFocus(Item(kFileNameBox));
    SendDlgItemMessageW(window_, kFileNameBox, EM_SETSEL, 0, -1);
    return;
  }
  for (DeviceRecord* device = manager_.FirstChosen(); device != nullptr;
       device = manager_.NextChosen(device)) {
    if (!JobCopyUsable(*device)) {
      ShowStatus(device, kTransferOpenError, 0);
      continue;
    }
    CVepFile* mailbox = device->mailbox.load();
    // An open mailbox may hold the volume lock, so the drive goes back to the file system before
    // the space check and the store.
    if (mailbox != nullptr && mailbox->IsOpen()) mailbox->ReleaseDrive();
    if (!RoomFor(*device)) {
      // The first three characters are the digits of the ID: "007 " is shown as "007".
      ShowError(window_, FormatOutputText(IDS_NO_SPACE, std::u16string(device->idText, 3)));
      SetFocus(Item(kSaveButton));
      continue;
    }
    device->saveEnabled = 0;
    device->notifyWindow = window_;
    TransferSlot& slot = slots_.For(*device);
    slot.device = device;
    // Drive E and JOB1.PLT give "E:\JOB1.PLT", without the folder; this is the form from which
    // StoredFilePath makes "E:\LORQUEN\JOB1.PLT".
    slot.destinationPath = std::u16string(1, device->driveLetter) + u":\\" + name;
    StartWorker(manager_, FileStoreWorker, &slot);
  }
}

namespace {
// The name of the file list's entry, or empty.
std::u16string EntryName(HWND window, int index) {
  const LRESULT length =
      SendDlgItemMessageW(window, kFileList, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  // LB_GETTEXTLEN answers -1 for an index without an entry. The empty name returned then fails
  // IsPlainFileName, so neither running nor deleting goes ahead with it.
  if (length < 0) return {};
  std::u16string name(static_cast<std::size_t>(length) + 1, u'\0');
  SendDlgItemMessageW(window, kFileList, LB_GETTEXT, static_cast<WPARAM>(index),
                      reinterpret_cast<LPARAM>(name.data()));
  name.resize(static_cast<std::size_t>(length));
  return name;
}
}  // namespace

void COutputDlg::RunFile() {
  DeviceRecord* device = manager_.currentDevice;
  if (device == nullptr) return;
  // The order matters: a negative row is turned away before it can serve as an index, and the
  // minimum keeps the index at 24 or below.
  if (selectedRow_ < 0 || rows_[std::min(selectedRow_, kMaxMachines - 1)] == nullptr ||
      !RowTicked(selectedRow_)) {
    ShowError(window_, IDS_CHOOSE_DEVICE);
    return;
  }
  if (device->selectedFile == -1) return;
  const std::u16string name = EntryName(window_, device->selectedFile);
  if (!FitsEightDotThree(name) || !IsPlainFileName(name)) {
    ShowError(window_, IDS_FILE_NAME_INVALID);
    SetFocus(Item(kFileList));
    return;
  }
  const std::array<BYTE, 14> request = RunRequest(name);
  if (!SendCommand(*device, request.data(), static_cast<int>(request.size()))) {
    ShowStatus(device, kPortBusy, 0);
  }
}

void COutputDlg::DeleteFile() {
  DeviceRecord* device = manager_.currentDevice;
  if (device == nullptr) return;
  if (selectedRow_ < 0 || rows_[std::min(selectedRow_, kMaxMachines - 1)] == nullptr ||
      !RowTicked(selectedRow_)) {
    ShowError(window_, IDS_CHOOSE_DEVICE);
    return;
  }
  const auto selection =
      static_cast<int>(SendDlgItemMessageW(window_, kFileList, LB_GETCURSEL, 0, 0));
  if (selection < 0) {
    ShowError(window_, IDS_SELECT_FILE);
    SetFocus(Item(kFileList));
    return;
  }
  const std::u16string name = EntryName(window_, selection);
  CVepFile* mailbox = device->mailbox.load();
  // Remembered before the release, so that only a mailbox that was open here is taken back after
  // the deletion.
  const bool open = mailbox != nullptr && mailbox->IsOpen();
  if (open) mailbox->ReleaseDrive();
  // Only a file of the folder itself; a listed "[folder]" or a name with a path is left.
  if (IsPlainFileName(name)) DeleteFileW((StoredFolderPath(device->driveLetter) + name).c_str());
  // The refilled list may have another file at the old index; -1 makes RunFile return without
  // sending anything.
  device->selectedFile = -1;
  if (open) mailbox->RetakeDrive();
  FillFileList(*device, kFileTypesAfterDelete, false);
  Enable(kRunButton, false);
  Enable(kDeleteButton, false);
}

void COutputDlg::Unplug() {
  if (!SyncTicks()) {
    ShowError(window_, IDS_CHOOSE_DEVICE);
    return;
  }
  if (AskQuestion(window_, IDS_UNPLUG_QUESTION) != IDYES) {
    SetFocus(Item(kCancelButton));
    return;
  }
  // All chosen machines are checked before the first is ejected, so one busy machine leaves every
  // drive as it was.
  for (DeviceRecord* device = manager_.FirstChosen(); device != nullptr;
       device = manager_.NextChosen(device)) {
    if (device->busy) {
      ShowWarning(window_, IDS_STOP_TRANSFER_FIRST);
      return;
    }
  }
  manager_.Lock();
  for (DeviceRecord* device = manager_.FirstChosen(); device != nullptr;
       device = manager_.NextChosen(device)) {
    if (CVepFile* mailbox = device->mailbox.load()) mailbox->Eject();
    auto* request = new EjectRequest{&manager_, window_, device->driveLetter};
    // A started EjectWorker frees the request itself; if it did not start, the request is still
    // owned here.
    if (!StartWorker(manager_, EjectWorker, request)) delete request;
  }
  manager_.Unlock();
  SetFocus(Item(IDOK));
}

// Only asks for the stop: a store, for example, looks at cancelRequested before each chunk, so
// transfers may still be running when this returns.
void COutputDlg::CancelTransfers() {
  if (transferRunning_ == 0) return;
  if (AskQuestion(window_, IDS_CANCEL_TRANSFER) != IDYES) {
    SetFocus(Item(kCancelButton));
    return;
  }
  if (!SyncTicks()) {
    ShowError(window_, IDS_SELECT_DEVICE_TO_STOP);
    return;
  }
  for (DeviceRecord* device = manager_.FirstChosen(); device != nullptr;
       device = manager_.NextChosen(device)) {
    // Idle machines are passed over, so no request is left on a machine without a transfer to take
    // it.
    if (device->busy) device->cancelRequested = 1;
  }
  SetFocus(Item(IDOK));
}
