// A page with a row table and raster rectangles built directly, the way band capture and
// drawing capture leave them: 1-bit rows from the page's private heap, most significant
// bit first, 0 ink, 1 white, padded to 32-bit words with zero bits. Rows are given as
// text, '#' ink and '.' white; "-" stands for an entry without bits.
#pragma once

#include <string>
#include <vector>

#include "job_fixture.h"

class RasterTest : public JobTest {
 protected:
  void SetUp() override;

  // Entry k holds output row k * step of `page`.
  void StoreRows(const std::vector<std::string>& page, int step = 1);
  // `count` entries without bits, rows `pixels` wide.
  void StoreBlankTable(int count, int pixels);
  void SetRow(int entry, const std::string& pixels);
  // The stored row of an entry as text, padding included.
  std::string RowText(int entry) const;
  void AddRect(INT x, INT y, INT width, INT height);

  // The data file as words; line records carry their bytes in hex: "BML 2:FF0F".
  std::string Raster() const;
};

// Pixel text ('#' ink, '.' white, blanks ignored, whole bytes) as the hex of its bytes.
std::string Hex(const std::string& pixels);

std::string RasterWords(const std::vector<JobItem>& items);
