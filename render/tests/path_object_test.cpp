/*
 * Checks the path enumeration calls on a path whose chunks belong to a test object. The calls
 * reach that object through the function table stored in the path, and PATHOBJ_vEnumStart has to
 * come before each walk over the chunks.
 */
#include <gtest/gtest.h>

#include "platform/ddi.h"
#include "test_path.h"

namespace {

TEST(PathObject, EnumeratesTheOwnersChunksThroughItsTable) {
  TestPath owner({{PD_BEGINSUBPATH, {TestPath::Pixel(1, 2), TestPath::Pixel(5, -3)}},
                  {PD_ENDSUBPATH | PD_CLOSEFIGURE, {TestPath::Pixel(-4, 9)}}});
  PATHOBJ* path = owner.get();

  RECTFX bounds{};
  PATHOBJ_vGetBounds(path, &bounds);
  EXPECT_EQ(bounds.xLeft, -4 * 16);
  EXPECT_EQ(bounds.yTop, -3 * 16);
  EXPECT_EQ(bounds.xRight, 5 * 16);
  EXPECT_EQ(bounds.yBottom, 9 * 16);

  // The second pass shows that a finished enumeration can be rewound and yields the same chunks.
  for (int pass = 0; pass < 2; ++pass) {
    PATHOBJ_vEnumStart(path);
    PATHDATA data{};
    EXPECT_TRUE(PATHOBJ_bEnum(path, &data));  // more follows
    EXPECT_EQ(data.flags, PD_BEGINSUBPATH);
    ASSERT_EQ(data.count, 2u);
    EXPECT_EQ(data.pptfx[1].x, 5 * 16);
    EXPECT_FALSE(PATHOBJ_bEnum(path, &data));  // the last chunk
    EXPECT_EQ(data.flags, PD_ENDSUBPATH | PD_CLOSEFIGURE);
    ASSERT_EQ(data.count, 1u);
    EXPECT_EQ(data.pptfx[0].y, 9 * 16);
  }
}

// FALSE comes back with the last chunk as well as with no chunk, so a caller has to look at the
// count to tell them apart.
TEST(PathObject, AnEmptyPathHasNoChunk) {
  TestPath owner({});
  PATHOBJ_vEnumStart(owner.get());
  PATHDATA data{};
  EXPECT_FALSE(PATHOBJ_bEnum(owner.get(), &data));
  EXPECT_EQ(data.count, 0u);
}

}  // namespace
