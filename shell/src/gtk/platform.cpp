// The platform object: set-up, the web context, the services it hands on, and the clock.

#include "glib_holders.hpp"
#include "gtk_platform.hpp"

#include <chrono>
#include <vector>

#include "bench_probe.hpp"
#include "credential.hpp"
#include "download.hpp"
#include "os/private_files.hpp"
#include "services.hpp"

namespace shell::gtk {

std::unique_ptr<Platform> make_platform(GtkPlatformOptions options) {
  if (!gtk_init_check(nullptr, nullptr)) return nullptr;
  mark_startup_step("gtk");
  return std::make_unique<GtkPlatform>(std::move(options));
}

void set_new_window_handler(Platform& platform, NewWindowHandler handler) {
  if (auto* gtk = dynamic_cast<GtkPlatform*>(&platform)) gtk->set_new_window_handler(std::move(handler));
}

GtkPlatform::GtkPlatform(GtkPlatformOptions options)
    : options_(std::move(options)), loop_thread_(std::this_thread::get_id()) {}

GtkPlatform::~GtkPlatform() {
  // Destroying a window runs its destroy handler, which erases it from windows_: walk a moved-out
  // copy so the loop never iterates a map that changes under it.
  auto windows = std::move(windows_);
  windows_.clear();
  for (auto& [id, window] : windows) {
    if (window->probe_timer) g_source_remove(window->probe_timer);
    if (window->window) {
      g_signal_handlers_disconnect_matched(window->window, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
      gtk_widget_destroy(GTK_WIDGET(window->window));
    }
  }
  context_.reset();  // after the windows whose webviews use it
}

void GtkPlatform::set_app_identity(const std::string& identifier, const std::string& product_name) {
  identifier_ = identifier;
  // GLib takes these once per process.
  static bool named = false;
  if (named) return;
  named = true;
  g_set_prgname(identifier.c_str());
  g_set_application_name(product_name.c_str());
}

void GtkPlatform::set_shell_identity(const ShellIdentity& identity) {
  identity_ = identity;
  install_bench_probe(identity_);  // off unless <prefix>_BENCH=1
}

bool GtkPlatform::is_own_blob(const std::string& url) const {
  return url.rfind("blob:", 0) == 0 && is_own_origin(url.substr(5));
}

std::string GtkPlatform::page_address(const std::string& page) const {
  std::string path = page;
  while (!path.empty() && path.front() == '/') path.erase(0, 1);
  if (options_.dev_url) {
    std::string base = *options_.dev_url;
    if (base.empty() || base.back() != '/') base += '/';
    return base + path;
  }
  return asset_origin(identity_) + "/" + path;
}

WebKitWebContext* GtkPlatform::web_context() {
  if (context_) return context_.get();
  // The application's data and cache folders are named after its identifier.
  std::string data = std::string(g_get_user_data_dir()) + "/" + identifier_;
  std::string cache = std::string(g_get_user_cache_dir()) + "/" + identifier_;
  ObjectPtr<WebKitWebsiteDataManager> data_manager(WEBKIT_WEBSITE_DATA_MANAGER(webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr)));
  context_.reset(webkit_web_context_new_with_website_data_manager(data_manager.get()));
  WebKitWebContext* context = context_.get();
  if (options_.automation) connect_automation(context);
  // One document that never navigates away: a browser's cache model keeps up to half its memory
  // cache for resources no page uses any more. The document browser's keeps a quarter of a smaller
  // one, and keeps the disk cache the site-cache clearing works on.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);

  const char* scheme = identity_.scheme.c_str();
  webkit_web_context_register_uri_scheme(
      context, scheme,
      [](WebKitURISchemeRequest* request, gpointer self) { static_cast<GtkPlatform*>(self)->on_scheme_request(request); },
      this, nullptr);
  // Secure and CORS-enabled, or module scripts, crypto.randomUUID and notifications fail; local, so
  // no remote page can load it.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
  webkit_security_manager_register_uri_scheme_as_local(security, scheme);
  init_notification_permission(context, asset_origin(identity_));
  if (!identity_.preferred_languages.empty()) {
    std::vector<const char*> languages;
    for (const auto& language : identity_.preferred_languages) languages.push_back(language.c_str());
    languages.push_back(nullptr);
    webkit_web_context_set_preferred_languages(context, languages.data());
  }
  // Only blob addresses the program's own pages made are saved. A sandboxed frame's blobs carry an
  // opaque origin and a data address none, so service-written widgets cannot drop files.
  connect_downloads(context, [this](const std::string& uri) { return is_own_blob(uri); });
  return context;
}

GtkHostWindow* GtkPlatform::window_of(WebKitWebView* webview) {
  for (auto& [id, window] : windows_)
    if (window->webview == webview) return window.get();
  return nullptr;
}

GtkHostWindow* GtkPlatform::window_by_id(WindowId id) {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : it->second.get();
}

Result<void> GtkPlatform::notify(const std::string& title, const std::string& body) {
  return shell::gtk::notify(title, body);
}

Result<void> GtkPlatform::open_url(const std::string& url) {
  return shell::gtk::open_url(url, open_url_command_env(identity_));
}

Result<std::unique_ptr<CredentialEntry>> GtkPlatform::open_credential(const std::string& service,
                                                                       const std::string& account) {
  return open_secret_entry(service, account);
}

Result<std::string> GtkPlatform::write_private_executable(const std::string& prefix, std::string_view bytes) {
  return os::write_private_executable(prefix, bytes);
}

void GtkPlatform::remove_private_folders(const std::string& prefix) { os::remove_private_folders(prefix); }

std::uint64_t GtkPlatform::now_ms() { return unix_ms(std::chrono::system_clock::now()); }

std::uint64_t GtkPlatform::monotonic_ms() { return static_cast<std::uint64_t>(g_get_monotonic_time() / 1000); }

}  // namespace shell::gtk
