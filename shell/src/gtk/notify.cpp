#include <memory>
#include <mutex>

#include <libnotify/notify.h>

#include "services.hpp"

namespace shell::gtk {

namespace {

struct ErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
struct ObjectUnref {
  void operator()(gpointer o) const { g_object_unref(o); }
};

// libnotify keeps process-wide state; one caller at a time.
std::mutex notify_mutex;

}  // namespace

Result<void> notify(const std::string& title, const std::string& body) {
  std::lock_guard lock(notify_mutex);
  if (!notify_is_initted()) {
    const char* name = g_get_application_name();
    if (!name) name = g_get_prgname();
    if (!notify_init(name ? name : "shell")) return fail("Could not reach the notification service");
  }
  std::unique_ptr<NotifyNotification, ObjectUnref> notification(
      notify_notification_new(title.c_str(), body.empty() ? nullptr : body.c_str(), nullptr));
  if (!notification) return fail("Could not create the notification");
  GError* raw = nullptr;
  if (!notify_notification_show(notification.get(), &raw)) {
    std::unique_ptr<GError, ErrorFree> error(raw);
    return fail(error ? error->message : "Could not show the notification");
  }
  return {};
}

void init_notification_permission(WebKitWebContext* context, const std::string& origin) {
  WebKitSecurityOrigin* own = webkit_security_origin_new_for_uri(origin.c_str());
  if (!own) return;
  GList* allowed = g_list_append(nullptr, own);
  webkit_web_context_initialize_notification_permissions(context, allowed, nullptr);
  g_list_free(allowed);
  webkit_security_origin_unref(own);
}

}  // namespace shell::gtk
