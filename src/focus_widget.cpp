/*
 * Opens and closes the focus widget for the main page, and carries the widget's button actions
 * back to that page. set_focus_widget is called from "main" and focus_widget_action from the
 * widget; each checks the window label before doing anything else. No state is kept here: whether
 * the widget exists is asked of the host by label on every call, so repeating a request is
 * harmless.
 */
#include "focus_widget.hpp"

#include <cmath>

#include "failure_texts.hpp"
#include "main_window.hpp"
#include "shell/host.hpp"
#include "window_labels.hpp"

namespace quillmark {

namespace {

// The monitor that shows the calling window, else the primary one; errors count as none.
std::optional<shell::MonitorInfo> widget_monitor(shell::App& app, const shell::CallingWindow& window) {
  // The result has two layers: the call may fail, or succeed without a monitor. Both must hold
  // before the double dereference.
  if (auto own = shell::host_monitor_of_window(app, window.id); own && *own) return **own;
  if (auto primary = shell::host_primary_monitor(app); primary && *primary) return **primary;
  return std::nullopt;
}

// The closed list of actions; anything outside it is refused before a window is touched or an
// event sent.
bool is_action(const std::string& action) {
  return action == "open" || action == "seal" || action == "hide" || action == "abort";
}

}  // namespace

shell::HostWindowOptions focus_window_options(std::optional<shell::LogicalPosition> position) {
  shell::HostWindowOptions options;
  options.label = kFocusWindow;
  options.page = "index.html";
  options.title = "Sessão de foco";
  options.init_script = focus_window_init_script;
  options.inner_size = {focus_window_width, focus_window_height};
  options.position = position;
  options.resizable = false;
  options.minimizable = false;
  options.maximizable = false;
  options.decorations = false;
  options.transparent = true;
  options.always_on_top = true;
  options.skip_taskbar = true;
  options.shadow = false;
  options.focused = false;
  options.visible_on_all_workspaces = true;
  return options;
}

std::optional<shell::LogicalPosition> focus_window_position(const std::optional<shell::MonitorInfo>& monitor) {
  if (!monitor) return std::nullopt;
  const double scale = monitor->scale_factor;
  // A platform that reports no usable scale would give an infinite position.
  if (!std::isfinite(scale) || scale <= 0) return std::nullopt;
  const auto& area = monitor->work_area;
  // The work area is divided by the scale to get logical pixels, while the widget's size and
  // margins are logical already. An area at x 0, y 0 and 3840 wide at scale 2 has its right edge
  // at 1920, so x is 1920 - 460 - 16 = 1444 and y is 12.
  const double right = (static_cast<double>(area.x) + static_cast<double>(area.width)) / scale;
  shell::LogicalPosition position;
  position.x = right - focus_window_width - focus_window_right_margin;
  position.y = static_cast<double>(area.y) / scale + focus_window_top_margin;
  return position;
}

shell::Result<shell::Json> set_focus_widget(shell::App& app, const shell::CallingWindow& window, bool active) {
  if (window.label != kMainWindow) return shell::fail(texts::denied);

  // An existing widget is closed or, when active is true, left as it is, so a second open request
  // succeeds without making another window.
  if (auto focus = shell::host_find_window(app, kFocusWindow)) {
    if (!active) {
      if (!shell::host_window_close(app, *focus)) return shell::fail(texts::could_not_close_focus);
    }
    return shell::Json(nullptr);
  }
  // Closing a widget that is not there counts as success.
  if (!active) return shell::Json(nullptr);

  // A call that overlaps this one may create the widget between the lookup and here; the platform
  // then refuses a second window with the same label.
  const auto options = focus_window_options(focus_window_position(widget_monitor(app, window)));
  if (!shell::host_create_window(app, options)) return shell::fail(texts::could_not_open_focus);
  return shell::Json(nullptr);
}

shell::Result<shell::Json> focus_widget_action(shell::App& app, const shell::CallingWindow& window,
                                               const std::string& action) {
  if (window.label != kFocusWindow) return shell::fail(texts::denied);
  if (!is_action(action)) return shell::fail(texts::unknown_action);

  // Handled before the main window is looked up, so hiding the widget neither reopens "main" nor
  // sends it an event.
  if (action == "hide") {
    if (!shell::host_window_close(app, window.id)) return shell::fail(texts::could_not_close_focus);
    return shell::Json(nullptr);
  }

  auto main = shell::host_find_window(app, kMainWindow);
  // The main window may have been closed while the widget stayed open; it is created again so that
  // the action has a receiver.
  if (!main) {
    auto created = create_main_window(app);
    if (!created) return shell::fail(texts::could_not_reopen);
    main = *created;
  }
  // Bringing "main" forward is best effort; the action goes out either way.
  if (auto minimized = shell::host_window_is_minimized(app, *main); minimized && *minimized) {
    (void)shell::host_window_unminimize(app, *main);
  }
  (void)shell::host_window_show(app, *main);
  (void)shell::host_window_set_focus(app, *main);

  // The page gets the action as a plain JSON string, such as "seal". Unlike the window calls
  // above, a failure here is reported, because the action would be lost.
  if (!shell::host_emit_to(app, kMainWindow, focus_action_event, shell::Json(action))) {
    return shell::fail(texts::could_not_deliver);
  }
  return shell::Json(nullptr);
}

}  // namespace quillmark
