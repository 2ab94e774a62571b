#pragma once
// iplug::igraphics::IControl: the base of everything attached to a graphics context.
// Thread: UI, every operation.
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "framework/igraphics/igraphics_types.h"

namespace iplug::igraphics {

class IGraphics;
class IControl;

// The steady clock in nanoseconds, the clock of NextDirtyTime.
int64_t SteadyNowNs();

using IActionFunction = std::function<void(IControl*)>;
inline constexpr int kNoParameter = -1;

class IControl {
public:
  explicit IControl(const IRECT& bounds, int paramIdx = kNoParameter, IActionFunction actionFunc = nullptr);
  virtual ~IControl();
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  // Mouse positions are design coordinates. A press goes to the topmost control under the
  // pointer that does not ignore the mouse; its release goes to the same control.
  virtual void OnMouseDown(float x, float y, const IMouseMod& mod);
  virtual void OnMouseUp(float x, float y, const IMouseMod& mod);
  virtual void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod);
  virtual void OnMouseOver(float x, float y, const IMouseMod& mod);
  virtual void OnMouseOut();
  // Keys go first to the control under the pointer; false passes them on to the key handler.
  virtual bool OnKeyDown(float x, float y, const IKeyPress& key);
  virtual bool OnKeyUp(float x, float y, const IKeyPress& key);
  // Paints the control; the context clips to the region being repainted.
  virtual void Draw(IGraphics& g) = 0;
  // Asked before every repaint; the base answers whether SetDirty was called since the last draw.
  virtual bool IsDirty();
  // The graphics context was resized (its scale changed); bounds stay in design coordinates.
  virtual void OnResize() {}
  // The control has just been attached: GetUI() is its context from now on.
  virtual void OnAttached() {}
  // Called for a dirty control before a repaint is planned: brings what it shows up to date and
  // returns the part of its rectangle whose pixels change (all of it unless the control knows
  // better); an empty rectangle when none does, and then it is not drawn. Draw follows in the
  // same repaint for whatever it returned.
  virtual IRECT PrepareDraw() { return rect; }
  // When the control becomes dirty by time alone, in steady-clock nanoseconds (SteadyNowNs);
  // NoDeadline when only events make it dirty. The window sleeps until then.
  static constexpr int64_t NoDeadline = std::numeric_limits<int64_t>::max();
  virtual int64_t NextDirtyTime() { return NoDeadline; }

  void SetDirty() { dirty = true; }
  void SetClean() { dirty = false; }
  const IRECT& GetRECT() const { return rect; }
  void SetRECT(const IRECT& bounds);
  bool GetIgnoreMouse() const { return ignoreMouse; }
  void SetIgnoreMouse(bool ignore) { ignoreMouse = ignore; }
  // An opaque control promises that every draw covers the same pixels, each fully opaque, and
  // leaves the rest of its rectangle alone: a repaint of it alone then skips what lies below,
  // whose pixels are still there from the last repaint.
  bool GetOpaque() const { return opaque; }
  void SetOpaque(bool isOpaque) { opaque = isOpaque; }
  int GetTag() const { return tag; }
  const std::string& GetTooltip() const { return tooltip; }
  void SetTooltip(const char* text) { tooltip = text ? text : ""; }
  // The graphics context the control is attached to, or null before attaching.
  IGraphics* GetUI() const { return graphics; }

private:
  friend class IGraphics;
  IRECT rect;
  int paramIdx;
  IActionFunction actionFunc;
  IGraphics* graphics = nullptr;
  int tag = -1;
  std::string group;
  std::string tooltip;
  bool dirty = true;
  bool ignoreMouse = false;
  bool opaque = false;
  bool mouseIsOver = false;
};

} // namespace iplug::igraphics
