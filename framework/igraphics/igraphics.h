#pragma once
// iplug::igraphics::IGraphics: an editor's drawing surface and its controls. It draws with
// Cairo into an image surface at the window's pixel size; controls work in design
// coordinates, which the context scales to the window. A window (or an off-screen test)
// asks PaintDirty at the frame rate and shows the regions it painted.
// Thread: UI, every operation.
#include <functional>
#include <memory>
#include <vector>

#include "framework/igraphics/ibitmap.h"
#include "framework/igraphics/icontrol.h"
#include "framework/igraphics/igraphics_types.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
struct NVGcontext;

namespace iplug::igraphics {

class IGEditorDelegate;

// What the context asks of the window that shows it.
class IWindowBackend {
public:
  virtual ~IWindowBackend() = default;
  virtual void SetCursor(ECursor cursor) = 0;
  // The editor wants a window of this many pixels.
  virtual void RequestSize(int width, int height) = 0;
};

// A rectangle of window pixels.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PixelRect&) const = default;
};

class IGraphics {
public:
  // Key handler: the key, and true for a release. Returns whether it handled the key.
  using IKeyHandlerFunc = std::function<bool(const IKeyPress& key, bool isUp)>;

  // width and height in design coordinates; the window is width * scale by height * scale.
  IGraphics(IGEditorDelegate& delegate, int width, int height, int fps = 60, float scale = 1.0f);
  virtual ~IGraphics();
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  IGEditorDelegate& GetDelegate() const { return delegate; }
  int Width() const { return width; }
  int Height() const { return height; }
  int FPS() const { return fps; }
  float GetDrawScale() const { return scale; }
  int WindowWidth() const { return windowWidth; }
  int WindowHeight() const { return windowHeight; }
  IRECT GetBounds() const { return {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)}; }

  // Controls, drawn in the order attached (back to front). The context owns them.
  IControl* AttachControl(IControl* control, int tag = -1, const char* group = "");
  int NControls() const { return static_cast<int>(controls.size()); }
  IControl* GetControl(int index) const;
  IControl* GetControlWithTag(int tag) const;
  void RemoveAllControls();
  void SetAllControlsDirty();

  void SetKeyHandlerFunc(IKeyHandlerFunc handler) { keyHandler = std::move(handler); }
  void SetMouseCursor(ECursor cursor);
  ECursor GetMouseCursor() const { return cursor; }

  // The image layer's context (NanoVG calls), drawing in design coordinates.
  NVGcontext* GetDrawContext() const { return imageLayer; }
  cairo_t* GetCairoContext() const { return cr; }

  // Drawing, in design coordinates; valid inside a control's Draw.
  void FillRect(const IColor& color, const IRECT& r);
  void DrawRect(const IColor& color, const IRECT& r, float thickness = 1.0f);
  void FillRoundRect(const IColor& color, const IRECT& r, float radius);
  void DrawRoundRect(const IColor& color, const IRECT& r, float radius, float thickness = 1.0f);
  void FillEllipse(const IPattern& pattern, const IRECT& r);
  void DrawEllipse(const IColor& color, const IRECT& r, float thickness = 1.0f);
  void DrawLine(const IColor& color, float x1, float y1, float x2, float y2, float thickness = 1.0f);
  // Stretches the whole bitmap (its first frame) over r.
  void DrawFittedBitmap(const IBitmap& bitmap, const IRECT& r);
  // Paths for patterned fills and strokes: build, then PathFill or PathStroke, which clear it.
  void PathClear();
  void PathRect(const IRECT& r);
  void PathRoundRect(const IRECT& r, float radius);
  void PathEllipse(const IRECT& r);
  void PathFill(const IPattern& pattern);
  void PathStroke(const IPattern& pattern, float thickness);

  // Window side.
  void SetWindowBackend(IWindowBackend* backend);
  // Scales the design to design size * scale pixels, asks the window for that size and lays
  // the editor out again.
  void Resize(float newScale);
  // The window now has this many pixels: the design is scaled to fit, keeping its aspect.
  void OnWindowResize(int pixelWidth, int pixelHeight);
  // Draws every dirty control and whatever overlaps it, clipped to their rectangles; appends
  // the painted window regions to `painted`. False, and nothing drawn, when nothing is dirty.
  bool PaintDirty(std::vector<PixelRect>& painted);
  cairo_surface_t* GetSurface() const { return surface; }
  // 0xAARRGGBB of a window pixel (alpha is always 255 for drawn pixels).
  uint32_t GetPixel(int x, int y) const;

  // Input in window pixels, as the window reports it.
  void OnMouseDown(float x, float y, const IMouseMod& mod);
  void OnMouseUp(float x, float y, const IMouseMod& mod);
  void OnMouseMove(float x, float y, const IMouseMod& mod);
  void OnMouseOut();
  bool OnKeyDown(float x, float y, const IKeyPress& key);
  bool OnKeyUp(float x, float y, const IKeyPress& key);

private:
  void CreateSurface(int pixelWidth, int pixelHeight);
  void DestroySurface();
  IControl* ControlAt(float x, float y) const;
  PixelRect ToPixels(const IRECT& r) const;
  void SetSource(const IPattern& pattern);

  IGEditorDelegate& delegate;
  int width;
  int height;
  int fps;
  float scale;
  int windowWidth = 0;
  int windowHeight = 0;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  NVGcontext* imageLayer = nullptr;
  IWindowBackend* backend = nullptr;
  std::vector<std::unique_ptr<IControl>> controls;
  std::vector<IRECT> dirtyRects; // reused between frames
  IKeyHandlerFunc keyHandler;
  ECursor cursor = ECursor::ARROW;
  IControl* captured = nullptr;  // took the press whose release is still to come
  IControl* mouseOver = nullptr;
  float lastX = 0.0f, lastY = 0.0f; // design coordinates of the last pointer event
};

} // namespace iplug::igraphics
