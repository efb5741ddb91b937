/*
 * Brings an idle machine to the point where a data or border job can be sent, by sending commands
 * and waiting for the status that answers them. The link state marks the job under way: a failure
 * sets it back to idle, while success leaves it set for the send worker to clear.
 */
#include "link/job_start.h"

#include "link/mailbox_layout.h"
#include "link/usb_dev_manager.h"

namespace {
bool SendByte(DeviceRecord& device, BYTE code) {
  return SendCommand(device, &code, 1);
}
}  // namespace

int DataJobHandshake(DeviceRecord& device) {
  if (device.busy || device.linkState != kLinkIdle) return kHandshakeBusy;
  if (!SendByte(device, kCmdPrepareData)) return kHandshakeBusy;
  device.machineStatus = kStatusReady;  // status 0 must come fresh from the machine
  // 100 pauses of 20 ms allow about two seconds.
  if (!WaitStatus(device, kStatusIdle, 20, 100)) return kHandshakeNoAnswer;
  device.linkState = kLinkDataJob;
  if (!SendByte(device, kCmdStartData)) {
    device.linkState = kLinkIdle;
    return kHandshakeSendError;
  }
  // This wait also succeeds on an accepted or resend status, not just on ready.
  if (!WaitStatus(device, kStatusReady, 20, 300)) {
    device.linkState = kLinkIdle;
    return kHandshakeNoAnswer;
  }
  return kHandshakeDone;
}

int BorderJobHandshake(DeviceRecord& device) {
  if (device.busy || device.linkState != kLinkIdle || device.borderCommand.empty()) {
    return kHandshakeBusy;
  }
  device.linkState = kLinkBorderJob;
  if (!SendByte(device, kCmdStartBorder)) {
    device.linkState = kLinkIdle;
    return kHandshakeBusy;
  }
  device.machineStatus = kStatusIdle;  // the answer must come fresh from the machine
  if (!WaitStatus(device, kStatusReady, 20, 500)) {
    device.linkState = kLinkIdle;
    return kHandshakeNoAnswer;
  }
  return kHandshakeDone;
}
