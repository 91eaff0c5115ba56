/*
 * Checks when EventWait says a frame should ask the server, and that its sleep takes in arriving
 * bytes without ending early. A pipe plays the connection: the object watches the reading end and
 * calls back when there is something to take. The pacing test passes in its own time points and
 * never waits, while the sleep tests run on the real clock.
 */
#include "platform/event_wait.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

namespace hp {
namespace {

using Clock = EventWait::Clock;
using std::chrono::milliseconds;

struct Pipe {
  int readEnd = -1, writeEnd = -1;
  Pipe() {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    readEnd = fds[0];
    writeEnd = fds[1];
  }
  // An end set to -1 is left alone, so a test that closes one early must also reset it, or the
  // descriptor would be closed twice.
  ~Pipe() {
    if (readEnd >= 0) close(readEnd);
    if (writeEnd >= 0) close(writeEnd);
  }
};

TEST(EventWait, AFrameAsksTheServerOnlyWhenItMayHaveSomething) {
  const Clock::time_point t0 = Clock::now();
  EventWait unwatched(-1, {});
  unwatched.Asked(t0);
  EXPECT_TRUE(unwatched.AskDue(t0)) << "nothing watched: every frame asks";

  Pipe p;
  EventWait w(p.readEnd, [] {});
  EXPECT_TRUE(w.AskDue(t0)) << "the first frame asks";
  w.Asked(t0);
  EXPECT_FALSE(w.AskDue(t0 + milliseconds(16)));
  EXPECT_TRUE(w.AskDue(t0 + EventWait::kAskEvery)) << "now and then, for what comes another way";
  w.Asked(t0);
  w.Presented();
  EXPECT_TRUE(w.AskDue(t0 + milliseconds(16))) << "after a present";
}

TEST(EventWait, TheSleepTakesInWhatArrivesAndStillLastsItsTime) {
  Pipe p;
  int taken = 0;
  EventWait w(p.readEnd, [&] {
    char buffer[16];
    taken += int(read(p.readEnd, buffer, sizeof buffer));
  });
  std::thread writer([&] {
    std::this_thread::sleep_for(milliseconds(10));
    EXPECT_EQ(write(p.writeEnd, "abc", 3), 3);
  });
  const Clock::time_point until = Clock::now() + milliseconds(60);
  w.SleepUntil(until);
  writer.join();
  EXPECT_GE(Clock::now(), until);
  EXPECT_EQ(taken, 3);
  EXPECT_TRUE(w.watching());
}

TEST(EventWait, ABrokenConnectionIsLeftAndTheSleepGoesOn) {
  Pipe p;
  close(p.writeEnd);
  p.writeEnd = -1;  // the reading end now reports a hang-up, at once and forever
  int takes = 0;
  EventWait w(p.readEnd, [&] { ++takes; });
  const Clock::time_point until = Clock::now() + milliseconds(30);
  w.SleepUntil(until);
  EXPECT_GE(Clock::now(), until);
  EXPECT_FALSE(w.watching());
  // A hang-up stays signalled, so a wait that went on watching would call back again and again for
  // the whole 30 ms.
  EXPECT_LE(takes, 1);
  EXPECT_TRUE(w.AskDue(Clock::now())) << "unwatched again: every frame asks";
}

}  // namespace
}  // namespace hp
