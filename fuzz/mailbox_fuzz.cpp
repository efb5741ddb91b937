// The firmware's side of the mailbox under any sequence of sector reads and writes a host
// could make: commands in the command slot, blocks in the data slot, reads of the status
// slot and of sectors around them. It must answer, keep what it received and never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "firmware/machine_firmware.h"

namespace {

// Stored files are looked up in the drive's root; a folder that does not exist holds none,
// and nothing is left behind.
constexpr char kRootFolder[] = "/nonexistent/lq-mailbox-fuzz";

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FirmwareConfig config;
  config.rootPath = kRootFolder;
  Input in{data, size};
  config.windowBlocks = static_cast<std::uint8_t>(1 + in.Byte() % 16);
  MachineFirmware firmware(config);
  const auto slot = [&config](std::uint32_t n) {
    return std::uint64_t{n * config.slotStride + config.baseSector} * kSectorBytes;
  };
  Sector sector{};
  while (in.size > 0) {
    const std::uint8_t op = in.Byte();
    sector.fill(0);
    switch (op % 5) {
      case 0: {  // a command: code, sequence, arguments
        sector[1] = in.Byte();
        sector[511] = in.Byte();
        const std::size_t n = in.Byte() % 64;
        for (std::size_t i = 0; i < n; ++i) sector[2 + i] = in.Byte();
        firmware.WriteVolume(slot(0), sector);
        break;
      }
      case 1: {  // a data block
        const std::size_t n = in.Byte() * 2u;
        for (std::size_t i = 0; i < n && i < kSectorBytes; ++i) sector[i] = in.Byte();
        firmware.WriteVolume(slot(2), sector);
        break;
      }
      case 2:
        firmware.ReadVolume(slot(1), sector);
        break;
      case 3: {  // a sector near the mailbox, written or read
        const std::uint64_t at = std::uint64_t{in.Byte()} * kSectorBytes;
        if ((op & 0x80) != 0) {
          sector[0] = in.Byte();
          firmware.WriteVolume(at, sector);
        } else {
          firmware.ReadVolume(at, sector);
        }
        break;
      }
      case 4:
        firmware.ControlVolume(0x00090000u | in.Byte());
        break;
    }
  }
  for (const ReceivedJob& job : firmware.Jobs()) (void)JobCommandBytes(job);
  return 0;
}
