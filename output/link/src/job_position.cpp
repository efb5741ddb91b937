#include <cstdint>

#include "command/scramble.h"
#include "link/job_intake.h"

namespace {
bool Is(BYTE b, char plain) {
  const auto c = static_cast<std::uint8_t>(plain);
  return b == c || b == ScrambleCommandByte(c);
}

// The digit a byte stands for, plain or scrambled; -1 for any other byte.
int DigitOf(BYTE b) {
  if (b >= '0' && b <= '9') return b - '0';
  const std::uint8_t plain = UnscrambleCommandByte(b);
  if (plain >= '0' && plain <= '9') return plain - '0';
  return -1;
}
}  // namespace

void ParseJobPosition(const BYTE* bytes, std::size_t count, LONG (&position)[5]) {
  std::size_t at = 0;
  while (at < count && !Is(bytes[at], 'S') && !Is(bytes[at], 's')) ++at;
  if (at == count) return;
  ++at;
  for (int field = 0; field < 5; ++field) {
    const char separator = field < 4 ? ',' : ';';
    std::int64_t value = 0;
    for (; at < count && !Is(bytes[at], separator); ++at) {
      const int digit = DigitOf(bytes[at]);
      // A field longer than a LONG holds stays at the largest value.
      if (digit >= 0 && value <= INT32_MAX) value = value * 10 + digit;
    }
    if (at < count) ++at;
    position[field] = static_cast<LONG>(value > INT32_MAX ? INT32_MAX : value);
  }
}
