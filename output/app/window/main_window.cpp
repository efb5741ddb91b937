// The main window's life: its start, the messages it takes, its closing and About.
#include "main_window.h"

#include "link/drive_workers.h"
#include "link/output_texts.h"
#include "link/status_record.h"
#include "link/transfer_workers.h"
#include "link/vep_file.h"
#include "output_strings.h"
#include "platform/button.h"
#include "platform/device_change.h"
#include "platform/listview.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/sync.h"
#include "window_texts.h"

COutputDlg::COutputDlg(CUsbDevManager& manager, TransferSlotTable& slots)
    : manager_(manager), slots_(slots) {}

INT_PTR COutputDlg::DoModal() {
  return DialogBoxParamW(LqModuleHandle(kOutputResources), MAKEINTRESOURCEW(IDD_OUTPUT), nullptr,
                         Procedure, reinterpret_cast<LPARAM>(this));
}

INT_PTR COutputDlg::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<COutputDlg*>(lParam);
    // The pointer from DoModal is kept in DWLP_USER; messages that arrive before WM_INITDIALOG
    // find null there and get FALSE, the default handling.
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    self->window_ = window;
  }
  auto* self = reinterpret_cast<COutputDlg*>(GetWindowLongPtrW(window, DWLP_USER));
  return self == nullptr ? FALSE : self->Handle(message, wParam, lParam);
}

namespace {
// The answer of a message the window handled.
INT_PTR Answer(HWND window, LRESULT result) {
  // A dialog procedure's return value only says whether the message was handled; the result the
  // sender sees is taken from DWLP_MSGRESULT.
  SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
  return TRUE;
}
}  // namespace

INT_PTR COutputDlg::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      return TRUE;
    case WM_DEVICECHANGE: {
      // A volume came or went: the drive-change worker updates the device manager.
      const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
      if ((wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE) &&
          header != nullptr && header->dbch_devicetype == DBT_DEVTYP_VOLUME) {
        const auto* volume = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(lParam);
        auto* change =
            new DriveChange{&manager_, static_cast<DWORD>(wParam), volume->dbcv_unitmask, window_};
        // A worker that started has the change; if none started, it is still owned here and must
        // be deleted.
        if (!StartWorker(manager_, DriveChangeWorker, change)) delete change;
      }
      return FALSE;
    }
    case WM_DEVICES_CHANGED:
      // RefreshDevices comes first because it may pick another current device, and UpdateControls
      // sets the buttons for that one.
      RefreshDevices();
      UpdateControls();
      return Answer(window_, 0);
    case WM_TRANSFER_STATUS: {
      auto* record = reinterpret_cast<StatusRecord*>(lParam);
      if (record == nullptr) return Answer(window_, -1);
      const BYTE id = record->deviceId;
      const bool progress = wParam == kTransferWindowSent || wParam == kTransferChunkStored;
      // Only the two progress codes carry a byte count, and only they are acknowledged through the
      // event; other codes pass 0.
      const DWORD value = progress ? record->bytesDone.load() : 0;
      // Everything is read before the worker may reuse the record.
      if (progress && record->ackEvent.load() != nullptr) SetEvent(record->ackEvent.load());
      ShowStatus(manager_.DeviceById(id), wParam, value);
      return Answer(window_, 0);
    }
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of a system command itself, so they are masked off;
      // kAboutCommand is 16 (0x10) and keeps them clear.
      if ((wParam & 0xFFF0) == kAboutCommand) {
        About();
        return TRUE;
      }
      return FALSE;
    case WM_QUERYDRAGICON:
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_NOTIFY:
      if (lParam != 0) OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
      return Answer(window_, 0);
    default:
      return FALSE;
  }
}

void COutputDlg::OnInitDialog() {
  // Only Minimize and About stay in the system menu; without Close the caption cannot close.
  if (HMENU menu = GetSystemMenu(window_, FALSE)) {
    const std::u16string about = OutputText(IDS_ABOUT_MENU);
    if (!about.empty()) AppendMenuW(menu, MF_STRING, kAboutCommand, about.c_str());
    for (const UINT_PTR command : {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MAXIMIZE, SC_CLOSE}) {
      DeleteMenu(menu, static_cast<UINT>(command), MF_BYCOMMAND);
    }
    DrawMenuBar(window_);
  }
  dataMode_ = 1;
  selectedRow_ = -1;
  transferRunning_ = 0;
  SetDlgItemTextW(window_, kFileNameBox, u"");
  SetMainWindowTexts(window_);
  // The columns must exist before RefreshDevices fills rows, and UpdateControls comes last because
  // it depends on dataMode_ and on the current device that the refresh sets.
  InsertColumns();
  FillBorderBoxes();
  RefreshDevices();
  UpdateControls();
}

void COutputDlg::OnCommand(int id, int code) {
  // BN_CLICKED is 0; of the other codes only a new selection in the file list matters.
  if (code != BN_CLICKED) {
    if (id == kFileList && code == 1 /* LBN_SELCHANGE */) OnFileSelected();
    return;
  }
  switch (id) {
    case kModeData:
    case kModeBorder:
      dataMode_ = id == kModeData ? 1 : 0;
      UpdateControls();
      break;
    case kRunButton:
      RunFile();
      break;
    case kDeleteButton:
      DeleteFile();
      break;
    case kSendButton:
      if (dataMode_ == 1) {
        SendData();
      } else {
        BorderJob();
      }
      break;
    case kSaveButton:
      SaveAsFile();
      break;
    case kUnplugButton:
      Unplug();
      break;
    case kCancelButton:
      CancelTransfers();
      break;
    case IDOK:
    case IDCANCEL:
      OnClose(id);
      break;
    default:
      break;
  }
}

void COutputDlg::OnNotify(const NMHDR& header) {
  if (header.idFrom == kDeviceList && header.code == LVN_ITEMCHANGED) {
    // NMLISTVIEW begins with the NMHDR, so the cast holds for this list's item notices.
    const auto& notice = reinterpret_cast<const NMLISTVIEW&>(header);
    OnDeviceChanged(notice.iItem, notice.uNewState);
  }
}

// With no transfer running the quit message is posted at once. Otherwise the user is asked, and on
// yes each busy machine is told to cancel and waited for, one after another, before its mailbox is
// closed and the dialog ends.
void COutputDlg::OnClose(int result) {
  if (transferRunning_ == 0) {
    PostQuitMessage(18);
    return;
  }
  if (AskQuestion(window_, IDS_CANCEL_TRANSFER) != IDYES) {
    SetFocus(Item(IDOK));
    return;
  }
  for (DeviceRecord* device = manager_.FirstDevice(); device != nullptr;
       device = manager_.NextDevice(device)) {
    if (device->busy) {
      device->cancelRequested = 1;
      // The worker's reports still arrive while it stops; they are handled, not left to block it.
      while (device->busy) {
        MSG message{};
        // The filter takes only transfer reports from the queue, so clicks and keys wait; messages
        // sent from other threads, such as WM_DEVICES_CHANGED, are still delivered inside
        // PeekMessageW. Without this a worker waiting for its acknowledgement or for a sent
        // message might never get to clear busy.
        while (PeekMessageW(&message, window_, WM_TRANSFER_STATUS, WM_TRANSFER_STATUS, PM_REMOVE)) {
          DispatchMessageW(&message);
        }
        Sleep(100);
      }
    }
    if (CVepFile* mailbox = device->mailbox.load()) {
      try {
        mailbox->Close();
      } catch (CFileException* error) {
        error->Delete();  // the machine is stopped either way
      }
    }
  }
  EndDialog(window_, result);
}
