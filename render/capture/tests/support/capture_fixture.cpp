/*
 * Builds the page the capture tests draw on and stands in for the core with functions that only
 * count their calls. SetUp links the parts the way a hook reaches them: surface_.dhpdev leads to
 * devobj_, and that to pdev_, the public DEVMODE and the settings record. The counters outlive a
 * single test, so SetUp zeroes them. StartPage is left to the tests that need the stores prepared.
 */
#include "capture_fixture.h"

#include <gtest/gtest.h>

#include "platform/fault.h"
#include "render/capture/band_capture.h"
#include "render/capture/capture_page.h"
#include "settings/settings_devmode.h"

namespace {

// One counter per hook position. It is outside the fixture because a plain function pointer
// carries no object to count in.
std::array<int, kHookCount> coreCalls;

// Left undefined, so a signature that is not a pointer to a function returning BOOL fails to
// compile.
template <HookPosition P, typename Signature>
struct CountingCore;

template <HookPosition P, typename... Args>
struct CountingCore<P, BOOL (*)(Args...)> {
  static BOOL Call(Args...) {
    ++coreCalls[static_cast<std::size_t>(P)];
    return kCoreResult;
  }
};

// Pairs the counting function with the index at the same table position; CoreHook casts to this
// same signature before a call.
template <HookPosition P>
DRVFN CoreEntry() {
  return {kHookFunctionIndexes[static_cast<std::size_t>(P)],
          reinterpret_cast<PFN>(&CountingCore<P, typename HookSignature<P>::type>::Call)};
}

DRVFN coreFunctions[] = {
    CoreEntry<HookPosition::CopyBits>(),          CoreEntry<HookPosition::BitBlt>(),
    CoreEntry<HookPosition::StretchBlt>(),        CoreEntry<HookPosition::StretchBltROP>(),
    CoreEntry<HookPosition::TextOut>(),           CoreEntry<HookPosition::StrokePath>(),
    CoreEntry<HookPosition::StrokeAndFillPath>(), CoreEntry<HookPosition::LineTo>(),
};

}  // namespace

void CaptureTest::SetUp() {
  TempPrefixTest::SetUp();
  coreCalls = {};
  devmode_.dmSize = sizeof(DEVMODEW);
  // DEVMODE paper sizes are in tenths of a millimetre, so 6000 is 600 mm.
  devmode_.dmPaperLength = 6000;
  devmode_.dmPaperWidth = 4000;
  devmode_.dmPrintQuality = 1000;
  devmode_.dmColor = DMCOLOR_MONOCHROME;
  // Defaults go in first so that they do not overwrite the settings changed below.
  FillDefaultSettings(nullptr, record_.data(), &devmode_);
  for (std::size_t layer = 0; layer < kPenLayerCount; ++layer) {
    settings().Layer(layer).SetMode(LayerMode::AUTO);
    settings().Layer(layer).SetRStep(1);
  }
  settings().SetRotaryEnabled(0);
  settings().SetStampOutput(0);
  settings().SetUnionObjects(0);
  settings().SetModelIndex(0);
  const DRVENABLEDATA core = {0x20000, sizeof(coreFunctions) / sizeof(coreFunctions[0]),
                              coreFunctions};
  pdev_ = CreatePageContext(&core, nullptr);
  ASSERT_NE(pdev_, nullptr);
  devobj_.dwSize = sizeof(DEVOBJ);
  devobj_.pdevOEM = pdev_;
  devobj_.pPublicDM = &devmode_;
  devobj_.pOEMDM = record_.data();
  surface_.dhpdev = &devobj_;
}

void CaptureTest::TearDown() {
  LqResetFaults();
  DestroyPageContext(pdev_);
  TempPrefixTest::TearDown();
}

int CaptureTest::CoreCalls(HookPosition position) const {
  return coreCalls[static_cast<std::size_t>(position)];
}

void CaptureTest::StartPage() {
  ASSERT_TRUE(StartCaptureStores(page()));
}

void CaptureTest::Band(const std::vector<BYTE>& bits, LONG width, LONG height, bool blank) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(header);
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 1;
  IPPARAMS params{};
  params.dwSize = sizeof(params);
  params.bBanding = TRUE;
  params.bBlankBand = blank ? TRUE : FALSE;
  // An empty vector stands for a band without bits and goes in as a null pointer.
  ImageProcessing(page(), bits.empty() ? nullptr : bits.data(), &header, &params);
}

std::vector<RasterRect> CaptureTest::Rects() const {
  if (pdev_->RasterRects == nullptr) return {};
  return {pdev_->RasterRects, pdev_->RasterRects + pdev_->RasterRectCount};
}

std::vector<SeenSegment> CaptureTest::Seen() const {
  // Without an array, as after FreeSeenSegments, there is nothing to copy.
  if (pdev_->SeenSegments == nullptr) return {};
  return {pdev_->SeenSegments, pdev_->SeenSegments + pdev_->SeenSegmentCount};
}

bool operator==(const RasterRect& a, const RasterRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
bool operator==(const SeenSegment& a, const SeenSegment& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}
bool operator==(const DrawingBounds& a, const DrawingBounds& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
bool operator==(const PagePoint& a, const PagePoint& b) {
  return a.x == b.x && a.y == b.y;
}
