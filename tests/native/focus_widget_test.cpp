/*
 * Checks where the focus widget is placed, which options its window gets, and what the two
 * commands set_focus_widget and focus_widget_action do to the windows. The geometry and options
 * tests call plain functions. The command tests build a TestHost for each row, open the windows
 * they need, inject failures, then clear the platform log where they compare it, so that only the
 * command's own operations remain. Answers are compared as text and operations in exact order, so
 * a reordered or extra platform call fails a row even when the answer is right.
 */
#include "focus_widget.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "commands.hpp"
#include "support/host_fixture.hpp"

namespace quillmark {
namespace {

using shell::Json;
using shell::LogicalPosition;
using shell::MonitorInfo;
using shell::fake::FakeApp;
using test_support::TestHost;

// Builds a monitor whose work area equals its bounds, as if no taskbar took space. Sizes and
// offsets are physical pixels, while the positions expected below are logical ones.
MonitorInfo monitor(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height, double scale) {
  MonitorInfo m;
  m.bounds = {x, y, width, height};
  m.work_area = {x, y, width, height};
  m.scale_factor = scale;
  return m;
}

// Takes the monitor by value, so only the work area of the copy changes. Bounds and scale stay as
// they were, which shows that the position follows the work area and not the bounds.
MonitorInfo with_work_area(MonitorInfo m, shell::PhysicalRect area) {
  m.work_area = area;
  return m;
}

// Folds success and failure into one string so that a table row needs a single expected value. A
// command that returns a JSON null reads "ok null", and an error reads "err " plus its message.
std::string answer(const shell::Result<Json>& r) { return r ? "ok " + r.value().dump() : "err " + r.error(); }

// The expected x is the right edge of the work area divided by the scale, less 460 for the widget
// and 16 for a margin; y is the top edge divided by the scale, plus 12. With a work area of {0,
// 72, 2880, 1548} at scale 1.5, x is 2880 / 1.5 - 476 = 1444 and y is 72 / 1.5 + 12 = 60. On the
// monitor to the left the right edge is -1920 + 1920 = 0, so x is -476.
TEST(FocusWindowPosition, TopRightOfTheWorkArea) {
  struct Case {
    std::string name;
    std::optional<MonitorInfo> monitor;
    std::optional<LogicalPosition> expected;
  };
  const std::vector<Case> cases = {
      {"scale 1.5, 2880 physical pixels wide", monitor(0, 0, 2880, 1620, 1.5), LogicalPosition{1444, 12}},
      {"scale 1", monitor(0, 0, 1920, 1080, 1), LogicalPosition{1444, 12}},
      {"scale 2", monitor(0, 0, 3840, 2160, 2), LogicalPosition{1444, 12}},
      {"taskbar at the top", with_work_area(monitor(0, 0, 1920, 1080, 1), {0, 48, 1920, 1032}),
       LogicalPosition{1444, 60}},
      {"taskbar at the top, scale 1.5", with_work_area(monitor(0, 0, 2880, 1620, 1.5), {0, 72, 2880, 1548}),
       LogicalPosition{1444, 60}},
      {"taskbar on the right", with_work_area(monitor(0, 0, 1920, 1080, 1), {0, 0, 1860, 1080}),
       LogicalPosition{1384, 12}},
      {"monitor left of the primary", monitor(-1920, 0, 1920, 1080, 1), LogicalPosition{-476, 12}},
      {"monitor above the primary", monitor(0, -1080, 1920, 1080, 1), LogicalPosition{1444, -1068}},
      {"second monitor to the right", monitor(1920, 0, 2560, 1440, 1), LogicalPosition{4004, 12}},
      {"no monitor", std::nullopt, std::nullopt},
      {"unusable scale", monitor(0, 0, 1920, 1080, 0), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = focus_window_position(c.monitor);
    // Has to stop the test on a mismatch: the comparisons below dereference the expected position
    // whenever a position was computed.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_DOUBLE_EQ(got->x, c.expected->x);
      EXPECT_DOUBLE_EQ(got->y, c.expected->y);
    }
  }
}

TEST(FocusWindowOptions, AFramelessWidgetThatStaysOnTopWithoutTakingTheFocus) {
  const auto o = focus_window_options(LogicalPosition{10, 20});
  EXPECT_EQ(o.label, "focus");
  EXPECT_EQ(o.page, "index.html");
  EXPECT_EQ(o.title, "Sessão de foco");
  // The script sets the window's name in every case, but adds the class only if the document
  // already has a root element.
  EXPECT_EQ(o.init_script,
            "window.__QUILLMARK_WINDOW__ = 'focus';"
            " if (document.documentElement) document.documentElement.classList.add('focus-widget-window');");
  // The x values in the position table assume this width of 460. A new width needs new expected
  // positions as well, or the widget no longer keeps its margin of 16 from the edge.
  EXPECT_EQ(o.inner_size.width, 460);
  EXPECT_EQ(o.inner_size.height, 64);
  ASSERT_TRUE(o.position);
  EXPECT_EQ(o.position->x, 10);
  EXPECT_EQ(o.position->y, 20);
  EXPECT_FALSE(o.min_inner_size);
  EXPECT_FALSE(o.resizable);
  EXPECT_FALSE(o.minimizable);
  EXPECT_FALSE(o.maximizable);
  EXPECT_FALSE(o.decorations);
  EXPECT_FALSE(o.shadow);
  // Matches the check in the next test that the opened widget does not hold the focus.
  EXPECT_FALSE(o.focused);
  EXPECT_TRUE(o.transparent);
  EXPECT_TRUE(o.always_on_top);
  EXPECT_TRUE(o.skip_taskbar);
  EXPECT_TRUE(o.visible_on_all_workspaces);
  EXPECT_TRUE(o.visible);
  EXPECT_TRUE(o.closable);
  EXPECT_TRUE(o.drag_drop_handler);
}

// The monitor of the main window, else the primary one; errors count as none.
TEST(SetFocusWidget, OpensOnTheMonitorThatShowsTheMainWindow) {
  const auto left = monitor(-1920, 0, 1920, 1080, 1);  // shows "main": x = -476
  const auto primary = monitor(0, 0, 2880, 1620, 1.5);  // x = 1444
  struct Case {
    std::string name;
    std::optional<MonitorInfo> of_main;
    bool of_main_fails;
    std::optional<MonitorInfo> primary;
    bool primary_fails;
    // The expected x tells which monitor was used: -476 for the left one, 1444 for the primary.
    // None means that the widget still opens, but without a position of its own.
    std::optional<double> x;
  };
  // The failing rows still set a usable monitor, so a result of -476 after a failed lookup would
  // show that the error was not treated as "no monitor".
  const std::vector<Case> cases = {
      {"main's monitor", left, false, primary, false, -476},
      {"main's monitor unknown", std::nullopt, false, primary, false, 1444},
      {"main's monitor fails", left, true, primary, false, 1444},
      {"no monitor at all", std::nullopt, false, std::nullopt, false, std::nullopt},
      {"both lookups fail", left, true, primary, true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestHost host;
    host.open("main");
    host.platform().set_monitor_of("main", c.of_main);
    host.platform().set_primary_monitor(c.primary);
    if (c.of_main_fails) host.platform().fail("monitor_of_window");
    if (c.primary_fails) host.platform().fail("primary_monitor");
    EXPECT_EQ(answer(set_focus_widget(host.app, host.caller("main"), true)), "ok null");
    const auto widget = host.platform().window("focus");
    ASSERT_TRUE(widget);
    ASSERT_EQ(widget->options.position.has_value(), c.x.has_value());
    if (c.x) {
      EXPECT_DOUBLE_EQ(widget->options.position->x, *c.x);
      // Both monitors have a work area that starts at y = 0, so the top margin of 12 is the whole
      // value.
      EXPECT_DOUBLE_EQ(widget->options.position->y, 12);
    }
    EXPECT_FALSE(widget->focused);
    EXPECT_TRUE(host.platform().loop_violations().empty());
  }
}

TEST(SetFocusWidget, OpenAndClose) {
  struct Case {
    std::string name;
    bool open_before;
    bool active;
    std::string failing;  // a platform operation made to fail
    std::string expected;
    bool open_after;
    std::vector<std::string> log;
  };
  // The log holds attempts, not successes: a creation or a close that fails is listed all the
  // same. Rows with an empty log prove that asking for the state that already holds touches no
  // window.
  const std::vector<Case> cases = {
      {"true while absent opens it", false, true, "", "ok null", true, {"create focus"}},
      {"true while open leaves it", true, true, "", "ok null", true, {}},
      {"false while open closes it", true, false, "", "ok null", false, {"close focus"}},
      {"false while absent does nothing", false, false, "", "ok null", false, {}},
      {"creating fails", false, true, "create_window", "err Could not open the focus window", false,
       {"create focus"}},
      // From a worker the close is only queued: a close that then fails on the loop (the window
      // went away meanwhile) still answers null.
      {"closing fails on the loop", true, false, "close_window", "ok null", true, {"close focus"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestHost host;
    host.open("main");
    std::optional<shell::WindowId> before;
    if (c.open_before) before = host.open("focus");
    // Set only after the windows above are open, since a failing "create_window" is meant for the
    // command and not for the setup.
    if (!c.failing.empty()) host.platform().fail(c.failing);
    host.platform().clear_log();
    EXPECT_EQ(answer(set_focus_widget(host.app, host.caller("main"), c.active)), c.expected);
    const auto after = host.platform().window("focus");
    EXPECT_EQ(after.has_value(), c.open_after);
    // The same id shows that the widget was left alone, not closed and opened again under the same
    // label.
    if (before && after) {
      EXPECT_EQ(after->id, *before);
    }
    EXPECT_EQ(host.platform().log(), c.log);
    EXPECT_TRUE(host.platform().loop_violations().empty());
  }
}

// "Main" is refused because the label comparison is case-sensitive. The empty log shows that the
// refusal comes before any logged window operation.
TEST(SetFocusWidget, OnlyTheMainWindowMayCall) {
  for (const std::string label : {"focus", "settings", "Main"}) {
    SCOPED_TRACE(label);
    TestHost host;
    host.open("main");
    host.platform().clear_log();
    EXPECT_EQ(answer(set_focus_widget(host.app, {1, label}, true)), "err Denied");
    EXPECT_TRUE(host.platform().log().empty());
  }
}

// Two overlapping calls with true both look the widget up before either creates it: one widget
// opens and the other call answers the failure.
TEST(SetFocusWidget, OverlappingOpensLeaveOneWidget) {
  // Each call needs a thread of its own here: both must be under way at once, each waiting for the
  // loop to answer its lookup.
  TestHost host(FakeApp::Executors::threads);
  host.open("main");
  auto first = shell::fake::make_call("set_focus_widget", host.caller("main"), {{"active", true}});
  auto second = shell::fake::make_call("set_focus_widget", host.caller("main"), {{"active", true}});
  host.platform().set_manual_loop(true);
  ASSERT_TRUE(invoke_handler(host.app, first.request));
  ASSERT_TRUE(invoke_handler(host.app, second.request));
  host.platform().wait_posted(2);  // both lookups wait on the loop
  host.platform().run_posted();    // FIFO: both lookups run before either creation
  // Hands the loop back to automatic running; the next call then runs whatever was posted while it
  // was still manual, so that no worker waits forever.
  host.platform().set_manual_loop(false);
  host.platform().run_posted();
  first.reply->wait();
  second.reply->wait();
  host.app.wait_idle();

  // Either call may win the race, so the answers are sorted before comparing; "err" sorts before
  // "ok".
  std::vector<std::string> answers{first.reply->summary(), second.reply->summary()};
  std::sort(answers.begin(), answers.end());
  EXPECT_EQ(answers, (std::vector<std::string>{"err Could not open the focus window", "ok null"}));
  EXPECT_EQ(host.platform().windows_labelled("focus").size(), 1u);
}

struct ActionCase {
  std::string name;
  std::string action;
  std::string caller;
  bool main_minimized;
  std::string expected;
  std::vector<std::string> log;
};

// The window "main" is brought back (restore, show, focus, in this order) before the action goes
// to the page of "main", and to no other window.
TEST(FocusWidgetAction, Actions) {
  // An unknown action from "main" answers "Denied", not "Unknown action", so the caller is checked
  // first. "unminimize main" appears only in rows where the window starts minimized.
  const std::vector<ActionCase> cases = {
      {"open while minimized", "open", "focus", true, "ok null",
       {"unminimize main", "show main", "focus main", "deliver main focus-widget:action \"open\""}},
      {"seal", "seal", "focus", false, "ok null",
       {"show main", "focus main", "deliver main focus-widget:action \"seal\""}},
      {"abort while minimized", "abort", "focus", true, "ok null",
       {"unminimize main", "show main", "focus main", "deliver main focus-widget:action \"abort\""}},
      {"hide closes the widget", "hide", "focus", false, "ok null", {"close focus"}},
      {"capitalised action", "Open", "focus", false, "err Unknown action", {}},
      {"empty action", "", "focus", false, "err Unknown action", {}},
      {"action with a blank", "open ", "focus", false, "err Unknown action", {}},
      {"from main", "open", "main", false, "err Denied", {}},
      {"from main, unknown action", "launch", "main", false, "err Denied", {}},
      {"from another window", "hide", "settings", false, "err Denied", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestHost host;
    const auto main = host.open("main");
    host.open("focus");
    host.open("settings");
    host.platform().set_minimized(main, c.main_minimized);
    host.platform().clear_log();
    EXPECT_EQ(answer(focus_widget_action(host.app, host.caller(c.caller), c.action)), c.expected);
    EXPECT_EQ(host.platform().log(), c.log);
    // The widget goes away only for "hide" sent by the widget itself; the same action from
    // "settings" is denied and leaves it open.
    EXPECT_EQ(host.platform().window("focus").has_value(), c.action != "hide" || c.caller != "focus");
    if (c.expected == "ok null" && c.action != "hide") {
      const auto restored = host.platform().window("main");
      EXPECT_FALSE(restored->minimized);
      EXPECT_TRUE(restored->focused);
    }
    EXPECT_TRUE(host.platform().loop_violations().empty());
  }
}

// A window that was just created is not minimized, so the log has "create main" where a restore
// might stand, and the action is delivered last.
TEST(FocusWidgetAction, SealAfterMainWasClosedRecreatesIt) {
  TestHost host;
  host.open("main");
  host.open("focus");
  host.platform().user_close("main");
  host.platform().clear_log();
  EXPECT_EQ(answer(focus_widget_action(host.app, host.caller("focus"), "seal")), "ok null");
  EXPECT_EQ(host.platform().log(), (std::vector<std::string>{"create main", "show main", "focus main",
                                                             "deliver main focus-widget:action \"seal\""}));
  const auto main = host.platform().window("main");
  ASSERT_TRUE(main);
  EXPECT_EQ(main->options.title, "Quillmark");
  EXPECT_TRUE(host.platform().window("focus"));
}

// Restoring, showing and focusing are best effort; reopening and delivering are not.
TEST(FocusWidgetAction, Failures) {
  struct Case {
    std::string name;
    std::string action;
    bool close_main_first;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*arrange)(TestHost&);
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"main cannot be re-created", "open", true, [](TestHost& h) { h.platform().fail("create_window"); },
       "err Could not reopen Quillmark"},
      {"the event cannot be emitted", "seal", false, [](TestHost& h) { h.app.fail_emit("gone"); },
       "err Could not deliver the action"},
      {"the event cannot reach the page", "abort", false, [](TestHost& h) { h.platform().fail("deliver_event"); },
       "err Could not deliver the action"},
      {"minimized state unknown", "open", false, [](TestHost& h) { h.platform().fail("window_is_minimized"); },
       "ok null"},
      {"restore, show and focus fail", "open", false,
       [](TestHost& h) {
         // Without this the restore would be skipped, and its failure would never be exercised.
         h.platform().set_minimized(*h.platform().find_window("main"), true);
         h.platform().fail("window_unminimize");
         h.platform().fail("window_show");
         h.platform().fail("window_set_focus");
       },
       "ok null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestHost host;
    host.open("main");
    host.open("focus");
    // Closing comes before arranging, so "create_window" starts to fail only once both windows
    // have been opened.
    if (c.close_main_first) host.platform().user_close("main");
    c.arrange(host);
    EXPECT_EQ(answer(focus_widget_action(host.app, host.caller("focus"), c.action)), c.expected);
  }
}

}  // namespace
}  // namespace quillmark
