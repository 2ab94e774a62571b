// zib-app run as a user runs it: under a private X server, against a private JACK server on
// its dummy driver. A JACK client of the test plays a known signal into the program's inputs
// and records its outputs.
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <sched.h>
#include <sys/mount.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait_for.h"
#include "tests/support/x11_close_request.h"
#include "tests/support/x11_find_window.h"
#include "tests/support/xvfb_server.h"

// Last: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using zib::test::FindWindow;
using zib::test::ReadWholeFile;
using zib::test::WaitFor;
constexpr int SampleRate = 48000;
constexpr int Period = 256;
constexpr int FramesToCheck = SampleRate; // one second of audio
// Every sample names its frame: exactly representable, never 0 (silence means "not yet").
constexpr int SignalCycle = 1 << 16;
float LeftSample(uint64_t frame) {
  return static_cast<float>(frame % SignalCycle + 1) / (2.0f * SignalCycle);
}
float RightSample(uint64_t frame) { return -LeftSample(frame * 7 + 3); }

// The test's JACK client: two outputs playing the signal, two inputs recording. A recording
// is armed from the test's thread; the process callback then lets a few periods pass (the graph
// takes connections made just before at a period's start) and records one second from the
// first sound on the left.
class SignalClient {
public:
  explicit SignalClient(const std::string& server) : recorded(2, std::vector<float>(FramesToCheck)) {
    jack_status_t status;
    client = jack_client_open("zibtest", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                              &status, server.c_str());
    if (!client)
      return;
    play[0] = jack_port_register(client, "play_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    play[1] = jack_port_register(client, "play_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    rec[0] = jack_port_register(client, "rec_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    rec[1] = jack_port_register(client, "rec_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(client, &SignalClient::Process, this);
    jack_set_xrun_callback(client, &SignalClient::Xrun, this);
    jack_activate(client);
  }
  ~SignalClient() {
    if (client) {
      jack_deactivate(client);
      jack_client_close(client);
    }
  }
  bool Ok() const { return client != nullptr; }
  jack_client_t* Client() const { return client; }
  // Thread: test. Starts a new recording; the previous one's samples may be overwritten.
  void Arm() { armed.fetch_add(1); }
  // Thread: test. True once the recording armed last holds FramesToCheck frames.
  bool Recorded() const { return recording.load() == armed.load() && recordedFrames.load() >= FramesToCheck; }
  size_t RecordedFrames() const { return recording.load() == armed.load() ? recordedFrames.load() : 0; }
  const std::vector<float>& Recorded(int channel) const { return recorded[channel]; }
  // Periods the server reported late (it then drops or repeats audio) since the client started.
  int Xruns() const { return xruns.load(); }

private:
  static int Process(jack_nframes_t n, void* arg) {
    auto* self = static_cast<SignalClient*>(arg);
    auto* outL = static_cast<float*>(jack_port_get_buffer(self->play[0], n));
    auto* outR = static_cast<float*>(jack_port_get_buffer(self->play[1], n));
    const auto* inL = static_cast<const float*>(jack_port_get_buffer(self->rec[0], n));
    const auto* inR = static_cast<const float*>(jack_port_get_buffer(self->rec[1], n));
    for (jack_nframes_t i = 0; i < n; ++i) {
      outL[i] = LeftSample(self->played + i);
      outR[i] = RightSample(self->played + i);
    }
    self->played += n;
    // Thread: JACK process. A new arming restarts the recording after a few settling periods.
    const int wanted = self->armed.load();
    if (wanted != self->recording.load()) {
      self->recordedFrames.store(0);
      self->recording.store(wanted);
      self->settlingPeriods = 4;
    }
    if (wanted == 0 || self->settlingPeriods > 0) {
      self->settlingPeriods -= self->settlingPeriods > 0;
      return 0;
    }
    // Record from the first sound on, until the buffer is full.
    size_t at = self->recordedFrames.load();
    for (jack_nframes_t i = 0; i < n && at < self->recorded[0].size(); ++i) {
      if (at == 0 && inL[i] == 0.0f)
        continue;
      self->recorded[0][at] = inL[i];
      self->recorded[1][at] = inR[i];
      ++at;
    }
    self->recordedFrames.store(at);
    return 0;
  }
  static int Xrun(void* arg) {
    static_cast<SignalClient*>(arg)->xruns.fetch_add(1);
    return 0;
  }

  jack_client_t* client = nullptr;
  jack_port_t* play[2] = {};
  jack_port_t* rec[2] = {};
  uint64_t played = 0;
  int settlingPeriods = 0;
  std::vector<std::vector<float>> recorded;
  std::atomic<int> armed{0};     // recordings asked for
  std::atomic<int> recording{0}; // the recording the buffer holds
  std::atomic<size_t> recordedFrames{0};
  std::atomic<int> xruns{0};
};

// JACK keeps its server registry, sockets and semaphores in /dev/shm, and a registry full of
// servers that died uncleanly refuses new ones. Where the test may (as root), it gives itself
// and its children a private /dev/shm, which goes away with the test process.
bool UsePrivateSharedMemory() {
  return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("tmpfs", "/dev/shm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") == 0;
}

class StandaloneJackTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!UsePrivateSharedMemory())
      std::fprintf(stderr, "note: sharing the machine's /dev/shm with other JACK servers\n");
    std::filesystem::create_directories(home.Root() / "config" / "Zib");
    std::ofstream(home.Root() / "config" / "Zib" / "settings.ini")
        << "audio_api=jack\nsample_rate=" << SampleRate << "\nbuffer_frames=" << Period << "\n";
    ASSERT_TRUE(xvfb.Start()) << "Xvfb did not start";
    serverName = "zibtest" + std::to_string(getpid());
    const std::vector<std::string> jackEnv = {"JACK_NO_AUDIO_RESERVATION=1"};
    // Synchronous, with a long client time-out: on a loaded machine a late cycle then waits for
    // every client instead of repeating or dropping a period, so the comparison stays exact.
    ASSERT_TRUE(jackd.Start({"jackd", "--no-realtime", "--sync", "--timeout", "20000", "-n", serverName, "-d",
                             "dummy", "-r", std::to_string(SampleRate), "-p", std::to_string(Period)},
                            jackEnv, -1, (home.Root() / "jackd.log").string()));
    ASSERT_TRUE(WaitFor(
        [&] {
          jack_status_t status;
          jack_client_t* probe =
              jack_client_open("zibprobe", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                               &status, serverName.c_str());
          if (probe)
            jack_client_close(probe);
          return probe != nullptr;
        },
        std::chrono::seconds(30)))
        << ReadWholeFile(home.Root() / "jackd.log");
  }

  // Starts zib-app against the test's servers and waits until its stream is active and its
  // ports are connected to the system's (its inputs last).
  void StartApp() {
    ASSERT_TRUE(app.Start({ZIB_APP_PATH}, {"DISPLAY=" + xvfb.Display(), "JACK_DEFAULT_SERVER=" + serverName},
                          -1, appLog.string()));
    signal = std::make_unique<SignalClient>(serverName);
    ASSERT_TRUE(signal->Ok());
    jack_client_t* c = signal->Client();
    // The stream registers its outputs, then its inputs.
    ASSERT_TRUE(WaitFor([&] { return jack_port_by_name(c, "Zib:inport 1") != nullptr || !app.Running(); },
                        std::chrono::seconds(30)))
        << ReadWholeFile(appLog);
    ASSERT_TRUE(app.Running()) << ReadWholeFile(appLog);
    EXPECT_EQ(ReadWholeFile(appLog).find("without audio"), std::string::npos) << ReadWholeFile(appLog);
    // Its ports exist before its client is active, and the stream connects them to the system's
    // ports once it is (its inputs last); connecting before then fails, disconnecting is undone.
    ASSERT_TRUE(WaitFor(
        [&] {
          jack_port_t* last = jack_port_by_name(c, "Zib:inport 1");
          return (last && jack_port_connected(last) > 0) || !app.Running();
        },
        std::chrono::seconds(30)))
        << ReadWholeFile(appLog);
    ASSERT_TRUE(app.Running()) << ReadWholeFile(appLog);
  }

  // Opens a connection to the test's X server and waits for the program's window.
  void FindAppWindow() {
    display = XOpenDisplay(xvfb.Display().c_str());
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(WaitFor([&] { return (window = FindWindow(display, "Zib")) != 0; }, std::chrono::seconds(20)))
        << ReadWholeFile(appLog);
  }

  void TearDown() override {
    if (display)
      XCloseDisplay(display);
    app.Stop(std::chrono::milliseconds(20000));
    signal.reset();
    app.Stop(std::chrono::milliseconds(20000));
    // jackd unregisters from JACK's shared registry on SIGINT only; SIGTERM leaves its entry.
    jackd.Stop(std::chrono::milliseconds(20000), SIGINT);
  }

  zib::test::TempHome home;
  zib::test::XvfbServer xvfb;
  std::string serverName;
  std::filesystem::path appLog = home.Root() / "zib-app.log";
  zib::test::ChildProcess jackd;
  zib::test::ChildProcess app;
  std::unique_ptr<SignalClient> signal;
  Display* display = nullptr;
  Window window = 0;
};

} // namespace

