/*
 * Signs a fixed package with one of two key pairs and checks that parsing, verification and the
 * signed-version check accept the genuine file and refuse altered ones. The steps build on each
 * other: a signature file is parsed, verified against a public key, and only then is its trusted
 * comment read for a version, so tests of a later step first assert that the earlier ones passed.
 * The install tests send the same package through the updater, fetching it from a local HTTPS
 * server. There a fake platform logs process starts and exits and throws instead of ending the
 * process, so a complete install can run inside the test.
 */
#include "shell/minisign.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "shell/fake/fake_platform.hpp"
#include "shell/updater.hpp"
#include "support/update_test_support.hpp"

namespace shell {
namespace {

using update_test::HttpsTestServer;
using update_test::MinisignKeyPair;
using update_test::TempDir;
using update_test::read_file;
using update_test::write_file;
namespace fs = std::filesystem;

// The script head takes 39 bytes and the filler 4096. Tests that flip a byte rely on this layout:
// index 10 is the "e" of echo, index 100 lies in the filler.
const std::string kPackage = "#!/bin/sh\necho stand-in installer \"$@\"\n" + std::string(4096, 'x');

// Replaces one line, counted from 0, and ends every line with a newline, even if the last one had
// none. In a signature file the lines are untrusted comment, signature, trusted comment and global
// signature. An index past the last line throws through at().
std::string replace_line(const std::string& file, std::size_t index, const std::string& line) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < file.size()) {
    auto nl = file.find('\n', start);
    lines.push_back(file.substr(start, nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  lines.at(index) = line;
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// Returns a line without its newline, counted from 0. The line has to exist: a failed search gives
// npos, and adding 1 wraps round to the start of the file.
std::string line_of(const std::string& file, std::size_t index) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < index; ++i) start = file.find('\n', start) + 1;
  return file.substr(start, file.find('\n', start) - start);
}

class Minisign : public ::testing::Test {
 protected:
  // The signing helper signs the file on disk while the tests verify the constant in memory, so
  // both must hold the same bytes.
  void SetUp() override { write_file(package_path(), kPackage); }
  fs::path package_path() const { return dir_.path() / "quillmark-1.0.12.bin"; }
  std::string sign(const MinisignKeyPair& key, const std::string& comment, bool legacy = false) {
    return key.sign(package_path(), comment, legacy);
  }
  MinisignPublicKey public_key(const MinisignKeyPair& key) { return *decode_minisign_public_key(key.pubkey_base64()); }

  // Declared before the keys because they are created inside its path; members are built in this
  // order and destroyed in reverse.
  TempDir dir_;
  MinisignKeyPair key_{dir_.path(), "release"};
  MinisignKeyPair other_key_{dir_.path(), "other"};
};

TEST_F(Minisign, VerifiesASignatureMadeByTheTool) {
  auto sig = parse_minisign_signature(sign(key_, "timestamp:1765000000 file:quillmark-1.0.12.bin version:1.0.12"));
  ASSERT_TRUE(sig) << sig.error();
  // "ED" marks a signature over a hash of the file; the legacy form, which signs the file itself,
  // is marked "Ed" and is refused in the next test.
  EXPECT_EQ(sig->algorithm, "ED");
  EXPECT_EQ(sig->trusted_comment, "timestamp:1765000000 file:quillmark-1.0.12.bin version:1.0.12");
  EXPECT_TRUE(verify_minisign(public_key(key_), *sig, kPackage));
  EXPECT_TRUE(check_signed_version(*sig, *parse_version("1.0.12")));
}

TEST_F(Minisign, RefusesWhatDoesNotMatch) {
  auto good = sign(key_, "version:1.0.12");
  std::string changed = kPackage;
  // Turns one "x" of the filler into "y", leaving the length unchanged.
  changed[100] ^= 0x01;
  struct Case {
    const char* name;
    std::string signature;
    std::string data;
  };
  // All of these are well-formed, so the refusal must come from verification. The altered trusted
  // comment leaves the package signature valid and is caught by the global signature, which covers
  // that comment too. The legacy row has the right key and the right data and fails on its
  // algorithm alone.
  std::vector<Case> cases = {
      {"one changed byte", good, changed},
      {"one byte more", good, kPackage + "\n"},
      {"another key", sign(other_key_, "version:1.0.12"), kPackage},
      {"tampered trusted comment", replace_line(good, 2, "trusted comment: version:1.0.12 channel:beta"), kPackage},
      {"legacy algorithm", sign(key_, "version:1.0.12", true), kPackage},
  };
  // Another key's signature relabelled with the release key's id still fails on the key itself.
  {
    auto theirs = sign(other_key_, "version:1.0.12");
    auto raw = *base64_decode(line_of(theirs, 1));
    auto mine = public_key(key_);
    // The decoded line holds two algorithm bytes, then the key id, then the signature, hence the
    // offset of 2. Without this step the mismatched id alone could explain the refusal.
    std::copy(mine.key_id.begin(), mine.key_id.end(), raw.begin() + 2);
    cases.push_back({"another key under this key's id", replace_line(theirs, 1, base64_encode(raw)), kPackage});
  }
  for (const auto& c : cases) {
    auto sig = parse_minisign_signature(c.signature);
    ASSERT_TRUE(sig) << c.name << ": " << sig.error();
    EXPECT_FALSE(verify_minisign(public_key(key_), *sig, c.data)) << c.name;
  }
}

TEST_F(Minisign, SignedVersionMustBeTheAnnouncedOne) {
  struct Case {
    std::string comment;
    bool accepted;
  };
  // Exactly one blank- or tab-separated field must begin with "version:" and carry the announced
  // version. A repeated field is refused even when both agree, and a suffix such as "+build.1" is
  // not ignored.
  std::vector<Case> cases = {
      {"timestamp:1 file:q.bin version:1.0.12", true},
      {"version:1.0.12\tfile:q.bin", true},
      {"timestamp:1 file:q.bin version:1.0.13", false},
      {"timestamp:1 file:q.bin", false},
      {"timestamp:1 version:", false},
      {"version:1.0.12 version:1.0.13", false},
      {"version:1.0.12 version:1.0.12", false},
      {"version:v1.0.12", false},
      {"version:1.0.12-rc.1", false},
      {"version:1.0.12+build.1", false},
      {"myversion:1.0.12", false},
      {"version=1.0.12", false},
  };
  for (const auto& c : cases) {
    auto sig = parse_minisign_signature(sign(key_, c.comment));
    ASSERT_TRUE(sig) << c.comment;
    // Every comment here is genuinely signed, so a refusal below can only be about the version.
    ASSERT_TRUE(verify_minisign(public_key(key_), *sig, kPackage)) << c.comment;
    EXPECT_EQ(bool(check_signed_version(*sig, *parse_version("1.0.12"))), c.accepted) << c.comment;
  }
}

TEST_F(Minisign, TrustedCommentUpToMinisignsLimit) {
  // The tool writes comments of a few thousand bytes; its reader takes up to the format's limit.
  std::string written = "version:1.0.12 " + std::string(4000, 'c');
  auto file = sign(key_, written);
  auto sig = parse_minisign_signature(file);
  ASSERT_TRUE(sig) << sig.error();
  EXPECT_TRUE(verify_minisign(public_key(key_), *sig, kPackage));

  // Only parsing is checked at the limit, since the replaced comment no longer fits its signature.
  // The limit counts the text after the prefix: exactly that many characters pass, one more is
  // refused.
  std::string at_limit(kMinisignTrustedCommentMax, 'c');
  EXPECT_TRUE(parse_minisign_signature(replace_line(file, 2, "trusted comment: " + at_limit)));
  EXPECT_FALSE(parse_minisign_signature(replace_line(file, 2, "trusted comment: " + at_limit + "c")));
}

TEST_F(Minisign, AcceptsWindowsLineEndings) {
  auto file = sign(key_, "version:1.0.12");
  std::string crlf;
  // The signed comment contains no carriage return, so the parser has to drop it; left in, it
  // would make the global signature fail.
  for (char c : file) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  auto sig = parse_minisign_signature(crlf);
  ASSERT_TRUE(sig) << sig.error();
  EXPECT_TRUE(verify_minisign(public_key(key_), *sig, kPackage));
}

TEST_F(Minisign, MalformedSignatureFilesAreRefused) {
  auto good = sign(key_, "version:1.0.12");
  // Several rows get past one check to reach the next. Forty characters of the signature line are
  // still valid Base64 but give only 30 bytes instead of 74, and "AAAA" gives 3 instead of 64. The
  // unpadded row drops the single "=" that 74 bytes need. The last row stays a good signature
  // apart from its size.
  std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", ""},
      {"one line", line_of(good, 0) + "\n"},
      {"no global signature", line_of(good, 0) + "\n" + line_of(good, 1) + "\n" + line_of(good, 2) + "\n"},
      {"no untrusted prefix", replace_line(good, 0, "comment: x")},
      {"untrusted comment too long", replace_line(good, 0, "untrusted comment: " + std::string(1100, 'u'))},
      {"no trusted prefix", replace_line(good, 2, "comment: version:1.0.12")},
      {"signature not Base64", replace_line(good, 1, "RUQ!!!!")},
      {"signature too short", replace_line(good, 1, line_of(good, 1).substr(0, 40))},
      {"signature unpadded", replace_line(good, 1, line_of(good, 1).substr(0, line_of(good, 1).size() - 1))},
      {"global signature too short", replace_line(good, 3, "AAAA")},
      {"global signature with a blank", replace_line(good, 3, line_of(good, 3) + " ")},
      {"too large", good + std::string(kMinisignFileMax, '\n')},
  };
  for (const auto& [name, text] : cases) EXPECT_FALSE(parse_minisign_signature(text)) << name;
}

TEST_F(Minisign, PublicKeyFromItsBase64File) {
  auto key = decode_minisign_public_key(key_.pubkey_base64());
  ASSERT_TRUE(key) << key.error();
  auto pub = read_file(dir_.path() / "release.pub");
  // The encoded key is the whole two-line .pub file, not its key line, so either line alone is
  // refused. The damaged line keeps 50 characters, which is not a multiple of four and so not
  // strict Base64.
  std::vector<std::pair<std::string, std::string>> bad = {
      {"not Base64", "%%%"},
      {"key line only", base64_encode(line_of(pub, 1) + "\n")},
      {"comment only", base64_encode(line_of(pub, 0) + "\n")},
      {"key line damaged", base64_encode(replace_line(pub, 1, line_of(pub, 1).substr(0, 50)))},
      {"a signature instead", base64_encode(sign(key_, "x"))},
  };
  for (const auto& [name, text] : bad) EXPECT_FALSE(decode_minisign_public_key(text)) << name;
}

TEST(MinisignBase64, DecodesStrictlyUnlessLineBreaksAreAllowed) {
  EXPECT_EQ(base64_decode("aGVsbG8="), "hello");
  EXPECT_FALSE(base64_decode("aGVsbG8"));
  EXPECT_FALSE(base64_decode("aGVs\nbG8="));
  EXPECT_EQ(base64_decode("aGVs\nbG8=\n", true), "hello");
  // Nothing may follow the padding, even though the length is again a multiple of four less two.
  EXPECT_FALSE(base64_decode("aGVsbG8=AAAA=="));
  EXPECT_FALSE(base64_decode("aGVs\xb1G8="));  // a byte outside the alphabet
  // The flag forgives line breaks only. This byte is also negative where char is signed, so a
  // decoder that looks characters up in a table must convert to unsigned first.
  EXPECT_FALSE(base64_decode("aGVs\xb1G8=", true));
  EXPECT_EQ(base64_encode("hello"), "aGVsbG8=");
}

// The whole install path: download from the local HTTPS server, check, write, start, exit.
class UpdateInstall : public Minisign {
 protected:
  UpdaterSettings settings(bool require_signed_version = true) const {
    UpdaterSettings s;
    s.endpoints = {server_.url("feed")};
    s.pubkey = key_.pubkey_base64();
    s.require_signed_version = require_signed_version;
    s.ca_bundle = server_.ca_file();
    return s;
  }
  // Describes an update from 1.0.11 to 1.0.12. The signature travels as Base64 of the whole
  // signature file, so malformed files can be passed in as well.
  PendingUpdate offer(const std::string& signature_file, const std::string& url) const {
    PendingUpdate update;
    update.offer.version = *parse_version("1.0.12");
    update.offer.version_text = "1.0.12";
    update.offer.platform = {url, base64_encode(signature_file)};
    update.current_version = "1.0.11";
    return update;
  }
  // Keeps just the starts and exits from the platform's log, in order, so other logged calls do
  // not disturb the counts.
  std::vector<std::string> spawns() const {
    std::vector<std::string> out;
    for (const auto& line : platform_.log())
      if (line.rfind("spawn ", 0) == 0 || line.rfind("exit ", 0) == 0) out.push_back(line);
    return out;
  }

