/*
 * Fixed error strings that the commands wrap with shell::fail or pass to reject, kept together so
 * that one wording serves several callers.
 */
#pragma once

// The host's failure texts, exactly as the page receives them.

namespace quillmark::texts {

// For a call from the wrong window: focus_widget_action requires kFocusWindow, the other users
// kMainWindow.
inline constexpr const char* denied = "Denied";
inline constexpr const char* session_access_denied = "Session access denied";
inline constexpr const char* store_unavailable = "Credential store unavailable";
inline constexpr const char* session_too_large = "Session too large";
inline constexpr const char* could_not_restore = "Could not restore session";
inline constexpr const char* could_not_save = "Could not save session";
inline constexpr const char* could_not_remove = "Could not remove session";
// For a deadline already reached, or more than max_focus_ahead_ms away.
inline constexpr const char* invalid_deadline = "Invalid deadline";
inline constexpr const char* unknown_action = "Unknown action";
inline constexpr const char* could_not_open_focus = "Could not open the focus window";
inline constexpr const char* could_not_close_focus = "Could not close the focus window";
inline constexpr const char* could_not_deliver = "Could not deliver the action";
inline constexpr const char* could_not_reopen = "Could not reopen Quillmark";

}  // namespace quillmark::texts
