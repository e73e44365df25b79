// The benchmarks' anchor: the bare platform. One GTK window, one WebKitGTK webview, the pages of a
// page source (bare_page.h) served from a custom scheme registered as the host registers its own
// (secure, CORS-enabled, local), and one message handler with reply that answers at once. Nothing
// else. Linked with bare_page.c it is bare_webkit (one static paragraph); with bare_document.cpp it
// is bare_document (the program's own start document from its asset table).
//
// Usage: bare_webkit [--bridge CALLS [--relay SCRIPT]]     (bare_document alike)
//   Always prints "first-paint <epoch ms> <origin epoch ms>" once the page has painted its first
//   contents, read from the page's paint timing the same way the host's start-up probe reads it,
//   and before it "timeline process=<ms> main=<ms> ... origin=<ms> paint=<ms>": the same start-up
//   steps as the host's timeline, where this program has them, on the same wall clock.
//   With --bridge, then runs CALLS round trips page -> handler -> page, stamping each request as
//   it arrives, and prints "bridge-arrivals <µs> ..." (monotonic) and "bridge <JSON>" (the page's
//   own total). With --relay, the handler lives in an isolated world beside SCRIPT (the program's
//   bridge relay, shell/js/bridge.js, given this window's name and origin), answers as the host does,
//   and the loop calls through the relay's events exactly as the host's probe does (bench_loop.h):
//   the platform's cost of the relay, with no host behind it. The program keeps running until it
//   is killed.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "bare_page.h"
#include "bench_loop.h"

// Resolves with "<paint> <origin>": the epoch times of the page's first contentful paint (buffered
// entries included) and of its time origin.
static const char kFirstPaintScript[] =
    "return await new Promise((resolve) => {"
    "  const done = (e) => resolve((performance.timeOrigin + e.startTime) + ' ' + performance.timeOrigin);"
    "  const seen = performance.getEntriesByName('first-contentful-paint')[0];"
    "  if (seen) return done(seen);"
    "  new PerformanceObserver((list, observer) => {"
    "    const e = list.getEntriesByName('first-contentful-paint')[0];"
    "    if (e) { observer.disconnect(); done(e); }"
    "  }).observe({ type: 'paint', buffered: true });"
    "});";

// The same loop as the host's (bench/bench.mjs), with the bare handler as the call: a second's
// wait, as the host's waits for its page's start to pass, a warm-up,
// then calls + 1 timed requests (so calls intervals between arrivals), then the end marker.
static const char kBridgeScript[] =
    "const call = (id) => window.webkit.messageHandlers.bare.postMessage("
    "  JSON.stringify({ id, cmd: 'notification.is_permission_granted', args: {} }));"
    "await new Promise((resolve) => setTimeout(resolve, 1000));"
    "for (let i = 0; i < 500; i += 1) await call('bench-warm-' + i);"
    "const start = performance.now();"
    "for (let i = 0; i <= calls; i += 1) await call('bench-rt-' + i);"
    "const total = performance.now() - start;"
    "await call('bench-rt-end');"
    "return JSON.stringify({ calls: calls + 1, total });";

// The relay's world and the host's answer to the loop's command.
static const char kRelayWorld[] = "bare-bridge";
static const char kRelayAnswer[] = "{\"ok\":true,\"value\":true}";
static gboolean relay = FALSE;

// Arrival times of the timed requests (monotonic microseconds); touched on the loop thread only.
static double* arrivals = NULL;
static long arrival_count = 0;

static double monotonic_us(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec * 1e6 + (double)ts.tv_nsec / 1e3;
}

// The start-up steps as the host's probe names them, stamped on the wall clock (epoch ms).
enum { kMaxSteps = 16 };
static const char* step_names[kMaxSteps];
static double step_times[kMaxSteps];
static int step_count = 0;

static double epoch_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec / 1e6;
}

static void mark_step(const char* name) {
  const double now = epoch_ms();
  for (int i = 0; i < step_count; ++i)
    if (strcmp(step_names[i], name) == 0) return;
  if (step_count == kMaxSteps) return;
  step_names[step_count] = name;
  step_times[step_count++] = now;
}

