// The editors' wake-ups: a registered signal is notified by every published frame, by button
// changes and by instances that start or stop processing, and never again once removed.
#include "engine_fixture.h"
#include "platform/wake_signal.h"
#include "tests/support/test_os.h"

namespace {

using zib::Engine;
using zib::platform::WakeSignal;

// Waits for the signal's descriptor or event (a minute at most, 0: only looks); true when notified.
bool Notified(const WakeSignal& signal, int timeoutMs = 60'000) {
  return zib::test::WaitForHandle(signal.Handle(), timeoutMs);
}

TEST(WakeSignalTest, NotificationsCollapseAndClearTakesThemAll) {
  WakeSignal signal;
  EXPECT_FALSE(Notified(signal, 0));
  EXPECT_FALSE(signal.Clear());
  signal.Notify();
  signal.Notify();
  EXPECT_TRUE(Notified(signal, 0));
  EXPECT_TRUE(signal.Clear());
  EXPECT_FALSE(Notified(signal, 0));
  EXPECT_FALSE(signal.Clear());
}

TEST_F(EngineTest, ListenersWakeForEveryPublishedFrameAndForButtons) {
  Engine engine;
  WakeSignal removed, kept;
  engine.AddFrameListener(&removed);
  engine.AddFrameListener(&kept);
  // Slow frames: 2 s apart, so the test sees one publication at a time.
  fake_game::RunOnGameThread(engine, [](fake_game::GameThreadState& game) { game.delay = 2'000'000; });
  ASSERT_TRUE(Notified(kept));
  kept.Clear();
  removed.Clear();
  const int32_t before = engine.FrameCounter();
  ASSERT_TRUE(Notified(kept)); // the next frame
  EXPECT_NE(engine.FrameCounter(), before);
  EXPECT_TRUE(Notified(removed, 0));

  // Input changes wake every editor of the engine too, published frame or not.
  kept.Clear();
  engine.SetButton(0, true);
  EXPECT_TRUE(Notified(kept, 0));
  kept.Clear();
  engine.SetMenu(true);
  EXPECT_TRUE(Notified(kept, 0));
  engine.SetButton(0, false);
  engine.SetMenu(false);

  // So do instances that start or stop being allowed to process: the count and the starts move.
  const uint64_t idle = engine.ProcessingState();
  EXPECT_EQ(zib::ProcessingInstances(idle), 0u);
  kept.Clear();
  engine.AddProcessingInstance();
  EXPECT_TRUE(Notified(kept, 0));
  engine.AddProcessingInstance();
  EXPECT_EQ(zib::ProcessingInstances(engine.ProcessingState()), 2u);
  kept.Clear();
  engine.RemoveProcessingInstance();
  EXPECT_TRUE(Notified(kept, 0));
  engine.RemoveProcessingInstance();
  const uint64_t after = engine.ProcessingState();
  EXPECT_EQ(zib::ProcessingInstances(after), 0u);
  EXPECT_NE(after, idle) << "two starts since: a reader that saw none active knows";

  // Once removed a signal is never touched again (its owner may be gone): after the next
  // publication reached the kept one, the removed one is still quiet.
  engine.RemoveFrameListener(&removed);
  removed.Clear();
  kept.Clear();
  ASSERT_TRUE(Notified(kept));
  EXPECT_FALSE(Notified(removed, 0));
  engine.RemoveFrameListener(&kept);
}

} // namespace
