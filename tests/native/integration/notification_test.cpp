// Notifications in a real webview: the webview's own permission for the program's origin matches
// the host's answer, so the page never sees a permission prompt.

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gtk/services.hpp"
#include "shell/builder.hpp"
#include "support/gtk_fixture.hpp"

namespace {

using namespace quillmark::test_support;

TEST(NotificationIntegration, TheProgramsPagesHoldNotificationPermission) {
  auto built = build_on_gtk(shell::AppBuilder{},
                            test_context("app.quillmark.test.notification",
                                         std::make_shared<MemoryAssets>(std::map<std::string, std::string>{
                                             {"/index.html", "<!doctype html><p>n</p>"}})));
  ASSERT_TRUE(built.app) << built.error;
  auto* gtk = built.gtk;

  auto window = gtk->create_window(labelled("main"));
  ASSERT_TRUE(window);
  auto* webview = gtk->window_by_id(*window)->webview;
  ASSERT_TRUE(pump_until([&] { return !webkit_web_view_is_loading(webview); }));
  // Web permissions belong to an origin, so the origin is confirmed before the permission is read.
  EXPECT_EQ(evaluate(webview, "location.origin"), "quillmark://localhost");
  // A webview without the Notification API yields 'none', which keeps that failure distinct from a
  // 'default' or 'denied' permission.
  EXPECT_EQ(evaluate(webview, "typeof Notification === 'undefined' ? 'none' : Notification.permission"), "granted");
  (void)gtk->close_window(*window);
  (void)built.app.release();
}

// A notification service on the session bus, on a thread of its own (the caller blocks in a
// synchronous D-Bus call while this side answers). Records what each Notify call carried.
class NotificationServer {
 public:
  // Blocks until the server thread has either gained the bus name or failed, so ready() has a
  // settled answer afterwards. The thread starts in the body, not in the initialiser list, because
  // the mutex and condition variable are declared after thread_ and must exist before serve() uses
  // them.
  explicit NotificationServer(std::vector<std::string> capabilities = {"body"}) : capabilities_(std::move(capabilities)) {
    thread_ = std::thread([this] { serve(); });
    std::unique_lock lock(mutex_);
    ready_cv_.wait(lock, [this] { return state_ != State::starting; });
  }
  ~NotificationServer() {
    if (loop_) g_main_loop_quit(loop_);
    // Waits for serve() to finish its cleanup, since the bus callbacks hold a pointer to this
    // object.
    thread_.join();
  }
  bool ready() {
    std::lock_guard lock(mutex_);
    return state_ == State::owned;
  }
  // Returns a copy made under the lock, because the server thread may append at the same time.
  std::vector<std::pair<std::string, std::string>> shown() {
    std::lock_guard lock(mutex_);
    return shown_;
  }

 private:
  enum class State { starting, owned, failed };

  // GDBus checks incoming calls against this description. The order of the Notify arguments
  // matters: on_call reads the summary at index 3 and the body at index 4, counting from zero.
  static constexpr const char* kInterface = R"(<node><interface name="org.freedesktop.Notifications">
    <method name="Notify"><arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/></method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation"><arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/></method>
  </interface></node>)";

  void finish_start(State state) {
    std::lock_guard lock(mutex_);
    state_ = state;
    ready_cv_.notify_all();
  }

