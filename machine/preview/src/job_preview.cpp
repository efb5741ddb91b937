/*
 * Renders a job by tracing it twice. The first pass measures what is drawn, counts it and finds
 * any fault; from that come the extent, the resolution and the picture's size. Only then is the
 * image allocated and the second pass painted into it. Each failure returns early with `error` set
 * and the image still empty.
 */
#include "preview/job_preview.h"

#include <algorithm>
#include <cmath>

#include "numeric/saturating_truncate.h"
#include "preview_painter.h"
#include "trace_extent.h"

namespace {

// Rounds up so that a partly covered last pixel still exists, and gives at least 1: 2501 fine
// steps at 0.1 pixels each become 251.
std::int64_t PixelsFor(std::int64_t fine, double scale) {
  // A hair below the exact product, so a fitted side is not rounded one pixel past its limit.
  return std::max<std::int64_t>(
      1, SaturatingTruncate<std::int64_t>(std::ceil(static_cast<double>(fine) * scale - 1e-9)));
}

std::string DecodeErrorText(const JobDecodeError& error) {
  return "offset " + std::to_string(error.offset) + ": " + error.message;
}

}  // namespace

Rgb PenColour(std::int32_t pen) {
  static constexpr Rgb kPens[] = {
      {0, 0, 0}, {255, 0, 0}, {0, 160, 0}, {0, 0, 255}, {230, 200, 0}, {255, 0, 255}, {0, 200, 220},
  };
  if (pen < 1 || pen > 7) return kPens[0];
  return kPens[pen - 1];
}

JobPreview RenderJobPreview(const DecodedJob& job, const PreviewOptions& options) {
  JobPreview preview;
  const MachineUnits& units = options.units;
  if (units.coarsePerInch <= 0 || units.finePerCoarse <= 0 || units.finePerPixel <= 0) {
    preview.error = "machine units must be positive";
    return preview;
  }
  ExtentSink extentSink(options.showTravel, options.fromOrigin);
  // The tracer adds to the counts it is given, so only this pass gets the summary; handing it to
  // the second as well would double them.
  if (const auto error = TraceJob(job, units, extentSink, &preview.summary)) {
    preview.error = DecodeErrorText(*error);
    return preview;
  }
  TraceExtent extent;
  if (const auto drawn = extentSink.Extent()) {
    extent = *drawn;
  } else if (!options.area) {
    // Only a job without a work area fails here; with one, an empty job gives a blank picture.
    preview.error = "the job cuts and engraves nothing";
    return preview;
  }
  if (options.area) {
    if (options.area->width <= 0 || options.area->height <= 0) {
      preview.error = "the work area must have a size";
      return preview;
    }
    extent = {0, options.area->width * units.finePerCoarse, 0,
              options.area->height * units.finePerCoarse};
  }
  const std::int64_t fineWidth = extent.x1 - extent.x0;
  const std::int64_t fineHeight = extent.y1 - extent.y0;
  const double finePerInch = static_cast<double>(units.FinePerInch());

  double pixelsPerInch = options.pixelsPerInch;
  if (pixelsPerInch <= 0) {
    // Never finer than one pixel per coarse unit.
    const double longest = static_cast<double>(std::max(fineWidth, fineHeight));
    const double fit = static_cast<double>(std::max<std::int64_t>(1, options.fitPixels));
    // With 1000 coarse units per inch, one fine step each, a longest side of 4000 steps fitted
    // into 2000 pixels gives 500 pixels per inch.
    pixelsPerInch = std::min(static_cast<double>(units.coarsePerInch), fit * finePerInch / longest);
  }
  const double scale = pixelsPerInch / finePerInch;
  const std::int64_t width = PixelsFor(fineWidth, scale);
  const std::int64_t height = PixelsFor(fineHeight, scale);
  // The sides are tested first, so the product is only formed from values up to 16384 and cannot
  // overflow.
  if (width > kMaxPreviewSide || height > kMaxPreviewSide || width * height > kMaxPreviewPixels) {
    preview.error = "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels is too large; ask for fewer pixels per inch";
    return preview;
  }

  preview.pixelsPerInch = pixelsPerInch;
  preview.image = PreviewImage(width, height);
  PreviewPainter painter(preview.image, extent, scale, options.showTravel);
  // The result needs no check, because the same job and units have already been traced without a
  // fault.
  TraceJob(job, units, painter);
  painter.Finish();
  return preview;
}
