/*
 * Formats, copies and appends text within a buffer of stated capacity; a result that does not fit
 * is cut, terminated and reported as STRSAFE_E_INSUFFICIENT_BUFFER. The formatting functions for
 * both character kinds meet in FormatText, which walks the format once and sends plain characters
 * to a Sink. At a percent sign ParseDirective fills a Directive and EmitConversion carries it out,
 * both drawing on one argument list, so their order matters. Numbers are made by the host's
 * snprintf, while strings and characters are handled here. Copying and appending work without the
 * formatter.
 */
#include "settings/bounded_text.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>

namespace {

constexpr std::size_t kMaxCapacity = 2147483647;

// Zero must be refused before anything is written: the code below computes capacity - 1, which
// would wrap to a huge number.
bool CapacityValid(std::size_t capacity) {
  return capacity != 0 && capacity <= kMaxCapacity;
}

// Collects output into the caller's buffer, keeping room for the terminator.
template <typename Char>
class Sink {
 public:
  Sink(Char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {}

  void Put(Char c) {
    // One place stays free for the terminator: with capacity 4 the fourth character is dropped and
    // sets cut_. From then on written_ stands still, so nothing later slips in behind the gap.
    if (written_ < capacity_ - 1) {
      buffer_[written_++] = c;
    } else {
      cut_ = true;
    }
  }
  void Pad(std::size_t count) {
    // Stopping at the first cut keeps a huge width from looping on when the buffer is already
    // full.
    for (std::size_t i = 0; i < count && !cut_; ++i) Put(Char(' '));
  }
  HRESULT Finish() {
    buffer_[written_] = 0;
    return cut_ ? STRSAFE_E_INSUFFICIENT_BUFFER : S_OK;
  }

 private:
  Char* buffer_;
  std::size_t capacity_;
  std::size_t written_ = 0;
  bool cut_ = false;
};

// Characters of one kind turned into the other: bytes widen as Latin-1, UTF-16 units beyond
// ASCII become '?' in 8-bit output.
template <typename To, typename From>
To ConvertChar(From c) {
  if constexpr (sizeof(To) == sizeof(From)) {
    return static_cast<To>(c);
  } else if constexpr (sizeof(To) > sizeof(From)) {
    // Going through unsigned char prevents sign extension: byte 0xE9 becomes 0x00E9 and not
    // 0xFFE9.
    return static_cast<To>(static_cast<unsigned char>(c));
  } else {
    return static_cast<To>(static_cast<std::uint16_t>(c) < 0x80 ? c : '?');
  }
}

struct Directive {
  // Room for seven flags and a zero that is there from the start, since EmitNumber prints this as
  // a string. Further flags are dropped, though a minus still sets leftAlign.
  char flags[8] = {};
  std::size_t flagCount = 0;
  bool leftAlign = false;
  // For width and precision -1 means not given, which differs from a precision of 0.
  int width = -1;
  int precision = -1;
  enum class Length { Default, Char, Short, Long32, Long64 } length = Length::Default;
  char conversion = 0;
};

// Without a digit the value becomes 0 and the call succeeds. The test after each digit keeps v far
// from overflowing its 64 bits.
template <typename Char>
bool ParseNumber(const Char*& p, int& value) {
  long long v = 0;
  while (*p >= Char('0') && *p <= Char('9')) {
    v = v * 10 + (*p - Char('0'));
    if (v > 2147483647) return false;
    ++p;
  }
  value = static_cast<int>(v);
  return true;
}

// Reads the part of a conversion behind '%'. Returns false for a format it cannot follow.
template <typename Char>
bool ParseDirective(const Char*& p, std::va_list* args, Directive& directive) {
  // A leading 0 is taken as a flag here, so "%-08d" gives the flags "-0" and width 8.
  for (;; ++p) {
    Char c = *p;
    if (c != Char('-') && c != Char('+') && c != Char(' ') && c != Char('#') && c != Char('0')) {
      break;
    }
    if (c == Char('-')) directive.leftAlign = true;
    if (directive.flagCount < sizeof directive.flags - 1)
      directive.flags[directive.flagCount++] = static_cast<char>(c);
  }
  if (*p == Char('*')) {
    // Held in 64 bits so that the smallest int can be negated; the result, 2147483648, is then
    // refused below.
    long long w = va_arg(*args, int);
    ++p;
    if (w < 0) {
      directive.leftAlign = true;
      if (directive.flagCount < sizeof directive.flags - 1)
        directive.flags[directive.flagCount++] = '-';
      w = -w;
    }
    if (w > 2147483647) return false;
    directive.width = static_cast<int>(w);
  } else if (*p >= Char('0') && *p <= Char('9')) {
    if (!ParseNumber(p, directive.width)) return false;
  }
  if (*p == Char('.')) {
    ++p;
    if (*p == Char('*')) {
      int prec = va_arg(*args, int);
      ++p;
      // As in C, a negative precision from the arguments counts as none given.
      directive.precision = prec < 0 ? -1 : prec;
    } else {
      directive.precision = 0;
      if (!ParseNumber(p, directive.precision)) return false;
    }
  }
  if (*p == Char('h')) {
    ++p;
    directive.length = Directive::Length::Short;
    if (*p == Char('h')) {
      ++p;
      directive.length = Directive::Length::Char;
    }
  } else if (*p == Char('l')) {
    ++p;
    directive.length = Directive::Length::Long32;
    if (*p == Char('l')) {
      ++p;
      directive.length = Directive::Length::Long64;
    }
  } else if (*p == Char('I') && p[1] == Char('6') && p[2] == Char('4')) {
    p += 3;
    directive.length = Directive::Length::Long64;
  }
  Char c = *p;
  // Refuses a format that ends inside a conversion. The cast also turns a negative char into a
  // large number, so bytes beyond ASCII fail here too.
  if (c == 0 || static_cast<std::uint32_t>(c) > 0x7F) return false;
  directive.conversion = static_cast<char>(c);
  ++p;
  return true;
}

// Hands one numeric conversion to the host's snprintf and copies what it made.
template <typename Char, typename Value>
bool EmitNumber(Sink<Char>& sink, const Directive& directive, const char* lengthPrefix,
                Value value) {
  // The longest format needs 33 bytes: the percent sign, 7 flags, 10 digits, a dot, 10 digits,
  // "ll", the conversion and the zero.
  char format[40];
  int n = std::snprintf(format, sizeof format, "%%%s", directive.flags);
  if (directive.width >= 0)
    n += std::snprintf(format + n, sizeof format - static_cast<std::size_t>(n), "%d",
                       directive.width);
  if (directive.precision >= 0) {
    n += std::snprintf(format + n, sizeof format - static_cast<std::size_t>(n), ".%d",
                       directive.precision);
  }
  std::snprintf(format + n, sizeof format - static_cast<std::size_t>(n), "%s%c", lengthPrefix,
                directive.conversion);

  char local[512];
  int needed = std::snprintf(local, sizeof local, format, value);
  if (needed < 0) return false;
  const char* text = local;
  std::unique_ptr<char[]> large;
  // The returned length leaves out the terminator, so 511 characters still fit and 512 need the
  // heap block.
  if (static_cast<std::size_t>(needed) >= sizeof local) {
    large.reset(new (std::nothrow) char[static_cast<std::size_t>(needed) + 1]);
    if (!large) return false;
    std::snprintf(large.get(), static_cast<std::size_t>(needed) + 1, format, value);
    text = large.get();
  }
  for (int i = 0; i < needed; ++i) sink.Put(ConvertChar<Char>(text[i]));
  return true;
}

template <typename Char, typename From>
void EmitText(Sink<Char>& sink, const Directive& directive, const From* text) {
  static constexpr char kNull[] = "(null)";
  std::size_t length = 0;
  std::size_t limit =
      directive.precision >= 0 ? static_cast<std::size_t>(directive.precision) : SIZE_MAX;
  if (text == nullptr) {
    while (length < limit && kNull[length] != 0) ++length;
  } else {
    // Never reads past the precision: the text may be a field without a terminator.
    while (length < limit && text[length] != 0) ++length;
  }
  std::size_t width = directive.width > 0 ? static_cast<std::size_t>(directive.width) : 0;
  std::size_t padding = width > length ? width - length : 0;
  if (!directive.leftAlign) sink.Pad(padding);
  for (std::size_t i = 0; i < length; ++i) {
    sink.Put(text == nullptr ? ConvertChar<Char>(kNull[i]) : ConvertChar<Char>(text[i]));
  }
  if (directive.leftAlign) sink.Pad(padding);
}

template <typename Char>
void EmitChar(Sink<Char>& sink, const Directive& directive, Char c) {
  std::size_t padding = directive.width > 1 ? static_cast<std::size_t>(directive.width) - 1 : 0;
  if (!directive.leftAlign) sink.Pad(padding);
  sink.Put(c);
  if (directive.leftAlign) sink.Pad(padding);
}

template <typename Char>
bool EmitSigned(Sink<Char>& sink, const Directive& directive, std::va_list* args) {
  long long v = 0;
  switch (directive.length) {
    case Directive::Length::Char:
      // Small types arrive promoted to int and are cut back here: 300 with hh becomes 44.
      v = static_cast<signed char>(va_arg(*args, int));
      break;
    case Directive::Length::Short:
      v = static_cast<short>(va_arg(*args, int));
      break;
    case Directive::Length::Long64:
      v = va_arg(*args, long long);
      break;
    default:
      // A single l also lands here and is read as 32 bits, the size of long on Windows, whatever
      // long is on the host.
      v = va_arg(*args, int);
      break;
  }
  // The value is already narrowed and widened again, so "ll" fits it for every length in the
  // format.
  return EmitNumber(sink, directive, "ll", v);
}

template <typename Char>
bool EmitUnsigned(Sink<Char>& sink, const Directive& directive, std::va_list* args) {
  unsigned long long v = 0;
  switch (directive.length) {
    case Directive::Length::Char:
      v = static_cast<unsigned char>(va_arg(*args, unsigned));
      break;
    case Directive::Length::Short:
      v = static_cast<unsigned short>(va_arg(*args, unsigned));
      break;
    case Directive::Length::Long64:
      v = va_arg(*args, unsigned long long);
      break;
    default:
      v = va_arg(*args, unsigned);
      break;
  }
  return EmitNumber(sink, directive, "ll", v);
}

// Whether a string or character conversion takes the function's own character type.
template <typename Char>
bool TakesOwnChars(const Directive& directive) {
  // A capital letter means the other character kind, but h and l decide first: h is 8-bit and l is
  // 16-bit in both versions. In the wide version %s and %ls take wide text, %S and %hs narrow
  // text.
  bool upper = directive.conversion == 'S' || directive.conversion == 'C';
  if (directive.length == Directive::Length::Short) return sizeof(Char) == 1;
  if (directive.length == Directive::Length::Long32) return sizeof(Char) == 2;
  return !upper;
}

template <typename Char>
bool EmitConversion(Sink<Char>& sink, const Directive& directive, std::va_list* args) {
  using Other = std::conditional_t<sizeof(Char) == 1, WCHAR, char>;
  switch (directive.conversion) {
    case 'd':
    case 'i':
      return EmitSigned(sink, directive, args);
    case 'u':
    case 'x':
    case 'X':
    case 'o':
      return EmitUnsigned(sink, directive, args);
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
      if (directive.length != Directive::Length::Default &&
          directive.length != Directive::Length::Long32)
        return false;
      return EmitNumber(sink, directive, "", va_arg(*args, double));
    case 'c':
    case 'C': {
      int c = va_arg(*args, int);
      if (TakesOwnChars<Char>(directive)) {
        EmitChar(sink, directive, static_cast<Char>(c));
      } else {
        EmitChar(sink, directive, ConvertChar<Char>(static_cast<Other>(c)));
      }
      return true;
    }
    case 's':
    case 'S':
      if (TakesOwnChars<Char>(directive)) {
        EmitText(sink, directive, va_arg(*args, const Char*));
      } else {
        EmitText(sink, directive, va_arg(*args, const Other*));
      }
      return true;
    default:
      return false;
  }
}

template <typename Char>
HRESULT FormatText(Char* buffer, std::size_t capacity, const Char* format, std::va_list args) {
  if (buffer == nullptr || format == nullptr || !CapacityValid(capacity)) return E_INVALIDARG;
  std::va_list copy;
  // The helpers need a pointer to the list, and a va_list parameter may have decayed to a pointer
  // itself; a local copy has the right type.
  va_copy(copy, args);
  Sink<Char> sink(buffer, capacity);
  bool ok = true;
  for (const Char* p = format; *p != 0 && ok;) {
    if (*p != Char('%')) {
      sink.Put(*p++);
      continue;
    }
    ++p;
    if (*p == Char('%')) {
      sink.Put(*p++);
      continue;
    }
    Directive directive;
    // Parsing comes first because a * takes its argument ahead of the value: "%*d" uses up the
    // width, then the number.
    ok = ParseDirective(p, &copy, directive) && EmitConversion(sink, directive, &copy);
  }
  va_end(copy);
  if (!ok) {
    // A bad format leaves an empty text, unlike a cut, which keeps what fitted.
    buffer[0] = 0;
    return E_INVALIDARG;
  }
  return sink.Finish();
}

}  // namespace

HRESULT FormatTextVA(char* buffer, std::size_t capacity, const char* format, std::va_list args) {
  return FormatText(buffer, capacity, format, args);
}

HRESULT FormatTextVW(WCHAR* buffer, std::size_t capacity, const WCHAR* format, std::va_list args) {
  return FormatText(buffer, capacity, format, args);
}

HRESULT FormatTextA(char* buffer, std::size_t capacity, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  HRESULT result = FormatTextVA(buffer, capacity, format, args);
  va_end(args);
  return result;
}

HRESULT FormatTextW(WCHAR* buffer, std::size_t capacity, const WCHAR* format, ...) {
  std::va_list args;
  va_start(args, format);
  HRESULT result = FormatTextVW(buffer, capacity, format, args);
  va_end(args);
  return result;
}

HRESULT CopyTextW(WCHAR* destination, std::size_t capacity, const WCHAR* source) {
  if (destination == nullptr || !CapacityValid(capacity)) return E_INVALIDARG;
  std::size_t i = 0;
  if (source != nullptr) {
    for (; i < capacity - 1 && source[i] != 0; ++i) destination[i] = source[i];
  }
  destination[i] = 0;
  // The character at the stop tells whether anything was left: with capacity 4, "abc" stops at its
  // zero and "abcd" at the d. A null source counts as empty text.
  bool cut = source != nullptr && source[i] != 0;
  return cut ? STRSAFE_E_INSUFFICIENT_BUFFER : S_OK;
}

HRESULT AppendTextW(WCHAR* destination, std::size_t capacity, const WCHAR* source) {
  if (destination == nullptr || !CapacityValid(capacity)) return E_INVALIDARG;
  std::size_t end = 0;
  while (end < capacity && destination[end] != 0) ++end;
  // No terminator within the capacity means there is no text to extend, so the buffer is left as
  // it is.
  if (end == capacity) return E_INVALIDARG;
  // At least the old terminator's place remains, so the capacity passed on is not zero: "abc" in 8
  // leaves 5, room for four more characters.
  return CopyTextW(destination + end, capacity - end, source);
}
