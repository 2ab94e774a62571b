#pragma once
// zib::OledControl: the editor control that shows the pet's 128 x 128 one-bit display and
// passes clicks on it to the game. Thread: UI, every operation.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "engine/audio_tap.h"
#include "engine/display_snapshot.h"
#include "engine/editor_engine.h"
#include "framework/igraphics/icontrol.h"
#include "framework/igraphics/igraphics.h"
#include "plugin/meter_overlay.h"
#include "plugin/spectrum.h"

namespace zib {

inline constexpr iplug::igraphics::IColor OledLitColor{255, 65, 146, 195};
inline constexpr iplug::igraphics::IColor OledUnlitColor{255, 4, 6, 9};

inline constexpr int OledImageSize = 512; // texels per side: 4 per display pixel
inline constexpr int64_t OverlayRefreshNs = 33'000'000;

// The display pixel a point in the bounds falls on, as x + 256 * y; -1 outside 0..127.
int OledTouchAt(const iplug::igraphics::IRECT& bounds, float x, float y);

struct OledColors {
  uint8_t lit[3];
  uint8_t edge[3];
};
// Lit and edge colours for a snapshot's brightness byte.
OledColors OledColorsFor(uint8_t brightnessByte);

class OledControl : public iplug::igraphics::IControl {
public:
  // `tap` is not owned and outlives the control (the instance outlives its editor).
  OledControl(const iplug::igraphics::IRECT& bounds, std::shared_ptr<EditorEngine> engine, AudioTap* tap);
  ~OledControl() override;

  void OnMouseDown(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnMouseOut() override;
  void Draw(iplug::igraphics::IGraphics& g) override;
  bool IsDirty() override;
  // Copies the newest snapshot and builds its image: the part of the display that changes (the
  // rows of the display whose pixels differ from what is shown), empty when none does.
  iplug::igraphics::IRECT PrepareDraw() override;
  // While the overlay is shown: 33 ms after the last draw began; none while the overlay is at
  // rest (see overlayAtRest).
  int64_t NextDirtyTime() override;
  // Listens for the engine's published frames on the context's wake signal.
  void OnAttached() override;

  // Draws the spectrum and level meter into `unpacked`, rows row..row+8.
  void DrawMeterOverlay(int32_t row);

  // Draws `snapshot` as if the engine had published it: what Draw does after its copy.
  void DrawSnapshot(iplug::igraphics::IGraphics& g, const DisplaySnapshot& snapshot);
  const uint8_t* GetImage() const { return image.get(); }
  int GetImageHandle() const { return imageHandle; }

private:
  struct Span {
    int first = 0, end = 0; // display rows or columns [first, end); empty when first == end
  };
  // Brings `shown` to the engine's newest snapshot; true when the copy held already was it.
  bool TakeNewestSnapshot();
  // Draw's steps up to the image from `shown`: unpack, overlay, refill the rows that changed
  // (adding them to pendingRows). `snapshotKept`: `shown` is the snapshot the last Refresh saw.
  void Refresh(bool snapshotKept = false);
  // All of DrawMeterOverlay but the drawing: reads the taps and the level, lets the peaks fall or
  // rise, and returns the shape to draw.
  OverlayShape StepMeterOverlay();
  // Draw's steps from the image to the screen: the context's image, then the fill.
  void Paint(iplug::igraphics::IGraphics& g);
  // Fills `image` from `unpacked` for the display rows in `rows`: every one, or only those that
  // differ from `filledPixels` (the brightness being the same). Returns the rows it filled, and
  // in `columns` the display columns in which they changed.
  Span FillImage(bool onlyChangedRows, Span rows, Span& columns);
  // The display rows the overlay at `row` writes (none for a negative row).
  static Span OverlayRows(int32_t row) {
    return row < 0 ? Span{} : Span{std::min(row, 128), std::min(row + 9, 128)};
  }

  std::shared_ptr<EditorEngine> engine;
  AudioTap* tap;
  DisplaySnapshot shown;
  bool shownFromEngine = false; // `shown` is the engine's snapshot numbered lastFrame
  int32_t lastFrame = 0;
  int64_t lastDrawTime = 0;
  uint8_t unpacked[128 * 128] = {};
  float fftWork[2 * SpectrumSize] = {}; // the transform's real parts, then its imaginary parts
  float samples[SpectrumSize] = {};
  TapSilence silence; // the own tap's newest samples, known all zero up to a write index
  float peaks[SpectrumBands] = {};
  // The engine's processing state as the last overlay read it, and whether that overlay was at
  // rest: drawn with no instance processing, its own tap stale, no level and every bar at its
  // dot. Then nothing but a new processing state can change what the overlay draws.
  uint64_t processingAtOverlay = 0;
  bool overlayAtRest = false;
  std::unique_ptr<uint8_t[]> image;     // OledImageSize^2 RGBA texels, rows from the top
  uint8_t filledPixels[128 * 128] = {}; // the `unpacked` and brightness that `image` shows
  uint8_t filledBrightness = 0;
  bool imageFilled = false;
  uint8_t unpackedFrom[2048] = {}; // the frame `unpacked` was unpacked from (before the overlay)
  int32_t unpackedOverlayRow = -1; // the overlay row drawn into `unpacked` last,
  OverlayShape drawnShape;         // and the shape drawn there
  bool unpackedValid = false;
  bool prepared = false; // PrepareDraw ran in this repaint: Draw only paints
  Span pendingRows;      // rows of `image` the context's image does not have yet,
  Span pendingColumns;   // and the display columns in which they differ from it
  NVGcontext* imageContext = nullptr;
  int32_t imageHandle = 0;
  zib::platform::WakeSignal* listening = nullptr; // registered with the engine
};

} // namespace zib
