// Volume handles ("\\.\X:"): opened by CreateFileW, read, written and moved by the file
// calls, controlled by DeviceIoControl. A volume is a block device read and written around
// the page cache, an image file read and written in place, or a connection to a
// simulator's endpoint.
#pragma once

#include <memory>
#include <mutex>
#include <string_view>

#include "block_device.h"
#include "handle_table.h"
#include "open_files.h"
#include "platform/types.h"

namespace lq {

struct Volume final : HandleObject {
  std::mutex io;      // one request at a time per handle, in the caller's order
  int fd = -1;        // the image, or the endpoint's socket
  BlockDevice block;  // a block device, when block.fd >= 0
  bool endpoint = false;
  bool locked = false;    // this handle holds the volume lock (device or image)
  bool connected = true;  // an endpoint whose connection still works
  FileIdentity identity{};
  DWORD access = 0;
  std::uint64_t position = 0;

  ~Volume() override;
};

// The drive letter (lower case) when `name` is "\\.\X:", else 0.
char VolumeLetter(std::u16string_view name);
HANDLE OpenVolume(char letter, DWORD access, DWORD disposition);
std::shared_ptr<Volume> FindVolume(HANDLE handle);

BOOL ReadVolume(Volume& volume, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead);
BOOL WriteVolume(Volume& volume, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten);
DWORD SeekVolume(Volume& volume, LONG distance, LONG* distanceHigh, DWORD moveMethod);
BOOL FlushVolume(Volume& volume);

}  // namespace lq
