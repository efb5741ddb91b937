// A page ready for the vector section: the writers' page with its path and segment lists.
// Paths are put in and read back as plain values; the data file is read back through the job
// decoder as "MNEMONIC args" words.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "job_fixture.h"
#include "plain_model.h"

class VectorPageTest : public JobTest {
 protected:
  void SetUp() override;
  void TearDown() override;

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

  std::vector<JobItem> Items() const { return JobTest::Items(JobFileKind::Data); }
  // "~CUT ~PU 1,2": every command of the data file in order.
  std::string Decoded() const { return JobTest::Decoded(JobFileKind::Data); }
};
