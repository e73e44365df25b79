#include "private_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace shell::os {
namespace {

// Closes the descriptor when it goes out of scope.
struct FdCloser {
  int fd = -1;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

// The folder for the private folders: the temporary folder unless it is mounted noexec (common on
// hardened systems), then the user's cache folder.
std::string base_folder() {
  std::vector<std::string> candidates;
  if (const char* tmp = std::getenv("TMPDIR"); tmp && tmp[0] == '/') candidates.emplace_back(tmp);
  candidates.emplace_back("/tmp");
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/') candidates.emplace_back(cache);
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') candidates.emplace_back(std::string(home) + "/.cache");
  for (const auto& folder : candidates) {
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) == 0 && !(info.f_flag & ST_NOEXEC) && ::access(folder.c_str(), W_OK) == 0)
      return folder;
  }
  return "/tmp";
}

}  // namespace

Result<std::string> write_private_executable(const std::string& prefix, std::string_view bytes) {
  std::string dir_template = base_folder() + "/" + prefix + "-XXXXXX";
  if (!::mkdtemp(dir_template.data())) return fail(std::string("Could not create a private folder: ") + system_error_text(errno));
  auto give_up = [&dir_template](const char* what) {
    Failure failure{std::string(what) + ": " + system_error_text(errno)};
    std::error_code ignored;
    std::filesystem::remove_all(dir_template, ignored);
    return failure;
  };
  std::string file_template = dir_template + "/installer-XXXXXX";
  FdCloser file{::mkostemp(file_template.data(), O_CLOEXEC)};
  if (file.fd < 0) return give_up("Could not create the installer file");
  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(file.fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return give_up("Could not write the installer");
    written += static_cast<std::size_t>(n);
  }
  if (::fchmod(file.fd, S_IRWXU) != 0) return give_up("Could not make the installer executable");
  // Closed before it runs: an executable still open for writing cannot be started (ETXTBSY).
  int fd = file.fd;
  file.fd = -1;
  if (::close(fd) != 0) return give_up("Could not write the installer");
  return file_template;
}

void remove_private_folders(const std::string& prefix) {
  namespace fs = std::filesystem;
  if (prefix.empty()) return;
  const std::string start = prefix + "-";
  std::error_code ignored;
  const fs::path base = base_folder();
  for (fs::directory_iterator it(base, ignored), end; !ignored && it != end; it.increment(ignored)) {
    const std::string name = it->path().filename().string();
    // Exactly the form mkdtemp gave the folder: the prefix and six characters.
    if (name.size() != start.size() + 6 || name.compare(0, start.size(), start) != 0) continue;
    struct stat info {};
    // A folder of this user's own, not a link to somewhere else.
    if (::lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) continue;
    std::error_code failed;
    fs::remove_all(it->path(), failed);
  }
}

}  // namespace shell::os
