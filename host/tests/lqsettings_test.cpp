// lqsettings as a person uses it through a script: the Output page's changes stored on OK
// and nowhere else, what lqoptions shows afterwards, and what it says when it cannot.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform_testing/temp_prefix.h"

namespace {

struct ToolRun {
  int exitCode;
  std::string out;
  std::string err;
};

class LqsettingsTest : public TempPrefixTest {
 protected:
  void SetUp() override {
    TempPrefixTest::SetUp();
    AddPrinter(u"MODEL-00(USB)");
  }

  // Runs either tool in the test's prefix. The script file is written for each call, empty if none
  // is given, so standard input is a file and a tool that reads it meets the end instead of
  // waiting at a terminal.
  ToolRun Run(const std::string& program, const std::vector<std::string>& args,
              const std::string& script = "") {
    WriteText("script", script);
    std::string command = "LQ_PREFIX='" + prefix_ + "' " + program;
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " <'" + PrefixFile("script") + "' >'" + PrefixFile("out") + "' 2>'" +
               PrefixFile("err") + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText("out"), ReadText("err")};
  }
  // "-s -" makes lqsettings take its script from standard input, which Run connects to the script
  // file.
  ToolRun Session(const std::string& script) {
    return Run(LQSETTINGS_PATH, {"-p", "MODEL-00(USB)", "-s", "-"}, script);
  }
  // Asks lqoptions, a separate program, so a test sees what was really stored and not what
  // lqsettings believes.
  std::string Options() { return Run(LQOPTIONS_PATH, {"-p", "MODEL-00(USB)"}).out; }
  std::string Stored() { return ReadText("printers/MODEL-00(USB)/private"); }
};

// Mirror, both coefficients typed and pulled into their range, automatic output by name.
const std::string kChanges =
    "click 1106\n"
    "click 1112\n"
    "type 1109 1.5\n"
    "leave 1109\n"
    "type 1111 0.98\n"
    "leave 1111\n"
    "click 1124\n"
    "type 1126 JOB.LQ\n"
    "leave 1126\n";

// The typed 1.5 is out of range and comes back as 1.03, while 0.98 is within range and stays as it
// is.
TEST_F(LqsettingsTest, OkStoresWhatLqoptionsThenShows) {
  const ToolRun run = Session(kChanges + "ok\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("stored the laser settings of MODEL-00(USB)"), std::string::npos)
      << run.out;
  const std::string options = Options();
  for (const char* line :
       {"\nMirror=1\n", "\nCoefficientX=1.03\n", "\nCoefficientY=0.98\n",
        "\nCoefficientDefault=0\n", "\nAutoOutput=1\n", "\nAutoOutputName=JOB.LQ\n"}) {
    EXPECT_NE(options.find(line), std::string::npos) << line;
  }
}

TEST_F(LqsettingsTest, CancelAfterApplyLeavesTheStoredRecordByteForByte) {
  // Without a stored record, the comparison below would only show that nothing was created, not
  // that an existing record survives.
  ASSERT_EQ(Session("click 1105\nok\n").exitCode, 0);  // something stored to keep
  const std::string before = Stored();
  ASSERT_EQ(before.size(), 1532u);
  // Three ways to end without OK: apply and then cancel, cancel alone, and a script that simply
  // stops. Each counts as a normal exit, and even apply must not reach the stored record.
  for (const std::string& end :
       {std::string("apply\ncancel\n"), std::string("cancel\n"), std::string("")}) {
    const ToolRun run = Session(kChanges + end);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("unchanged"), std::string::npos) << run.out;
    EXPECT_EQ(Stored(), before);
  }
}

TEST_F(LqsettingsTest, TheAboutPageAndTheRefusals) {
  ToolRun run = Run(LQSETTINGS_PATH, {"-p", "MODEL-00(USB)", "--printer-properties", "-s", "-"},
                    "show 1165\nok\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("1165 Static \"Version: 2.9.2\""), std::string::npos) << run.out;

  run = Run(LQSETTINGS_PATH, {"-p", "NO SUCH PRINTER"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("NO SUCH PRINTER"), std::string::npos);
  // A script that names an unknown control gives exit code 2 and the script line at fault, unlike
  // the 1 for an unknown printer. The ok on the next line must not take effect.
  run = Session("click 4242\nok\n");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("line 1"), std::string::npos) << run.err;
  // This covers the first session as well: it ended with ok, yet it must not have left a record
  // either.
  EXPECT_TRUE(Stored().empty());  // a failed session stores nothing
  run = Run(LQSETTINGS_PATH, {"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("usage: lqsettings"), std::string::npos);
}

// The name has 11 characters where 8.3 allows 8 before the dot. The refusal is only a message: the
// session goes on, exits with 0, and ok stores the name as typed.
TEST_F(LqsettingsTest, A83RefusalIsShownAndTheNameStays) {
  const ToolRun run = Session("click 1124\ntype 1126 TOOLONGNAME\nleave 1126\nok\n");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("Please use 8.3 naming rule!"), std::string::npos) << run.err;
  EXPECT_NE(Options().find("\nAutoOutputName=TOOLONGNAME\n"), std::string::npos);
}

}  // namespace
