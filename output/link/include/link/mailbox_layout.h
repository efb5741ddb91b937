// The mailbox on a machine's volume: the signature in the boot sector, the three slots
// behind it, the command and status blocks with their codes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

inline constexpr DWORD kMailboxBlockBytes = 512;

// Boot sector: the name field carries the signature; two fields place the slots.
inline constexpr std::size_t kSignatureOffset = 3;
inline constexpr std::size_t kSignatureBytes = 8;
inline constexpr char kMailboxSignature[kSignatureBytes + 1] = "Lorquen ";
inline constexpr std::size_t kBaseSectorOffset = 62;
inline constexpr std::size_t kSlotStrideOffset = 66;
static_assert(kSignatureOffset + kSignatureBytes <= kBaseSectorOffset);
static_assert(kBaseSectorOffset + 4 == kSlotStrideOffset);
static_assert(kSlotStrideOffset + 2 <= kMailboxBlockBytes);

inline constexpr std::uint32_t kCommandSlot = 0;
inline constexpr std::uint32_t kStatusSlot = 1;
inline constexpr std::uint32_t kDataSlot = 2;

// Command block.
inline constexpr std::size_t kCommandCodeOffset = 1;
inline constexpr std::size_t kSequenceOffset = 511;
inline constexpr int kMaxCommandBytes = 255;
static_assert(kCommandCodeOffset + kMaxCommandBytes <= kSequenceOffset);

// Status block.
inline constexpr std::size_t kStatusPresentOffset = 0;
inline constexpr std::size_t kStatusCodeOffset = 1;
inline constexpr std::size_t kStatusValueOffset = 2;    // window size, or the machine ID
inline constexpr std::size_t kStatusCounterOffset = 3;  // high byte first
inline constexpr std::size_t kKernelVersionOffset = 6;
inline constexpr std::size_t kFlagOffset = 11;
inline constexpr std::size_t kVersionOffset = 12;
inline constexpr std::size_t kVersionChars = 5;
static_assert(kKernelVersionOffset + kVersionChars == kFlagOffset);
static_assert(kFlagOffset + 1 == kVersionOffset);

inline constexpr BYTE kCmdPrepareData = 0xF0;
inline constexpr BYTE kCmdStartData = 0xF1;
inline constexpr BYTE kCmdStartBorder = 0xF2;
inline constexpr BYTE kCmdIdentify = 0xF3;
inline constexpr BYTE kCmdNewId = 0xF4;
inline constexpr BYTE kCmdCommitWindow = 0xF5;
inline constexpr BYTE kCmdEndData = 0xF6;
inline constexpr BYTE kCmdAbortData = 0xF7;
inline constexpr BYTE kCmdRunFile = 0xF9;
inline constexpr BYTE kCmdAnswerAgain = 0xFE;

inline constexpr BYTE kStatusIdle = 0;
inline constexpr BYTE kStatusReady = 1;
inline constexpr BYTE kStatusRefused = 2;
inline constexpr BYTE kStatusBusy = 4;
inline constexpr BYTE kStatusAccepted = 5;
inline constexpr BYTE kStatusResend = 8;
inline constexpr BYTE kStatusIdentity = 9;

// Byte offset of slot n: computed in 32 bits, as the machine does.
constexpr DWORD SlotOffset(std::uint32_t baseSector, std::uint16_t slotStride, std::uint32_t slot) {
  const std::uint32_t sector = (slot & 0xFFFFFFu) * slotStride + baseSector;
  return static_cast<DWORD>(sector * kMailboxBlockBytes);
}
static_assert(SlotOffset(100, 1, 2) == 102 * 512);

inline std::uint32_t ReadLe32(const BYTE* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}
inline std::uint16_t ReadLe16(const BYTE* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}
