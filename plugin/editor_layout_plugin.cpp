// The plug-in's layout callback, apart from the layout itself so that the layout builds (and is
// tested) without the plug-in class.
#include "plugin/editor_layout.h"
#include "plugin/zib_plugin.h"

namespace zib {

void LayoutEditor(Zib& plugin, iplug::igraphics::IGraphics& graphics) {
  LayoutEditor(graphics, plugin.GetEngine(), &plugin.GetTap());
}

} // namespace zib
