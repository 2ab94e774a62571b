#pragma once
// iplug::igraphics::ScaledImageCache: images already scaled to the window. Drawing a large
// image stretched over a rectangle filters every covered pixel; an editor that repaints the
// same unchanged image at the same place (a face under a control that refreshes often) asks
// this cache, which keeps the filtered pixels of the device pixels the rectangle touches. The
// caller then draws its shape with that surface as the source, one texel per pixel: the same
// pixels come out, for the filter has already run, and the shape's edges blend as before.
// Thread: UI, every operation.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/igraphics/igraphics_types.h"

namespace iplug::igraphics {

class ScaledImageCache {
public:
  ScaledImageCache() = default;
  ~ScaledImageCache();
  ScaledImageCache(const ScaledImageCache&) = delete;
  ScaledImageCache& operator=(const ScaledImageCache&) = delete;

  // What an image drawing depends on besides the target's transform: the image (its identity,
  // kept alive by `owner` while cached, or made unique by `version`), its contents' version,
  // the user-space rectangle it covers and whatever else the drawing takes (a paint's
  // transform and alpha, say).
  struct Key {
    const void* image = nullptr;
    uint64_t version = 0;
    IRECT rect;
    float params[10] = {};
  };
  // The filtered image for cr's current transform, in device pixels from the origin; null the first time a
  // key and transform are seen (the caller draws straight away, so an image that changes on every draw never
  // costs a cache render) or when memory runs out. `setSource` sets the image's pattern as the source of the
  // cairo context it gets, in that context's user space, and must depend on nothing but the key.
  cairo_surface_t* Find(cairo_t* cr, const Key& key, std::shared_ptr<const void> owner,
                        const std::function<void(cairo_t*)>& setSource);
  // Makes `surface` from Find cr's source, pixel for pixel.
  static void SetSource(cairo_t* cr, cairo_surface_t* surface);
  // Drops everything (the window's size changed, say).
  void Clear();

private:
  struct Entry {
    Key key;
    cairo_matrix_t matrix{};
    std::shared_ptr<const void> owner;
    cairo_surface_t* surface = nullptr; // null: seen once, not rendered yet
    uint64_t lastUse = 0;
  };
  static constexpr size_t MaxEntries = 6;
  std::vector<Entry> entries;
  uint64_t uses = 0;
};

} // namespace iplug::igraphics
