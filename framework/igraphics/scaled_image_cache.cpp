#include "framework/igraphics/scaled_image_cache.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace iplug::igraphics {
namespace {

bool SameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b) {
  return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
}

bool SameKey(const ScaledImageCache::Key& a, const ScaledImageCache::Key& b) {
  return a.image == b.image && a.version == b.version && a.rect == b.rect &&
         std::equal(std::begin(a.params), std::end(a.params), std::begin(b.params));
}

} // namespace

ScaledImageCache::~ScaledImageCache() { Clear(); }

void ScaledImageCache::Clear() {
  for (Entry& e : entries) {
    if (e.surface)
      cairo_surface_destroy(e.surface);
  }
  entries.clear();
}

cairo_surface_t* ScaledImageCache::Find(cairo_t* cr, const Key& key, std::shared_ptr<const void> owner,
                                        const std::function<void(cairo_t*)>& setSource) {
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  ++uses;
  auto it = std::find_if(entries.begin(), entries.end(),
                         [&](const Entry& e) { return SameKey(e.key, key) && SameMatrix(e.matrix, matrix); });
  if (it == entries.end()) {
    // An older version of the same image at the same place is of no more use.
    std::erase_if(entries, [&](Entry& e) {
      const bool stale = e.key.image == key.image && e.key.rect == key.rect && SameMatrix(e.matrix, matrix);
      if (stale && e.surface)
        cairo_surface_destroy(e.surface);
      return stale;
    });
    if (entries.size() >= MaxEntries) {
      auto oldest = std::min_element(entries.begin(), entries.end(),
                                     [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
      if (oldest->surface)
        cairo_surface_destroy(oldest->surface);
      entries.erase(oldest);
    }
    entries.push_back({key, matrix, std::move(owner), nullptr, uses});
    return nullptr;
  }
  it->lastUse = uses;
  if (!it->surface) {
    // The device pixels the rectangle touches, whole.
    double xs[4] = {key.rect.L, key.rect.R, key.rect.L, key.rect.R};
    double ys[4] = {key.rect.T, key.rect.T, key.rect.B, key.rect.B};
    for (int i = 0; i < 4; ++i)
      cairo_matrix_transform_point(&matrix, &xs[i], &ys[i]);
    const int x0 = static_cast<int>(std::floor(*std::min_element(xs, xs + 4)));
    const int y0 = static_cast<int>(std::floor(*std::min_element(ys, ys + 4)));
    const int x1 = static_cast<int>(std::ceil(*std::max_element(xs, xs + 4)));
    const int y1 = static_cast<int>(std::ceil(*std::max_element(ys, ys + 4)));
    if (x1 <= x0 || y1 <= y0)
      return nullptr;
    if (x0 < 0 || y0 < 0)
      return nullptr; // off the window's top or left: not worth keeping
    // The surface starts at the device origin and is filled only where the rectangle lies:
    // the very transform samples the image at the very places, which a shifted one, through
    // fixed-point rounding, would not quite.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1, y1);
    cairo_t* c = cairo_create(surface);
    if (cairo_status(c) != CAIRO_STATUS_SUCCESS) {
      cairo_destroy(c);
      cairo_surface_destroy(surface);
      return nullptr;
    }
    cairo_rectangle(c, x0, y0, x1 - x0, y1 - y0);
    cairo_clip(c);
    cairo_set_matrix(c, &matrix);
    setSource(c);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_paint(c);
    cairo_destroy(c);
    cairo_surface_flush(surface);
    it->surface = surface;
  }
  return it->surface;
}

void ScaledImageCache::SetSource(cairo_t* cr, cairo_surface_t* surface) {
  // Locked to device space: the pattern keeps the transform in force when it is set.
  cairo_matrix_t user;
  cairo_get_matrix(cr, &user);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_set_matrix(cr, &user);
}

} // namespace iplug::igraphics
