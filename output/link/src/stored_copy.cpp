#include "link/stored_copy.h"

#include <vector>

#include "link/vep_file.h"
#include "platform/file.h"

namespace {
constexpr UINT kChunkBytes = 0x40000;

bool WriteAll(HANDLE file, const BYTE* bytes, DWORD count) {
  DWORD written = 0;
  return WriteFile(file, bytes, count, &written, nullptr) && written == count;
}
}  // namespace

StoreOutcome StoreJobData(DeviceRecord& device, CFile& source, HANDLE stored,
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
      device.cancelRequested = 0;
      outcome = StoreOutcome::Cancelled;
      break;
    }
    if (!WriteAll(stored, chunk.data(), got)) {
      outcome = StoreOutcome::WriteFailed;
      break;
    }
    done += got;
    if (afterChunk) afterChunk(done);
  }
  source.Abort();

  if (outcome == StoreOutcome::Stored) {
    const std::vector<BYTE> trailer(kStoredTrailerBytes, '*');
    if (!WriteAll(stored, trailer.data(), kStoredTrailerBytes)) outcome = StoreOutcome::WriteFailed;
  }
  CloseHandle(stored);
  if (outcome != StoreOutcome::Stored) DeleteFileW(path.c_str());
  if (CVepFile* mailbox = device.mailbox) mailbox->FinishWrite();
  return outcome;
}
