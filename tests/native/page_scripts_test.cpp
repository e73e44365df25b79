// The shell's page scripts filled from the application's identity: the bridge's name and the
// program's origins go in as JavaScript literals, whatever they hold.

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(PageScripts, TheDeliveryCallsTheRelayOfThisBridgeWithTheDetailAsText) {
  const auto script = shell::relay_delivery_script(identity("relay", {}), R"({"event":"e","payload":"</script>\""})");
  EXPECT_EQ(script,
            R"(window["__relayDeliver"] && window["__relayDeliver"]("{\"event\":\"e\",\"payload\":\"</script>\\\"\"}");)");
}

}  // namespace
