// One machine: its entry in the device manager for the whole run of the program.
// Flags that several threads poll are atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/types.h"

class CUsbDevManager;
class CVepFile;
struct DeviceRecord;

inline constexpr int kMaxMachines = 25;

inline constexpr BYTE kLinkIdle = 0xFC;
inline constexpr BYTE kLinkDataJob = 0xF1;
inline constexpr BYTE kLinkBorderJob = 0xF2;

// A link of a circular, doubly linked list; the head node has no record.
struct RecordLink {
  RecordLink* next = this;
  RecordLink* prev = this;
  DeviceRecord* record = nullptr;

  bool Linked() const { return next != this; }
  void Unlink() {
    prev->next = next;
    next->prev = prev;
    next = prev = this;
  }
  // Links this node in before `position` (at the end when it is the head).
  void LinkBefore(RecordLink& position) {
    next = &position;
    prev = position.prev;
    position.prev->next = this;
    position.prev = this;
  }
};

struct DeviceRecord {
  RecordLink listLink;    // free or present list
  RecordLink chosenLink;  // chosen list
  CUsbDevManager* manager = nullptr;
  std::atomic<CVepFile*> mailbox{nullptr};
  std::atomic<WCHAR> driveLetter{0};
  BYTE deviceId = 0;
  WCHAR idText[16] = {};
  WCHAR kernelVersion[6] = {};
  BYTE flag = 0;
  WCHAR version[6] = {};
  std::atomic<std::int32_t> listed{0};
  std::atomic<std::int32_t> chosen{0};
  std::atomic<std::int32_t> busy{0};
  std::atomic<std::int32_t> cancelRequested{0};
  std::atomic<std::int32_t> monitorRunning{0};
  std::atomic<std::int32_t> present{0};
  std::atomic<HANDLE> pollEvent{nullptr};
  std::u16string jobDataPath;
  DWORD jobDataSize = 0;
  LONG jobPosition[5] = {};
  std::string borderCommand;
  HWND notifyWindow = nullptr;
  std::int32_t selectedFile = -1;
  std::atomic<std::int32_t> sizeChanged{0};
  std::u16string progressText;
  std::int32_t sendEnabled = 1;
  std::int32_t saveEnabled = 1;
  std::int32_t transferShown = 0;
  std::atomic<BYTE> linkState{kLinkIdle};
  std::atomic<BYTE> machineStatus{1};
  std::atomic<BYTE> windowBlocks{0};
  std::atomic<std::uint16_t> machineCounter{0};
  DWORD commandSeq = 0;
  std::u16string borderHeaderPath;
  std::u16string borderDataPath;
  // Which start of the status monitor may keep running; a removed record's old monitor
  // sees a newer one and ends.
  std::atomic<unsigned> monitorGeneration{0};

  // Back to the state of a record without a machine (links are the lists' business).
  void ResetToFree();
};

// The ID as three digits and a blank ("007 ").
void FormatIdText(WCHAR (&text)[16], BYTE id);
