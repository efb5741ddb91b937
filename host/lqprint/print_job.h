// lqprint's work: load the printer's rendering plug-in through its exported entry points,
// build the job's settings record through the plug-in's DevMode, create the PDEV and print
// every page of a document through the plug-in's hooks, banded or not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "page_description.h"
#include "printable_document.h"

struct PrintOptions {
  std::u16string printer;
  std::string pluginPath;
  std::vector<std::pair<std::string, std::string>> fields;  // -o Field=Value
  LONG bandHeight = 256;
  bool banding = true;
  int resolution = 0;   // 0: the printer's
  std::string saveJob;  // copy each page's data file here (page 2 on: FILE.2, ...)
  // Once each page's delivery is over, with why the page failed (empty when it did not).
  std::function<void(std::size_t page, const std::string& failure)> afterPage;
  // Once the printer's record is built: the machine model, the page resolution (dpi) and
  // whether the output program stores the job unattended.
  std::function<void(std::int32_t model, int resolution, bool autoOutput)> onDevice;
  // Before each band of a page is rendered: its top row, of the page's rows.
  std::function<void(std::size_t page, LONG top, LONG rows)> beforeBand;
};

// Prints the document; false with a sentence for the user in `error`.
bool PrintDocument(const PrintOptions& options, const Document& document, std::string& error);
// Prints the document laid out on the printer's bed.
bool PrintDocument(const PrintOptions& options, PrintableDocument& document, std::string& error);
