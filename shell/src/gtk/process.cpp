// Process operations: arguments, the executable, detached relaunch and exit.

#include "gtk_platform.hpp"

#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

extern char** environ;

namespace shell::gtk {

std::vector<std::string> GtkPlatform::process_args() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start < all.size()) {
    auto end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.emplace_back(all.substr(start, end - start));
    start = end + 1;
  }
  if (!args.empty()) args.erase(args.begin());  // the program path
  return args;
}

std::string GtkPlatform::executable_path() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<std::size_t>(n));
}

Result<void> GtkPlatform::spawn_detached(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // A session of its own, so the new process outlives this one and its terminal.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  // Only standard input, output and error go to the new process: not this one's sockets, its
  // web processes' pipes or the files it has open.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int err = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  if (err == 0) err = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (err != 0) return fail(std::string("could not start ") + program + ": " + system_error_text(err));
  return {};
}

void GtkPlatform::exit_process(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  // No destructors: worker threads may still be running.
  _exit(status);
}

}  // namespace shell::gtk
