#pragma once

// The focus widget: the small frameless window "focus" that the main page opens and closes, and
// the widget's actions, which close it or bring "main" forward and pass the action to its page.

#include <optional>
#include <string>

#include "shell/app.hpp"
#include "shell/ipc.hpp"
#include "shell/platform.hpp"
#include "shell/result.hpp"

namespace quillmark {

inline constexpr double focus_window_width = 460;
inline constexpr double focus_window_height = 64;
inline constexpr double focus_window_right_margin = 16;
inline constexpr double focus_window_top_margin = 12;
inline constexpr const char* focus_action_event = "focus-widget:action";
// Runs in the widget's page before its own scripts, once the document element exists: the marker
// the page reads, and the page's see-through class on the root element, so that even the first
// frame paints nothing around the card. A webview that draws without compositing keeps whatever a
// frame painted where later frames are transparent, so a first frame with the page's background
// would stay around the card for good.
inline constexpr const char* focus_window_init_script =
    "window.__QUILLMARK_WINDOW__ = 'focus';"
    " if (document.documentElement) document.documentElement.classList.add('focus-widget-window');";

// The options of the window "focus", at `position` (none: the platform places it).
shell::HostWindowOptions focus_window_options(std::optional<shell::LogicalPosition> position);

// The widget's top-right place in the work area of `monitor`, in logical pixels; none without a
// monitor (or with a scale factor that is not a positive number).
std::optional<shell::LogicalPosition> focus_window_position(const std::optional<shell::MonitorInfo>& monitor);

// Runs on an async worker; window operations go to the event loop. Answers null or a failure.
shell::Result<shell::Json> set_focus_widget(shell::App& app, const shell::CallingWindow& window, bool active);
shell::Result<shell::Json> focus_widget_action(shell::App& app, const shell::CallingWindow& window,
                                               const std::string& action);

}  // namespace quillmark
