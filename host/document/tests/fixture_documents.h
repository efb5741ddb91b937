// Small documents written by the tests themselves: PNG and SVG/PDF drawings through cairo,
// JPEG through libjpeg.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A file in a fresh temporary folder, removed with the fixture.
class FixtureFolder {
 public:
  FixtureFolder();
  ~FixtureFolder();
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  // Writes `bytes` to the file `name` and gives its path.
  std::string Write(const std::string& name, const std::string& bytes) const;
  static std::string Read(const std::string& path);

 private:
  std::string folder_;
};

// A picture drawn by `draw` on a white width x height image, written as PNG.
void WritePng(const std::string& path, int width, int height,
              const std::function<void(cairo_t*)>& draw);
// A grey JPEG of width x height pixels, dark on its left half, stored at `dpi`.
void WriteJpeg(const std::string& path, int width, int height, int dpi);

// A drawing of width x height points as a PDF (pages: `draw` is called for each) or as an
// SVG (one page, its width and height given in points).
void WritePdf(const std::string& path, double width, double height, int pages,
              const std::function<void(cairo_t*, int page)>& draw);
void WriteSvg(const std::string& path, double width, double height,
              const std::function<void(cairo_t*)>& draw);

// A PDF of the given objects ("<< /Type /Catalog ... >>", numbered from 1, the first the
// catalog), with a correct cross-reference table, so that MuPDF reads it without repair.
// `trailer` adds entries to the trailer dictionary.
std::string MakePdf(const std::vector<std::string>& objects, const std::string& trailer = "");
// A one-page PDF of `width` x `height` points whose page draws `content`.
std::string MakePagePdf(const std::string& content, double width = 200, double height = 200);
// A PNG that says it is width x height pixels but holds no image data.
std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height);
