// The shell's page scripts filled from the application's identity: the bridge's name and the
// program's origins go in as JavaScript literals, whatever they hold.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "shell/js_sources.hpp"
#include "shell/page_scripts.hpp"

namespace {

shell::ShellIdentity identity(std::string bridge, std::vector<std::string> origins) {
  shell::ShellIdentity id;
  id.bridge_name = std::move(bridge);
  id.own_origins = {std::move(origins)};
  return id;
}

TEST(PageScripts, FillsThePlaceholdersWithLiterals) {
  struct Case {
    const char* name;
    std::string source;
    shell::ShellIdentity identity;
    std::string filled;
  };
  const std::vector<Case> cases = {
      {"the bridge's name", "var B = __SHELL_BRIDGE__;", identity("relay", {}), R"(var B = "relay";)"},
      {"every occurrence", "__SHELL_BRIDGE__ + __SHELL_BRIDGE__", identity("x", {}), R"("x" + "x")"},
      {"a name that would end the string", "var B = __SHELL_BRIDGE__;", identity("a\";alert(1);//", {}),
       R"(var B = "a\";alert(1);//";)"},
      {"origins as a browser writes them", "var O = __SHELL_ORIGINS__;",
       identity("x", {"example://localhost", "HTTP://127.0.0.1:5173/"}),
       R"(var O = ["example://localhost","http://127.0.0.1:5173"];)"},
      {"an origin that does not parse is left out", "__SHELL_ORIGINS__", identity("x", {"not an address", "a://b"}),
       R"(["a://b"])"},
      {"no origins at all", "__SHELL_ORIGINS__", identity("x", {}), "[]"},
      {"a script without placeholders stays as it is", "/* opener */", identity("x", {"a://b"}), "/* opener */"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shell::fill_page_script(c.source, c.identity), c.filled) << c.name;
  }
}

// The relay, the drag script and the link opener's script take the bridge's name (and the relay the
// origins) from the identity alone: nothing is left to fill and no other name is built in.
TEST(PageScripts, TheShellsScriptsAreFilledFromTheIdentityAlone) {
  const auto id = identity("relay", {"example://localhost"});
  struct Case {
    const char* name;
    std::string_view source;
    bool names_origins;
  };
  const std::vector<Case> cases = {
      {"bridge.js", shell::js::bridge, true},
      {"drag.js", shell::js::drag, false},
      {"opener.js", shell::js::opener, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.source.find("__SHELL_BRIDGE__"), std::string_view::npos);
    const std::string filled = shell::fill_page_script(c.source, id);
    EXPECT_EQ(filled.find("__SHELL_"), std::string::npos);
    EXPECT_NE(filled.find(R"("relay")"), std::string::npos);
    EXPECT_EQ(filled.find(R"(["example://localhost"])") != std::string::npos, c.names_origins);
    // An event or a global of a fixed name ('x:invoke', window.__xPost) would not follow the identity.
    EXPECT_FALSE(std::regex_search(filled, std::regex(R"(\w:(invoke|reply|event)\b)")));
    EXPECT_FALSE(std::regex_search(filled, std::regex(R"(window\.__\w)")));
  }
}

TEST(PageScripts, TheDeliveryCallsTheRelayOfThisBridgeWithTheDetailAsText) {
  const auto script = shell::relay_delivery_script(identity("relay", {}), R"({"event":"e","payload":"</script>\""})");
  EXPECT_EQ(script,
            R"(window["__relayDeliver"] && window["__relayDeliver"]("{\"event\":\"e\",\"payload\":\"</script>\\\"\"}");)");
}

}  // namespace
