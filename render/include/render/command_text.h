// Machine command text: a mnemonic of two or three capital letters, its arguments as
// "%d" numbers separated by ",", and ";". Each command group is formatted into a fixed,
// zero-filled buffer of the size below, scrambled where the command is, and written with
// one write. A group that would not fit its buffer is not written at all: a cut command
// would be a different command to the machine.
#pragma once

#include <cstddef>

#include "platform/types.h"

// Buffer sizes in characters, terminator included.
inline constexpr std::size_t kMoveCommandChars = 50;  // POS, PU, PD, DU, DD, SR1;PU, border OV;
inline constexpr std::size_t kPenParametersChars = 100;
inline constexpr std::size_t kRollFeedChars = 20;
inline constexpr std::size_t kGradeStartChars = 15;   // SCU;VS
inline constexpr std::size_t kCutStartChars = 10;     // CUT; and END;OV;
inline constexpr std::size_t kShortCommandChars = 5;  // OV; and BMN
inline constexpr std::size_t kRasterPenChars = 30;    // PW%d,%d;SP%d;
inline constexpr std::size_t kLargestCommandChars = kPenParametersChars;

enum class Scramble : bool { No = false, Yes = true };

// Scrambles a NUL-terminated command text in place.
void ScrambleCommandText(char* text);

// Writes all bytes or reports failure.
BOOL WriteJobBytes(HANDLE file, const void* bytes, DWORD count);

// Formats one command group into a zero-filled buffer of `capacity` characters (at most
// kLargestCommandChars), scrambles it when asked and writes it. Zero when the text does not
// fit, the format is refused or the write fails.
BOOL WriteCommand(HANDLE file, std::size_t capacity, Scramble scramble, const char* format, ...);
