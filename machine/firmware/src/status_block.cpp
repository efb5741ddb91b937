/*
 * Builds the sectors shown in the status slot. Each starts from zeroes with 1 in byte 0 and the
 * code in byte 1, and the longer forms add their fields at fixed offsets.
 */
#include "status_block.h"

namespace {
// Writes exactly five bytes: "3.1" gets two blanks and longer text is cut, so the field that
// follows is not overrun.
void PutText(Sector& block, std::size_t offset, const std::string& text) {
  for (std::size_t i = 0; i < 5; ++i) {
    block[offset + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
  }
}
}  // namespace

Sector StatusBlock(std::uint8_t code) {
  Sector block{};
  block[0] = 1;
  block[1] = code;
  return block;
}

Sector WindowStatusBlock(std::uint8_t code, std::uint8_t windowBlocks, std::uint16_t counter) {
  Sector block = StatusBlock(code);
  block[2] = windowBlocks;
  // Counter 0x01FF becomes 0x01 here and 0xFF in the next byte.
  block[3] = static_cast<std::uint8_t>(counter >> 8);
  block[4] = static_cast<std::uint8_t>(counter & 0xFF);
  return block;
}

Sector IdentityBlock(std::uint8_t id, const std::string& kernelVersion, std::uint8_t flag,
                     const std::string& version) {
  Sector block = StatusBlock(kStatusIdentity);
  block[2] = id;
  PutText(block, 6, kernelVersion);
  block[11] = flag;
  PutText(block, 12, version);
  return block;
}
