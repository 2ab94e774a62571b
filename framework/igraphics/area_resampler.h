#pragma once
// iplug::igraphics::AreaResampler: an image scaled to device pixels by area averaging. Every
// device pixel is the mean of the texels its square covers, each weighted by the part of it
// covered, so a fine texel pattern keeps the same weight in every pixel at any size (a
// point-sampling or two-tap filter drops or doubles whole texel lines at most sizes). It keeps
// the result and, for an image whose rows change, recomputes only the pixels those rows reach.
// Thread: UI, every operation.
#include <cairo.h>

#include <cstdint>
#include <vector>

namespace iplug::igraphics {

class AreaResampler {
public:
  AreaResampler() = default;
  ~AreaResampler();
  AreaResampler(const AreaResampler&) = delete;
  AreaResampler& operator=(const AreaResampler&) = delete;

  // The device rectangle the image is stretched over: left, top, right, bottom.
  struct Placement {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const Placement&) const = default;
  };
  // What changed in the source since the last update: rows [firstRow, endRow), of them only
  // those whose flag in `rowFlags` (one per source row) is set when it is given, and in those
  // rows only the texels of columns [firstColumn, endColumn).
  struct Changes {
    int firstRow = 0, endRow = 0;
    const uint8_t* rowFlags = nullptr;
    int firstColumn = 0, endColumn = 1 << 30;
  };
  // Brings the scaled pixels of `source` (an ARGB32 image surface) over `placement` up to date:
  // all of them when the source or the placement is new, else only those that the changes
  // reach. Null when the placement covers no pixel or memory runs out. The result's pixel (0, 0)
  // is device pixel (OriginX(), OriginY()).
  cairo_surface_t* Update(cairo_surface_t* source, const Placement& placement, const Changes& changes);
  // The same for changed rows [changedFirst, changedEnd), every column of them.
  cairo_surface_t* Update(cairo_surface_t* source, const Placement& placement, int changedFirst,
                          int changedEnd) {
    Changes changes;
    changes.firstRow = changedFirst;
    changes.endRow = changedEnd;
    return Update(source, placement, changes);
  }
  int OriginX() const { return cols.origin; }
  int OriginY() const { return rows.origin; }
  void Clear();

  // Weights of the texels under each device pixel along one axis, each pixel's summing to
  // WeightOne: pixel i takes texels first[i] .. first[i] + count[i] - 1 with weights
  // weights[offset[i] ...]. Pixels are those whose centres lie in [from, to).
  static constexpr int WeightOne = 256;
  struct Axis {
    int origin = 0;
    std::vector<int> first, count, offset;
    std::vector<uint16_t> weights;
    int Size() const { return static_cast<int>(first.size()); }
  };
  static Axis MakeAxis(double from, double to, int texels);

private:
  // Weighs source row `row` across for device columns [from, to) (a row equal to the one above
  // under those columns takes its sums).
  void Horizontal(const unsigned char* data, int stride, int row, int from, int to);
  // Weighs device row `pixelRow` down for device columns [from, to).
  void Vertical(int pixelRow, int from, int to);

  cairo_surface_t* source = nullptr;
  int sourceWidth = 0, sourceHeight = 0;
  Placement placement;
  Axis cols, rows;
  std::vector<uint16_t> across; // per source row, per device column: 4 channels weighted across
  cairo_surface_t* scaled = nullptr;
};

} // namespace iplug::igraphics
