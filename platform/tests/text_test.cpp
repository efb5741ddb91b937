/*
 * Checks the conversion between UTF-8 and UTF-16, with U+FFFD taking the place of broken input,
 * and the length and caseless comparison of wide strings.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

TEST(Text, RoundTripsAllPlanes) {
  const std::u16string text = u"a\u00e9\u4e2d\U0001F600z";
  const std::string utf8 = LqToUtf8(text);
  EXPECT_EQ(utf8, "a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80z");
  EXPECT_EQ(LqFromUtf8(utf8), text);
}

TEST(Text, BrokenInputBecomesReplacementCharacters) {
  // Each broken sequence gives one U+FFFD however many bytes it has: the four bytes of the last
  // case become one character.
  const struct {
    std::string utf8;
    std::u16string expected;
  } cases[] = {
      {"a\xff"
       "b",
       u"a\ufffdb"},                    // not a lead byte
      {"a\xe4\xb8", u"a\ufffd"},        // cut short
      {"\xc0\xaf", u"\ufffd"},          // overlong
      {"\xed\xa0\x80", u"\ufffd"},      // an encoded surrogate
      {"\xf4\x90\x80\x80", u"\ufffd"},  // above U+10FFFF
  };
  for (const auto& c : cases) EXPECT_EQ(LqFromUtf8(c.utf8), c.expected);
  // A high surrogate without its partner becomes U+FFFD, which is EF BF BD in UTF-8.
  EXPECT_EQ(LqToUtf8(std::u16string(1, u'\xd800') + u"x"), "\xef\xbf\xbdx");
}

TEST(Text, WideLengthStopsAtTheTerminator) {
  EXPECT_EQ(LqWideLength(u"abc\0def"), 3u);
  EXPECT_EQ(LqWideLength(u""), 0u);
  EXPECT_EQ(LqWideLength(nullptr), 0u);
}

TEST(Text, NamesCompareWithoutCase) {
  EXPECT_TRUE(LqEqualNoCase(u"System32", u"SYSTEM32"));
  EXPECT_TRUE(LqEqualNoCase(u"\u00c9T\u0100", u"\u00e9t\u0101"));  // Latin-1, Extended-A
  EXPECT_TRUE(LqEqualNoCase(u"\u0416\u03a3", u"\u0436\u03c3"));    // Cyrillic, Greek
  // These two lie 0x20 apart, just as the accented pair above does, so folding by distance alone
  // would match them.
  EXPECT_FALSE(LqEqualNoCase(u"\u00d7", u"\u00f7"));               // signs, not letters
  EXPECT_FALSE(LqEqualNoCase(u"abc", u"abcd"));
}
