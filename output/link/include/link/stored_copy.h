// Copying a job into a file of the machine's folder of stored jobs: the body in chunks, then
// the trailer of 100 "*" that ends every stored job. Shared by the window's store and the
// unattended one.
#pragma once

#include <functional>
#include <string>

#include "link/device_record.h"
#include "platform/mfc.h"
#include "platform/types.h"

enum class StoreOutcome { Stored, Cancelled, WriteFailed };

// The run of "*" after the job data of every stored file.
inline constexpr DWORD kStoredTrailerBytes = 100;

// Copies up to device.jobDataSize bytes of `source` into `stored` (opened for writing at
// `path`), honouring device.cancelRequested before each chunk, and calls afterChunk with the
// bytes stored so far after each chunk. Closes both files and finishes the write on the
// machine's mailbox. A store that did not complete is removed again: a partial job with a
// trailer would look whole to the machine and cut only part of the work.
StoreOutcome StoreJobData(DeviceRecord& device, CFile& source, HANDLE stored,
                          const std::u16string& path,
                          const std::function<void(DWORD bytesStored)>& afterChunk);
