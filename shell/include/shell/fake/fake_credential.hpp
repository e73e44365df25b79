#pragma once

// An in-memory credential store for unit tests: entries keyed by (service, account), with
// scripted errors per operation. Shared by every entry opened from it, like a real store.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/platform.hpp"

namespace shell::fake {

class FakeCredentialStore : public std::enable_shared_from_this<FakeCredentialStore> {
 public:
  // Called with a line for every store operation, e.g. "credential get app.id/session".
  using Recorder = std::function<void(std::string line)>;

  static std::shared_ptr<FakeCredentialStore> create() {
    return std::shared_ptr<FakeCredentialStore>(new FakeCredentialStore());
  }

  void set_recorder(Recorder recorder);

  // Opens an entry (the platform's scripted "open_credential" failure comes before).
  Result<std::unique_ptr<CredentialEntry>> open(const std::string& service, const std::string& account);

  // Scripted errors: every later call of that operation answers the error until cleared.
  void fail_get(std::optional<CredentialError> error);
  void fail_set(std::optional<CredentialError> error);
  void fail_delete(std::optional<CredentialError> error);

  // Direct access to the stored contents, bypassing scripted errors.
  void put(const std::string& service, const std::string& account, std::string secret);
  std::optional<std::string> stored(const std::string& service, const std::string& account) const;
  std::size_t size() const;

  // Entry operations (used by the entries; public so a test can call them too).
  CredentialResult<std::string> get(const std::string& service, const std::string& account);
  CredentialResult<CredentialUnit> set(const std::string& service, const std::string& account,
                                       std::string_view secret);
  CredentialResult<CredentialUnit> remove(const std::string& service, const std::string& account);

 private:
  FakeCredentialStore() = default;
  void record(const std::string& line);

  // Any thread may call; everything below is guarded by mutex_.
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, std::string> entries_;
  std::optional<CredentialError> get_error_;
  std::optional<CredentialError> set_error_;
  std::optional<CredentialError> delete_error_;
  Recorder recorder_;
};

}  // namespace shell::fake
