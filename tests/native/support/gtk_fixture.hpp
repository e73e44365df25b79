#pragma once

// The real GTK/WebKit backend in integration tests: pages served from memory, the host built on a
// fresh GTK platform in one call, and helpers that pump the main loop and run page scripts.
// Everything here runs on the test's thread, which is the event-loop thread.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gtk/gtk_platform.hpp"
#include "host_identity.hpp"
#include "shell/assets.hpp"
#include "shell/builder.hpp"
#include "shell/context.hpp"
#include "shell/gtk.hpp"
#include "support/window_options.hpp"

namespace quillmark::test_support {

// Test pages by path ("/index.html"), without script hashes.
class MemoryAssets final : public shell::Assets {
 public:
  explicit MemoryAssets(std::map<std::string, std::string> files) : files_(std::move(files)) {}
  std::optional<std::string> get(std::string_view path) const override {
    auto it = files_.find(std::string(path));
    if (it == files_.end()) return std::nullopt;
    return it->second;
  }
  std::vector<shell::CspHash> csp_hashes(std::string_view) const override { return {}; }

 private:
  std::map<std::string, std::string> files_;
};

// An application context with a test identifier of its own and the product's name.
inline shell::AppContext test_context(std::string identifier, std::shared_ptr<const shell::Assets> assets) {
  shell::AppContext context;
  context.config.identifier = std::move(identifier);
  context.config.product_name = "Quillmark";
  context.assets = std::move(assets);
  return context;
}

// The host on the GTK backend. Without a display (or when the build fails) app is null and error
// says why.
struct GtkApp {
  std::unique_ptr<shell::App> app;
  shell::gtk::GtkPlatform* gtk = nullptr;  // owned by app
  std::string error;
};

// Quillmark's identity unless the test gives another.
inline GtkApp build_on_gtk(shell::AppBuilder builder, shell::AppContext context,
                           std::optional<shell::ShellIdentity> identity = std::nullopt) {
  builder.identity(identity ? std::move(*identity) : quillmark::host_identity(context.config, /*development=*/false));
  GtkApp built;
  auto platform = shell::gtk::make_platform();
  if (!platform) {
    built.error = "no display";
    return built;
  }
  auto* gtk = static_cast<shell::gtk::GtkPlatform*>(platform.get());
  auto app = shell::host_build(std::move(builder), std::move(context), std::move(platform));
  if (!app) {
    built.error = app.error();
    return built;
  }
  built.app = std::move(app.value());
  built.gtk = gtk;
  return built;
}

// Runs the loop until `done` or the time is up; false when the time ran out.
inline bool pump_until(const std::function<bool()>& done, int timeout_ms = 20000) {
  const gint64 until = g_get_monotonic_time() + static_cast<gint64>(timeout_ms) * 1000;
  while (!done()) {
    if (g_get_monotonic_time() > until) return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}

// Runs the loop for a while, so that anything that would still arrive (a stray delivery, a late
// request) has arrived.
inline void pump_for(int ms) { pump_until([] { return false; }, ms); }

// Evaluates `script` in the page's main world and gives back its result as text, or
// "error: <message>" when the script threw.
inline std::string evaluate(WebKitWebView* webview, const std::string& script) {
  struct Wait {
    bool done = false;
    std::string value;
  } wait;
  webkit_web_view_evaluate_javascript(
      webview, script.c_str(), -1, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* w = static_cast<Wait*>(data);
        GError* error = nullptr;
        if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error)) {
          char* text = jsc_value_to_string(value);
          w->value = text ? text : "";
          g_free(text);
          g_object_unref(value);
        } else {
          w->value = std::string("error: ") + (error ? error->message : "?");
        }
        if (error) g_error_free(error);
        w->done = true;
      },
      &wait);
  while (!wait.done) g_main_context_iteration(nullptr, TRUE);
  return wait.value;
}

// Runs `script` for its effects; its result may be anything, even nothing JSON can carry.
inline void run_script(WebKitWebView* webview, const std::string& script) { (void)evaluate(webview, script + "; 0"); }

// The window is on screen and its page has finished loading.
inline bool page_loaded(const shell::gtk::GtkHostWindow& window) {
  return gtk_widget_get_mapped(GTK_WIDGET(window.window)) && !webkit_web_view_is_loading(window.webview);
}

}  // namespace quillmark::test_support
