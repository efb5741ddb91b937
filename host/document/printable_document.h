// A document to print, whatever its format: a page description (already in page pixels) or
// a PDF, SVG, PNG or JPEG document laid out on the machine's bed at its true size. lqprint
// and a printer application open documents here and print the laid-out pages.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "document_format.h"
#include "drawing.h"

// The machine's work area as the page the core renders: its resolution and its size in page
// pixels.
struct Bed {
  int dpi = 0;
  LONG width = 0;
  LONG height = 0;
};

// How a document is laid on the bed.
struct DocumentLayout {
  bool fit = false;    // scaled to the bed, keeping its proportions
  double offsetX = 0;  // millimetres right of the bed's top-left corner
  double offsetY = 0;  // millimetres down
  int imageDpi = 0;    // a PNG or JPEG at this resolution; 0: the one it stores
  int firstPage = 1;   // the pages to print, counted from 1
  int lastPage = 0;    // 0: to the last
};

class PrintableDocument {
 public:
  virtual ~PrintableDocument() = default;

  virtual DocumentFormat Format() const = 0;
  // The pages that will be printed.
  virtual std::size_t PageCount() const = 0;
  // The pages when they are drawing calls already, before any layout (a page
  // description's, whose images can be checked before printing); none for documents that
  // are laid on the bed.
  virtual const Document& Drawn() const = 0;
  // The document's pages on the bed, owned by the document until the next call; null with
  // a sentence in `error`, and then nothing may be printed.
  virtual const Document* Lay(const Bed& bed, std::string& error) = 0;
  // What the laid pages leave out that the document holds ("page 2: colour gradients").
  const std::vector<std::string>& LeftOut() const { return leftOut_; }
  // Where the laid pages lie on the bed ("page 1: 100.0 x 70.0 mm at 0.0, 0.0 mm"); none for
  // pages that are drawing calls already.
  const std::vector<std::string>& Placements() const { return placements_; }

 protected:
  std::vector<std::string> leftOut_;
  std::vector<std::string> placements_;
};

// Reads the file and chooses its format from its content. Null with a sentence for the user
// in `error` ("is empty", "is a PDF, but it is protected by a password", ...).
std::unique_ptr<PrintableDocument> OpenPrintableDocument(const std::string& path,
                                                         const DocumentLayout& layout,
                                                         std::string& error);
// The same for a document held in memory; `name` is its file name (for messages and to find
// a page description's images), `folder` where its images lie.
std::unique_ptr<PrintableDocument> OpenPrintableDocument(std::string bytes, const std::string& name,
                                                         const std::string& folder,
                                                         const DocumentLayout& layout,
                                                         std::string& error);

// A document whose pages are already drawing calls in page pixels.
std::unique_ptr<PrintableDocument> FixedDocument(Document document);
