#pragma once

// The GTK 3 + WebKitGTK 4.1 platform. Every member is touched on the event-loop thread (the thread
// that made the platform) unless its comment says otherwise.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "glib_holders.hpp"
#include "shell/gtk.hpp"
#include "shell/platform.hpp"

namespace shell::gtk {

struct ButtonPress {
  guint button = 0;
  gint x_root = 0;
  gint y_root = 0;
  guint32 time = 0;
};

struct GtkHostWindow {
  WindowId id = 0;
  std::string label;
  HostWindowOptions options;
  GtkWindow* window = nullptr;      // owned by GTK; destroyed with the window
  WebKitWebView* webview = nullptr;  // a child of window
  WebKitUserContentManager* content = nullptr;  // one per webview: it names the caller
  std::optional<ButtonPress> last_press;
  bool has_focus = false;  // as last reported to the focus handler
  bool restoring = false;  // asked to restore; the window manager may not have said so yet
  std::size_t probes_in_flight = 0;  // sent to the current page process and not answered yet
  std::uint64_t page_process = 0;  // moves on with each restart: older probes' answers do not count
  guint probe_timer = 0;  // the loop's source that probes the page, removed with the window
};

class GtkPlatform final : public Platform {
 public:
  explicit GtkPlatform(GtkPlatformOptions options);
  ~GtkPlatform() override;

  void set_app_identity(const std::string& identifier, const std::string& product_name) override;
  void set_shell_identity(const ShellIdentity& identity) override;
  void set_scheme_handler(SchemeHandler handler) override { scheme_handler_ = std::move(handler); }
  void set_message_handler(MessageHandler handler) override { message_handler_ = std::move(handler); }
  void add_page_script(std::string source) override { page_scripts_.push_back(std::move(source)); }
  void set_window_focus_handler(std::function<void(WindowId, bool)> handler) override {
    focus_handler_ = std::move(handler);
  }
  void set_page_probe_handler(std::function<void(WindowId, PageProbe)> handler) override {
    probe_handler_ = std::move(handler);
  }

  void run(std::function<void()> ready) override;
  void quit() override;
  void post(std::function<void()> task) override;
  bool on_loop_thread() const override { return std::this_thread::get_id() == loop_thread_; }
  void post_after(std::uint64_t delay_ms, std::function<void()> task) override;

  Result<WindowId> create_window(const HostWindowOptions& options) override;
  std::optional<WindowId> find_window(const std::string& label) override;
  std::optional<std::string> window_label(WindowId window) override;
  std::string window_url(WindowId window) override;
  Result<void> close_window(WindowId window) override;
  Result<bool> window_is_minimized(WindowId window) override;
  Result<void> window_unminimize(WindowId window) override;
  Result<void> window_show(WindowId window) override;
  Result<void> window_set_focus(WindowId window) override;
  Result<void> window_start_dragging(WindowId window) override;
  Result<std::optional<MonitorInfo>> monitor_of_window(WindowId window) override;
  Result<std::optional<MonitorInfo>> primary_monitor() override;
  Result<void> deliver_event(WindowId window, const std::string& event, const std::string& payload_json) override;
  Result<void> restart_page(WindowId window, const std::string& page) override;
  void clear_site_cache(const std::string& origin) override;

  Result<void> notify(const std::string& title, const std::string& body) override;
  Result<void> open_url(const std::string& url) override;
  Result<std::unique_ptr<CredentialEntry>> open_credential(const std::string& service, const std::string& account) override;

  std::uint64_t now_ms() override;
  std::uint64_t monotonic_ms() override;

  std::vector<std::string> process_args() override;
  std::string executable_path() override;
  Result<void> spawn_detached(const std::string& program, const std::vector<std::string>& args) override;
  [[noreturn]] void exit_process(int status) override;
  Result<std::string> write_private_executable(const std::string& prefix, std::string_view bytes) override;
  void remove_private_folders(const std::string& prefix) override;

  void set_new_window_handler(NewWindowHandler handler) { options_.new_window_request = std::move(handler); }

  // Used by the webview and scheme parts.
  GtkHostWindow* window_of(WebKitWebView* webview);
  GtkHostWindow* window_by_id(WindowId id);
  const ShellIdentity& identity() const { return identity_; }
  bool is_own_origin(const std::string& url) const { return is_local_page(identity_.own_origins, url); }
  // A blob address made by a page of the program's own origin ("blob:<origin>/<id>").
  bool is_own_blob(const std::string& url) const;
  std::string page_address(const std::string& page) const;
  WebKitWebContext* web_context();
  const GtkPlatformOptions& options() const { return options_; }
  void on_scheme_request(WebKitURISchemeRequest* request);
  void on_window_destroyed(WindowId id);
  void on_window_focus(WindowId id, bool focused);

  // automation.cpp: WebKit's automation mode for WebKitWebDriver.
  void connect_automation(WebKitWebContext* context);
  void on_automation_started(WebKitAutomationSession* session);
  WebKitWebView* automation_web_view();
  void close_on_automation_request(WebKitWebView* webview, WindowId id);

  // page_process.cpp
  void watch_page_process(GtkHostWindow& window);  // probes its page until it closes
  bool probe_page(WindowId id);  // false once the window is gone

  // webview.cpp
  WebKitWebView* create_webview(GtkHostWindow& window);
  void on_script_message(GtkHostWindow& window, JSCValue* value, WebKitScriptMessageReply* reply);

 private:
  GtkPlatformOptions options_;
  std::thread::id loop_thread_;
  std::string identifier_ = "shell";
  ShellIdentity identity_;  // set before the first window; read from any thread afterwards
  SchemeHandler scheme_handler_;
  MessageHandler message_handler_;
  std::vector<std::string> page_scripts_;
  std::function<void(WindowId, bool)> focus_handler_;
  std::function<void(WindowId, PageProbe)> probe_handler_;
  std::uint64_t next_probe_ = 1;
  // Expires with the platform: a probe's answer that arrives later finds no platform to tell.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  ObjectPtr<WebKitWebContext> context_;
  std::map<WindowId, std::unique_ptr<GtkHostWindow>> windows_;
  WindowId next_id_ = 1;
  bool running_ = false;
  bool quit_requested_ = false;
};

}  // namespace shell::gtk
