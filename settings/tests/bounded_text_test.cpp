/*
 * Runs tables of formats, copies and appends through the bounded text functions and checks both
 * the HRESULT and the text left behind. The capacity counts the terminator: a result that does not
 * fit is cut, still terminated and reported as kTooSmall, while arguments that cannot be used give
 * kInvalid. The cases pass capacities smaller than the real arrays, so the functions have to
 * respect the number and not the array.
 */
#include "settings/bounded_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>

namespace {

// An HRESULT that wraps a Win32 code in its low word: 0x57 is 87, ERROR_INVALID_PARAMETER.
constexpr HRESULT kInvalid = static_cast<HRESULT>(0x80070057u);
// The low word 0x7A is 122, ERROR_INSUFFICIENT_BUFFER. The buffer holds the cut text when this
// comes back.
constexpr HRESULT kTooSmall = static_cast<HRESULT>(0x8007007Au);

// Each case brings its own call as a lambda because the formatter is variadic and its arguments
// cannot be kept in a table.
struct NarrowCase {
  const char* name;
  std::size_t capacity;
  std::function<HRESULT(char*, std::size_t)> format;
  const char* expected;
  HRESULT result;
};

TEST(FormatTextA, FollowsPrintfWithinTheCapacity) {
  // There is no zero behind the c, so "%.3s" has to stop after three characters without looking
  // for a terminator. Being static, the array can be used in a lambda without a capture.
  static const char unterminated[3] = {'a', 'b', 'c'};
  const NarrowCase cases[] = {
      {"coefficient", 7, [](char* b, std::size_t n) { return FormatTextA(b, n, "%.2f", 1.0); },
       "1.00", S_OK},
      {"cut number", 5, [](char* b, std::size_t n) { return FormatTextA(b, n, "%d", 12345); },
       "1234", kTooSmall},
      {"exact fit", 5, [](char* b, std::size_t n) { return FormatTextA(b, n, "%d", 1234); }, "1234",
       S_OK},
      {"widths and flags", 40,
       [](char* b, std::size_t n) {
         // One value in four layouts: padded left, padded right, filled with zeros and given a
         // sign.
         return FormatTextA(b, n, "%5d|%-5d|%05d|%+d", 42, 42, 42, 42);
       },
       "   42|42   |00042|+42", S_OK},
      {"unsigned and hex", 40,
       [](char* b, std::size_t n) { return FormatTextA(b, n, "%x %X %u", 255, 255, 4294967295u); },
       "ff FF 4294967295", S_OK},
      {"32-bit long", 40,
       [](char* b, std::size_t n) {
         // 4000000000 is above the signed 32-bit maximum of 2147483647, so %lu must read it as
         // unsigned.
         return FormatTextA(b, n, "%ld %lu", LONG{-5}, ULONG{4000000000u});
       },
       "-5 4000000000", S_OK},
      {"64-bit", 40,
       [](char* b, std::size_t n) {
         // Both values need more than 32 bits. %I64d is the Microsoft spelling of %lld.
         return FormatTextA(b, n, "%lld %I64d", -9000000000LL, 9000000000LL);
       },
       "-9000000000 9000000000", S_OK},
      {"float width", 20,
       [](char* b, std::size_t n) { return FormatTextA(b, n, "%8.3f", 3.14159); }, "   3.142",
       S_OK},
      {"star width", 20,
       [](char* b, std::size_t n) { return FormatTextA(b, n, "%*d|%-*d|", 4, 7, 3, 7); },
       "   7|7  |", S_OK},
      {"texts", 40,
       [](char* b, std::size_t n) {
         // In the narrow formatter %s and %hs take char text and %S takes UTF-16 text; the wide
         // formatter turns %s and %S round.
         return FormatTextA(b, n, "%s-%S-%hs-%c%%", "ab", u"wide", "cd", 'Z');
       },
       "ab-wide-cd-Z%", S_OK},
      {"precision bounds the read", 10,
       [](char* b, std::size_t n) { return FormatTextA(b, n, "[%.3s]", unterminated); }, "[abc]",
       S_OK},
      {"text padding", 20,
       [](char* b, std::size_t n) { return FormatTextA(b, n, "%4s|%-4s|", "a", "b"); },
       "   a|b   |", S_OK},
      {"cut text", 4, [](char* b, std::size_t n) { return FormatTextA(b, n, "%s", "abcdef"); },
       "abc", kTooSmall},
      {"capacity one", 1, [](char* b, std::size_t n) { return FormatTextA(b, n, "x"); }, "",
       kTooSmall},
      {"empty result", 1, [](char* b, std::size_t n) { return FormatTextA(b, n, "%s", ""); }, "",
       S_OK},
      {"refused %n", 20,
       [](char* b, std::size_t n) {
         // %n would store a count through the pointer. The whole format is refused, and the "ab"
         // in front of it does not stay in the buffer either.
         int count = 0;
         return FormatTextA(b, n, "ab%n", &count);
       },
       "", kInvalid},
  };
  for (const NarrowCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<char, 64> buffer;
    // With no zero in the buffer beforehand, the terminator has to come from the formatter.
    buffer.fill('#');
    EXPECT_EQ(c.format(buffer.data(), c.capacity), c.result);
    EXPECT_STREQ(buffer.data(), c.expected);
  }
}

struct WideCase {
  const char* name;
  std::size_t capacity;
  std::function<HRESULT(WCHAR*, std::size_t)> format;
  const char16_t* expected;
  HRESULT result;
};

TEST(FormatTextW, TakesUtf16TextsForPercentS) {
  const WideCase cases[] = {
      {"version line", 40,
       [](WCHAR* b, std::size_t n) { return FormatTextW(b, n, u"Version: 2.9.2%s", u""); },
       u"Version: 2.9.2", S_OK},
      {"texts of both kinds", 40,
       [](WCHAR* b, std::size_t n) {
         // Here %s and %ls take UTF-16 text, while %S and %hs take char text.
         return FormatTextW(b, n, u"%s|%ls|%S|%hs", u"wé", u"x", "ab", "cd");
       },
       u"wé|x|ab|cd", S_OK},
      {"characters", 10,
       [](WCHAR* b, std::size_t n) { return FormatTextW(b, n, u"%c%c", u'é', u'1'); }, u"é1", S_OK},
      {"numbers", 40,
       [](WCHAR* b, std::size_t n) {
         return FormatTextW(b, n, u"%d,%u,%X,%.3f", -3, 3u, 0xABu, 0.8);
       },
       u"-3,3,AB,0.800", S_OK},
      {"cut", 3, [](WCHAR* b, std::size_t n) { return FormatTextW(b, n, u"%d items", 12); }, u"12",
       kTooSmall},
      {"exact fit", 3, [](WCHAR* b, std::size_t n) { return FormatTextW(b, n, u"%d", 12); }, u"12",
       S_OK},
  };
  for (const WideCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<WCHAR, 64> buffer;
    buffer.fill(u'#');
    EXPECT_EQ(c.format(buffer.data(), c.capacity), c.result);
    // Compared as strings because EXPECT_STREQ accepts char and wchar_t pointers but not char16_t
    // ones.
    EXPECT_EQ(std::u16string(buffer.data()), c.expected);
  }
}

TEST(BoundedText, InvalidCapacityLeavesTheBufferAlone) {
  // 2147483648 is one more than the largest signed 32-bit number. Like 0 it must be refused before
  // anything is written, since the arrays below have only four places.
  for (std::size_t capacity : {std::size_t{0}, std::size_t{2147483648u}}) {
    SCOPED_TRACE(capacity);
    char narrow[4] = {'o', 'l', 'd', 0};
    EXPECT_EQ(FormatTextA(narrow, capacity, "%d", 1), kInvalid);
    EXPECT_STREQ(narrow, "old");
    WCHAR wide[4] = {u'o', u'l', u'd', 0};
    EXPECT_EQ(FormatTextW(wide, capacity, u"%d", 1), kInvalid);
    EXPECT_EQ(CopyTextW(wide, capacity, u"new"), kInvalid);
    EXPECT_EQ(AppendTextW(wide, capacity, u"new"), kInvalid);
    // One check after the three wide calls is enough: a write by one of them would have changed
    // "old".
    EXPECT_EQ(std::u16string(wide), u"old");
  }
  EXPECT_EQ(FormatTextA(nullptr, 4, "x"), kInvalid);
  EXPECT_EQ(CopyTextW(nullptr, 4, u"x"), kInvalid);
}

struct CopyCase {
  const char* name;
  std::size_t capacity;
  const char16_t* start;  // destination before
  const char16_t* source;
  bool append;
  const char16_t* expected;
  HRESULT result;
};

// Capacity 4 holds three characters and the terminator, so "abcd" is cut to "abc". A full
// destination gives kTooSmall for one more character but S_OK for an empty source, because nothing
// is lost.
constexpr CopyCase kCopies[] = {
    {"copy fits", 4, u"", u"abc", false, u"abc", S_OK},
    {"copy cut", 4, u"", u"abcd", false, u"abc", kTooSmall},
    {"copy into one place", 1, u"x", u"a", false, u"", kTooSmall},
    {"copy of nothing", 1, u"x", u"", false, u"", S_OK},
    {"append fits", 5, u"ab", u"cd", true, u"abcd", S_OK},
    {"append cut", 4, u"ab", u"cd", true, u"abc", kTooSmall},
    {"append to full", 3, u"ab", u"c", true, u"ab", kTooSmall},
    {"append nothing to full", 3, u"ab", u"", true, u"ab", S_OK},
};

TEST(BoundedText, CopyAndAppendStayWithinTheCapacity) {
  for (const CopyCase& c : kCopies) {
    SCOPED_TRACE(c.name);
    std::array<WCHAR, 16> buffer;
    buffer.fill(u'#');
    std::u16string start = c.start;
    // The + 1 takes the terminator along; AppendTextW needs it to find the end of the old text.
    std::copy(start.c_str(), start.c_str() + start.size() + 1, buffer.begin());
    HRESULT result = c.append ? AppendTextW(buffer.data(), c.capacity, c.source)
                              : CopyTextW(buffer.data(), c.capacity, c.source);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(std::u16string(buffer.data()), c.expected);
    // Looks at the first place that neither the start text nor the call may touch. With capacity 1
    // and start "x" the start text fills places 0 and 1, so place 2 must still be '#'.
    EXPECT_EQ(buffer[std::max(c.capacity, start.size() + 1)], u'#') << "wrote behind the capacity";
  }
}

TEST(BoundedText, AppendWithoutTerminatorInCapacityChangesNothing) {
  std::array<WCHAR, 6> buffer = {u'a', u'b', u'c', u'd', 0, 0};
  // The terminator stands at index 4, just outside the capacity of 4, so there is no end to append
  // to. The text must stay as it was, without a cut or a new terminator.
  EXPECT_EQ(AppendTextW(buffer.data(), 4, u"x"), kInvalid);
  EXPECT_EQ(std::u16string(buffer.data()), u"abcd");
}

}  // namespace
