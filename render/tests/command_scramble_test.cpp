/*
 * Checks the byte scrambling of command text over its whole alphabet. Scrambling must be
 * reversible and must yield neither a zero nor a plain command byte, so that scrambled text
 * remains a C string and can be told from plain text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "command/scramble.h"
#include "render/command_text.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-,;";

TEST(CommandScramble, TheAlphabetIsExactlyTheCommandBytes) {
  for (int b = 0; b < 256; ++b) {
    // strchr also finds the terminator, so byte 0 has to be excluded separately.
    const bool listed = b != 0 && std::strchr(kAlphabet, b) != nullptr;
    EXPECT_EQ(IsCommandAlphabetByte(static_cast<std::uint8_t>(b)), listed) << b;
  }
}

TEST(CommandScramble, NoScrambledAlphabetByteIsZeroOrAPlainAlphabetByte) {
  for (const char* p = kAlphabet; *p != '\0'; ++p) {
    const auto plain = static_cast<std::uint8_t>(*p);
    const std::uint8_t scrambled = ScrambleCommandByte(plain);
    EXPECT_NE(scrambled, 0) << *p;
    EXPECT_FALSE(IsCommandAlphabetByte(scrambled)) << *p;
    EXPECT_TRUE(IsScrambledCommandByte(scrambled)) << *p;
    EXPECT_EQ(UnscrambleCommandByte(scrambled), plain) << *p;
    // Adding 256 keeps the dividend from going negative before the remainder is taken.
    EXPECT_EQ(scrambled, static_cast<std::uint8_t>((plain - kCommandScramble + 256) % 256));
  }
}

TEST(CommandScramble, ScramblesATextInPlaceKeepingItsLength) {
  char text[] = "PU65535,-1;";
  ScrambleCommandText(text);
  // The length can still be measured this way because no byte scrambles to zero.
  ASSERT_EQ(std::strlen(text), 11u);
  const std::string plain = "PU65535,-1;";
  for (std::size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(static_cast<std::uint8_t>(text[i]),
              ScrambleCommandByte(static_cast<std::uint8_t>(plain[i])));
  }
}

}  // namespace