TEST_F(StandaloneJackTest, AudioPassesThroughSampleForSample) {
  ASSERT_NO_FATAL_FAILURE(StartApp());
  jack_client_t* c = signal->Client();
  // Only the test's signal reaches the program, and the test hears only the program.
  for (const char* port : {"Zib:inport 0", "Zib:inport 1"}) {
    const char** sources = jack_port_get_all_connections(c, jack_port_by_name(c, port));
    for (int i = 0; sources && sources[i]; ++i)
      jack_disconnect(c, sources[i], port);
    jack_free(sources);
  }
  // The recording starts with the first sound on the left, so the left path is closed last:
  // by then the right one carries sound as well.
  ASSERT_EQ(jack_connect(c, "zibtest:play_1", "Zib:inport 0"), 0);
  ASSERT_EQ(jack_connect(c, "zibtest:play_2", "Zib:inport 1"), 0);
  ASSERT_EQ(jack_connect(c, "Zib:outport 1", "zibtest:rec_2"), 0);
  ASSERT_EQ(jack_connect(c, "Zib:outport 0", "zibtest:rec_1"), 0);

  // A period the loaded server ran late drops or repeats audio on purpose; a second of audio
  // during which that happened is recorded again (a few times at most). Every second
  // compared must match sample for sample.
  constexpr int Attempts = 5;
  int mismatches = 0;
  for (int attempt = 1; attempt <= Attempts; ++attempt) {
    const int xrunsBefore = signal->Xruns();
    signal->Arm();
    ASSERT_TRUE(WaitFor([&] { return signal->Recorded(); }, std::chrono::seconds(60)))
        << "recorded " << signal->RecordedFrames() << " frames\n"
        << ReadWholeFile(appLog);
    // The recording starts at some frame of the signal; from there every sample must follow.
    const std::vector<float>& left = signal->Recorded(0);
    const std::vector<float>& right = signal->Recorded(1);
    const uint64_t first = static_cast<uint64_t>(left[0] * 2.0f * SignalCycle) - 1;
    mismatches = 0;
    std::ostringstream firstMismatches;
    for (uint64_t i = 0; i < FramesToCheck; ++i) {
      if (left[i] != LeftSample(first + i) || right[i] != RightSample(first + i)) {
        if (++mismatches <= 5)
          firstMismatches << "frame " << i << ": " << left[i] << ", " << right[i] << " instead of "
                          << LeftSample(first + i) << ", " << RightSample(first + i) << "\n";
      }
    }
    if (mismatches == 0)
      break;
    // The server's word of a late period comes on a thread of its own, maybe a moment later.
    WaitFor([&] { return signal->Xruns() > xrunsBefore; }, std::chrono::seconds(5));
    const int xruns = signal->Xruns() - xrunsBefore;
    std::fprintf(stderr, "attempt %d: %d frames differ, %d late periods\n%s", attempt, mismatches, xruns,
                 firstMismatches.str().c_str());
    // Without a late period, a difference is the program's.
    ASSERT_GT(xruns, 0) << mismatches << " frames differ:\n" << firstMismatches.str();
  }
  EXPECT_EQ(mismatches, 0) << "every one of " << Attempts << " seconds had a late period";
}

