/*
 * Produces test documents on disk or as byte strings. Drawings go through cairo surfaces and JPEGs
 * through libjpeg, while the PDF and PNG builders assemble their bytes by hand to control the
 * exact structure. The writers return nothing, and their files are complete once they return.
 */
#include "fixture_documents.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <stdlib.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Text in the fixtures goes through fontconfig, whose caches live until they are let go.
class FontCaches : public ::testing::Environment {
 public:
  // The order matters: cairo holds fontconfig objects, which must be released before fontconfig
  // shuts down.
  void TearDown() override {
    cairo_debug_reset_static_data();
    FcFini();
  }
};

// Initialising this at namespace scope registers the environment before the tests run; GoogleTest
// then owns and deletes it.
const ::testing::Environment* const kFontCaches =
    ::testing::AddGlobalTestEnvironment(new FontCaches);

}  // namespace

FixtureFolder::FixtureFolder() {
  // mkdtemp replaces the six X's in place, so `pattern` itself becomes the folder's name.
  std::string pattern = (std::filesystem::temp_directory_path() / "lqdocument-XXXXXX").string();
  folder_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : "";
}

FixtureFolder::~FixtureFolder() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::string FixtureFolder::Write(const std::string& name, const std::string& bytes) const {
  const std::string path = Path(name);
  // The temporary stream closes at the end of this statement, so the bytes are on file before the
  // path is returned.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string FixtureFolder::Read(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void WritePng(const std::string& path, int width, int height,
              const std::function<void(cairo_t*)>& draw) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  // Without antialiasing, shape edges add no blended pixels, and tests can rely on the exact
  // colours drawn.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  draw(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
}

void WriteJpeg(const std::string& path, int width, int height, int dpi) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  // Needs the colour space set above, and resets quality and density, so those must be set after
  // it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  info.density_unit = 1;  // dots per inch
  info.X_density = static_cast<UINT16>(dpi);
  info.Y_density = static_cast<UINT16>(dpi);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width));
  // The one row serves for the whole image. The half is rounded down: a width of 5 gives 2 black
  // and 3 white pixels.
  for (int x = 0; x < width; ++x) row[static_cast<std::size_t>(x)] = x < width / 2 ? 0 : 255;
  // libjpeg advances next_scanline itself, and finishing requires that all the lines were written.
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(file);
}

void WritePdf(const std::string& path, double width, double height, int pages,
              const std::function<void(cairo_t*, int page)>& draw) {
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), width, height);
  cairo_t* cr = cairo_create(surface);
  for (int page = 0; page < pages; ++page) {
    draw(cr, page);
    // Ends the page but not the context's state: a transform or colour set by `draw` is still in
    // force on the next page.
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  // Dropping the last reference finishes the surface, which completes the file.
  cairo_surface_destroy(surface);
}

void WriteSvg(const std::string& path, double width, double height,
              const std::function<void(cairo_t*)>& draw) {
  cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), width, height);
  // Makes 216 mean 3 inches; read as CSS pixels, 96 to the inch, it would be 2.25.
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PT);
  cairo_t* cr = cairo_create(surface);
  draw(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

std::string MakePdf(const std::vector<std::string>& objects, const std::string& trailer) {
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // Offsets count bytes from the start of the file and are taken just before each object: the
    // first is 9, the length of the header line.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    // A cross-reference entry is exactly 20 bytes including its line end, plus the terminating
    // zero here.
    char entry[21];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    pdf += entry;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R " + trailer +
         " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

std::string MakePagePdf(const std::string& content, double width, double height) {
  char box[96];
  std::snprintf(box, sizeof box, "[0 0 %g %g]", width, height);
  // The references rely on list order: catalog 1, page tree 2, page 3, content 4. Length leaves
  // out the newline added before "endstream".
  return MakePdf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       std::string("<< /Type /Page /Parent 2 0 R /MediaBox ") + box + " /Contents 4 0 R >>",
       "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream"});
}

std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
  const auto be32 = [](std::uint32_t v) {
    // Most significant byte first, as PNG stores numbers: 258 becomes 0, 0, 1, 2.
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  const auto chunk = [&](const std::string& type, const std::string& data) {
    const std::string body = type + data;
    // The checksum covers the chunk's type and data but not its length field.
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    return be32(static_cast<std::uint32_t>(data.size())) + body + be32(crc);
  };
  // 8-bit grey, no interlace.
  const std::string header = be32(width) + be32(height) + std::string("\x08\x00\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header) + chunk("IEND", "");
}
