#pragma once

// The sign-in session in the system's credential store: one entry under the application
// identifier and the account "session", opened anew for every command. Only the main window may
// use it; every store call runs on the blocking pool.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/app.hpp"
#include "shell/ipc.hpp"
#include "shell/platform.hpp"
#include "shell/result.hpp"

namespace quillmark {

inline constexpr const char* session_account = "session";
// The host's own limit, in UTF-8 bytes.
inline constexpr std::size_t max_session_bytes = 16384;
// The credential store's limit: 2560 bytes of UTF-16, kept here so every backend behaves alike.
inline constexpr std::size_t max_session_utf16_units = 1280;

// "Session access denied" for any window but "main"; "Credential store unavailable" when the
// entry cannot be opened.
shell::Result<std::unique_ptr<shell::CredentialEntry>> open_session_entry(shell::App& app,
                                                                          const shell::CallingWindow& window);

// The stored text, or none when nothing is stored; "Could not restore session" otherwise, also for
// a stored text that a write would have refused (over either limit, not UTF-8, holding a NUL).
shell::Result<std::optional<std::string>> read_session_task(shell::CredentialEntry& entry);
// "Could not save session" when the store refuses the text, also for one over 1280 UTF-16 units,
// one that is not UTF-8 or one holding a NUL, which could not be read back.
shell::Result<void> write_session_task(shell::CredentialEntry& entry, std::string_view text);
// Success also when nothing was stored; "Could not remove session" otherwise.
shell::Result<void> delete_session_task(shell::CredentialEntry& entry);

// The commands, as their async tasks run them: each waits for its store call on the blocking pool.
shell::Result<shell::Json> read_session(shell::App& app, const shell::CallingWindow& window);
shell::Result<shell::Json> write_session(shell::App& app, const shell::CallingWindow& window,
                                         const std::string& value);
shell::Result<shell::Json> delete_session(shell::App& app, const shell::CallingWindow& window);

// UTF-16 code units of a UTF-8 text; none when the text is not valid UTF-8.
std::optional<std::u16string> encode_utf16(std::string_view utf8);
bool is_valid_utf8(std::string_view text);

}  // namespace quillmark
