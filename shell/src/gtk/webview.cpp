// Webviews: one user-content manager each, the bridge in an isolated script world (top frame only),
// page scripts, navigation policy, developer tools, and host events into the page.

#include "glib_holders.hpp"
#include "gtk_platform.hpp"

#include <nlohmann/json.hpp>

#include "media_permission.hpp"

#include "shell/ipc.hpp"
#include "shell/js_sources.hpp"
#include "shell/page_scripts.hpp"

namespace shell::gtk {
namespace {

struct WebviewSignalData {
  GtkPlatform* platform;
  WindowId id;
};

void add_script(WebKitUserContentManager* content, const std::string& source, const char* world) {
  Held<WebKitUserScript, webkit_user_script_unref> script(
      world ? webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr)
            : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(content, script.get());
}

// The reply to one page message; used and released on the loop thread only. The envelope goes back
// as a string value, so the page's promise resolves with it (a rejection would build an Error with
// its stack trace for every call). The value is made in the context of the message's own value,
// which the reply keeps alive: WebKit may otherwise drop that context before a worker answers.
using ReplyPtr = Held<WebKitScriptMessageReply, webkit_script_message_reply_unref>;

struct PendingReply {
  PendingReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(hold_ref<webkit_script_message_reply_ref, webkit_script_message_reply_unref>(r)),
        context(c ? JSC_CONTEXT(g_object_ref(c)) : nullptr) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ReplyPtr reply;
  ObjectPtr<JSCContext> context;
  ~PendingReply() {
    // The last holder may be a worker thread: both are released on the loop thread.
    if (g_main_context_is_owner(g_main_context_default())) return;
    struct Released {
      ReplyPtr reply;
      ObjectPtr<JSCContext> context;
    };
    g_idle_add(
        [](gpointer data) -> gboolean {
          delete static_cast<Released*>(data);
          return G_SOURCE_REMOVE;
        },
        new Released{std::move(reply), std::move(context)});
  }
};

void send_reply(const std::shared_ptr<PendingReply>& pending, const std::string& envelope) {
  if (!pending->context) {
    webkit_script_message_reply_return_error_message(pending->reply.get(), envelope.c_str());
    return;
  }
  ObjectPtr<JSCValue> value(jsc_value_new_string(pending->context.get(), envelope.c_str()));
  webkit_script_message_reply_return_value(pending->reply.get(), value.get());
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer d) {
  auto* s = static_cast<WebviewSignalData*>(d);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const std::string uri = webkit_uri_request_get_uri(request) ? webkit_uri_request_get_uri(request) : "";
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // Never a second webview: the address goes to the link opener's rule.
    webkit_policy_decision_ignore(decision);
    auto* window = s->platform->window_by_id(s->id);
    if (window && s->platform->options().new_window_request) {
      const char* page = webkit_web_view_get_uri(window->webview);
      s->platform->options().new_window_request(s->id, page ? page : "", uri);
    }
    return TRUE;
  }
  // The program's own pages, and about: documents in frames (srcdoc, about:blank). The decision
  // does not say which frame navigates; a top frame that ends up on about: is sent back to the
  // program's page when it commits (on_load_changed).
  if (s->platform->is_own_blob(uri)) {
    // A file the page made itself (a `download` link to its blob): saved, never shown in place.
    webkit_policy_decision_download(decision);
  } else if (s->platform->is_own_origin(uri) || uri.rfind("about:", 0) == 0) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

// A web process that crashed or was killed leaves the window frozen on its last frame, and every
// bridge call unanswered: load the program's page again, so the window comes back by itself.
void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer d) {
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  auto* s = static_cast<WebviewSignalData*>(d);
  const WindowId id = s->id;
  GtkPlatform* platform = s->platform;
  // Not from inside the signal: WebKit is still tearing the process down.
  platform->post([platform, id] {
    if (auto* w = platform->window_by_id(id); w && w->webview)
      webkit_web_view_load_uri(w->webview, platform->page_address(w->options.page).c_str());
  });
}

// load-changed concerns the top frame only. A top frame that committed anything but the program's
// own origin (about:blank, which frames may show) would leave the window blank: load the page.
void on_load_changed(WebKitWebView* webview, WebKitLoadEvent event, gpointer d) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto* s = static_cast<WebviewSignalData*>(d);
  const char* uri = webkit_web_view_get_uri(webview);
  if (uri && s->platform->is_own_origin(uri)) return;
  const WindowId id = s->id;
  GtkPlatform* platform = s->platform;
  platform->post([platform, id] {
    if (auto* w = platform->window_by_id(id); w && w->webview)
      webkit_web_view_load_uri(w->webview, platform->page_address(w->options.page).c_str());
  });
}

// Kept for window.start_dragging, which needs the press that started it.
gboolean on_button_press(GtkWidget*, GdkEventButton* e, gpointer d) {
  auto* s = static_cast<WebviewSignalData*>(d);
  if (auto* w = s->platform->window_by_id(s->id)) {
    w->last_press = ButtonPress{e->button, static_cast<gint>(e->x_root), static_cast<gint>(e->y_root), e->time};
  }
  return FALSE;
}

}  // namespace

