#pragma once

// The one interface between the shell and the operating system. Code above it never includes a
// GTK, WebKit, libsecret or libnotify header; code below it knows nothing of the application it
// hosts beyond the identity it is given.
//
// Threading: every window operation (create, find, close, show, focus, monitors, deliver_event,
// start_dragging) must be called on the event-loop thread; use post() or run_on_loop() from any
// other thread. notify(), open_url(), the credential store, now_ms() and the process operations are
// safe from any thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/identity.hpp"
#include "shell/result.hpp"

namespace shell {

using WindowId = std::uint64_t;

struct LogicalSize {
  double width = 0;
  double height = 0;
};

struct LogicalPosition {
  double x = 0;
  double y = 0;
};

// Everything a window can be asked to be. Defaults are the shell's defaults.
struct HostWindowOptions {
  std::string label;
  std::string page = "index.html";  // an application asset, served by the asset protocol
  std::string title;
  std::optional<std::string> init_script;  // runs before the page's own scripts, top frame only
  LogicalSize inner_size{800, 600};
  std::optional<LogicalSize> min_inner_size;
  std::optional<LogicalPosition> position;  // none: the platform places the window
  bool resizable = true;
  bool minimizable = true;
  bool maximizable = true;
  bool closable = true;
  bool decorations = true;
  bool transparent = false;  // window and webview
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool shadow = true;
  bool focused = true;  // window and webview take the keyboard focus when opening
  bool visible = true;
  bool visible_on_all_workspaces = false;
  bool drag_drop_handler = true;  // false: the page itself receives HTML drag-and-drop events
  // The colour the window and its webview show before the page paints, as "#rrggbb"; none: the
  // platform's own (ignored for a transparent window).
  std::optional<std::string> background_color;
};

// Physical pixels.
struct PhysicalRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct MonitorInfo {
  PhysicalRect bounds;
  PhysicalRect work_area;  // without the taskbar and docked bars
  double scale_factor = 1.0;  // physical pixels per logical pixel
};

// A request of the asset protocol, and its answer as a plain value.
struct SchemeRequest {
  WindowId window = 0;
  std::string path;  // the URL path, beginning with "/"
};

struct SchemeResponse {
  int status = 200;
  std::string content_type;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// The reply to one page message; usable once. ok=false carries the bare failure text in payload;
// ok=true carries the JSON text of the value.
using MessageReply = std::function<void(bool ok, std::string payload)>;
// A message from the top frame of a page on the program's own origin: the calling window and the
// JSON text of {id, cmd, args}. The backend has already refused messages from any other origin.
using MessageHandler = std::function<void(WindowId window, std::string body, MessageReply reply)>;
using SchemeHandler = std::function<SchemeResponse(const SchemeRequest&)>;

// The credential store's answers keep "no entry" apart from a failure, because the page purges an
// account's data when nothing is stored.
enum class CredentialError {
  no_entry,
  unavailable,  // no store, locked, or access refused
  bad_encoding,  // a stored secret that does not decode
  too_long,
  platform_failure,
};

template <typename T>
struct CredentialResult {
  std::optional<T> value;  // set on success
  CredentialError error = CredentialError::platform_failure;
  bool ok() const { return value.has_value(); }
};

struct CredentialUnit {};

// The two answers a backend builds.
template <typename T>
CredentialResult<T> credential_ok(T value) {
  CredentialResult<T> r;
  r.value = std::move(value);
  return r;
}

template <typename T>
CredentialResult<T> credential_error(CredentialError error) {
  CredentialResult<T> r;
  r.error = error;
  return r;
}

// One credential, opened by service and account. The backend stores the secret and nothing else;
// the service and the account are the only lookup attributes.
class CredentialEntry {
 public:
  virtual ~CredentialEntry() = default;
  virtual CredentialResult<std::string> get_password() = 0;
  virtual CredentialResult<CredentialUnit> set_password(std::string_view secret) = 0;
  virtual CredentialResult<CredentialUnit> delete_credential() = 0;
};

// Milliseconds since the Unix epoch of a system-clock time; 0 for a time before it, which a clock
// set wrongly can give and no deadline can be.
inline std::uint64_t unix_ms(std::chrono::system_clock::time_point time) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

// A probe of the page process behind a window: a tiny script the platform hands the page about
// every second, whether or not the earlier ones came back. Reported when sent (`answered` false)
// and again, with the same `id`, when the page process ran it (or crashed meanwhile); the probes of
// a page process ended by restart_page are never answered.
struct PageProbe {
  std::uint64_t id = 0;
  bool answered = false;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Application set-up, before run().
  virtual void set_app_identity(const std::string& identifier, const std::string& product_name) = 0;
  // The scheme, own origins, bridge and window roles of the application (shell/identity.hpp).
  virtual void set_shell_identity(const ShellIdentity& identity) = 0;
  virtual void set_scheme_handler(SchemeHandler handler) = 0;
  virtual void set_message_handler(MessageHandler handler) = 0;
  // The page scripts injected into the top frame of every page before its own scripts.
  virtual void add_page_script(std::string source) = 0;
  // Called on the event-loop thread when a window gains (true) or loses (false) the keyboard focus
  // of the desktop; only on a change, never twice in a row with the same value for one window.
  virtual void set_window_focus_handler(std::function<void(WindowId, bool focused)> handler) = 0;

