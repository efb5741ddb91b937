/*
 * Looks for reasons to refuse a document while nothing has been printed yet. The save target is
 * tested first, then each distinct picture path found in the draw calls. The first fault stops the
 * checks and leaves its sentence in `error`.
 */
#include "print_preflight.h"

#include <cairo.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>
#include <variant>

namespace {

bool CheckImage(const std::string& path, std::string& error) {
  std::error_code ignored;
  if (!std::filesystem::exists(path, ignored)) {
    error = "image " + path + " does not exist";
    return false;
  }
  if (std::filesystem::is_directory(path, ignored)) {
    error = "image " + path + " is a folder, not a PNG picture";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) {
    error = "image " + path + " cannot be read";
    return false;
  }
  // Cairo tells a file that is no PNG from a PNG it cannot decode only by "no memory".
  static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
  // A file of fewer than eight bytes fails the read and is refused here too; the ending zero of
  // kSignature is not compared.
  char start[8] = {};
  if (!in.read(start, sizeof start) || std::memcmp(start, kSignature, sizeof start) != 0) {
    error = "image " + path + " is not a PNG picture";
    return false;
  }
  // Cairo hands back a surface even on failure, so the status is taken from it and it is destroyed
  // either way.
  cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
  const cairo_status_t status = cairo_surface_status(image);
  cairo_surface_destroy(image);
  if (status == CAIRO_STATUS_SUCCESS) return true;
  error = "image " + path + " cannot be decoded: " + cairo_status_to_string(status);
  return false;
}

bool CheckSaveJob(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  if (fs::is_directory(path, ignored)) {
    error = "--save-job " + path + " is a folder; give a file name";
    return false;
  }
  const fs::path parent = fs::path(path).parent_path();
  // A bare name such as out.bin has no parent part and means the current folder.
  const std::string folder = parent.empty() ? "." : parent.string();
  if (!fs::is_directory(folder, ignored)) {
    error = "--save-job " + path + ": the folder " + folder + " does not exist";
    return false;
  }
  if (access(folder.c_str(), W_OK) != 0) {
    error = "--save-job " + path + ": the folder " + folder + " cannot be written";
    return false;
  }
  return true;
}

}  // namespace

bool CheckBeforePrinting(const PrintOptions& options, const Document& document,
                         std::string& error) {
  if (!options.saveJob.empty() && !CheckSaveJob(options.saveJob, error)) return false;
  std::set<std::string> checked;
  for (const PageDescription& page : document.pages) {
    for (const DrawCall& call : page.calls) {
      const auto* blit = std::get_if<BlitCall>(&call);
      // The insert reports false for a path already seen, so a picture used on ten pages is
      // decoded once.
      if (blit == nullptr || !checked.insert(blit->imagePath).second) continue;
      if (!CheckImage(blit->imagePath, error)) return false;
    }
  }
  return true;
}
