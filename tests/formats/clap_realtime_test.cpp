// The CLAP wrapper's audio path allocates nothing and takes no lock: process in both sample
// sizes, in place, with the transport as a record and as an event, and with blocks longer than
// the wrapper's conversion slices. The program replaces the allocator and the lock functions.
#include <gtest/gtest.h>

#include "plugin/zib_plugin.h"
#include "tests/support/clap_test_host.h"
#include "tests/support/realtime_trap.h"
#include "tests/support/temp_home.h"

namespace zib::test {
namespace {

using namespace zib::test::realtime;

TEST(ClapRealTime, ProcessAllocatesNothingAndTakesNoLock) {
  TempHome home;
  ClapTestHost host;
  clap_plugin_descriptor descriptor{
      CLAP_VERSION, "com.Brimvale.Zib", "Zib", "Brimvale", "", "", "", "1.0.0", "", nullptr};
  const clap_plugin* plugin = (new Zib(iplug::InstanceInfo{&descriptor, host.Record()}))->GetClapPlugin();
  ASSERT_TRUE(plugin->init(plugin));
  ASSERT_TRUE(plugin->activate(plugin, 48000, 1, 8192));
  ASSERT_TRUE(plugin->start_processing(plugin));

  constexpr int Frames = 5000;
  ClapBlock<float> block32(2, Frames), inPlace32(2, Frames, true);
  ClapBlock<double> block64(2, Frames), inPlace64(2, Frames, true);
  clap_event_transport event = block32.transport;
  event.flags = CLAP_TRANSPORT_IS_PLAYING;
  const clap_event_header* eventList[1] = {&event.header};
  const clap_input_events oneEvent = {eventList, [](const clap_input_events*) -> uint32_t { return 1; },
                                      [](const clap_input_events* l, uint32_t i) {
                                        return static_cast<const clap_event_header* const*>(l->ctx)[i];
                                      }};
  clap_process* processes[] = {&block32.process, &inPlace32.process, &block64.process, &inPlace64.process};

  allocations = 0;
  locks = 0;
  int errors = 0;
  {
    AudioBlockScope scope;
    for (uint32_t frames : {1u, 64u, 512u, static_cast<uint32_t>(Frames)}) {
      for (clap_process* p : processes) {
        p->frames_count = frames;
        p->transport = nullptr;
        p->in_events = &oneEvent;
        errors += plugin->process(plugin, p) == CLAP_PROCESS_CONTINUE ? 0 : 1;
        p->transport = &block32.transport;
        p->in_events = &ClapBlock<float>::NoEvents();
        errors += plugin->process(plugin, p) == CLAP_PROCESS_CONTINUE ? 0 : 1;
      }
    }
  }
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_EQ(locks.load(), 0);
  plugin->stop_processing(plugin);
  plugin->deactivate(plugin);
  plugin->destroy(plugin);
}

} // namespace
} // namespace zib::test