TEST_F(StandaloneJackTest, WindowIsUpAtTheEditorSizeWhileAudioRuns) {
  ASSERT_NO_FATAL_FAILURE(StartApp());
  ASSERT_NO_FATAL_FAILURE(FindAppWindow());
  XWindowAttributes attrs{};
  ASSERT_TRUE(XGetWindowAttributes(display, window, &attrs));
  EXPECT_EQ(attrs.width, 296);
  EXPECT_EQ(attrs.height, 711);
}

TEST_F(StandaloneJackTest, WindowShowsTheDisplayMostlyUnlit) {
  ASSERT_NO_FATAL_FAILURE(StartApp());
  ASSERT_NO_FATAL_FAILURE(FindAppWindow());
  int unlit = 0, total = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        XImage* image =
            XGetImage(display, window, 45, 86, 205, 205, AllPlanes, ZPixmap); // inside the display
        if (!image)
          return false;
        unlit = total = 0;
        for (int y = 0; y < image->height; ++y)
          for (int x = 0; x < image->width; ++x, ++total)
            unlit += (XGetPixel(image, x, y) & 0xffffff) == 0x040609;
        XDestroyImage(image);
        return unlit * 2 > total;
      },
      std::chrono::seconds(20)))
      << unlit << " of " << total << " display pixels unlit";
}

