#pragma once
// The editor's layout: the pedal body, the display, the three buttons, the corner resizer,
// tooltips and the key handler, put together once per graphics context. Thread: UI.
#include <memory>

#include "engine/audio_tap.h"
#include "engine/editor_engine.h"
#include "framework/igraphics/igraphics.h"

namespace zib {

// Rectangles of the layout, in the editor's 296 x 711 design coordinates.
inline constexpr iplug::igraphics::IRECT DisplayRect{40.318447f, 81.70097f, 255.68155f, 296.92038f};
inline constexpr iplug::igraphics::IRECT MenuButtonRect{132.0f, 376.27185f, 164.0f, 408.27185f};
inline constexpr iplug::igraphics::IRECT AButtonRect{74.14563f, 390.19028f, 124.14563f, 440.19028f};
inline constexpr iplug::igraphics::IRECT BButtonRect{171.27962f, 390.19028f, 221.27962f, 440.19028f};
// What lies around the pedal's rounded face: its corners, and the window beside the pedal when
// a host's area is larger than it.
inline constexpr iplug::igraphics::IColor SurroundColor{255, 38, 42, 46};

// The plug-in's layout callback: lays out an editor on the engine, its display measuring the
// instance's tap. Does nothing when the context already holds controls (a resize calls it
// again).
void LayoutEditor(iplug::igraphics::IGraphics& graphics, const std::shared_ptr<EditorEngine>& engine,
                  AudioTap* tap);

} // namespace zib
