// Whole documents printed through the print host's core and the loaded plug-in: the page's
// job, the fit check, the order of the sections, and the program started at its end.
#include "print_job.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core_device.h"
#include "machine/job_decoder.h"
#include "page_description.h"
#include "platform/devmode.h"
#include "platform/fault.h"
#include "platform/file.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "platform/spooler.h"
#include "platform/sync.h"
#include "platform/text.h"
#include "platform_testing/temp_prefix.h"
#include "settings/rotary_parameters.h"
#include "settings/settings_devmode.h"
#include "settings/settings_record.h"

namespace {

// 400 x 600 mm at 100 dpi: the machine's x runs along the 600 mm, 2362 pixels.
constexpr int kDpi = 100;
// Computed in tenths of a millimetre with 254 to the inch: 100 * 6000 / 254 is 2362, the fraction
// dropped. A drawing that reaches this x still fits, and one that reaches 2363 does not.
constexpr int kWorkWidth = kDpi * 6000 / 254;

// A shell script that takes the place of the started programs. It appends its process name and
// then one line for each argument to the launches file, which shows what was started, in which
// order, and how the command line was split.
constexpr char kRecorder[] =
    "#!/bin/sh\n{ echo \"start $LQ_PROCESS_NAME\"; for a in \"$@\"; do printf 'arg %s\\n' \"$a\"; "
    "done; } >> \"$LQ_PREFIX/launches\"\n";

// Gives each test a printer, recorder scripts for the output program and the stamp utility, and a
// responder that answers message boxes with OK and keeps them for inspection. Tests print through
// Print and then look at the saved job, the launches file and boxes_.
class PrintTest : public TempPrefixTest {
 protected:
  void SetUp() override {
    // Must come first, because the steps after it put files under the prefix. TearDown goes the
    // other way round and leaves the base class to the end.
    TempPrefixTest::SetUp();
    LqResetFaults();
    AddPrinter(u"MODEL-00(USB)", 2, kDpi);
    Install("drive_c/WINDOWS/system32/output.exe");
    ASSERT_EQ(::mkdir(PrefixFile("drive_c/program files").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(PrefixFile("drive_c/program files/utilities-usb").c_str(), 0755), 0);
    Install("drive_c/program files/utilities-usb/ace.exe");
    // The responder captures this fixture, so the earlier one is kept and put back in TearDown;
    // otherwise a later message box would call into a destroyed object.
    previous_ = LqSetMessageBoxResponder([this](const LqMessageBox& box) {
      boxes_.push_back(box);
      return IDOK;
    });
  }
  void TearDown() override {
    LqSetMessageBoxResponder(previous_);
    LqResetFaults();
    TempPrefixTest::TearDown();
  }
  void Install(const std::string& relative) {
    WriteText(relative, kRecorder);
    // Without the execute bit the program could not be started.
    ASSERT_EQ(::chmod(PrefixFile(relative).c_str(), 0755), 0);
  }

  // Parses the text and prints it with the given settings. The first page's job is saved as job
  // and the second's as job.2. The host's message is left in error_, and each call also checks
  // that a message is there exactly when the print failed.
  bool Print(const std::string& text, std::vector<std::pair<std::string, std::string>> fields,
             bool banding = true, LONG bandHeight = 100) {
    Document document;
    std::string error;
    EXPECT_TRUE(ParseDocument(text, ".", document, error)) << error;
    PrintOptions options;
    options.printer = u"MODEL-00(USB)";
    options.pluginPath = LQUSBUNI_PATH;
    options.fields = std::move(fields);
    options.banding = banding;
    options.bandHeight = bandHeight;
    options.saveJob = PrefixFile("job");
    // Cleared so that a message from an earlier print in the same test cannot be taken for this
    // one's.
    error_.clear();
    const bool ok = PrintDocument(options, document, error_);
    EXPECT_EQ(ok, error_.empty()) << error_;
    return ok;
  }
  std::string JobBytes(const std::string& name = "job") {
    return Exists(name) ? ReadText(name) : "";
  }
  // The job's mnemonics in order.
  std::vector<std::string> Words(const std::string& name = "job") {
    std::vector<std::string> words;
    for (const JobItem& item : DecodeJobFile(PrefixFile(name)).items) {
      std::string word = item.mnemonic;
      // Joins a command with its arguments by blanks, as in PU 65535 65535.
      for (std::int32_t a : item.args) word += " " + std::to_string(a);
      words.push_back(word);
    }
    return words;
  }
  // Finds the first word that begins with prefix, so a mnemonic alone finds its command whatever
  // the arguments are. It also finds longer mnemonics with the same beginning. An absent command
  // gives -1, which compares as less than every real index.
  static std::ptrdiff_t IndexOf(const std::vector<std::string>& words, const std::string& prefix) {
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (words[i].rfind(prefix, 0) == 0) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
  }
  std::vector<std::string> Launches() {
    std::vector<std::string> lines;
    // The recorder creates the file on its first start, so no file means that nothing was started.
    if (!Exists("launches")) return lines;
    std::istringstream in(ReadText("launches"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // True while one of the job's three temporary files still exists. Tests expect them to be gone
  // after a failed print as well as after a good one.
  bool JobFilesLeft() {
    return Exists("drive_c/WINDOWS/system32/lqdatatempfile") ||
           Exists("drive_c/WINDOWS/system32/lqborderheadertempfile") ||
           Exists("drive_c/WINDOWS/system32/lqbordertempfile");
  }

  std::vector<LqMessageBox> boxes_;
  LqMessageBoxResponder previous_;
  std::string error_;  // what the print host says when the print fails
};

// A closed triangle through (10,10), (right,10) and (right,200). Its largest x is right, which
// makes that one number decide whether the drawing fits.
std::string StrokeTo(int right) {
  return "page\nstroke red M 10,10 " + std::to_string(right) + ",10 " + std::to_string(right) +
         ",200 Z\n";
}

TEST_F(PrintTest, DrawingThatFitsGivesAJobAndStartsTheOutputProgram) {
  ASSERT_TRUE(Print(StrokeTo(kWorkWidth), {}));
  EXPECT_TRUE(boxes_.empty());
  const auto words = Words();
  // Index 0 pins POS to the very start of the job. OV is the last command here because no return
  // home is asked for; with HomeAfterWork a PU command ends the job.
  EXPECT_EQ(IndexOf(words, "POS"), 0);
  EXPECT_GE(IndexOf(words, "CUT"), 1);
  EXPECT_EQ(words.back(), "OV");
  EXPECT_EQ(Launches(), (std::vector<std::string>{"start output.exe"}));
  EXPECT_FALSE(JobFilesLeft());
}

TEST_F(PrintTest, OnePixelPastTheWorkAreaShowsTheMessageAndProducesNoJob) {
  // With a file already in place, the test can tell a page that saved nothing from one that saved
  // an empty or partial job.
  WriteText("job", "an earlier job");
  ASSERT_FALSE(Print(StrokeTo(kWorkWidth + 1), {}));
  EXPECT_EQ(error_, "page 1 reaches outside the machine's work area: no job was made");
  EXPECT_EQ(JobBytes(), "an earlier job");  // no job, so nothing replaces the saved one
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, u"Out of bound!");
  EXPECT_EQ(boxes_[0].caption, u"Error");
  EXPECT_EQ(boxes_[0].owner, nullptr);
  EXPECT_EQ(boxes_[0].type, MB_ICONERROR | MB_SYSTEMMODAL | MB_SETFOREGROUND);
  EXPECT_TRUE(Launches().empty());
  EXPECT_FALSE(JobFilesLeft());
}

TEST_F(PrintTest, OutOfBoundCaptionFollowsTheLanguage) {
  struct Case {
    const char* language;
    std::u16string caption;
    std::u16string text;
  };
  // For 0x0411 the text is Japanese but the caption stays English, while the two Chinese languages
  // change both.
  const Case cases[] = {{"0x0411", u"Error", u"範囲外です！"},
                        {"0x0804", u"错误", u"图形超出范围！"},
                        {"0x0404", u"錯誤", u"圖形超出範圍！"}};
  for (const Case& c : cases) {
    // The responder appends to boxes_, so the box of the previous case has to go before the count
    // is checked.
    boxes_.clear();
    SetLanguage(c.language);
    ASSERT_FALSE(Print(StrokeTo(kWorkWidth + 1), {}));
    ASSERT_EQ(boxes_.size(), 1u) << c.language;
    EXPECT_EQ(boxes_[0].caption, c.caption) << c.language;
    EXPECT_EQ(boxes_[0].text, c.text) << c.language;
  }
}

// A stroke for the vector section and a fill with text for the raster section: with Layer0.Mode 0
// this one page gives both CUT and BMN commands.
constexpr char kMixedPage[] =
    "page\n"
    "stroke blue M 10,10 300,10 300,100 Z\n"
    "fill black M 50,150 250,150 250,250 50,250 Z\n"
    "text 50,300 24 \"Hello\"\n";

TEST_F(PrintTest, VectFirstPutsTheVectorSectionBeforeTheRasterSection) {
  ASSERT_TRUE(Print(kMixedPage, {{"Layer0.Mode", "0"}, {"VectFirst", "1"}}));
  auto words = Words();
  ASSERT_GE(IndexOf(words, "BMN"), 0);
  EXPECT_LT(IndexOf(words, "CUT"), IndexOf(words, "BMN"));

  // Just VectFirst differs from the first print, so the reversed order comes from that setting
  // alone.
  ASSERT_TRUE(Print(kMixedPage, {{"Layer0.Mode", "0"}, {"VectFirst", "0"}}));
  words = Words();
  ASSERT_GE(IndexOf(words, "CUT"), 0);
  EXPECT_GT(IndexOf(words, "CUT"), IndexOf(words, "BMN"));
}

TEST_F(PrintTest, GradeModeTakesTheRasterObjectsEvenWithRotaryOrStamp) {
  BYTE rotary[kRotaryParametersSize] = {};
  FillDefaultRotaryParameters(rotary);
  // The record holds its numbers as null-terminated text: 600 from byte 0 and 80 from byte 8,
  // written over the defaults. The terminators cut off what a longer default would leave behind.
  rotary[0] = '6';
  rotary[1] = '0';
  rotary[2] = '0';
  rotary[3] = 0;
  rotary[8] = '8';  // the diameter: the rotary factor needs one
  rotary[9] = '0';
  rotary[10] = 0;
  WriteRotaryParameters(rotary);
  for (const char* option : {"RotaryEnabled", "StampOutput"}) {
    ASSERT_TRUE(Print(kMixedPage, {{"Layer0.Mode", "2"}, {option, "1"}})) << option;
    const auto words = Words();
    // SCU shows that the objects went out in grade mode. The checks that follow show that neither
    // option took them over: there is no BMN or SR1 command, and no bitmap was written for the
    // stamp utility.
    EXPECT_GE(IndexOf(words, "SCU"), 0) << option << " " << ::testing::PrintToString(words);
    EXPECT_EQ(IndexOf(words, "BMN"), -1) << option;
    EXPECT_EQ(IndexOf(words, "SR1"), -1) << option;
    EXPECT_FALSE(Exists("drive_c/stamp.bmp")) << option;
  }
}

// Stores both numbers as text in a record that is otherwise zero. The zeros after each text
// terminate it, so a text must be shorter than its field.
void StoreRotarySize(const char* width, const char* diameter) {
  BYTE rotary[kRotaryParametersSize] = {};
  std::memcpy(rotary + kRotaryWidthOffset, width, std::strlen(width));
  std::memcpy(rotary + kRotaryDiameterOffset, diameter, std::strlen(diameter));
  WriteRotaryParameters(rotary);
}

TEST_F(PrintTest, RotaryDiameterThatCannotMakeTheJobIsRefusedBeforeAnythingIsWritten) {
  // The page is 400 mm high, 15748 units of 1/1000 inch: in eighth steps with the doubled
  // factor the diameter must be at least 0.0061 mm for its y to stay within 32 bits.
  const struct {
    const char* diameter;
    bool usable;
  } cases[] = {
      {"40", true},  {"0.01", true},   {"0.00", false}, {"0.001", false}, {"1e-300", false},
      {"-5", false}, {"1e999", false}, {"nan", false},  {"", false},
  };
  // 0.01 lies above the limit of 0.0061 and passes, while 0.001 lies below it. 1e999 is beyond the
  // range of a double and nan compares false with every number, so a check for too small a value
  // would not be enough to refuse those two.
  for (const auto& c : cases) {
    boxes_.clear();
    // Files left by a usable case would otherwise look like the output of the refused one after
    // it.
    std::remove(PrefixFile("launches").c_str());
    std::remove(PrefixFile("job").c_str());
    StoreRotarySize("1000", c.diameter);
    EXPECT_EQ(Print(StrokeTo(400), {{"RotaryEnabled", "1"}}), c.usable) << c.diameter;
    if (c.usable) {
      EXPECT_TRUE(boxes_.empty()) << c.diameter;
      EXPECT_GE(IndexOf(Words(), "SR 1"), 0) << c.diameter;
      EXPECT_EQ(Launches(), (std::vector<std::string>{"start output.exe"})) << c.diameter;
    } else {
      ASSERT_EQ(boxes_.size(), 1u) << c.diameter;
      EXPECT_EQ(boxes_[0].text,
                u"The rotary diameter is not usable! Enter the workpiece's diameter in the "
                u"Rotary Parameters Settings.");
      EXPECT_EQ(boxes_[0].caption, u"Error");
      EXPECT_EQ(error_,
                "page 1: the rotary diameter cannot make the job (none entered, not positive, or "
                "too small): no job was made");
      EXPECT_FALSE(Exists("job")) << c.diameter;
      EXPECT_TRUE(Launches().empty()) << c.diameter;
    }
    EXPECT_FALSE(JobFilesLeft()) << c.diameter;
  }
}

TEST_F(PrintTest, AStoredRecordIsCheckedBeforeThePrintAndAFaultNamed) {
  // The printer's stored record: the defaults with one field changed, as lqoptions would
  // store them, or bytes that no driver wrote.
  auto storeWith = [this](std::int32_t strength) {
    DEVMODEW devmode{};
    devmode.dmColor = DMCOLOR_COLOR;
    SettingsRecord record;
    HANDLE printer = nullptr;
    std::u16string name = u"MODEL-00(USB)";
    ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
    // The defaults fill the record first, so the strength set afterwards is the one field that
    // differs from them.
    FillDefaultSettings(printer, record.data(), &devmode);
    ClosePrinter(printer);
    record.view().SetStampStrength(strength);
    // Writing the file directly puts the value into the store without a check on the way, so that
    // it is the print that has to find it.
    WriteText("printers/MODEL-00(USB)/private",
              std::string(reinterpret_cast<const char*>(record.data()), SettingsRecord::size()));
  };
  // Eleven bytes that begin like a proper record: 1532 with the low byte first, which is 0xFC
  // 0x05, and at byte 4 the signature 0x4C515044, also low byte first. What gives the damage away
  // is the length.
  std::string elevenBytes(11, '\0');
  elevenBytes[0] = static_cast<char>(1532 & 0xFF);
  elevenBytes[1] = static_cast<char>(1532 >> 8);
  const char signature[] = {0x44, 0x50, 0x51, 0x4C};
  std::memcpy(elevenBytes.data() + 4, signature, 4);

  const struct {
    const char* name;
    std::function<void()> store;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string error;  // empty: printed
  } cases[] = {
      {"eleven bytes with a good header",
       [&] { WriteText("printers/MODEL-00(USB)/private", elevenBytes); },
       {},
       "the stored laser settings of printer \"MODEL-00(USB)\" are damaged: it holds only 11 "
       "bytes"},
      {"a strength beyond the page's levels",
       [&] { storeWith(1500000000); },
       {},
       "the laser settings of printer \"MODEL-00(USB)\" cannot be printed with: StampStrength "
       "is \"1500000000\" (value out of range; allowed: 0..9)"},
      {"the same, set right for the job", [&] { storeWith(20000); }, {{"StampStrength", "3"}}, ""},
      {"a strength the page offers", [&] { storeWith(9); }, {}, ""},
  };
  // The third case stores 20000 and still prints, because the job's own StampStrength of 3
  // replaces the stored value before the check. The last case uses 9, the upper end of the allowed
  // range.
  for (const auto& c : cases) {
    c.store();
    std::remove(PrefixFile("job").c_str());
    std::remove(PrefixFile("launches").c_str());
    Document document;
    std::string error;
    ASSERT_TRUE(ParseDocument(StrokeTo(400), ".", document, error));
    PrintOptions options;
    options.printer = u"MODEL-00(USB)";
    options.pluginPath = LQUSBUNI_PATH;
    options.fields = c.fields;
    options.saveJob = PrefixFile("job");
    EXPECT_EQ(PrintDocument(options, document, error), c.error.empty()) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(Exists("job"), c.error.empty()) << c.name;
    EXPECT_EQ(Launches().empty(), !c.error.empty()) << c.name;
  }
}

TEST_F(PrintTest, StampOutputStartsTheStampUtilityInstead) {
  // AutoOutput is set as well, to show that StampOutput takes precedence: the output program is
  // not started and no file name is passed.
  ASSERT_TRUE(Print(kMixedPage, {{"Layer0.Mode", "0"}, {"StampOutput", "1"}, {"AutoOutput", "1"}}));
  EXPECT_TRUE(Exists("drive_c/stamp.bmp"));
  // The raster part goes into stamp.bmp for the utility, so the job itself has no BMN command.
  EXPECT_EQ(IndexOf(Words(), "BMN"), -1);
  EXPECT_EQ(Launches(),
            (std::vector<std::string>{"start ace.exe", "arg c:\\stamp.bmp", "arg --no-mass-storage",
                                      "arg --no-save", "arg --output-once"}));
}

TEST_F(PrintTest, AutoOutputHandsTheNameOverAsOneArgument) {
  ASSERT_TRUE(Print(StrokeTo(400), {{"AutoOutput", "1"}, {"AutoOutputName", "JOB1.TXT"}}));
  // Each argument has a line of its own in the launches file, so a name that had been split would
  // show up as an extra line.
  EXPECT_EQ(Launches(), (std::vector<std::string>{"start output.exe", "arg --auto",
                                                  "arg --filename", "arg JOB1.TXT"}));
}

TEST_F(PrintTest, WriteFailureInTheRasterSectionSuppressesTheClosingCommandsAndTheLaunch) {
  const std::vector<std::pair<std::string, std::string>> fields = {
      {"Layer0.Mode", "0"}, {"VectFirst", "1"}, {"HomeAfterWork", "1"}};
  ASSERT_TRUE(Print(kMixedPage, fields));
  // The closing PU comes from HomeAfterWork and marks a job that got as far as its closing
  // commands.
  ASSERT_EQ(Words().back(), "PU 65535 65535");
  // The second print makes the same writes in the same order, so the count from this good print
  // tells which write to fail.
  const unsigned writes = LqFaultCount(LqFault::FileWrite);
  std::remove(PrefixFile("launches").c_str());

  LqFailNth(LqFault::FileWrite, writes - 1);  // the raster section's last write
  ASSERT_FALSE(Print(kMixedPage, fields));
  EXPECT_EQ(error_, "page 1: its job could not be made whole and was not passed on");
  EXPECT_TRUE(Launches().empty());
  EXPECT_FALSE(JobFilesLeft());
}

TEST_F(PrintTest, BandedAndUnbandedPagesFinishOncePerPageWithTheSameJob) {
  const std::string document = std::string(kMixedPage) + "page\nline green 5,5 90,700\n" +
                               "bitblt 100,400,300,200 " + EXAMPLES_DIR + "/photo.png\n";
  const std::vector<std::pair<std::string, std::string>> fields = {{"Layer0.Mode", "0"}};
  struct Case {
    bool banding;
    LONG bandHeight;
  };
  std::string first, second;
  // The page is 400 mm high, about 1575 rows at 100 dpi. A height of 4000 therefore takes it in
  // one band, while 7 cuts it into 225, with many band edges running through the drawn objects.
  for (const Case& c : {Case{true, 4000}, Case{true, 7}, Case{true, 100}, Case{false, 0}}) {
    // The recorder appends, so starts from the previous run would be counted again.
    std::remove(PrefixFile("launches").c_str());
    ASSERT_TRUE(Print(document, fields, c.banding, c.bandHeight));
    // One start for each of the two pages, however many bands a page was drawn in.
    EXPECT_EQ(Launches(), (std::vector<std::string>{"start output.exe", "start output.exe"}));
    // The first run supplies the reference, and the other three must match it byte for byte.
    if (first.empty()) {
      first = JobBytes("job");
      second = JobBytes("job.2");
      EXPECT_GE(IndexOf(Words("job.2"), "BMN"), 0);
    } else {
      // Comparing inside EXPECT_TRUE keeps the binary job out of the failure message.
      EXPECT_TRUE(JobBytes("job") == first) << c.bandHeight;
      EXPECT_TRUE(JobBytes("job.2") == second) << c.bandHeight;
    }
  }
}

TEST_F(PrintTest, TheOutputProgramsExitCodeDecidesWhetherThePageWasDelivered) {
  struct Case {
    const char* program;  // the output program's script; null: none installed
    bool delivered;
  };
  // Just exit code 0 counts as delivered. The script that kills itself ends by a signal and has no
  // exit code of its own, and it fails the page like the others.
  const Case cases[] = {{"#!/bin/sh\nexit 0\n", true},
                        {"#!/bin/sh\nexit 1\n", false},
                        {"#!/bin/sh\nexit 3\n", false},
                        {"#!/bin/sh\nkill -9 $$\n", false},
                        {nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program != nullptr ? c.program : "no program");
    // SetUp has installed the recorder here, and the last case needs the program to be absent.
    std::remove(PrefixFile("drive_c/WINDOWS/system32/output.exe").c_str());
    std::remove(PrefixFile("job").c_str());
    if (c.program != nullptr) {
      WriteText("drive_c/WINDOWS/system32/output.exe", c.program);
      ASSERT_EQ(::chmod(PrefixFile("drive_c/WINDOWS/system32/output.exe").c_str(), 0755), 0);
    }
    EXPECT_EQ(Print(StrokeTo(400), {}), c.delivered);
    if (!c.delivered) {
      EXPECT_EQ(error_,
                "page 1: the output program could not be started or did not deliver the job");
    }
    // The job is saved only for a page that was delivered, so a failed page leaves no file behind.
    EXPECT_EQ(Exists("job"), c.delivered);
    EXPECT_FALSE(JobFilesLeft());
  }
}

TEST_F(PrintTest, AFailedProcessStartFailsThePage) {
  // The output program is installed and would succeed; it is the start itself that fails. The
  // message is the same as for a program that ran and failed.
  LqFailNth(LqFault::ProcessStart, 1);
  EXPECT_FALSE(Print(StrokeTo(400), {}));
  EXPECT_TRUE(Launches().empty());
  EXPECT_EQ(error_, "page 1: the output program could not be started or did not deliver the job");
}

// Every allocation and every write of a print failing in turn: the page either absorbs the
// failure with the very job of the print without faults, or fails with nothing started.
TEST_F(PrintTest, EveryFailedAllocationOrWriteGivesTheRightJobOrFailsWithNothingStarted) {
  // The whole document is printed again for each allocation and each write, so whatever is added
  // here lengthens the test by much more than one print.
  const std::string document =
      "page\n"
      "stroke blue M 10,10 300,10 300,100 Z\n"
      "stroke red M 400,400 500,400 M 520,420 600,400 650,480\n"
      "line green 5,5 90,300\nline green 90,300 200,300\nline green 20,500 20,600\n"
      "fill black M 50,150 250,150 250,154 50,154 Z\n"  // few rows: each is an allocation
      "text 50,300 6 \"Hi\"\n";
  const std::vector<std::pair<std::string, std::string>> fields = {
      {"Layer0.Mode", "0"}, {"HomeAfterWork", "1"}, {"InnerFirst", "1"}, {"PathOptimize", "1"}};
  for (LqFault kind : {LqFault::Allocation, LqFault::FileWrite}) {
    LqResetFaults();
    ASSERT_TRUE(Print(document, fields)) << error_;
    const std::string right = JobBytes();
    // The count from the print without faults bounds the loop: n = 1 fails the first call of this
    // kind and n = calls the last.
    const unsigned calls = LqFaultCount(kind);
    // With no calls counted the loop would not run and the test would pass without having tried a
    // single failure.
    ASSERT_GT(calls, 10u);
    for (unsigned n = 1; n <= calls; ++n) {
      SCOPED_TRACE(::testing::Message()
                   << (kind == LqFault::Allocation ? "alloc " : "write ") << n);
      std::remove(PrefixFile("job").c_str());
      std::remove(PrefixFile("launches").c_str());
      // Clears the previous round's fault and count, so that n is counted from the start of this
      // print.
      LqResetFaults();
      LqFailNth(kind, n);
      // A failure that was absorbed must not show in the job: it has to equal the fault-free one
      // and start the program once.
      if (Print(document, fields)) {
        EXPECT_TRUE(JobBytes() == right);
        EXPECT_EQ(Launches().size(), 1u);
      } else {
        EXPECT_FALSE(error_.empty());
        EXPECT_TRUE(Launches().empty());
        EXPECT_FALSE(Exists("job"));
      }
      EXPECT_FALSE(JobFilesLeft());
    }
  }
}

// Prints on a system set up as major version 6, where the output program is started by way of a
// running shell process in the user's session. SetUp puts sleep in the shell's place but does not
// run it; a test that needs a shell calls StartShell.
class Version6Test : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    WriteText("setup.conf", "os_major=6\n");
    ASSERT_EQ(symlink("/bin/sleep", PrefixFile("drive_c/WINDOWS/explorer.exe").c_str()), 0);
  }
  void TearDown() override {
    // The handle is null when the test started no shell. Otherwise the process is ended and waited
    // for before the base class clears away the prefix it was started from.
    if (shell_.hProcess != nullptr) {
      TerminateProcess(shell_.hProcess, 0);
      WaitForSingleObject(shell_.hProcess, INFINITE);
      CloseHandle(shell_.hProcess);
      CloseHandle(shell_.hThread);
    }
    PrintTest::TearDown();
  }
  void StartShell(DWORD session) {
    STARTUPINFOW startup{};
    // The system may write to the command line, so it needs a buffer of its own. 30 is the time in
    // seconds that sleep stays alive unless TearDown ends it sooner.
    std::u16string line = u"30";
    HANDLE token = LqCreateSessionToken(session, static_cast<DWORD>(getuid()));
    ASSERT_TRUE(CreateProcessAsUserW(token, u"C:\\WINDOWS\\explorer.exe", line.data(), nullptr,
                                     nullptr, FALSE, 0, nullptr, nullptr, &startup, &shell_));
    // The new process does not depend on this handle, so it can be closed at once.
    CloseHandle(token);
  }
  PROCESS_INFORMATION shell_{};
};

// Nothing takes the job on: the page fails instead of ending as if it had been delivered.
TEST_F(Version6Test, WithoutAShellProcessNothingStartsAndThePageFails) {
  ASSERT_FALSE(Print(StrokeTo(400), {}));
  EXPECT_EQ(error_, "page 1: the output program could not be started or did not deliver the job");
  EXPECT_TRUE(Launches().empty());
  EXPECT_FALSE(JobFilesLeft());
}

TEST_F(Version6Test, ShellOfAnotherSessionIsNotTaken) {
  // The user's session is 1, as the next test shows. A shell in session 2 has to be passed over,
  // and the page then fails as it does with no shell.
  StartShell(2);
  ASSERT_FALSE(Print(StrokeTo(400), {}));
  EXPECT_TRUE(Launches().empty());
}

TEST_F(Version6Test, ShellOfTheUsersSessionStartsTheOutputProgram) {
  StartShell(1);
  ASSERT_TRUE(Print(StrokeTo(400), {}));
  EXPECT_EQ(Launches(), (std::vector<std::string>{"start output.exe"}));
}

// cairo and fontconfig keep caches for the life of the process; they go at its end.
class DrawingCaches : public ::testing::Environment {
 public:
  void TearDown() override { ReleaseDrawingCaches(); }
};
// Initialising this constant registers the environment before main runs the tests. googletest
// takes ownership of the object and deletes it.
const auto* const kCaches = ::testing::AddGlobalTestEnvironment(new DrawingCaches);

}  // namespace
