// The volume's boot sector as the machine formats it: a jump, then the 8-byte name field
// that carries the signature, and the mailbox's place in two fields further on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "firmware/machine_firmware.h"

inline constexpr std::size_t kSignatureOffset = 3;
inline constexpr std::size_t kBaseSectorOffset = 62;
inline constexpr std::size_t kSlotStrideOffset = 66;
inline constexpr char kSignature[] = "Lorquen ";

static_assert(kSignatureOffset + 8 <= kBaseSectorOffset);
static_assert(kBaseSectorOffset + 4 == kSlotStrideOffset);
static_assert(kSlotStrideOffset + 2 <= kSectorBytes);

Sector BootSector(std::uint32_t baseSector, std::uint16_t slotStride);
