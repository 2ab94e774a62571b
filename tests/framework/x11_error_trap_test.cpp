// The X error trap under a real Xvfb: errors on the trapped connection are kept from the
// process's handler, errors on any other connection still reach it, traps nest and span
// threads, and the handler that was there before is back once the last trap ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "framework/igraphics/x11_error_trap.h"
#include "tests/support/xvfb_server.h"

// Last: Xlib defines macros such as None and Bool.
#include <X11/Xlib.h>

using iplug::igraphics::X11ErrorTrap;

namespace {

// The host's handler: records on which connection each error reached it.
std::vector<Display*> hostErrors;
int HostHandler(Display* d, XErrorEvent*) {
  hostErrors.push_back(d);
  return 0;
}

XErrorHandler CurrentHandler() {
  const XErrorHandler current = XSetErrorHandler(nullptr);
  XSetErrorHandler(current);
  return current;
}

class X11ErrorTrapTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(xvfb.Start()) << "Xvfb did not start";
    setenv("DISPLAY", xvfb.Display().c_str(), 1);
    ours = XOpenDisplay(nullptr);
    other = XOpenDisplay(nullptr);
    ASSERT_TRUE(ours && other);
    hostErrors.clear();
    XSetErrorHandler(&HostHandler);
  }
  void TearDown() override {
    XSetErrorHandler(nullptr);
    for (Display* d : {ours, other})
      if (d)
        XCloseDisplay(d);
  }

  // Asks for a window that no longer exists; the server answers BadWindow. Not waited for.
  static void Fail(Display* d) {
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(d, w);
    XMapWindow(d, w);
  }

  zib::test::XvfbServer xvfb;
  Display* ours = nullptr;
  Display* other = nullptr;
};

TEST_F(X11ErrorTrapTest, KeepsItsConnectionsErrorsAndPassesOthersOn) {
  {
    X11ErrorTrap trap(ours);
    EXPECT_NE(CurrentHandler(), &HostHandler);
    EXPECT_FALSE(trap.Failed());
    EXPECT_TRUE(trap.Describe().empty());
    Fail(ours);
    EXPECT_TRUE(trap.Failed());
    EXPECT_EQ(trap.ErrorCode(), BadWindow);
    EXPECT_NE(trap.Describe().find("BadWindow"), std::string::npos) << trap.Describe();
    // Another connection's error while the trap is set is not the trap's.
    Fail(other);
    XSync(other, False);
    EXPECT_EQ(hostErrors, std::vector<Display*>{other});
  }
  EXPECT_EQ(CurrentHandler(), &HostHandler);
  Fail(other);
  XSync(other, False);
  EXPECT_EQ(hostErrors, (std::vector<Display*>{other, other}));
}

TEST_F(X11ErrorTrapTest, EndsWithNoRequestUnanswered) {
  {
    X11ErrorTrap trap(ours);
    Fail(ours); // never asked about: the trap's end waits for its answer
  }
  XSync(ours, False);
  EXPECT_TRUE(hostErrors.empty());
  EXPECT_EQ(CurrentHandler(), &HostHandler);
}

TEST_F(X11ErrorTrapTest, NestedTrapsTakeTheirOwnErrors) {
  {
    X11ErrorTrap outer(ours);
    {
      X11ErrorTrap inner(ours);
      Fail(ours);
      EXPECT_TRUE(inner.Failed());
    }
    EXPECT_FALSE(outer.Failed());
    EXPECT_NE(CurrentHandler(), &HostHandler); // the outer trap still holds
    Fail(ours);
    EXPECT_TRUE(outer.Failed());
  }
  EXPECT_TRUE(hostErrors.empty());
  EXPECT_EQ(CurrentHandler(), &HostHandler);
}

// Each connection is used by one thread; a trap on one thread's connection neither hides nor
// outlives another thread's errors, and the host's handler returns only when the last trap ends.
TEST_F(X11ErrorTrapTest, TrapsOnTwoThreadsShareTheHandler) {
  std::promise<void> trapSet, mainDone;
  std::thread uiThread([&] {
    X11ErrorTrap trap(other);
    trapSet.set_value();
    mainDone.get_future().wait();
    Fail(other);
    EXPECT_TRUE(trap.Failed());
  });
  trapSet.get_future().wait();
  {
    X11ErrorTrap trap(ours);
    Fail(ours);
    EXPECT_TRUE(trap.Failed());
  }
  // This thread's trap has ended, the other's has not: an error here is the host's.
  Fail(ours);
  XSync(ours, False);
  EXPECT_EQ(hostErrors, std::vector<Display*>{ours});
  EXPECT_NE(CurrentHandler(), &HostHandler);
  mainDone.set_value();
  uiThread.join();
  EXPECT_EQ(hostErrors, std::vector<Display*>{ours});
  EXPECT_EQ(CurrentHandler(), &HostHandler);
}

TEST_F(X11ErrorTrapTest, TakesOnlyErrorsOfRequestsMadeWhileItLives) {
  Fail(ours); // before the trap, not waited for: its error is the host's when it comes
  {
    X11ErrorTrap trap(ours);
    EXPECT_FALSE(trap.Failed());
    Fail(ours);
    EXPECT_TRUE(trap.Failed());
  }
  EXPECT_EQ(hostErrors, std::vector<Display*>{ours});
}

// A program that owns its process: a trap ends without a round trip, the error that comes
// after it is dropped (it reaches neither a later trap nor Xlib's default handler, which would
// end the process), and a trap still takes its own errors. In a child: the handler stays for
// the rest of its process.
TEST_F(X11ErrorTrapTest, InAProcessOfItsOwnATrapEndsWithoutWaitingAndLateErrorsAreDropped) {
  EXPECT_EXIT(
      {
        X11ErrorTrap::OwnProcessErrors();
        X11ErrorTrap::OwnProcessErrors(); // a second call changes nothing
        Display* d = XOpenDisplay(nullptr);
        std::string wrong;
        if (!d)
          wrong += "no display; ";
        else {
          {
            X11ErrorTrap trap(d);
            Fail(d);
          }
          if (!(XNextRequest(d) - 1 > XLastKnownRequestProcessed(d)))
            wrong += "the trap waited for the server; ";
          {
            X11ErrorTrap later(d);
            if (later.Failed()) // the earlier trap's error arrives now
              wrong += "a later trap took an earlier trap's error; ";
          }
          {
            X11ErrorTrap own(d);
            Fail(d);
            if (!own.Failed() || own.ErrorCode() != BadWindow)
              wrong += "a trap missed its own error; ";
          }
          Fail(d); // no trap at all
          XSync(d, False);
          if (!hostErrors.empty())
            wrong += "an error reached the handler that was there before; ";
          XCloseDisplay(d);
        }
        std::fputs(wrong.c_str(), stderr);
        std::exit(wrong.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

} // namespace
