/*
 * Keeps credentials in a map in memory and lets a test script errors for reading, writing and
 * deleting. An opened entry holds no secret, only its names and a shared pointer to the store, so
 * two entries with the same names see each other's changes. Get, set and remove first report a
 * line to the recorder, then take the lock, return the scripted error if there is one, and only
 * then touch the map.
 */
#include "shell/fake/fake_credential.hpp"

namespace shell::fake {

namespace {

class FakeCredentialEntry : public CredentialEntry {
 public:
  FakeCredentialEntry(std::shared_ptr<FakeCredentialStore> store, std::string service, std::string account)
      : store_(std::move(store)), service_(std::move(service)), account_(std::move(account)) {}

  CredentialResult<std::string> get_password() override { return store_->get(service_, account_); }
  CredentialResult<CredentialUnit> set_password(std::string_view secret) override {
    return store_->set(service_, account_, secret);
  }
  CredentialResult<CredentialUnit> delete_credential() override { return store_->remove(service_, account_); }

 private:
  std::shared_ptr<FakeCredentialStore> store_;
  std::string service_;
  std::string account_;
};

// Used for log lines only. The map is keyed by the pair, so "a/b" with "c" and "a" with "b/c" stay
// apart there although their lines look the same.
std::string name_of(const std::string& service, const std::string& account) { return service + "/" + account; }

}  // namespace

void FakeCredentialStore::set_recorder(Recorder recorder) {
  std::lock_guard lock(mutex_);
  recorder_ = std::move(recorder);
}

// Calls a copy of the recorder with the lock released, because the recorder takes locks of its
// own: FakePlatform's writes to a log under its mutex.
void FakeCredentialStore::record(const std::string& line) {
  Recorder recorder;
  {
    std::lock_guard lock(mutex_);
    recorder = recorder_;
  }
  if (recorder) recorder(line);
}

Result<std::unique_ptr<CredentialEntry>> FakeCredentialStore::open(const std::string& service,
                                                                   const std::string& account) {
  record("credential open " + name_of(service, account));
  // Opening succeeds whether or not the credential exists; a missing one shows up at get or
  // delete. shared_from_this requires the store to be owned by a shared_ptr.
  return std::unique_ptr<CredentialEntry>(new FakeCredentialEntry(shared_from_this(), service, account));
}

// The error stays in force for every get until it is cleared with nullopt, and stored secrets are
// untouched meanwhile.
void FakeCredentialStore::fail_get(std::optional<CredentialError> error) {
  std::lock_guard lock(mutex_);
  get_error_ = error;
}

void FakeCredentialStore::fail_set(std::optional<CredentialError> error) {
  std::lock_guard lock(mutex_);
  set_error_ = error;
}

void FakeCredentialStore::fail_delete(std::optional<CredentialError> error) {
  std::lock_guard lock(mutex_);
  delete_error_ = error;
}

// Fills the store for a test without a recorder line and regardless of scripted errors.
void FakeCredentialStore::put(const std::string& service, const std::string& account, std::string secret) {
  std::lock_guard lock(mutex_);
  entries_[{service, account}] = std::move(secret);
}

// Reads without a recorder line and past any scripted error, so a test can check the store without
// changing the log.
std::optional<std::string> FakeCredentialStore::stored(const std::string& service, const std::string& account) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find({service, account});
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

std::size_t FakeCredentialStore::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

CredentialResult<std::string> FakeCredentialStore::get(const std::string& service, const std::string& account) {
  // Has to come before the guard below, since record() locks the same mutex itself.
  record("credential get " + name_of(service, account));
  std::lock_guard lock(mutex_);
  // A scripted error wins over a missing entry.
  if (get_error_) return credential_error<std::string>(*get_error_);
  auto it = entries_.find({service, account});
  if (it == entries_.end()) return credential_error<std::string>(CredentialError::no_entry);
  return credential_ok(it->second);
}

CredentialResult<CredentialUnit> FakeCredentialStore::set(const std::string& service, const std::string& account,
                                                          std::string_view secret) {
  record("credential set " + name_of(service, account));
  std::lock_guard lock(mutex_);
  // Returns before the write, so the earlier secret survives a failed set.
  if (set_error_) return credential_error<CredentialUnit>(*set_error_);
  entries_[{service, account}] = std::string(secret);
  return credential_ok(CredentialUnit{});
}

CredentialResult<CredentialUnit> FakeCredentialStore::remove(const std::string& service, const std::string& account) {
  record("credential delete " + name_of(service, account));
  std::lock_guard lock(mutex_);
  if (delete_error_) return credential_error<CredentialUnit>(*delete_error_);
  // erase gives the number removed; 0 means nothing was stored, so a second delete reports
  // no_entry.
  if (entries_.erase({service, account}) == 0) return credential_error<CredentialUnit>(CredentialError::no_entry);
  return credential_ok(CredentialUnit{});
}

}  // namespace shell::fake