  HttpsTestServer server_;
  fake::FakePlatform platform_;
};

TEST_F(UpdateInstall, AGoodPackageIsWrittenPrivatelyStartedAndTheProcessExits) {
  server_.serve("q.bin", kPackage, 200);
  platform_.set_process("/opt/quillmark/quillmark", {"--automation", "two words"});
  const fs::path tmp = dir_.path() / "tmp";
  fs::create_directory(tmp);
  const char* saved = std::getenv("TMPDIR");
  // Copied because the pointer from getenv may no longer be valid once setenv changes the
  // variable.
  std::string saved_value = saved ? saved : "";
  setenv("TMPDIR", tmp.c_str(), 1);
  Updater updater(settings(), "1.0.11");
  auto update = offer(sign(key_, "timestamp:1 file:quillmark-1.0.12.bin version:1.0.12"), server_.url("q.bin"));

  int exit_status = -1;
  try {
    auto result = updater.download_and_install(update, platform_, {});
    // A successful install leaves by the exception, so a normal return is a failure here whatever
    // it reports.
    FAIL() << "returned: " << (result ? "ok" : result.error());
  } catch (const fake::ProcessExit& e) {
    exit_status = e.status;
  }
  // Put back before the assertions below, since a failed ASSERT returns from the test at once.
  if (saved)
    setenv("TMPDIR", saved_value.c_str(), 1);
  else
    unsetenv("TMPDIR");
  EXPECT_EQ(exit_status, 0);

  auto calls = spawns();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1], "exit 0");
  const std::string prefix = "spawn ";
  auto rest = calls[0].substr(prefix.size());
  auto installer = rest.substr(0, rest.find(' '));
  // "--passive" comes first, then the running program's own arguments. The log joins them with
  // blanks, so it does not show that "two words" was a single argument.
  EXPECT_EQ(rest.substr(installer.size()), " --passive --automation two words");

  // Two levels up, because the installer sits in a folder of its own inside the temporary one.
  EXPECT_EQ(fs::path(installer).parent_path().parent_path(), tmp);  // the temporary folder it was given
  EXPECT_EQ(read_file(installer), kPackage);
  struct stat file_info {}, dir_info {};
  ASSERT_EQ(stat(installer.c_str(), &file_info), 0);
  ASSERT_EQ(stat(fs::path(installer).parent_path().c_str(), &dir_info), 0);
  // The mask drops the file type bits; 0700 lets only the owner read, replace or run the
  // installer.
  EXPECT_EQ(file_info.st_mode & 0777, 0700u);
  EXPECT_EQ(dir_info.st_mode & 0777, 0700u);
  fs::remove_all(fs::path(installer).parent_path());
}

