#include "page_watch.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/host_fixture.hpp"

namespace quillmark {
namespace {

using test_support::TestHost;

std::vector<std::string> restarts(TestHost& host) {
  std::vector<std::string> out;
  for (const auto& line : host.platform().log())
    if (line.rfind("restart_page ", 0) == 0) out.push_back(line);
  return out;
}

// Steps of a script: a report of the page process, or time passing.
struct Step {
  enum Kind { silent, answers, wait } kind;
  std::uint64_t ms = 0;
};

TEST(PageWatch, APageSilentForFifteenSecondsIsRestartedAtMostOnceAMinute) {
  struct Case {
    std::string name;
    std::vector<Step> steps;
    std::size_t restarts;
  };
  const std::vector<Case> cases = {
      {"silent 15 s", {{Step::silent}, {Step::wait, 15'000}}, 1},
      {"silent 14.999 s", {{Step::silent}, {Step::wait, 14'999}}, 0},
      {"answers again in time", {{Step::silent}, {Step::wait, 10'000}, {Step::answers}, {Step::wait, 60'000}}, 0},
      // A new silence starts its own 15 s: the first one's check no longer counts.
      {"a short silence, then another",
       {{Step::silent}, {Step::wait, 10'000}, {Step::answers}, {Step::silent}, {Step::wait, 10'000}},
       0},
      {"silent again after a restart: waits for the minute",
       {{Step::silent}, {Step::wait, 15'000}, {Step::silent}, {Step::wait, 15'000}, {Step::wait, 44'999}},
       1},
      {"silent again after a restart: the next one a minute after the first",
       {{Step::silent}, {Step::wait, 15'000}, {Step::silent}, {Step::wait, 15'000}, {Step::wait, 45'000}},
       2},
      {"silent again more than a minute later",
       {{Step::silent}, {Step::wait, 15'000}, {Step::wait, 60'000}, {Step::silent}, {Step::wait, 15'000}},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestHost host;
    watch_page_processes(host.app);
    host.open("main");
    for (const auto& step : c.steps) {
      if (step.kind == Step::wait) host.platform().advance_ms(step.ms);
      else host.platform().user_responsive("main", step.kind == Step::answers);
    }
    EXPECT_EQ(restarts(host).size(), c.restarts);
    EXPECT_TRUE(host.platform().loop_violations().empty());
  }
}

TEST(PageWatch, TheMainWindowComesBackOnTheTodayPageAndTheWidgetOnItsOwn) {
  TestHost host;
  watch_page_processes(host.app);
  const auto main = host.open("main");
  host.open("focus");
  host.platform().set_window_url(main, "app://localhost/index.html#/study/lesson-7");
  host.platform().user_responsive("main", false);
  host.platform().user_responsive("focus", false);
  host.platform().advance_ms(15'000);
  EXPECT_EQ(restarts(host), (std::vector<std::string>{"restart_page main index.html", "restart_page focus index.html"}));
  // The hash that held the lesson is gone: the page shows Today.
  EXPECT_EQ(host.platform().window_url(main), "app://localhost/index.html");
}

TEST(PageWatch, EachWindowKeepsItsOwnMinute) {
  TestHost host;
  watch_page_processes(host.app);
  host.open("main");
  host.open("focus");
  host.platform().user_responsive("main", false);
  host.platform().advance_ms(15'000);
  host.platform().user_responsive("focus", false);
  host.platform().advance_ms(15'000);
  EXPECT_EQ(restarts(host).size(), 2u);
}

TEST(PageWatch, AWindowClosedWhileSilentIsLeftAlone) {
  TestHost host;
  watch_page_processes(host.app);
  host.open("focus");
  host.platform().user_responsive("focus", false);
  host.platform().user_close("focus");
  host.platform().advance_ms(15'000);
  EXPECT_TRUE(restarts(host).empty());
}

}  // namespace
}  // namespace quillmark
