// The CLAP wrapper telling the engine which instances the host lets process blocks: built in
// process with the CLAP variant of Zib, so the shared engine's count can be read after each call.
#include <gtest/gtest.h>

#include "plugin/zib_plugin.h"
#include "tests/support/clap_test_host.h"
#include "tests/support/temp_home.h"

namespace zib::test {
namespace {

TEST(ClapActivation, AnInstanceCountsFromActivateToDeactivateOrDestroy) {
  TempHome home;
  ClapTestHost host;
  clap_plugin_descriptor descriptor{
      CLAP_VERSION, "com.Brimvale.Zib", "Zib", "Brimvale", "", "", "", "1.0.0", "", nullptr};
  const auto make = [&] {
    Zib* zib = new Zib(iplug::InstanceInfo{&descriptor, host.Record()});
    EXPECT_TRUE(zib->GetClapPlugin()->init(zib->GetClapPlugin()));
    return zib;
  };
  Zib* keptZib = make();
  const clap_plugin* kept = keptZib->GetClapPlugin();
  const std::shared_ptr<Engine> engine = keptZib->GetEngine();
  const auto count = [&] { return ProcessingInstances(engine->ProcessingState()); };
  struct Step {
    const char* what;
    bool succeeds; // the call's own answer, where it has one
    uint32_t counted;
  };
  const clap_plugin* other = make()->GetClapPlugin();
  const auto run = [&](const Step& step, bool answer) {
    SCOPED_TRACE(step.what);
    EXPECT_EQ(answer, step.succeeds);
    EXPECT_EQ(count(), step.counted);
  };
  run({"created and initialised", true, 0}, true);
  run({"refused activation", false, 0}, kept->activate(kept, 0.0, 1, 128));
  run({"activated", true, 1}, kept->activate(kept, 48000.0, 1, 128));
  run({"activated twice", false, 1}, kept->activate(kept, 48000.0, 1, 128));
  run({"processing", true, 1}, kept->start_processing(kept));
  run({"deactivated while processing is refused", true, 1}, (kept->deactivate(kept), true));
  run({"processing stopped", true, 1}, (kept->stop_processing(kept), true));
  run({"deactivated", true, 0}, (kept->deactivate(kept), true));
  run({"deactivated twice", true, 0}, (kept->deactivate(kept), true));
  run({"activated again", true, 1}, kept->activate(kept, 44100.0, 1, 512));
  run({"a second instance active", true, 2}, other->activate(other, 44100.0, 1, 512));
  run({"and processing", true, 2}, other->start_processing(other));
  run({"destroyed while processing", true, 1}, (other->destroy(other), true));
  kept->deactivate(kept);
  EXPECT_EQ(count(), 0u);
  kept->destroy(kept);
}

} // namespace
} // namespace zib::test
