// The command-line front end, run as a user would run it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "command/scramble.h"

namespace {

// Runs the built lqjob in a folder of its own for each test, which holds the job files, the
// pictures and the captured output.
class LqjobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "lqjob-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Binary mode keeps scrambled bytes as they are. The stream is a temporary that closes at the
  // end of its statement, so the file is complete before lqjob opens it.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  static std::string Scrambled(const std::string& text) {
    std::string bytes;
    for (char c : text) {
      bytes += static_cast<char>(ScrambleCommandByte(static_cast<std::uint8_t>(c)));
    }
    return bytes;
  }

  // Exit status, standard output and standard error of lqjob with these arguments.
  int Run(const std::string& arguments) {
    // The shell splits this line, so arguments arrive unquoted and must not hold blanks or shell
    // characters inside one value. Both outputs are overwritten by the next run.
    const std::string command =
        std::string(LQJOB_PATH) + " " + arguments + " >" + folder_ + "/out 2>" + folder_ + "/err";
    // system returns a wait status and not the exit code, so it has to be unpacked below; -1
    // stands for a command that did not exit normally.
    const int status = std::system(command.c_str());
    out_ = Read(folder_ + "/out");
    err_ = Read(folder_ + "/err");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // A file that cannot be opened reads as an empty string, so a test that must tell missing from
  // empty asks the file system instead.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string folder_;
  std::string out_;
  std::string err_;
};

TEST_F(LqjobTest, DumpsOneCommandPerLine) {
  const std::string file = Write("job", Scrambled("POS0,0,10,20,0;") + "PU0,20;OV;");
  EXPECT_EQ(Run("dump " + file), 0);
  // The offsets follow from the text: "POS0,0,10,20,0;" is 15 bytes long and "PU0,20;" is 7, so OV
  // starts at 22.
  EXPECT_EQ(out_,
            "       0 scrambled POS 0,0,10,20,0\n"
            "      15 plain     PU 0,20\n"
            "      22 plain     OV\n");
  EXPECT_EQ(err_, "");
}

TEST_F(LqjobTest, AStoredJobsTrailerIsShownAsPadding) {
  const std::string file = Write("job", "PU0,20;OV;" + std::string(100, '*'));
  EXPECT_EQ(Run("dump " + file), 0);
  // The padding gets a row of its own at 7 + 3 = 10, the first byte after the last command.
  EXPECT_EQ(out_,
            "       0 plain     PU 0,20\n"
            "       7 plain     OV\n"
            "      10 padding   100 bytes of \"*\"\n");
  EXPECT_EQ(err_, "");
}

TEST_F(LqjobTest, AMalformedFileEndsWithTheFaultAndFailure) {
  const std::string file = Write("job", "PU1,2;PD3,");
  EXPECT_EQ(Run("dump " + file), 1);
  // Commands decoded before the fault are still listed on standard output, while the fault goes to
  // standard error. Its offset is the end of the file: 6 bytes of PU and 4 of "PD3,".
  EXPECT_EQ(out_, "       0 plain     PU 1,2\n");
  EXPECT_EQ(err_, "lqjob: " + file + ": offset 10: \"PD\" ends without ';'\n");
}

TEST_F(LqjobTest, AMissingFileFails) {
  EXPECT_EQ(Run("dump " + folder_ + "/absent"), 1);
  EXPECT_NE(err_.find("cannot open"), std::string::npos) << err_;
}

// Wrong usage exits with 2, which lets a script tell it from a job that cannot be read, where the
// status is 1.
TEST_F(LqjobTest, WrongUsageSaysWhatIsWrongThenTheUsage) {
  const std::string file = Write("job", "PU1,2;");
  const std::pair<std::string, std::string> cases[] = {
      {"show x", "no command show; the commands are dump, preview and estimate"},
      {"", "say what to do: dump, preview or estimate"},
      {"dump", "dump takes one job file"},
      {"dump " + file + " --dpi 3", "dump takes no options"},
      {"preview " + file, "preview takes a job file and the PNG to write"},
      {"preview " + file + " x.png --dpi", "--dpi needs a value"},
      {"preview " + file + " x.png --colour 1", "unknown option --colour"},
      {"--help=3", "unknown option --help=3"},
      {"estimate " + file + " --dpi 3", "estimate takes no picture options"},
      {"estimate " + file + " --acceleration 0", "--acceleration takes a positive number, not 0"},
      {"preview " + file + " x.png --turnaround 1", "preview takes no motion options"},
  };
  for (const auto& [arguments, complaint] : cases) {
    EXPECT_EQ(Run(arguments), 2) << arguments;
    // Matching at position 0 demands that the complaint comes first and the usage directly after
    // it; the rest of the usage text may change freely.
    EXPECT_EQ(err_.rfind("lqjob: " + complaint + "\nusage: lqjob dump FILE\n", 0), 0u) << err_;
    EXPECT_EQ(out_, "") << arguments;
  }
}

