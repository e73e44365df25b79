#include <memory>
#include <mutex>
#include <string>

#include <libnotify/notify.h>

#include "glib_holders.hpp"
#include "services.hpp"

namespace shell::gtk {

namespace {

// libnotify keeps process-wide state; one caller at a time.
std::mutex notify_mutex;

// Whether the notification server reads the body as markup (its "body-markup" capability).
// Unknown counts as yes: escaping is then the safe side.
bool server_reads_body_markup() {
  GList* caps = notify_get_server_caps();
  if (!caps) return true;
  bool markup = false;
  for (GList* l = caps; l; l = l->next) {
    if (g_strcmp0(static_cast<const char*>(l->data), "body-markup") == 0) markup = true;
  }
  g_list_free_full(caps, g_free);  // a list of strings, freed with its items
  return markup;
}

// The body as plain text: service-written text must not become bold, links or images on a
// server that renders markup. A server without markup shows the text as it is, so it gets it
// unchanged. The title (summary) is plain text by the protocol; servers escape it themselves.
std::string plain_body(const std::string& body) {
  if (body.empty() || !server_reads_body_markup()) return body;
  return take_string(g_markup_escape_text(body.c_str(), static_cast<gssize>(body.size())));
}

}  // namespace

Result<void> notify(const std::string& title, const std::string& body) {
  std::lock_guard lock(notify_mutex);
  if (!notify_is_initted()) {
    const char* name = g_get_application_name();
    if (!name) name = g_get_prgname();
    if (!notify_init(name ? name : "shell")) return fail("Could not reach the notification service");
  }
  const std::string text = plain_body(body);
  ObjectPtr<NotifyNotification> notification(
      notify_notification_new(title.c_str(), text.empty() ? nullptr : text.c_str(), nullptr));
  if (!notification) return fail("Could not create the notification");
  GError* raw = nullptr;
  if (!notify_notification_show(notification.get(), &raw)) {
    ErrorPtr error(raw);
    return fail(error ? error->message : "Could not show the notification");
  }
  return {};
}

void init_notification_permission(WebKitWebContext* context, const std::string& origin) {
  Held<WebKitSecurityOrigin, webkit_security_origin_unref> own(webkit_security_origin_new_for_uri(origin.c_str()));
  if (!own) return;
  Held<GList, g_list_free> allowed(g_list_append(nullptr, own.get()));
  webkit_web_context_initialize_notification_permissions(context, allowed.get(), nullptr);
}

}  // namespace shell::gtk
