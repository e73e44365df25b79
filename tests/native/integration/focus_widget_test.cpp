// The focus widget commands on the real GTK/WebKit backend under a virtual display: the widget
// opens at the computed place without taking the focus, its actions reach the page of "main"
// only, "hide" closes it and "seal" re-creates a closed "main".

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "commands.hpp"
#include "focus_alert_state.hpp"
#include "focus_widget.hpp"
#include "main_window.hpp"
#include "shell/builder.hpp"
#include "shell/host.hpp"
#include "support/gtk_fixture.hpp"

namespace {

using namespace quillmark::test_support;
using shell::Json;
using shell::gtk::GtkPlatform;

// Every page reports each host event it receives, with the label of its window.
const char* kPage = R"(<!doctype html><html><head><meta charset="utf-8">
<script nonce="__QM_SCRIPT_NONCE__" src="/page.js"></script></head><body>page</body></html>)";
const char* kPageScript = R"JS(
window.addEventListener('quillmark:event', function (e) {
  window.dispatchEvent(new CustomEvent('quillmark:invoke', {
    detail: JSON.stringify({ id: 'r' + Math.random(), cmd: 'report', args: { event: JSON.parse(e.detail) } })
  }));
});
)JS";

struct Host {
  std::unique_ptr<shell::App> app;
  GtkPlatform* gtk = nullptr;
  std::mutex mutex;
  // (window label, event) as the pages saw them, but for the windows' focus changes: those reach
  // the pages too, whenever the display moves the focus, and are not the widget's doing.
  std::vector<std::pair<std::string, Json>> reports;

  Host() {
    shell::AppBuilder builder;
    shell::host_manage_state(builder, quillmark::FocusAlert{});
    builder.capability_gate(shell::allow_all_gate());
    builder.invoke_handler([this](shell::App& app, shell::CommandRequest& request) {
      if (request.name != "report") return quillmark::invoke_handler(app, request);
      const Json& event = request.args["event"];
      std::lock_guard lock(mutex);
      if (event.value("event", "") != shell::kWindowFocusEvent) reports.emplace_back(request.window.label, event);
      request.reply.resolve(nullptr);
      return true;
    });
    auto built = build_on_gtk(std::move(builder),
                              test_context("app.quillmark.test.focus-widget",
                                           std::make_shared<MemoryAssets>(std::map<std::string, std::string>{
                                               {"/index.html", kPage}, {"/page.js", kPageScript}})));
    app = std::move(built.app);
    gtk = built.gtk;
  }

  // Runs one command as the page of `label` would, pumping the loop until it is answered.
  std::string call(const std::string& name, const std::string& label, Json args) {
    const auto id = gtk->find_window(label);
    // Written by whichever thread replies; read here after the flag is seen.
    auto answer = std::make_shared<std::pair<std::atomic<bool>, std::string>>();
    shell::CommandRequest request{name, {id.value_or(0), label}, std::move(args),
                                  shell::CommandReply([answer](bool ok, std::string payload) {
                                    answer->second = (ok ? "ok " : "err ") + payload;
                                    answer->first.store(true);
                                  }),
                                  {}};
    if (!quillmark::invoke_handler(*app, request)) return "declined";
    if (!pump_until([&] { return answer->first.load(); })) return "unanswered";
    return answer->second;
  }

  bool loaded(const std::string& label) {
    auto id = gtk->find_window(label);
    return id && page_loaded(*gtk->window_by_id(*id));
  }

  // "main" opens and loads, then asks for the widget, which opens and loads.
  testing::AssertionResult open_main_and_widget() {
    if (!quillmark::create_main_window(*app)) return testing::AssertionFailure() << "main did not open";
    if (!pump_until([&] { return loaded("main"); })) return testing::AssertionFailure() << "main never loaded";
    const std::string answer = call("set_focus_widget", "main", {{"active", true}});
    if (answer != "ok null") return testing::AssertionFailure() << "set_focus_widget answered " << answer;
    if (!pump_until([&] { return loaded("focus"); })) return testing::AssertionFailure() << "the widget never loaded";
    return testing::AssertionSuccess();
  }
};

