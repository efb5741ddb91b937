/*
 * Opens a PDF, SVG or image held in memory with MuPDF, reports its page count and page boxes, and
 * plays one page at a time into a sink's callbacks in page pixels. lq_mu_open builds a reader that
 * owns the MuPDF context, the counted memory and the document or image. lq_mu_run_page puts a
 * Device between MuPDF and the sink, which turns drawing calls into flattened paths, ARGB images
 * and clips. Failures inside those calls are noted in the Device and judged after the run. The
 * caller's data must stay in place until lq_mu_close, since MuPDF reads it without a copy.
 */
#include "mupdf_reader.h"

#include <math.h>
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* MuPDF's memory, counted and capped: a document that asks for more is refused instead of
   taking the machine's memory. Each block carries its size in front. */
typedef struct {
  /* Bytes asked for by MuPDF, without the block headers. It never exceeds `limit`, which the
     subtractions below rely on. */
  size_t used;
  size_t limit;
  /* Set when the cap turns a request away, not when malloc itself fails; SayCaught uses it to
     choose its sentence. */
  int refused;
} Budget;

/* Sixteen bytes rather than sizeof(size_t), so that the pointer handed out keeps the 16-byte
   alignment malloc usually gives. */
enum { kBlockHeader = 16 };

static void* BudgetMalloc(void* user, size_t size) {
  Budget* budget = (Budget*)user;
  /* Compared with what is left instead of adding to `used`, so a huge size cannot wrap around.
     With a limit of 100 and 90 used, a request for 20 fails because 20 > 10. */
  if (size > budget->limit - budget->used) {
    budget->refused = 1;
    return NULL;
  }
  unsigned char* block = (unsigned char*)malloc(size + kBlockHeader);
  if (block == NULL) return NULL;
  memcpy(block, &size, sizeof size);
  budget->used += size;
  return block + kBlockHeader;
}

static void BudgetFree(void* user, void* pointer) {
  if (pointer == NULL) return;
  Budget* budget = (Budget*)user;
  unsigned char* block = (unsigned char*)pointer - kBlockHeader;
  size_t size = 0;
  memcpy(&size, block, sizeof size);
  budget->used -= size;
  free(block);
}

/* Follows realloc's contract: a null pointer allocates, size 0 frees, and on failure the old block
   stays valid and counted. */
static void* BudgetRealloc(void* user, void* pointer, size_t size) {
  if (pointer == NULL) return BudgetMalloc(user, size);
  if (size == 0) {
    BudgetFree(user, pointer);
    return NULL;
  }
  Budget* budget = (Budget*)user;
  unsigned char* block = (unsigned char*)pointer - kBlockHeader;
  size_t old = 0;
  memcpy(&old, block, sizeof old);
  /* Only the growth counts against the cap, and shrinking is not tested. With a limit of 100 and
     90 used, growing a block from 40 to 45 needs 5 of the 10 left and brings `used` to 95. */
  if (size > old && size - old > budget->limit - budget->used) {
    budget->refused = 1;
    return NULL;
  }
  unsigned char* grown = (unsigned char*)realloc(block, size + kBlockHeader);
  if (grown == NULL) return NULL;
  /* The header must hold the new size, because the next realloc or free takes its count from
     there. */
  memcpy(grown, &size, sizeof size);
  budget->used = budget->used - old + size;
  return grown + kBlockHeader;
}

/* One open document. The allocator's user pointer is the address of `budget` in here, so the
   struct must not be moved or copied while the context lives. After a successful open either
   `image` or `document` is set, and the functions below choose their path by testing `image`. */
struct LqMuReader {
  Budget budget;
  fz_alloc_context alloc;
  fz_context* ctx;
  fz_document* document;
  fz_image* image; /* an image document: its one page shows this */
  /* Width and height in points. */
  double image_box[2];
  double unit_scale; /* points of the page per point MuPDF gives */
  int pages;
  /* The first warning MuPDF gave while a page ran, for the user. */
  char warning[200];
  /* Counts each warning, while `warning` keeps the text of the first. lq_mu_run_page resets both
     before a page and refuses the page if the count is above zero. */
  int warnings;
};

/* Writes "what (detail)", or `what` alone when the detail is null or empty. The text is cut to the
   buffer and stays terminated; a buffer of size 0 is not touched. */
static void Say(char* error, size_t error_size, const char* what, const char* detail) {
  if (error_size == 0) return;
  if (detail != NULL && detail[0] != '\0') {
    snprintf(error, error_size, "%s (%s)", what, detail);
  } else {
    snprintf(error, error_size, "%s", what);
  }
}

/* MuPDF's own words for the failure, or the memory cap when that was what stopped it. */
static void SayCaught(LqMuReader* reader, char* error, size_t error_size, const char* what) {
  /* Call this from an fz_catch block, where the context still holds the message of the caught
     error. */
  if (reader->budget.refused) {
    char detail[96];
    snprintf(detail, sizeof detail, "it needs more than the %zu MiB of memory allowed",
             reader->budget.limit >> 20);
    Say(error, error_size, what, detail);
  } else {
    Say(error, error_size, what, fz_caught_message(reader->ctx));
  }
}

static void Warned(void* user, const char* message) {
  LqMuReader* reader = (LqMuReader*)user;
  if (reader->warnings++ == 0) snprintf(reader->warning, sizeof reader->warning, "%s", message);
}

static void Ignored(void* user, const char* message) {
  (void)user;
  (void)message;
}

/* True when an SVG length is in CSS pixels: no unit, or px. */
static int IsCssPixels(const char* length) {
  /* An absent attribute counts as pixels. For "120 px" strtod stops at the space, the blanks are
     skipped and "px" matches; "10mm" leaves "mm" and "50%" leaves "%", so both are refused. */
  if (length == NULL) return 1;
  char* end = NULL;
  strtod(length, &end);
  while (*end == ' ') ++end;
  return *end == '\0' || strcmp(end, "px") == 0;
}

