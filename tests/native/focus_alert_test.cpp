#include "focus_alert.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <optional>
#include <string>
#include <vector>

#include "commands.hpp"
#include "support/host_fixture.hpp"

namespace quillmark {
namespace {

using shell::Json;
using test_support::TestHost;

constexpr std::uint64_t kNow = 1'765'000'000'000;

// Alert threads, held back: each started job waits here until the test runs it; the sleeper
// records how long each job asked to sleep.
struct HeldTimers {
  std::vector<std::function<void()>> jobs;
  std::vector<std::uint64_t> slept;
  AlertTimers timers() {
    AlertTimers t;
    t.wait = [this](std::uint64_t ms, const AlertJob&) { slept.push_back(ms); };
    t.start = [this](std::function<void()> job) -> shell::Result<void> {
      jobs.push_back(std::move(job));
      return {};
    };
    return t;
  }
  void run_all() {
    for (auto& job : jobs) job();
  }
};

std::string answer(const shell::Result<Json>& r) { return r ? "ok " + r.value().dump() : "err " + r.error(); }

std::vector<std::string> notifications(TestHost& host) {
  std::vector<std::string> lines;
  for (const auto& line : host.platform().log()) {
    if (line.rfind("notify ", 0) == 0) lines.push_back(line);
  }
  return lines;
}

const std::string kAlert = "notify \"Sessão de foco\" \"Seu tempo de foco terminou.\"";

TEST(ScheduleFocus, DeadlineBounds) {
  struct Case {
    std::string name;
    std::optional<std::uint64_t> deadline;
    std::string expected;
    std::optional<std::uint64_t> sleeps;
  };
  const std::vector<Case> cases = {
      {"1 ms ahead", kNow + 1, "ok null", 1},
      {"now", kNow, "err Invalid deadline", std::nullopt},
      {"in the past", kNow - 1, "err Invalid deadline", std::nullopt},
      {"zero", 0, "err Invalid deadline", std::nullopt},
      {"20 minutes ahead", kNow + 1'200'000, "ok null", 1'200'000},
      {"exactly 24 hours ahead", kNow + 86'400'000, "ok null", 86'400'000},
      {"24 hours and 1 ms ahead", kNow + 86'400'001, "err Invalid deadline", std::nullopt},
      {"largest value", UINT64_MAX, "err Invalid deadline", std::nullopt},
      {"null", std::nullopt, "ok null", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestHost host;
    host.platform().set_now_ms(kNow);
    HeldTimers held;
    EXPECT_EQ(answer(schedule_focus(host.app, {1, "main"}, c.deadline, *host.alert, held.timers())), c.expected);
    // Every call from "main" bumps the counter, whatever its deadline.
    EXPECT_EQ(host.alert->generation->load(), 1u);
    ASSERT_EQ(held.jobs.size(), c.sleeps ? 1u : 0u);
    held.run_all();
    if (c.sleeps) {
      EXPECT_EQ(held.slept, std::vector<std::uint64_t>{*c.sleeps});
      EXPECT_EQ(notifications(host), std::vector<std::string>{kAlert});
    }
  }
}

// Only the last call from "main" can notify: a later deadline, a null, or a refused deadline all
// supersede earlier alerts; a call from another window changes nothing.
TEST(ScheduleFocus, LaterCallsSupersedeEarlierAlerts) {
  struct Call {
    std::string label;
    std::optional<std::uint64_t> ahead;  // milliseconds after now; none: null
    bool refused_deadline = false;       // sends now itself, which is refused
  };
  struct Case {
    std::string name;
    std::vector<Call> calls;
    std::vector<std::string> answers;
    std::vector<bool> job_notifies;  // per started job, in start order
    std::uint64_t generation;
  };
  const std::vector<Case> cases = {
      {"one alert", {{"main", 1000}}, {"ok null"}, {true}, 1},
      {"two deadlines", {{"main", 5000}, {"main", 1000}}, {"ok null", "ok null"}, {false, true}, 2},
      {"a deadline, then null", {{"main", 1000}, {"main", std::nullopt}}, {"ok null", "ok null"}, {false}, 2},
      {"a deadline, then a refused one",
       {{"main", 1000}, {"main", std::nullopt, true}},
       {"ok null", "err Invalid deadline"},
       {false},
       2},
      {"a deadline, then one from the widget",
       {{"main", 1000}, {"focus", 2000}},
       {"ok null", "err Denied"},
       {true},
       1},
      {"a deadline, then one from another window",
       {{"main", 1000}, {"settings", std::nullopt}},
       {"ok null", "err Denied"},
       {true},
       1},
      {"three deadlines",
       {{"main", 3000}, {"main", 2000}, {"main", 1000}},
       {"ok null", "ok null", "ok null"},
       {false, false, true},
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestHost host;
    host.platform().set_now_ms(kNow);
    HeldTimers held;
    std::vector<std::string> answers;
    for (const auto& call : c.calls) {
      std::optional<std::uint64_t> deadline;
      if (call.refused_deadline) deadline = kNow;
      if (call.ahead) deadline = kNow + *call.ahead;
      answers.push_back(answer(schedule_focus(host.app, {1, call.label}, deadline, *host.alert, held.timers())));
    }
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(host.alert->generation->load(), c.generation);
    ASSERT_EQ(held.jobs.size(), c.job_notifies.size());
    for (std::size_t i = 0; i < held.jobs.size(); ++i) {
      SCOPED_TRACE("job " + std::to_string(i));
      host.platform().clear_log();
      held.jobs[i]();
      EXPECT_EQ(notifications(host).size(), c.job_notifies[i] ? 1u : 0u);
    }
  }
}

// The sleep is the difference taken at the call; a clock that moves afterwards does not move it.
TEST(ScheduleFocus, SleepsTheDifferenceTakenAtTheCall) {
  TestHost host;
  host.platform().set_now_ms(kNow);
  HeldTimers held;
  ASSERT_EQ(answer(schedule_focus(host.app, {1, "main"}, kNow + 60'000, *host.alert, held.timers())), "ok null");
  host.platform().advance_ms(3'600'000);
  held.run_all();
  EXPECT_EQ(held.slept, std::vector<std::uint64_t>{60'000});
  EXPECT_EQ(notifications(host), std::vector<std::string>{kAlert});
}

TEST(ScheduleFocus, AlertStillFiresAfterMainClosed) {
  TestHost host;
  host.open("main");
  host.open("focus");
  host.platform().set_now_ms(kNow);
  HeldTimers held;
  ASSERT_EQ(answer(schedule_focus(host.app, host.caller("main"), kNow + 1000, *host.alert, held.timers())), "ok null");
  host.platform().user_close("main");
  held.run_all();
  EXPECT_EQ(notifications(host), std::vector<std::string>{kAlert});
}

TEST(ScheduleFocus, ANotificationThatCannotBeShownIsIgnored) {
  TestHost host;
  host.platform().set_now_ms(kNow);
  host.platform().fail("notify", "notifications are off");
  HeldTimers held;
  ASSERT_EQ(answer(schedule_focus(host.app, {1, "main"}, kNow + 1, *host.alert, held.timers())), "ok null");
  EXPECT_NO_THROW(held.run_all());
  EXPECT_EQ(notifications(host), std::vector<std::string>{kAlert});  // tried once, nothing more
}

// A system that refuses the alert's thread refuses the call; the process goes on, and the call
// still supersedes the alert before it.
TEST(ScheduleFocus, AThreadThatCannotStartRefusesTheCall) {
  TestHost host;
  host.platform().set_now_ms(kNow);
  HeldTimers held;
  ASSERT_EQ(answer(schedule_focus(host.app, {1, "main"}, kNow + 1000, *host.alert, held.timers())), "ok null");
  AlertTimers refusing = held.timers();
  refusing.start = [](std::function<void()>) -> shell::Result<void> { return shell::fail("no threads left"); };
  EXPECT_EQ(answer(schedule_focus(host.app, {1, "main"}, kNow + 2000, *host.alert, refusing)),
            "err Could not schedule the focus alert");
  held.run_all();
  EXPECT_TRUE(notifications(host).empty());
}

// With the system's own threads: a superseded alert's thread ends when the next call comes, not
// at its deadline, so a burst of calls leaves one waiting thread behind. Each waiter below has a
// day to go; the test ends only because every superseded one is woken.
TEST(ScheduleFocus, SupersededAlertThreadsEndAtOnce) {
  TestHost host;
  host.platform().set_now_ms(kNow);
  auto ended = std::make_shared<std::atomic<int>>(0);
  AlertTimers counted = system_alert_timers();
  const auto start = counted.start;
  counted.start = [start, ended](std::function<void()> job) {
    return start([job = std::move(job), ended] {
      job();
      ended->fetch_add(1);
    });
  };
  constexpr int kCalls = 2000;
  for (int i = 0; i < kCalls; ++i) {
    ASSERT_EQ(answer(schedule_focus(host.app, {1, "main"}, kNow + max_focus_ahead_ms, *host.alert, counted)), "ok null");
  }
  // The last alert is superseded by a null, so it ends too.
  ASSERT_EQ(answer(schedule_focus(host.app, {1, "main"}, std::nullopt, *host.alert, counted)), "ok null");
  while (ended->load() < kCalls) std::this_thread::yield();
  EXPECT_EQ(ended->load(), kCalls);
  EXPECT_TRUE(notifications(host).empty());
}

// Through the dispatcher, schedule_focus uses the registered counter.
TEST(ScheduleFocus, DispatcherBumpsTheRegisteredCounter) {
  TestHost host;
  host.open("main");
  host.open("focus");
  for (const auto& [label, expected] : std::vector<std::pair<std::string, std::string>>{
           {"main", "ok null"}, {"focus", "err Denied"}, {"main", "ok null"}}) {
    auto call = shell::fake::make_call("schedule_focus", host.caller(label), {{"deadline", nullptr}});
    ASSERT_TRUE(invoke_handler(host.app, call.request));
    EXPECT_EQ(call.reply->summary(), expected);
  }
  EXPECT_EQ(host.alert->generation->load(), 2u);
}

}  // namespace
}  // namespace quillmark
