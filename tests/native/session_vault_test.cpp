/*
 * Checks the commands that read, write and delete the saved session, run against a fake host and
 * its credential store. Tests plant or inspect the stored text directly, call a command as a given
 * window, and compare the outcome flattened to one line of text. They cover size and encoding
 * limits, store errors, the window check, the thread the store calls run on, and the cache cleared
 * on deletion. Faults set on the fake stay until they are reset, so tests either undo them or
 * build a new host.
 */
#include "session_vault.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/host_fixture.hpp"

namespace quillmark {
namespace {

using shell::CredentialError;
using shell::Json;
using test_support::TestHost;
using test_support::test_identifier;

// `n` counts units, not bytes: a four-byte character repeated 640 times gives 2560 bytes.
std::string repeat(const std::string& unit, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += unit;
  return s;
}

// Flattens a result so that one string comparison covers both outcome and content: a null success
// becomes "ok null", a failure "err " and its text.
std::string answer(const shell::Result<Json>& r) { return r ? "ok " + r.value().dump() : "err " + r.error(); }

// A new host with an open main window for each test. stored() and store() go straight to the fake
// store, past the commands and their checks.
struct Vault : ::testing::Test {
  TestHost host;
  shell::CallingWindow main;
  void SetUp() override {
    host.open("main");
    // The window must be open by now, or the caller would get an id that no window has.
    main = host.caller("main");
  }
  std::optional<std::string> stored() { return host.platform().credentials().stored(test_identifier, "session"); }
  void store(std::string text) { host.platform().credentials().put(test_identifier, "session", std::move(text)); }
};

// The host's byte limit, then the store's UTF-16 limit below it; a refused write leaves the
// stored value as it was.
TEST_F(Vault, WriteLimits) {
  struct Case {
    std::string name;
    std::string text;
    std::string expected;
  };
  // The two limits count different things. 8192 two-byte characters are exactly 16384 bytes and
  // pass the first, but their 8192 UTF-16 units exceed 1280; one more character makes 16386 bytes
  // and fails the byte test instead. Characters outside the BMP take two units each, so 640 of
  // them just fit. Texts with a NUL give their length, as a C string would end there.
  const std::vector<Case> cases = {
      {"1280 UTF-16 units", repeat("a", 1280), "ok null"},
      {"1281 UTF-16 units", repeat("a", 1281), "err Could not save session"},
      {"640 characters outside the BMP (1280 units)", repeat("\xF0\x9F\x98\x80", 640), "ok null"},
      {"641 characters outside the BMP (1282 units)", repeat("\xF0\x9F\x98\x80", 641), "err Could not save session"},
      {"1280 three-byte characters", repeat("\xE2\x82\xAC", 1280), "ok null"},
      {"8192 two-byte characters pass the byte test", repeat("\xC3\xA9", 8192), "err Could not save session"},
      {"8193 two-byte characters", repeat("\xC3\xA9", 8193), "err Session too large"},
      {"16384 bytes", repeat("a", 16384), "err Could not save session"},
      {"16385 bytes", repeat("a", 16385), "err Session too large"},
      {"empty text", "", "ok null"},
      // A NUL is cut off by the store's text form, so it could never be read back.
      {"a NUL inside", std::string("{\"token\":\"a\0b\"}", 15), "err Could not save session"},
      {"a NUL alone", std::string(1, '\0'), "err Could not save session"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Planted anew for each case, so a refused write shows as "previous" and not as an earlier
    // case's text.
    store("previous");
    EXPECT_EQ(answer(write_session(host.app, main, c.text)), c.expected);
    EXPECT_EQ(stored(), c.expected == "ok null" ? c.text : "previous");
  }
}

TEST_F(Vault, RoundTripKeepsTheTextUnchanged) {
  for (const std::string& text : {std::string("{\"token\":\"abc\",\"user\":{\"user_id\":\"u1\"}}"),
                                 std::string("sess\xC3\xA3o \xF0\x9D\x84\x9E \xF0\x9F\x98\x80 \xE2\x82\xAC"),
                                 std::string("line\nbreak\ttab \"quotes\" \\ back")}) {
    SCOPED_TRACE(text);
    ASSERT_EQ(answer(write_session(host.app, main, text)), "ok null");
    EXPECT_EQ(stored(), text);
    // The command answers with a JSON string, so the expected text is quoted and escaped the same
    // way.
    EXPECT_EQ(answer(read_session(host.app, main)), "ok " + Json(text).dump());
  }
}

TEST_F(Vault, NothingStoredIsNullNotAFailure) {
  EXPECT_EQ(answer(read_session(host.app, main)), "ok null");
  EXPECT_EQ(answer(delete_session(host.app, main)), "ok null");

  ASSERT_EQ(answer(write_session(host.app, main, "token")), "ok null");
  EXPECT_EQ(answer(delete_session(host.app, main)), "ok null");
  EXPECT_EQ(stored(), std::nullopt);
  EXPECT_EQ(answer(read_session(host.app, main)), "ok null");
  // Deleting again after a successful delete still succeeds, so a repeated sign-out is no error.
  EXPECT_EQ(answer(delete_session(host.app, main)), "ok null");
}

// Only "no entry" means nothing is stored; every other store error is a failure, because the
// page purges the account's data when it finds nothing.
TEST_F(Vault, StoreErrors) {
  struct Case {
    CredentialError error;
    std::string read, write, remove;
  };
  // no_entry is the only error that differs, and only for read and delete; a write that meets it
  // still fails.
  const std::vector<Case> cases = {
      {CredentialError::unavailable, "err Could not restore session", "err Could not save session",
       "err Could not remove session"},
      {CredentialError::bad_encoding, "err Could not restore session", "err Could not save session",
       "err Could not remove session"},
      {CredentialError::too_long, "err Could not restore session", "err Could not save session",
       "err Could not remove session"},
      {CredentialError::platform_failure, "err Could not restore session", "err Could not save session",
       "err Could not remove session"},
      {CredentialError::no_entry, "ok null", "err Could not save session", "ok null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.error));
    auto& store = host.platform().credentials();
    // The value is planted before the faults are set, and must survive all three failed commands.
    store.put(test_identifier, "session", "kept");
    store.fail_get(c.error);
    store.fail_set(c.error);
    store.fail_delete(c.error);
    EXPECT_EQ(answer(read_session(host.app, main)), c.read);
    EXPECT_EQ(answer(write_session(host.app, main, "new")), c.write);
    EXPECT_EQ(answer(delete_session(host.app, main)), c.remove);
    EXPECT_EQ(stored(), "kept");
    // The faults would otherwise carry over into the next case.
    store.fail_get(std::nullopt);
    store.fail_set(std::nullopt);
    store.fail_delete(std::nullopt);
  }
}

// What another program planted in the entry is read with the write's rules: what could not have
// been written is not restored.
TEST_F(Vault, AStoredTextAWriteWouldRefuseCannotBeRestored) {
  struct Case {
    std::string name;
    std::string text;
    std::string expected;
  };
  // The limit is exact here too: 1280 units are restored, 1281 are not. The explicit length 3
  // keeps the NUL and the "b" after it in the text.
  const std::vector<Case> cases = {
      {"not UTF-8", "abc\xFF", "err Could not restore session"},
      {"a NUL inside", std::string("a\0b", 3), "err Could not restore session"},
      {"1280 UTF-16 units", repeat("a", 1280), "ok " + Json(repeat("a", 1280)).dump()},
      {"1281 UTF-16 units", repeat("a", 1281), "err Could not restore session"},
      {"a megabyte", repeat("a", 1 << 20), "err Could not restore session"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store(c.text);
    EXPECT_EQ(answer(read_session(host.app, main)), c.expected);
  }
}

TEST_F(Vault, OnlyTheMainWindowOpensTheEntry) {
  host.open("focus");
  // Drops what opening the windows logged, so an empty log at the end means that no refused call
  // reached the platform.
  host.platform().clear_log();
  store("kept");
  for (const std::string label : {"focus", "Main", "main ", ""}) {
    SCOPED_TRACE("[" + label + "]");
    // Pairs the main window's real id with a different label, so the refusal must come from the
    // label. "Main" and "main " show that it is compared exactly.
    const shell::CallingWindow other{main.id, label};
    EXPECT_EQ(answer(read_session(host.app, other)), "err Session access denied");
    EXPECT_EQ(answer(write_session(host.app, other, "x")), "err Session access denied");
    EXPECT_EQ(answer(delete_session(host.app, other)), "err Session access denied");
  }
  EXPECT_TRUE(host.platform().log().empty());
  EXPECT_EQ(stored(), "kept");
}

TEST_F(Vault, StoreOutOfReach) {
  struct Case {
    std::string name;
    // A plain function pointer is enough, because the lambdas below capture nothing.
    void (*arrange)(TestHost&);
  };
  const std::vector<Case> cases = {
      {"the entry cannot be opened", [](TestHost& h) { h.platform().fail("open_credential"); }},
      {"the blocking pool drops the task", [](TestHost& h) { h.app.drop_blocking_tasks(true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case breaks its own host, hiding the fixture's, so one fault cannot affect the other
    // case.
    TestHost h;
    h.open("main");
    const auto caller = h.caller("main");
    // Planted before the host is broken, so the last check can show that nothing touched it.
    h.platform().credentials().put(test_identifier, "session", "kept");
    c.arrange(h);
    EXPECT_EQ(answer(read_session(h.app, caller)), "err Credential store unavailable");
    EXPECT_EQ(answer(write_session(h.app, caller, "x")), "err Credential store unavailable");
    EXPECT_EQ(answer(delete_session(h.app, caller)), "err Credential store unavailable");
    EXPECT_EQ(h.platform().credentials().stored(test_identifier, "session"), "kept");
  }
}

// The entry is the application identifier with the account "session", and every store call runs
// on the blocking pool, never on an async worker or the loop.
TEST_F(Vault, StoreCallsRunOnTheBlockingPool) {
  host.platform().clear_log();
  ASSERT_EQ(answer(write_session(host.app, main, "t")), "ok null");
  ASSERT_EQ(answer(read_session(host.app, main)), "ok \"t\"");
  ASSERT_EQ(answer(delete_session(host.app, main)), "ok null");
  std::vector<std::string> store_calls;
  for (const auto& e : host.platform().entries()) {
    // rfind with position 0 tests for a prefix. Lines that open the entry are left out; only set,
    // get and delete are held to the blocking pool here.
    if (e.line.rfind("credential", 0) != 0 || e.line.rfind("credential open", 0) == 0) continue;
    store_calls.push_back(e.line + " @" + e.context);
  }
  const std::string entry = std::string(test_identifier) + "/session";
  // The whole list is compared, so an extra store call, a missing one or a changed order fails as
  // well.
  EXPECT_EQ(store_calls, (std::vector<std::string>{"credential set " + entry + " @blocking",
                                                    "credential get " + entry + " @blocking",
                                                    "credential delete " + entry + " @blocking"}));
}

TEST(Utf16, EncodingAndValidation) {
  struct Case {
    std::string name;
    std::string utf8;
    std::optional<std::u16string> utf16;
  };
  // U+1F600 shows the surrogate arithmetic: less 0x10000 it is 0xF600, whose upper bits 0x3D give
  // 0xD83D and whose low ten bits 0x200 give 0xDE00. The refused inputs include overlong forms,
  // which spell a character in more bytes than it needs, and surrogates encoded on their own.
  const std::vector<Case> cases = {
      {"ascii", "ab", u"ab"},
      {"two bytes", "\xC3\xA9", u"\u00E9"},
      {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
      {"four bytes, a surrogate pair", "\xF0\x9F\x98\x80", std::u16string{0xD83D, 0xDE00}},
      {"highest code point", "\xF4\x8F\xBF\xBF", std::u16string{0xDBFF, 0xDFFF}},
      {"overlong slash", "\xC0\xAF", std::nullopt},
      {"overlong three bytes", "\xE0\x80\xAF", std::nullopt},
      {"encoded surrogate", "\xED\xA0\x80", std::nullopt},
      {"past U+10FFFF", "\xF4\x90\x80\x80", std::nullopt},
      {"truncated", "\xE2\x82", std::nullopt},
      {"stray continuation", "a\x80", std::nullopt},
      {"bad lead byte", "\xFF", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(encode_utf16(c.utf8), c.utf16);
    // The validator must agree with the encoder: a text is valid exactly when it can be encoded.
    EXPECT_EQ(is_valid_utf8(c.utf8), c.utf16.has_value());
  }
}

}  // namespace
}  // namespace quillmark

namespace quillmark {
namespace {

// A sign-out also drops the webviews' cached answers of the service, whatever the store says.
TEST(VaultSignOut, DeletingTheSessionClearsTheServiceCache) {
  // The failing round matters most: the cache must be cleared even when the entry could not be
  // deleted.
  for (const bool store_fails : {false, true}) {
    SCOPED_TRACE(store_fails ? "the store fails" : "the store answers");
    test_support::TestHost host;
    host.open("main");
    const auto main = host.caller("main");
    if (store_fails) host.platform().credentials().fail_delete(shell::CredentialError::unavailable);
    // Cleared after the setup, so the count below covers the deletion alone.
    host.platform().clear_log();
    (void)delete_session(host.app, main);
    const auto log = host.platform().log();
    // Exactly one clearing, for the service's origin; a second one would fail too.
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("clear_site_cache ") + QUILLMARK_SERVICE_ORIGIN), 1);
    EXPECT_TRUE(host.platform().loop_violations().empty());
  }
}

}  // namespace
}  // namespace quillmark