/* CSS pixels are 1/96 inch, but MuPDF takes an SVG's width and height in pixels, or without a
   unit, as points; such a drawing is 3/4 of what MuPDF says. */
static double SvgUnitScale(fz_context* ctx, const unsigned char* data, size_t size) {
  /* These are volatile because they change inside fz_try and are read after a possible longjmp,
     which would otherwise leave their values undefined. */
  volatile double scale = 1;
  fz_buffer* volatile buffer = NULL;
  fz_xml* volatile xml = NULL;
  fz_try(ctx) {
    buffer = fz_new_buffer_from_copied_data(ctx, data, size); /* the parser ends it in a 0 */
    xml = fz_parse_xml(ctx, buffer, 0);
    fz_xml* root = fz_xml_root(xml);
    /* Both lengths must be in pixels for the correction; one in another unit keeps the scale at 1.
       A width of 96 px is taken by MuPDF as 96 points, and 96 * 0.75 gives 72 points, the inch it
       stands for. */
    if (root != NULL && IsCssPixels(fz_xml_att(root, "width")) &&
        IsCssPixels(fz_xml_att(root, "height"))) {
      scale = 0.75;
    }
  }
  fz_always(ctx) {
    fz_drop_xml(ctx, xml);
    fz_drop_buffer(ctx, buffer);
  }
  fz_catch(ctx) {
    /* The document's own reading reports what is wrong. */
  }
  return scale;
}

/* Returns a reader to be released with lq_mu_close, or null with a sentence in `error`.
   `image_dpi` matters only for images, where a value above 0 overrides the file's own resolution. */
LqMuReader* lq_mu_open(const unsigned char* data, size_t size, LqMuKind kind, int image_dpi,
                       char* error, size_t error_size) {
  /* Zeroed memory matters: lq_mu_close can then be called on a reader that was only partly opened,
     as its document and image are null. */
  LqMuReader* volatile reader = (LqMuReader*)calloc(1, sizeof *reader);
  if (reader == NULL) {
    Say(error, error_size, "there is no memory to read it", NULL);
    return NULL;
  }
  /* The limit has to be in place before the context is created, because fz_new_context already
     allocates through BudgetMalloc and a limit of 0 would refuse it. */
  reader->budget.limit = LQ_MU_MEMORY_LIMIT;
  reader->unit_scale = 1;
  reader->alloc.user = &reader->budget;
  reader->alloc.malloc = BudgetMalloc;
  reader->alloc.realloc = BudgetRealloc;
  reader->alloc.free = BudgetFree;
  /* No lock functions are given, so the reader may be used by only one thread at a time. The last
     argument caps MuPDF's cache of decoded resources at 64 MiB, which is counted in the budget
     too. */
  reader->ctx = fz_new_context(&reader->alloc, NULL, 64 << 20);
  /* Freed directly, as lq_mu_close needs a context to release things with. */
  if (reader->ctx == NULL) {
    Say(error, error_size, "the document reader cannot start", NULL);
    free(reader);
    return NULL;
  }
  fz_context* ctx = reader->ctx;
  /* Errors are reported as sentences of our own; warnings are kept for the user. */
  fz_set_error_callback(ctx, Ignored, NULL);
  fz_set_warning_callback(ctx, Warned, reader);
  /* Colours as the document writes them: pure red stays 0x0000FF, whatever profiles say. */
  fz_disable_icc(ctx);

  /* Volatile for the same reason as in SvgUnitScale: fz_catch leaves by longjmp, and these are
     read afterwards. */
  volatile int ok = 1;
  fz_stream* volatile stream = NULL;
  fz_buffer* volatile buffer = NULL;
  fz_try(ctx) {
    fz_register_document_handlers(ctx);
    if (kind == LQ_MU_IMAGE) {
      buffer = fz_new_buffer_from_shared_data(ctx, data, size);
      reader->image = fz_new_image_from_buffer(ctx, buffer);
      int xres = 0, yres = 0;
      fz_image_resolution(reader->image, &xres, &yres);
      /* The resolution is the caller's, else the file's, else 72, which makes one pixel one point.
         If either axis is unusable, both fall back together. An image 300 pixels wide at 150 dpi
         becomes 300 * 72 / 150 = 144 points. */
      if (image_dpi > 0) xres = yres = image_dpi;
      if (xres <= 0 || yres <= 0) xres = yres = 72;
      reader->image_box[0] = reader->image->w * 72.0 / xres;
      reader->image_box[1] = reader->image->h * 72.0 / yres;
      reader->pages = 1;
    } else {
      stream = fz_open_memory(ctx, data, size);
      /* A damaged file is refused rather than printed as far as a repair gets. */
      fz_start_throw_on_repair(ctx);
      reader->document = fz_open_document_with_stream(
          ctx, kind == LQ_MU_PDF ? "application/pdf" : "image/svg+xml", stream);
      if (kind == LQ_MU_SVG) reader->unit_scale = SvgUnitScale(ctx, data, size);
      /* This leaves without a throw, so `ok` alone carries the failure. The test for an empty
         document below looks at `ok` first and so keeps this sentence from being overwritten. */
      if (fz_needs_password(ctx, reader->document)) {
        Say(error, error_size, "it is protected by a password", NULL);
        ok = 0;
      } else {
        reader->pages = fz_count_pages(ctx, reader->document);
      }
    }
  }
  /* Only the local references are given up here; the image and the document hold their own to the
     buffer or stream. */
  fz_always(ctx) {
    fz_drop_stream(ctx, stream);
    fz_drop_buffer(ctx, buffer);
  }
  fz_catch(ctx) {
    SayCaught(reader, error, error_size, "it cannot be read");
    ok = 0;
  }
  if (ok && reader->pages <= 0) {
    Say(error, error_size, "it has no page", NULL);
    ok = 0;
  }
  /* The error text has been copied out by now, so the context that produced it can go. */
  if (!ok) {
    lq_mu_close(reader);
    return NULL;
  }
  return reader;
}

