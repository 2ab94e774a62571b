// The audio path per block and the display control's draw.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "framework/igraphics/igraphics.h"

#include "plugin/editor_layout.h"
#include "plugin/oled_control.h"
#include "plugin/zib_plugin.h"
#include "tests/editor/fake_editor_engine.h"
#include "tests/editor/pedal_delegate.h"
#include "tests/support/temp_home.h"

namespace {

void BM_ProcessBlockStereo(benchmark::State& state) {
  zib::test::TempHome home;
  std::unique_ptr<Zib> plug(static_cast<Zib*>(CreatePlugin(nullptr)));
  plug->Reset(48000.0);
  const int frames = static_cast<int>(state.range(0));
  std::vector<double> l(frames), r(frames), ol(frames), orr(frames);
  for (int i = 0; i < frames; ++i) {
    l[i] = (i % 97) / 97.0 - 0.5;
    r[i] = (i % 89) / 89.0 - 0.5;
  }
  double* ins[] = {l.data(), r.data()};
  double* outs[] = {ol.data(), orr.data()};
  for (auto _ : state) {
    plug->ProcessDouble(ins, 2, outs, 2, frames);
    benchmark::DoNotOptimize(ol.data());
  }
  state.SetItemsProcessed(state.iterations() * frames);
  state.counters["ns/frame"] = benchmark::Counter(static_cast<double>(state.iterations() * frames),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ProcessBlockStereo)->Arg(64)->Arg(512)->Arg(4096);

void BM_OledControlDraw(benchmark::State& state) {
  zib::test::TempHome home;
  std::unique_ptr<Zib> plug(static_cast<Zib*>(CreatePlugin(nullptr)));
  iplug::igraphics::IGraphics* g = plug->OpenEditor();
  g->RemoveAllControls();
  auto* oled = static_cast<zib::OledControl*>(
      g->AttachControl(new zib::OledControl(zib::DisplayRect, plug->GetEngine(), &plug->GetTap())));
  for (auto _ : state)
    oled->Draw(*g);
  plug->CloseEditor();
}
BENCHMARK(BM_OledControlDraw)->Unit(benchmark::kMicrosecond);

// One repaint of the display through the graphics context, as the window's loop asks for it
// (the sending to the X server aside). Arg 0: a sprite of about 40 x 30 pixels moves one pixel
// per frame over the pet's rows, as the pet walks; arg 1: the overlay's bars and meter move on a
// still frame, as while music plays. Arg 2 (0 or 1): with 1, the caches are flushed before each
// repaint (not timed), as the UI thread finds them after 33 ms asleep.
void BM_DisplayRepaint(benchmark::State& state) {
  const bool cold = state.range(1) == 1;
  std::vector<uint8_t> flush(cold ? 64u << 20 : 0);
  auto engine = std::make_shared<zib::test::FakeEditorEngine>();
  zib::test::PedalDelegate delegate;
  iplug::igraphics::IGraphics* g = delegate.OpenEditor();
  zib::AudioTap tap;
  tap.sampleRate.store(48000.0f);
  g->AttachControl(new zib::OledControl(zib::DisplayRect, engine, &tap));
  std::vector<iplug::igraphics::PixelRect> painted;
  g->PaintDirty(painted);
  const bool overlay = state.range(0) == 1;
  zib::DisplaySnapshot& s = engine->recorded.snapshot;
  if (overlay) {
    s.overlayRow = 19;
    engine->StartProcessing();
    engine->recorded.anyFresh = true;
  }
  int step = 0;
  uint32_t w = 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      for (size_t i = 0; i < flush.size(); i += 64)
        flush[i] = static_cast<uint8_t>(flush[i] + 1);
      benchmark::DoNotOptimize(flush.data());
      state.ResumeTiming();
    }
    ++step;
    if (overlay) {
      // A new block of a tone whose loudness and pitch wander: the bars and the meter move. The
      // audio thread's writing is not timed.
      state.PauseTiming();
      const float amplitude = 0.2f + 0.15f * std::sin(0.3f * float(step));
      for (int i = 0; i < 1600; ++i, ++w)
        tap.ring[w % zib::AudioTap::RingSize].store(
            amplitude * std::sin(0.01f * float(step % 40 + 1) * float(w)), std::memory_order_relaxed);
      state.ResumeTiming();
      tap.writeIndex.store(w);
      tap.time.store(zib::SteadyNanoseconds());
      engine->recorded.peakLevel = amplitude;
      engine->PublishFrame(); // the same frame again: only the overlay's rows change
    } else {
      state.PauseTiming(); // the game's drawing is not timed
      std::fill(std::begin(s.pixels) + 6 * 128, std::end(s.pixels), uint8_t{0});
      const int x0 = 20 + step % 60, y0 = 60 + (step / 3) % 30;
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
          if ((x - 20) * (x - 20) * 9 + (y - 15) * (y - 15) * 16 < 3600 && (x + y) % 5 != 0)
            s.pixels[(x0 + x) + ((y0 + y) / 8) * 128] |= uint8_t(1u << ((y0 + y) % 8));
      state.ResumeTiming();
      engine->PublishFrame();
    }
    painted.clear();
    g->PaintDirty(painted);
    benchmark::DoNotOptimize(painted.data());
  }
  delegate.CloseEditor();
}
BENCHMARK(BM_DisplayRepaint)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

// One refresh of the whole editor while the overlay is due and nothing changes (a fresh, silent
// tap, the same frame), as the window's loop runs it 30 times a second while a stream plays: the
// repaint that finds nothing to paint and the next deadline. Between two rounds the thread sleeps
// 34 ms, so each round finds its caches as the real loop does; the time is the thread's CPU time
// of the round alone.
void BM_IdleRefresh(benchmark::State& state) {
  auto engine = std::make_shared<zib::test::FakeEditorEngine>();
  zib::test::PedalDelegate delegate;
  iplug::igraphics::IGraphics* g = delegate.OpenEditor();
  zib::AudioTap tap;
  zib::LayoutEditor(*g, engine, &tap);
  engine->recorded.snapshot.overlayRow = 19;
  engine->StartProcessing();
  engine->recorded.anyFresh = true;
  engine->PublishFrame();
  std::vector<iplug::igraphics::PixelRect> painted;
  uint32_t w = 0;
  const auto cpu = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  };
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::milliseconds(34));
    for (int i = 0; i < 1600; ++i, ++w) // a silent block or two, as the audio thread writes them
      tap.ring[w % zib::AudioTap::RingSize].store(0.0f, std::memory_order_relaxed);
    tap.writeIndex.store(w);
    tap.time.store(zib::SteadyNanoseconds());
    const double start = cpu();
    painted.clear();
    g->PaintDirty(painted);
    benchmark::DoNotOptimize(g->NextDirtyTime());
    state.SetIterationTime(cpu() - start);
    state.counters["rects painted"] += static_cast<double>(painted.size()); // the first round only
  }
  delegate.CloseEditor();
}
BENCHMARK(BM_IdleRefresh)->UseManualTime()->Iterations(150)->Unit(benchmark::kMicrosecond);

} // namespace
