/*
 * Keeps an editor's window image up to date and passes input to its controls. Pointer positions
 * arrive in window pixels and become design coordinates by taking off the origin and dividing by
 * the scale; hit testing then picks the control. PaintDirty gathers the parts that dirty controls
 * want changed, repaints each under a pixel-aligned clip and reports the pixels. Scale, origin and
 * window size are shared by input, painting and surface creation, so both resize paths set scale
 * and origin before they replace the surface. Between calls the Cairo context carries the
 * design-to-window transform; code that works in pixels resets it between a save and a restore.
 */
#include "framework/igraphics/igraphics.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "framework/igraphics/editor_delegate.h"
#include "framework/igraphics/nanovg.h"

namespace iplug::igraphics {
namespace {

// Beyond this many dirty rectangles one union repaints faster than many small clips.
constexpr size_t MaxSeparateRegions = 8;

void SetColor(cairo_t* cr, const IColor& c) {
  cairo_set_source_rgba(cr, c.R / 255.0, c.G / 255.0, c.B / 255.0, c.A / 255.0);
}

// The radius is held to half the shorter side so that opposite corners can't overlap: a 40 by 10
// rectangle with radius 8 gets 5. Only the corners are given, clockwise from the top right,
// because Cairo joins each arc to the previous one with a straight line.
void AddRoundRect(cairo_t* cr, const IRECT& r, float radius) {
  const double rad = std::clamp<double>(radius, 0.0, std::min(r.W(), r.H()) * 0.5);
  constexpr double quarter = std::numbers::pi / 2.0;
  // Without a new sub-path the first arc would be joined by a line to whatever point the path
  // ended at.
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.R - rad, r.T + rad, rad, -quarter, 0.0);
  cairo_arc(cr, r.R - rad, r.B - rad, rad, 0.0, quarter);
  cairo_arc(cr, r.L + rad, r.B - rad, rad, quarter, 2.0 * quarter);
  cairo_arc(cr, r.L + rad, r.T + rad, rad, 2.0 * quarter, 3.0 * quarter);
  cairo_close_path(cr);
}

// A unit circle drawn under a stretched transform. The path survives the restore, so a later
// stroke has an even width instead of one stretched with the ellipse. An empty rectangle has to
// leave early, since a scale of zero would put the Cairo context into a lasting error state.
void AddEllipse(cairo_t* cr, const IRECT& r) {
  if (r.Empty())
    return;
  cairo_save(cr);
  cairo_translate(cr, r.MW(), r.MH());
  cairo_scale(cr, r.W() * 0.5, r.H() * 0.5);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0.0, 0.0, 1.0, 0.0, 2.0 * std::numbers::pi);
  cairo_close_path(cr);
  cairo_restore(cr);
}

} // namespace

IGraphics::IGraphics(IGEditorDelegate& owner, int w, int h, int framesPerSecond, float drawScale)
    : delegate(owner), width(w), height(h), fps(framesPerSecond > 0 ? framesPerSecond : 60),
      scale(drawScale > 0.0f ? drawScale : 1.0f) {
  if (w <= 0 || h <= 0)
    throw std::invalid_argument("graphics context without a size");
  CreateSurface(static_cast<int>(std::lround(w * scale)), static_cast<int>(std::lround(h * scale)));
  // The layer draws through cr, so it can only be made after the surface. Later calls of
  // CreateSurface point it at the new context instead.
  imageLayer = CreateImageLayer(cr);
}

IGraphics::~IGraphics() {
  // Controls go first: they may hold images of the layer or ask the context while dying.
  RemoveAllControls();
  // The layer still targets cr, so it goes before the surface and its context.
  DestroyImageLayer(imageLayer);
  DestroySurface();
}

