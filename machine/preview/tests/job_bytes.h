// Small jobs written byte by byte, as the plug-in writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "command/scramble.h"
#include "machine/job_decoder.h"

using Bytes = std::vector<std::uint8_t>;

inline Bytes Plain(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

inline Bytes Scrambled(const std::string& text) {
  Bytes bytes;
  for (char c : text) bytes.push_back(ScrambleCommandByte(static_cast<std::uint8_t>(c)));
  return bytes;
}

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Bytes U16(std::uint16_t v) {
  return {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)};
}

// "BMN" and a header at X, Y with the given direction and step.
inline Bytes RasterStart(std::uint16_t x, std::uint16_t y, bool topToBottom, std::uint16_t step) {
  return Scrambled("BMN") + U16(x) + U16(y) + U16(0) + U16(topToBottom ? 1 : 0) + U16(step) +
         U16(100) + Bytes(8, 0);
}

// A line record: "BML" or "BMR" with its bytes, "BMJ" or "BMU" with a count.
inline Bytes Line(char kind, const Bytes& data) {
  return Plain(std::string("BM") + kind) + U16(static_cast<std::uint16_t>(data.size())) + data;
}
inline Bytes Count(char kind, std::uint16_t count) {
  return Plain(std::string("BM") + kind) + U16(count);
}

inline DecodedJob Decode(const Bytes& bytes) {
  return DecodeJob(bytes);
}
