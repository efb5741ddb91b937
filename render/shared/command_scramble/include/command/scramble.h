// The scramble of machine command text. Every byte b of a scrambled command is stored as
// (b - kCommandScramble) mod 256. The rendering plug-in, the output program's job reader
// and the machine share this one constant: the machine's firmware descrambles with it.
//
// The machine takes plain and scrambled commands mixed in one stream and tells them apart
// byte by byte, so no scrambled byte of the command alphabet may be a plain byte of it, and
// none may be zero (a scrambled text keeps its length as a C string).
#pragma once

#include <cstdint>

inline constexpr std::uint8_t kCommandScramble = 0x6B;

// Capital letters, digits, '-', ',' and ';': every byte a command is made of.
constexpr bool IsCommandAlphabetByte(std::uint8_t b) {
  return (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' || b == ',' || b == ';';
}

constexpr std::uint8_t ScrambleCommandByte(std::uint8_t b) {
  return static_cast<std::uint8_t>(b - kCommandScramble);
}

constexpr std::uint8_t UnscrambleCommandByte(std::uint8_t b) {
  return static_cast<std::uint8_t>(b + kCommandScramble);
}

// A byte that is the scramble of an alphabet byte.
constexpr bool IsScrambledCommandByte(std::uint8_t b) {
  return IsCommandAlphabetByte(UnscrambleCommandByte(b));
}