// Expects the old surface to be destroyed already and scale and origin to hold their new values.
// Throws when Cairo can't make the surface, with both pointers back at null.
void IGraphics::CreateSurface(int pixelWidth, int pixelHeight) {
  windowWidth = std::max(1, pixelWidth);
  windowHeight = std::max(1, pixelHeight);
  surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, windowWidth, windowHeight);
  cr = cairo_create(surface);
  // A failed surface also gives a context in an error state, so this one check covers both calls.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    DestroySurface();
    throw std::runtime_error("cannot create the editor's drawing surface");
  }
  // The design's pixels start black, as a bare window shows; the rest is the surround.
  PaintSurround(nullptr);
  const PixelRect design = DesignPixels();
  cairo_rectangle(cr, design.x, design.y, design.w, design.h);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_fill(cr);
  // Up to here drawing was in window pixels; from here on it is in design coordinates. With origin
  // (50, 0) and scale 2, design point (10, 10) lands on pixel (70, 20).
  cairo_translate(cr, originX, originY);
  cairo_scale(cr, scale, scale);
  if (imageLayer)
    SetImageLayerTarget(imageLayer, cr);
}

// The size is cut to the window, as a design that keeps its scale may be larger: 400 units at
// scale 2 in a window 600 pixels wide give 600, not 800.
PixelRect IGraphics::DesignPixels() const {
  const int w = std::min(windowWidth - originX, static_cast<int>(std::lround(width * scale)));
  const int h = std::min(windowHeight - originY, static_cast<int>(std::lround(height * scale)));
  return {originX, originY, std::max(0, w), std::max(0, h)};
}

// With a list, the strips are reported at once; without one, a flag makes the next PaintDirty
// report them. The upper and lower strips span the window and the side ones only the design's
// height, so none overlap. A design of 800 by 600 at x = 100 in a window of 1000 by 600 leaves two
// strips, 100 pixels wide, at x = 0 and x = 900.
void IGraphics::PaintSurround(std::vector<PixelRect>* painted) {
  const PixelRect d = DesignPixels();
  // Above, below, left and right of the design; empty strips are left out.
  const PixelRect strips[] = {{0, 0, windowWidth, d.y},
                              {0, d.y + d.h, windowWidth, windowHeight - d.y - d.h},
                              {0, d.y, d.x, d.h},
                              {d.x + d.w, d.y, windowWidth - d.x - d.w, d.h}};
  cairo_save(cr);
  cairo_identity_matrix(cr);
  SetColor(cr, surround);
  for (const PixelRect& s : strips) {
    if (s.w <= 0 || s.h <= 0)
      continue;
    cairo_rectangle(cr, s.x, s.y, s.w, s.h);
    if (painted)
      painted->push_back(s);
  }
  cairo_fill(cr);
  cairo_restore(cr);
  surroundPending = !painted && (d.w < windowWidth || d.h < windowHeight);
}

// Alpha is ignored in the comparison and stored as 255, so the new colour replaces the old one
// instead of blending with it.
void IGraphics::SetSurroundColor(const IColor& color) {
  if (color.R == surround.R && color.G == surround.G && color.B == surround.B)
    return;
  surround = IColor{255, color.R, color.G, color.B};
  PaintSurround(nullptr);
}

// Scaled copies were made for the old surface and are dropped with it. The null pointers make a
// second call harmless, as when the destructor runs after a resize that failed.
void IGraphics::DestroySurface() {
  scaledBitmaps.Clear();
  if (cr)
    cairo_destroy(cr);
  if (surface)
    cairo_surface_destroy(surface);
  cr = nullptr;
  surface = nullptr;
}

// Takes ownership of the control. Its context, tag and place in the list are set before
// OnAttached, so the control can use them there.
IControl* IGraphics::AttachControl(IControl* control, int tag, const char* group) {
  if (!control)
    return nullptr;
  control->graphics = this;
  control->tag = tag;
  control->group = group ? group : "";
  control->SetDirty();
  controls.emplace_back(control);
  control->OnAttached();
  return control;
}

