/*
 * Puts a record's state back to that of a free one and writes machine IDs as three digits.
 */
#include "link/device_record.h"

void DeviceRecord::ResetToFree() {
  mailbox = nullptr;
  linkState = kLinkIdle;
  machineStatus = 1;
  listed = 0;
  chosen = 0;
  busy = 0;
  cancelRequested = 0;
  monitorRunning = 0;
  present = 0;
  sizeChanged = 0;
  transferShown = 0;
  sendEnabled = 1;
  saveEnabled = 1;
}

// ID 7 becomes "007 "; the overwrite question takes just the three digits.
void FormatIdText(WCHAR (&text)[16], BYTE id) {
  text[0] = static_cast<WCHAR>(u'0' + id / 100);
  text[1] = static_cast<WCHAR>(u'0' + id / 10 % 10);
  text[2] = static_cast<WCHAR>(u'0' + id % 10);
  text[3] = u' ';
  text[4] = 0;
}
