#pragma once

// A page that never hands its loop back (a lesson widget's script stuck in a loop) keeps its whole
// window from answering. The host ends such a page's process and loads the window's page anew.

#include <cstdint>
#include <string>

#include "shell/app.hpp"

namespace quillmark {

// How long a page may go without answering before its process is ended.
inline constexpr std::uint64_t page_silence_limit_ms = 15'000;
// At most one restart a window in this time; a page that stops answering again sooner waits.
inline constexpr std::uint64_t page_restart_interval_ms = 60'000;

// The page a window loads after a restart: the main window's Today page (never the lesson or page
// it was on, which may be what hangs), the widget's own page.
std::string restart_page_of(const std::string& label);

// Watches the page process of every window, on the event loop; installed once, before the first
// window opens.
void watch_page_processes(shell::App& app);

}  // namespace quillmark
