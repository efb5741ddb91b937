/*
 * Feeds report texts to ParseDeliveryReport and checks both what it reads and what it turns down.
 * A readable text starts with the line "lqdelivery 1", has a line per machine and closes with an
 * end line that gives a status, three counts and an optional message. The first test follows those
 * parts into the status, machines and message of the result. The second damages the text in one
 * way after another and expects no result and a filled error string.
 */
#include "delivery_report.h"

#include <gtest/gtest.h>

#include <string>

TEST(DeliveryReportTest, AWellFormedReportIsReadLineByLine) {
  std::string error;
  // The ids sit at the edges of what is accepted: 25 is read here while 26 is refused in the next
  // test, and 0 stands on the skipped machine. The last detail ends in a valid two-byte UTF-8
  // character.
  const auto report = ParseDeliveryReport(
      "lqdelivery 1\n"
      "machine E: 1 stored E:\\LORQUEN\\JOB.LQ\n"
      "machine F: 25 failed the drive has 10 bytes free; the job needs 700\n"
      "machine G: 0 skipped not tried after machine 25 (F:) failed \xc3\xa9\n"
      "end 1 stored=1 failed=1 skipped=1\n",
      error);
  ASSERT_TRUE(report) << error;
  EXPECT_EQ(report->status, 1);
  EXPECT_FALSE(report->DeliveredEverywhere());
  ASSERT_EQ(report->machines.size(), 3u);
  EXPECT_EQ(report->machines[0].drive, 'E');
  EXPECT_EQ(report->machines[0].id, 1);
  EXPECT_EQ(report->machines[0].outcome, DeliveredMachine::Outcome::Stored);
  EXPECT_EQ(report->machines[0].detail, "E:\\LORQUEN\\JOB.LQ");
  EXPECT_EQ(report->machines[1].outcome, DeliveredMachine::Outcome::Failed);
  EXPECT_EQ(report->machines[2].id, 0);
  EXPECT_EQ(report->machines[2].outcome, DeliveredMachine::Outcome::Skipped);
  EXPECT_EQ(report->message, "");

  // With no machine lines at all, status 3 is still a readable report, and the text after the
  // counts becomes the message.
  const auto nowhere = ParseDeliveryReport(
      "lqdelivery 1\nend 3 stored=0 failed=0 skipped=0 no machine was found\n", error);
  ASSERT_TRUE(nowhere) << error;
  EXPECT_EQ(nowhere->status, 3);
  EXPECT_EQ(nowhere->message, "no machine was found");
  EXPECT_TRUE(ParseDeliveryReport("lqdelivery 1\nmachine E: 1 stored E:\\J\nend 0 stored=1 "
                                  "failed=0 skipped=0\n",
                                  error)
                  ->DeliveredEverywhere());
}

TEST(DeliveryReportTest, ADamagedReportIsNotBelieved) {
  const std::string good = "machine E: 1 stored E:\\J\n";
  // Most cases keep the rest of the report consistent, so that one fault has to cause the refusal.
  // "cut short" lacks just the newline after the end line, and "count disagrees" claims two stored
  // where one is listed.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"other file", "hello\n"},
      {"other version", "lqdelivery 2\nend 3 stored=0 failed=0 skipped=0 x\n"},
      {"no end", "lqdelivery 1\n" + good},
      {"cut short", "lqdelivery 1\n" + good + "end 0 stored=1 failed=0 skipped=0"},
      {"after the end", "lqdelivery 1\nend 3 stored=0 failed=0 skipped=0 x\n" + good},
      {"count disagrees", "lqdelivery 1\n" + good + "end 0 stored=2 failed=0 skipped=0\n"},
      {"success without a machine", "lqdelivery 1\nend 0 stored=0 failed=0 skipped=0\n"},
      {"success with a failure",
       "lqdelivery 1\n" + good + "machine F: 2 failed x\nend 0 stored=1 failed=1 skipped=0\n"},
      {"failure when all stored", "lqdelivery 1\n" + good + "end 1 stored=1 failed=0 skipped=0\n"},
      {"drive", "lqdelivery 1\nmachine e: 1 stored E:\\J\nend 0 stored=1 failed=0 skipped=0\n"},
      {"id", "lqdelivery 1\nmachine E: 26 stored E:\\J\nend 0 stored=1 failed=0 skipped=0\n"},
      {"signed id",
       "lqdelivery 1\nmachine E: +1 stored E:\\J\nend 0 stored=1 failed=0 skipped=0\n"},
      {"outcome", "lqdelivery 1\nmachine E: 1 sent E:\\J\nend 0 stored=1 failed=0 skipped=0\n"},
      {"no detail", "lqdelivery 1\nmachine E: 1 stored\nend 0 stored=1 failed=0 skipped=0\n"},
      {"control character",
       "lqdelivery 1\nmachine E: 1 stored E:\\\x1b[2J\nend 0 stored=1 failed=0 skipped=0\n"},
      {"bad UTF-8",
       "lqdelivery 1\nmachine E: 1 stored E:\\\xc3\nend 0 stored=1 failed=0 skipped=0\n"},
      {"status", "lqdelivery 1\nend 300 stored=0 failed=0 skipped=0 x\n"},
      {"too long", "lqdelivery 1\n" + std::string(70000, 'x') + "\n"},
      {"too many machines",
       [] {
         // The end line also says 27, so a wrong count cannot be what gets this text refused.
         std::string text = "lqdelivery 1\n";
         for (int i = 0; i < 27; ++i) text += "machine E: 1 failed x\n";
         return text + "end 1 stored=0 failed=27 skipped=0\n";
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new string for each case, so a message left by the case before cannot satisfy the check
    // below.
    std::string error;
    EXPECT_FALSE(ParseDeliveryReport(c.text, error));
    EXPECT_FALSE(error.empty());
  }
}
