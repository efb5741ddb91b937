// The few words lqprint says about each page's job.
#include "job_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Goes by the string's length, so the zero bytes inside the raster case are kept.
std::vector<std::uint8_t> Bytes(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// A path is a run of pen-down moves: in the first case PD1,1 and PD2,2 make one and PD6,6 after
// PU5,5 makes the second. Pens are counted once each, so SP2, SP3 and SP2 again give 3 paths on 2
// pens. The raster zeros are built by length because a plain literal would end at the first one. A
// kB is 1000 bytes: 6 + 1494 = 1500 reads as 1.5 kB. The last job breaks off at its end, offset
// 16, and the path read before that still counts.
TEST(JobSummary, CountsPathsPensAndRasterWorkAndGivesTheSize) {
  const struct {
    std::string job;
    std::string said;
  } cases[] = {
      {"PU0,0;PD1,1;PD2,2;PU5,5;PD6,6;OV;", "job of 33 bytes (2 cut paths on 1 pen)"},
      {"SP2;PU0,0;PD1,1;SP3;DU1,1;DD2,2;DD3,3;SP2;PU9,9;PD8,8;",
       "job of 54 bytes (3 cut paths on 2 pens)"},
      {"SCU;VS40;PU1,1;PP3,1,50;OV;", "job of 27 bytes (grade engraving)"},
      {"BMN" + std::string(20, '\0') + "BMJ\x01" + std::string(1, '\0') + "END;OV;",
       "job of 35 bytes (1 raster object)"},
      {"PU0,0;" + std::string(1494, '*'), "job of 1.5 kB (nothing to cut or engrave)"},
      {"", "job of 0 bytes (nothing to cut or engrave)"},
      {"PU1,2;PD3,4;PD3,", "job of 16 bytes (1 cut path on 1 pen; unreadable from offset 16)"},
  };
  for (const auto& c : cases) EXPECT_EQ(DescribeJob(Bytes(c.job)), c.said) << c.job;
}

// The pair is the model and the dpi. 1000 units at 1000 dpi are one inch, 25.4 mm, and 25.4 / 100
// is 0.254 s before any time for speeding up, hence "about 0.3 s".
TEST(JobSummary, WithTheMachineTheRunTimeIsSaid) {
  // 25.4 mm cut at 100 mm/s from 10 mm/s, model 0 at 1000 dpi.
  EXPECT_EQ(DescribeJob(Bytes("CMV10;VS600;PU0,0;PD1000,0;"), std::pair{0, 1000}),
            "job of 27 bytes (1 cut path on 1 pen, about 0.3 s on the machine)");
  // Knowing the machine adds no time when the job has nothing to cut or engrave.
  EXPECT_EQ(DescribeJob(Bytes("PU0,0;"), std::pair{0, 1000}),
            "job of 6 bytes (nothing to cut or engrave)");
}

TEST(JobSummary, WhereItWentNamesEveryStoredFileAndItsMachine) {
  // The failed machine F must be left out although it is in the report. Machine G has id 0, so it
  // is named by its drive alone, where E is named by number and drive.
  PageDelivery both;
  both.report = DeliveryReport{1,
                               {{'E', 1, DeliveredMachine::Outcome::Stored, "E:\\LORQUEN\\JOB.LQ"},
                                {'F', 2, DeliveredMachine::Outcome::Failed, "the drive is full"},
                                {'G', 0, DeliveredMachine::Outcome::Stored, "G:\\LORQUEN\\JOB.LQ"}},
                               ""};
  EXPECT_EQ(WhereItWent(&both),
            "stored as E:\\LORQUEN\\JOB.LQ on machine 1 (E:) and as G:\\LORQUEN\\JOB.LQ on the "
            "machine on drive G");
  PageDelivery none;
  none.report = DeliveryReport{3, {}, "no machine was found"};
  EXPECT_EQ(WhereItWent(&none), "stored on no machine");
  // A PageDelivery without a report means something was delivered but cannot be placed, while a
  // null pointer means that there is no delivery to speak of. The two must read differently.
  PageDelivery damaged;
  EXPECT_EQ(WhereItWent(&damaged), "delivered, but where is not known");
  EXPECT_EQ(WhereItWent(nullptr),
            "not stored by the output program; it does that only with -o AutoOutput=1 "
            "(otherwise it opens its window, to send the job by hand)");
}

// Each page's line for every outcome: stored or not, with or without unattended output, with
// a report, a damaged one or none.
TEST(JobSummary, EveryPageOutcomeReadsTrue) {
  const std::string job = "job of 606 bytes (4 cut paths on 4 pens)";
  const std::string notReady =
      "page 1: the output program could not be started or did not deliver the job";
  PageDelivery stored;
  stored.report =
      DeliveryReport{0, {{'E', 1, DeliveredMachine::Outcome::Stored, "E:\\LQ\\JOB.LQ"}}, ""};
  PageDelivery noMachine;
  noMachine.report = DeliveryReport{3, {}, "no machine was found"};
  PageDelivery full;
  full.report =
      DeliveryReport{3, {{'E', 1, DeliveredMachine::Outcome::Failed, "the drive is full"}}, ""};
  PageDelivery damaged;
  damaged.damage = "it has no end line";
  // With no failure text, a null delivery reads differently for autoOutput true and false. With a
  // failure text, a readable report wins: the line says "stored on no machine", isFailure is false
  // and failureTold is true. Without a readable report the failure text itself becomes the whole
  // line and both flags are true.
  const struct {
    const char* outcome;
    std::string failure;
    bool autoOutput;
    const PageDelivery* delivery;
    std::string line;
    bool isFailure;
    bool failureTold;
  } cases[] = {
      {"stored", "", true, &stored,
       "page 1: " + job + ": stored as E:\\LQ\\JOB.LQ on machine 1 (E:)", false, false},
      {"sent by hand", "", false, nullptr,
       "page 1: " + job +
           ": not stored by the output program; it does that only with -o AutoOutput=1 "
           "(otherwise it opens its window, to send the job by hand)",
       false, false},
      {"no report", "", true, nullptr,
       "page 1: " + job + ": passed to the output program, which left no report of where it went",
       false, false},
      {"damaged report", "", true, &damaged,
       "page 1: " + job + ": delivered, but where is not known", false, false},
      {"out of bound", "page 1 reaches outside the machine's work area: no job was made", true,
       nullptr, "page 1 reaches outside the machine's work area: no job was made", true, true},
      {"out of memory, manual output",
       "page 1: the rendering plug-in ran out of memory: no job was made", false, nullptr,
       "page 1: the rendering plug-in ran out of memory: no job was made", true, true},
      {"output not started", notReady, true, nullptr, notReady, true, true},
      {"no machine", notReady, true, &noMachine, "page 1: " + job + ": stored on no machine", false,
       true},
      {"machine failed", notReady, true, &full, "page 1: " + job + ": stored on no machine", false,
       true},
      {"failed with a damaged report", notReady, true, &damaged, notReady, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outcome);
    // The leading 1 is the page number, which appears as "page 1: " before the job's description.
    // Failure texts already name their page, so they are expected back unchanged, with no second
    // prefix.
    const PageSummary said = SummarizePage({1, job, c.failure, c.autoOutput, c.delivery});
    EXPECT_EQ(said.line, c.line);
    EXPECT_EQ(said.isFailure, c.isFailure);
    EXPECT_EQ(said.failureTold, c.failureTold);
  }
}

}  // namespace