/* The order is fixed: image and document need the context to be released, and the context returns
   its memory through the budget inside `reader`, which is therefore freed last. Null is accepted. */
void lq_mu_close(LqMuReader* reader) {
  if (reader == NULL) return;
  fz_drop_image(reader->ctx, reader->image);
  fz_drop_document(reader->ctx, reader->document);
  fz_drop_context(reader->ctx);
  free(reader);
}

int lq_mu_page_count(const LqMuReader* reader) {
  return reader->pages;
}

/* Gives the box as left, top, right, bottom in points, before any placement. `page` counts from 0
   and is not looked at for an image document, which has a single page. Returns 0 with a sentence
   in `error` on failure. */
int lq_mu_page_box(LqMuReader* reader, int page, double box[4], char* error, size_t error_size) {
  if (reader->image != NULL) {
    box[0] = box[1] = 0;
    box[2] = reader->image_box[0];
    box[3] = reader->image_box[1];
    return 1;
  }
  fz_context* ctx = reader->ctx;
  fz_page* volatile loaded = NULL;
  int ok = 1;
  fz_try(ctx) {
    loaded = fz_load_page(ctx, reader->document, page);
    fz_rect bounds = fz_bound_page(ctx, loaded);
    /* MuPDF puts a page without a media box of its own on Letter paper; a page of no size
       is not printed on paper it never asked for. */
    pdf_document* pdf = pdf_specifics(ctx, reader->document);
    /* Null for an SVG, which has no media box to check. For a PDF the lookup also searches the
       parents in the page tree, so an inherited box counts as the page's own. */
    if (pdf != NULL) {
      const fz_rect media = pdf_to_rect(
          ctx,
          pdf_dict_get_inheritable(ctx, pdf_lookup_page_obj(ctx, pdf, page), PDF_NAME(MediaBox)));
      if (fz_is_empty_rect(media)) bounds = fz_empty_rect;
    }
    /* Scaled as in lq_mu_run_page, so that box and drawing agree: an SVG of 96 x 96 CSS pixels
       gets a box of 72 x 72 points. */
    box[0] = bounds.x0 * reader->unit_scale;
    box[1] = bounds.y0 * reader->unit_scale;
    box[2] = bounds.x1 * reader->unit_scale;
    box[3] = bounds.y1 * reader->unit_scale;
  }
  fz_always(ctx) {
    fz_drop_page(ctx, loaded);
  }
  fz_catch(ctx) {
    SayCaught(reader, error, error_size, "the page cannot be read");
    ok = 0;
  }
  return ok;
}

/* Deeper masks are still counted, but their areas are not stored; EndMask then clips by an
   unlimited box. */
enum { kMaskDepth = 16 };

/* The device: MuPDF's calls of one page, handed to the sink in page pixels. */
typedef struct {
  /* Must stay the first member: MuPDF passes an fz_device pointer to the callbacks, and they cast
     it to Device. */
  fz_device base;
  LqMuReader* reader;
  const LqMuSink* sink;
  /* Maps MuPDF's points to page pixels, with the reader's unit scale already multiplied in. */
  double placement[6];
  int masking;                    /* inside a soft mask's definition, which draws nothing */
  fz_rect mask_areas[kMaskDepth]; /* of the masks being defined, innermost last */
  /* The number of failures so far; `error` keeps the sentence of the first. */
  int failed;
  char error[256];
  /* The walk of one path: its transform, the current point and the subpath's start. */
  double m[6];
  double x, y, start_x, start_y;
  /* Raised by Snap, which has no way to report an error itself. WalkPath turns it into a failure,
     ClipBox clears it. */
  int bad_number;
} Device;

/* Notes a failure without stopping the page. MuPDF goes on calling the device, and lq_mu_run_page
   refuses the page at the end. */
static void Fail(Device* device, const char* what, const char* detail) {
  if (device->failed++ == 0) Say(device->error, sizeof device->error, what, detail);
}

/* The same for an error caught from MuPDF, so it must be called inside fz_catch. The error is not
   thrown on. */
static void FailCaught(Device* device, const char* what) {
  if (device->failed++ == 0) {
    SayCaught(device->reader, device->error, sizeof device->error, what);
  }
}

static void Concat(const double a[6], const double b[6], double out[6]) {
  /* a then b */
  const double r[6] = {a[0] * b[0] + a[1] * b[2],        a[0] * b[1] + a[1] * b[3],
                       a[2] * b[0] + a[3] * b[2],        a[2] * b[1] + a[3] * b[3],
                       a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]};
  /* Written through a local array so that `out` may be the same array as `a` or `b`. Scaling by 2
     and then moving by 10 takes x = 3 to 16; the other order would give 26. */
  memcpy(out, r, sizeof r);
}

/* The page matrix of a MuPDF transform: the transform, then the placement on the bed. */
static void PageMatrix(const Device* device, fz_matrix ctm, double out[6]) {
  const double m[6] = {ctm.a, ctm.b, ctm.c, ctm.d, ctm.e, ctm.f};
  Concat(m, device->placement, out);
}

/* A point in page pixels, snapped to 1/256 pixel so that a scale's rounding noise cannot move
   it to the next 28.4 step below, and held inside the coordinate limit. */
