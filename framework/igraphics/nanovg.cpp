#include "framework/igraphics/nanovg.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "framework/igraphics/area_resampler.h"
#include "framework/igraphics/ibitmap.h"
#include "framework/igraphics/scaled_image_cache.h"

struct NVGcontext {
  struct Image {
    cairo_surface_t* surface = nullptr; // null: slot free
    int width = 0;
    int height = 0;
    uint64_t version = 0;              // unique in the context: a new image or new texels get a new one
    std::vector<unsigned char> texels; // the RGBA rows last given, to convert only what changed
    std::vector<char> rowOpaque;       // per row: every alpha in it is 255
    int translucentRows = 0;
    int hintFirst = 0, hintEnd = -1;                  // the next update changes only these rows (-1: any),
    int hintColumnFirst = 0, hintColumnEnd = 0;       // and only these columns of them
    int changedFirst = 0, changedEnd = 0;             // rows changed since `scaled` last took them: a span,
    std::vector<uint8_t> rowChanged;                  // which rows of it did,
    int changedColumnFirst = 0, changedColumnEnd = 0; // and the columns that changed in them
    std::unique_ptr<iplug::igraphics::AreaResampler> scaled; // its area-averaged pixels
  };
  cairo_t* target = nullptr;
  std::vector<Image> images; // handle = index + 1
  NVGpaint fillPaint;
  bool antiAlias = true;
  uint64_t versions = 0;
  // The path since nvgBeginPath: how many rectangles, and the first. A fill of one rectangle
  // with an unchanged image at an unchanged place comes from `scaled`.
  int pathRects = 0;
  float pathRect[4] = {};
  iplug::igraphics::ScaledImageCache scaled;
};

namespace {

NVGcontext::Image* FindImage(NVGcontext* ctx, int image) {
  if (!ctx || image <= 0 || image > static_cast<int>(ctx->images.size()))
    return nullptr;
  NVGcontext::Image& slot = ctx->images[image - 1];
  return slot.surface ? &slot : nullptr;
}

// Converts the rows that differ from the ones given last (all of them the first time): a
// display that changes a few rows per frame converts a few rows.
void CopyTexels(NVGcontext::Image& image, const unsigned char* data) {
  const size_t rowBytes = static_cast<size_t>(image.width) * 4;
  const bool first = image.texels.empty();
  if (first) {
    image.texels.resize(rowBytes * static_cast<size_t>(image.height));
    image.rowOpaque.assign(static_cast<size_t>(image.height), 0);
    image.rowChanged.assign(static_cast<size_t>(image.height), 0);
    image.translucentRows = image.height;
  }
  cairo_surface_flush(image.surface);
  unsigned char* dest = cairo_image_surface_get_data(image.surface);
  const int stride = cairo_image_surface_get_stride(image.surface);
  // A hint names the only texels that may differ: the others are not even compared.
  const bool hinted = !first && image.hintEnd >= 0;
  const int from = hinted ? std::clamp(image.hintFirst, 0, image.height) : 0;
  const int to = hinted ? std::clamp(image.hintEnd, from, image.height) : image.height;
  const int hintColumnFirst = hinted ? std::clamp(image.hintColumnFirst, 0, image.width) : 0;
  const int hintColumnEnd =
      hinted ? std::clamp(image.hintColumnEnd, hintColumnFirst, image.width) : image.width;
  image.hintEnd = -1;
  const size_t hintOffset = static_cast<size_t>(hintColumnFirst) * 4;
  const size_t hintBytes = static_cast<size_t>(hintColumnEnd - hintColumnFirst) * 4;
  for (int y = from; y < to && hintBytes > 0; ++y) {
    const unsigned char* row = data + static_cast<size_t>(y) * rowBytes;
    unsigned char* kept = image.texels.data() + static_cast<size_t>(y) * rowBytes;
    if (!first && std::memcmp(row + hintOffset, kept + hintOffset, hintBytes) == 0)
      continue;
    // The texels of the row that may differ from the kept ones: [c0, c1). Without a hint, those
    // between the first and the last that do.
    int c0 = hintColumnFirst, c1 = hintColumnEnd;
    if (!first && !hinted) {
      while (c0 < c1 && std::memcmp(row + c0 * 4, kept + c0 * 4, 4) == 0)
        ++c0;
      while (c1 > c0 && std::memcmp(row + (c1 - 1) * 4, kept + (c1 - 1) * 4, 4) == 0)
        --c1;
    }
    if (image.changedFirst >= image.changedEnd) {
      image.changedFirst = y;
      image.changedColumnFirst = c0;
      image.changedColumnEnd = c1;
    }
    image.changedFirst = std::min(image.changedFirst, y);
    image.changedEnd = std::max(image.changedEnd, y + 1);
    image.changedColumnFirst = std::min(image.changedColumnFirst, c0);
    image.changedColumnEnd = std::max(image.changedColumnEnd, c1);
    image.rowChanged[static_cast<size_t>(y)] = 1;
    const size_t offset = static_cast<size_t>(c0) * 4, span = static_cast<size_t>(c1 - c0) * 4;
    // Only the span changed: a row that was opaque is so again when the span is.
    const bool opaque = iplug::igraphics::RowIsOpaque(row + offset, c1 - c0) &&
                        (image.rowOpaque[y] || iplug::igraphics::RowIsOpaque(row, image.width));
    std::memcpy(kept + offset, row + offset, span);
    image.translucentRows += (image.rowOpaque[y] ? 1 : 0) - (opaque ? 1 : 0);
    image.rowOpaque[y] = opaque;
    // The converted rows mirror the kept ones, and only the changed texels need converting; a
    // span equal to the kept row's above (a display's texel rows mostly repeat) takes its
    // conversion.
    unsigned char* converted = dest + y * stride + offset;
    if (y > 0 && std::memcmp(row + offset, kept - rowBytes + offset, span) == 0)
      std::memcpy(converted, converted - stride, span);
    else
      iplug::igraphics::ConvertRGBAToCairoRow(row + offset, reinterpret_cast<uint32_t*>(converted), c1 - c0);
  }
  cairo_surface_mark_dirty(image.surface);
}

// Fills the current path with the source set, at `alpha`, then restores the state the caller
// saved; the path stays, as a NanoVG fill leaves it.
void FillPath(cairo_t* cr, bool antiAlias, float alpha) {
  cairo_set_antialias(cr, antiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  if (alpha >= 1.0f)
    cairo_fill_preserve(cr);
  else {
    cairo_clip_preserve(cr);
    cairo_paint_with_alpha(cr, alpha);
  }
  cairo_restore(cr);
}

} // namespace

int nvgCreateImageRGBA(NVGcontext* ctx, int w, int h, int, const unsigned char* data) {
  if (!ctx || w <= 0 || h <= 0 || !data)
    return 0;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return 0;
  }
  NVGcontext::Image image{surface, w, h, ++ctx->versions, {}, {}, 0, 0, -1, 0, 0, 0, 0, {}, 0, 0, nullptr};
  CopyTexels(image, data);
  for (size_t i = 0; i < ctx->images.size(); ++i) {
    if (!ctx->images[i].surface) {
      ctx->images[i] = std::move(image);
      return static_cast<int>(i) + 1;
    }
  }
  ctx->images.push_back(std::move(image));
  return static_cast<int>(ctx->images.size());
}