TEST_F(UpdateInstall, TamperedOrWrongPackagesInstallNothing) {
  std::string changed = kPackage;
  // Turns the "e" of echo into "E", so the package keeps its length and only its content is wrong.
  changed[10] ^= 0x20;
  auto good = sign(key_, "version:1.0.12");
  struct Case {
    const char* name;
    std::string served;
    std::string signature;
    // The defaults let a row name only what differs; just the not-found row sets them itself.
    std::string url_name = "q.bin";
    int status = 200;
  };
  std::vector<Case> cases = {
      {"one changed byte", changed, good},
      {"truncated package", kPackage.substr(0, 100), good},
      {"another key", kPackage, sign(other_key_, "version:1.0.12")},
      {"signed for 1.0.13", kPackage, sign(key_, "timestamp:1 version:1.0.13")},
      {"no version signed", kPackage, sign(key_, "timestamp:1 file:quillmark-1.0.12.bin")},
      {"tampered trusted comment", kPackage, replace_line(good, 2, "trusted comment: version:1.0.12 x")},
      {"signature lines missing", kPackage, line_of(good, 0) + "\n" + line_of(good, 1) + "\n"},
      {"package not found", kPackage, good, "q.bin", 404},
  };
  Updater updater(settings(), "1.0.11");
  for (const auto& c : cases) {
    server_.serve("q.bin", c.served, c.status);
    auto result = updater.download_and_install(offer(c.signature, server_.url(c.url_name)), platform_, {});
    EXPECT_FALSE(result) << c.name;
  }
  // A package address that is not HTTPS is not even asked for.
  auto plain = offer(good, "http://127.0.0.1:1/q.bin");
  EXPECT_FALSE(updater.download_and_install(plain, platform_, {}));
  // The platform is shared by all the attempts and its log accumulates, so this one check covers
  // every case.
  EXPECT_TRUE(spawns().empty());
}