static double Snap(Device* device, double value) {
  /* NaN and infinity become 0 with the flag raised, because neither could be rounded or sent to
     the sink meaningfully. */
  if (!isfinite(value)) {
    device->bad_number = 1;
    return 0;
  }
  if (value > LQ_MU_COORDINATE_LIMIT) value = LQ_MU_COORDINATE_LIMIT;
  if (value < -LQ_MU_COORDINATE_LIMIT) value = -LQ_MU_COORDINATE_LIMIT;
  /* For example 10.001 * 256 = 2560.256 rounds to 2560, which gives exactly 10. */
  return round(value * 256.0) / 256.0;
}

static void Transform(const Device* device, double x, double y, double* px, double* py) {
  *px = x * device->m[0] + y * device->m[2] + device->m[4];
  *py = x * device->m[1] + y * device->m[3] + device->m[5];
}

static void WalkMove(fz_context* ctx, void* arg, float x, float y) {
  (void)ctx;
  Device* device = (Device*)arg;
  /* The current point is kept unrounded and only the sink gets the snapped one, so a following
     curve starts from the exact position. */
  Transform(device, x, y, &device->x, &device->y);
  device->start_x = device->x;
  device->start_y = device->y;
  device->sink->move_to(device->sink->user, Snap(device, device->x), Snap(device, device->y));
}

static void WalkLine(fz_context* ctx, void* arg, float x, float y) {
  (void)ctx;
  Device* device = (Device*)arg;
  Transform(device, x, y, &device->x, &device->y);
  device->sink->line_to(device->sink->user, Snap(device, device->x), Snap(device, device->y));
}

/* Uniform steps: a cubic's distance from its chord polygon of n steps is at most
   3/4 d / n^2, d the larger second difference of its control points. */
static void WalkCurve(fz_context* ctx, void* arg, float x1, float y1, float x2, float y2, float x3,
                      float y3) {
  (void)ctx;
  Device* device = (Device*)arg;
  /* A curve starts at the current point, which the walker does not pass; the earlier callbacks
     must have kept it up to date. */
  double p[4][2] = {{device->x, device->y}};
  Transform(device, x1, y1, &p[1][0], &p[1][1]);
  Transform(device, x2, y2, &p[2][0], &p[2][1]);
  Transform(device, x3, y3, &p[3][0], &p[3][1]);
  const double d1 = hypot(p[0][0] - 2 * p[1][0] + p[2][0], p[0][1] - 2 * p[1][1] + p[2][1]);
  const double d2 = hypot(p[1][0] - 2 * p[2][0] + p[3][0], p[1][1] - 2 * p[2][1] + p[3][1]);
  const double d = d1 > d2 ? d1 : d2;
  /* The bound solved for n. If d is 12 times the flatness, sqrt(0.75 * 12) = 3 and three lines are
     enough. */
  double steps = ceil(sqrt(0.75 * d / LQ_MU_FLATNESS));
  /* Written as a negation so that NaN also ends up as 1, since converting NaN to int is undefined.
     A straight, evenly spaced curve has d = 0 and needs one line as well. The upper bound keeps an
     enormous curve from flooding the sink. */
  if (!(steps >= 1)) steps = 1;
  if (steps > 4096) steps = 4096;
  const int n = (int)steps;
  for (int i = 1; i <= n; ++i) {
    const double t = (double)i / n, u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
    /* The last step takes the end point itself instead of the polynomial, so rounding cannot leave
       a gap before the next segment. */
    const double x = i == n ? p[3][0] : a * p[0][0] + b * p[1][0] + c * p[2][0] + e * p[3][0];
    const double y = i == n ? p[3][1] : a * p[0][1] + b * p[1][1] + c * p[2][1] + e * p[3][1];
    device->sink->line_to(device->sink->user, Snap(device, x), Snap(device, y));
  }
  device->x = p[3][0];
  device->y = p[3][1];
}

static void WalkClose(fz_context* ctx, void* arg) {
  (void)ctx;
  Device* device = (Device*)arg;
  /* After closing, the current point is the subpath's start again, so a curve that follows without
     a move begins there. */
  device->x = device->start_x;
  device->y = device->start_y;
  device->sink->close_path(device->sink->user);
}

/* The null entries are optional: MuPDF then expresses quadratic curves, shortened curves and
   rectangles through the four functions given. */
static const fz_path_walker kWalker = {WalkMove, WalkLine, WalkCurve, WalkClose,
                                       NULL,     NULL,     NULL,      NULL};

/* Hands the path over in page pixels; `m` maps its coordinates there. */
static void WalkPath(fz_context* ctx, Device* device, const fz_path* path, const double m[6]) {
  memcpy(device->m, m, sizeof device->m);
  device->x = device->y = device->start_x = device->start_y = 0;
  fz_walk_path(ctx, path, &kWalker, device);
  /* Checked once per path and cleared, so one bad path gives one failure and does not blame the
     next. The path has already reached the sink by then. */
  if (device->bad_number) {
    device->bad_number = 0;
    Fail(device, "the page has coordinates that are not numbers", NULL);
  }
}

/* Returns the colour with red in the lowest byte, then green, then blue. Components of 1, 0.5 and
   0 become 255, 128 and 0, which is 0x0080FF. Without a colour space the result is black. */
static unsigned long ColorOf(fz_context* ctx, Device* device, fz_colorspace* space,
                             const float* color, const fz_color_params* params) {
  float rgb[3] = {0, 0, 0};
  fz_try(ctx) {
    if (space != NULL) fz_convert_color(ctx, space, color, fz_device_rgb(ctx), rgb, NULL, *params);
  }
  fz_catch(ctx) {
    FailCaught(device, "a colour cannot be read");
  }
  unsigned long value = 0;
  for (int i = 0; i < 3; ++i) {
    float v = rgb[i] < 0 ? 0 : rgb[i] > 1 ? 1 : rgb[i];
    value |= (unsigned long)lroundf(v * 255.0f) << (8 * i);
  }
  return value;
}