IControl* IGraphics::GetControl(int index) const {
  return index >= 0 && index < NControls() ? controls[index].get() : nullptr;
}

// The first one attached wins when a tag is used twice. Since -1 is the default tag, asking for it
// finds the first untagged control.
IControl* IGraphics::GetControlWithTag(int tag) const {
  for (const auto& c : controls) {
    if (c->tag == tag)
      return c.get();
  }
  return nullptr;
}

void IGraphics::RemoveAllControls() {
  // Plain pointers into the controls and overlays, cleared before their targets are destroyed.
  captured = nullptr;
  mouseOver = nullptr;
  controls.clear();
  cornerResizer.reset();
  tooltip.reset();
}

void IGraphics::SetAllControlsDirty() {
  for (const auto& c : controls)
    c->SetDirty();
}

void IGraphics::SetMouseCursor(ECursor newCursor) {
  cursor = newCursor;
  if (backend)
    backend->SetCursor(newCursor);
}

// The backend is not owned. A cursor chosen before the window existed is passed on now.
void IGraphics::SetWindowBackend(IWindowBackend* windowBackend) {
  backend = windowBackend;
  if (backend)
    backend->SetCursor(cursor);
}

void IGraphics::Resize(float newScale) {
  // Written this way round so that NaN is turned away too.
  if (!(newScale > 0.0f))
    return;
  const int w = static_cast<int>(std::lround(width * newScale));
  const int h = static_cast<int>(std::lround(height * newScale));
  // The same scale isn't enough to stop here: a window may have borders beside the design. A 400
  // by 300 design at scale 2 in a window of 1000 by 600 still has to shrink it to 800 by 600.
  if (newScale == scale && w == windowWidth && h == windowHeight)
    return;
  scale = newScale;
  originX = originY = 0;
  DestroySurface();
  CreateSurface(w, h);
  for (const auto& c : controls)
    c->OnResize();
  SetAllControlsDirty();
  // The new size is already stored, so a window that reports it back makes OnWindowResize return
  // at once.
  if (backend)
    backend->RequestSize(w, h);
  delegate.LayoutUI(*this);
}

void IGraphics::OnWindowResize(int pixelWidth, int pixelHeight, bool scaleToFit) {
  if (pixelWidth <= 0 || pixelHeight <= 0 || (pixelWidth == windowWidth && pixelHeight == windowHeight))
    return;
  // The smaller ratio wins so that both sides fit: a 400 by 300 design in 1000 by 600 pixels gets
  // min(2.5, 2) = 2, and an origin of (100, 0) centres it. When the design is larger than the
  // window the origin stays at 0, so it is cut at the right and bottom only.
  if (scaleToFit)
    scale = std::min(static_cast<float>(pixelWidth) / width, static_cast<float>(pixelHeight) / height);
  // Whole pixels, so the design's edges stay where a window of its own size has them.
  originX = std::max(0, (pixelWidth - static_cast<int>(std::lround(width * scale))) / 2);
  originY = std::max(0, (pixelHeight - static_cast<int>(std::lround(height * scale))) / 2);
  DestroySurface();
  CreateSurface(pixelWidth, pixelHeight);
  for (const auto& c : controls)
    c->OnResize();
  SetAllControlsDirty();
  delegate.LayoutUI(*this);
}

// Rounds outward so that partly covered pixels are included: at scale 1.5 with origin 0, edges 1
// and 3 become pixels 1 to 5. Clamping gives a rectangle outside the window no width or height,
// and PaintDirty skips it.
PixelRect IGraphics::ToPixels(const IRECT& r) const {
  const int l = std::clamp(originX + static_cast<int>(std::floor(r.L * scale)), 0, windowWidth);
  const int t = std::clamp(originY + static_cast<int>(std::floor(r.T * scale)), 0, windowHeight);
  const int rr = std::clamp(originX + static_cast<int>(std::ceil(r.R * scale)), 0, windowWidth);
  const int b = std::clamp(originY + static_cast<int>(std::ceil(r.B * scale)), 0, windowHeight);
  return {l, t, rr - l, b - t};
}