TEST_F(UpdateInstall, WithoutTheSignedVersionRuleAnUnversionedSignatureIsEnough) {
  // Both updaters get the same update and the same bytes without a download, so the setting is the
  // only difference between the two results.
  Updater updater(settings(false), "1.0.11");
  auto update = offer(sign(key_, "timestamp:1 file:quillmark-1.0.12.bin"), server_.url("q.bin"));
  EXPECT_TRUE(updater.verify_package(update, kPackage));
  Updater strict(settings(true), "1.0.11");
  EXPECT_FALSE(strict.verify_package(update, kPackage));
}

TEST_F(UpdateInstall, AFailedInstallerStartDoesNotEndTheProcess) {
  server_.serve("q.bin", kPackage, 200);
  platform_.fail("spawn_detached", "no exec");
  Updater updater(settings(), "1.0.11");
  // An exit would throw out of this call and fail the test; a refusal returned as a value is what
  // shows that the process goes on.
  auto result = updater.download_and_install(offer(sign(key_, "version:1.0.12"), server_.url("q.bin")), platform_, {});
  EXPECT_FALSE(result);
  auto calls = spawns();
  ASSERT_EQ(calls.size(), 1u);  // the attempt, and no exit
  EXPECT_EQ(calls[0].rfind("spawn ", 0), 0u);
  // Cuts out the path between "spawn ", six characters long, and the next blank: in "spawn /t/d/q
  // --passive" the blank is at 12, so 12 - 6 = 6 characters are taken.
  auto installer = calls[0].substr(6, calls[0].find(' ', 6) - 6);
  EXPECT_FALSE(fs::exists(fs::path(installer).parent_path()));  // nothing left behind
}

}  // namespace
}  // namespace shell
