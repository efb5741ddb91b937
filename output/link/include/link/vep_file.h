// The mailbox of one machine: its volume opened for unbuffered write-through access,
// read and written in whole sectors at the slots the signature sector names.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/mfc.h"
#include "platform/sync.h"

struct DeviceRecord;

class CVepFile : public CFile {
 public:
  CVepFile();
  // Closes the mailbox; a failing flush is not reported from here.
  ~CVepFile() override;

  // Opens "\\.\X:", asks for the volume lock and checks the signature.
  bool OpenMailbox(WCHAR driveLetter);
  // Bytes read; throws a CFileException* when the volume fails.
  DWORD ReadSlot(std::uint32_t slot, void* buffer, DWORD count);
  // True when every byte was written; true for a count of 0.
  bool WriteSlot(std::uint32_t slot, const void* buffer, DWORD count);

  void SetOwner(DeviceRecord* record) { owner_.store(record); }
  DeviceRecord* Owner() const { return owner_.load(); }
  bool IsIdle() const { return busyCount_.load() == 0; }
  bool IsOpen() const { return open_.load() != 0; }
  bool IsLocked() const { return locked_.load() != 0; }

  // Gives the volume back to the file system, and takes it again.
  void ReleaseDrive();
  void RetakeDrive();
  // Flushes the drive and resets the storage device, after a file was stored on it.
  void FinishWrite();
  // Releases the drive for removal; true when all three requests succeeded.
  bool Eject();
  // Flushes (a failure throws, after the handle is closed), cancels and closes.
  void Close() override;

  std::uint32_t BaseSector() const { return baseSector_; }
  std::uint16_t SlotStride() const { return slotStride_; }
  WCHAR DriveLetter() const { return driveLetter_; }

 private:
  DWORD Offset(std::uint32_t slot) const;

  std::atomic<DeviceRecord*> owner_{nullptr};
  std::atomic<int> open_{0};
  std::atomic<int> locked_{0};
  std::uint32_t baseSector_ = 0;
  std::uint16_t slotStride_ = 0;
  WCHAR driveLetter_ = 0;
  std::atomic<int> busyCount_{0};
  // The file pointer is shared: a seek and its transfer go together.
  CRITICAL_SECTION transfer_;
};