// Reads wasDirty, so PaintDirty has to fill that first.
size_t IGraphics::FirstControlToPaint(const IRECT& region, const IRECT& clip) const {
  // The region of one opaque control with nothing above it: the controls below it keep their
  // pixels from the last repaint (a resize or a newly attached control dirties them all).
  for (int i = 0; i < NOverlays; ++i) {
    if (IControl* c = Overlay(i); c && c->GetRECT().Intersects(clip))
      return 0;
  }
  // Goes from the top down; the first control that meets the clip decides the answer.
  for (size_t i = controls.size(); i-- > 0;) {
    const IControl& c = *controls[i];
    if (!c.GetRECT().Intersects(clip))
      continue;
    const IRECT& own = c.GetRECT();
    // Compares the region rather than the clip, which is rounded out to whole pixels and may reach
    // slightly past the control's own edges.
    if (!c.GetOpaque() || region.L < own.L || region.T < own.T || region.R > own.R || region.B > own.B)
      return 0;
    for (size_t below = 0; below < i; ++below) {
      if (wasDirty[below] && controls[below]->GetRECT().Intersects(clip))
        return 0; // it has to be drawn anew here too
    }
    // For the lowest control this is 0, which also has PaintDirty fill the background; nothing
    // else lies below it.
    return i;
  }
  return 0;
}

