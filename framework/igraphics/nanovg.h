#pragma once
// The image layer of the graphics context: the NanoVG calls the display uses, drawn with
// Cairo. Coordinates are those of the graphics context (design coordinates); images belong
// to the context that created them and go with it. Thread: UI.
typedef struct _cairo cairo_t;

struct NVGcontext;

struct NVGpaint {
  float xform[6] = {1, 0, 0, 1, 0, 0}; // image space to drawing space: a, b, c, d, e, f
  float extent[2] = {0, 0};            // size the whole image is stretched over
  int image = 0;
  float alpha = 1.0f;
};

// Returns a handle > 0, or 0 when the size is not positive, no data is given or memory runs
// out. `data` is w * h straight-alpha RGBA texels, rows from the top. Flags are not used.
int nvgCreateImageRGBA(NVGcontext* ctx, int w, int h, int imageFlags, const unsigned char* data);
// Replaces the whole image's texels. Unknown handles are ignored.
void nvgUpdateImage(NVGcontext* ctx, int image, const unsigned char* data);
// Leaves w and h untouched for an unknown handle.
void nvgImageSize(NVGcontext* ctx, int image, int* w, int* h);
void nvgDeleteImage(NVGcontext* ctx, int image);
// A paint that stretches the whole image over (ox, oy, ex, ey), rotated by angle (radians).
NVGpaint nvgImagePattern(NVGcontext* ctx, float ox, float oy, float ex, float ey, float angle, int image,
                         float alpha);
void nvgShapeAntiAlias(NVGcontext* ctx, int enabled);
void nvgBeginPath(NVGcontext* ctx);
void nvgRect(NVGcontext* ctx, float x, float y, float w, float h);
void nvgFillPaint(NVGcontext* ctx, NVGpaint paint);
void nvgFill(NVGcontext* ctx);

namespace iplug::igraphics {

// The graphics context's side: one image layer per context, drawing into `target`.
NVGcontext* CreateImageLayer(cairo_t* target);
void DestroyImageLayer(NVGcontext* ctx);
void SetImageLayerTarget(NVGcontext* ctx, cairo_t* target);
// The next nvgUpdateImage of `image` changes texels of rows [firstRow, endRow) and columns
// [firstColumn, endColumn) only; the other texels are taken as they are without being compared.
void ImageLayerHintChangedArea(NVGcontext* ctx, int image, int firstRow, int endRow, int firstColumn,
                               int endColumn);
// How many images are alive in the layer.
int ImageLayerImageCount(const NVGcontext* ctx);

} // namespace iplug::igraphics
