// The endpoint's request and response headers, little-endian, field by field.
#include <cstddef>

#include "platform/volume_endpoint.h"

namespace {

// A request is the op in byte 0, the offset in bytes 1 to 8 and the length in bytes 9 to 12; a
// response is the status in bytes 0 to 3 and the count in 4 to 7. The static_asserts tie the end
// of each last field to the declared header size, so changing one without the other does not
// compile.
constexpr std::size_t kOpAt = 0;
constexpr std::size_t kOffsetAt = 1;
constexpr std::size_t kLengthAt = 9;
static_assert(kLengthAt + 4 == LQ_VOLUME_REQUEST_SIZE);
constexpr std::size_t kStatusAt = 0;
constexpr std::size_t kCountAt = 4;
static_assert(kCountAt + 4 == LQ_VOLUME_RESPONSE_SIZE);

// Shifting makes the result independent of the host's byte order and of alignment: 0x0102 in 4
// bytes becomes 02 01 00 00.
void Put(std::uint8_t* at, std::uint64_t value, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Each byte is widened to 64 bits before the shift, because the upper half of an offset needs
// shifts of 32 and more, which an int cannot take.
std::uint64_t Get(const std::uint8_t* at, std::size_t bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(at[i]) << (8 * i);
  return value;
}

}  // namespace

void LqEncodeVolumeRequest(const LqVolumeRequest& request,
                           std::uint8_t (&bytes)[LQ_VOLUME_REQUEST_SIZE]) {
  bytes[kOpAt] = static_cast<std::uint8_t>(request.op);
  Put(bytes + kOffsetAt, request.offset, 8);
  Put(bytes + kLengthAt, request.length, 4);
}

LqVolumeRequest LqDecodeVolumeRequest(const std::uint8_t (&bytes)[LQ_VOLUME_REQUEST_SIZE]) {
  return {static_cast<char>(bytes[kOpAt]), Get(bytes + kOffsetAt, 8),
          static_cast<std::uint32_t>(Get(bytes + kLengthAt, 4))};
}

void LqEncodeVolumeResponse(const LqVolumeResponse& response,
                            std::uint8_t (&bytes)[LQ_VOLUME_RESPONSE_SIZE]) {
  Put(bytes + kStatusAt, response.status, 4);
  Put(bytes + kCountAt, response.count, 4);
}

LqVolumeResponse LqDecodeVolumeResponse(const std::uint8_t (&bytes)[LQ_VOLUME_RESPONSE_SIZE]) {
  return {static_cast<DWORD>(Get(bytes + kStatusAt, 4)),
          static_cast<std::uint32_t>(Get(bytes + kCountAt, 4))};
}
