/*
 * Brings raster rectangles and page extents to the same pixel unit: without native resolution both
 * double, so x 10 becomes 20 and a quality of 500 counts as 1000 per inch.
 */
#include "render/raster/raster_object.h"

#include "render/machine_units.h"

RasterObject RasterObjectOf(const PageContext& page, INT k) {
  const RasterRect& rect = page.pdev->RasterRects[k];
  const std::int64_t scale = page.pdev->NativeResolution != 0 ? 1 : 2;
  return {rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale};
}

OutputExtents OutputExtentsOf(const PageContext& page) {
  const int quality = page.devmode->dmPrintQuality;
  const int perInch = page.pdev->NativeResolution != 0 ? quality : 2 * quality;
  const PageExtents e = PageExtentsAt(page.settings.ModelIndex(), *page.devmode, perInch);
  return {e.x, e.y};
}
