// The picture of what a laser would cut and engrave for a decoded job: cuts as lines in
// their pen's colour, raster rows and grade moves as grey cells, travel with the laser off
// optionally as faint lines. Engraving never covers a cut, travel covers nothing.
//
// The picture spans what the job draws, or the machine frame from the origin to everything
// drawn so that a job's position on the bed shows, or the work area when one is given; y
// upwards. Engraving finer than the picture's pixels shows as the grey of the part of each
// pixel it burns, so a dithered photograph looks like one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "machine/job_decoder.h"
#include "preview/job_trace.h"
#include "preview/machine_units.h"
#include "preview/preview_image.h"

// Coarse units from the origin.
struct WorkArea {
  std::int64_t width = 0;
  std::int64_t height = 0;
};

struct PreviewOptions {
  MachineUnits units;
  double pixelsPerInch = 0;       // 0: fit the picture into fitPixels
  std::int64_t fitPixels = 2000;  // longest side when fitting
  std::optional<WorkArea> area;   // none: what the job draws
  bool fromOrigin = false;        // without an area: include the machine's origin
  bool showTravel = false;
};

struct JobPreview {
  PreviewImage image;
  double pixelsPerInch = 0;
  TraceSummary summary;
  std::string error;  // empty when the picture was drawn

  bool ok() const { return error.empty(); }
};

// Larger pictures are refused rather than allocated.
inline constexpr std::int64_t kMaxPreviewSide = 16384;
inline constexpr std::int64_t kMaxPreviewPixels = std::int64_t{40} * 1000 * 1000;

// Pens 1 to 7: black, red, green, blue, yellow, magenta, cyan; any other pen as pen 1.
Rgb PenColour(std::int32_t pen);
inline constexpr Rgb kTravelColour{190, 200, 235};

JobPreview RenderJobPreview(const DecodedJob& job, const PreviewOptions& options);
