#include <cstdlib>
#include <memory>

#include <gio/gio.h>

#include "glib_holders.hpp"
#include "services.hpp"

namespace shell::gtk {

Result<void> open_url(const std::string& url, const std::string& stand_in_env) {
  GError* raw = nullptr;
  if (const char* stand_in = std::getenv(stand_in_env.c_str()); stand_in && *stand_in) {
    // argv, not a command line: the address is never seen by a shell. Without
    // G_SPAWN_DO_NOT_REAP_CHILD GLib reaps the child itself.
    gchar* argv[] = {const_cast<gchar*>(stand_in), const_cast<gchar*>(url.c_str()), nullptr};
    if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &raw)) {
      ErrorPtr error(raw);
      return fail(error ? error->message : "Could not start " + std::string(stand_in));
    }
    return {};
  }
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &raw)) {
    ErrorPtr error(raw);
    return fail(error ? error->message : "Could not open " + url);
  }
  return {};
}

}  // namespace shell::gtk
