/*
 * Opens a machine's drive as a raw volume and moves blocks through numbered slots on it.
 * OpenMailbox must succeed first, as it reads from the boot sector the slot base and stride that
 * Offset uses. ReadSlot and WriteSlot share one file pointer, so a critical section keeps seek and
 * transfer together, while busyCount_ tells how many transfers are under way. ReleaseDrive and
 * RetakeDrive give up and regain the volume lock; Eject or Close ends the use of the handle.
 */
#include "link/vep_file.h"

#include <string>
#include <vector>

#include "link/mailbox_layout.h"
#include "platform/drive.h"
#include "platform/error.h"
#include "platform/file.h"
#include "platform/folder.h"
#include "platform/volume.h"

namespace {
// The volume requests want no file of the drive open as the current directory.
void EnterTempFolder() {
  std::vector<WCHAR> path(MAX_PATH + 1);
  DWORD length = GetTempPathW(static_cast<DWORD>(path.size()), path.data());
  // A result above the buffer size is the length needed, so the buffer grows and the call is made
  // again.
  if (length > path.size()) {
    path.resize(length + 1);
    length = GetTempPathW(static_cast<DWORD>(path.size()), path.data());
  }
  if (length != 0 && length < path.size()) SetCurrentDirectoryW(path.data());
}

bool VolumeRequest(HANDLE volume, DWORD code, void* input = nullptr, DWORD inputBytes = 0) {
  DWORD returned = 0;
  return DeviceIoControl(volume, code, input, inputBytes, nullptr, 0, &returned, nullptr) != FALSE;
}

class BusyScope {
 public:
  explicit BusyScope(std::atomic<int>& count) : count_(count) { ++count_; }
  ~BusyScope() {
    int value = count_.load();
    // A failed exchange reloads value, so the count drops by one but not below zero, even while
    // other threads change it.
    while (value > 0 && !count_.compare_exchange_weak(value, value - 1)) {
    }
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  std::atomic<int>& count_;
};

class TransferScope {
 public:
  explicit TransferScope(CRITICAL_SECTION& section) : section_(section) {
    EnterCriticalSection(&section_);
  }
  ~TransferScope() { LeaveCriticalSection(&section_); }
  TransferScope(const TransferScope&) = delete;
  TransferScope& operator=(const TransferScope&) = delete;

 private:
  CRITICAL_SECTION& section_;
};
}  // namespace

CVepFile::CVepFile() {
  InitializeCriticalSection(&transfer_);
}

CVepFile::~CVepFile() {
  try {
    Close();
  } catch (CFileException* error) {
    error->Delete();
  }
  DeleteCriticalSection(&transfer_);
}

bool CVepFile::OpenMailbox(WCHAR driveLetter) {
  const std::u16string path = std::u16string(u"\\\\.\\") + driveLetter + u":";
  HANDLE volume = CreateFileW(
      path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
      OPEN_EXISTING, FILE_FLAG_WRITE_THROUGH | FILE_FLAG_NO_BUFFERING | FILE_ATTRIBUTE_NORMAL,
      nullptr);
  if (volume == INVALID_HANDLE_VALUE) return false;
  // From here on the object owns the handle: a later false return leaves it open until Close or
  // the destructor.
  m_hFile = volume;
  m_bCloseOnDelete = TRUE;
  m_strFileName = path;
  // A refused lock does not fail the open; locked_ merely records it.
  locked_ = VolumeRequest(volume, FSCTL_LOCK_VOLUME) ? 1 : 0;
  open_ = 1;

  BYTE sector[kMailboxBlockBytes];
  DWORD got = 0;
  {
    TransferScope transfer(transfer_);
    if (SetFilePointer(volume, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return false;
    if (!ReadFile(volume, sector, kMailboxBlockBytes, &got, nullptr)) return false;
  }
  if (got != kMailboxBlockBytes) return false;
  for (std::size_t i = 0; i < kSignatureBytes; ++i) {
    if (sector[kSignatureOffset + i] != static_cast<BYTE>(kMailboxSignature[i])) return false;
  }
  baseSector_ = ReadLe32(sector + kBaseSectorOffset);
  slotStride_ = ReadLe16(sector + kSlotStrideOffset);
  driveLetter_ = driveLetter;
  return true;
}

DWORD CVepFile::Offset(std::uint32_t slot) const {
  return SlotOffset(baseSector_, slotStride_, slot);
}

DWORD CVepFile::ReadSlot(std::uint32_t slot, void* buffer, DWORD count) {
  if (count == 0) return 0;
  // Counted before the section is entered, so a transfer still waiting for its turn is busy too.
  BusyScope busy(busyCount_);
  TransferScope transfer(transfer_);
  Seek(Offset(slot), CFile::begin);
  return Read(buffer, count);
}

bool CVepFile::WriteSlot(std::uint32_t slot, const void* buffer, DWORD count) {
  if (count == 0) return true;
  BusyScope busy(busyCount_);
  TransferScope transfer(transfer_);
  // File exceptions become false here, whereas ReadSlot lets them through to its caller.
  try {
    Seek(Offset(slot), CFile::begin);
    Write(buffer, count);
  } catch (CFileException* error) {
    error->Delete();
    return false;
  }
  return true;
}

void CVepFile::ReleaseDrive() {
  if (!locked_) return;
  EnterTempFolder();
  // locked_ stays set when the unlock fails, so a later call tries again.
  if (VolumeRequest(m_hFile, FSCTL_UNLOCK_VOLUME)) locked_ = 0;
}

void CVepFile::RetakeDrive() {
  if (locked_) return;
  EnterTempFolder();
  locked_ = VolumeRequest(m_hFile, FSCTL_LOCK_VOLUME) ? 1 : 0;
}

void CVepFile::FinishWrite() {
  FlushFileBuffers(m_hFile);
  VolumeRequest(m_hFile, IOCTL_STORAGE_RESET_DEVICE);
}

bool CVepFile::Eject() {
  EnterTempFolder();
  // The requests need the open handle, so it is closed last; a failed step returns with it still
  // open.
  if (!VolumeRequest(m_hFile, FSCTL_DISMOUNT_VOLUME)) return false;
  const WCHAR device[] = {driveLetter_, u':', 0};
  if (!DefineDosDeviceW(DDD_REMOVE_DEFINITION, device, nullptr)) return false;
  PREVENT_MEDIA_REMOVAL removal{FALSE};
  if (!VolumeRequest(m_hFile, IOCTL_STORAGE_MEDIA_REMOVAL, &removal, sizeof removal)) return false;
  CloseHandle(m_hFile);
  // With the null handle in place, a later Close returns at once.
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  open_ = 0;
  locked_ = 0;
  return true;
}

void CVepFile::Close() {
  if (m_hFile == hFileNull) return;
  const BOOL flushed = FlushFileBuffers(m_hFile);
  // Kept now, because the calls below may overwrite the last error. The throw waits until the
  // handle is closed and the state reset, so a second Close does nothing.
  const DWORD flushError = flushed ? ERROR_SUCCESS : GetLastError();
  CancelIo(m_hFile);
  CloseHandle(m_hFile);
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  open_ = 0;
  locked_ = 0;
  const std::u16string name = m_strFileName;
  m_strFileName.clear();
  if (!flushed) CFileException::ThrowOsError(static_cast<LONG>(flushError), name.c_str());
}
