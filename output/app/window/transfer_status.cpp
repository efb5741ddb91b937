// The status routine: a machine's progress text and what a code means for the commands.
#include <cstdio>

#include "link/output_texts.h"
#include "link/status_record.h"
#include "link/stored_path.h"
#include "main_window.h"
#include "output_strings.h"
#include "platform/edit.h"
#include "platform/listbox.h"

namespace {
constexpr WPARAM kPortBusy = 82;
constexpr WPARAM kNoAnswer = 83;

// "... %d ... %.1f%% ..." with the machine's ID and the share done.
std::u16string ProgressText(UINT baseId, int id, double percent) {
  std::u16string text = FormatOutputText(baseId, id);
  char number[32];
  std::snprintf(number, sizeof number, "%.1f", percent);
  const std::string digits = number;
  // The %.1f is still in the text because only the ID was formatted in; it is replaced here with
  // the digits, 45.678 giving 45.7, and then the first %% becomes a single %.
  if (const std::size_t at = text.find(u"%.1f"); at != std::u16string::npos) {
    text.replace(at, 4, std::u16string(digits.begin(), digits.end()));
  }
  if (const std::size_t at = text.find(u"%%"); at != std::u16string::npos)
    text.replace(at, 2, u"%");
  return text;
}

struct Meaning {
  UINT text;       // 0: none
  int running;     // transferRunning afterwards; -1 unchanged
  bool withShare;  // the text takes the ID and the share done
  bool withId;
};

Meaning MeaningOf(WPARAM code) {
  switch (code) {
    case kTransferStarted:
    case kTransferStoreStarted:
      return {IDS_STATUS_START_SENDING, 1, false, false};
    case kTransferWindowSent:
      return {IDS_STATUS_SENDING_DATA, 1, true, true};
    case kTransferDataSent:
      return {IDS_STATUS_DATA_SENT, 0, false, true};
    case kTransferBorderStarted:
      return {IDS_STATUS_START_BORDER, 1, false, false};
    case kTransferBorderSent:
      return {IDS_STATUS_BORDER_SENT, 0, false, true};
    case kTransferChunkStored:
      return {IDS_STATUS_SENDING_FILE, 1, true, true};
    case kTransferFileStored:
      return {IDS_STATUS_FILE_SENT, 0, false, true};
    case kTransferCancelled:
      return {IDS_STATUS_CANCELED, 0, false, false};
    case kTransferOpenError:
      return {IDS_STATUS_OPEN_ERROR, 0, false, true};
    case kPortBusy:
    case kNoAnswer:
      return {IDS_STATUS_PORT_BUSY, 0, false, true};
    case kTransferWriteError:
      return {IDS_STATUS_SEND_ERROR, 0, false, true};
    default:
      // A code without a meaning here shows no text and leaves transferRunning_ as it was.
      return {0, -1, false, false};
  }
}
}  // namespace

// Apart from kTransferDeclined, a report sets transferRunning_ whichever machine it is for, even
// one no longer listed; the progress box is written only for the current machine.
void COutputDlg::ShowStatus(DeviceRecord* device, WPARAM code, DWORD value) {
  // A machine taken out since the message was posted is no longer the window's business.
  if (device != nullptr && !device->listed) device = nullptr;
  // This code changes no state. It puts the user back in the name box, where the range 0 to -1
  // selects the whole text for typing over.
  if (code == kTransferDeclined) {
    SetFocus(Item(kFileNameBox));
    SendDlgItemMessageW(window_, kFileNameBox, EM_SETSEL, 0, -1);
    return;
  }
  const Meaning meaning = MeaningOf(code);
  if (meaning.running >= 0) transferRunning_ = meaning.running;
  std::u16string text;
  if (device != nullptr && meaning.text != 0) {
    if (meaning.withShare) {
      // 2048 of 8192 bytes give 25.0. An empty job counts as done, which avoids a division by
      // zero, and a count above the size is held at 100.
      const double share =
          device->jobDataSize == 0
              ? 100.0
              : std::min(100.0, static_cast<double>(value) /
                                    static_cast<double>(device->jobDataSize) * 100.0);
      text = ProgressText(meaning.text, device->deviceId, share);
    } else {
      text = meaning.withId ? FormatOutputText(meaning.text, device->deviceId)
                            : OutputText(meaning.text);
    }
  }
  if (code == kTransferCancelled && device != nullptr && !device->present) {
    // The machine went while it was busy: it leaves the list now that it is idle.
    DeviceRecord* next = manager_.NextDevice(device);
    // The neighbour is fetched before this, while the machine is still in the list to be followed
    // from.
    manager_.Lock();
    manager_.RemoveDevice(device);
    manager_.Unlock();
    // Set before RefreshDevices, which rebuilds only when it finds the flag; otherwise rows_ would
    // keep the pointer to the removed machine.
    manager_.listChanged = 1;
    RefreshDevices();
    device = next != nullptr && next->listed ? next : nullptr;
  }
  if (device == nullptr) {
    UpdateControls();
    return;
  }
  if (device != manager_.currentDevice) return;
  // The folder is listed without releasing the drive first, unlike in RefreshDevices.
  FillFileList(*device, 0x27, false);
  if (device->selectedFile != -1) {
    SendDlgItemMessageW(window_, kFileList, LB_SETCURSEL, static_cast<WPARAM>(device->selectedFile),
                        0);
  }
  const bool idle = transferRunning_ == 0;
  Enable(kRunButton, idle && device->selectedFile != -1);
  Enable(kDeleteButton, idle && device->selectedFile != -1);
  device->progressText = text;
  SetDlgItemTextW(window_, kProgressBox, text.c_str());
  // The flags are stored in the record as well as shown, so UpdateControls can restore the buttons
  // when the user comes back to this machine while it is busy.
  device->sendEnabled = idle ? 1 : 0;
  Enable(kSendButton, idle);
  device->saveEnabled = idle && dataMode_ == 1 ? 1 : 0;
  Enable(kSaveButton, device->saveEnabled != 0);
  device->transferShown = transferRunning_;
  Show(kCancelButton, transferRunning_ == 1);
  Show(kUnplugButton, transferRunning_ == 0);
}