TEST_F(StandaloneJackTest, ClosingTheWindowEndsTheProgramNormally) {
  ASSERT_NO_FATAL_FAILURE(StartApp());
  ASSERT_NO_FATAL_FAILURE(FindAppWindow());
  zib::test::SendCloseRequest(display, window);
  const int status = app.Wait(std::chrono::milliseconds(20000));
  ASSERT_NE(status, -1) << "zib-app did not end after its window was closed";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << ReadWholeFile(appLog);
}

TEST(StandaloneNoServerTest, WithoutAnAudioServerTheProgramSaysSoAndKeepsItsWindow) {
  zib::test::TempHome home;
  zib::test::XvfbServer xvfb;
  ASSERT_TRUE(xvfb.Start());
  std::filesystem::create_directories(home.Root() / "config" / "Zib");
  std::ofstream(home.Root() / "config" / "Zib" / "settings.ini") << "audio_api=jack\n";
  const std::filesystem::path appLog = home.Root() / "zib-app.log";
  zib::test::ChildProcess app;
  ASSERT_TRUE(
      app.Start({ZIB_APP_PATH},
                {"DISPLAY=" + xvfb.Display(), "JACK_DEFAULT_SERVER=zib-none-" + std::to_string(getpid())}, -1,
                appLog.string()));
  Display* d = XOpenDisplay(xvfb.Display().c_str());
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(WaitFor([&] { return FindWindow(d, "Zib") != 0 || !app.Running(); }, std::chrono::seconds(30)));
  EXPECT_TRUE(app.Running()) << ReadWholeFile(appLog);
  EXPECT_TRUE(
      WaitFor([&] { return ReadWholeFile(appLog).find("running without audio") != std::string::npos; },
              std::chrono::seconds(10)))
      << ReadWholeFile(appLog);
  XCloseDisplay(d);
  // Asked to end, it ends normally: the engine's teardown runs.
  const int status = app.Stop(std::chrono::milliseconds(20000));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << ReadWholeFile(appLog);
}
