// The link opener: which addresses scope 1 lets the main window open, the operation's answers, and
// the webview's new-window requests under the same gate.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acl_tables.hpp"
#include "shell/acl.hpp"
#include "shell/fake/fake_app.hpp"
#include "shell/js_sources.hpp"
#include "shell/opener.hpp"

namespace {

using shell::Json;

// The scope that the main window's capability gives the opener.
shell::CommandScopes scope_one() {
  const auto acl = quillmark::compiled_acl();
  const auto& scope = acl.command_scopes.at(1);
  return {scope.allow, scope.deny};
}

TEST(OpenerScope, ScopeOneAllowsHttpsAndLoopbackHttpWithAPort) {
  struct Case {
    std::string address;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"https://example.com", true},
      {"https://example.com/a/b?q=1#x", true},
      {"HTTPS://Example.COM/Path", true},
      {"https://example.com:8443/", true},
      // A user name or password before the host is refused in every scheme and host.
      {"https://user:pw@example.com/", false},
      {"https://user@example.com/", false},
      {"https://:pw@example.com/", false},
      {"http://user:pw@localhost:8080/", false},
      {"http://user:pw@127.0.0.1:5173/x", false},
      {"https://example.com/@user", true},  // an @ in the path is no user name
      {"https://[2001:db8::1]/", true},
      {"http://localhost:8080/x", true},
      {"http://localhost:1/", true},
      {"http://LOCALHOST:3000", true},
      {"http://127.0.0.1:5173/", true},
      {"http://[::1]:5173/", true},
      {"http://localhost/x", false},   // no port
      {"http://127.0.0.1/", false},    // no port
      {"http://example.com:8080/", false},
      {"http://localhost.example.com:8080/", false},
      {"http://localhost:8080@evil.example/", false},  // user "localhost", host evil.example
      {"http://evil.example/?u=http://localhost:8080/", false},
      // A browser reads the backslash as the path's start, so the host would be evil.example.
      {"http://evil.example\\@localhost:8080/", false},
      {"http://localhost:8080/a\\b", true},  // in the path both readings agree on the host
      {"http://192.168.1.10:8080/", false},
      {"mailto:someone@example.com", false},
      {"tel:+5511999999999", false},
      {"ftp://example.com/", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"quillmark://localhost/index.html", false},
      {"https://", false},
      {"https:/example.com", true},  // the parser's reading: host example.com
      {" https://example.com", false},
      {"example.com", false},
      {"", false},
      // Checked up to a NUL this would read as http://localhost:80/.
      {std::string("http://localhost:80\0@evil.example/", 34), false},
      {"https://example.com/\x01", false},
      {"https://exa\tmple.com/", false},
      {"https://example.com/\npath", false},
      {"https://example.com/\x7F", false},
  };
  const auto scopes = scope_one();
  for (const auto& c : cases) EXPECT_EQ(shell::url_in_scope(scopes, c.address), c.opens) << c.address;
}

TEST(OpenerScope, DenyValuesWin) {
  const shell::CommandScopes scopes{{Json{{"url", "https://*"}}}, {Json{{"url", "https://blocked.example/*"}}}};
  EXPECT_TRUE(shell::url_in_scope(scopes, "https://ok.example/x"));
  EXPECT_FALSE(shell::url_in_scope(scopes, "https://blocked.example/x"));
  EXPECT_FALSE(shell::url_in_scope({}, "https://ok.example/x"));  // no scope, nothing allowed
}

TEST(OpenerScope, PatternParts) {
  struct Case {
    const char* pattern;
    const char* address;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"https://example.com", "https://example.com/any/path", true},
      {"https://example.com", "https://example.com:444/", false},
      {"https://*.example.com", "https://a.example.com/", true},
      {"https://*.example.com", "https://example.com/", false},
      {"https://example.com/docs/*", "https://example.com/docs/a/b", true},
      {"https://example.com/docs/*", "https://example.com/other", false},
      {"http://localhost:*", "https://localhost:8080/", false},
      {"mailto:*", "mailto:a@b", false},  // no authority: never a parsed address
  };
  for (const auto& c : cases) {
    auto url = shell::parse_url(c.address);
    const bool matches = url && shell::url_matches_pattern(c.pattern, *url);
    EXPECT_EQ(matches, c.matches) << c.pattern << " ~ " << c.address;
  }
}

class OpenerOperation : public ::testing::Test {
 protected:
  struct Answer {
    bool ok = false;
    std::string payload;
  };

