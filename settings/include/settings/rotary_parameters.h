// The rotary workpiece size, kept once per computer in the registry value "RP" under
// HKEY_LOCAL_MACHINE\Software\Lorquen\Printer Driver: 16 bytes, the width in millimetres as
// an 8-bit decimal text in bytes 0..7 and the diameter in bytes 8..15, each zero-terminated
// within its 8 bytes. Every registry failure is silent.
#pragma once

#include <cstddef>

#include "platform/types.h"

inline constexpr std::size_t kRotaryParametersSize = 16;
inline constexpr std::size_t kRotaryFieldSize = 8;
inline constexpr std::size_t kRotaryWidthOffset = 0;
inline constexpr std::size_t kRotaryDiameterOffset = 8;
static_assert(kRotaryDiameterOffset == kRotaryWidthOffset + kRotaryFieldSize);
static_assert(kRotaryDiameterOffset + kRotaryFieldSize == kRotaryParametersSize);

inline constexpr WCHAR kRotaryKeyPath[] = u"Software\\Lorquen\\Printer Driver";
inline constexpr WCHAR kRotaryValueName[] = u"RP";

// "0.00" in both fields, zeros behind.
void FillDefaultRotaryParameters(BYTE buffer[kRotaryParametersSize]);

// Fills the buffer from the registry; creates the key and writes the defaults where the
// value is missing or not exactly 16 bytes long. Without access the buffer holds the defaults.
void ReadRotaryParameters(BYTE buffer[kRotaryParametersSize]);

// Stores the buffer as "RP" (REG_BINARY, 16 bytes).
void WriteRotaryParameters(const BYTE buffer[kRotaryParametersSize]);

// The numbers as decimal texts, read within their 8 bytes even when a stored text has no
// terminator; 0 when the text starts with no number.
double RotaryWidth(const BYTE buffer[kRotaryParametersSize]);
double RotaryDiameter(const BYTE buffer[kRotaryParametersSize]);