// Works in three steps: collect the changed parts, merge them, then repaint each region from the
// back to the front.
bool IGraphics::PaintDirty(std::vector<PixelRect>& painted) {
  dirtyRects.clear();
  wasDirty.assign(controls.size(), 0);
  // A dirty control that changes no pixel is clean without a draw.
  const auto changedPart = [](IControl& c) {
    const IRECT part = c.GetRECT().Empty() ? IRECT{} : c.PrepareDraw();
    if (part.Empty())
      c.SetClean();
    return part;
  };
  for (size_t i = 0; i < controls.size(); ++i) {
    IControl& c = *controls[i];
    wasDirty[i] = c.IsDirty();
    if (!wasDirty[i])
      continue;
    const IRECT part = changedPart(c);
    // From here the flag means "changes pixels", so a dirty control with nothing new to show
    // doesn't force a full repaint of an opaque one above it.
    wasDirty[i] = !part.Empty();
    if (wasDirty[i])
      dirtyRects.push_back(part);
  }
  for (int i = 0; i < NOverlays; ++i) {
    if (IControl* c = Overlay(i); c && c->IsDirty()) {
      if (const IRECT part = changedPart(*c); !part.Empty())
        dirtyRects.push_back(part);
    }
  }
  if (surroundPending) {
    PaintSurround(&painted);
    surroundPending = false;
  }
  if (dirtyRects.empty()) {
    cairo_surface_flush(surface);
    // Only the surround can have added something here. An entry left in the list by the caller
    // would count as painted too.
    return !painted.empty();
  }
  // A region inside another is painted with it (a control over its background, say).
  for (size_t i = 0; i < dirtyRects.size();) {
    bool inside = false;
    for (size_t j = 0; j < dirtyRects.size() && !inside; ++j) {
      const IRECT &r = dirtyRects[i], &o = dirtyRects[j];
      // Of two equal rectangles the earlier one stays. After an erase, i already names the next
      // rectangle, so it isn't advanced.
      inside = j != i && r.L >= o.L && r.T >= o.T && r.R <= o.R && r.B <= o.B && (r != o || j < i);
    }
    if (inside)
      dirtyRects.erase(dirtyRects.begin() + static_cast<long>(i));
    else
      ++i;
  }
  if (dirtyRects.size() > MaxSeparateRegions) {
    IRECT all;
    for (const IRECT& r : dirtyRects)
      all = all.Union(r);
    dirtyRects.assign(1, all);
  }
  for (const IRECT& region : dirtyRects) {
    const PixelRect px = ToPixels(region);
    if (px.w <= 0 || px.h <= 0)
      continue;
    // The clip is whole pixels, so a repaint covers every pixel the region touches.
    const IRECT clip{(px.x - originX) / scale, (px.y - originY) / scale, (px.x + px.w - originX) / scale,
                     (px.y + px.h - originY) / scale};
    // The clip is the pixel rectangle turned back into design coordinates: pixels 1 to 5 at scale
    // 1.5 are about 0.67 to 3.33. Controls that touch only the rounded edge are thus drawn again
    // as well.
    const size_t first = FirstControlToPaint(region, clip);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    // A fill keeps its path (as a NanoVG fill does): without a new path the clip would take in
    // the last control's shape too, antialiased edges and all.
    cairo_new_path(cr);
    cairo_rectangle(cr, px.x, px.y, px.w, px.h);
    cairo_clip(cr);
    if (first == 0) {
      // Behind the controls: what a bare window shows inside the design, the surround beside it.
      const PixelRect d = DesignPixels();
      // The surround is needed only when the region reaches past the design; the black fill then
      // covers the design's part of it.
      if (px.x < d.x || px.y < d.y || px.x + px.w > d.x + d.w || px.y + px.h > d.y + d.h) {
        SetColor(cr, surround);
        cairo_paint(cr);
      }
      cairo_rectangle(cr, d.x, d.y, d.w, d.h);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_fill(cr);
    }
    cairo_translate(cr, originX, originY);
    cairo_scale(cr, scale, scale);
    for (size_t i = first; i < controls.size(); ++i) {
      IControl* c = controls[i].get();
      if (c->GetRECT().Intersects(clip)) {
        // Saving around each draw keeps a control's clip, transform and source from reaching the
        // next one. The path isn't part of the saved state, hence the separate reset.
        cairo_save(cr);
        cairo_new_path(cr);
        c->Draw(*this);
        cairo_restore(cr);
        // Comes after the draw, so a SetDirty made inside Draw is undone. A control that spans
        // several regions is drawn once for each.
        c->SetClean();
      }
    }
    for (int i = 0; i < NOverlays; ++i) {
      if (IControl* c = Overlay(i); c && c->GetRECT().Intersects(clip)) {
        cairo_save(cr);
        cairo_new_path(cr);
        c->Draw(*this);
        cairo_restore(cr);
        c->SetClean();
      }
    }
    cairo_restore(cr);
    painted.push_back(px);
  }
  cairo_surface_flush(surface);
  return true;
}

// The overlays are asked separately because they are not in the control list.
int64_t IGraphics::NextDirtyTime() const {
  int64_t next = IControl::NoDeadline;
  for (const auto& c : controls)
    next = std::min(next, c->NextDirtyTime());
  for (int i = 0; i < NOverlays; ++i) {
    if (IControl* c = Overlay(i))
      next = std::min(next, c->NextDirtyTime());
  }
  return next;
}

// Outside the window the result is 0, which differs from a drawn black pixel by its alpha. The
// surface format leaves the top byte undefined, so it is filled in here.
uint32_t IGraphics::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= windowWidth || y >= windowHeight)
    return 0;
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) | 0xff000000u;
}

// Drawing.

void IGraphics::SetSource(const IPattern& pattern) {
  // Fewer than two stops make no gradient: one gives its plain colour, none gives black.
  if (pattern.kind == IPattern::Kind::Solid || pattern.nStops < 2) {
    SetColor(cr, pattern.nStops > 0 ? pattern.stops[0].color : COLOR_BLACK);
    return;
  }
  cairo_pattern_t* gradient = cairo_pattern_create_linear(pattern.x1, pattern.y1, pattern.x2, pattern.y2);
  for (int i = 0; i < pattern.nStops; ++i) {
    const IColor& c = pattern.stops[i].color;
    cairo_pattern_add_color_stop_rgba(gradient, pattern.stops[i].offset, c.R / 255.0, c.G / 255.0,
                                      c.B / 255.0, c.A / 255.0);
  }
  cairo_set_source(cr, gradient);
  // The context holds its own reference to the gradient, so this releases only the local one.
  cairo_pattern_destroy(gradient);
}

