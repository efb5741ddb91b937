/*
 * Builds a throwaway prefix folder around each test and points the program at it through the
 * environment. SetUp makes the folders and the c: link before it sets the variables; TearDown
 * clears the process-wide state and deletes the folder. The file helpers work beneath prefix_, so
 * they need SetUp to have run.
 */
#include "platform_testing/temp_prefix.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/fault.h"
#include "platform/msgbox.h"
#include "platform/text.h"

void TempPrefixTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lqprefix-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the string must be writable and afterwards holds the
  // real name.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  prefix_ = pattern;
  std::filesystem::create_directories(prefix_ + "/drive_c/WINDOWS/system32");
  std::filesystem::create_directories(prefix_ + "/dosdevices");
  // The target is relative to dosdevices, where the link itself lies.
  std::filesystem::create_directory_symlink("../drive_c", prefix_ + "/dosdevices/c:");
  ::setenv("LQ_PREFIX", prefix_.c_str(), 1);
  // The computer's own USB drives stay out of the tests' prefixes.
  ::setenv("LQ_MACHINE_DRIVES", "off", 1);
  LqResetFaults();
}

void TempPrefixTest::TearDown() {
  LqResetFaults();
  LqSetMessageBoxResponder({});
  ::unsetenv("LQ_PREFIX");
  ::unsetenv("LQ_MACHINE_DRIVES");
  std::error_code ignored;
  std::filesystem::remove_all(prefix_, ignored);
}

void TempPrefixTest::WriteText(const std::string& relative, const std::string& text) const {
  const std::filesystem::path path = PrefixFile(relative);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string TempPrefixTest::ReadText(const std::string& relative) const {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(PrefixFile(relative), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool TempPrefixTest::Exists(const std::string& relative) const {
  return std::filesystem::exists(PrefixFile(relative));
}

void TempPrefixTest::AddPrinter(const std::u16string& name, int color, int printQuality) const {
  // Paper sizes are tenths of a millimetre: 4000 is 400 mm.
  WriteText("printers/" + LqToUtf8(name) + "/devmode",
            "PaperWidth=4000\nPaperLength=6000\nPrintQuality=" + std::to_string(printQuality) +
                "\nColor=" + std::to_string(color) + "\n");
}

void TempPrefixTest::SetLanguage(const std::string& value) const {
  WriteText("setup.conf", "language=" + value + "\n");
}