  void serve() {
    GMainContext* context = g_main_context_new();
    // GDBus delivers method calls and name callbacks to the context that is the thread default
    // when the object and name are registered. Pushing this one first makes them run on this
    // thread, even while the test thread is blocked in its own call.
    g_main_context_push_thread_default(context);
    loop_ = g_main_loop_new(context, FALSE);
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
    guint owner = 0;
    guint registration = 0;
    if (bus && node) {
      static const GDBusInterfaceVTable vtable = {&NotificationServer::on_call, nullptr, nullptr, {}};
      // The process shares one bus connection: a later server registers its object anew there.
      registration = g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", node->interfaces[0], &vtable, this,
                                        nullptr, nullptr);
      // Ownership is settled asynchronously: one of the two callbacks runs once the loop below is
      // turning, and it releases the waiting constructor. The second also covers a name that could
      // not be gained.
      owner = g_bus_own_name_on_connection(
          bus, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_REPLACE,
          [](GDBusConnection*, const gchar*, gpointer self) {
            static_cast<NotificationServer*>(self)->finish_start(State::owned);
          },
          [](GDBusConnection*, const gchar*, gpointer self) {
            static_cast<NotificationServer*>(self)->finish_start(State::failed);
          },
          this, nullptr);
      g_main_loop_run(loop_);
    } else {
      // No name callback can come on this path, so the constructor would wait forever without this
      // call.
      finish_start(State::failed);
    }
    // GLib never uses 0 as an id here, so 0 means the step was not reached. The shared connection
    // can outlive this server, so the name and object must be given back explicitly, or the next
    // server could not register at the same path.
    if (owner) g_bus_unown_name(owner);
    if (registration) g_dbus_connection_unregister_object(bus, registration);
    if (node) g_dbus_node_info_unref(node);
    if (bus) g_object_unref(bus);
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  // Runs on the server thread; data is the server pointer handed over at registration. Each branch
  // must complete the invocation, as the caller waits for a reply.
  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                      GVariant* params, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<NotificationServer*>(data);
    const std::string name = method;
    if (name == "Notify") {
      const gchar* summary = nullptr;
      const gchar* body = nullptr;
      // The "&s" format borrows the text from params, so nothing is freed here, and the strings
      // are copied below while params is still alive.
      g_variant_get_child(params, 3, "&s", &summary);
      g_variant_get_child(params, 4, "&s", &body);
      {
        // The call is recorded before the reply is sent, so a caller that has received its reply
        // will find the entry in shown().
        std::lock_guard lock(self->mutex_);
        self->shown_.emplace_back(summary, body);
      }
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 1u));
    } else if (name == "GetCapabilities") {
      std::vector<const gchar*> caps;
      for (const auto& c : self->capabilities_) caps.push_back(c.c_str());
      // The "^as" format expects a null-terminated array, so {"body"} is passed as "body" followed
      // by null. The pointers are borrowed from capabilities_, and the variant makes its own
      // copies.
      caps.push_back(nullptr);
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps.data()));
    } else if (name == "GetServerInformation") {
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "stand-in", "test", "1", "1.2"));
    } else {
      // CloseNotification is the one declared method left for this branch, and it has an empty
      // reply.
      g_dbus_method_invocation_return_value(invocation, nullptr);
    }
  }

  // Set before the thread starts and constant afterwards, so on_call reads it without the lock.
  const std::vector<std::string> capabilities_;
  std::thread thread_;
  GMainLoop* loop_ = nullptr;  // written by the server thread before it signals readiness
  // Guards state_ and shown_, which both threads use.
  std::mutex mutex_;
  std::condition_variable ready_cv_;
  State state_ = State::starting;
  std::vector<std::pair<std::string, std::string>> shown_;
};

TEST(NotificationIntegration, NotifyReachesTheDesktopNotificationService) {
  if (!g_getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "no session bus";
  NotificationServer server;
  ASSERT_TRUE(server.ready()) << "could not own org.freedesktop.Notifications";
  auto shown = shell::gtk::notify("Foco encerrado", "Hora de uma pausa");
  ASSERT_TRUE(shown) << shown.error();
  // Comparing the whole list also proves that exactly one Notify call was made.
  EXPECT_EQ(server.shown(),
            (std::vector<std::pair<std::string, std::string>>{{"Foco encerrado", "Hora de uma pausa"}}));
}

// Service text reaches the body: on a server that renders markup it arrives escaped, so tags show
// as text instead of bold, links or images; a server without markup gets it as it is.
TEST(NotificationIntegration, TheBodyReachesTheServerAsPlainText) {
  if (!g_getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "no session bus";
  const std::string body = "<b>Feito</b> <a href=\"https://e.example/\">link</a> <img src=\"x.png\"> & mais";
  struct Case {
    std::vector<std::string> capabilities;
    std::string arrives;
  };
  // With "body-markup" the opening <b> must arrive as &lt;b&gt; and the lone & as &amp;. With
  // "body" alone the same text must arrive unchanged, since escapes would be shown literally.
  const std::vector<Case> cases = {
      {{"body", "body-markup"},
       "&lt;b&gt;Feito&lt;/b&gt; &lt;a href=&quot;https://e.example/&quot;&gt;link&lt;/a&gt; "
       "&lt;img src=&quot;x.png&quot;&gt; &amp; mais"},
      {{"body"}, body},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.capabilities.size());
    // A new server for each case starts with an empty record. The second case passes only if the
    // capabilities of the first are not carried over.
    NotificationServer server(c.capabilities);
    ASSERT_TRUE(server.ready()) << "could not own org.freedesktop.Notifications";
    auto shown = shell::gtk::notify("Missão <b>cumprida</b>", body);
    ASSERT_TRUE(shown) << shown.error();
    // The title is expected unescaped in both cases; only the body depends on the capabilities.
    EXPECT_EQ(server.shown(), (std::vector<std::pair<std::string, std::string>>{{"Missão <b>cumprida</b>", c.arrives}}));
  }
}

}  // namespace