TEST(FocusWidgetGtk, OpensAtTheTopRightOfTheMainWindowsMonitorWithoutTakingTheFocus) {
  Host host;
  ASSERT_TRUE(host.app) << "no display";
  ASSERT_TRUE(quillmark::create_main_window(*host.app));
  ASSERT_TRUE(pump_until([&] { return host.loaded("main"); }));

  EXPECT_EQ(host.call("set_focus_widget", "main", {{"active", true}}), "ok null");
  ASSERT_TRUE(pump_until([&] { return host.loaded("focus"); }));
  auto* widget = host.gtk->window_by_id(*host.gtk->find_window("focus"));

  const auto monitor = host.gtk->monitor_of_window(*host.gtk->find_window("main"));
  ASSERT_TRUE(monitor && monitor->has_value());
  const auto expected = quillmark::focus_window_position(**monitor);
  ASSERT_TRUE(expected);
  int x = 0, y = 0, width = 0, height = 0;
  gtk_window_get_position(widget->window, &x, &y);
  gtk_window_get_size(widget->window, &width, &height);
  EXPECT_EQ(x, static_cast<int>(expected->x));
  EXPECT_EQ(y, static_cast<int>(expected->y));
  EXPECT_EQ(width, 460);
  EXPECT_EQ(height, 64);
  EXPECT_FALSE(gtk_window_get_decorated(widget->window));
  EXPECT_TRUE(gtk_window_get_skip_taskbar_hint(widget->window));
  EXPECT_FALSE(gtk_window_get_focus_on_map(widget->window));
  EXPECT_FALSE(gtk_window_has_toplevel_focus(widget->window));

  // Already open: nothing changes.
  EXPECT_EQ(host.call("set_focus_widget", "main", {{"active", true}}), "ok null");
  EXPECT_EQ(host.gtk->window_by_id(*host.gtk->find_window("focus")), widget);

  EXPECT_EQ(host.call("set_focus_widget", "main", {{"active", false}}), "ok null");
  EXPECT_TRUE(pump_until([&] { return !host.gtk->find_window("focus"); }));
  (void)host.gtk->close_window(*host.gtk->find_window("main"));
}

TEST(FocusWidgetGtk, ActionsReachTheMainPageOnlyAndHideClosesTheWidget) {
  Host host;
  ASSERT_TRUE(host.app) << "no display";
  ASSERT_TRUE(host.open_main_and_widget());

  EXPECT_EQ(host.call("focus_widget_action", "focus", {{"action", "open"}}), "ok null");
  ASSERT_TRUE(pump_until([&] {
    std::lock_guard lock(host.mutex);
    return !host.reports.empty();
  }));
  pump_for(300);  // a stray delivery to the widget would arrive here
  {
    std::lock_guard lock(host.mutex);
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports[0].first, "main");
    EXPECT_EQ(host.reports[0].second, (Json{{"event", "focus-widget:action"}, {"payload", "open"}}));
  }
  auto* main = host.gtk->window_by_id(*host.gtk->find_window("main"));
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(main->window)));

  EXPECT_EQ(host.call("focus_widget_action", "focus", {{"action", "hide"}}), "ok null");
  EXPECT_TRUE(pump_until([&] { return !host.gtk->find_window("focus"); }));
  EXPECT_TRUE(host.gtk->find_window("main"));
  (void)host.gtk->close_window(*host.gtk->find_window("main"));
}

TEST(FocusWidgetGtk, SealAfterMainWasClosedRecreatesIt) {
  Host host;
  ASSERT_TRUE(host.app) << "no display";
  ASSERT_TRUE(host.open_main_and_widget());

  (void)host.gtk->close_window(*host.gtk->find_window("main"));
  ASSERT_TRUE(pump_until([&] { return !host.gtk->find_window("main"); }));

  EXPECT_EQ(host.call("focus_widget_action", "focus", {{"action", "seal"}}), "ok null");
  EXPECT_TRUE(pump_until([&] { return host.loaded("main"); }));
  (void)host.gtk->close_window(*host.gtk->find_window("focus"));
  (void)host.gtk->close_window(*host.gtk->find_window("main"));
}

}  // namespace
