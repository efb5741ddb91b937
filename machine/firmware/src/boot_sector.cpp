/*
 * Builds the sector that carries the signature and the mailbox's place; numbers are stored low
 * byte first, so base sector 64 becomes 40 00 00 00, and 55 AA closes the sector.
 */
#include "boot_sector.h"

Sector BootSector(std::uint32_t baseSector, std::uint16_t slotStride) {
  Sector sector{};
  sector[0] = 0xEB;  // the jump over the parameter block a boot sector starts with
  sector[1] = 0x3C;
  sector[2] = 0x90;
  for (std::size_t i = 0; i < 8; ++i) {
    sector[kSignatureOffset + i] = static_cast<std::uint8_t>(kSignature[i]);
  }
  for (std::size_t i = 0; i < 4; ++i) {
    sector[kBaseSectorOffset + i] = static_cast<std::uint8_t>(baseSector >> (8 * i));
  }
  sector[kSlotStrideOffset] = static_cast<std::uint8_t>(slotStride);
  sector[kSlotStrideOffset + 1] = static_cast<std::uint8_t>(slotStride >> 8);
  sector[510] = 0x55;
  sector[511] = 0xAA;
  return sector;
}