/* Tells whether a painting call should be dropped. Alpha is only tested against 0 and not handed
   to the sink. The clip callbacks do not ask this, because each clip is matched by a later pop
   even inside a mask. */
static int Hidden(const Device* device, float alpha) {
  return device->masking > 0 || alpha <= 0;
}

static void FillPath(fz_context* ctx, fz_device* dev, const fz_path* path, int even_odd,
                     fz_matrix ctm, fz_colorspace* space, const float* color, float alpha,
                     fz_color_params params) {
  Device* device = (Device*)dev;
  /* Leaves before the walk, so that no outline is left in the sink without a call that uses it up. */
  if (Hidden(device, alpha)) return;
  double m[6];
  PageMatrix(device, ctm, m);
  WalkPath(ctx, device, path, m);
  device->sink->fill(device->sink->user, ColorOf(ctx, device, space, color, &params), even_odd);
}

/* The sink receives the centre line and the colour; the line width, dashes and joins in `stroke`
   are not passed on. */
static void StrokePath(fz_context* ctx, fz_device* dev, const fz_path* path,
                       const fz_stroke_state* stroke, fz_matrix ctm, fz_colorspace* space,
                       const float* color, float alpha, fz_color_params params) {
  (void)stroke;
  Device* device = (Device*)dev;
  if (Hidden(device, alpha)) return;
  double m[6];
  PageMatrix(device, ctm, m);
  WalkPath(ctx, device, path, m);
  device->sink->stroke(device->sink->user, ColorOf(ctx, device, space, color, &params));
}

/* The scissor is only MuPDF's hint of the visible area and is not needed for the clip itself. */
static void ClipPath(fz_context* ctx, fz_device* dev, const fz_path* path, int even_odd,
                     fz_matrix ctm, fz_rect scissor) {
  (void)scissor;
  Device* device = (Device*)dev;
  double m[6];
  PageMatrix(device, ctm, m);
  WalkPath(ctx, device, path, m);
  device->sink->clip(device->sink->user, even_odd);
}

/* A clip by the box of `rect` (points), in page pixels. */
static void ClipBox(Device* device, fz_rect rect) {
  /* An infinite rectangle has marker values as corners that must not be transformed. A box is
     still pushed, as wide as coordinates go, because a pop will follow. */
  if (fz_is_infinite_rect(rect)) {
    device->sink->clip_box(device->sink->user, -LQ_MU_COORDINATE_LIMIT, -LQ_MU_COORDINATE_LIMIT,
                           LQ_MU_COORDINATE_LIMIT, LQ_MU_COORDINATE_LIMIT);
    return;
  }
  /* Overwrites the transform used by path walking; WalkPath sets its own each time. */
  memcpy(device->m, device->placement, sizeof device->m);
  double x[4], y[4];
  Transform(device, rect.x0, rect.y0, &x[0], &y[0]);
  Transform(device, rect.x1, rect.y0, &x[1], &y[1]);
  Transform(device, rect.x0, rect.y1, &x[2], &y[2]);
  Transform(device, rect.x1, rect.y1, &x[3], &y[3]);
  /* All four corners are needed, since a turn can make any of them the extreme. If the placement
     takes (x, y) to (-y, x), the rectangle from (0,0) to (2,1) becomes the box from (-1,0) to
     (0,2). */
  double x0 = x[0], y0 = y[0], x1 = x[0], y1 = y[0];
  for (int i = 1; i < 4; ++i) {
    x0 = fmin(x0, x[i]);
    y0 = fmin(y0, y[i]);
    x1 = fmax(x1, x[i]);
    y1 = fmax(y1, y[i]);
  }
  device->sink->clip_box(device->sink->user, Snap(device, x0), Snap(device, y0), Snap(device, x1),
                         Snap(device, y1));
  /* Cleared so that the next WalkPath does not report this box's coordinates as its own. */
  device->bad_number = 0;
}

/* Clips by the bounding box of the stroked line, which may let through more than the line itself
   covers. `ctm` takes the bounds to points and ClipBox adds the placement. If measuring fails the
   bounds stay infinite, and the clip is still pushed to match its pop. */
static void ClipStrokePath(fz_context* ctx, fz_device* dev, const fz_path* path,
                           const fz_stroke_state* stroke, fz_matrix ctm, fz_rect scissor) {
  (void)scissor;
  Device* device = (Device*)dev;
  fz_rect bounds = fz_infinite_rect;
  fz_try(ctx) {
    bounds = fz_bound_path(ctx, path, stroke, ctm);
  }
  fz_catch(ctx) {
    FailCaught(device, "a clip path cannot be read");
  }
  ClipBox(device, bounds);
}

/* One glyph's outline in text space and its advance; null when the font has no outline for
   it or it cannot be read. Its own function, so that the jump crosses nothing else. */
static fz_path* GlyphOutline(fz_context* ctx, Device* device, const fz_text_span* span, int gid,
                             const fz_matrix* trm, float* advance) {
  fz_path* volatile outline = NULL;
  fz_try(ctx) {
    outline = fz_outline_glyph(ctx, span->font, gid, *trm);
    *advance = fz_advance_glyph(ctx, span->font, gid, (int)span->wmode);
  }
  fz_catch(ctx) {
    /* The outline may already exist when reading the advance throws, so it is released here. On
       success the caller owns it. */
    fz_drop_path(ctx, outline);
    outline = NULL;
    FailCaught(device, "a glyph of the page's text cannot be read");
  }
  return outline;
}

