#include "session_vault.hpp"

#include <sodium.h>

#include <functional>
#include <future>
#include <utility>

#include "failure_texts.hpp"
#include "service_cache.hpp"
#include "shell/context.hpp"
#include "shell/host.hpp"
#include "window_labels.hpp"

namespace quillmark {

namespace {

// Decodes one code point at `i`; returns 0 bytes consumed when the sequence is not valid UTF-8
// (overlong forms, surrogates and values past U+10FFFF included).
std::size_t decode_one(std::string_view s, std::size_t i, char32_t& cp) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  std::size_t len;
  char32_t min;
  if (c < 0x80) {
    cp = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    len = 2, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// Zeroes the host's UTF-16 copy of a secret when it goes out of scope.
class ZeroOnExit {
 public:
  explicit ZeroOnExit(std::u16string& s) : s_(s) {}
  ~ZeroOnExit() { sodium_memzero(s_.data(), s_.size() * sizeof(char16_t)); }
  ZeroOnExit(const ZeroOnExit&) = delete;
  ZeroOnExit& operator=(const ZeroOnExit&) = delete;

 private:
  std::u16string& s_;
};

// Runs `job` on the blocking pool and waits for it. A pool that drops the job or a job that throws
// answers "Credential store unavailable".
template <typename T>
shell::Result<T> run_blocking(shell::App& app, std::function<shell::Result<T>()> job) {
  // Only the job holds the promise, so a job destroyed unrun breaks it and wakes the waiter.
  auto promise = std::make_shared<std::promise<shell::Result<T>>>();
  auto result = promise->get_future();
  try {
    shell::host_spawn_blocking(app, [promise = std::move(promise), job = std::move(job)] {
      try {
        promise->set_value(job());
      } catch (...) {
        promise->set_value(shell::fail(texts::store_unavailable));
      }
    });
    return result.get();
  } catch (...) {
    // broken_promise: the job was destroyed without running; or the pool refused it.
    return shell::fail(texts::store_unavailable);
  }
}

// The entry moves into the blocking job, which owns it until the job ends.
using SharedEntry = std::shared_ptr<shell::CredentialEntry>;

}  // namespace

bool is_valid_utf8(std::string_view text) {
  char32_t cp;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = decode_one(text, i, cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::optional<std::u16string> encode_utf16(std::string_view utf8) {
  std::u16string out;
  // Never more units than bytes: the buffer is never reallocated, so no unzeroed copy is left behind.
  out.reserve(utf8.size());
  char32_t cp;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t n = decode_one(utf8, i, cp);
    if (n == 0) {
      sodium_memzero(out.data(), out.size() * sizeof(char16_t));
      return std::nullopt;
    }
    i += n;
    if (cp < 0x10000) {
      out.push_back(static_cast<char16_t>(cp));
    } else {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
  }
  return out;
}

shell::Result<std::unique_ptr<shell::CredentialEntry>> open_session_entry(shell::App& app,
                                                                          const shell::CallingWindow& window) {
  if (window.label != kMainWindow) return shell::fail(texts::session_access_denied);
  auto entry = app.platform().open_credential(app.context().config.identifier, session_account);
  if (!entry) return shell::fail(texts::store_unavailable);
  return std::move(entry).value();
}

namespace {

// What the vault can store and give back: valid UTF-8 without NUL (a NUL does not survive the
// store's text form) within both limits. Reads apply the same test as writes, so an entry that
// another program planted outside them is refused like one the page tried to write.
bool storable(std::string_view text) {
  if (text.size() > max_session_bytes || text.find('\0') != std::string_view::npos) return false;
  auto utf16 = encode_utf16(text);
  if (!utf16) return false;
  ZeroOnExit zero(*utf16);
  return utf16->size() <= max_session_utf16_units;
}

}  // namespace

shell::Result<std::optional<std::string>> read_session_task(shell::CredentialEntry& entry) {
  auto secret = entry.get_password();
  if (secret.ok()) {
    // The page receives the text as JSON, which only carries valid Unicode.
    if (!storable(*secret.value)) {
      sodium_memzero(secret.value->data(), secret.value->size());
      return shell::fail(texts::could_not_restore);
    }
    return std::optional<std::string>(std::move(*secret.value));
  }
  if (secret.error == shell::CredentialError::no_entry) return std::optional<std::string>{};
  return shell::fail(texts::could_not_restore);
}

shell::Result<void> write_session_task(shell::CredentialEntry& entry, std::string_view text) {
  if (!storable(text)) return shell::fail(texts::could_not_save);
  if (!entry.set_password(text).ok()) return shell::fail(texts::could_not_save);
  return {};
}

shell::Result<void> delete_session_task(shell::CredentialEntry& entry) {
  auto done = entry.delete_credential();
  if (done.ok() || done.error == shell::CredentialError::no_entry) return {};
  return shell::fail(texts::could_not_remove);
}

shell::Result<shell::Json> read_session(shell::App& app, const shell::CallingWindow& window) {
  auto opened = open_session_entry(app, window);
  if (!opened) return opened.failure();
  SharedEntry entry = std::move(opened).value();
  auto text = run_blocking<std::optional<std::string>>(app, [entry] { return read_session_task(*entry); });
  if (!text) return text.failure();
  if (!*text) return shell::Json(nullptr);
  return shell::Json(std::move(**text));
}

shell::Result<shell::Json> write_session(shell::App& app, const shell::CallingWindow& window,
                                         const std::string& value) {
  // The size test comes before the caller test.
  if (value.size() > max_session_bytes) return shell::fail(texts::session_too_large);
  auto opened = open_session_entry(app, window);
  if (!opened) return opened.failure();
  SharedEntry entry = std::move(opened).value();
  auto done = run_blocking<bool>(app, [entry, value]() -> shell::Result<bool> {
    auto written = write_session_task(*entry, value);
    if (!written) return written.failure();
    return true;
  });
  if (!done) return done.failure();
  return shell::Json(nullptr);
}

shell::Result<shell::Json> delete_session(shell::App& app, const shell::CallingWindow& window) {
  auto opened = open_session_entry(app, window);
  if (!opened) return opened.failure();
  // A sign-out: the account's cached answers go as well, whatever the store answers.
  forget_service_cache(app);
  SharedEntry entry = std::move(opened).value();
  auto done = run_blocking<bool>(app, [entry]() -> shell::Result<bool> {
    auto removed = delete_session_task(*entry);
    if (!removed) return removed.failure();
    return true;
  });
  if (!done) return done.failure();
  return shell::Json(nullptr);
}

}  // namespace quillmark
