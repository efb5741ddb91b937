// Sends the border job text through the data slot, without windows or acknowledgements.
#include <algorithm>
#include <cstring>

#include "link/mailbox_layout.h"
#include "link/transfer_workers.h"
#include "link/usb_dev_manager.h"
#include "link/vep_file.h"
#include "transfer_report.h"

// Every way out calls ThreadEnded, because the manager's destructor waits until its count of
// running threads is back at zero.
UINT BorderSendWorker(LPVOID parameter) {
  DeviceRecord& device = *static_cast<DeviceRecord*>(parameter);
  CUsbDevManager& manager = *device.manager;
  TransferReport report(device, false);
  while (manager.startGate) Sleep(100);
  report.Post(kTransferBorderStarted);

  const std::string& text = device.borderCommand;
  // A text of whole blocks still ends with a block of zeros.
  const std::size_t blocks =
      text.size() < kMailboxBlockBytes ? 1 : text.size() / kMailboxBlockBytes + 1;
  // With 512-byte blocks, 700 bytes of text take two blocks, the second holding 188 bytes and then
  // zeros; 1024 bytes take three.
  for (std::size_t k = 0; k < blocks; ++k) {
    BYTE block[kMailboxBlockBytes] = {};
    const std::size_t from = k * kMailboxBlockBytes;
    // False only for a block that starts at or past the text's end, which then goes out as zeros.
    if (from < text.size()) {
      std::memcpy(block, text.data() + from,
                  std::min<std::size_t>(kMailboxBlockBytes, text.size() - from));
    }
    // Fetched anew for each block, since RemoveDevice may set it to null while the text is going
    // out.
    CVepFile* mailbox = device.mailbox;
    if (mailbox == nullptr) {
      manager.ThreadEnded();
      return 0;
    }
    mailbox->SetOwner(&device);
    if (!mailbox->WriteSlot(kDataSlot, block, kMailboxBlockBytes)) {
      manager.ThreadEnded();
      return 0;
    }
  }
  const BYTE end = kCmdEndData;
  SendCommand(device, &end, 1);
  device.linkState = kLinkIdle;
  Sleep(1000);
  report.Post(kTransferBorderSent);
  manager.ThreadEnded();
  return 0;
}
