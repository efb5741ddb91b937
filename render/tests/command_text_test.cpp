/*
 * Checks that a command group is written whole or not at all, at the edge of its buffer size, and
 * that unscrambled text reaches the file exactly as formatted.
 */
#include "render/command_text.h"

#include <gtest/gtest.h>

#include "job_fixture.h"

namespace {

using CommandTextTest = JobTest;

TEST_F(CommandTextTest, AGroupThatFillsItsBufferIsWritten) {
  // Nine characters and the terminator: exactly the buffer of "CUT;LQR%d;".
  ASSERT_TRUE(WriteCommand(pdev_->DataFile, kCutStartChars, Scramble::Yes, "CUT;LQR%d;", 1));
  EXPECT_EQ(Decoded(JobFileKind::Data), "~CUT ~LQR 1");
}

TEST_F(CommandTextTest, AGroupThatWouldBeCutIsNotWrittenAtAll) {
  // The second digit makes ten characters, which leaves no room for the terminator.
  EXPECT_FALSE(WriteCommand(pdev_->DataFile, kCutStartChars, Scramble::Yes, "CUT;LQR%d;", 12));
  // A buffer size above the largest is refused, however short the text.
  EXPECT_FALSE(WriteCommand(pdev_->DataFile, kLargestCommandChars + 1, Scramble::No, "OV;"));
  EXPECT_EQ(Decoded(JobFileKind::Data), "");
}

TEST_F(CommandTextTest, PlainTextIsWrittenAsFormatted) {
  ASSERT_TRUE(WriteCommand(pdev_->BorderFile, kMoveCommandChars, Scramble::No, "P%c%d,%d;", 'D', -5,
                           2147483647));
  EXPECT_EQ(ReadText("drive_c/WINDOWS/system32/lqbordertempfile"), "PD-5,2147483647;");
}

}  // namespace
