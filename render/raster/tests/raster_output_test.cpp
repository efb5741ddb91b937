// The block output against the records written one by one: the same bytes whatever the
// buffer's size, and a failed write fails the call that makes it.
#include "render/raster/raster_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/fault.h"
#include "platform/heap.h"

namespace {

using Bytes = std::vector<BYTE>;

// Takes everything, or refuses the n-th call.
class MemorySink final : public RasterSink {
 public:
  // The call is counted before the test, so failAt 0 never matches and the sink takes everything.
  // A refused call keeps none of its bytes.
  bool Put(const BYTE* bytes, std::size_t count) override {
    ++calls;
    if (calls == failAt) return false;
    taken.insert(taken.end(), bytes, bytes + count);
    return true;
  }
  Bytes taken;
  unsigned calls = 0;
  unsigned failAt = 0;
};

struct Record {
  char tag[4];
  Bytes bytes;  // the line's bytes; none for a skip or return record
  bool reversed;
};

std::vector<Record> RandomRecords(std::mt19937& rng) {
  std::vector<Record> records;
  const char* tags[] = {"BML", "BMR", "BMJ", "BMU"};
  for (int i = 0; i < 60; ++i) {
    const char* tag = tags[rng() % 4];
    Record r{{tag[0], tag[1], tag[2], 0}, {}, tag[2] == 'R'};
    if (tag[2] == 'L' || tag[2] == 'R') {
      // A third of the lines have 0 to 4 bytes, so empty ones occur; the others have up to 699.
      r.bytes.resize(rng() % 3 == 0 ? rng() % 5 : rng() % 700);
      for (BYTE& b : r.bytes) b = static_cast<BYTE>(rng());
    } else {
      // Skip and return records keep their 16-bit value here, low byte first.
      r.bytes = {static_cast<BYTE>(rng()), static_cast<BYTE>(rng())};
    }
    records.push_back(r);
  }
  return records;
}

// The records as written part by part.
Bytes Plain(const std::vector<Record>& records) {
  Bytes out;
  for (const Record& r : records) {
    out.insert(out.end(), r.tag, r.tag + 3);
    const bool line = r.tag[2] == 'L' || r.tag[2] == 'R';
    if (!line) {
      out.insert(out.end(), r.bytes.begin(), r.bytes.end());
      continue;
    }
    // The length follows the tag low byte first: 699 is written as BB 02.
    out.push_back(static_cast<BYTE>(r.bytes.size() & 0xFF));
    out.push_back(static_cast<BYTE>(r.bytes.size() >> 8));
    if (r.reversed) {
      // Only the order of the bytes is reversed; the bits within each byte stay as they are.
      out.insert(out.end(), r.bytes.rbegin(), r.bytes.rend());
    } else {
      out.insert(out.end(), r.bytes.begin(), r.bytes.end());
    }
  }
  return out;
}

// Stops at the first refused call. The closing Flush is part of the result, because the last
// records may still be in the buffer and their write can fail as well.
bool WriteAll(RasterBlockOutput& output, const std::vector<Record>& records) {
  for (const Record& r : records) {
    bool ok = false;
    if (r.tag[2] == 'L') {
      ok = output.Line(r.tag, r.bytes.data(), r.bytes.size());
    } else if (r.tag[2] == 'R') {
      ok = output.LineReversed(r.tag, r.bytes.data(), r.bytes.size());
    } else {
      ok = output.Record(r.tag, static_cast<std::uint16_t>(r.bytes[0] | (r.bytes[1] << 8)));
    }
    if (!ok) return false;
  }
  return output.Flush();
}

class RasterOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { heap_ = HeapCreate(0, 0, 0); }
  void TearDown() override {
    // A fault still armed when a test ends early must not reach the next test.
    LqResetFaults();
    HeapDestroy(heap_);
  }
  HANDLE heap_ = nullptr;
};

TEST_F(RasterOutputTest, AnyBufferSizeGivesTheBytesOfThePlainWrites) {
  std::mt19937 rng(5);
  const std::vector<Record> records = RandomRecords(rng);
  const Bytes plain = Plain(records);
  // A record's tag and 16-bit value take 5 bytes: 1 and 4 are too small for them, 5 just holds
  // them, and 699 holds the longest line's bytes but not its head too.
  for (const std::size_t capacity :
       {std::size_t{1}, std::size_t{4}, std::size_t{5}, std::size_t{7}, std::size_t{64},
        std::size_t{699}, std::size_t{4096}, RasterBlockOutput::kBufferBytes}) {
    MemorySink sink;
    {
      // The inner scope ends the output before the sink is checked, so anything its destructor
      // wrote would show up in the comparison.
      RasterBlockOutput output(heap_, sink, capacity);
      ASSERT_TRUE(WriteAll(output, records)) << "capacity " << capacity;
    }
    EXPECT_EQ(sink.taken, plain) << "capacity " << capacity;
    if (capacity == RasterBlockOutput::kBufferBytes) {
      // At most 60 * (5 + 699) = 42240 bytes are written, which the default buffer has to pass on
      // in a single flush.
      EXPECT_EQ(sink.calls, 1u);
    }
  }
}

TEST_F(RasterOutputTest, WithoutItsBufferTheSameBytesGoOut) {
  std::mt19937 rng(6);
  const std::vector<Record> records = RandomRecords(rng);
  MemorySink sink;
  // Armed before the output exists, so that its buffer is the allocation that fails. The records
  // must then go out in several smaller writes.
  LqFailNth(LqFault::Allocation, 1);
  {
    RasterBlockOutput output(heap_, sink);
    ASSERT_TRUE(WriteAll(output, records));
  }
  EXPECT_EQ(sink.taken, Plain(records));
  EXPECT_GT(sink.calls, 1u);
}

TEST_F(RasterOutputTest, AFailedWriteFailsAndNothingUnflushedGoesOut) {
  std::mt19937 rng(8);
  const std::vector<Record> records = RandomRecords(rng);
  // A run without failures counts the writes, so that the loop below can refuse each of them once,
  // the final flush included.
  MemorySink counting;
  {
    RasterBlockOutput output(heap_, counting, 256);
    ASSERT_TRUE(WriteAll(output, records));
  }
  ASSERT_GT(counting.calls, 2u);
  for (unsigned n = 1; n <= counting.calls; ++n) {
    MemorySink sink;
    sink.failAt = n;
    {
      RasterBlockOutput output(heap_, sink, 256);
      EXPECT_FALSE(WriteAll(output, records)) << "write " << n;
    }
    // The writes before the failed one, and nothing after it.
    EXPECT_EQ(sink.calls, n);
  }
  // The record fits in the buffer and is never flushed, so destroying the output has to discard
  // it.
  MemorySink dropped;
  {
    RasterBlockOutput output(heap_, dropped);
    ASSERT_TRUE(output.Record("BMJ", 3));
  }
  EXPECT_TRUE(dropped.taken.empty());
}

}  // namespace
