#pragma once

// Helpers for the updater's tests: a private folder, a local HTTPS server with a certificate made
// for the test, and minisign key pairs and signatures made by the real minisign tool.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/minisign.hpp"

namespace update_test {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Runs a program with arguments (no shell), its output discarded; throws unless it exits with 0.
inline void run(const std::vector<std::string>& argv) {
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("command failed: " + argv[0]);
}

class TempDir {
 public:
  TempDir() {
    std::string templ = (fs::temp_directory_path() / "updater-test-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A self-signed certificate for 127.0.0.1, trusted only by the tests that name it as their CA file.
inline void make_certificate(const fs::path& dir) {
  run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
       "-keyout", (dir / "key.pem").string(), "-out", (dir / "cert.pem").string(), "-days", "2", "-subj",
       "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
}

// The Python server beside this file, serving <name>.body / .status / .delay from its folder.
class HttpsTestServer {
 public:
  HttpsTestServer() {
    make_certificate(dir_.path());
    fs::create_directory(root());
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) throw std::runtime_error("pipe failed");
    std::string script = (fs::path(__FILE__).parent_path() / "https_test_server.py").string();
    std::string cert = ca_file(), key = (dir_.path() / "key.pem").string(), www = root().string();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      dup2(to_child[0], 0);
      dup2(from_child[1], 1);
      close(to_child[1]);
      close(from_child[0]);
      execlp("python3", "python3", script.c_str(), cert.c_str(), key.c_str(), www.c_str(), nullptr);
      _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    stdin_ = to_child[1];
    std::string line;
    char c;
    while (read(from_child[0], &c, 1) == 1 && c != '\n') line += c;
    close(from_child[0]);
    if (line.empty()) throw std::runtime_error("the test server did not start");
    port_ = std::stoi(line);
  }
  ~HttpsTestServer() {
    close(stdin_);  // the server ends when its input closes
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, &status, 0);
    }
  }
  HttpsTestServer(const HttpsTestServer&) = delete;
  HttpsTestServer& operator=(const HttpsTestServer&) = delete;

  std::string url(const std::string& name) const { return "https://127.0.0.1:" + std::to_string(port_) + "/" + name; }
  std::string ca_file() const { return (dir_.path() / "cert.pem").string(); }
  fs::path root() const { return dir_.path() / "www"; }

  void serve(const std::string& name, const std::string& body, int status = 200, double delay_s = 0) {
    write_file(root() / (name + ".body"), body);
    write_file(root() / (name + ".status"), std::to_string(status));
    if (delay_s > 0) write_file(root() / (name + ".delay"), std::to_string(delay_s));
  }
  void redirect(const std::string& name, const std::string& location, int status = 302) {
    serve(name, "", status);
    write_file(root() / (name + ".location"), location);
  }
  std::vector<std::string> requests() const {
    std::vector<std::string> lines;
    std::ifstream in(root() / "requests.log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  TempDir dir_;
  pid_t pid_ = -1;
  int stdin_ = -1;
  int port_ = 0;
};

// A minisign key pair made by the minisign tool, without a password.
class MinisignKeyPair {
 public:
  explicit MinisignKeyPair(const fs::path& dir, const std::string& name) : pub_(dir / (name + ".pub")), sec_(dir / (name + ".key")) {
    run({"minisign", "-G", "-W", "-f", "-p", pub_.string(), "-s", sec_.string()});
  }
  // What the updater settings carry: the Base64 of the whole public-key file.
  std::string pubkey_base64() const { return shell::base64_encode(read_file(pub_)); }
  // The signature file that minisign writes for `file` with this trusted comment.
  // `legacy`: minisign's older algorithm that signs the file itself instead of its hash.
  std::string sign(const fs::path& file, const std::string& trusted_comment, bool legacy = false) const {
    fs::path sig = file.string() + ".minisig";
    std::vector<std::string> argv = {"minisign", "-S", "-s", sec_.string(), "-m", file.string(),
                                     "-x", sig.string(), "-t", trusted_comment};
    if (legacy) argv.push_back("-l");
    run(argv);
    return read_file(sig);
  }

 private:
  fs::path pub_, sec_;
};

}  // namespace update_test
