// The webviews' cache of one site, in a real web context: an image a page loaded from a site on
// this machine is in the disk cache, and clearing that site's cache removes it.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "shell/builder.hpp"
#include "support/gtk_fixture.hpp"

namespace {

using namespace quillmark::test_support;

// A site that answers every path with a small image the browser may keep ("private").
const char* kServer = R"PY(
import http.server, sys
class H(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = b'GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;'
        self.send_response(200)
        self.send_header('Content-Type', 'image/gif')
        self.send_header('Cache-Control', 'private, max-age=3600')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
s = http.server.HTTPServer(('127.0.0.1', 0), H)
print(s.server_address[1], flush=True)
s.serve_forever()
)PY";

// Runs the server above as a child process for as long as the object lives. The port stays 0 when
// the pipe cannot be made or the child ends without printing one, so a caller has to check it
// before use.
struct Site {
  pid_t pid = -1;
  int port = 0;
  Site() {
    int out[2];
    if (pipe(out) != 0) return;
    pid = fork();
    if (pid == 0) {
      dup2(out[1], STDOUT_FILENO);
      execlp("python3", "python3", "-c", kServer, static_cast<char*>(nullptr));
      // Reached only when python3 could not be started; _exit keeps the forked copy from running
      // the test program's exit handlers.
      _exit(127);
    }
    // The parent has to drop its own write end, or the read below would wait forever if the child
    // died before printing.
    close(out[1]);
    char line[16] = {};
    // Blocks until the server prints its port, which it does once its socket is bound and
    // listening, so a request made right after this is queued even if the serving loop has not
    // begun.
    if (read(out[0], line, sizeof line - 1) > 0) port = std::atoi(line);
    close(out[0]);
  }
  ~Site() {
    // The guard matters: after a failed fork the pid is -1, and kill with -1 signals every process
    // the user may signal.
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

// The names of the sites with something in the context's disk cache.
std::set<std::string> cached_sites(WebKitWebContext* context) {
  struct Wait {
    bool done = false;
    std::set<std::string> names;
  } wait;
  // The fetch is asynchronous: its callback runs from the main loop, which pump_until below keeps
  // turning.
  webkit_website_data_manager_fetch(
      webkit_web_context_get_website_data_manager(context), WEBKIT_WEBSITE_DATA_DISK_CACHE, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* w = static_cast<Wait*>(data);
        GList* list = webkit_website_data_manager_fetch_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, nullptr);
        for (GList* i = list; i; i = i->next)
          if (const char* name = webkit_website_data_get_name(static_cast<WebKitWebsiteData*>(i->data))) w->names.insert(name);
        // The finished list and its entries belong to the caller; the names were copied into the
        // set before the entries are released.
        g_list_free_full(list, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
        w->done = true;
      },
      &wait);
  pump_until([&] { return wait.done; });
  return wait.names;
}

TEST(SiteCacheIntegration, ClearingASiteDropsWhatTheWebviewsCachedOfIt) {
  Site site;
  ASSERT_GT(site.port, 0);
  char home[] = "/tmp/qm-site-cache-XXXXXX";
  ASSERT_TRUE(mkdtemp(home));
  // Both folders must be set before the app is built, because the cache location is taken from the
  // environment when the web context comes up.
  setenv("XDG_CACHE_HOME", home, 1);
  setenv("XDG_DATA_HOME", home, 1);
  const std::string origin = "http://127.0.0.1:" + std::to_string(site.port);
  const std::string page = "<!doctype html><html><body><img src=\"" + origin + "/mapa.gif\"></body></html>";
  auto built = build_on_gtk(shell::AppBuilder{},
                            test_context("app.quillmark.test.sitecache", std::make_shared<MemoryAssets>(
                                                                              std::map<std::string, std::string>{{"/index.html", page}})));
  ASSERT_TRUE(built.app) << built.error;
  auto window = built.gtk->create_window(labelled("main"));
  ASSERT_TRUE(window);
  auto* webview = built.gtk->window_by_id(*window)->webview;
  // An image that failed to load also counts as complete, but with a natural width of 0; the
  // served GIF is one pixel wide, so "1" means it really arrived.
  ASSERT_TRUE(pump_until([&] { return evaluate(webview, "document.images[0] && document.images[0].complete && document.images[0].naturalWidth") == "1"; }));
  // Entries are named by host without scheme or port, and the write to disk may come after the
  // image is shown, hence the polling.
  ASSERT_TRUE(pump_until([&] { return cached_sites(built.gtk->web_context()).count("127.0.0.1") == 1; }, 10000));

  built.gtk->clear_site_cache(origin);
  EXPECT_TRUE(pump_until([&] { return cached_sites(built.gtk->web_context()).count("127.0.0.1") == 0; }, 10000));
  // The app goes before the folder its cache lives in is deleted.
  built.app.reset();
  std::filesystem::remove_all(home);
}

}  // namespace
