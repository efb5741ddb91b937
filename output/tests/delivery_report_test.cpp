/*
 * Checks the text of the delivery report, how its file is replaced and where its path comes from.
 * The format test compares whole strings, so a change to spacing or field order shows up. The file
 * tests work in a temporary prefix whose drive_c folder stands for C:.
 */
#include "delivery_report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fault.h"
#include "platform_testing/temp_prefix.h"

namespace {
const std::vector<MachineDelivery> kMachines = {
    {u'E', 1, DeliveryOutcome::Stored, u"E:\\LORQUEN\\JOB.LQ"},
    {u'F', 2, DeliveryOutcome::Failed, u"the drive has 10 bytes free; the job needs 700"},
    {u'G', 0, DeliveryOutcome::Failed, u"two\nlines and \u00e9"},
    {u'H', 3, DeliveryOutcome::Skipped, u"not tried after machine 2 (F:) failed"},
};
}  // namespace

TEST(DeliveryReportTest, OneLinePerMachineThenTheCountsAndStatus) {
  // The first argument returns as the number after "end". The break in the text for G: becomes a
  // space, so each machine keeps to one line, and U+00E9 comes out as the UTF-8 bytes C3 A9.
  EXPECT_EQ(FormatDeliveryReport(1, kMachines, u""),
            "lqdelivery 1\n"
            "machine E: 1 stored E:\\LORQUEN\\JOB.LQ\n"
            "machine F: 2 failed the drive has 10 bytes free; the job needs 700\n"
            "machine G: 0 failed two lines and \xc3\xa9\n"
            "machine H: 3 skipped not tried after machine 2 (F:) failed\n"
            "end 1 stored=1 failed=2 skipped=1\n");
  // An empty list still gives the counts, and the closing message follows them on the end line.
  EXPECT_EQ(FormatDeliveryReport(3, {}, u"no machine was found"),
            "lqdelivery 1\nend 3 stored=0 failed=0 skipped=0 no machine was found\n");
}

class DeliveryReportFileTest : public TempPrefixTest {};

TEST_F(DeliveryReportFileTest, WrittenWholeOverAnEarlierOneOrNotAtAll) {
  const std::u16string path = u"C:\\report.txt";
  WriteText("drive_c/report.txt", "earlier");
  ASSERT_TRUE(WriteDeliveryReport(path, "lqdelivery 1\nend 3 stored=0 failed=0 skipped=0 x\n"));
  EXPECT_EQ(ReadText("drive_c/report.txt"), "lqdelivery 1\nend 3 stored=0 failed=0 skipped=0 x\n");
  EXPECT_FALSE(Exists("drive_c/report.txt.new"));

  // The failed write must leave the earlier report as it was and no .new file behind.
  LqFailNth(LqFault::FileWrite, 1);
  EXPECT_FALSE(WriteDeliveryReport(path, "lqdelivery 1\n"));
  LqResetFaults();
  EXPECT_EQ(ReadText("drive_c/report.txt"), "lqdelivery 1\nend 3 stored=0 failed=0 skipped=0 x\n");
  EXPECT_FALSE(Exists("drive_c/report.txt.new"));
  EXPECT_FALSE(WriteDeliveryReport(u"C:\\missing\\report.txt", "lqdelivery 1\n"));
}

TEST_F(DeliveryReportFileTest, ThePathComesFromTheEnvironment) {
  ::unsetenv("LQ_DELIVERY_REPORT");
  // An unset variable gives an empty path, not an error.
  EXPECT_EQ(DeliveryReportPath(), u"");
  ::setenv("LQ_DELIVERY_REPORT", "C:\\WINDOWS\\system32\\spool\\PRINTERS\\r.delivery", 1);
  EXPECT_EQ(DeliveryReportPath(), u"C:\\WINDOWS\\system32\\spool\\PRINTERS\\r.delivery");
  ::unsetenv("LQ_DELIVERY_REPORT");
}
