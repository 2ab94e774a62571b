#include "plugin/editor_layout.h"

#include "plugin/oled_control.h"
#include "plugin/zib_plugin.h"

namespace zib {

void LayoutEditor(Zib& plugin, iplug::igraphics::IGraphics& graphics) {
  if (graphics.NControls() > 0)
    return;
  graphics.AttachControl(new OledControl(DisplayRect, plugin.GetEngine(), &plugin.GetTap()));
}

} // namespace zib
