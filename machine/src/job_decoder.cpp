/*
 * Splits the bytes of a job into a list of items: commands with their numbers, raster headers and
 * raster records. Decoder keeps a read position and takes one item at a time from it; the position
 * moves on only once the item's extent has been checked. The first fault is stored with its byte
 * offset and ends the run, and the items decoded before it stay in the result. Command text may be
 * plain or scrambled, but one item's text keeps to one form, while raster data is taken as raw
 * bytes. Numbers of arguments and their meaning are not judged here.
 */
#include "machine/job_decoder.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "command/scramble.h"

namespace {

enum class Text { Plain, Scrambled, Neither };

// Plain is tried first, so it would win for a byte that both tests accept.
Text TextOf(std::uint8_t b) {
  if (IsCommandAlphabetByte(b)) return Text::Plain;
  if (IsScrambledCommandByte(b)) return Text::Scrambled;
  return Text::Neither;
}

std::string Hex(std::uint8_t b) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", b);
  return text;
}

// Good for one run, since Run moves the result out. The bytes are only viewed, so they must
// outlive the decoder.
class Decoder {
 public:
  explicit Decoder(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  DecodedJob Run() {
    while (pos_ < bytes_.size() && !job_.error && !AtPadding()) Next();
    // Without an error the loop stops early only at padding, so what is left is "*" throughout.
    // "PU1,1;***" gives offset 6 and 3 bytes.
    if (!job_.error && pos_ < bytes_.size()) {
      job_.paddingOffset = pos_;
      job_.paddingBytes = bytes_.size() - pos_;
    }
    return std::move(job_);
  }

 private:
  // Returns false so that a check can record its fault and leave in one statement.
  bool Fail(std::size_t offset, std::string message) {
    job_.error = JobDecodeError{offset, std::move(message)};
    return false;
  }

  // The byte at i read as command text in the given form, or 0 when it is not.
  char CharAt(std::size_t i, Text form) const {
    // The bounds test lets callers look ahead past the end without one of their own.
    if (i >= bytes_.size() || TextOf(bytes_[i]) != form) return '\0';
    const std::uint8_t b = form == Text::Scrambled ? UnscrambleCommandByte(bytes_[i]) : bytes_[i];
    return static_cast<char>(b);
  }

  static bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }

