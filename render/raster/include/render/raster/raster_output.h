// Where the line records of a raster block go. A record is a five-byte head and the bytes of
// one line; written part by part, a photograph would cost the data file three system calls
// per line. The block output gathers the records in one buffer and hands them on in large
// writes, whenever the buffer is full and when the block is flushed before its end. A write
// that fails fails the block, so the section still ends with -1; what a block has gathered
// counts as written only once its flush has succeeded.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

// Takes bytes in order; false when they could not all be taken.
class RasterSink {
 public:
  virtual bool Put(const BYTE* bytes, std::size_t count) = 0;

 protected:
  ~RasterSink() = default;
};

// The page's data file: one write per call.
class FileRasterSink final : public RasterSink {
 public:
  explicit FileRasterSink(HANDLE file) : file_(file) {}
  bool Put(const BYTE* bytes, std::size_t count) override;

 private:
  HANDLE file_;
};

class RasterBlockOutput {
 public:
  // Large enough that a write costs little beside its bytes, small beside a page.
  static constexpr std::size_t kBufferBytes = std::size_t{256} * 1024;

  // The buffer comes from `heap`. When the heap cannot supply it the records still go out,
  // through a small buffer of the object's own: memory that is short costs speed, not the page.
  RasterBlockOutput(HANDLE heap, RasterSink& sink, std::size_t capacity = kBufferBytes);
  // Whatever was not flushed is dropped: the block has failed by then.
  ~RasterBlockOutput();
  RasterBlockOutput(const RasterBlockOutput&) = delete;
  RasterBlockOutput& operator=(const RasterBlockOutput&) = delete;

  // A skip or return record: the three letters of `tag` and the count, little-endian.
  bool Record(const char* tag, std::uint16_t count);
  // A forward line: the record head and `count` bytes in order (count < 65536).
  bool Line(const char* tag, const BYTE* bytes, std::size_t count);
  // A backward line: the record head, then bytes[count - 1] down to bytes[0].
  bool LineReversed(const char* tag, const BYTE* bytes, std::size_t count);
  // Hands on everything gathered so far.
  bool Flush();

 private:
  bool Append(const BYTE* bytes, std::size_t count);

  static constexpr std::size_t kOwnBytes = 512;

  HANDLE heap_;
  RasterSink& sink_;
  BYTE* buffer_;  // from the heap, or null
  BYTE* data_;    // the buffer in use
  std::size_t capacity_;
  std::size_t used_ = 0;
  BYTE own_[kOwnBytes];
};
