/* The one place that calls MuPDF. It is C, like MuPDF, because MuPDF reports errors by
   longjmp: no frame that a jump may cross holds anything with a destructor. It opens a PDF,
   SVG or image document and hands each page over as what a printout is made of, in page
   pixels: flattened paths to stroke, fill or clip by, glyph outlines, and images with their
   placement. The sink's functions are called from inside MuPDF and must not throw. */
#ifndef LQ_MUPDF_READER_H
#define LQ_MUPDF_READER_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum { LQ_MU_PDF = 1, LQ_MU_SVG = 2, LQ_MU_IMAGE = 3 } LqMuKind;

/* Curves are flattened to within this distance, in page pixels. */
#define LQ_MU_FLATNESS 0.25
/* Page pixel coordinates are held within +-this, so they stay inside 28.4 fixed point. */
#define LQ_MU_COORDINATE_LIMIT 67108864.0
/* Images are decoded only up to this many pixels. */
#define LQ_MU_IMAGE_PIXEL_LIMIT (64L * 1024 * 1024)
/* MuPDF's memory for one document, in bytes. */
#define LQ_MU_MEMORY_LIMIT ((size_t)1536 << 20)

typedef struct LqMuSink {
  void* user;
  /* The path being collected: subpaths of points in page pixels. */
  void (*move_to)(void* user, double x, double y);
  void (*line_to)(void* user, double x, double y);
  void (*close_path)(void* user);
  /* What becomes of the path collected since the last of these. Colours are 0x00BBGGRR. */
  void (*stroke)(void* user, unsigned long color);
  void (*fill)(void* user, unsigned long color, int even_odd);
  /* The path holds glyph outlines; `text` the characters they show (UTF-32). */
  void (*fill_glyphs)(void* user, unsigned long color, const int* text, size_t length,
                      double widest);
  void (*clip)(void* user, int even_odd);
  /* A clip known only by its box (text, image masks, soft masks). */
  void (*clip_box)(void* user, double x0, double y0, double x1, double y1);
  void (*pop_clip)(void* user);
  /* Premultiplied ARGB pixels; `matrix` (a b c d e f) maps the unit square, (0,0) the
     image's first pixel, (1,1) past its last, onto page pixels. */
  void (*image)(void* user, const unsigned int* argb, int width, int height,
                const double matrix[6]);
  /* Something on the page that is not printed, named for the user. */
  void (*left_out)(void* user, const char* what);
} LqMuSink;

typedef struct LqMuReader LqMuReader;

/* Opens a document held in `data` (which must outlive the reader). An image document
   takes `image_dpi` as its resolution, or with 0 the one it stores. Null on failure, with a
   sentence in `error`. */
LqMuReader* lq_mu_open(const unsigned char* data, size_t size, LqMuKind kind, int image_dpi,
                       char* error, size_t error_size);
void lq_mu_close(LqMuReader* reader);

int lq_mu_page_count(const LqMuReader* reader);
/* The page's box in points (x0 y0 x1 y1); 0 with a sentence in `error`. */
int lq_mu_page_box(LqMuReader* reader, int page, double box[4], char* error, size_t error_size);
/* Runs the page through the sink; `placement` (a b c d e f) maps points onto page pixels.
   0 with a sentence in `error` when the page cannot be read whole. */
int lq_mu_run_page(LqMuReader* reader, int page, const double placement[6], const LqMuSink* sink,
                   char* error, size_t error_size);

/* Runs the page through a device that does nothing: what MuPDF alone costs, for measuring
   the translation beside it. */
int lq_mu_run_page_idle(LqMuReader* reader, int page, char* error, size_t error_size);

#ifdef __cplusplus
}
#endif

#endif