  // Called on the event-loop thread for every probe of the page process behind a window's webview:
  // once when it is sent and once when the page process ran it, if it ever does (see PageProbe).
  virtual void set_page_probe_handler(std::function<void(WindowId, PageProbe)> handler) = 0;

  // Event loop: runs on the calling thread, calls `ready` once on its first iteration, and returns
  // when quit() was called or the last window closed.
  virtual void run(std::function<void()> ready) = 0;
  virtual void quit() = 0;
  virtual void post(std::function<void()> task) = 0;  // any thread
  virtual bool on_loop_thread() const = 0;
  // Runs `task` on the event-loop thread once `delay_ms` milliseconds have passed (any thread).
  virtual void post_after(std::uint64_t delay_ms, std::function<void()> task) = 0;

  // Windows (event-loop thread).
  virtual Result<WindowId> create_window(const HostWindowOptions& options) = 0;
  virtual std::optional<WindowId> find_window(const std::string& label) = 0;
  virtual std::optional<std::string> window_label(WindowId window) = 0;
  virtual std::string window_url(WindowId window) = 0;  // the webview's current address
  virtual Result<void> close_window(WindowId window) = 0;
  virtual Result<bool> window_is_minimized(WindowId window) = 0;
  virtual Result<void> window_unminimize(WindowId window) = 0;
  virtual Result<void> window_show(WindowId window) = 0;
  virtual Result<void> window_set_focus(WindowId window) = 0;
  virtual Result<void> window_start_dragging(WindowId window) = 0;
  virtual Result<std::optional<MonitorInfo>> monitor_of_window(WindowId window) = 0;
  virtual Result<std::optional<MonitorInfo>> primary_monitor() = 0;
  // Ends the page process behind a window's webview, which a page that never returns to its own
  // loop cannot do itself, and loads `page` (an application asset) in a fresh one.
  virtual Result<void> restart_page(WindowId window, const std::string& page) = 0;
  // Hands a host event {event, payload} to the page of one window (as "<bridge name>:event").
  virtual Result<void> deliver_event(WindowId window, const std::string& event, const std::string& payload_json) = 0;

  // Drops what the webviews keep of a site in their caches (disk and memory), leaving cookies and
  // storage alone; `origin` is "scheme://host[:port]". Returns at once; the removal finishes in
  // the background (event-loop thread).
  virtual void clear_site_cache(const std::string& origin) = 0;

  // Operating-system services (any thread).
  virtual Result<void> notify(const std::string& title, const std::string& body) = 0;
  virtual Result<void> open_url(const std::string& url) = 0;
  virtual Result<std::unique_ptr<CredentialEntry>> open_credential(const std::string& service,
                                                                    const std::string& account) = 0;

  // Clock: milliseconds since the Unix epoch (unix_ms of the system clock).
  virtual std::uint64_t now_ms() = 0;
  // Milliseconds on a clock that only moves forward, whatever the wall clock is set to; for
  // measuring time that passes (its zero means nothing).
  virtual std::uint64_t monotonic_ms() = 0;

  // Process.
  virtual std::vector<std::string> process_args() = 0;  // without the program path
  virtual std::string executable_path() = 0;
  virtual Result<void> spawn_detached(const std::string& program, const std::vector<std::string>& args) = 0;
  [[noreturn]] virtual void exit_process(int status) = 0;

  // Private files (any thread): `bytes` as a new program file that only the user can read, write
  // and run, in a new folder of the user's own named `prefix`-XXXXXX where programs may run; its
  // path. The folder outlives the process (an installer runs after it); the next start removes it
  // with remove_private_folders(prefix), which touches nothing but such folders of the user's own.
  virtual Result<std::string> write_private_executable(const std::string& prefix, std::string_view bytes) = 0;
  virtual void remove_private_folders(const std::string& prefix) = 0;
};

}  // namespace shell