// Like the other shape helpers, this starts a new path, so a path being built with the Path calls
// is lost.
void IGraphics::FillRect(const IColor& color, const IRECT& r) {
  PathClear();
  PathRect(r);
  PathFill(color);
}

// The stroke lies astride the edge: at thickness 2 it reaches 1 unit outside r.
void IGraphics::DrawRect(const IColor& color, const IRECT& r, float thickness) {
  PathClear();
  PathRect(r);
  PathStroke(color, thickness);
}

void IGraphics::FillRoundRect(const IColor& color, const IRECT& r, float radius) {
  PathClear();
  PathRoundRect(r, radius);
  PathFill(color);
}

void IGraphics::DrawRoundRect(const IColor& color, const IRECT& r, float radius, float thickness) {
  PathClear();
  PathRoundRect(r, radius);
  PathStroke(color, thickness);
}

void IGraphics::FillEllipse(const IPattern& pattern, const IRECT& r) {
  PathClear();
  PathEllipse(r);
  PathFill(pattern);
}

void IGraphics::DrawEllipse(const IColor& color, const IRECT& r, float thickness) {
  PathClear();
  PathEllipse(r);
  PathStroke(color, thickness);
}

void IGraphics::DrawLine(const IColor& color, float x1, float y1, float x2, float y2, float thickness) {
  PathClear();
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  PathStroke(color, thickness);
}

void IGraphics::DrawFittedBitmap(const IBitmap& bitmap, const IRECT& r) {
  if (!bitmap.IsValid() || r.Empty())
    return;
  const int frames = bitmap.N();
  // Floating-point division keeps frame sizes that aren't whole: 100 pixels in 8 frames give 12.5
  // each.
  const double frameW =
      bitmap.GetFramesAreHorizontal() ? bitmap.W() / static_cast<double>(frames) : bitmap.W();
  const double frameH =
      bitmap.GetFramesAreHorizontal() ? bitmap.H() : bitmap.H() / static_cast<double>(frames);
  // Leaves c's transform at the image's; every caller has saved c's state.
  const auto setSource = [&](cairo_t* c) {
    cairo_translate(c, r.L, r.T);
    cairo_scale(c, r.W() / frameW, r.H() / frameH);
    cairo_set_source_surface(c, bitmap.GetSurface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(c), CAIRO_EXTEND_PAD); // edges keep their colour
  };
  cairo_save(cr);
  // The image is scaled so that one frame fills r; the clip hides the frames beyond it.
  cairo_rectangle(cr, r.L, r.T, r.W(), r.H());
  cairo_clip(cr);
  // A bitmap never changes once made: the rectangle and the transform decide the result.
  ScaledImageCache::Key key;
  key.image = bitmap.GetSurface();
  key.rect = r;
  // The owner goes along with the key because the key holds only an address, which is unique while
  // the pixels live. Without a cached copy the bitmap is scaled directly, by the same setup.
  if (cairo_surface_t* scaled = scaledBitmaps.Find(cr, key, bitmap.GetSurfaceOwner(), setSource))
    ScaledImageCache::SetSource(cr, scaled);
  else
    setSource(cr);
  cairo_paint(cr);
  cairo_restore(cr);
}

void IGraphics::PathClear() { cairo_new_path(cr); }

void IGraphics::PathRect(const IRECT& r) { cairo_rectangle(cr, r.L, r.T, r.W(), r.H()); }

void IGraphics::PathRoundRect(const IRECT& r, float radius) { AddRoundRect(cr, r, radius); }

