/*
 * Exercises the updater in widening steps: option parsing, Updater::check against a local HTTPS
 * server, then the plug-in's operations on a fake application. A check that finds a newer release
 * puts a PendingUpdate into a resource table and answers its rid, which the install operation
 * needs, so a check has to come first. The two fixtures share the server, signing key and
 * temporary folder, and the fake application logs process starts and exits instead of performing
 * them. The closing tests cover settings and installer command lines without a server.
 */
#include "shell/updater.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app_context.hpp"
#include "shell/context.hpp"
#include "shell/fake/fake_app.hpp"
#include "support/update_test_support.hpp"

namespace shell {
namespace {

using nlohmann::json;
using update_test::HttpsTestServer;
using update_test::MinisignKeyPair;
using update_test::TempDir;

// Without the Linux entry a newer version is an error for the running platform, while an older one
// still means no update. The signatures here do not come from the test key, and checks succeed
// with them: verification belongs to the download. The accented notes show that UTF-8 text
// survives the trip.
std::string release(const std::string& version, bool with_linux = true) {
  json platforms = json::object();
  platforms["windows-x86_64"] = {{"url", "https://example.test/q.exe"}, {"signature", "c2ln"}};
  if (with_linux) platforms["linux-x86_64"] = {{"url", "https://example.test/q.bin"}, {"signature", "c2ln"}};
  return json{{"version", version},
              {"notes", "Correções"},
              {"pub_date", "2026-12-01T10:00:00Z"},
              {"platforms", platforms}}
      .dump();
}

// Keeps order and repeated names, so a list with A twice reads " A:1 A:2" and a merged or
// reordered list would show.
std::string headers_text(const HeaderList& headers) {
  std::string out;
  for (const auto& [name, value] : headers) out += " " + name + ":" + value;
  return out;
}

// Flattens the whole result into one string, so a table row can state every field or the error in
// a single comparison. A missing target prints as "-".
std::string summary(const Result<UpdateCheckOptions>& r) {
  if (!r) return "err " + r.error();
  return "timeout=" + std::to_string(r->timeout_ms) + headers_text(r->headers) + " proxy=" + r->proxy +
         " target=" + r->target.value_or("-");
}

std::string summary(const Result<UpdateDownloadOptions>& r) {
  if (!r) return "err " + r.error();
  return "timeout=" + std::to_string(r->timeout_ms) + headers_text(r->headers);
}

TEST(UpdaterOptions, TheCheckAndTheDownloadReadTimeoutAndHeadersAlike) {
  struct Case {
    const char* args;
    const char* check;
    const char* download;
  };
  // Missing and null both leave the defaults, a timeout of 0 and no headers. The timeout is
  // examined before the headers, so a row with both wrong reports the timeout. The two parsers
  // differ in that the download ignores proxy and target, even malformed ones, and takes an array
  // as no options where the check refuses it.
  const std::vector<Case> cases = {
      {"null", "timeout=0 proxy= target=-", "timeout=0"},
      {"[1]", "err Invalid update options", "timeout=0"},
      {R"({"timeout": 5000})", "timeout=5000 proxy= target=-", "timeout=5000"},
      {R"({"timeout": null})", "timeout=0 proxy= target=-", "timeout=0"},
      {R"({"timeout": -1})", "err Invalid timeout", "err Invalid timeout"},
      {R"({"timeout": 1.5})", "err Invalid timeout", "err Invalid timeout"},
      {R"({"timeout": "5"})", "err Invalid timeout", "err Invalid timeout"},
      {R"({"headers": {"A": "1", "B": "2"}})", "timeout=0 A:1 B:2 proxy= target=-", "timeout=0 A:1 B:2"},
      {R"({"headers": [["A", "1"], ["A", "2"]]})", "timeout=0 A:1 A:2 proxy= target=-", "timeout=0 A:1 A:2"},
      {R"({"headers": null})", "timeout=0 proxy= target=-", "timeout=0"},
      {R"({"headers": {"A": 1}})", "err Invalid request headers", "err Invalid request headers"},
      {R"({"headers": [["A"]]})", "err Invalid request headers", "err Invalid request headers"},
      {R"({"headers": "A: 1"})", "err Invalid request headers", "err Invalid request headers"},
      {R"({"timeout": -1, "headers": "A: 1"})", "err Invalid timeout", "err Invalid timeout"},
      {R"({"timeout": 10, "proxy": "http://proxy.test:3128", "target": "linux-x86_64"})",
       "timeout=10 proxy=http://proxy.test:3128 target=linux-x86_64", "timeout=10"},
      {R"({"proxy": 1})", "err Invalid proxy", "timeout=0"},
      {R"({"target": ""})", "err Invalid target", "timeout=0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const json args = json::parse(c.args);
    EXPECT_EQ(summary(parse_check_options(args)), c.check);
    EXPECT_EQ(summary(parse_download_options(args)), c.download);
  }
}

// Members are initialised in declaration order, and key_ takes its folder from dir_, so dir_ must
// stay above it.
class UpdaterCheck : public ::testing::Test {
 protected:
  // ca_bundle makes the test server's own certificate acceptable; without it the connection is
  // refused, as the certificate test shows.
  UpdaterSettings settings(const std::string& feed) const {
    UpdaterSettings s;
    s.endpoints = {feed};
    s.pubkey = key_.pubkey_base64();
    s.require_signed_version = true;
    s.ca_bundle = server_.ca_file();
    return s;
  }
  // Builds a new Updater for each call, but resources_ belongs to the fixture, so handles from
  // several checks in one test add up there.
  Result<json> check(const std::string& feed, std::uint64_t timeout_ms = 15000) {
    Updater updater(settings(feed), "1.0.11");
    UpdateCheckOptions options;
    options.timeout_ms = timeout_ms;
    return updater.check(resources_, options);
  }

  TempDir dir_;
  MinisignKeyPair key_{dir_.path(), "release"};
  HttpsTestServer server_;
  ResourceTable resources_;
};

// Status 204, an equal version and an older version give the same null answer. The older record
// without a Linux entry shows that the missing entry matters only once the version is newer.
TEST_F(UpdaterCheck, NoUpdateAnswersNull) {
  server_.serve("none", "", 204);
  server_.serve("same", release("1.0.11"));
  server_.serve("older", release("1.0.10"));
  server_.serve("older-without-entry", release("1.0.10", false));
  for (const char* name : {"none", "same", "older", "older-without-entry"}) {
    auto answer = check(server_.url(name));
    ASSERT_TRUE(answer) << name << ": " << answer.error();
    EXPECT_TRUE(answer->is_null()) << name;
  }
  // A null answer must not leave a handle behind, since the caller gets no rid with which to close
  // it.
  EXPECT_EQ(resources_.size(), 0u);
}

TEST_F(UpdaterCheck, ANewerReleaseAnswersAHandleHeldInTheResourceTable) {
  server_.serve("feed", release("1.0.12"));
  auto answer = check(server_.url("feed"));
  ASSERT_TRUE(answer) << answer.error();
  const json& handle = *answer;
  EXPECT_EQ(handle["version"], "1.0.12");
  EXPECT_EQ(handle["currentVersion"], "1.0.11");
  EXPECT_EQ(handle["date"], "2026-12-01T10:00:00Z");
  EXPECT_EQ(handle["body"], "Correções");
  EXPECT_EQ(handle["rawJson"], json::parse(release("1.0.12")));
  ASSERT_TRUE(handle["rid"].is_number_unsigned());

  auto rid = handle["rid"].get<ResourceId>();
  // The rid leads back to the offer itself, including the download address, which is not a
  // separate member of the answered handle.
  auto held = resources_.get<PendingUpdate>(rid);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->offer.platform.url, "https://example.test/q.bin");
  EXPECT_TRUE(resources_.close(rid));

  auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);  // one GET
  EXPECT_EQ(requests[0], "/feed application/json");
}

TEST_F(UpdaterCheck, FailuresOfTheFeed) {
  server_.serve("no-linux", release("1.0.12", false));
  server_.serve("error", "{\"detail\":\"down\"}", 500);
  server_.serve("missing", "not here", 404);
  // The last argument holds the answer back, and it has to outlast the 300 ms that the matching
  // case allows.
  server_.serve("slow", release("1.0.12"), 200, 5);
  server_.serve("garbled", "{\"version\": \"1.0.12\", \"platf");
  server_.serve("html", "<html>maintenance</html>");
  // Leading spaces are valid JSON and the release behind them is a good one, so the size limit is
  // the only reason left to refuse this body.
  server_.serve("huge", std::string(kUpdateFeedMax + 1, ' ') + release("1.0.12"));
  struct Case {
    const char* name;
    std::string feed;
    std::uint64_t timeout_ms = 15000;
  };
  std::vector<Case> cases = {
      {"no entry for this platform", server_.url("no-linux")},
      {"status 500", server_.url("error")},
      {"status 404", server_.url("missing")},
      {"slower than the timeout", server_.url("slow"), 300},
      {"truncated JSON", server_.url("garbled")},
      {"not JSON", server_.url("html")},
      {"too large", server_.url("huge")},
      {"plain HTTP feed", "http://127.0.0.1:1/feed"},
      {"not an address", "feed"},
      {"nothing listening", "https://127.0.0.1:1/feed"},
  };
  for (const auto& c : cases) {
    auto answer = check(c.feed, c.timeout_ms);
    EXPECT_FALSE(answer) << c.name;
  }
  // Failures leave nothing in the table either, even where the record was read and offered a newer
  // version.
  EXPECT_EQ(resources_.size(), 0u);
}

TEST_F(UpdaterCheck, TheServersCertificateMustBeTrusted) {
  server_.serve("feed", release("1.0.12"));
  UpdaterSettings untrusted = settings(server_.url("feed"));
  untrusted.ca_bundle.clear();  // the system's store does not know the test's certificate
  Updater updater(untrusted, "1.0.11");
  EXPECT_FALSE(updater.check(resources_, {}));
  // The handshake fails before any request is sent, so the server has nothing to record.
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(UpdaterCheck, RedirectsAreFollowedOnlyToHttps) {
  server_.serve("feed", release("1.0.12"));
  const std::string port = server_.url("").substr(std::string("https://127.0.0.1:").size());
  server_.redirect("moved", server_.url("feed"));
  server_.redirect("downgraded", "http://127.0.0.1:" + port.substr(0, port.size() - 1) + "/feed");
  auto moved = check(server_.url("moved"));
  ASSERT_TRUE(moved) << moved.error();
  EXPECT_EQ((*moved)["version"], "1.0.12");
  auto downgraded = check(server_.url("downgraded"));
  ASSERT_FALSE(downgraded);
  // The missing first letter lets the match accept "Protocol" and "protocol". Checking the text
  // matters because plain HTTP to a TLS port would fail anyway; the error has to be about the
  // scheme.
  EXPECT_NE(downgraded.error().find("rotocol"), std::string::npos) << downgraded.error();
}

// The record has no Linux entry, so the check can succeed only if the option replaces the running
// platform. The .exe address confirms which entry was taken.
TEST_F(UpdaterCheck, TargetOptionPicksAnotherPlatformsEntry) {
  server_.serve("feed", release("1.0.12", false));
  Updater updater(settings(server_.url("feed")), "1.0.11");
  UpdateCheckOptions options;
  options.target = "windows-x86_64";
  auto answer = updater.check(resources_, options);
  ASSERT_TRUE(answer) << answer.error();
  auto held = resources_.get<PendingUpdate>((*answer)["rid"].get<ResourceId>());
  EXPECT_EQ(held->offer.platform.url, "https://example.test/q.exe");
}

// The operations as the page calls them, through the plug-in on the fake application.
class UpdaterPlugin : public UpdaterCheck {
 protected:
  // ok stays empty until the reply is called, so comparing it with false also fails when an
  // operation never answered.
  struct Answer {
    std::optional<bool> ok;
    std::string payload;
  };
  // Leaves init to the tests, because some of them change the context or the environment first.
  void SetUp() override {
    server_.serve("feed", release("1.0.12"));
    context_.config.version = "1.0.11";
    context_.config.plugins["updater"] = OrderedJson{{"endpoints", {server_.url("feed")}},
                                                     {"pubkey", key_.pubkey_base64()},
                                                     {"requireSignedVersion", true},
                                                     {"windows", {{"installMode", "passive"}}}};
    // The application gets a pointer, so edits a test makes to context_ after this point are still
    // seen by init.
    app_.set_context(&context_);
    plugin_ = updater_plugin_from_context(server_.ca_file());
  }
  // Runs one operation as a call from the main window and returns its reply. An unknown operation
  // name throws from at(), and a ProcessExit raised by the fake application passes through to the
  // caller.
  Answer call(const std::string& operation, json args) {
    Answer answer;
    CallingWindow window;
    window.id = 1;
    window.label = "main";
    CommandReply reply([&answer](bool ok, std::string payload) {
      answer.ok = ok;
      answer.payload = std::move(payload);
    });
    CommandRequest request{operation, std::move(window), std::move(args), reply, {}};
    plugin_.operations.at(operation)(app_, std::move(request));
    // The reply writes into the local answer by reference, so pending work must finish before this
    // function returns.
    app_.wait_idle();
    return answer;
  }

  // Declared before app_ and therefore destroyed after it, which keeps the pointer given to
  // set_context valid for the application's whole life.
  AppContext context_;
  fake::FakeApp app_;
  Plugin plugin_;
};

TEST_F(UpdaterPlugin, ChecksWithTheContextsSettingsAndHoldsTheHandleUntilClosed) {
  EXPECT_EQ(plugin_.name, "updater");
  ASSERT_TRUE(plugin_.init(app_));
  auto answer = call("updater.check", {{"timeout", 15000}});
  ASSERT_EQ(answer.ok, true) << answer.payload;
  auto handle = json::parse(answer.payload);
  EXPECT_EQ(handle["version"], "1.0.12");
  auto rid = handle["rid"].get<ResourceId>();
  EXPECT_TRUE(app_.resources().get<PendingUpdate>(rid));
  EXPECT_TRUE(app_.resources().close(rid));

  // Closing the handle withdraws the update: the same rid, accepted a moment ago, is now refused.
  auto install = call("updater.download_and_install", {{"rid", rid}});
  EXPECT_EQ(install.ok, false);  // closed: nothing to install
}

// The full path: a check finds the release, the download is verified against the key, the
// installer is started and the process ends.
TEST_F(UpdaterPlugin, ASignedReleaseIsFoundDownloadedVerifiedAndStarted) {
  const std::string package = "#!/bin/sh\nexit 0\n";
  update_test::write_file(dir_.path() / "q.bin", package);
  // The settings require a signed version, so the signed comment carries version:1.0.12, the same
  // version the feed record offers.
  auto signature = key_.sign(dir_.path() / "q.bin", "timestamp:1765000000 file:q.bin version:1.0.12");
  json record = json::parse(release("1.0.12"));
  // The record carries the signature text base64-encoded, and the address points at the test
  // server so that the download uses the certificate already accepted.
  record["platforms"]["linux-x86_64"] = {{"url", server_.url("q.bin")}, {"signature", base64_encode(signature)}};
  server_.serve("feed", record.dump());
  server_.serve("q.bin", package);
  // The running process's own arguments are handed on to the installer; --automation is looked for
  // in the spawn entry below.
  app_.fake().set_process("/opt/quillmark/quillmark", {"--automation"});
  ASSERT_TRUE(plugin_.init(app_));

  auto checked = call("updater.check", {{"timeout", 15000}});
  ASSERT_EQ(checked.ok, true) << checked.payload;
  auto rid = json::parse(checked.payload)["rid"];

  std::optional<int> exit_status;
  try {
    // A successful install does not reply. It ends the process, which the fake application turns
    // into a ProcessExit exception, so reaching the next line is itself the failure.
    auto answer = call("updater.download_and_install", {{"rid", rid}});
    FAIL() << "answered instead of ending the process: " << answer.payload;
  } catch (const fake::ProcessExit& e) {
    exit_status = e.status;
  }
  EXPECT_EQ(exit_status, 0);
  auto log = app_.fake().log();
  // Exactly two entries, in this order: the installer must be started before the process exits.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].rfind("spawn ", 0), 0u);
  EXPECT_NE(log[0].find(" --passive --automation"), std::string::npos);
  EXPECT_EQ(log[1], "exit 0");
  // "spawn " is six characters, and the program runs from there to the next space: "spawn /tmp/a/b
  // --passive" gives "/tmp/a/b". This relies on a temporary path without spaces.
  auto installer = log[0].substr(6, log[0].find(' ', 6) - 6);
  EXPECT_EQ(update_test::read_file(installer), package);
  // In a folder the next start knows by its name.
  EXPECT_EQ(std::filesystem::path(installer).parent_path().filename().string().rfind(context_.config.identifier + "-update-", 0), 0u)
      << installer;
  // The installer stays on disk after the exit because the started process needs it, so the test
  // clears the folder itself.
  std::filesystem::remove_all(std::filesystem::path(installer).parent_path());
}

// Installers an earlier run left in the temporary folder are removed when the plug-in starts;
// nothing else there is touched.
TEST_F(UpdaterPlugin, TheNextStartRemovesInstallersLeftBehind) {
  namespace fs = std::filesystem;
  const char* before = std::getenv("TMPDIR");
  // Copied because a later setenv may invalidate the pointer that getenv returned.
  const std::string kept_tmpdir = before ? before : "";
  // Set before init, which is when the temporary folder is searched.
  setenv("TMPDIR", dir_.path().c_str(), 1);
  context_.config.identifier = "app.quillmark.test";
  const fs::path base = dir_.path();
  // The form that is removed: the identifier, "-update-" and six characters. The folder with eight
  // characters after the prefix must therefore survive.
  fs::create_directories(base / "app.quillmark.test-update-a1B2c3");
  update_test::write_file(base / "app.quillmark.test-update-a1B2c3" / "installer-x9Y8z7", "#!/bin/sh\n");
  fs::create_directories(base / "app.quillmark.test-update-Zz9Yy8");
  fs::create_directories(base / "update-a1B2c3");                        // another program's
  fs::create_directories(base / "app.quillmark.test-update-a1B2c3d4");   // not the form it writes
  // The name fits, but it is a regular file, and only folders are removed.
  update_test::write_file(base / "app.quillmark.test-update-q1w2e3", "a file, not a folder");
  fs::create_directories(base / "elsewhere");
  update_test::write_file(base / "elsewhere" / "keep", "kept");
  // The name fits here too, but it is a link. Following it would delete the contents of elsewhere.
  fs::create_directory_symlink(base / "elsewhere", base / "app.quillmark.test-update-l1n2k3");

  ASSERT_TRUE(plugin_.init(app_));
  // A variable that was absent is unset again rather than left empty, since the two are different
  // states for later readers.
  if (before) setenv("TMPDIR", kept_tmpdir.c_str(), 1);
  else unsetenv("TMPDIR");

  EXPECT_FALSE(fs::exists(base / "app.quillmark.test-update-a1B2c3"));
  EXPECT_FALSE(fs::exists(base / "app.quillmark.test-update-Zz9Yy8"));
  EXPECT_TRUE(fs::exists(base / "update-a1B2c3"));
  EXPECT_TRUE(fs::exists(base / "app.quillmark.test-update-a1B2c3d4"));
  EXPECT_TRUE(fs::exists(base / "app.quillmark.test-update-q1w2e3"));
  // is_symlink looks at the link itself, whereas exists would follow it and report on the target.
  EXPECT_TRUE(fs::is_symlink(base / "app.quillmark.test-update-l1n2k3"));
  EXPECT_EQ(update_test::read_file(base / "elsewhere" / "keep"), "kept");
}

TEST_F(UpdaterPlugin, RefusesBadArguments) {
  ASSERT_TRUE(plugin_.init(app_));
  struct Case {
    const char* operation;
    json args;
  };
  // The header value with a line break would put a second header into the request if it were
  // passed on. The rid 4242 is well formed but names nothing held, while the "1" fails on its
  // type.
  std::vector<Case> cases = {
      {"updater.check", {{"timeout", "15000"}}},
      {"updater.check", {{"timeout", -1}}},
      {"updater.check", {{"headers", {{"X-A", 1}}}}},
      {"updater.check", {{"headers", {{"X-A", "a\r\nInjected: 1"}}}}},
      {"updater.check", json::array()},
      {"updater.download_and_install", json::object()},
      {"updater.download_and_install", {{"rid", "1"}}},
      {"updater.download_and_install", {{"rid", 4242}}},
  };
  for (const auto& c : cases) {
    auto answer = call(c.operation, c.args);
    EXPECT_EQ(answer.ok, false) << c.operation << " " << c.args.dump();
  }
  // A refused call must have no effect on processes: no installer started, no exit.
  EXPECT_TRUE(app_.fake().log().empty());
}

TEST_F(UpdaterPlugin, InitFailsOnSettingsItCannotHonour) {
  // The option is refused rather than ignored, so a configuration cannot ask for downgrades and
  // silently go without them.
  context_.config.plugins["updater"]["allowDowngrades"] = true;
  EXPECT_FALSE(plugin_.init(app_));
  // The operation stays registered after a failed init and answers with an error, so a page
  // calling it is not left waiting.
  auto answer = call("updater.check", {{"timeout", 15000}});
  EXPECT_EQ(answer.ok, false);
}

TEST(UpdaterSettingsParse, AcceptsTheSettingsObjectAndRefusesOthers) {
  TempDir dir;
  MinisignKeyPair key(dir.path(), "k");
  // Returns a new object each time, so a change made for one broken case does not carry over into
  // the next.
  auto valid = [&] {
    return json{{"endpoints", {"https://quillmark.app/api/desktop-updates"}},
                {"pubkey", key.pubkey_base64()},
                {"requireSignedVersion", true},
                {"windows", {{"installMode", "passive"}}}};
  };
  auto parsed = parse_updater_settings(valid());
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(parsed->endpoints, std::vector<std::string>{"https://quillmark.app/api/desktop-updates"});
  EXPECT_TRUE(parsed->require_signed_version);
  EXPECT_EQ(parsed->windows_install_mode, "passive");

  // Each entry changes one thing in valid settings, so a refusal can be traced to that change.
  // Types are not converted, the text "true" is no boolean, and an unknown member under windows is
  // an error rather than being skipped.
  std::vector<std::pair<const char*, std::function<void(json&)>>> broken = {
      {"not an object", [](json& j) { j = json::array(); }},
      {"no endpoints", [](json& j) { j.erase("endpoints"); }},
      {"empty endpoints", [](json& j) { j["endpoints"] = json::array(); }},
      {"endpoint not text", [](json& j) { j["endpoints"] = {1}; }},
      {"no pubkey", [](json& j) { j.erase("pubkey"); }},
      {"pubkey not a key", [](json& j) { j["pubkey"] = "RWQlmT6s2ldkPq+h4eQpbkZdz0cZUJjz5YI3gjs2NpuUpHyJiIZYtBuc"; }},
      {"signed version not boolean", [](json& j) { j["requireSignedVersion"] = "true"; }},
      {"unknown install mode", [](json& j) { j["windows"]["installMode"] = "silent"; }},
      {"unknown windows member", [](json& j) { j["windows"]["installerArgs"] = json::array(); }},
      {"downgrades", [](json& j) { j["allowDowngrades"] = true; }},
      {"insecure transport", [](json& j) { j["dangerousInsecureTransportProtocol"] = true; }},
  };
  for (const auto& [name, mutate] : broken) {
    auto j = valid();
    mutate(j);
    EXPECT_FALSE(parse_updater_settings(j)) << name;
  }
}

// Ties the settings built into the program to the parser, so an edit that init would refuse fails
// here first.
TEST(UpdaterSettingsParse, TheCompiledSettingsAreAccepted) {
  auto settings = parse_updater_settings(quillmark::updater_settings());
  ASSERT_TRUE(settings) << settings.error();
  ASSERT_EQ(settings->endpoints.size(), 1u);
  EXPECT_TRUE(settings->require_signed_version);
  // Checks the length of the key text, which catches a key that was cut short or padded.
  EXPECT_EQ(settings->pubkey.size(), 152u);
}

TEST(InstallerCommand, EachPlatformsForm) {
  const std::vector<std::string> args = {"--automation"};
  struct Case {
    InstallerKind kind;
    std::string mode;
    std::string program;
    std::vector<std::string> args;
  };
  // An executable gets the mode as a flag of its own. For nsis, passive and quiet become /P and /S
  // and add /R, basicUi adds neither, and /ARGS comes last because the application's arguments
  // follow it. For msi the program is msiexec.exe, the installer path moves into the arguments and
  // the application's arguments are not passed. The kind is a parameter, so every form can be
  // checked on one platform.
  std::vector<Case> cases = {
      {InstallerKind::executable, "passive", "/tmp/u/i", {"--passive", "--automation"}},
      {InstallerKind::nsis, "passive", "/tmp/u/i", {"/P", "/R", "/UPDATE", "/ARGS", "--automation"}},
      {InstallerKind::nsis, "quiet", "/tmp/u/i", {"/S", "/R", "/UPDATE", "/ARGS", "--automation"}},
      {InstallerKind::nsis, "basicUi", "/tmp/u/i", {"/UPDATE", "/ARGS", "--automation"}},
      {InstallerKind::msi, "passive", "msiexec.exe", {"/i", "/tmp/u/i", "/passive", "/promptrestart", "AUTOLAUNCHAPP=True"}},
      {InstallerKind::msi, "quiet", "msiexec.exe", {"/i", "/tmp/u/i", "/quiet", "/promptrestart", "AUTOLAUNCHAPP=True"}},
  };
  for (const auto& c : cases) {
    auto command = installer_command(c.kind, "/tmp/u/i", c.mode, args);
    EXPECT_EQ(command.program, c.program) << c.mode;
    EXPECT_EQ(command.args, c.args) << c.mode;
  }
}

}  // namespace
}  // namespace shell
