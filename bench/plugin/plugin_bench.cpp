// The audio path per block and the display control's draw.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "plugin/editor_layout.h"
#include "plugin/oled_control.h"
#include "plugin/zib_plugin.h"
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

} // namespace