// The process's start as the kernel records it (clock ticks since boot), on the wall clock.
static double process_start_ms(void) {
  char stat[4096];
  FILE* file = fopen("/proc/self/stat", "r");
  if (!file) return 0;
  const size_t length = fread(stat, 1, sizeof stat - 1, file);
  fclose(file);
  stat[length] = '\0';
  const char* rest = strrchr(stat, ')');
  if (!rest) return 0;
  rest += 2;
  for (int field = 3; field < 22 && rest; ++field) {
    rest = strchr(rest, ' ');
    if (rest) ++rest;
  }
  if (!rest) return 0;
  struct timespec boot, wall;
  clock_gettime(CLOCK_BOOTTIME, &boot);
  clock_gettime(CLOCK_REALTIME, &wall);
  const double since_boot_ms = strtod(rest, NULL) * 1000.0 / (double)sysconf(_SC_CLK_TCK);
  const double boot_ms = (double)boot.tv_sec * 1e3 + (double)boot.tv_nsec / 1e6;
  const double wall_ms = (double)wall.tv_sec * 1e3 + (double)wall.tv_nsec / 1e6;
  return wall_ms - (boot_ms - since_boot_ms);
}

static void print_timeline(const char* paint_and_origin) {
  double paint = 0, origin = 0;
  sscanf(paint_and_origin, "%lf %lf", &paint, &origin);
  printf("timeline process=%.1f", process_start_ms());
  for (int i = 0; i < step_count; ++i) printf(" %s=%.3f", step_names[i], step_times[i]);
  printf(" origin=%.3f paint=%.3f\n", origin, paint);
}

static long bridge_calls = 0;
static gboolean probed = FALSE;

static void on_scheme(WebKitURISchemeRequest* request, gpointer data) {
  (void)data;
  const char* type = "text/html";
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  GBytes* body = bare_page_serve(webkit_uri_scheme_request_get_path(request), &type, headers);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, (gint64)g_bytes_get_size(body));
  webkit_uri_scheme_response_set_content_type(response, type);
  // The response takes the headers over.
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(body);
}

static gboolean on_message(WebKitUserContentManager* content, JSCValue* value, WebKitScriptMessageReply* reply,
                           gpointer data) {
  (void)content;
  (void)data;
  const double now = monotonic_us();
  char* text = jsc_value_to_string(value);
  if (strstr(text, "\"bench-rt-end\"")) {
    printf("bridge-arrivals");
    for (long i = 0; i < arrival_count; ++i) printf(" %.3f", arrivals[i]);
    printf("\n");
    fflush(stdout);
    arrival_count = 0;
  } else if (strstr(text, "\"bench-rt-") && arrival_count < bridge_calls + 1) {
    arrivals[arrival_count++] = now;
  }
  JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value), relay ? kRelayAnswer : text);
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  g_free(text);
  return TRUE;
}

static void print_result(const char* name, GObject* webview, GAsyncResult* result) {
  GError* error = NULL;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(webview), result, &error);
  if (!value) {
    fprintf(stderr, "%s failed: %s\n", name, error ? error->message : "?");
    g_clear_error(&error);
    return;
  }
  if (strcmp(name, "first-paint") == 0 && jsc_value_is_string(value)) {
    char* text = jsc_value_to_string(value);
    print_timeline(text);
    g_free(text);
  }
  if (jsc_value_is_number(value)) {
    printf("%s %.3f\n", name, jsc_value_to_double(value));
  } else {
    char* text = jsc_value_to_string(value);
    printf("%s %s\n", name, text);
    g_free(text);
  }
  fflush(stdout);
  g_object_unref(value);
}

static void on_bridge_done(GObject* webview, GAsyncResult* result, gpointer data) {
  (void)data;
  print_result("bridge", webview, result);
}

