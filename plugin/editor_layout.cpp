#include "plugin/editor_layout.h"

#include <utility>
#include <vector>

#include "framework/igraphics/corner_resizer.h"
#include "plugin/key_handler.h"
#include "plugin/oled_control.h"
#include "plugin/pedal_body_control.h"
#include "plugin/push_button_control.h"

namespace zib {

using iplug::igraphics::EUIResizerMode;
using iplug::igraphics::IBitmap;
using iplug::igraphics::IColor;
using iplug::igraphics::IGraphics;

namespace {
constexpr float ResizerSize = 20.0f;
// Half the design (148 x 356): below it the display's pixels cannot be told apart.
constexpr float SmallestScale = 0.5f;
constexpr IColor ResizerRest{10, 0, 0, 0};
constexpr IColor ResizerActive{255, 0, 0, 0};
} // namespace

void LayoutEditor(IGraphics& g, const std::shared_ptr<EditorEngine>& engine, AudioTap* tap) {
  if (g.NControls() > 0)
    return;
  g.AttachCornerResizer(EUIResizerMode::Scale, true, ResizerRest, ResizerActive, ResizerActive, ResizerSize);
  g.GetCornerResizer()->SetSmallestScale(SmallestScale);
  g.SetSurroundColor(SurroundColor);
  // The font the framework's text styles name; the tooltips are drawn in it.
  g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
  g.EnableTooltips(true);

  std::vector<IBitmap> skins;
  for (const char* name : {"face.png", "face-calico.png", "face-guitar.png"})
    skins.push_back(g.LoadBitmap(name, 1, false, 0));
  auto* body = new PedalBodyControl(g.GetBounds(), std::move(skins), engine);
  auto* display = new OledControl(DisplayRect, engine, tap);
  auto* menu = new PushButtonControl(MenuButtonRect, engine, PushButtonControl::IndexMenu);
  auto* a = new PushButtonControl(AButtonRect, engine, PushButtonControl::IndexA);
  auto* b = new PushButtonControl(BButtonRect, engine, PushButtonControl::IndexB);

  // Back to front; the pedal body is the first control.
  g.AttachControl(body, -1, "");
  g.AttachControl(display, -1, "");
  g.AttachControl(menu, -1, "");
  g.AttachControl(a, -1, "");
  g.AttachControl(b, -1, "");
  g.SetKeyHandlerFunc(HandleKey(engine));
}

} // namespace zib
