/*
 * Sets up and takes down the page the writer tests run on, and reads back what they wrote. SetUp
 * goes from the public DEVMODE to the default settings, the page context and its empty job files;
 * a test then changes settings and calls a writer. Decoded opens the file by its host path, runs
 * it through the job decoder and flattens the commands into one string.
 */
#include "job_fixture.h"

#include <cstring>

#include "render/job_files.h"
#include "settings/rotary_parameters.h"
#include "settings/settings_devmode.h"

void JobTest::SetUp() {
  TempPrefixTest::SetUp();
  devmode_.dmSize = sizeof(DEVMODEW);
  devmode_.dmPaperLength = 6000;  // 600 mm along the machine's x axis
  devmode_.dmPaperWidth = 4000;
  devmode_.dmPrintQuality = 1000;
  devmode_.dmColor = DMCOLOR_MONOCHROME;
  // The defaults are filled with the DEVMODE at hand, so its fields are set first.
  FillDefaultSettings(nullptr, record_.data(), &devmode_);
  pdev_ = CreatePageContext(nullptr, nullptr);
  ASSERT_NE(pdev_, nullptr);
  pdev_->NativeResolution = 1;
  pdev_->CurrentPen = kNoPen;
  pdev_->FirstMove = 1;
  FillDefaultRotaryParameters(pdev_->RotaryParameters);
  ASSERT_TRUE(CreateJobFiles(pdev_));
}

void JobTest::TearDown() {
  // TearDown also runs after SetUp stopped early, when there may be no context. The job files hang
  // on the context and go before it.
  if (pdev_ != nullptr) {
    CloseAndDeleteJobFiles(pdev_);
    DestroyPageContext(pdev_);
  }
  TempPrefixTest::TearDown();
}

void JobTest::SetRotaryDiameter(const char* text) {
  BYTE* field = pdev_->RotaryParameters + kRotaryDiameterOffset;
  // Zeroing first keeps the tail of a longer earlier text from surviving behind a shorter one.
  std::memset(field, 0, kRotaryFieldSize);
  std::memcpy(field, text, std::min(std::strlen(text), kRotaryFieldSize));
}

std::string JobTest::HostPath(JobFileKind kind) const {
  const char* name = kind == JobFileKind::Data           ? "lqdatatempfile"
                     : kind == JobFileKind::BorderHeader ? "lqborderheadertempfile"
                                                         : "lqbordertempfile";
  return PrefixFile(std::string("drive_c/WINDOWS/system32/") + name);
}

std::vector<JobItem> JobTest::Items(JobFileKind kind) const {
  const DecodedJob job = DecodeJobFile(HostPath(kind));
  if (!job.ok()) {
    // Fails the test without ending it.
    ADD_FAILURE() << HostPath(kind) << ": offset " << job.error->offset << ": "
                  << job.error->message;
  }
  return job.items;
}

std::string JobTest::Decoded(JobFileKind kind) const {
  return Words(Items(kind));
}

std::string Words(const std::vector<JobItem>& items) {
  std::string words;
  for (const JobItem& item : items) {
    if (!words.empty()) words += ' ';
    if (item.scrambled) words += '~';
    words += item.mnemonic;
    for (std::size_t i = 0; i < item.args.size(); ++i) {
      words += i == 0 ? ' ' : ',';
      words += std::to_string(item.args[i]);
    }
  }
  return words;
}
