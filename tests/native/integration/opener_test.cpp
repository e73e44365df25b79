// The link opener in a real webview under a virtual display: a click on a link that asks for a
// new window reaches the system browser (a stand-in that records the address) and the webview
// stays on the program's page.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "acl_tables.hpp"
#include "host_identity.hpp"
#include "shell/acl.hpp"
#include "shell/builder.hpp"
#include "shell/notification.hpp"
#include "shell/opener.hpp"
#include "support/gtk_fixture.hpp"

namespace {

using namespace quillmark::test_support;

const char* kPage = R"(<!doctype html><html><head><meta charset="utf-8"><title>links</title></head><body>
<a id="blank" href="https://example.com/blank?x=1" target="_blank">blank</a>
<a id="plain" href="https://example.com/plain">plain</a>
<a id="local" href="http://localhost:8080/dev" target="_blank">local</a>
<a id="noport" href="http://localhost/noport" target="_blank">noport</a>
<a id="mail" href="mailto:someone@example.com" target="_blank">mail</a>
<a id="cancelled" href="https://example.com/cancelled" target="_blank">cancelled</a>
<a id="nested" href="https://example.com/nested" target="_blank"><span id="inner">inner</span></a>
</body></html>)";

// A stand-in for the system browser: appends each address it is started with to a file.
class BrowserStandIn {
 public:
  BrowserStandIn() {
    char dir_template[] = "/tmp/qm-opener-XXXXXX";
    dir_ = mkdtemp(dir_template);
    record_ = dir_ / "opened.txt";
    const auto script = dir_ / "browser";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record_.string() << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    setenv(env_.c_str(), script.c_str(), 1);
  }
  ~BrowserStandIn() {
    unsetenv(env_.c_str());
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::vector<std::string> opened() const {
    std::vector<std::string> out;
    std::ifstream in(record_);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

 private:
  const std::string env_ = shell::open_url_command_env(quillmark::host_identity(shell::AppConfig{}, false));
  std::filesystem::path dir_;
  std::filesystem::path record_;
};

TEST(OpenerIntegration, NewWindowLinksReachTheSystemBrowserAndTheWebviewStays) {
  BrowserStandIn browser;
  const auto gate = shell::acl_gate(std::make_shared<const shell::ResolvedAcl>(quillmark::compiled_acl()),
                                    quillmark::host_identity(shell::AppConfig{}, false).own_origins);
  shell::AppBuilder builder;
  builder.plugin(shell::opener_plugin());
  builder.plugin(shell::notification_plugin());
  builder.capability_gate(gate);
  auto built = build_on_gtk(std::move(builder),
                            test_context("app.quillmark.test.opener", std::make_shared<MemoryAssets>(
                                                                          std::map<std::string, std::string>{{"/index.html", kPage}})));
  ASSERT_TRUE(built.app) << built.error;
  shell::App& running = *built.app;
  auto* gtk = built.gtk;
  shell::gtk::set_new_window_handler(running.platform(), [&](shell::WindowId window, const std::string& page,
                                                             const std::string& url) {
    if (auto label = running.platform().window_label(window))
      shell::open_new_window_request(running, gate, {window, *label}, page, url);
  });

  auto window = gtk->create_window(labelled("main"));
  ASSERT_TRUE(window);
  auto* webview = gtk->window_by_id(*window)->webview;
  ASSERT_TRUE(pump_until([&] { return !webkit_web_view_is_loading(webview); }));

  run_script(webview, R"JS(
    window.__invoked = [];
    window.addEventListener('quillmark:invoke', function (e) {
      var call = JSON.parse(e.detail);
      window.__invoked.push(call.cmd + ' ' + call.args.url);
    });
    document.getElementById('cancelled').addEventListener('click', function (e) { e.preventDefault(); });
    function click(id, init) {
      var options = Object.assign({ bubbles: true, cancelable: true, composed: true, button: 0 }, init || {});
      document.getElementById(id).dispatchEvent(new MouseEvent('click', options));
    }
    click('blank');
    click('plain');                       // same tab, no modifier: not the opener's
    click('plain', { ctrlKey: true });    // Ctrl asks for a new window
    click('blank', { altKey: true });     // Alt: left to the webview
    click('blank', { button: 1 });        // not the primary button: left to the webview
    click('noport', { metaKey: true });   // Meta: left to the webview
    click('cancelled');                   // the page cancelled it first
    click('inner');                       // the nearest link on the path
    click('local');                       // loopback with a port: in scope
    click('noport');                      // loopback without a port: refused by the scope
    click('mail');                        // the rule's scheme, refused by the scope
  )JS");

  // What the page script handed to the opener, in order.
  std::string invoked;
  ASSERT_TRUE(pump_until([&] {
    invoked = evaluate(webview, "JSON.stringify(window.__invoked)");
    return invoked.find("mailto:") != std::string::npos;
  }));
  EXPECT_EQ(shell::Json::parse(invoked),
            (shell::Json{"opener.open_url https://example.com/blank?x=1", "opener.open_url https://example.com/plain",
                         "opener.open_url https://example.com/nested", "opener.open_url http://localhost:8080/dev",
                         "opener.open_url http://localhost/noport", "opener.open_url mailto:someone@example.com"}));

  // What reached the system browser: the script's calls within scope 1, and the clicks it left
  // alone that the webview turned into new-window requests (the same gate and scope, never a
  // second webview; the one without a port is refused there too).
  std::vector<std::string> expected = {"https://example.com/blank?x=1", "https://example.com/plain",
                                       "https://example.com/nested", "http://localhost:8080/dev",
                                       "https://example.com/blank?x=1", "https://example.com/blank?x=1"};
  pump_until([&] { return browser.opened().size() >= expected.size(); });
  pump_for(500);  // a stray extra opening would arrive here
  auto opened = browser.opened();
  std::sort(opened.begin(), opened.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(opened, expected);

  // The plain click without a modifier tried to navigate the webview; that is refused too.
  EXPECT_EQ(gtk->window_url(*window), "quillmark://localhost/index.html");
  (void)gtk->close_window(*window);
  (void)built.app.release();
}

}  // namespace
