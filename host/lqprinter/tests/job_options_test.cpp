/*
 * Checks that option texts split into the expected pairs in order, that malformed ones are refused
 * with a message, and that stored names stay short for large job ids.
 */
#include "job_options.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsPairsTest, BlankSeparatedPairsAreTakenInOrder) {
  const struct {
    const char* text;
    SettingsPairs pairs;
  } cases[] = {
      {"", {}},
      {"  \t", {}},
      {"VectFirst=1", {{"VectFirst", "1"}}},
      {" VectFirst=1\tLayer1.VPower=80 \n", {{"VectFirst", "1"}, {"Layer1.VPower", "80"}}},
      {"AutoOutputName=", {{"AutoOutputName", ""}}},
      {"A=b=c", {{"A", "b=c"}}},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.text);
    SettingsPairs pairs;
    std::string error;
    EXPECT_TRUE(ParseSettingsPairs(each.text, pairs, error)) << error;
    EXPECT_EQ(pairs, each.pairs);
  }
}

TEST(SettingsPairsTest, APairWithoutFieldOrEqualsIsNamed) {
  // The second text has a value but no field, and the third fails after a good pair.
  for (const char* text : {"VectFirst", "VectFirst=1 =2", "VectFirst=1 Layer1.VPower"}) {
    SCOPED_TRACE(text);
    SettingsPairs pairs;
    std::string error;
    EXPECT_FALSE(ParseSettingsPairs(text, pairs, error));
    EXPECT_NE(error.find("lqusb-options takes FIELD=VALUE pairs, not \""), std::string::npos);
  }
}

TEST(UnattendedFieldsTest, TheStoredNameIsAnEightDotThreeNameForAnyJob) {
  EXPECT_EQ(UnattendedFields(1),
            (SettingsPairs{{"AutoOutput", "1"}, {"AutoOutputName", "JOB1.LQ"}}));
  // 99999 is the largest id kept whole; 100001 wraps to 1 and so shares its name with job 1.
  EXPECT_EQ(UnattendedFields(99999)[1].second, "JOB99999.LQ");
  EXPECT_EQ(UnattendedFields(100001)[1].second, "JOB1.LQ");
}

}  // namespace
