// Reads a job file (the data file, the border header file or the border file) back into
// the commands a machine executes: text commands with their arguments, plain or scrambled
// each, and the raster blocks between them, which are passed over by their own lengths.
//
// A raster block is "BMN" (scrambled or plain), a 20-byte header, then row records whose
// three-letter tags begin with "BM" followed by a 16-bit little-endian count: "BML" and
// "BMR" carry that many bytes of row data, "BMJ" and "BMU" none. The header holds six
// 16-bit fields and eight zero bytes; a header whose last eight bytes are not zero is a
// fault.
//
// A job may end in a run of "*": the padding of its last block when it was sent, or the
// trailer of a stored job. Such a run where the next item would start ends the job.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

enum class JobItemKind {
  Command,       // mnemonic and arguments
  RasterHeader,  // "BMN": arguments are the header's six 16-bit fields
  RasterRecord,  // "BML", "BMR", "BMJ", "BMU": the argument is the record's count
};

// The arguments of a raster header, in order.
enum RasterHeaderField : std::size_t {
  kRasterX,            // start position along x
  kRasterY,            // start position along y
  kRasterZero,         // always 0
  kRasterTopToBottom,  // 1 when the lines run from the top down
  kRasterStep,         // rows between lines
  kRasterSpeed,
  kRasterHeaderFields,
};

struct JobItem {
  JobItemKind kind = JobItemKind::Command;
  std::size_t offset = 0;  // of the item's first byte in the file
  std::string mnemonic;
  std::vector<std::int32_t> args;
  bool scrambled = false;
  std::size_t dataOffset = 0;  // binary bytes of a raster header or line record
  std::size_t dataLength = 0;
  // Those bytes as they stand in the file: the header's 20, or a line's row data (a "BMR"
  // line in the order it was written, last byte of the line first).
  std::vector<std::uint8_t> data;
};

struct JobDecodeError {
  std::size_t offset = 0;
  std::string message;
};

// The items up to the first fault, and the fault if there is one.
struct DecodedJob {
  std::vector<JobItem> items;
  std::optional<JobDecodeError> error;
  std::size_t paddingOffset = 0;  // the closing run of "*": where it starts, how long it is
  std::size_t paddingBytes = 0;

  bool ok() const { return !error.has_value(); }
};

inline constexpr std::size_t kRasterHeaderBytes = 20;
inline constexpr std::size_t kRasterHeaderReservedOffset = 12;
static_assert(kRasterHeaderFields * 2 == kRasterHeaderReservedOffset);
static_assert(kRasterHeaderReservedOffset + 8 == kRasterHeaderBytes);

DecodedJob DecodeJob(std::span<const std::uint8_t> bytes);

// A file that cannot be read is an error at offset 0.
DecodedJob DecodeJobFile(const std::string& path);

// One line of a readable listing: offset, plain or scrambled, mnemonic and arguments.
std::string FormatJobItem(const JobItem& item);
