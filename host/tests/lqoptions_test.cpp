// lqoptions as a person or a script uses it: exit codes, messages, and what is stored.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform_testing/temp_prefix.h"

namespace {

// One finished run. The texts are copies, so a result stays usable after later runs overwrite the
// files it was read from.
struct ToolRun {
  int exitCode;
  std::string out;
  std::string err;
};

class LqoptionsTest : public TempPrefixTest {
 protected:
  // GoogleTest calls just this override, so the base class has to be set up explicitly, and before
  // the printer is added.
  void SetUp() override {
    TempPrefixTest::SetUp();
    AddPrinter(u"MODEL-00(USB)");
  }

  // In the test's prefix, or in another one; LQ_PRINTER only when given.
  ToolRun Lqoptions(const std::vector<std::string>& args, const std::string& prefix = "",
                    const std::string& printerVariable = "") {
    // LQ_PRINTER is removed first, so that a value in the tester's own environment cannot choose
    // the printer, and is set again only for a test that asks for it. The single quotes keep the
    // shell from reading the parentheses in names such as MODEL-00(USB); an argument must
    // therefore not contain a single quote itself.
    std::string command =
        "env -u LQ_PRINTER LQ_PREFIX='" + (prefix.empty() ? prefix_ : prefix) + "' " +
        (printerVariable.empty() ? "" : "LQ_PRINTER='" + printerVariable + "' ") + LQOPTIONS_PATH;
    for (const std::string& arg : args) command += " '" + arg + "'";
    // Output goes to the test's own prefix even when the tool is pointed at another one, so
    // capturing it does not create or fill the prefix being tested.
    command += " >'" + PrefixFile("out") + "' 2>'" + PrefixFile("err") + "'";
    // std::system returns a wait status, not the exit code. The code can be taken from it only
    // after a normal exit; a run ended by a signal is given as -1.
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText("out"), ReadText("err")};
  }

  bool Stored() const { return Exists("printers/MODEL-00(USB)/private"); }
};

