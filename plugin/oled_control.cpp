#include "plugin/oled_control.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/steady_clock.h"
#include "framework/igraphics/nanovg.h"
#include "plugin/meter_overlay.h"

namespace zib {
namespace {

using iplug::igraphics::ECursor;
using iplug::igraphics::IGraphics;
using iplug::igraphics::IMouseMod;
using iplug::igraphics::IRECT;

constexpr int TexelsPerPixel = 4;
constexpr size_t ImageRowBytes = OledImageSize * 4;
constexpr float EdgeFactor = 0.55f;

uint32_t PackRgba(const uint8_t* rgb) {
  uint32_t word = 0;
  const uint8_t bytes[4] = {rgb[0], rgb[1], rgb[2], 255};
  std::memcpy(&word, bytes, 4); // the image's byte order is R, G, B, A whatever the CPU's
  return word;
}

} // namespace

int OledTouchAt(const IRECT& bounds, float x, float y) {
  const int px = static_cast<int>((x - bounds.L) / (bounds.R - bounds.L) * 128.0f);
  const int py = static_cast<int>((y - bounds.T) / (bounds.B - bounds.T) * 128.0f);
  if (px < 0 || px > 127 || py < 0 || py > 127)
    return -1;
  return px + 256 * py;
}

OledColors OledColorsFor(uint8_t brightnessByte) {
  const float f = brightnessByte == 255 ? 1.0f : brightnessByte >= 127 ? 0.74f : 0.5f;
  const float base[3] = {static_cast<float>(OledLitColor.R), static_cast<float>(OledLitColor.G),
                         static_cast<float>(OledLitColor.B)};
  OledColors c{};
  for (int i = 0; i < 3; ++i) {
    c.lit[i] = static_cast<uint8_t>(base[i] * f);
    c.edge[i] = static_cast<uint8_t>(static_cast<float>(c.lit[i]) * EdgeFactor);
  }
  return c;
}

OledControl::OledControl(const IRECT& bounds, std::shared_ptr<EditorEngine> sharedEngine,
                         AudioTap* instanceTap)
    : IControl(bounds), engine(std::move(sharedEngine)), tap(instanceTap),
      image(new uint8_t[static_cast<size_t>(OledImageSize) * ImageRowBytes]()) {
  // Every draw fills the same hard-edged rectangle with an opaque image: a redraw of the
  // display alone leaves the pedal face under it as it is.
  SetOpaque(true);
}

OledControl::~OledControl() {
  if (listening)
    engine->RemoveFrameListener(listening);
  image.reset();
  engine.reset();
}

void OledControl::OnAttached() {
  if (listening)
    engine->RemoveFrameListener(listening);
  listening = &GetUI()->GetWakeSignal();
  engine->AddFrameListener(listening);
}

void OledControl::OnMouseDown(float x, float y, const IMouseMod&) {
  if (!shown.touchEnabled) // the screen the user sees takes no clicks
    return;
  const int touch = OledTouchAt(GetRECT(), x, y);
  if (touch >= 0)
    engine->SetTouch(touch & 0xff, touch >> 8);
}

void OledControl::OnMouseOver(float, float, const IMouseMod&) {
  if (IGraphics* g = GetUI())
    g->SetMouseCursor(shown.touchEnabled ? ECursor::HAND : ECursor::ARROW);
}

void OledControl::OnMouseOut() {
  if (IGraphics* g = GetUI())
    g->SetMouseCursor(ECursor::ARROW);
  IControl::OnMouseOut();
}

bool OledControl::IsDirty() {
  prepared = false;                        // a new repaint is being planned
  if (engine->FrameCounter() != lastFrame) // may wrap: only equality counts
    return true;
  if (IControl::IsDirty())
    return true;
  if (shown.overlayRow < 0)
    return false;
  return SteadyNanoseconds() - lastDrawTime >= OverlayRefreshNs;
}

int64_t OledControl::NextDirtyTime() {
  if (shown.overlayRow < 0)
    return NoDeadline;
  // At rest only a block can change the overlay, and before one can run an instance starts
  // processing, which changes the state and wakes the loop: until then a draw repeats the last.
  if (overlayAtRest && engine->ProcessingState() == processingAtOverlay)
    return NoDeadline;
  return lastDrawTime + OverlayRefreshNs;
}

bool OledControl::TakeNewestSnapshot() {
  // The engine's snapshot changes only with its frame counter: while that stands, the copy held
  // is the newest and its frame the one unpacked (a frame published meanwhile wakes the next
  // round).
  const bool kept = shownFromEngine && engine->FrameCounter() == lastFrame;
  if (!kept)
    engine->CopySnapshot(shown);
  shownFromEngine = true;
  return kept;
}

IRECT OledControl::PrepareDraw() {
  Refresh(TakeNewestSnapshot());
  prepared = true;
  const IRECT& r = GetRECT();
  IGraphics* g = GetUI();
  // Asked to draw whole (attached, resized) or a new image will be made: all of it.
  if (IControl::IsDirty() || !g || imageHandle == 0 || g->GetDrawContext() != imageContext)
    return r;
  if (pendingRows.first >= pendingRows.end)
    return {}; // the screen already shows every pixel of this draw
  // The display rows that changed, and a screen pixel more on either side so that no rounding
  // of the scaled rows can leave one out.
  const float rowHeight = (r.B - r.T) / 128.0f, columnWidth = (r.R - r.L) / 128.0f;
  const float pad = 1.0f / g->GetDrawScale();
  return {std::max(r.L, r.L + static_cast<float>(pendingColumns.first) * columnWidth - pad),
          std::max(r.T, r.T + static_cast<float>(pendingRows.first) * rowHeight - pad),
          std::min(r.R, r.L + static_cast<float>(pendingColumns.end) * columnWidth + pad),
          std::min(r.B, r.T + static_cast<float>(pendingRows.end) * rowHeight + pad)};
}

void OledControl::Draw(IGraphics& g) {
  if (!prepared)
    Refresh(TakeNewestSnapshot());
  Paint(g);
}

void OledControl::DrawSnapshot(IGraphics& g, const DisplaySnapshot& snapshot) {
  shown = snapshot;
  shownFromEngine = false;
  Refresh();
  Paint(g);
}

void OledControl::Refresh(bool snapshotKept) {
  lastFrame = shown.frameNumber;
  lastDrawTime = SteadyNanoseconds();
  // Unpacking depends on the frame alone: for the same frame only the rows the last overlay
  // wrote need it again. Rows outside `touched` are then as the image already shows them.
  Span touched{0, 128};
  const bool sameFrame =
      unpackedValid && (snapshotKept || std::memcmp(shown.pixels, unpackedFrom, sizeof unpackedFrom) == 0);
  if (sameFrame)
    touched = OverlayRows(unpackedOverlayRow);
  else
    std::memcpy(unpackedFrom, shown.pixels, sizeof unpackedFrom);
  // The overlay's state steps on every draw; what it then draws depends on its shape alone. The
  // same frame under the same shape at the same row: `unpacked` holds these pixels already.
  OverlayShape shape;
  if (shown.overlayRow >= 0)
    shape = StepMeterOverlay();
  const bool unchanged =
      sameFrame && shown.overlayRow == unpackedOverlayRow && (shown.overlayRow < 0 || shape == drawnShape);
  if (unchanged)
    touched = {};
  for (int y = touched.first; y < touched.end; ++y) {
    const uint8_t* band = shown.pixels + (y / 8) * 128;
    const int bit = y % 8;
    for (int x = 0; x < 128; ++x)
      unpacked[y * 128 + x] = (band[x] >> bit) & 1;
  }
  unpackedValid = true;
  unpackedOverlayRow = shown.overlayRow;
  if (shown.overlayRow >= 0 && !unchanged) {
    DrawOverlayShape(unpacked, shown.overlayRow, shape);
    drawnShape = shape;
    const Span band = OverlayRows(shown.overlayRow);
    if (band.first < band.end)
      touched = touched.first < touched.end
                    ? Span{std::min(touched.first, band.first), std::max(touched.end, band.end)}
                    : band;
  }
  // The image depends on nothing but the pixels and the brightness: rows the image already
  // shows at this brightness keep their texels, and an unchanged display (the overlay's refresh
  // while no audio plays, mostly) keeps its image and skips the upload.
  const bool sameBrightness = imageFilled && shown.brightnessByte == filledBrightness;
  Span columns;
  const Span filled = FillImage(sameBrightness, sameBrightness ? touched : Span{0, 128}, columns);
  if (filled.first < filled.end) {
    pendingColumns = pendingRows.first < pendingRows.end ? Span{std::min(pendingColumns.first, columns.first),
                                                                std::max(pendingColumns.end, columns.end)}
                                                         : columns;
    std::memcpy(filledPixels + filled.first * 128, unpacked + filled.first * 128,
                static_cast<size_t>(filled.end - filled.first) * 128);
    filledBrightness = shown.brightnessByte;
    imageFilled = true;
    pendingRows = pendingRows.first < pendingRows.end
                      ? Span{std::min(pendingRows.first, filled.first), std::max(pendingRows.end, filled.end)}
                      : filled;
  }
}

void OledControl::Paint(IGraphics& g) {
  NVGcontext* vg = g.GetDrawContext();
  bool reuse = false;
  if (vg == imageContext && imageHandle != 0) {
    int w = 0, h = 0;
    nvgImageSize(vg, imageHandle, &w, &h);
    reuse = w == OledImageSize; // the height is not looked at
  }
  if (reuse) {
    // Invariant: the context's image holds `image` but for pendingColumns of pendingRows.
    if (pendingRows.first < pendingRows.end) {
      iplug::igraphics::ImageLayerHintChangedArea(
          vg, imageHandle, pendingRows.first * TexelsPerPixel, pendingRows.end * TexelsPerPixel,
          pendingColumns.first * TexelsPerPixel, pendingColumns.end * TexelsPerPixel);
      nvgUpdateImage(vg, imageHandle, image.get());
    }
  } else {
    // The old image, if any, belongs to its context and goes with it.
    imageHandle = nvgCreateImageRGBA(vg, OledImageSize, OledImageSize, 0, image.get());
    imageContext = vg;
  }
  pendingRows = pendingColumns = {};
  const IRECT& r = GetRECT();
  const NVGpaint paint = nvgImagePattern(vg, r.L, r.T, r.R - r.L, r.B - r.T, 0.0f, imageHandle, 1.0f);
  nvgShapeAntiAlias(vg, 0);
  nvgBeginPath(vg);
  nvgRect(vg, r.L, r.T, r.R - r.L, r.B - r.T);
  nvgFillPaint(vg, paint);
  nvgFill(vg);
  nvgShapeAntiAlias(vg, 1);
}

OledControl::Span OledControl::FillImage(bool onlyChangedRows, Span rows, Span& columns) {
  const OledColors colors = OledColorsFor(shown.brightnessByte);
  const uint8_t unlitRgb[3] = {static_cast<uint8_t>(OledUnlitColor.R), static_cast<uint8_t>(OledUnlitColor.G),
                               static_cast<uint8_t>(OledUnlitColor.B)};
  const uint32_t unlit = PackRgba(unlitRgb), lit = PackRgba(colors.lit), edge = PackRgba(colors.edge);
  uint32_t inner[OledImageSize]; // texel rows 0..2 of a display row
  uint32_t last[OledImageSize];  // texel row 3
  Span filled;
  for (int y = rows.first; y < rows.end; ++y) {
    const uint8_t* row = unpacked + y * 128;
    const uint8_t* before = filledPixels + y * 128;
    if (onlyChangedRows && std::memcmp(row, before, 128) == 0)
      continue;
    int x0 = 0, x1 = 128;
    if (onlyChangedRows) {
      while (row[x0] == before[x0]) // the row differs somewhere, so both stop inside it
        ++x0;
      while (row[x1 - 1] == before[x1 - 1])
        --x1;
    }
    if (filled.first >= filled.end) {
      filled.first = y;
      columns = {x0, x1};
    }
    filled.end = y + 1;
    columns = {std::min(columns.first, x0), std::max(columns.end, x1)};
    // Texels outside the changed columns already show these pixels.
    for (int x = x0; x < x1; ++x) {
      uint32_t* in = inner + x * TexelsPerPixel;
      uint32_t* la = last + x * TexelsPerPixel;
      if (row[x]) {
        in[0] = in[1] = in[2] = lit;
        in[3] = edge;
        la[0] = la[1] = la[2] = la[3] = edge;
      } else {
        in[0] = in[1] = in[2] = in[3] = unlit;
        la[0] = la[1] = la[2] = la[3] = unlit;
      }
    }
    const size_t offset = static_cast<size_t>(x0) * TexelsPerPixel * 4,
                 bytes = static_cast<size_t>(x1 - x0) * TexelsPerPixel * 4;
    uint8_t* dest = image.get() + static_cast<size_t>(y) * TexelsPerPixel * ImageRowBytes + offset;
    const uint8_t* innerBytes = reinterpret_cast<const uint8_t*>(inner) + offset;
    std::memcpy(dest, innerBytes, bytes);
    std::memcpy(dest + ImageRowBytes, innerBytes, bytes);
    std::memcpy(dest + 2 * ImageRowBytes, innerBytes, bytes);
    std::memcpy(dest + 3 * ImageRowBytes, reinterpret_cast<const uint8_t*>(last) + offset, bytes);
  }
  return filled;
}

void OledControl::DrawMeterOverlay(int32_t row) { DrawOverlayShape(unpacked, row, StepMeterOverlay()); }

OverlayShape OledControl::StepMeterOverlay() {
  processingAtOverlay = engine->ProcessingState(); // read before the taps
  float bands[SpectrumBands] = {};
  const bool fresh = tap && IsTapFresh(*tap, SteadyNanoseconds());
  // Silence (a fresh tap with nothing playing) transforms to ten zero bands: skip the work, and
  // while it lasts look only at the samples that came since.
  if (fresh && !StillSilent(*tap, silence)) {
    const uint32_t copiedUpTo = CopyNewestSamples(*tap, samples);
    silence = {copiedUpTo, AllSamplesZero(samples)};
    if (!silence.known)
      ComputeSpectrum(fftWork, samples, tap->sampleRate.load(), bands);
  }
  bool anyFresh = false;
  const float level = engine->PeakTapLevel(anyFresh, false);
  const int count = MeterCount(MeterValue(level, engine->SensitivityMirror()));
  const OverlayShape shape = StepOverlay(bands, peaks, count);
  // With no block to come, a stale tap stays stale and the highest fresh level stays 0, so the
  // bands stay 0, the peaks at 0 and the meter empty: every later draw gives these pixels.
  overlayAtRest = ProcessingInstances(processingAtOverlay) == 0 && !fresh && level == 0.0f &&
                  std::all_of(std::begin(peaks), std::end(peaks), [](float p) { return p == 0.0f; });
  return shape;
}

} // namespace zib
