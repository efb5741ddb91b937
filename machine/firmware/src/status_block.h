// The blocks the machine shows in its status slot.
#pragma once

#include <cstdint>
#include <string>

#include "firmware/machine_firmware.h"

inline constexpr std::uint8_t kStatusIdle = 0;
inline constexpr std::uint8_t kStatusReady = 1;
inline constexpr std::uint8_t kStatusRefused = 2;
inline constexpr std::uint8_t kStatusBusy = 4;
inline constexpr std::uint8_t kStatusResend = 8;
inline constexpr std::uint8_t kStatusIdentity = 9;
inline constexpr std::uint8_t kStatusStray = 0x0A;

// A status with nothing after the code.
Sector StatusBlock(std::uint8_t code);
// Status 1 or 8: window size and counter, high byte first.
Sector WindowStatusBlock(std::uint8_t code, std::uint8_t windowBlocks, std::uint16_t counter);
// Status 9: ID, kernel version, flag byte, version.
Sector IdentityBlock(std::uint8_t id, const std::string& kernelVersion, std::uint8_t flag,
                     const std::string& version);
// Byte 0 zero: nothing to report.
inline Sector SilentBlock() {
  return Sector{};
}