  Answer open(const Json& args, shell::CommandScopes scopes) {
    Answer answer;
    bool replied = false;
    shell::CommandRequest request{"opener.open_url", {1, "main"}, args,
                                  shell::CommandReply([&](bool ok, std::string payload) {
                                    answer = {ok, std::move(payload)};
                                    replied = true;
                                  }),
                                  std::move(scopes)};
    plugin_.operations.at("opener.open_url")(app_, std::move(request));
    EXPECT_TRUE(replied);
    return answer;
  }

  std::vector<std::string> opened() {
    std::vector<std::string> out;
    for (const auto& line : app_.fake().log())
      if (line.rfind("open_url ", 0) == 0) out.push_back(line.substr(9));
    return out;
  }

  shell::Plugin plugin_ = shell::opener_plugin();
  shell::fake::FakeApp app_;
};

TEST_F(OpenerOperation, OpensAnAllowedAddressInTheSystemBrowser) {
  const auto answer = open({{"url", "https://example.com/a?b=1"}}, scope_one());
  EXPECT_TRUE(answer.ok) << answer.payload;
  EXPECT_EQ(answer.payload, "null");
  EXPECT_EQ(opened(), std::vector<std::string>{"https://example.com/a?b=1"});
}

TEST_F(OpenerOperation, OpensTheParsersNormalisedAddress) {
  EXPECT_TRUE(open({{"url", "HTTPS://example.com"}}, scope_one()).ok);
  EXPECT_TRUE(open({{"url", "https:/example.com/a/../b"}}, scope_one()).ok);
  EXPECT_EQ(opened(), (std::vector<std::string>{"https://example.com/", "https://example.com/b"}));
}

TEST_F(OpenerOperation, RefusesWithTheAddressOutsideTheScope) {
  for (const char* address : {"mailto:someone@example.com", "tel:+551100000000", "http://localhost/x"}) {
    const auto answer = open({{"url", address}}, scope_one());
    EXPECT_FALSE(answer.ok) << address;
    EXPECT_EQ(answer.payload, std::string("Not allowed to open url ") + address);
  }
  EXPECT_TRUE(opened().empty());
}

TEST_F(OpenerOperation, BadArgumentsAndBrowserFailures) {
  EXPECT_FALSE(open(Json::object(), scope_one()).ok);
  EXPECT_FALSE(open({{"url", 42}}, scope_one()).ok);
  // The desktop's own error can name local programs and folders; the page learns only that it failed.
  app_.fake().fail("open_url", "Failed to execute child process \u201c/home/ana/.local/bin/xdg-open\u201d", 1);
  const auto answer = open({{"url", "https://example.com/"}}, scope_one());
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.payload, "Could not open url https://example.com/");
}

TEST_F(OpenerOperation, NewWindowRequestsFollowTheGateAndTheScope) {
  const auto acl = quillmark::compiled_acl();
  const shell::LocalOrigins local{{"quillmark://localhost"}};
  const shell::CapabilityGate gate = [&](const shell::CallingWindow& w, const std::string& page,
                                         const std::string& cmd) {
    return shell::check_command(acl, local, w, page, cmd);
  };
  const std::string page = "quillmark://localhost/index.html";
  struct Case {
    const char* label;
    const char* page;
    const char* address;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"main", page.c_str(), "https://example.com/", true},
      {"main", page.c_str(), "http://localhost:5173/", true},
      {"main", page.c_str(), "mailto:a@example.com", false},  // the rule's scheme, but not in scope 1
      {"main", page.c_str(), "ftp://example.com/", false},
      {"main", page.c_str(), "quillmark://localhost/other.html", false},
      {"main", "https://evil.example/", "https://example.com/", false},  // not the program's page
      {"focus", page.c_str(), "https://example.com/", false},            // "focus" may not open
      {"helper", page.c_str(), "https://example.com/", false},
  };
  for (const auto& c : cases) {
    app_.fake().clear_log();
    EXPECT_EQ(shell::open_new_window_request(app_, gate, {1, c.label}, c.page, c.address), c.opens)
        << c.label << " " << c.address;
    EXPECT_EQ(opened().size(), c.opens ? 1u : 0u) << c.label << " " << c.address;
  }
}

TEST(OpenerPlugin, InjectsItsPageScriptAndOffersOneOperation) {
  const auto plugin = shell::opener_plugin();
  EXPECT_EQ(plugin.name, "opener");
  ASSERT_EQ(plugin.page_scripts.size(), 1u);
  EXPECT_EQ(plugin.page_scripts[0], std::string(shell::js::opener));
  EXPECT_EQ(plugin.operations.size(), 1u);
  EXPECT_EQ(plugin.operations.count("opener.open_url"), 1u);
}

}  // namespace
