// A page ready for the vector section: a fresh prefix, a page context with its lists and job
// files, a public DEVMODE (600 x 400 mm, 1000 dpi, monochrome) and default settings. Paths are
// put in and read back as plain values; the data file is read back through the job decoder
// as "MNEMONIC args" words.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "machine/job_decoder.h"
#include "plain_model.h"
#include "platform/devmode.h"
#include "platform_testing/temp_prefix.h"
#include "render/page_context.h"
#include "settings/settings_record.h"

class VectorPageTest : public TempPrefixTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  PageContext page() { return {pdev_, &devmode_, ConstSettingsView(record_.data())}; }
  SettingsView settings() { return record_.view(); }

  // Through AppendVectorPath, as the drawing capture files them.
  void AddPath(int pen, const std::vector<PagePoint>& points);
  void AddPaths(const PlainList& paths);
  // Appended to the segment list in capture order.
  void AddSegment(int pen, PagePoint a, PagePoint b);
  void AddSegments(const std::vector<PlainSegment>& segments);
  // Straight into list `list`, bypassing the filing rule.
  void LoadList(std::size_t list, const PlainList& paths);

  PlainList List(std::size_t list) const;
  std::array<PlainList, 7> Lists() const;
  std::size_t SegmentCount() const;
  // Empties every list and the segment list, for the next case of a table.
  void ResetLists();

  // A new page in the same document: the job files made afresh, pen, first move and head as
  // a page start leaves them.
  void RestartPage();
  void SetBounds(INT left, INT top, INT width, INT height) {
    pdev_->Bounds = {left, top, width, height};
  }
  void SetRotaryDiameter(const char* text);

  std::vector<JobItem> Items() const;
  // "~CUT ~PU 1,2": every command of the data file in order.
  std::string Decoded() const;

  OemPdev* pdev_ = nullptr;
  DEVMODEW devmode_{};
  SettingsRecord record_;
};

std::string Words(const std::vector<JobItem>& items);
