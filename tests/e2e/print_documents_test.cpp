// PDF and SVG drawings printed with lqprint reach the machine like any page; a file that is
// no document it can print is refused with its reason, and nothing is printed at all.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "machine_prefix.h"

namespace {

class PrintDocumentsTest : public MachinePrefixTest {
 protected:
  // lqprint of the document onto whatever machines serve the prefix; its exit status, what it
  // said in `said`.
  int Print(const std::string& document, std::string& said) {
    ChildProcess lqprint({LQPRINT_PATH, "-p", kPrinter, "--resolution", "100", "-o",
                          "Layer0.Mode=0", "-o", "AutoOutput=1", "-o", "AutoOutputName=DOC.LQ",
                          "--save-job", PrefixFile("saved.job"), document},
                         PrefixFile("lqprint.out"));
    const int status = lqprint.Wait();
    said = ReadText("lqprint.out");
    return status;
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    WriteText(name, bytes);
    return PrefixFile(name);
  }
};

std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

TEST_F(PrintDocumentsTest, PdfAndSvgDrawingsLandOnTheMachine) {
  StartMachine('e', 1);
  ASSERT_TRUE(Serving('e'));
  for (const char* example : {EXAMPLES_DIR "/drawing.pdf", EXAMPLES_DIR "/drawing.svg"}) {
    std::string said;
    ASSERT_EQ(Print(example, said), 0) << example << ": " << said;
    const std::string job = ReadText("saved.job");
    ASSERT_GT(job.size(), 1000u) << example;
    EXPECT_EQ(Landed('e', "DOC.LQ"), job + kTrailer) << example;
  }
}

TEST_F(PrintDocumentsTest, WhatIsNoPrintableDocumentIsRefusedAndNothingIsPrinted) {
  StartMachine('e', 1);
  ASSERT_TRUE(Serving('e'));
  const std::string pdf = FileBytes(EXAMPLES_DIR "/drawing.pdf");
  const std::set<std::string> before = SystemDirectory();
  struct Case {
    const char* what;
    std::string path;
    std::string says;
  };
  const Case cases[] = {
      {"text named .pdf", Write("letter.pdf", "Please cut this.\n"),
       "letter.pdf: is not a document lqprint can print"},
      {"truncated PDF", Write("half.pdf", pdf.substr(0, pdf.size() / 2)),
       "half.pdf: is a PDF, but"},
      {"empty", Write("empty.svg", ""), "empty.svg: is empty: there is nothing to print"},
      {"missing", PrefixFile("nowhere.png"), "nowhere.png: no such file"},
  };
  for (const Case& c : cases) {
    std::string said;
    EXPECT_EQ(Print(c.path, said), 1) << c.what;
    EXPECT_NE(said.find(c.says), std::string::npos) << c.what << ": " << said;
    EXPECT_NE(said.find("nothing printed"), std::string::npos) << c.what << ": " << said;
    EXPECT_EQ(SystemDirectory(), before) << c.what;
    EXPECT_TRUE(Stored('e').empty()) << c.what;
  }
}

}  // namespace