void IGraphics::PathEllipse(const IRECT& r) { AddEllipse(cr, r); }

void IGraphics::PathFill(const IPattern& pattern) {
  SetSource(pattern);
  cairo_fill(cr);
}

// The width is in design units: 1 unit at scale 2 is 2 pixels.
void IGraphics::PathStroke(const IPattern& pattern, float thickness) {
  SetSource(pattern);
  cairo_set_line_width(cr, thickness);
  cairo_stroke(cr);
}

// Input.

IControl* IGraphics::ControlAt(float x, float y) const {
  // The reverse of the drawing order: tooltip, corner handle, then the controls from the last
  // attached to the first. One that ignores the mouse lets the search go on to what lies below.
  for (int i = NOverlays - 1; i >= 0; --i) {
    if (IControl* c = Overlay(i); c && !c->GetIgnoreMouse() && c->GetRECT().Contains(x, y))
      return c;
  }
  for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
    IControl* c = it->get();
    if (!c->GetIgnoreMouse() && c->GetRECT().Contains(x, y))
      return c;
  }
  return nullptr;
}

void IGraphics::OnMouseDown(float px, float py, const IMouseMod& mod) {
  const float x = (px - originX) / scale, y = (py - originY) / scale;
  // Stored even for a second button, so the next drag distance counts from here.
  lastX = x;
  lastY = y;
  if (captured)
    return; // a second button while one is held belongs to the same press
  if (tooltip)
    tooltip->Hide();
  captured = ControlAt(x, y);
  if (captured)
    captured->OnMouseDown(x, y, mod);
}

void IGraphics::OnMouseUp(float px, float py, const IMouseMod& mod) {
  const float x = (px - originX) / scale, y = (py - originY) / scale;
  if (IControl* c = captured) {
    // Released before the call, since the handler may remove the controls; c isn't used after it.
    captured = nullptr;
    c->OnMouseUp(x, y, mod);
  }
  // Hovering stood still during the drag. This brings it up to date, so a control the pointer has
  // left gets its OnMouseOut now.
  OnMouseMove(px, py, mod);
}

void IGraphics::OnMouseMove(float px, float py, const IMouseMod& mod) {
  const float x = (px - originX) / scale, y = (py - originY) / scale;
  const float dX = x - lastX, dY = y - lastY;
  lastX = x;
  lastY = y;
  // The pressed control gets each move, even outside its bounds. Distances are in design units: 10
  // pixels at scale 2 are 5.
  if (captured) {
    captured->OnMouseDrag(x, y, dX, dY, mod);
    return;
  }
  IControl* over = ControlAt(x, y);
  // The old control hears that the pointer left before the new one hears of it. OnMouseOver then
  // comes with every move, not just on entering.
  if (over != mouseOver) {
    if (mouseOver)
      mouseOver->OnMouseOut();
    mouseOver = over;
  }
  if (over)
    over->OnMouseOver(x, y, mod);
}

void IGraphics::OnMouseOut() {
  if (captured)
    return; // the release still comes to the pressed control
  if (mouseOver) {
    IControl* c = mouseOver;
    mouseOver = nullptr;
    c->OnMouseOut();
  }
}

// The control under the pointer is asked first, as there is no keyboard focus here. With no
// control and no handler the key counts as unhandled.
bool IGraphics::OnKeyDown(float px, float py, const IKeyPress& key) {
  const float x = (px - originX) / scale, y = (py - originY) / scale;
  if (IControl* c = ControlAt(x, y); c && c->OnKeyDown(x, y, key))
    return true;
  return keyHandler && keyHandler(key, false);
}

bool IGraphics::OnKeyUp(float px, float py, const IKeyPress& key) {
  const float x = (px - originX) / scale, y = (py - originY) / scale;
  if (IControl* c = ControlAt(x, y); c && c->OnKeyUp(x, y, key))
    return true;
  return keyHandler && keyHandler(key, true);
}

} // namespace iplug::igraphics