void nvgUpdateImage(NVGcontext* ctx, int image, const unsigned char* data) {
  if (NVGcontext::Image* found = FindImage(ctx, image); found && data) {
    CopyTexels(*found, data);
    found->version = ++ctx->versions;
  }
}

void nvgImageSize(NVGcontext* ctx, int image, int* w, int* h) {
  if (NVGcontext::Image* found = FindImage(ctx, image)) {
    if (w)
      *w = found->width;
    if (h)
      *h = found->height;
  }
}

void nvgDeleteImage(NVGcontext* ctx, int image) {
  if (NVGcontext::Image* found = FindImage(ctx, image)) {
    cairo_surface_destroy(found->surface);
    *found = {};
  }
}

NVGpaint nvgImagePattern(NVGcontext*, float ox, float oy, float ex, float ey, float angle, int image,
                         float alpha) {
  NVGpaint paint;
  const float cs = std::cos(angle), sn = std::sin(angle);
  paint.xform[0] = cs;
  paint.xform[1] = sn;
  paint.xform[2] = -sn;
  paint.xform[3] = cs;
  paint.xform[4] = ox;
  paint.xform[5] = oy;
  paint.extent[0] = ex;
  paint.extent[1] = ey;
  paint.image = image;
  paint.alpha = alpha;
  return paint;
}

void nvgShapeAntiAlias(NVGcontext* ctx, int enabled) {
  if (ctx)
    ctx->antiAlias = enabled != 0;
}

void nvgBeginPath(NVGcontext* ctx) {
  if (ctx && ctx->target) {
    cairo_new_path(ctx->target);
    ctx->pathRects = 0;
  }
}

void nvgRect(NVGcontext* ctx, float x, float y, float w, float h) {
  if (ctx && ctx->target) {
    cairo_rectangle(ctx->target, x, y, w, h);
    if (ctx->pathRects++ == 0) {
      ctx->pathRect[0] = x;
      ctx->pathRect[1] = y;
      ctx->pathRect[2] = w;
      ctx->pathRect[3] = h;
    }
  }
}

void nvgFillPaint(NVGcontext* ctx, NVGpaint paint) {
  if (ctx)
    ctx->fillPaint = paint;
}