/* The glyph outlines of `text` into the sink's path; the characters and the widest advance. */
static void WalkGlyphs(fz_context* ctx, Device* device, const fz_text* text, const fz_matrix* ctm,
                       int** characters, size_t* count, double* widest) {
  /* The first pass counts the items, an upper bound for the characters. One extra element keeps
     the request above zero, so a null result means that memory ran out. The caller frees the
     array. */
  size_t capacity = 0;
  for (const fz_text_span* span = text->head; span != NULL; span = span->next) {
    capacity += (size_t)span->len;
  }
  *characters = (int*)malloc((capacity + 1) * sizeof(int));
  *count = 0;
  *widest = 0;
  if (*characters == NULL) {
    Fail(device, "there is no memory for the page's text", NULL);
    return;
  }
  double page[6];
  PageMatrix(device, *ctm, page);
  int missing = 0;
  for (const fz_text_span* span = text->head; span != NULL; span = span->next) {
    for (int i = 0; i < span->len; ++i) {
      const fz_text_item* item = &span->items[i];
      /* Characters and glyphs need not pair up. An "fi" ligature can be two items, 'f' with the
         glyph and 'i' with a glyph of -1: both characters are recorded, but one outline is drawn. */
      if (item->ucs >= 0) (*characters)[(*count)++] = item->ucs;
      if (item->gid < 0) continue;
      /* The span's matrix holds size and direction for all its glyphs; the position comes from the
         item. */
      fz_matrix trm = span->trm;
      trm.e = item->x;
      trm.f = item->y;
      float advance = 0;
      fz_path* outline = GlyphOutline(ctx, device, span, item->gid, &trm, &advance);
      if (outline == NULL) {
        missing = 1;
        continue;
      }
      /* The outline already includes `trm`, so only the page matrix is left to apply. */
      WalkPath(ctx, device, outline, page);
      fz_drop_path(ctx, outline);
      /* The advance along the text's direction, in page pixels. */
      const double ax = advance * (trm.a * page[0] + trm.b * page[2]);
      const double ay = advance * (trm.a * page[1] + trm.b * page[3]);
      /* The length is right for turned text too. An advance of 0.5 at size 12 on a page scale of 2
         gives 0.5 * 12 * 2 = 12 pixels. */
      const double width = hypot(ax, ay);
      if (width > *widest) *widest = width;
    }
  }
  /* Told once per text object however many glyphs are missing. This is a notice to the sink and
     does not fail the page. */
  if (missing)
    device->sink->left_out(device->sink->user,
                           "glyphs without outlines (Type 3 fonts) are left out");
}

static void FillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm,
                     fz_colorspace* space, const float* color, float alpha,
                     fz_color_params params) {
  Device* device = (Device*)dev;
  if (Hidden(device, alpha)) return;
  int* characters = NULL;
  size_t count = 0;
  double widest = 0;
  WalkGlyphs(ctx, device, text, &ctm, &characters, &count, &widest);
  /* The failure is already recorded by WalkGlyphs. */
  if (characters == NULL) return;
  /* The characters are lent for this call and freed right after it, so a sink that needs them
     later has to copy them. */
  device->sink->fill_glyphs(device->sink->user, ColorOf(ctx, device, space, color, &params),
                            characters, count, widest);
  free(characters);
}

static void StrokeText(fz_context* ctx, fz_device* dev, const fz_text* text,
                       const fz_stroke_state* stroke, fz_matrix ctm, fz_colorspace* space,
                       const float* color, float alpha, fz_color_params params) {
  (void)stroke;
  Device* device = (Device*)dev;
  if (Hidden(device, alpha)) return;
  int* characters = NULL;
  size_t count = 0;
  double widest = 0;
  WalkGlyphs(ctx, device, text, &ctm, &characters, &count, &widest);
  if (characters == NULL) return;
  /* Stroked text goes out as plain outlines, so the characters and the advance are not used. */
  free(characters);
  device->sink->stroke(device->sink->user, ColorOf(ctx, device, space, color, &params));
}

/* Clips by the bounding box of the text, not by the letter shapes, with the same fallback to an
   infinite box as ClipStrokePath. */
static void ClipText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm,
                     fz_rect scissor) {
  (void)scissor;
  Device* device = (Device*)dev;
  fz_rect bounds = fz_infinite_rect;
  fz_try(ctx) {
    bounds = fz_bound_text(ctx, text, NULL, ctm);
  }
  fz_catch(ctx) {
    FailCaught(device, "a clip by text cannot be read");
  }
  ClipBox(device, bounds);
}

static void ClipStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text,
                           const fz_stroke_state* stroke, fz_matrix ctm, fz_rect scissor) {
  (void)scissor;
  Device* device = (Device*)dev;
  fz_rect bounds = fz_infinite_rect;
  fz_try(ctx) {
    bounds = fz_bound_text(ctx, text, stroke, ctm);
  }
  fz_catch(ctx) {
    FailCaught(device, "a clip by text cannot be read");
  }
  ClipBox(device, bounds);
}

/* Decodes the image at the size its placement needs (MuPDF subsamples where it can) and
   hands it over as premultiplied ARGB. A stencil mask is painted in `mask_color`. */
