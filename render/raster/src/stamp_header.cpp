/*
 * Builds the header of a bitmap with one bit per pixel in a zeroed buffer and writes it over the
 * start of an open file. Multi-byte fields are stored low byte first, byte by byte, so the
 * machine's own byte order plays no part. Fields that are not set stay 0, palette entry 0 among
 * them.
 */
#include "platform/file.h"
#include "render/command_text.h"
#include "render/raster/stamp.h"

namespace {

void Put16(BYTE* at, std::uint32_t v) {
  at[0] = static_cast<BYTE>(v & 0xFF);
  at[1] = static_cast<BYTE>((v >> 8) & 0xFF);
}

void Put32(BYTE* at, std::uint32_t v) {
  Put16(at, v & 0xFFFF);
  Put16(at + 2, v >> 16);
}

}  // namespace

BOOL WriteStampBitmapHeader(const OemPdev& pdev, HANDLE file, std::int64_t width,
                            std::int64_t height) {
  namespace h = stamp_header;
  BYTE header[h::kSize] = {};
  header[h::kType] = 'B';
  header[h::kType + 1] = 'M';
  // The size counts header and pixels together, so StampImageBytes has to be final before this
  // call.
  Put32(header + h::kFileSize, static_cast<std::uint32_t>(h::kSize + pdev.StampImageBytes));
  Put32(header + h::kPixelOffset, h::kSize);
  Put32(header + h::kInfoSize, h::kInfoHeaderSize);
  Put32(header + h::kWidth, static_cast<std::uint32_t>(width));
  Put32(header + h::kHeight, static_cast<std::uint32_t>(height));
  Put16(header + h::kPlanes, 1);
  Put16(header + h::kBitsPerPixel, 1);
  Put32(header + h::kResolutionX, static_cast<std::uint32_t>(pdev.StampResolutionX));
  Put32(header + h::kResolutionY, static_cast<std::uint32_t>(pdev.StampResolutionY));
  // Entry 0 black, entry 1 white: blue, green, red, 0.
  Put32(header + h::kPalette + 4, 0x00FFFFFFu);
  if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return FALSE;
  return WriteJobBytes(file, header, h::kSize);
}
