/*
 * Checks the fakes that the other native tests lean on: scripted failures, window bookkeeping,
 * focus reports, the event loop, executors and the credential store. Window operations go through
 * run_on_loop, because the platform records a violation when one is called from elsewhere. The
 * tests then read the log, the violations or the captured contexts, waiting for idle first where
 * workers are involved.
 */
#include "shell/fake/fake_platform.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "shell/fake/fake_app.hpp"
#include "support/window_options.hpp"

namespace shell::fake {
namespace {

using quillmark::test_support::labelled;

TEST(FakePlatform, ScriptedFailures) {
  struct Case {
    std::string name;
    std::string operation;
    int times;
    std::vector<bool> created;  // outcome of successive creations of distinct labels
  };
  // A count of -1 fails without end and a positive count is used up call by call: with 2, w0 and
  // w1 fail and w2 succeeds. A label after the colon limits the failure to that window, so w1 and
  // w2 are untouched in the last row.
  const std::vector<Case> cases = {
      {"until cleared", "create_window", -1, {false, false, false}},
      {"only the next call", "create_window", 1, {false, true, true}},
      {"the next two calls", "create_window", 2, {false, false, true}},
      {"one label only", "create_window:w0", -1, {false, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeApp app;
    app.fake().fail(c.operation, "boom", c.times);
    for (std::size_t i = 0; i < c.created.size(); ++i) {
      // Each label is new, so a refusal can only come from the script and not from the rule that
      // labels are unique.
      auto r = app.run_on_loop([&] { return app.fake().create_window(labelled("w" + std::to_string(i))); });
      EXPECT_EQ(r.ok(), c.created[i]) << i;
      if (!r.ok()) {
        EXPECT_EQ(r.error(), "boom");
      }
    }
  }
}

TEST(FakePlatform, WindowsKeepLabelsUniqueAndLogWhatChanges) {
  FakeApp app;
  auto& p = app.fake();
  auto main = app.run_on_loop([&] { return p.create_window(labelled("main")); });
  ASSERT_TRUE(main);
  // The refused duplicate still leaves its own "create main" in the log, which is why that line is
  // expected twice below.
  EXPECT_FALSE(app.run_on_loop([&] { return p.create_window(labelled("main")); }));
  // The minimized query changes nothing and leaves no log line, while the other three calls each
  // leave one.
  app.run_on_loop([&] {
    (void)p.window_is_minimized(*main);
    (void)p.window_show(*main);
    (void)p.deliver_event(*main, "x:y", "\"z\"");
    (void)p.close_window(*main);
  });
  EXPECT_EQ(p.log(), (std::vector<std::string>{"create main", "create main", "show main", "deliver main x:y \"z\"",
                                               "close main"}));
  EXPECT_FALSE(p.window("main"));
  EXPECT_TRUE(p.loop_violations().empty());

  (void)p.find_window("main");  // outside the loop
  // An operation called off the loop is recorded under its own name. Reading log() and window()
  // from the test thread did not count, as the list was still empty after them.
  EXPECT_EQ(p.loop_violations(), std::vector<std::string>{"find_window"});
}

TEST(FakePlatform, FocusReportsRunInTheLoopAndFollowTheWindow) {
  FakeApp app;
  auto& p = app.fake();
  auto main = app.run_on_loop([&] { return p.create_window(labelled("main")); });
  ASSERT_TRUE(main);
  std::vector<std::string> reports;
  // Each report joins the window id, the direction, the context name and the thread check, giving
  // for example "<id> out loop on loop". The handler is set after the window is created, so only
  // the two user_focus calls are reported.
  p.set_window_focus_handler([&](WindowId id, bool focused) {
    reports.push_back(std::to_string(id) + (focused ? " in " : " out ") + current_context() +
                      (p.on_loop_thread() ? " on loop" : " off loop"));
  });
  p.user_focus("main", false);
  EXPECT_FALSE(p.window("main")->focused);
  p.user_focus("main", true);
  EXPECT_TRUE(p.window("main")->focused);
  const std::string id = std::to_string(*main);
  EXPECT_EQ(reports, (std::vector<std::string>{id + " out loop on loop", id + " in loop on loop"}));
  EXPECT_EQ(p.log(), (std::vector<std::string>{"create main", "focus-out main", "focus-in main"}));
}

TEST(FakePlatform, ManualLoopRunsPostedTasksInOrder) {
  // The workers need threads of their own, so that they can wait in run_on_loop while the test
  // thread goes on to drain the queue.
  FakeApp app(FakeApp::Executors::threads);
  auto& p = app.fake();
  p.set_manual_loop(true);
  std::vector<std::string> order;
  app.spawn_async([&] { app.run_on_loop([&] { order.push_back("first"); }); });
  // Waiting until the first task is queued before starting the second worker fixes the order;
  // otherwise the two would race to post.
  p.wait_posted(1);
  app.spawn_async([&] { app.run_on_loop([&] { order.push_back("second"); }); });
  p.wait_posted(2);
  EXPECT_TRUE(order.empty());
  // Returns how many tasks it ran. Until this call both stay queued, as the empty order above
  // shows.
  EXPECT_EQ(p.run_posted(), 2u);
  app.wait_idle();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST(FakeApp, ExecutorsMarkTheirContext) {
  for (auto executors : {FakeApp::Executors::run_inline, FakeApp::Executors::threads}) {
    FakeApp app(executors);
    std::string async_context, blocking_context, loop_context;
    app.spawn_async([&] {
      async_context = current_context();
      app.run_on_loop([&] { loop_context = current_context(); });
    });
    app.spawn_blocking([&] { blocking_context = current_context(); });
    // The workers write to local strings by reference, so they must be done before the strings are
    // read or go out of scope.
    app.wait_idle();
    EXPECT_EQ(async_context, "async");
    EXPECT_EQ(blocking_context, "blocking");
    EXPECT_EQ(loop_context, "loop");
  }
}

TEST(FakeCredentialStore, EntriesShareTheStore) {
  FakePlatform p;
  // Two handles to the same service and name see one entry: what a writes b reads, and after b
  // deletes it a finds nothing left to delete.
  auto a = p.open_credential("svc", "session");
  auto b = p.open_credential("svc", "session");
  ASSERT_TRUE(a && b);
  EXPECT_EQ((*a)->get_password().error, CredentialError::no_entry);
  ASSERT_TRUE((*a)->set_password("secret").ok());
  EXPECT_EQ(*(*b)->get_password().value, "secret");
  EXPECT_TRUE((*b)->delete_credential().ok());
  EXPECT_EQ((*a)->delete_credential().error, CredentialError::no_entry);
  // The entry is gone by now, so a plain read would give no_entry; getting unavailable shows that
  // the scripted error takes its place.
  p.credentials().fail_get(CredentialError::unavailable);
  EXPECT_EQ((*a)->get_password().error, CredentialError::unavailable);
}

}  // namespace
}  // namespace shell::fake