static void HandImage(fz_context* ctx, Device* device, fz_image* image, fz_matrix ctm, int stencil,
                      unsigned long mask_color) {
  if ((long)image->w * image->h > LQ_MU_IMAGE_PIXEL_LIMIT) {
    char detail[128];
    snprintf(detail, sizeof detail, "%d x %d pixels; at most %ld million are decoded", image->w,
             image->h, LQ_MU_IMAGE_PIXEL_LIMIT >> 20);
    Fail(device, "an image is too large", detail);
    return;
  }
  double m[6];
  PageMatrix(device, ctm, m);
  const fz_matrix wanted = {(float)m[0], (float)m[1], (float)m[2],
                            (float)m[3], (float)m[4], (float)m[5]};
  fz_pixmap* volatile decoded = NULL;
  fz_pixmap* volatile rgb = NULL;
  fz_try(ctx) {
    /* A copy, because MuPDF may change the matrix it is given when it decodes at a reduced size.
       `m` stays valid for whatever size comes back, as it maps the unit square and not pixels. */
    fz_matrix scale = wanted;
    decoded = fz_get_pixmap_from_image(ctx, image, NULL, &scale, NULL, NULL);
    /* A stencil carries coverage and no colour, so there is nothing to convert. Other images are
       brought to RGB with their alpha kept. */
    if (!stencil && fz_pixmap_colorspace(ctx, decoded) != fz_device_rgb(ctx)) {
      rgb = fz_convert_pixmap(ctx, decoded, fz_device_rgb(ctx), NULL, NULL, fz_default_color_params,
                              1);
    }
  }
  fz_catch(ctx) {
    /* `rgb` is still null if either call throws, so only the decoded pixmap can need releasing. */
    fz_drop_pixmap(ctx, decoded);
    FailCaught(device, "an image cannot be decoded");
    return;
  }
  const fz_pixmap* pixmap = rgb != NULL ? rgb : decoded;
  const int width = fz_pixmap_width(ctx, pixmap), height = fz_pixmap_height(ctx, pixmap);
  const int n = fz_pixmap_components(ctx, pixmap), alpha = fz_pixmap_alpha(ctx, pixmap);
  const ptrdiff_t stride = fz_pixmap_stride(ctx, pixmap);
  const unsigned char* samples = fz_pixmap_samples(ctx, pixmap);
  unsigned int* argb =
      width > 0 && height > 0 ? (unsigned int*)malloc((size_t)width * (size_t)height * 4) : NULL;
  /* Null has two meanings here: an empty pixmap, which is skipped quietly, and a failed
     allocation, which is a failure. */
  if (argb == NULL) {
    if (width > 0 && height > 0) Fail(device, "there is no memory for an image", NULL);
  } else {
    for (int y = 0; y < height; ++y) {
      /* Rows are stepped by the stride, which may be larger than width * n. */
      const unsigned char* row = samples + y * stride;
      unsigned int* out = argb + (size_t)y * (size_t)width;
      for (int x = 0; x < width; ++x) {
        const unsigned char* s = row + x * n;
        /* `n` counts the alpha, which is the last component of a pixel; without one the pixel is
           opaque. MuPDF's colour samples are already premultiplied. */
        unsigned int a = alpha ? s[n - 1] : 255u, r, g, b;
        if (stencil) {
          /* Coverage in the mask's colour, premultiplied. */
          a = s[n - 1];
          /* Adding 127 rounds to the nearest value: a component of 200 at coverage 128 gives
             (25600 + 127) / 255 = 100. The bytes are taken out in the order in which ColorOf packs
             them. */
          r = ((unsigned)(mask_color & 0xFF) * a + 127) / 255;
          g = ((unsigned)((mask_color >> 8) & 0xFF) * a + 127) / 255;
          b = ((unsigned)((mask_color >> 16) & 0xFF) * a + 127) / 255;
        } else if (n - alpha >= 3) {
          r = s[0];
          g = s[1];
          b = s[2];
        } else {
          r = g = b = s[0];
        }
        /* Alpha is on top and blue lowest, so red and blue sit the other way round than in
           ColorOf's result. */
        out[x] = (a << 24) | (r << 16) | (g << 8) | b;
      }
    }
    /* The pixels belong to this function and are freed after the call. */
    device->sink->image(device->sink->user, argb, width, height, m);
    free(argb);
  }
  fz_drop_pixmap(ctx, rgb);
  fz_drop_pixmap(ctx, decoded);
}

static void FillImage(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, float alpha,
                      fz_color_params params) {
  (void)params;
  Device* device = (Device*)dev;
  if (Hidden(device, alpha)) return;
  HandImage(ctx, device, image, ctm, 0, 0);
}

static void FillImageMask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm,
                          fz_colorspace* space, const float* color, float alpha,
                          fz_color_params params) {
  Device* device = (Device*)dev;
  if (Hidden(device, alpha)) return;
  HandImage(ctx, device, image, ctm, 1, ColorOf(ctx, device, space, color, &params));
}

/* The mask's shape is not decoded; the clip is the box of the unit square under `ctm`, the area
   the mask is placed on. */
static void ClipImageMask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm,
                          fz_rect scissor) {
  (void)ctx;
  (void)image;
  (void)scissor;
  ClipBox((Device*)dev, fz_transform_rect(fz_unit_rect, ctm));
}

static void FillShade(fz_context* ctx, fz_device* dev, fz_shade* shade, fz_matrix ctm, float alpha,
                      fz_color_params params) {
  (void)ctx;
  (void)shade;
  (void)ctm;
  (void)params;
  Device* device = (Device*)dev;
  if (Hidden(device, alpha)) return;
  device->sink->left_out(device->sink->user, "colour gradients are left out");
}

static void PopClip(fz_context* ctx, fz_device* dev) {
  (void)ctx;
  Device* device = (Device*)dev;
  /* Also ends the clip that EndMask pushed, since MuPDF closes a soft mask with an ordinary pop. */
  device->sink->pop_clip(device->sink->user);
}