void nvgFill(NVGcontext* ctx) {
  if (!ctx || !ctx->target)
    return;
  NVGcontext::Image* image = FindImage(ctx, ctx->fillPaint.image);
  const NVGpaint& p = ctx->fillPaint;
  if (!image || p.extent[0] <= 0.0f || p.extent[1] <= 0.0f)
    return;
  cairo_t* cr = ctx->target;
  // Pattern matrices map drawing space to image space: invert "image -> extent -> xform".
  cairo_matrix_t m;
  cairo_matrix_init(&m, p.xform[0], p.xform[1], p.xform[2], p.xform[3], p.xform[4], p.xform[5]);
  cairo_matrix_scale(&m, p.extent[0] / image->width, p.extent[1] / image->height);
  if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS)
    return;
  const auto setSource = [&](cairo_t* c) {
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image->surface);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(c, pattern);
    cairo_pattern_destroy(pattern);
  };
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  // Stretched along the axes over hard edges (the display): area-averaged device pixels, kept
  // and updated where the image's rows changed.
  if (!ctx->antiAlias && p.xform[1] == 0.0f && p.xform[2] == 0.0f && p.xform[0] > 0.0f && p.xform[3] > 0.0f &&
      ctm.xy == 0.0 && ctm.yx == 0.0 && ctm.xx > 0.0 && ctm.yy > 0.0) {
    iplug::igraphics::AreaResampler::Placement where;
    where.x0 = p.xform[4];
    where.y0 = p.xform[5];
    where.x1 = p.xform[4] + static_cast<double>(p.xform[0]) * p.extent[0];
    where.y1 = p.xform[5] + static_cast<double>(p.xform[3]) * p.extent[1];
    cairo_user_to_device(cr, &where.x0, &where.y0);
    cairo_user_to_device(cr, &where.x1, &where.y1);
    if (!image->scaled)
      image->scaled = std::make_unique<iplug::igraphics::AreaResampler>();
    iplug::igraphics::AreaResampler::Changes changes;
    changes.firstRow = image->changedFirst;
    changes.endRow = image->changedEnd;
    changes.rowFlags = image->rowChanged.data();
    changes.firstColumn = image->changedColumnFirst;
    changes.endColumn = image->changedColumnEnd;
    cairo_surface_t* pixels = image->scaled->Update(image->surface, where, changes);
    if (image->changedFirst < image->changedEnd)
      std::fill(image->rowChanged.begin() + image->changedFirst,
                image->rowChanged.begin() + image->changedEnd, 0);
    image->changedFirst = image->changedEnd = 0;
    if (pixels) {
      cairo_save(cr);
      cairo_identity_matrix(cr);
      cairo_set_source_surface(cr, pixels, image->scaled->OriginX(), image->scaled->OriginY());
      cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
      if (image->translucentRows == 0 && p.alpha >= 1.0f)
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE); // opaque texels replace what is below
      FillPath(cr, false, p.alpha);
      return;
    }
  }
  cairo_save(cr);
  cairo_surface_t* scaled = nullptr;
  // One rectangle filled with an unchanged image at an unchanged place: its filtered pixels
  // come from the cache. Only with hard edges: antialiased ones blend through another path of
  // Cairo's, which rounds partly covered pixels differently.
  if (!ctx->antiAlias && ctx->pathRects == 1 && ctx->pathRect[2] > 0.0f && ctx->pathRect[3] > 0.0f) {
    const float* rect = ctx->pathRect;
    iplug::igraphics::ScaledImageCache::Key key;
    key.image = image->surface;
    key.version = image->version; // unique per context, so a freed image's address cannot mislead
    key.rect = {rect[0], rect[1], rect[0] + rect[2], rect[1] + rect[3]};
    for (int i = 0; i < 6; ++i)
      key.params[i] = p.xform[i];
    key.params[6] = p.extent[0];
    key.params[7] = p.extent[1];
    scaled = ctx->scaled.Find(cr, key, nullptr, setSource);
  }
  if (scaled) {
    iplug::igraphics::ScaledImageCache::SetSource(cr, scaled);
    // Opaque texels over hard edges replace what is below, as they would blended over it;
    // a plain copy is quicker.
    if (image->translucentRows == 0 && p.alpha >= 1.0f)
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  } else {
    setSource(cr);
  }
  FillPath(cr, ctx->antiAlias, p.alpha);
}

namespace iplug::igraphics {

NVGcontext* CreateImageLayer(cairo_t* target) {
  auto* ctx = new NVGcontext;
  ctx->target = target;
  return ctx;
}

void DestroyImageLayer(NVGcontext* ctx) {
  if (!ctx)
    return;
  for (NVGcontext::Image& image : ctx->images) {
    if (image.surface)
      cairo_surface_destroy(image.surface);
  }
  delete ctx;
}

void SetImageLayerTarget(NVGcontext* ctx, cairo_t* target) {
  if (ctx) {
    ctx->target = target;
    ctx->scaled.Clear();
  }
}

void ImageLayerHintChangedArea(NVGcontext* ctx, int image, int firstRow, int endRow, int firstColumn,
                               int endColumn) {
  if (NVGcontext::Image* found = FindImage(ctx, image)) {
    found->hintFirst = firstRow;
    found->hintEnd = std::max(firstRow, endRow);
    found->hintColumnFirst = firstColumn;
    found->hintColumnEnd = std::max(firstColumn, endColumn);
  }
}

int ImageLayerImageCount(const NVGcontext* ctx) {
  int count = 0;
  for (const NVGcontext::Image& image : ctx->images)
    count += image.surface != nullptr;
  return count;
}

} // namespace iplug::igraphics