static void on_first_paint(GObject* webview, GAsyncResult* result, gpointer data) {
  (void)data;
  print_result("first-paint", webview, result);
  if (bridge_calls <= 0) return;
  GVariantBuilder args;
  g_variant_builder_init(&args, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&args, "{sv}", "calls", g_variant_new_double((double)bridge_calls));
  if (relay) g_variant_builder_add(&args, "{sv}", "invokeEvent", g_variant_new_string("bare:invoke"));
  const char* loop = relay ? BENCH_RELAY_LOOP : kBridgeScript;
  webkit_web_view_call_async_javascript_function(WEBKIT_WEB_VIEW(webview), loop, -1, g_variant_builder_end(&args), NULL,
                                                 NULL, NULL, on_bridge_done, NULL);
}

// The relay script with this window's bridge name and origin in place of its placeholders, as the
// host fills them; NULL when the file cannot be read.
static gchar* relay_script(const char* path) {
  gchar* source = NULL;
  if (!g_file_get_contents(path, &source, NULL, NULL)) return NULL;
  // The origin: the page's address up to its path.
  const char* address = bare_page_address();
  const char* host = strstr(address, "://");
  const char* path_start = host ? strchr(host + 3, '/') : NULL;
  gchar* origin = path_start ? g_strndup(address, (gsize)(path_start - address)) : g_strdup(address);
  gchar* origins = g_strdup_printf("[\"%s\"]", origin);
  GString* text = g_string_new(source);
  g_string_replace(text, "__SHELL_BRIDGE__", "\"bare\"", 0);
  g_string_replace(text, "__SHELL_ORIGINS__", origins, 0);
  g_free(origins);
  g_free(origin);
  g_free(source);
  return g_string_free(text, FALSE);
}

static void on_load_changed(WebKitWebView* webview, WebKitLoadEvent event, gpointer data) {
  (void)data;
  if (event == WEBKIT_LOAD_STARTED) mark_step("load-started");
  if (event == WEBKIT_LOAD_COMMITTED) mark_step("committed");
  if (event != WEBKIT_LOAD_FINISHED || probed) return;
  mark_step("loaded");
  probed = TRUE;
  webkit_web_view_call_async_javascript_function(webview, kFirstPaintScript, -1, NULL, "bare-bench", NULL, NULL,
                                                 on_first_paint, NULL);
}

int main(int argc, char** argv) {
  mark_step("main");
  const char* relay_path = NULL;
  for (int i = 1; i < argc; ++i)
    if (strcmp(argv[i], "--bridge") == 0 && i + 1 < argc) bridge_calls = strtol(argv[++i], NULL, 10);
    else if (strcmp(argv[i], "--relay") == 0 && i + 1 < argc) relay_path = argv[++i];
  if (bridge_calls > 0) arrivals = calloc((size_t)bridge_calls + 1, sizeof *arrivals);
  bare_page_prepare();
  mark_step("context");

  gtk_init(&argc, &argv);
  mark_step("gtk");

  WebKitWebContext* context = webkit_web_context_new();
  const char* scheme = bare_page_scheme();
  webkit_web_context_register_uri_scheme(context, scheme, on_scheme, NULL, NULL);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
  webkit_security_manager_register_uri_scheme_as_local(security, scheme);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  gchar* relay_source = relay_path ? relay_script(relay_path) : NULL;
  if (relay_path && !relay_source) {
    fprintf(stderr, "cannot read the relay script %s\n", relay_path);
    return 1;
  }
  relay = relay_source != NULL;
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "bare", relay ? kRelayWorld : NULL);
  if (relay) {
    WebKitUserScript* script = webkit_user_script_new_for_world(relay_source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kRelayWorld,
                                                                NULL, NULL);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    g_free(relay_source);
  }
  g_signal_connect(content, "script-message-with-reply-received::bare", G_CALLBACK(on_message), NULL);

  mark_step("window");
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 860);
  GtkWidget* webview = GTK_WIDGET(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, NULL));
  mark_step("webview");
  g_object_unref(content);
  g_signal_connect(webview, "load-changed", G_CALLBACK(on_load_changed), NULL);
  gtk_container_add(GTK_CONTAINER(window), webview);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);

  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(webview), bare_page_address());
  mark_step("load");
  gtk_widget_show_all(window);
  mark_step("shown");
  gtk_main();
  g_object_unref(context);
  return 0;
}
