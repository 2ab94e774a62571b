#pragma once
// The editor's layout: what the plug-in's layout callback attaches to a new graphics context.
#include "framework/igraphics/igraphics.h"

class Zib;

namespace zib {

// The display's rectangle in design coordinates.
inline constexpr iplug::igraphics::IRECT DisplayRect{40.318447f, 81.70097f, 255.68155f, 296.92038f};

// Thread: UI. Does nothing when the context already holds controls (a resize calls it again).
void LayoutEditor(Zib& plugin, iplug::igraphics::IGraphics& graphics);

} // namespace zib
