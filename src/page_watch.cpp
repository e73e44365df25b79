#include "page_watch.hpp"

#include <map>
#include <memory>
#include <optional>

#include "focus_widget.hpp"
#include "main_window.hpp"
#include "window_labels.hpp"

namespace quillmark {
namespace {

struct PageState {
  bool silent = false;
  // Moves on with every report, so a check planned for an earlier silence does nothing.
  std::uint64_t generation = 0;
  std::optional<std::uint64_t> last_restart_ms;
};

// Touched on the event-loop thread only: the platform's reports and post_after's tasks run there.
class PageWatch : public std::enable_shared_from_this<PageWatch> {
 public:
  explicit PageWatch(shell::App& app) : app_(app) {}

  void on_report(shell::WindowId window, bool responsive) {
    PageState& state = pages_[window];
    ++state.generation;
    state.silent = !responsive;
    if (!responsive) check_after(window, state.generation, page_silence_limit_ms);
  }

 private:
  void check_after(shell::WindowId window, std::uint64_t generation, std::uint64_t delay_ms) {
    app_.platform().post_after(delay_ms, [weak = weak_from_this(), window, generation] {
      if (auto self = weak.lock()) self->check(window, generation);
    });
  }

  void check(shell::WindowId window, std::uint64_t generation) {
    auto it = pages_.find(window);
    if (it == pages_.end() || it->second.generation != generation || !it->second.silent) return;
    PageState& state = it->second;
    auto& platform = app_.platform();
    const auto label = platform.window_label(window);
    if (!label) {
      pages_.erase(it);
      return;
    }
    const std::uint64_t now = platform.now_ms();
    if (state.last_restart_ms && now < *state.last_restart_ms + page_restart_interval_ms) {
      check_after(window, generation, *state.last_restart_ms + page_restart_interval_ms - now);
      return;
    }
    state.last_restart_ms = now;
    state.silent = false;
    ++state.generation;
    (void)platform.restart_page(window, restart_page_of(*label));
  }

  shell::App& app_;
  std::map<shell::WindowId, PageState> pages_;
};

}  // namespace

std::string restart_page_of(const std::string& label) {
  if (label == kFocusWindow) return focus_window_options(std::nullopt).page;
  // The page's own address shows the Today page when it names no other.
  return main_window_options().page;
}

void watch_page_processes(shell::App& app) {
  auto watch = std::make_shared<PageWatch>(app);
  app.platform().set_page_responsiveness_handler(
      [watch](shell::WindowId window, bool responsive) { watch->on_report(window, responsive); });
}

}  // namespace quillmark
