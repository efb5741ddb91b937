/*
 * Checks how MessageBoxW gets its answer. Without a responder it writes caption and text to stderr
 * and returns the default button; with one it passes the box on and returns what the responder
 * says. A responder stays set after the call that set it, so the test that installs one also takes
 * it out.
 */
#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform_testing/temp_prefix.h"

using MessageBoxTest = TempPrefixTest;

TEST_F(MessageBoxTest, NobodyToAskMeansTheDefaultButton) {
  const struct {
    UINT type;
    int answer;
  } cases[] = {
      {MB_OK | MB_ICONSTOP, IDOK},
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO | MB_ICONEXCLAMATION, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL, IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_YESNO | MB_DEFBUTTON3, IDYES},  // no third button: the first
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LqDefaultAnswer(c.type), c.answer) << c.type;
    testing::internal::CaptureStderr();
    // The two-character caption comes out as six bytes of UTF-8.
    EXPECT_EQ(MessageBoxW(nullptr, u"Out of bound!", u"\u8f93\u51fa", c.type), c.answer);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\xe8\xbe\x93\xe5\x87\xba: Out of bound!\n");
  }
}

TEST_F(MessageBoxTest, TheResponderSeesTheBoxAndAnswersIt) {
  LqMessageBox seen{};
  LqSetMessageBoxResponder([&](const LqMessageBox& box) {
    seen = box;
    return IDNO;
  });
  const HWND owner = reinterpret_cast<HWND>(0x1234);
  EXPECT_EQ(MessageBoxW(owner, u"Overwrite?", u"output", MB_YESNO | MB_ICONEXCLAMATION), IDNO);
  EXPECT_EQ(seen.owner, owner);
  EXPECT_EQ(seen.text, u"Overwrite?");
  EXPECT_EQ(seen.caption, u"output");
  EXPECT_EQ(seen.type, MB_YESNO | MB_ICONEXCLAMATION);

  // An empty responder brings the stderr path back and returns the old one, which still refers to
  // the local variable seen and must not outlive this test.
  const LqMessageBoxResponder previous = LqSetMessageBoxResponder({});
  EXPECT_TRUE(static_cast<bool>(previous));
  testing::internal::CaptureStderr();
  // A null caption is printed as "Error".
  EXPECT_EQ(MessageBoxW(nullptr, u"text", nullptr, MB_OK), IDOK);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: text\n");
}

TEST_F(MessageBoxTest, UnknownButtonSetsFail) {
  SetLastError(kPrimed);
  EXPECT_EQ(MessageBoxW(nullptr, u"x", u"y", 0x2), 0);  // abort, retry, ignore
  EXPECT_EQ(GetLastError(), ERROR_INVALID_MSGBOX_STYLE);
}
