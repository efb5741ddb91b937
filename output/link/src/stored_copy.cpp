/*
 * Copies a job onto a machine's drive under a temporary name and moves it to its final name if the
 * outcome is still Stored. The caller opens the temporary with CreateStoreFile and hands it to
 * StoreJobData, which closes it and then either renames or deletes it. Both work out the
 * temporary's name from the drive letter, so the letter must be the same for both.
 */
#include "link/stored_copy.h"

#include <vector>

#include "link/vep_file.h"
#include "platform/file.h"

namespace {
constexpr UINT kChunkBytes = 0x40000;

bool WriteAll(HANDLE file, const BYTE* bytes, DWORD count) {
  DWORD written = 0;
  // A short write counts as a failure, even when WriteFile itself reports success.
  return WriteFile(file, bytes, count, &written, nullptr) && written == count;
}
}  // namespace

std::u16string StoreTemporaryPath(char16_t driveLetter) {
  return std::u16string(1, driveLetter) + u":\\LQSTORE.TMP";
}

HANDLE CreateStoreFile(char16_t driveLetter) {
  const std::u16string path = StoreTemporaryPath(driveLetter);
  return CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                     FILE_FLAG_WRITE_THROUGH | FILE_ATTRIBUTE_NORMAL, nullptr);
}

void RemoveUnfinishedStore(char16_t driveLetter) {
  DeleteFileW(StoreTemporaryPath(driveLetter).c_str());
}

StoreOutcome StoreJobData(DeviceRecord& device, CFile& source, HANDLE temporary,
                          const std::u16string& path,
                          const std::function<void(DWORD bytesStored)>& afterChunk) {
  StoreOutcome outcome = StoreOutcome::Stored;
  std::vector<BYTE> chunk(kChunkBytes);
  DWORD done = 0;
  while (done < device.jobDataSize) {
    UINT got = 0;
    try {
      got = source.Read(chunk.data(), kChunkBytes);
    } catch (CFileException* error) {
      error->Delete();  // an unreadable rest ends the copy like the end of the job
    }
    if (got == 0) break;
    if (device.cancelRequested) {
      // Cleared here, since a request left set would also cancel the next job on this device.
      device.cancelRequested = 0;
      outcome = StoreOutcome::Cancelled;
      break;
    }
    if (!WriteAll(temporary, chunk.data(), got)) {
      outcome = StoreOutcome::WriteFailed;
      break;
    }
    done += got;
    if (afterChunk) afterChunk(done);
  }
  source.Abort();

  if (outcome == StoreOutcome::Stored) {
    const std::vector<BYTE> trailer(kStoredTrailerBytes, '*');
    if (!WriteAll(temporary, trailer.data(), kStoredTrailerBytes)) {
      outcome = StoreOutcome::WriteFailed;
    }
  }
  // The handle was opened without sharing, so it must be closed before the file can be moved or
  // deleted.
  CloseHandle(temporary);
  // A partial job with a trailer would look whole to the machine and cut only part of the
  // work, so only a whole one takes the name.
  const std::u16string temporaryPath = StoreTemporaryPath(path[0]);
  if (outcome == StoreOutcome::Stored &&
      !MoveFileExW(temporaryPath.c_str(), path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    outcome = StoreOutcome::NotReplaced;
  }
  if (outcome != StoreOutcome::Stored) DeleteFileW(temporaryPath.c_str());
  // Comes after the move or delete, because it resets the storage device.
  if (CVepFile* mailbox = device.mailbox) mailbox->FinishWrite();
  return outcome;
}
