/*
 * Turns the prefix's printers into PAPPL drivers. A list of driver name and printer name pairs is
 * built once from the printer store; the table for PAPPL points into that list, and lookups by
 * driver name search it. When PAPPL asks for a driver's data, the name is taken back to its
 * printer, whose stored device mode supplies the bed size and resolution, and the print callbacks
 * are put in place.
 */
#include "prefix_drivers.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "ipp_job.h"
#include "platform/printer_store.h"
#include "platform/text.h"

namespace {

// Driver names are keywords: lower-case letters, digits and dashes.
std::string DriverName(const std::string& printerName) {
  // The leading "lq-" keeps `name` from being empty, so back() is valid throughout. A run of other
  // characters becomes one dash and trailing dashes go: "MODEL-00(USB)" gives "lq-model-00-usb".
  std::string name = "lq-";
  for (const char c : printerName) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (name.back() != '-') {
      name += '-';
    }
  }
  while (name.back() == '-') name.pop_back();
  return name;
}

// Cuts the text to N - 1 characters when it is too long and ends it with a null.
template <std::size_t N>
void CopyText(char (&to)[N], const std::string& from) {
  std::snprintf(to, N, "%s", from.c_str());
}

}  // namespace

const std::vector<PrefixDriver>& PrefixDrivers() {
  // Built once, on first use, and kept unchanged: the table below points into its strings. A
  // printer added to the prefix later shows up at the next start.
  static const std::vector<PrefixDriver> drivers = [] {
    std::vector<PrefixDriver> list;
    for (const std::u16string& stored : LqListPrinters()) {
      const std::string printer = LqToUtf8(stored);
      std::string name = DriverName(printer);
      // Two printer names that differ only in punctuation get numbered names.
      for (int n = 2;; ++n) {
        bool taken = false;
        for (const PrefixDriver& other : list) taken = taken || other.name == name;
        if (!taken) break;
        // Starts again from the plain name, so a third clash gives "-3", not "-2-3".
        name = DriverName(printer) + "-" + std::to_string(n);
      }
      list.push_back({name, printer});
    }
    return list;
  }();
  return drivers;
}

std::optional<std::string> PrinterOfDriver(const char* driverName) {
  if (driverName == nullptr) return std::nullopt;
  for (const PrefixDriver& driver : PrefixDrivers()) {
    if (driver.name == driverName) return driver.printerName;
  }
  return std::nullopt;
}

std::vector<pappl_pr_driver_t>& PaPPLDriverTable() {
  static std::vector<pappl_pr_driver_t> table = [] {
    std::vector<pappl_pr_driver_t> list;
    for (const PrefixDriver& driver : PrefixDrivers()) {
      list.push_back({driver.name.c_str(), driver.printerName.c_str(), nullptr, nullptr});
    }
    return list;
  }();
  return table;
}

bool FillDriver(pappl_system_t* system, const char* driverName, const char*, const char*,
                pappl_pr_driver_data_t* data, ipp_t** attributes, void*) {
  const std::optional<std::string> printerName = PrinterOfDriver(driverName);
  LqPrinterDefaults printer;
  if (!printerName || !LqLoadPrinter(LqFromUtf8(*printerName), printer)) {
    papplLog(system, PAPPL_LOGLEVEL_ERROR, "No printer of the prefix for driver \"%s\".",
             driverName != nullptr ? driverName : "");
    return false;
  }
  const DEVMODEW& devmode = printer.devmode;
  if (devmode.dmPaperWidth <= 0 || devmode.dmPaperLength <= 0 || devmode.dmPrintQuality <= 0) {
    papplLog(system, PAPPL_LOGLEVEL_ERROR, "Printer \"%s\" has no bed size or resolution.",
             printerName->c_str());
    return false;
  }

  data->printfile_cb = PrintIppJobFile;
  data->rstartjob_cb = StartRasterJob;
  data->rstartpage_cb = RasterPage;
  data->rwriteline_cb = RasterLine;
  // One callback serves for page start and end, as both just report whether StartRasterJob printed
  // the document.
  data->rendpage_cb = RasterPage;
  data->rendjob_cb = EndRasterJob;
  data->format = kLaserDocumentFormat;
  CopyText(data->make_and_model, *printerName);
  data->ppm = 1;
  data->color_supported = PAPPL_COLOR_MODE_AUTO | PAPPL_COLOR_MODE_COLOR;
  data->color_default = PAPPL_COLOR_MODE_AUTO;
  data->sides_supported = PAPPL_SIDES_ONE_SIDED;
  data->sides_default = PAPPL_SIDES_ONE_SIDED;
  data->num_resolution = 1;
  data->x_resolution[0] = data->y_resolution[0] = devmode.dmPrintQuality;
  data->x_default = data->y_default = devmode.dmPrintQuality;
  data->raster_types = PAPPL_PWG_RASTER_TYPE_BLACK_1;
  data->orient_default = IPP_ORIENT_PORTRAIT;  // the document lies on the bed as drawn

  // The bed is the one medium: width and length in tenths of a millimetre, as stored.
  const int width = devmode.dmPaperWidth * 10, length = devmode.dmPaperLength * 10;
  char media[PAPPL_MAX_MEDIA + 1];
  // %g drops idle zeros: 3000 by 2005 tenths gives "custom_lqbed_300x200.5mm".
  std::snprintf(media, sizeof media, "custom_lqbed_%gx%gmm", devmode.dmPaperWidth / 10.0,
                devmode.dmPaperLength / 10.0);
  static std::mutex guard;
  static std::set<std::string> names;  // PAPPL keeps the pointers; set nodes never move
  std::lock_guard<std::mutex> lock(guard);
  data->num_media = 1;
  // A name met before gives back its existing node, so repeated calls for one bed share one text.
  data->media[0] = names.insert(media).first->c_str();
  data->num_source = 1;
  data->source[0] = "main";
  data->num_type = 1;
  data->type[0] = "stationery";
  pappl_media_col_t& bed = data->media_ready[0];
  CopyText(bed.size_name, media);
  // PAPPL counts media sizes in hundredths of a millimetre, hence the factor of ten above: 3000
  // becomes 30000.
  bed.size_width = width;
  bed.size_length = length;
  CopyText(bed.source, "main");
  CopyText(bed.type, "stationery");
  data->media_default = bed;
  data->left_right = data->bottom_top = 0;
  data->borderless = true;

  // PAPPL takes a vendor attribute into a job's attributes when it is named here, which is how
  // PrintIppJobFile finds the pairs.
  data->num_vendor = 1;
  data->vendor[0] = kLaserOptionsAttribute;
  *attributes = ippNew();
  ippAddString(*attributes, IPP_TAG_PRINTER, IPP_TAG_TEXT,
               (std::string(kLaserOptionsAttribute) + "-default").c_str(), nullptr, "");
  ippAddInteger(*attributes, IPP_TAG_PRINTER, IPP_TAG_INTEGER,
                (std::string(kLaserOptionsAttribute) + "-supported").c_str(), 1023);
  return true;
}
