#pragma once
// iplug::igraphics::IGraphics: an editor's drawing surface and its controls. It draws with
// Cairo into an image surface at the window's pixel size; controls work in design
// coordinates, which the context scales to the window. A window (or an off-screen test)
// asks PaintDirty at the frame rate and shows the regions it painted.
// Thread: UI, every operation.
#include <functional>
#include <memory>
#include <vector>

#include "framework/igraphics/corner_resizer.h"
#include "framework/igraphics/font.h"
#include "framework/igraphics/ibitmap.h"
#include "framework/igraphics/icontrol.h"
#include "framework/igraphics/igraphics_types.h"
#include "framework/igraphics/scaled_image_cache.h"
#include "framework/igraphics/tooltip.h"
#include "platform/wake_signal.h"
#include <string>
#include <utility>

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

  // Resources embedded in the binary. LoadBitmap: the image of that file name for targetScale
  // (0: the screen's scale), its "@2x" variant at scale 2, falling back to the plain image;
  // an empty bitmap when none decodes. LoadFont: the TrueType file under an ID; true when it
  // is (or already was) loaded. Defined in bitmap_loader.cpp and font.cpp beside this file.
  IBitmap LoadBitmap(const char* fileName, int nStates = 1, bool framesAreHorizontal = false,
                     int targetScale = 0);
  bool LoadFont(const char* fontID, const char* fileName);
  const IFont* GetFont(const char* fontID) const;
  // Pixel density of the screen the window is on (1 unless the window says otherwise).
  float GetScreenScale() const { return screenScale; }
  void SetScreenScale(float s) { screenScale = s > 0.0f ? s : 1.0f; }
  // Tooltips of the control under the pointer (tooltip.cpp).
  void EnableTooltips(bool enable);
  bool TooltipsAreEnabled() const { return tooltipsEnabled; }
  ITooltipControl* GetTooltipControl() const { return tooltip.get(); }
  // The corner handle that scales the editor (corner_resizer.cpp). It is no control
  // of the list: it lies above them all and takes the mouse first.
  void AttachCornerResizer(EUIResizerMode mode, bool layoutOnResize, const IColor& color,
                           const IColor& mouseOverColor, const IColor& dragColor, float size);
  ICornerResizerControl* GetCornerResizer() const { return cornerResizer.get(); }
  // The pointer as the controls last saw it.
  IControl* GetMouseOverControl() const { return mouseOver; }
  IControl* GetCapturedControl() const { return captured; }
  void GetMousePosition(float& x, float& y) const {
    x = lastX;
    y = lastY;
  }

  // Window side.
  void SetWindowBackend(IWindowBackend* backend);
  // Scales the design to design size * scale pixels, asks the window for that size and lays
  // the editor out again.
  void Resize(float newScale);
  // The window now has this many pixels. The design is scaled to fit, keeping its aspect (or,
  // with scaleToFit false, keeps its scale), and sits centred; the window beside it shows the
  // surround colour.
  void OnWindowResize(int pixelWidth, int pixelHeight, bool scaleToFit = true);
  // The colour of the window outside the design; black unless set.
  void SetSurroundColor(const IColor& color);
  const IColor& GetSurroundColor() const { return surround; }
  // The window pixels the design covers.
  PixelRect DesignPixels() const;
  // Draws every dirty control and whatever overlaps it, clipped to the parts that change
  // (PrepareDraw), and the surround when it is new; appends the painted window regions to
  // `painted`. False, and nothing drawn, when nothing is dirty or no dirty control changes a
  // pixel.
  bool PaintDirty(std::vector<PixelRect>& painted);
  // The earliest NextDirtyTime of the controls (IControl::NoDeadline: none).
  int64_t NextDirtyTime() const;
  // Wakes the loop of the window that shows this context (a published frame, a stop request).
  // Thread: Notify from any thread; the window's UI thread waits on it and clears it.
  zib::platform::WakeSignal& GetWakeSignal() { return wake; }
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
  // Fills the window outside the design with the surround colour; appends those regions.
  void PaintSurround(std::vector<PixelRect>* painted);
  void DestroySurface();
  IControl* ControlAt(float x, float y) const;
  PixelRect ToPixels(const IRECT& r) const;
  // Index of the first control a repaint of `region` (clipped to `clip`) has to draw: 0, or an
  // opaque control whose own region it is.
  size_t FirstControlToPaint(const IRECT& region, const IRECT& clip) const;
  void SetSource(const IPattern& pattern);

  IGEditorDelegate& delegate;
  int width;
  int height;
  int fps;
  float scale;
  int windowWidth = 0;
  int windowHeight = 0;
  int originX = 0, originY = 0; // the window pixel of the design's top-left corner
  IColor surround = COLOR_BLACK;
  bool surroundPending = false; // painted on the surface but not yet reported by PaintDirty
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  NVGcontext* imageLayer = nullptr;
  IWindowBackend* backend = nullptr;
  zib::platform::WakeSignal wake; // before the controls: those that listen on it die first
  std::vector<std::unique_ptr<IControl>> controls;
  std::vector<IRECT> dirtyRects;  // reused between frames
  std::vector<char> wasDirty;     // per control, its answer in this repaint
  ScaledImageCache scaledBitmaps; // fitted bitmaps at the window's size
  IKeyHandlerFunc keyHandler;
  ECursor cursor = ECursor::ARROW;
  IControl* captured = nullptr; // took the press whose release is still to come
  IControl* mouseOver = nullptr;
  float lastX = 0.0f, lastY = 0.0f; // design coordinates of the last pointer event
  // Above every control, in this order: drawn after them, hit before them.
  IControl* Overlay(int i) const {
    return i == 0 ? static_cast<IControl*>(cornerResizer.get()) : tooltip.get();
  }
  static constexpr int NOverlays = 2;
  std::unique_ptr<ICornerResizerControl> cornerResizer;
  std::unique_ptr<ITooltipControl> tooltip;
  bool tooltipsEnabled = false;
  float screenScale = 1.0f;
  std::vector<std::pair<std::string, std::shared_ptr<IFont>>> fonts;
};

} // namespace iplug::igraphics
