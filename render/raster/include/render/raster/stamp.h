// Stamp output: the page's raster object written as a 1-bit bitmap file, "c:\stamp.bmp",
// for the stamp utility, its ink optionally thickened toward the bottom and the left by
// StampStrength pixels.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "render/page_context.h"

inline constexpr WCHAR kStampFileName[] = u"c:\\stamp.bmp";

// The file header, the info header and the two palette entries, all little-endian.
namespace stamp_header {
inline constexpr std::size_t kType = 0;  // "BM"
inline constexpr std::size_t kFileSize = 2;
inline constexpr std::size_t kReserved1 = 6;
inline constexpr std::size_t kReserved2 = 8;
inline constexpr std::size_t kPixelOffset = 10;
inline constexpr std::size_t kInfoSize = 14;
inline constexpr std::size_t kWidth = 18;
inline constexpr std::size_t kHeight = 22;
inline constexpr std::size_t kPlanes = 26;
inline constexpr std::size_t kBitsPerPixel = 28;
inline constexpr std::size_t kCompression = 30;
inline constexpr std::size_t kImageSize = 34;
inline constexpr std::size_t kResolutionX = 38;
inline constexpr std::size_t kResolutionY = 42;
inline constexpr std::size_t kColoursUsed = 46;
inline constexpr std::size_t kColoursImportant = 50;
inline constexpr std::size_t kPalette = 54;  // black, then white
inline constexpr std::size_t kSize = 62;
inline constexpr std::size_t kFileHeaderSize = 14;
inline constexpr std::size_t kInfoHeaderSize = 40;
static_assert(kFileSize == kType + 2 && kReserved1 == kFileSize + 4 &&
              kReserved2 == kReserved1 + 2);
static_assert(kPixelOffset == kReserved2 + 2 && kInfoSize == kPixelOffset + 4);
static_assert(kInfoSize == kFileHeaderSize && kWidth == kInfoSize + 4 && kHeight == kWidth + 4);
static_assert(kPlanes == kHeight + 4 && kBitsPerPixel == kPlanes + 2);
static_assert(kCompression == kBitsPerPixel + 2 && kImageSize == kCompression + 4);
static_assert(kResolutionX == kImageSize + 4 && kResolutionY == kResolutionX + 4);
static_assert(kColoursUsed == kResolutionY + 4 && kColoursImportant == kColoursUsed + 4);
static_assert(kPalette == kColoursImportant + 4 && kPalette == kFileHeaderSize + kInfoHeaderSize);
static_assert(kSize == kPalette + 2 * 4);
}  // namespace stamp_header

// Writes the headers at the start of the file: W x H pixels, rows bottom-up, the file size
// 62 plus StampImageBytes. Non-zero on success.
BOOL WriteStampBitmapHeader(const OemPdev& pdev, HANDLE file, std::int64_t width,
                            std::int64_t height);

// Grows the ink of a strengthening image (one byte per pixel, 0 ink): every edge pixel
// (0 in `edges`) inks the quarter disc of radius `strength` toward lower rows and lower
// columns. False when its working memory cannot be had.
bool ThickenStamp(HANDLE heap, BYTE* image, std::int64_t width, std::int64_t height,
                  const BYTE* edges, int strength);

// Writes "c:\stamp.bmp" for each raster object in turn, the last one winning. The number
// of objects written; when the file cannot be created the count so far, and -1 when a row
// or the header cannot be written or memory runs out (the file is then deleted).
int WriteStampBitmap(const PageContext& page);