  // Nothing but "*" from here to the end: no command and no record starts with one.
  bool AtPadding() const {
    // The scan stops at the first other byte, so asking before each item costs little.
    return std::all_of(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_), bytes_.end(),
                       [](std::uint8_t b) { return b == '*'; });
  }

  void Next() {
    const std::size_t start = pos_;
    // The first byte settles the form for the whole item.
    const Text form = TextOf(bytes_[start]);
    if (form == Text::Neither) {
      Fail(start, "byte " + Hex(bytes_[start]) + " is neither plain nor scrambled command text");
      return;
    }
    const char first = CharAt(start, form);
    if (!IsLetter(first)) {
      Fail(start, std::string("a command starts with a capital letter, not '") + first + "'");
      return;
    }
    // Any text starting with "BM" is taken as raster, so no ordinary command can have such a
    // mnemonic.
    if (first == 'B' && CharAt(start + 1, form) == 'M') {
      RasterItem(start, form);
      return;
    }
    Command(start, form);
  }

  void Command(std::size_t start, Text form) {
    JobItem item;
    item.offset = start;
    item.scrambled = form == Text::Scrambled;
    std::size_t i = start;
    while (IsLetter(CharAt(i, form))) item.mnemonic += CharAt(i++, form);
    if (item.mnemonic.size() > 3) {
      Fail(start, "mnemonic \"" + item.mnemonic + "\" is longer than three letters");
      return;
    }
    if (item.mnemonic.size() < 2) {
      Fail(start, "mnemonic \"" + item.mnemonic + "\" is shorter than two letters");
      return;
    }
    if (!Arguments(i, form, item)) return;
    // A complete command closes the raster block. A record after "END;" is a fault until another
    // "BMN" opens a block.
    inRaster_ = false;
    job_.items.push_back(std::move(item));
  }

  // Arguments from i up to and including the terminating ';'.
  bool Arguments(std::size_t i, Text form, JobItem& item) {
    const std::string& name = item.mnemonic;
    if (!Expect(i, form, name)) return false;
    // A command without arguments, such as "CUT;".
    if (CharAt(i, form) == ';') {
      pos_ = i + 1;
      return true;
    }
    while (true) {
      std::int32_t value = 0;
      if (!Number(i, form, name, value)) return false;
      item.args.push_back(value);
      if (!Expect(i, form, name)) return false;
      const char c = CharAt(i, form);
      if (c == ';') {
        pos_ = i + 1;
        return true;
      }
      if (c != ',') {
        return Fail(i, "\"" + name + "\": expected ',' or ';', found '" + std::string(1, c) + "'");
      }
      // After a comma the loop demands a number again, so "PU1,;" is a fault.
      ++i;
    }
  }

  // There is another byte at i and it is command text in the command's own form.
  bool Expect(std::size_t i, Text form, const std::string& name) {
    // The offset is then one past the last byte: "PU10,10" fails at 7.
    if (i >= bytes_.size()) return Fail(i, "\"" + name + "\" ends without ';'");
    const Text found = TextOf(bytes_[i]);
    if (found == form) return true;
    if (found == Text::Neither) {
      return Fail(i, "\"" + name + "\": byte " + Hex(bytes_[i]) + " is not command text");
    }
    return Fail(i, "\"" + name + "\": plain and scrambled text mixed within one command");
  }

  // Reads an optional minus and decimal digits, and leaves i on the first byte after them. The
  // value is set only on success.
  bool Number(std::size_t& i, Text form, const std::string& name, std::int32_t& value) {
    const std::size_t start = i;
    if (!Expect(i, form, name)) return false;
    const bool negative = CharAt(i, form) == '-';
    if (negative) ++i;
    std::int64_t magnitude = 0;
    std::size_t digits = 0;
    while (i < bytes_.size() && TextOf(bytes_[i]) == form) {
      const char c = CharAt(i, form);
      if (c < '0' || c > '9') break;
      // A second digit after a lone 0: "0" is accepted, "05" is not.
      if (digits == 1 && magnitude == 0) {
        return Fail(start, "\"" + name + "\": argument with a leading zero");
      }
      magnitude = magnitude * 10 + (c - '0');
      // Allows 2147483648, the magnitude of the smallest 32-bit number. Testing at each digit also
      // keeps the 64-bit sum from overflowing on long input.
      if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) {
        return Fail(start, "\"" + name + "\": argument out of the 32-bit range");
      }
      ++digits;
      ++i;
    }
    if (digits == 0) {
      // Tells the end of the job or a change of form apart from a wrong character, for which the
      // message below is meant.
      if (!Expect(i, form, name)) return false;
      return Fail(i, "\"" + name + "\": expected a number, found '" +
                         std::string(1, CharAt(i, form)) + "'");
    }
    if (negative && magnitude == 0) return Fail(start, "\"" + name + "\": argument \"-0\"");
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    // The sign decides the one magnitude let through above: -2147483648 fits, 2147483648 does not.
    if (signedValue > std::numeric_limits<std::int32_t>::max()) {
      return Fail(start, "\"" + name + "\": argument out of the 32-bit range");
    }
    value = static_cast<std::int32_t>(signedValue);
    return true;
  }

  bool Have(std::size_t from, std::size_t count, const std::string& what) {
    // Subtracting from the size, not adding to the offset, rules out an overflow in the
    // comparison.
    const std::size_t left = from <= bytes_.size() ? bytes_.size() - from : 0;
    if (left >= count) return true;
    return Fail(from, what + " cut short: " + std::to_string(count) + " bytes needed, " +
                          std::to_string(left) + " left");
  }

  // The range must have passed Have first; nothing is checked here.
  std::vector<std::uint8_t> Bytes(std::size_t from, std::size_t count) const {
    const auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(from);
    return {begin, begin + static_cast<std::ptrdiff_t>(count)};
  }

  // Low byte first: 0x34 0x12 reads as 0x1234. Both bytes must be known to exist.
  std::uint16_t U16At(std::size_t i) const {
    return static_cast<std::uint16_t>(bytes_[i] | (bytes_[i + 1] << 8));
  }

  void RasterItem(std::size_t start, Text form) {
    const char kind = CharAt(start + 2, form);
    // The kind is 0 when the third byte is absent or in the other form. The tag then stays "BM"
    // and is reported as an unknown record.
    std::string tag = std::string("BM") + (kind != '\0' ? std::string(1, kind) : "");
    JobItem item;
    item.offset = start;
    item.scrambled = form == Text::Scrambled;
    item.mnemonic = tag;
    if (kind == 'N') {
      if (!Have(start + 3, kRasterHeaderBytes, "raster header")) return;
      item.kind = JobItemKind::RasterHeader;
      item.dataOffset = start + 3;
      item.dataLength = kRasterHeaderBytes;
      for (std::size_t field = 0; field < kRasterHeaderFields; ++field) {
        item.args.push_back(U16At(item.dataOffset + 2 * field));
      }
      // The error points at the offending byte itself, not at the start of the header.
      for (std::size_t i = kRasterHeaderReservedOffset; i < kRasterHeaderBytes; ++i) {
        if (bytes_[item.dataOffset + i] != 0) {
          Fail(item.dataOffset + i, "raster header byte " + std::to_string(i) + " is not zero");
          return;
        }
      }
      item.data = Bytes(item.dataOffset, item.dataLength);
      pos_ = item.dataOffset + kRasterHeaderBytes;
      // From here on records are accepted, until the next command.
      inRaster_ = true;
      job_.items.push_back(std::move(item));
      return;
    }
    const bool withData = kind == 'L' || kind == 'R';
    if (!withData && kind != 'J' && kind != 'U') {
      Fail(start, "unknown raster record \"" + tag + "\"");
      return;
    }
    if (!inRaster_) {
      Fail(start, "raster record \"" + tag + "\" outside a raster block");
      return;
    }
    if (!Have(start + 3, 2, "raster record \"" + tag + "\"")) return;
    // For L and R this is the number of data bytes that follow. For J and U it is the whole
    // content, so the item ends right after it.
    const std::uint16_t count = U16At(start + 3);
    item.kind = JobItemKind::RasterRecord;
    item.args.push_back(count);
    item.dataOffset = start + 5;
    if (withData) {
      if (!Have(item.dataOffset, count, "row data of \"" + tag + "\"")) return;
      item.dataLength = count;
      item.data = Bytes(item.dataOffset, item.dataLength);
    }
    pos_ = item.dataOffset + item.dataLength;
    job_.items.push_back(std::move(item));
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  bool inRaster_ = false;
  DecodedJob job_;
};

}  // namespace

DecodedJob DecodeJob(std::span<const std::uint8_t> bytes) {
  return Decoder(bytes).Run();
}

std::string FormatJobItem(const JobItem& item) {
  // Room for the longest case: 20 digits of a 64-bit offset, the 9-character form, two spaces and
  // the closing zero make 32.
  char head[48];
  std::snprintf(head, sizeof head, "%8zu %-9s ", item.offset,
                item.scrambled ? "scrambled" : "plain");
  std::string line = head + item.mnemonic;
  for (std::size_t i = 0; i < item.args.size(); ++i) {
    line += i == 0 ? " " : ",";
    line += std::to_string(item.args[i]);
  }
  // Row data is given by its length only.
  if (item.kind == JobItemKind::RasterRecord && item.dataLength != 0) {
    line += " (" + std::to_string(item.dataLength) + " bytes of row data)";
  }
  return line;
}
