#pragma once

// The host on the fake backend in one line: an application context with a test identifier,
// FocusAlert registered, and helpers to open windows and name callers.

#include <memory>
#include <string>

#include "focus_alert_state.hpp"
#include "shell/context.hpp"
#include "shell/fake/fake_app.hpp"
#include "shell/fake/fake_request.hpp"
#include "shell/ipc.hpp"

namespace quillmark::test_support {

inline constexpr const char* test_identifier = "app.quillmark.test";

struct TestHost {
  explicit TestHost(shell::fake::FakeApp::Executors executors = shell::fake::FakeApp::Executors::run_inline)
      : app(executors) {
    context.config.identifier = test_identifier;
    app.set_context(&context);
    alert = app.manage(std::make_shared<FocusAlert>());
  }

  shell::fake::FakePlatform& platform() { return app.fake(); }

  // Opens a window with default options except the label, as the loop would.
  shell::WindowId open(const std::string& label) {
    shell::HostWindowOptions options;
    options.label = label;
    return app.run_on_loop([&] { return platform().create_window(options); }).value();
  }

  // The calling window with this label: the open window's id, or an id no window has.
  shell::CallingWindow caller(const std::string& label) {
    auto id = app.run_on_loop([&] { return platform().find_window(label); });
    return shell::CallingWindow{id.value_or(9999), label};
  }

  shell::AppContext context;  // outlives app, which refers to it
  shell::fake::FakeApp app;
  std::shared_ptr<FocusAlert> alert;
};

}  // namespace quillmark::test_support
