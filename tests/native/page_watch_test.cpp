#include "page_watch.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/host_fixture.hpp"

namespace quillmark {
namespace {

using test_support::TestHost;

// ---- the decision over recorded probe series

// A probe every second from `from` to before `to`; `answer(sent)` gives its answer time, or none.
std::vector<ProbeRecord> series(std::uint64_t from, std::uint64_t to,
                                const std::function<std::optional<std::uint64_t>(std::uint64_t)>& answer) {
  std::vector<ProbeRecord> out;
  std::uint64_t id = 1;
  for (std::uint64_t t = from; t < to; t += 1000) out.push_back({id++, t, answer(t)});
  return out;
}

const auto never = [](std::uint64_t) -> std::optional<std::uint64_t> { return std::nullopt; };
const auto in_50_ms = [](std::uint64_t t) -> std::optional<std::uint64_t> { return t + 50; };
// A widget busy for 12 s at a time, free for a moment between: each probe is run at the next pause.
const auto busy_12_s = [](std::uint64_t t) -> std::optional<std::uint64_t> { return (t / 12'000 + 1) * 12'000 + 5; };

PageRecord watched(std::vector<ProbeRecord> probes, std::optional<std::uint64_t> last_restart = std::nullopt) {
  PageRecord page;
  if (!probes.empty()) page.watched_since_ms = probes.front().sent_ms;
  page.probes = std::move(probes);
  page.last_restart_ms = last_restart;
  return page;
}

TEST(PageWatchDecision, JudgesAPageByHowMuchOfTheWindowItAnsweredLate) {
  struct Case {
    std::string name;
    PageRecord page;
    std::uint64_t now;
    PageVerdict verdict;
    std::uint64_t late_ms;
  };
  std::vector<ProbeRecord> half_then_silent = series(0, 20'001, in_50_ms);
  for (auto& p : series(20'500, 30'000, never)) half_then_silent.push_back({p.id + 100, p.sent_ms, std::nullopt});
  const std::vector<Case> cases = {
      {"silent from the start, a whole window", watched(series(0, 15'001, never)), 15'000, PageVerdict::hung, 13'000},
      {"silent, but watched less than a window", watched(series(0, 15'000, never)), 14'999, PageVerdict::unjudged, 0},
      {"busy 12 s at a time: answers now and then, late most of the window", watched(series(0, 40'000, busy_12_s)),
       40'000, PageVerdict::hung, 12'005},
      {"answers every probe in time", watched(series(0, 60'000, in_50_ms)), 60'000, PageVerdict::answering, 0},
      {"mixed: every fifth probe 4 s late", watched(series(0, 60'000, [](std::uint64_t t) -> std::optional<std::uint64_t> {
         return t % 5000 == 0 ? t + 4000 : t + 50;
       })),
       60'000, PageVerdict::answering, 6'000},
      {"mixed: every third probe 4 s late", watched(series(0, 60'000, [](std::uint64_t t) -> std::optional<std::uint64_t> {
         return t % 3000 == 0 ? t + 4000 : t + 50;
       })),
       60'000, PageVerdict::hung, 10'000},
      {"mixed: one slow answer of 9 s", watched(series(0, 60'000, [](std::uint64_t t) -> std::optional<std::uint64_t> {
         return t == 40'000 ? t + 9000 : t + 50;
       })),
       55'000, PageVerdict::answering, 7'000},
      {"late for exactly half of the window", watched(half_then_silent), 30'000, PageVerdict::answering, 7'500},
      {"late for just more than half", watched(half_then_silent), 30'001, PageVerdict::hung, 7'501},
      {"hung 59 s after a restart: waits", watched(series(100'000, 115'001, never), 56'000), 115'000, PageVerdict::waiting,
       13'000},
      {"hung 60 s after a restart", watched(series(100'000, 116'001, never), 56'000), 116'000, PageVerdict::hung, 14'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PageJudgement judged = judge_page(c.page, c.now);
    EXPECT_EQ(judged.verdict, c.verdict);
    EXPECT_EQ(judged.late_ms, c.late_ms);
  }
}

// ---- the watch on the fake platform, driven a tenth of a second at a time

// When the page runs what was queued to it: `free(t)` with t in ms since the window opened or its
// page last restarted, and `restarts` so far.
using PageModel = std::function<bool(std::uint64_t t, std::size_t restarts)>;

struct Driven {
  std::vector<std::string> restarts;  // the log's restart lines
  std::vector<std::uint64_t> at_ms;   // when each came, since the start
};

std::vector<std::string> restart_lines(TestHost& host) {
  std::vector<std::string> out;
  for (const auto& line : host.platform().log())
    if (line.rfind("restart_page ", 0) == 0) out.push_back(line);
  return out;
}

// The platform's part: a probe every second, answered when the page is free; a restart ends the
// process with its pending probes. `during(t)` runs before each step.
Driven drive(TestHost& host, const std::string& label, std::uint64_t for_ms, const PageModel& page,
          const std::function<void(std::uint64_t)>& during = nullptr) {
  static std::uint64_t next_id = 1;
  Driven run;
  std::vector<std::uint64_t> pending;
  std::uint64_t loaded = 0;
  for (std::uint64_t t = 0; t < for_ms; t += 100) {
    if (during) during(t);
    if (t % 1000 == 0) {
      pending.push_back(next_id);
      host.platform().page_probe(label, {next_id++, false});
    }
    if (page(t - loaded, run.restarts.size())) {
      for (auto id : pending) host.platform().page_probe(label, {id, true});
      pending.clear();
    }
    host.platform().advance_ms(100);
    const auto lines = restart_lines(host);
    if (lines.size() > run.restarts.size()) {
      run.restarts = lines;
      run.at_ms.push_back(t + 100);
      pending.clear();
      loaded = t + 100;
    }
  }
  return run;
}

const PageModel always_free = [](std::uint64_t, std::size_t) { return true; };
const PageModel never_free = [](std::uint64_t, std::size_t) { return false; };
// The widget: busy 12 s, free a tenth of a second, from 3 s after the load on; Today (after a
// restart) is free.
const PageModel busy_widget = [](std::uint64_t t, std::size_t restarts) {
  return restarts > 0 || t < 3000 || (t - 3000) % 12'100 >= 12'000;
};

TEST(PageWatch, RestartsAHungPageAtMostOnceAMinuteAndSaysWhyFromTheSecondInARow) {
  const std::string today = "restart_page main index.html";
  const std::string notice = today + "?restarted=unanswered";
  struct Case {
    std::string name;
    PageModel page;
    std::uint64_t for_ms;
    std::vector<std::string> restarts;
    std::vector<std::uint64_t> at_ms;
  };
  const std::vector<Case> cases = {
      {"silent from the start", never_free, 20'000, {today}, {15'000}},
      {"answers in time", always_free, 120'000, {}, {}},
      // Late from 5 s on: by 15 s, 10 s of the window.
      {"busy on purpose: answers every 12 s", busy_widget, 120'000, {today}, {15'000}},
      {"hangs again right after every restart", never_free, 150'000, {today, notice, notice}, {15'000, 75'000, 135'000}},
      // A whole window of answers in time between two restarts: the second is not one in a row.
      {"hangs again after answering a while",
       [](std::uint64_t t, std::size_t restarts) { return restarts == 1 && t < 70'000; }, 120'000, {today, today},
       {15'000, 95'000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestHost host;
    watch_page_processes(host.app);
    host.open("main");
    const Driven run = drive(host, "main", c.for_ms, c.page);
    EXPECT_EQ(run.restarts, c.restarts);
    EXPECT_EQ(run.at_ms, c.at_ms);
    EXPECT_TRUE(host.platform().loop_violations().empty());
  }
}

TEST(PageWatch, AWallClockSetBackPostponesNoRestart) {
  for (const std::int64_t shift : {-3'600'000, -86'400'000, 3'600'000}) {
    SCOPED_TRACE(shift);
    TestHost host;
    watch_page_processes(host.app);
    host.open("main");
    // Set at once, and again after the first restart.
    const Driven run = drive(host, "main", 80'000, never_free, [&](std::uint64_t t) {
      if (t == 0 || t == 16'000) host.platform().set_now_ms(host.platform().now_ms() + shift);
    });
    EXPECT_EQ(run.at_ms, (std::vector<std::uint64_t>{15'000, 75'000}));
  }
}

TEST(PageWatch, TheMainWindowComesBackOnTheTodayPageAndTheWidgetOnItsOwn) {
  TestHost host;
  watch_page_processes(host.app);
  const auto main = host.open("main");
  host.open("focus");
  host.platform().set_window_url(main, "app://localhost/index.html#/study/lesson-7");
  host.platform().page_probe("main", {1, false});
  host.platform().page_probe("focus", {2, false});
  host.platform().advance_ms(15'000);
  EXPECT_EQ(restart_lines(host), (std::vector<std::string>{"restart_page main index.html", "restart_page focus index.html"}));
  // The hash that held the lesson is gone: the page shows Today.
  EXPECT_EQ(host.platform().window_url(main), "app://localhost/index.html");
}

TEST(PageWatch, EachWindowKeepsItsOwnMinute) {
  TestHost host;
  watch_page_processes(host.app);
  host.open("main");
  host.open("focus");
  host.platform().page_probe("main", {1, false});
  host.platform().advance_ms(15'000);
  host.platform().page_probe("focus", {2, false});
  host.platform().advance_ms(15'000);
  EXPECT_EQ(restart_lines(host).size(), 2u);
}

TEST(PageWatch, ForgetsAClosedWindowAndLeavesItAlone) {
  TestHost host;
  auto watch = watch_page_processes(host.app);
  host.open("main");
  host.open("focus");
  host.platform().page_probe("main", {1, false});
  host.platform().page_probe("main", {1, true});
  host.platform().page_probe("focus", {2, false});
  EXPECT_EQ(watch->watched_windows(), 2u);
  host.platform().user_close("focus");
  host.platform().advance_ms(15'000);
  EXPECT_TRUE(restart_lines(host).empty());
  EXPECT_EQ(watch->watched_windows(), 1u);
}

}  // namespace
}  // namespace quillmark
