// Quillmark's identity as the shell gets it: the own origins of a release and of a development
// build, and the names that the page, the benchmarks and the end-to-end harness rely on.

#include "host_identity.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_context.hpp"
#include "shell/identity.hpp"
#include "shell/page_scripts.hpp"

namespace {

shell::AppConfig config() {
  auto context = quillmark::build_app_context(shell::AssetParts{});
  EXPECT_TRUE(context.ok());
  return context.ok() ? context->config : shell::AppConfig{};
}

TEST(HostIdentity, TheDevelopmentServerIsOwnOnlyInADevelopmentBuild) {
  const auto release = quillmark::host_identity(config(), /*development=*/false);
  const auto development = quillmark::host_identity(config(), /*development=*/true);
  EXPECT_EQ(release.own_origins.origins, (std::vector<std::string>{"quillmark://localhost"}));
  EXPECT_EQ(development.own_origins.origins,
            (std::vector<std::string>{"quillmark://localhost", "http://127.0.0.1:5173"}));
  // A configuration without a development address has nothing to add.
  EXPECT_EQ(quillmark::host_identity(shell::AppConfig{}, true).own_origins.origins,
            (std::vector<std::string>{"quillmark://localhost"}));
  EXPECT_EQ(shell::fill_page_script("__SHELL_ORIGINS__", development),
            R"(["quillmark://localhost","http://127.0.0.1:5173"])");
}

// web/src/core/shell.ts, bench/bench.mjs and tests/e2e/native read these exact names.
TEST(HostIdentity, NamesThatScriptsOutsideTheHostRelyOn) {
  const auto identity = quillmark::host_identity(config(), false);
  struct Case {
    std::string actual;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {shell::asset_origin(identity), "quillmark://localhost"},
      {shell::fill_page_script("__SHELL_BRIDGE__", identity), "\"quillmark\""},
      {shell::bridge_world(identity), "quillmark-bridge"},
      {shell::bench_probe_env(identity), "QUILLMARK_BENCH"},
      {shell::bench_line_prefix(identity), "quillmark-bench"},
      {shell::open_url_command_env(identity), "QUILLMARK_OPEN_URL_COMMAND"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

// The webviews' own controls follow the interface rather than the desktop's locale.
TEST(HostIdentity, WebviewsSpeakTheInterfacesLanguage) {
  for (const bool development : {false, true})
    EXPECT_EQ(quillmark::host_identity(config(), development).preferred_languages, (std::vector<std::string>{"pt-BR"}));
}

}  // namespace
