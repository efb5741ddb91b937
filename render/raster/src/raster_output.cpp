#include "render/raster/raster_output.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/heap.h"
#include "render/command_text.h"

namespace {

// Copies src[0..count) to dst last byte first, eight bytes at a time.
void CopyReversed(BYTE* dst, const BYTE* src, std::size_t count) {
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, src + count - 8 - i, sizeof w);
    w = __builtin_bswap64(w);
    std::memcpy(dst + i, &w, sizeof w);
  }
  for (; i < count; ++i) dst[i] = src[count - 1 - i];
}

}  // namespace

bool FileRasterSink::Put(const BYTE* bytes, std::size_t count) {
  // WriteFile takes a DWORD count; pass larger runs on in pieces.
  while (count > 0) {
    const std::size_t piece = std::min<std::size_t>(count, std::numeric_limits<DWORD>::max());
    if (WriteJobBytes(file_, bytes, static_cast<DWORD>(piece)) == FALSE) return false;
    bytes += piece;
    count -= piece;
  }
  return true;
}

RasterBlockOutput::RasterBlockOutput(HANDLE heap, RasterSink& sink, std::size_t capacity)
    : heap_(heap), sink_(sink), capacity_(std::max<std::size_t>(capacity, 1)) {
  buffer_ = static_cast<BYTE*>(HeapAlloc(heap_, 0, capacity_));
  data_ = buffer_;
  if (buffer_ == nullptr) {
    data_ = own_;
    capacity_ = std::min(capacity_, kOwnBytes);
  }
}

RasterBlockOutput::~RasterBlockOutput() {
  if (buffer_ != nullptr) HeapFree(heap_, 0, buffer_);
}

bool RasterBlockOutput::Record(const char* tag, std::uint16_t count) {
  BYTE head[5];
  std::memcpy(head, tag, 3);
  head[3] = static_cast<BYTE>(count & 0xFF);
  head[4] = static_cast<BYTE>(count >> 8);
  return Append(head, sizeof head);
}

bool RasterBlockOutput::Line(const char* tag, const BYTE* bytes, std::size_t count) {
  return Record(tag, static_cast<std::uint16_t>(count)) && Append(bytes, count);
}

bool RasterBlockOutput::LineReversed(const char* tag, const BYTE* bytes, std::size_t count) {
  if (!Record(tag, static_cast<std::uint16_t>(count))) return false;
  // The end of the line goes first: fill the buffer from the back of what is left.
  while (count > 0) {
    if (used_ == capacity_ && !Flush()) return false;
    const std::size_t piece = std::min(count, capacity_ - used_);
    CopyReversed(data_ + used_, bytes + count - piece, piece);
    used_ += piece;
    count -= piece;
  }
  return true;
}

bool RasterBlockOutput::Flush() {
  if (used_ == 0) return true;
  const std::size_t count = used_;
  used_ = 0;
  return sink_.Put(data_, count);
}

bool RasterBlockOutput::Append(const BYTE* bytes, std::size_t count) {
  if (count == 0) return true;
  if (count > capacity_ - used_ && !Flush()) return false;
  // Bytes that would fill the buffer alone go on directly, without a copy.
  if (count >= capacity_) return sink_.Put(bytes, count);
  std::memcpy(data_ + used_, bytes, count);
  used_ += count;
  return true;
}
