// The CLAP wrapper feeding the host's transport into the plug-in: built in process with the
// CLAP variant of Zib, so the instance's audio tap can be read after each block.
#include <gtest/gtest.h>

#include "plugin/zib_plugin.h"
#include "tests/support/clap_test_host.h"
#include "tests/support/temp_home.h"

namespace zib::test {
namespace {

TEST(ClapTransport, PlayingWithoutRecordingIsNotLive) {
  TempHome home;
  ClapTestHost host;
  const char* features[] = {"audio-effect", nullptr};
  clap_plugin_descriptor descriptor{
      CLAP_VERSION, "com.Brimvale.Zib", "Zib", "Brimvale", "", "", "", "1.0.0", "", features};
  Zib* zib = new Zib(iplug::InstanceInfo{&descriptor, host.Record()});
  const clap_plugin* plugin = zib->GetClapPlugin();
  ASSERT_EQ(plugin->plugin_data, static_cast<iplug::IPlugCLAP*>(zib));
  ASSERT_TRUE(plugin->init(plugin));
  ASSERT_TRUE(plugin->activate(plugin, 44100, 1, 128));
  EXPECT_EQ(zib->GetTap().sampleRate.load(), 44100.0f);
  ASSERT_TRUE(plugin->start_processing(plugin));

  ClapBlock<double> block(2, 128, true);
  clap_event_transport inBlock = block.transport;
  const clap_event_header* eventList[1] = {&inBlock.header};
  const clap_input_events oneEvent = {eventList, [](const clap_input_events*) -> uint32_t { return 1; },
                                      [](const clap_input_events* l, uint32_t i) {
                                        return static_cast<const clap_event_header* const*>(l->ctx)[i];
                                      }};
  struct Step {
    const char* how; // "record", "none" or "event"
    uint32_t flags;
    bool live;
  };
  const Step steps[] = {
      {"record", CLAP_TRANSPORT_IS_PLAYING, false},
      {"none", 0, false}, // no transport: the last state stays
      {"record", CLAP_TRANSPORT_IS_PLAYING | CLAP_TRANSPORT_IS_RECORDING, true},
      {"record", CLAP_TRANSPORT_IS_PLAYING | CLAP_TRANSPORT_HAS_TEMPO, false},
      {"record", 0, true},
      {"event", CLAP_TRANSPORT_IS_PLAYING, false}, // a transport event in the block counts too
      {"record", CLAP_TRANSPORT_IS_RECORDING, true},
  };
  for (const Step& step : steps) {
    block.transport.flags = step.flags;
    inBlock.flags = step.flags;
    block.process.transport = std::strcmp(step.how, "record") == 0 ? &block.transport : nullptr;
    block.process.in_events =
        std::strcmp(step.how, "event") == 0 ? &oneEvent : &ClapBlock<double>::NoEvents();
    ASSERT_EQ(plugin->process(plugin, &block.process), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ(zib->GetTap().live.load(), step.live) << step.how << " flags " << step.flags;
  }
  plugin->stop_processing(plugin);
  plugin->deactivate(plugin);
  plugin->destroy(plugin);
}

} // namespace
} // namespace zib::test
