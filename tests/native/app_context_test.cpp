/*
 * Checks the fixed settings that the application hands to the shell. The AppContext tests build a
 * context from empty asset parts and compare its fields with expected values, and the MainWindow
 * tests do the same for the main window's options. No state is shared, since built() makes a new
 * context on each call. The service origin, update feed and public key come from build-time
 * macros, so those expectations follow the build, while names and versions are written out here
 * and must change together with the application.
 */
#include "app_context.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "main_window.hpp"

namespace {

shell::AppContext built() {
  auto context = quillmark::build_app_context(shell::AssetParts{});
  EXPECT_TRUE(context.ok());
  return std::move(context.value());
}

TEST(AppContext, IdentityAndPackageRecord) {
  auto c = built();
  EXPECT_EQ(c.config.product_name, "Quillmark");
  EXPECT_EQ(c.config.version, "1.0.11");
  EXPECT_EQ(c.config.identifier, "app.quillmark.www.desktop");
  EXPECT_EQ(c.config.identifier.size(), 25u);
  EXPECT_EQ(c.package_info.name, "Quillmark");
  EXPECT_EQ(c.package_info.version.major, 1u);
  EXPECT_EQ(c.package_info.version.minor, 0u);
  EXPECT_EQ(c.package_info.version.patch, 11u);
  // The numeric parts must join back into the configured text: 1, 0 and 11 give "1.0.11".
  EXPECT_EQ(c.package_info.version.to_string(), c.config.version);
  EXPECT_EQ(c.package_info.authors, "");
  EXPECT_EQ(c.package_info.description, "Quillmark desktop app");
  EXPECT_EQ(c.package_info.package_name, "quillmark");
}

TEST(AppContext, PolicyTextByteForByte) {
  auto c = built();
  const std::string service = QUILLMARK_SERVICE_ORIGIN;
  ASSERT_TRUE(c.config.security.csp);
  // The policy is compared as one string, so a changed order of directives or a single extra space
  // fails the test.
  EXPECT_EQ(*c.config.security.csp,
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob: https:; "
            "font-src 'self' data:; connect-src 'self' ipc: http://ipc.localhost " + service +
                "; media-src 'self' blob: " + service + "; frame-src 'self' about:; object-src 'none'; base-uri 'self'");
  // The origin is the service address's scheme and host, without a path.
  EXPECT_EQ(shell::origin_of(QUILLMARK_API_BASE).value_or(""), service);
  // find gives the position of the connect-src part, which must equal the length of the text
  // before it. A missing part gives npos and fails as well.
  EXPECT_EQ(quillmark::content_security_policy("https://api.quillmark.app").find("connect-src 'self' ipc: http://ipc.localhost https://api.quillmark.app; "),
            std::string("default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob: https:; font-src 'self' data:; ").size());
}

TEST(AppContext, CapabilitiesBuildAndBundle) {
  auto c = built();
  EXPECT_EQ(c.config.security.capabilities, (std::vector<std::string>{"main", "focus"}));
  ASSERT_TRUE(c.config.build.dev_url);
  EXPECT_EQ(c.config.build.dev_url->scheme, "http");
  EXPECT_EQ(c.config.build.dev_url->origin(), "http://127.0.0.1:5173");
  EXPECT_EQ(c.config.build.dev_url->path, "/");
  EXPECT_EQ(c.config.build.frontend_dist, std::filesystem::path("../web-dist"));
  EXPECT_EQ(c.config.bundle.icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                                             "icons/icon.icns", "icons/icon.ico"}));
}

TEST(AppContext, UpdaterSettingsKeysInOrder) {
  auto c = built();
  ASSERT_EQ(c.config.plugins.size(), 1u);
  const auto& updater = c.config.plugins.at("updater");
  std::vector<std::string> keys;
  for (auto it = updater.begin(); it != updater.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"endpoints", "pubkey", "requireSignedVersion", "windows"}));
  EXPECT_EQ(updater["endpoints"], shell::OrderedJson::array({QUILLMARK_UPDATE_FEED}));
  EXPECT_EQ(updater["pubkey"], QUILLMARK_UPDATE_PUBKEY);
  EXPECT_EQ(updater["requireSignedVersion"], true);
  EXPECT_EQ(updater["windows"].dump(), "{\"installMode\":\"passive\"}");
}

TEST(AppContext, AssetsAreKeptBehindTheInterface) {
  auto c = built();
  ASSERT_TRUE(c.assets);
  // No parts were given, so the lookup comes back empty although the asset store itself exists.
  EXPECT_FALSE(c.assets->get("/index.html").has_value());
}

TEST(MainWindow, Options) {
  auto o = quillmark::main_window_options();
  EXPECT_EQ(o.label, "main");
  EXPECT_EQ(o.page, "index.html");
  EXPECT_EQ(o.title, "Quillmark");
  EXPECT_EQ(o.inner_size.width, 1280);
  EXPECT_EQ(o.inner_size.height, 860);
  ASSERT_TRUE(o.min_inner_size);
  EXPECT_EQ(o.min_inner_size->width, 360);
  EXPECT_EQ(o.min_inner_size->height, 600);
  EXPECT_FALSE(o.drag_drop_handler);
  // The options below are compared with a default-constructed value, so the test follows the
  // shell's defaults when they change.
  const shell::HostWindowOptions d;
  EXPECT_EQ(o.resizable, d.resizable);
  EXPECT_EQ(o.decorations, d.decorations);
  EXPECT_EQ(o.focused, d.focused);
  EXPECT_FALSE(o.init_script);
  EXPECT_FALSE(o.position);
  EXPECT_FALSE(o.always_on_top);
  EXPECT_FALSE(o.skip_taskbar);
}

// The window shows the page's own background before the page first paints: the colour the host
// sets is the style sheet's --color-bg, so no light frame shows at start.
TEST(MainWindow, BackgroundIsThePagesOwn) {
  std::ifstream in(std::string(QM_SOURCE_DIR) + "/web/src/styles/app.css");
  ASSERT_TRUE(in) << "no style sheet";
  // The text needs a name because the match results hold iterators into it.
  const std::string css((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::smatch found;
  // Takes the first definition with six hex digits; a short form such as #fff would not match.
  // Group 1 keeps the '#'.
  ASSERT_TRUE(std::regex_search(css, found, std::regex(R"(--color-bg:\s*(#[0-9a-fA-F]{6})\s*;)")));
  // The cast matters because tolower is undefined for negative char values. A style sheet value of
  // #FAFAFA is compared as #fafafa.
  auto lower = [](std::string t) {
    for (auto& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  EXPECT_EQ(quillmark::main_window_options().background_color, lower(found[1].str()));
}

}  // namespace
