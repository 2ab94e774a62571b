/*
 * Gives graphics tests an editor whose behaviour can be observed. The delegate supplies the
 * functions that build the graphics context and count layouts, while controls turn input events
 * into lines of text. Controls may share one log, their labels telling the lines apart.
 */
#pragma once
// Controls for graphics tests: a flat colour that counts its draws and records its input.
#include <string>
#include <vector>

#include "framework/igraphics/editor_delegate.h"

namespace zib::test {

using namespace iplug::igraphics;

class ColorControl : public IControl {
public:
  ColorControl(const IRECT& r, IColor c, std::vector<std::string>* log = nullptr, const char* name = "")
      : IControl(r), color(c), events(log), label(name) {}
  void Draw(IGraphics& g) override {
    ++draws;
    g.FillRect(color, GetRECT());
  }
  void OnMouseDown(float x, float y, const IMouseMod&) override { Log("down", x, y); }
  void OnMouseUp(float x, float y, const IMouseMod&) override { Log("up", x, y); }
  void OnMouseDrag(float x, float y, float, float, const IMouseMod&) override { Log("drag", x, y); }
  void OnMouseOver(float x, float y, const IMouseMod&) override { Log("over", x, y); }
  void OnMouseOut() override { Log("out", 0, 0); }
  bool OnKeyDown(float, float, const iplug::IKeyPress& key) override {
    Log("key", static_cast<float>(key.VK), 0);
    return takesKeys;
  }

  IColor color;
  int draws = 0;
  bool takesKeys = false;

private:
  void Log(const char* what, float x, float y) {
    // Without a log, events are dropped. Coordinates lose their fraction: label "a" pressed at
    // 12.7, 3.2 gives "a down 12,3".
    if (events)
      events->push_back(label + " " + what + " " + std::to_string(static_cast<int>(x)) + "," +
                        std::to_string(static_cast<int>(y)));
  }
  // Not owned: the log must outlive the control.
  std::vector<std::string>* events;
  std::string label;
};

// A delegate whose editor is one graphics context of the given size.
class TestDelegate : public IGEditorDelegate {
public:
  TestDelegate(int w = 100, int h = 80, float scale = 1.0f) {
    // Captures this, so the delegate must stay at its address while the function can be called.
    mMakeGraphicsFunc = [this, w, h, scale] { return new IGraphics(*this, w, h, 60, scale); };
    mLayoutFunc = [this](IGraphics*) { ++layouts; };
  }
  int layouts = 0;
};

inline uint32_t Argb(const IColor& c) {
  // Alpha is cast first so that 255 shifted by 24 stays unsigned. A 255, R 200, G 40, B 90 gives
  // 0xffc8285a.
  return (static_cast<uint32_t>(c.A) << 24) | (c.R << 16) | (c.G << 8) | c.B;
}

} // namespace zib::test
