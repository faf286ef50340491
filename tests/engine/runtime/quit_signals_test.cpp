// The signals a shell or a service manager stops a program with end the frame loop the way a
// closed window does, so the quit hooks (and the save they make) still run.
#include <gtest/gtest.h>
#include <signal.h>

#include "engine/core/world.h"
#include "engine/runtime/engine.h"

namespace {

struct SignalAtThirdFrame : engine::core::Component {
  int sig = 0;
  int frames = 0;
  bool quitHeard = false;

 protected:
  void OnFrame() override {
    if (++frames == 3) raise(sig);
  }
  void OnAppQuit() override { quitHeard = true; }
};

TEST(QuitSignals, EndTheRunAfterTheFrameInProgressAndRunTheQuitHooks) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    engine::runtime::QuitSignals handlers;
    engine::runtime::Engine engine;
    SignalAtThirdFrame* probe = nullptr;
    engine.world().scenes().Register("s", [&](engine::core::World& w) {
      probe = &w.CreateObject("probe").AddComponent<SignalAtThirdFrame>();
      probe->sig = sig;
    });
    ASSERT_TRUE(engine.world().LoadSceneNow("s"));
    EXPECT_EQ(engine.Run(/*maxFrames=*/0, /*maxSeconds=*/0), 0);  // no limit: only the signal ends it
    EXPECT_EQ(probe->frames, 3);
    EXPECT_TRUE(probe->quitHeard);
  }
  EXPECT_FALSE(engine::runtime::QuitSignals::received());  // the flag goes with the handlers
}

}  // namespace