TEST_F(LqoptionsTest, ListsTheDefaultsByFieldName) {
  const ToolRun run = Lqoptions({"-p", "MODEL-00(USB)"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The newlines on both sides make each entry match a whole line: "\nLayer0.VMax=800\n" is not
  // found in a line saying Layer0.VMax=8000.
  for (const char* line :
       {"\nModelIndex=0\n", "\nLayer0.Mode=0\n", "\nLayer1.Mode=3\n", "\nLayer0.VMax=800\n",
        "\nSuperpositionLength=0\n", "\nCoefficientX=1.00\n", "\nTopToBottom=1\n"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line;
  }
  EXPECT_FALSE(Stored());  // looking changes nothing
}

TEST_F(LqoptionsTest, ChangesAreStoredAndShownAfterwards) {
  ASSERT_EQ(Lqoptions({"-p", "MODEL-00(USB)", "-o", "VectFirst=1", "-o", "Layer0.VMax=3800", "-o",
                       "SuperpositionLength=0.5"})
                .exitCode,
            0);
  // This is a new process, so the values it prints can only come from what the first one stored.
  const ToolRun run = Lqoptions({"-p", "MODEL-00(USB)"});
  EXPECT_NE(run.out.find("\nVectFirst=1\n"), std::string::npos);
  EXPECT_NE(run.out.find("\nLayer0.VMax=3800\n"), std::string::npos);
  EXPECT_NE(run.out.find("\nSuperpositionLength=0.5\n"), std::string::npos);
  EXPECT_NE(run.out.find("stored settings"), std::string::npos);
}

// Exit code 1 stands for a printer that does not exist, 2 for a request that is wrong in itself.
// The limit is tested from both sides: Layer0.VMax=3800 is stored in the test above, 3801 is
// refused here.
TEST_F(LqoptionsTest, BadRequestsFailClearlyAndStoreNothing) {
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"-p", "MODEL-77(USB)"}, 1, "no printer named \"MODEL-77(USB)\""},
      {{"-p", "MODEL-00(USB)", "-o", "Nonsense=1"}, 2, "\"Nonsense\": no such field"},
      {{"-p", "MODEL-00(USB)", "-o", "Layer0.VMax=3801"}, 2, "Layer0.VMax=3801"},
      {{"-p", "MODEL-00(USB)", "-o", "Layer0.VPower=ten"}, 2, "Layer0.VPower=ten"},
      {{"-p", "MODEL-00(USB)", "-o", "ModelIndex=3"}, 2, "ModelIndex=3"},
      {{"-p", "MODEL-00(USB)", "-o", "VectFirst"}, 2, "expected FIELD=VALUE"},
      // one bad change keeps the good ones out as well
      {{"-p", "MODEL-00(USB)", "-o", "VectFirst=1", "-o", "GradeLevel=5"}, 2, "GradeLevel=5"},
      {{"--bogus"}, 2, "usage:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const ToolRun run = Lqoptions(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // All cases share one prefix, so a record written by one of them would fail the later ones
    // too.
    EXPECT_FALSE(Stored());
  }
}

// The first prefix does not exist; the second has a printers folder with nothing in it. The hint
// must be the same for both commands, but a request for settings first says which printer it could
// not find.
TEST_F(LqoptionsTest, AMissingPrefixOrOneWithoutPrintersSaysHowToMakeIt) {
  const std::string missing = prefix_ + "/absent";
  const std::string noPrinters = prefix_ + "/empty";
  std::filesystem::create_directories(noPrinters + "/printers");
  const std::pair<std::string, std::string> cases[] = {
      {missing, "there is no prefix at " + missing +
                    " (LQ_PREFIX names another); make one with scripts/prefix"},
      {noPrinters, "the prefix " + noPrinters + " has no printers; scripts/prefix adds them"},
  };
  for (const auto& [prefix, hint] : cases) {
    const ToolRun printers = Lqoptions({"--printers"}, prefix);
    const ToolRun settings = Lqoptions({"-p", "MODEL-00(USB)"}, prefix);
    EXPECT_EQ(printers.exitCode, 1);
    EXPECT_EQ(printers.err, "lqoptions: " + hint + "\n");
    EXPECT_EQ(printers.out, "");
    EXPECT_EQ(settings.exitCode, 1);
    EXPECT_EQ(settings.err, "lqoptions: no printer named \"MODEL-00(USB)\"; " + hint + "\n");
  }
  // Neither command may create the prefix it was asked to look in.
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(LqoptionsTest, TheDefaultPrinterIsChosenWithDashDAndLqPrinterOrDashPOverrideIt) {
  AddPrinter(u"MODEL-01(USB)");
  // Has to run before -d stores a default, or there would be a printer to fall back on.
  const ToolRun none = Lqoptions({});
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_NE(none.err.find("which printer? -p NAME, LQ_PRINTER=NAME, or a default chosen with "
                          "lqoptions -d NAME"),
            std::string::npos)
      << none.err;

  // The name is given in lower case on purpose: it is found regardless of case and echoed as
  // typed, while the registry gets the printer's own spelling.
  const ToolRun chosen = Lqoptions({"-d", "model-01(usb)"});
  ASSERT_EQ(chosen.exitCode, 0) << chosen.err;
  EXPECT_EQ(chosen.out, "default printer: \"model-01(usb)\"\n");
  EXPECT_NE(ReadText("registry/user.reg").find("MODEL-01(USB),winspool,Ne00:"), std::string::npos);

  const std::pair<ToolRun, const char*> cases[] = {
      {Lqoptions({}), "MODEL-01(USB)"},
      {Lqoptions({}, "", "MODEL-00(USB)"), "MODEL-00(USB)"},
      {Lqoptions({"-p", "MODEL-00(USB)"}), "MODEL-00(USB)"},
  };
  for (const auto& [run, printer] : cases) {
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // rfind with position 0 tests whether the output starts with the text. The comma after the
    // name rules out a longer name with the same beginning.
    EXPECT_EQ(run.out.rfind(std::string("# printer ") + printer + ",", 0), 0u) << run.out;
  }

  const ToolRun unknown = Lqoptions({"-d", "MODEL-77(USB)"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_NE(unknown.err.find("no printer named \"MODEL-77(USB)\""), std::string::npos);
  // The refused -d above must leave the earlier default in place.
  EXPECT_EQ(Lqoptions({}).out.rfind("# printer MODEL-01(USB),", 0), 0u);
  EXPECT_EQ(Lqoptions({"-d", "MODEL-00(USB)", "-o", "VectFirst=1"}).exitCode, 2);
}

// A change cannot be applied to a record that does not read, so the tool must stop instead of
// starting again from defaults and overwriting it.
TEST_F(LqoptionsTest, DamagedStoredRecordIsReportedAndKept) {
  WriteText("printers/MODEL-00(USB)/private", "not a settings record");
  const ToolRun run = Lqoptions({"-p", "MODEL-00(USB)", "-o", "VectFirst=1"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("damaged"), std::string::npos) << run.err;
  EXPECT_EQ(ReadText("printers/MODEL-00(USB)/private"), "not a settings record");
}

TEST_F(LqoptionsTest, RawWritesTheRecordBytes) {
  ASSERT_EQ(Lqoptions({"-p", "MODEL-00(USB)", "-o", "Locating=4"}).exitCode, 0);
  const ToolRun run = Lqoptions({"-p", "MODEL-00(USB)", "--raw"});
  ASSERT_EQ(run.exitCode, 0);
  // Asserted before the bytes are looked at, since the last check reads offset 1528, inside the
  // final four of 1532 bytes. That is where the Locating=4 set above turns up.
  ASSERT_EQ(run.out.size(), 1532u);
  EXPECT_EQ(run.out, ReadText("printers/MODEL-00(USB)/private"));
  EXPECT_EQ(run.out.substr(4, 4), "DPQL");  // signature 0x4C515044, little-endian
  EXPECT_EQ(run.out[1528], 4);
}

TEST_F(LqoptionsTest, ModelsListsEveryNameWithItsIndex) {
  const ToolRun run = Lqoptions({"--models"});
  ASSERT_EQ(run.exitCode, 0);
  // Several names can share an index, as both 0 entries show, so the index alone does not identify
  // a name. Position 0 also pins the list to start there, with no heading.
  EXPECT_EQ(run.out.find("0\tMODEL-00(USB)\n0\tMODEL-00B(USB)\n1\tMODEL-01(USB)\n"), 0u);
  EXPECT_NE(run.out.find("\n19\tMODEL-19C(USB)\n"), std::string::npos);
  EXPECT_NE(run.out.find("\n31\tMODEL-31(USB)\n"), std::string::npos);
}

}  // namespace
