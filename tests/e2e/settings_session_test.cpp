// A settings session through lqsettings, then a print: what the person chose on the
// "Output" page is what the machine gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/job_decoder.h"
#include "machine_prefix.h"

namespace {

class SettingsSessionTest : public MachinePrefixTest {
 protected:
  int Session(const std::string& script) {
    WriteText("session", script);
    return ChildProcess({LQSETTINGS_PATH, "-p", kPrinter, "-s", PrefixFile("session")},
                        PrefixFile("lqsettings.out"))
        .Wait();
  }
  // The pen parameters the job sets for pen `number`: power, highest speed.
  bool PenOf(const DecodedJob& job, int number, int& power, int& vMax) {
    int speed = -1;
    for (const JobItem& item : job.items) {
      if (item.mnemonic == "VS" && !item.args.empty()) speed = item.args[0];
      if (item.mnemonic == "PW" && item.args.size() == 2 && item.args[1] == number) {
        power = item.args[0];
        vMax = speed;
        return true;
      }
    }
    return false;
  }
};

TEST_F(SettingsSessionTest, APensPowerAndModeChosenOnThePageReachTheMachine) {
  StartMachine('e', 1);
  ASSERT_TRUE(Serving('e'));
  // Black cut only, at 42 % and at most 1800 cm/min; OK stores it for the printer.
  ASSERT_EQ(Session("select 1024 3\n"
                    "type 1031 42\n"
                    "leave 1031\n"
                    "select 1052 1800\n"
                    "ok\n"),
            0)
      << ReadText("lqsettings.out");
  EXPECT_NE(ReadText("lqsettings.out").find("stored the laser settings"), std::string::npos);

  ASSERT_EQ(StartPrint("JOB.LQ", "saved.job", "lqprint.out")->Wait(), 0) << ReadText("lqprint.out");
  const DecodedJob job = DecodeJobFile(PrefixFile("saved.job"));
  ASSERT_TRUE(job.ok());
  int power = 0, vMax = 0;
  ASSERT_TRUE(PenOf(job, 1, power, vMax));
  EXPECT_EQ(power, 42);
  EXPECT_EQ(vMax, 1800);
  // Cut only: no raster object of layer 0 is left in the job.
  for (const JobItem& item : job.items) EXPECT_NE(item.mnemonic, "BMN");
}

}  // namespace
