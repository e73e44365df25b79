// The self-updater's last step with the real Linux backend: a signed release is downloaded from a
// local HTTPS server, verified, written out and started detached, and the process ends with 0.
// It runs in a child process, since a successful install ends the process that does it.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "shell/gtk.hpp"
#include "shell/updater.hpp"
#include "support/update_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using update_test::HttpsTestServer;
using update_test::MinisignKeyPair;
using update_test::TempDir;
using update_test::write_file;

// This process's arguments without the program path, as the platform reads them.
std::vector<std::string> own_args() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  for (std::size_t start = 0; start < all.size();) {
    auto end = all.find('\0', start);
    args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  args.erase(args.begin());
  return args;
}

// Runs one install attempt in a child process; gives back its exit status.
int install_in_child(const shell::UpdaterSettings& settings, const shell::PendingUpdate& update) {
  pid_t pid = fork();
  if (pid == 0) {
    auto platform = shell::gtk::make_platform();
    if (!platform) _exit(90);
    shell::Updater updater(settings, "1.0.11");
    auto result = updater.download_and_install(update, *platform, {});
    (void)result;
    _exit(91);  // reached only when the install was refused
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class UpdaterInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    // The stand-in installer writes the arguments it was given, one a line, then renames the file
    // into place so the test never reads half of it, and removes itself and its private folder.
    installer_ =
        "#!/bin/sh\n"
        "printf '%s\\n' \"$@\" > \"$UPDATER_TEST_OUT.part\" && mv \"$UPDATER_TEST_OUT.part\" \"$UPDATER_TEST_OUT\"\n"
        "rm -f \"$0\" && rmdir \"$(dirname \"$0\")\"\n";
    write_file(dir_.path() / "q.bin", installer_);
    server_.serve("q.bin", installer_);
    setenv("UPDATER_TEST_OUT", out_file().c_str(), 1);
    settings_.endpoints = {server_.url("feed")};
    settings_.pubkey = key_.pubkey_base64();
    settings_.require_signed_version = true;
    settings_.ca_bundle = server_.ca_file();
  }
  shell::PendingUpdate offer(const std::string& signature_file) const {
    shell::PendingUpdate update;
    update.offer.version = *shell::parse_version("1.0.12");
    update.offer.version_text = "1.0.12";
    update.offer.platform = {server_.url("q.bin"), shell::base64_encode(signature_file)};
    update.current_version = "1.0.11";
    return update;
  }
  fs::path out_file() const { return dir_.path() / "installer-args.txt"; }

  TempDir dir_;
  MinisignKeyPair key_{dir_.path(), "release"};
  HttpsTestServer server_;
  shell::UpdaterSettings settings_;
  std::string installer_;
};

TEST_F(UpdaterInstall, ASignedReleaseStartsTheInstallerAndTheProcessEndsWithZero) {
  auto signature = key_.sign(dir_.path() / "q.bin", "timestamp:1765000000 file:q.bin version:1.0.12");
  ASSERT_EQ(install_in_child(settings_, offer(signature)), 0);

  // The installer runs on its own after the child has ended; wait for what it writes.
  for (int i = 0; i < 200 && !fs::exists(out_file()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(fs::exists(out_file()));
  std::string expected = "--passive\n";
  for (const auto& a : own_args()) expected += a + "\n";
  EXPECT_EQ(update_test::read_file(out_file()), expected);
}

TEST_F(UpdaterInstall, ASignatureForAnotherVersionStartsNothingAndTheProcessGoesOn) {
  auto signature = key_.sign(dir_.path() / "q.bin", "timestamp:1765000000 file:q.bin version:1.0.13");
  EXPECT_EQ(install_in_child(settings_, offer(signature)), 91);
  EXPECT_FALSE(fs::exists(out_file()));
}

}  // namespace
