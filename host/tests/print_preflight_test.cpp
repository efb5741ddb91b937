// What lqprint refuses before it prints: pictures it could not draw, a job copy it could
// not keep.
#include "print_preflight.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Each test gets a folder of its own with one real PNG and two files that are not, and the folder
// is removed afterwards.
class PrintPreflightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "preflight-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable string, and the folder's name is
    // known only after the call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    std::filesystem::copy_file(EXAMPLES_DIR "/photo.png", folder_ + "/photo.png");
    // The name ends in .png but the content is text, so a check of the extension alone would let
    // it through. The unnamed stream closes at the end of the statement, which puts the text on
    // disk before a test reads it.
    std::ofstream(folder_ + "/notes.png") << "not a picture\n";
    std::ofstream(folder_ + "/drawing.svg") << "<svg xmlns='http://www.w3.org/2000/svg'/>\n";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // A document of two pages drawing these images, the last on the second page.
  Document WithImages(const std::vector<std::string>& names) const {
    Document document;
    document.pages.resize(2);
    for (std::size_t i = 0; i < names.size(); ++i) {
      BlitCall blit;
      blit.kind = BlitKind::StretchBlt;
      blit.left = blit.top = 0;
      blit.right = blit.bottom = 10;
      blit.imagePath = folder_ + "/" + names[i];
      // With two names the first goes to page 0 and the second to page 1; a single name leaves
      // page 0 empty. A bad last image is therefore found only if the check goes past the first
      // page.
      document.pages[i + 1 == names.size() ? 1 : 0].calls.push_back(blit);
    }
    return document;
  }

  std::string folder_;
};

TEST_F(PrintPreflightTest, ImagesThatCannotBeDrawnAreRefusedByName) {
  // Using the same good picture twice is accepted. "." leads to the folder itself, which exists
  // but is no file, and gets its own message.
  const struct {
    std::vector<std::string> images;
    std::string error;  // after the folder; empty: accepted
  } cases[] = {
      {{"photo.png", "photo.png"}, ""},
      {{"photo.png", "absent.png"}, "/absent.png does not exist"},
      {{"notes.png"}, "/notes.png is not a PNG picture"},
      {{"photo.png", "drawing.svg"}, "/drawing.svg is not a PNG picture"},
      {{"."}, "/. is a folder, not a PNG picture"},
  };
  for (const auto& c : cases) {
    std::string error;
    const bool accepted = CheckBeforePrinting({}, WithImages(c.images), error);
    EXPECT_EQ(accepted, c.error.empty()) << c.images.back();
    EXPECT_EQ(error, c.error.empty() ? "" : "image " + folder_ + c.error);
  }
}

TEST_F(PrintPreflightTest, ASaveJobFileNeedsAFolderThatExistsAndIsNoFolderItself) {
  const struct {
    std::string saveJob;
    std::string error;
  } cases[] = {
      {folder_ + "/job.lq", ""},
      {folder_ + "/absent/job.lq", "--save-job " + folder_ + "/absent/job.lq: the folder " +
                                       folder_ + "/absent does not exist"},
      {folder_, "--save-job " + folder_ + " is a folder; give a file name"},
  };
  for (const auto& c : cases) {
    // The document holds only the good picture, so the outcome depends on the saveJob path alone.
    PrintOptions options;
    options.saveJob = c.saveJob;
    std::string error;
    EXPECT_EQ(CheckBeforePrinting(options, WithImages({"photo.png"}), error), c.error.empty());
    EXPECT_EQ(error, c.error);
  }
  // The first case is accepted, but checking must not create the file it was asked about.
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/job.lq"));
}

}  // namespace
