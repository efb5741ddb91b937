/*
 * Tests the life of a page context: building it from the core driver's function list, forwarding
 * calls through the stored table, failing at each step of creation, and destruction. The fake core
 * functions return distinct numbers, so a result tells which one was reached. The last test covers
 * the table the plug-in hands out itself, whose order has to agree with the positions in
 * DriverHooks.
 */
#include "render/page_context.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/fault.h"
#include "platform/heap.h"
#include "render/hook_table.h"

namespace {

struct CoreCall {
  SURFOBJ* surface = nullptr;
  LPWSTR name = nullptr;
  DWORD job = 0;
};
// A driver function is a plain pointer and carries no state, so the fake leaves its arguments here
// for the test to read after the call.
CoreCall lastStartDoc;

// Returns 7 rather than TRUE, so that a forwarder which reduced the result to a yes or no would be
// noticed.
BOOL CoreStartDoc(SURFOBJ* surface, LPWSTR name, DWORD job) {
  lastStartDoc = {surface, name, job};
  return 7;
}

// Each N makes a separate function. N is the hook's position in DriverHooks, which lets one number
// check both the stored address and the returned value; 100 marks a function the plug-in does not
// hook.
template <int N>
BOOL CoreSurfaceOnly(SURFOBJ*) {
  return N;
}

// The driver interface keeps functions of different signatures under one pointer type. Such a
// pointer may be called only after a cast back to its exact signature.
PFN AsPfn(auto function) {
  return reinterpret_cast<PFN>(function);
}

class PageContextTest : public ::testing::Test {
 protected:
  // Armed faults and their counts outlive a test; left in place they would reach the next one.
  void TearDown() override { LqResetFaults(); }
};

TEST_F(PageContextTest, TakesTheCoresFunctionsInHookTableOrder) {
  // The core lists its functions in its own order, with some the plug-in does not hook and
  // without DrvLineTo.
  std::vector<DRVFN> functions = {
      {INDEX_DrvStartBanding, AsPfn(&CoreSurfaceOnly<13>)},
      {INDEX_DrvStartDoc, AsPfn(&CoreStartDoc)},
      {INDEX_DrvCopyBits, AsPfn(&CoreSurfaceOnly<0>)},
      {1, AsPfn(&CoreSurfaceOnly<100>)},
      {INDEX_DrvStretchBltROP, AsPfn(&CoreSurfaceOnly<3>)},
      {INDEX_DrvStartPage, AsPfn(&CoreSurfaceOnly<8>)},
      {INDEX_DrvSendPage, AsPfn(&CoreSurfaceOnly<9>)},
      {INDEX_DrvBitBlt, AsPfn(&CoreSurfaceOnly<1>)},
      {INDEX_DrvStretchBlt, AsPfn(&CoreSurfaceOnly<2>)},
      {INDEX_DrvTextOut, AsPfn(&CoreSurfaceOnly<4>)},
      {INDEX_DrvStrokePath, AsPfn(&CoreSurfaceOnly<5>)},
      {INDEX_DrvStrokeAndFillPath, AsPfn(&CoreSurfaceOnly<6>)},
      {INDEX_DrvEndDoc, AsPfn(&CoreSurfaceOnly<11>)},
      {INDEX_DrvNextBand, AsPfn(&CoreSurfaceOnly<12>)},
  };
  // The record points into the vector, which therefore has to live through CreatePageContext.
  const DRVENABLEDATA core = {0x20000, static_cast<ULONG>(functions.size()), functions.data()};
  // The address of an unrelated object: it is good for comparing below, but not for calling
  // through.
  auto* help = reinterpret_cast<IPrintOemDriverUni*>(&functions);

  OemPdev* pdev = CreatePageContext(&core, help);
  ASSERT_NE(pdev, nullptr);
  // DrvCopyBits stands third in the core's list and yet lands in entry 0: the function index
  // decides the place, not the list order.
  EXPECT_EQ(pdev->DriverHooks[0], AsPfn(&CoreSurfaceOnly<0>));
  EXPECT_EQ(pdev->DriverHooks[1], AsPfn(&CoreSurfaceOnly<1>));
  EXPECT_EQ(pdev->DriverHooks[3], AsPfn(&CoreSurfaceOnly<3>));
  EXPECT_EQ(pdev->DriverHooks[7], nullptr);  // no DrvLineTo
  EXPECT_EQ(pdev->DriverHooks[10], AsPfn(&CoreStartDoc));
  EXPECT_EQ(pdev->DriverHooks[13], AsPfn(&CoreSurfaceOnly<13>));
  EXPECT_EQ(pdev->DriverHelp, help);
  EXPECT_NE(pdev->Heap, nullptr);
  EXPECT_EQ(pdev->DataFile, nullptr);
  EXPECT_EQ(pdev->CurrentPen, 0);  // zeroed; the page start sets it

  SURFOBJ surface{};
  // WCHAR is a 16-bit character here, hence the u literal, and the array is writable because
  // LPWSTR is not const.
  WCHAR name[] = u"document";
  EXPECT_EQ((ForwardToCore<HookPosition::StartDoc>(*pdev, &surface, name, DWORD{42})), 7);
  EXPECT_EQ(lastStartDoc.surface, &surface);
  EXPECT_EQ(lastStartDoc.name, name);
  EXPECT_EQ(lastStartDoc.job, 42u);
  EXPECT_EQ(ForwardToCore<HookPosition::SendPage>(*pdev, &surface), 9);
  // With no core function in the entry, forwarding answers FALSE instead of calling through null.
  EXPECT_EQ((ForwardToCore<HookPosition::LineTo>(*pdev, &surface, nullptr, nullptr, 0, 0, 1, 1,
                                                 nullptr, ULONG{0})),
            FALSE);
  DestroyPageContext(pdev);
}

TEST_F(PageContextTest, ACoreWithoutFunctionsLeavesEveryEntryNull) {
  OemPdev* pdev = CreatePageContext(nullptr, nullptr);
  ASSERT_NE(pdev, nullptr);
  for (PFN function : pdev->DriverHooks) EXPECT_EQ(function, nullptr);
  DestroyPageContext(pdev);
}

TEST_F(PageContextTest, NoMemoryForTheRecordGivesNoContext) {
  // A count of 1 afterwards shows that creation stopped at the failed allocation and did not try
  // another.
  LqFailNth(LqFault::Allocation, 1);
  EXPECT_EQ(CreatePageContext(nullptr, nullptr), nullptr);
  EXPECT_EQ(LqFaultCount(LqFault::Allocation), 1u);
}

TEST_F(PageContextTest, AFailedHeapCreationLeavesNoRecordBehind) {
  // The record is already allocated when the heap creation fails, so the error path has to free
  // it.
  LqFailNth(LqFault::HeapCreation, 1);
  EXPECT_EQ(CreatePageContext(nullptr, nullptr), nullptr);  // the leak checker sees no record
  EXPECT_EQ(LqFaultCount(LqFault::HeapCreation), 1u);
}

TEST_F(PageContextTest, DestroyingTheContextFreesWhatAPageLeftOnItsHeap) {
  OemPdev* pdev = CreatePageContext(nullptr, nullptr);
  ASSERT_NE(pdev, nullptr);
  // Left unfreed on purpose: destroying the private heap has to release the blocks still on it.
  pdev->RasterRects = static_cast<RasterRect*>(HeapAlloc(pdev->Heap, 0, 64 * sizeof(RasterRect)));
  ASSERT_NE(pdev->RasterRects, nullptr);
  DestroyPageContext(pdev);  // the leak checker sees nothing left
}

TEST(HookTable, PairsEachHookWithItsFunctionIndexInOrder) {
  PluginHooks hooks{};
  // A lambda without captures converts to the plain function pointer the table needs. Three hooks
  // are set; the others must keep their index and carry a null function.
  hooks.copyBits = [](SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*) { return TRUE; };
  hooks.lineTo = [](SURFOBJ*, CLIPOBJ*, BRUSHOBJ*, LONG, LONG, LONG, LONG, RECTL*, MIX) {
    return TRUE;
  };
  hooks.startBanding = [](SURFOBJ*, POINTL*) { return TRUE; };
  const std::array<DRVFN, kHookCount> table = MakeHookTable(hooks);
  // Literal numbers catch a wrong INDEX_ constant as well as a wrong order. The order is that of
  // the hook positions, not ascending: 33 stands before 32 and 58 before 57.
  const ULONG expected[] = {19, 18, 20, 69, 23, 14, 16, 31, 33, 32, 35, 34, 58, 57};
  for (std::size_t i = 0; i < kHookCount; ++i) EXPECT_EQ(table[i].iFunc, expected[i]) << i;
  EXPECT_EQ(table[0].pfn, AsPfn(hooks.copyBits));
  EXPECT_EQ(table[7].pfn, AsPfn(hooks.lineTo));
  EXPECT_EQ(table[13].pfn, AsPfn(hooks.startBanding));
  EXPECT_EQ(table[1].pfn, nullptr);
}

}  // namespace