WebKitWebView* GtkPlatform::create_webview(GtkHostWindow& window) {
  ObjectPtr<WebKitUserContentManager> created(webkit_user_content_manager_new());
  WebKitUserContentManager* content = created.get();  // the webview holds it from here on
  window.content = content;
  auto* webview = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context(),
                                               "user-content-manager", content, "is-controlled-by-automation",
                                               options_.automation ? TRUE : FALSE, nullptr));

  WebKitSettings* settings = webkit_web_view_get_settings(webview);
  webkit_settings_set_enable_developer_extras(settings, options_.developer_tools);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // Under automation (the end-to-end tests) the page's console goes to standard output as well.
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, options_.developer_tools || options_.automation);
  webkit_settings_set_enable_media_stream(settings, TRUE);
  // The asset scheme is registered local, and WebKit isolates each local address as it does file
  // paths: a page's own blob links would then count as another origin and their downloads be
  // refused. The content security policy still keeps file: and every other local address out.
  webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);

  if (window.options.transparent) {
    GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(webview, &clear);
  } else if (GdkRGBA colour; window.options.background_color &&
                             gdk_rgba_parse(&colour, window.options.background_color->c_str())) {
    colour.alpha = 1;
    webkit_web_view_set_background_color(webview, &colour);
  }

  // The bridge: the handler and the relay live in an isolated world of the top frame, where the
  // page's scripts and every frame's scripts cannot reach them.
  const std::string& handler = identity_.bridge_name;
  const std::string world = bridge_world(identity_);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, handler.c_str(), world.c_str());
  add_script(content, fill_page_script(js::bridge, identity_), world.c_str());
  add_script(content, fill_page_script(js::drag, identity_), world.c_str());
  if (window.options.init_script) add_script(content, *window.options.init_script, nullptr);
  for (const auto& script : page_scripts_) add_script(content, script, nullptr);

  auto* data = new WebviewSignalData{this, window.id};
  g_signal_connect_data(
      content, ("script-message-with-reply-received::" + handler).c_str(),
      G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer d) -> gboolean {
        auto* s = static_cast<WebviewSignalData*>(d);
        auto* w = s->platform->window_by_id(s->id);
        if (!w) return FALSE;
        s->platform->on_script_message(*w, value, reply);
        return TRUE;
      }),
      data, [](gpointer d, GClosure*) { delete static_cast<WebviewSignalData*>(d); }, GConnectFlags(0));
  g_signal_connect(webview, "decide-policy", G_CALLBACK(on_decide_policy), data);
  g_signal_connect(webview, "web-process-terminated", G_CALLBACK(on_web_process_terminated), data);
  g_signal_connect(webview, "load-changed", G_CALLBACK(on_load_changed), data);
  g_signal_connect(webview, "button-press-event", G_CALLBACK(on_button_press), data);
  watch_page_process(window);
  connect_media_permission(*this, webview, window.id);
  if (options_.automation) close_on_automation_request(webview, window.id);
  g_signal_connect(webview, "create", G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction*, gpointer) -> GtkWidget* {
                     return nullptr;
                   }),
                   nullptr);
  if (!options_.developer_tools) {
    // No "Inspect Element" in release builds.
    g_signal_connect(webview, "context-menu",
                     G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) -> gboolean {
                       GList* items = webkit_context_menu_get_items(menu);
                       for (GList* i = items; i; i = i->next) {
                         auto* item = WEBKIT_CONTEXT_MENU_ITEM(i->data);
                         if (webkit_context_menu_item_get_stock_action(item) == WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT) {
                           webkit_context_menu_remove(menu, item);
                           break;
                         }
                       }
                       return FALSE;
                     }),
                     nullptr);
  }
  return webview;
}

void GtkPlatform::on_script_message(GtkHostWindow& window, JSCValue* value, WebKitScriptMessageReply* reply) {
  auto pending = std::make_shared<PendingReply>(reply, value ? jsc_value_get_context(value) : nullptr);
  const auto refuse = [&](const std::string& text) {
    send_reply(pending, json_text(nlohmann::json{{"ok", false}, {"error", text}}));
  };
  const char* uri = webkit_web_view_get_uri(window.webview);
  if (!uri || !is_own_origin(uri)) return refuse("Origin not allowed");
  if (!jsc_value_is_string(value) || !message_handler_) return refuse("Invalid message");
  std::string body = take_string(jsc_value_to_string(value));
  GtkPlatform* self = this;
  MessageReply answer = [self, pending](bool ok, std::string payload) {
    std::string envelope;
    if (ok) {
      // A value is JSON text already (a command's reply writes it): checked, not rebuilt.
      const bool valid = nlohmann::json::accept(payload);
      envelope.reserve(payload.size() + 20);
      envelope.append("{\"ok\":true,\"value\":").append(valid ? payload : std::string("null")).append("}");
    } else {
      envelope = json_text(nlohmann::json{{"ok", false}, {"error", payload}});
    }
    if (self->on_loop_thread()) send_reply(pending, envelope);
    else self->post([pending, envelope = std::move(envelope)] { send_reply(pending, envelope); });
  };
  message_handler_(window.id, std::move(body), std::move(answer));
}

Result<void> GtkPlatform::deliver_event(WindowId id, const std::string& event, const std::string& payload_json) {
  auto* w = window_by_id(id);
  if (!w) return fail("no such window");
  nlohmann::json payload = nlohmann::json::parse(payload_json, nullptr, false);
  if (payload.is_discarded()) return fail("the event's payload is not JSON");
  const std::string detail = json_text(nlohmann::json{{"event", event}, {"payload", payload}});
  const std::string script = relay_delivery_script(identity_, detail);
  webkit_web_view_evaluate_javascript(w->webview, script.c_str(), -1, bridge_world(identity_).c_str(), nullptr,
                                      nullptr, nullptr, nullptr);
  return {};
}

}  // namespace shell::gtk
