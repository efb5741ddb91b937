// Copying a job into a file of the machine's folder of stored jobs: the body in chunks, then
// the trailer of 100 "*" that ends every stored job. Shared by the window's store and the
// unattended one.
//
// The copy goes into a file at the root of the machine's drive and is renamed over the
// stored file's name only once it holds the whole job and its trailer, so the folder holds
// either the earlier file of the name or the whole new one, whenever the program or the
// machine stops. A machine takes one store at a time (its busy flag), so one temporary name
// per drive serves; what a store that never ended left is removed when the machine is found
// again.
#pragma once

#include <functional>
#include <string>

#include "link/device_record.h"
#include "platform/mfc.h"
#include "platform/types.h"

enum class StoreOutcome { Stored, Cancelled, WriteFailed, NotReplaced };

// The run of "*" after the job data of every stored file.
inline constexpr DWORD kStoredTrailerBytes = 100;

// "X:\LQSTORE.TMP": where a store into the drive's folder writes first.
std::u16string StoreTemporaryPath(char16_t driveLetter);

// Opens the drive's temporary file afresh for a store; INVALID_HANDLE_VALUE when it cannot.
HANDLE CreateStoreFile(char16_t driveLetter);

// Removes the temporary file of a store that never ended (the program or machine stopped).
void RemoveUnfinishedStore(char16_t driveLetter);

// Copies up to device.jobDataSize bytes of `source` into `temporary` (from CreateStoreFile
// for the drive of `path`, a stored file's path "X:\LORQUEN\NAME"), honouring
// device.cancelRequested before each chunk, and calls afterChunk with the bytes stored so far after
// each chunk. A whole copy with its trailer then replaces the file at `path`; anything less is
// removed and leaves `path` as it was (NotReplaced: the copy was whole but the file at `path` could
// not be replaced). Closes both files and finishes the write on the machine's mailbox.
StoreOutcome StoreJobData(DeviceRecord& device, CFile& source, HANDLE temporary,
                          const std::u16string& path,
                          const std::function<void(DWORD bytesStored)>& afterChunk);