TEST_F(LqjobTest, HelpGoesToStandardOutputAndSucceeds) {
  // The last case shows that --help wins over the complaint about the files preview would
  // otherwise need.
  for (const char* arguments : {"--help", "-h", "preview --help"}) {
    EXPECT_EQ(Run(arguments), 0) << arguments;
    EXPECT_EQ(out_.rfind("usage: lqjob dump FILE\n", 0), 0u) << out_;
    EXPECT_NE(out_.find("--save-job"), std::string::npos) << out_;
    EXPECT_EQ(err_, "");
  }
}

TEST_F(LqjobTest, EstimateSaysTheRunTimeAndTheModelItAssumed) {
  const std::string file = Write("job", Scrambled("CMV10;VS600;PU0,0;PD1000,0;PU10000,0;"));
  EXPECT_EQ(Run("estimate " + file), 0) << err_;
  // The travel can be worked out by hand: 9000 units at 1000 to the inch are 228.6 mm. Ramps at
  // 2000 mm/s² to 300 mm/s and back take 0.3 s and cover 45 mm, and the other 183.6 mm take 0.612
  // s, together about 0.9 s. With 0.3 s of cutting that makes 1.2 s.
  EXPECT_EQ(out_, file +
                      ": about 1.2 s on the machine (cutting 0.3 s, engraving 0.0 s, travel "
                      "0.9 s); at 2000 mm/s², travel 300 mm/s, turnaround 0.02 s\n");
  // Changed assumptions must show up in the sentence, so that a reader knows what the time rests
  // on.
  EXPECT_EQ(Run("estimate " + file + " --travel-speed 600 --acceleration 4000"), 0) << err_;
  EXPECT_NE(out_.find("at 4000 mm/s², travel 600 mm/s, turnaround 0.02 s"), std::string::npos)
      << out_;
}

TEST_F(LqjobTest, AFolderOrAnEmptyJobIsRefusedByName) {
  const std::string empty = Write("empty", "");
  const std::pair<std::string, std::string> cases[] = {
      {folder_, "a folder, not a job file"},
      {empty, "an empty job, without a single command"},
  };
  for (const auto& [file, reason] : cases) {
    for (const std::string& command :
         {"dump " + file, "preview " + file + " " + folder_ + "/p.png"}) {
      EXPECT_EQ(Run(command), 1) << command;
      // The folder is refused by DecodeJobFile, whose errors carry offset 0; the line for the
      // empty job has no offset.
      EXPECT_EQ(err_,
                "lqjob: " + file + ": " + (file == folder_ ? "offset 0: " : "") + reason + "\n");
      EXPECT_EQ(out_, "");
    }
  }
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/p.png"));
}

TEST_F(LqjobTest, PreviewWritesThePictureAndSaysWhatItDrew) {
  const std::string file = Write("job", Scrambled("SP2;PU0,0;PD9,4;"));
  const std::string png = folder_ + "/job.png";
  EXPECT_EQ(Run("preview " + file + " " + png + " --dpi 1000"), 0) << err_;
  // At 1000 units to the inch and 1000 dpi one unit is one pixel. Both ends of a move are drawn,
  // so x from 0 to 9 needs 10 pixels and y from 0 to 4 needs 5.
  EXPECT_EQ(out_, png +
                      ": 10 x 5 pixels at 1000 dpi; 1 cuts, 1 travels, 0 raster lines, "
                      "0 grade moves\n");
  // These are the eight signature bytes that open a PNG file. None of them is zero, so a plain
  // string literal can hold them.
  EXPECT_EQ(Read(png).substr(0, 8), "\x89PNG\r\n\x1a\n");
  // Model 26 counts 250 units to the inch: the same moves span four times the pixels.
  EXPECT_EQ(Run("preview " + file + " " + png + " --model 26 --dpi 1000"), 0) << err_;
  // Four pixels to the unit: 9 * 4 + 1 = 37 and 4 * 4 + 1 = 17.
  EXPECT_EQ(out_.substr(0, out_.find(" at ")), png + ": 37 x 17 pixels");
}

TEST_F(LqjobTest, PreviewOfAMalformedFileFailsWithTheFault) {
  const std::string file = Write("job", "PU1,2;PD3,");
  const std::string png = folder_ + "/job.png";
  EXPECT_EQ(Run("preview " + file + " " + png), 1);
  EXPECT_EQ(err_, "lqjob: " + file + ": offset 10: \"PD\" ends without ';'\n");
  // A job with a fault must not leave a picture behind, not even one of the moves before the
  // fault.
  EXPECT_FALSE(std::filesystem::exists(png));
}

TEST_F(LqjobTest, PreviewRefusesBadOptions) {
  // The job itself is well formed, so a status of 2 can come from the options alone.
  const std::string file = Write("job", "PU1,2;");
  const std::string png = folder_ + "/job.png";
  for (const char* options : {"--model 32", "--model x", "--dpi 0", "--dpi -3", "--resolution 0",
                              "--colour 1", "--dpi"}) {
    EXPECT_EQ(Run("preview " + file + " " + png + " " + options), 2) << options;
  }
  EXPECT_FALSE(std::filesystem::exists(png));
}

}  // namespace