/* A soft mask's definition draws nothing; what it masks is clipped by its area. */
static void BeginMask(fz_context* ctx, fz_device* dev, fz_rect area, int luminosity,
                      fz_colorspace* space, const float* background, fz_color_params params) {
  (void)ctx;
  (void)luminosity;
  (void)space;
  (void)background;
  (void)params;
  Device* device = (Device*)dev;
  /* The area is kept until EndMask, where the clip is made. A mask beyond the table is only
     counted, which keeps begin and end in step. */
  if (device->masking < kMaskDepth) device->mask_areas[device->masking] = area;
  device->masking++;
}

static void EndMask(fz_context* ctx, fz_device* dev) {
  (void)ctx;
  Device* device = (Device*)dev;
  if (device->masking == 0) return;
  /* Lowered first, so that it is the index of the mask being ended: with one mask open it goes
     from 1 to 0 and the area is entry 0. */
  device->masking--;
  ClipBox(device,
          device->masking < kMaskDepth ? device->mask_areas[device->masking] : fz_infinite_rect);
}

/* A tiling pattern's cell comes through once; its repeats are not drawn. */
static int BeginTile(fz_context* ctx, fz_device* dev, fz_rect area, fz_rect view, float xstep,
                     float ystep, fz_matrix ctm, int id) {
  (void)ctx;
  (void)area;
  (void)view;
  (void)xstep;
  (void)ystep;
  (void)ctm;
  (void)id;
  Device* device = (Device*)dev;
  device->sink->left_out(device->sink->user, "tiling patterns are drawn once, not repeated");
  /* Zero tells MuPDF that the tile is not cached, so it goes on to send the cell's contents
     through the other callbacks. */
  return 0;
}

/* Returns 1 when the page ran without errors, device failures or warnings. The sink may already
   have received part of the page when it returns 0, so its output must then be discarded. */
int lq_mu_run_page(LqMuReader* reader, int page, const double placement[6], const LqMuSink* sink,
                   char* error, size_t error_size) {
  fz_context* ctx = reader->ctx;
  Device* volatile device = NULL;
  fz_page* volatile loaded = NULL;
  volatile int ok = 1;
  /* Reset so that warnings from opening the document or from an earlier page are not held against
     this one. */
  reader->warnings = 0;
  reader->warning[0] = '\0';
  fz_try(ctx) {
    /* The memory comes zeroed, so the mask depth, the failure count and the number flag start at
       0. */
    device = fz_new_derived_device(ctx, Device);
    device->reader = reader;
    device->sink = sink;
    const double units[6] = {reader->unit_scale, 0, 0, reader->unit_scale, 0, 0};
    /* The unit scale comes first because it corrects MuPDF's points, which the placement then maps
       to pixels. */
    Concat(units, placement, device->placement);
    /* Callbacks not set here stay null and MuPDF skips them, as for invisible text. */
    device->base.fill_path = FillPath;
    device->base.stroke_path = StrokePath;
    device->base.clip_path = ClipPath;
    device->base.clip_stroke_path = ClipStrokePath;
    device->base.fill_text = FillText;
    device->base.stroke_text = StrokeText;
    device->base.clip_text = ClipText;
    device->base.clip_stroke_text = ClipStrokeText;
    device->base.fill_shade = FillShade;
    device->base.fill_image = FillImage;
    device->base.fill_image_mask = FillImageMask;
    device->base.clip_image_mask = ClipImageMask;
    device->base.pop_clip = PopClip;
    device->base.begin_mask = BeginMask;
    device->base.end_mask = EndMask;
    device->base.begin_tile = BeginTile;
    if (reader->image != NULL) {
      /* Stretches the unit square to the image's box in points, so that an image takes the same
         way through the placement as a page's contents. */
      const fz_matrix whole = fz_scale((float)reader->image_box[0], (float)reader->image_box[1]);
      FillImage(ctx, &device->base, reader->image, whole, 1, fz_default_color_params);
    } else {
      loaded = fz_load_page(ctx, reader->document, page);
      fz_run_page(ctx, loaded, &device->base, fz_identity, NULL);
    }
    fz_close_device(ctx, &device->base);
  }
  fz_always(ctx) {
    fz_drop_page(ctx, loaded);
  }
  fz_catch(ctx) {
    SayCaught(reader, error, error_size, "the page cannot be read");
    ok = 0;
  }
  /* An error that ended the run comes first, then a failure noted by the device, then warnings;
     `ok` keeps the first sentence from being overwritten. */
  if (ok && device->failed) {
    Say(error, error_size, device->error, NULL);
    ok = 0;
  }
  if (ok && reader->warnings > 0) {
    /* MuPDF carries on over damage inside a page; a job must not. */
    Say(error, error_size, "the page is damaged", reader->warning);
    ok = 0;
  }
  /* Dropped only now, and not in fz_always, because its error text is read above. */
  if (device != NULL) fz_drop_device(ctx, &device->base);
  return ok;
}

/* Runs the page through MuPDF without drawing it, so errors that stop the reading show without a
   sink. Warnings do not fail it, unlike in lq_mu_run_page. */
int lq_mu_run_page_idle(LqMuReader* reader, int page, char* error, size_t error_size) {
  fz_context* ctx = reader->ctx;
  fz_device* volatile device = NULL;
  fz_page* volatile loaded = NULL;
  volatile int ok = 1;
  fz_try(ctx) {
    /* A plain device with no callbacks set: the page's contents are interpreted and the drawing
       calls go nowhere. */
    device = fz_new_device_of_size(ctx, sizeof(fz_device));
    loaded = fz_load_page(ctx, reader->document, page);
    fz_run_page(ctx, loaded, device, fz_identity, NULL);
    fz_close_device(ctx, device);
  }
  fz_always(ctx) {
    fz_drop_page(ctx, loaded);
    fz_drop_device(ctx, device);
  }
  fz_catch(ctx) {
    SayCaught(reader, error, error_size, "the page cannot be read");
    ok = 0;
  }
  return ok;
}
