#pragma once

// A page that does not hand its loop back (a lesson widget's script stuck in a loop, or one that
// keeps the page busy and lets it answer only now and then) keeps its whole window from answering.
// The host ends such a page's process and loads the window's page anew.
//
// The platform probes each page about every second. The decision below is a pure function of the
// probes' times on the monotonic clock, so setting the wall clock changes nothing.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/app.hpp"

namespace quillmark {

// A probe answered later than this after it was sent was answered late.
inline constexpr std::uint64_t page_answer_limit_ms = 2'000;
// The stretch over which a page is judged: hung when, for more than half of it, it owed an answer
// later than the limit. A page is judged once it has been watched this long since it loaded.
inline constexpr std::uint64_t page_watch_window_ms = 15'000;
// At most one restart a window in this time; a page that hangs again sooner waits.
inline constexpr std::uint64_t page_restart_interval_ms = 60'000;
// From this restart in a row on, the page comes back with a notice of why it was restarted.
inline constexpr unsigned page_notice_restarts = 2;
// How often the watch looks at every window.
inline constexpr std::uint64_t page_watch_tick_ms = 1'000;

// One probe: when it was sent and when the page ran it, on the monotonic clock.
struct ProbeRecord {
  std::uint64_t id = 0;
  std::uint64_t sent_ms = 0;
  std::optional<std::uint64_t> answered_ms;
};

// What the watch keeps of one window.
struct PageRecord {
  // The first probe of the current page process: the page is judged from a whole window on.
  std::optional<std::uint64_t> watched_since_ms;
  std::vector<ProbeRecord> probes;  // of the current page process, the old ones dropped
  std::optional<std::uint64_t> last_restart_ms;
  // Restarts with no whole window of answers in time between them; 0 once the page answered in
  // time for a whole window.
  unsigned restarts_in_a_row = 0;
};

// The time within the window that ends at `now_ms` during which the page owed an answer later than
// the limit: from a probe's limit until its answer (or now), the probes' stretches joined.
std::uint64_t page_late_ms(const std::vector<ProbeRecord>& probes, std::uint64_t now_ms);

enum class PageVerdict {
  unjudged,   // watched for less than a window since it loaded
  answering,  // late for at most half of the window
  hung,       // late for most of the window: restart it
  waiting,    // hung, but restarted less than the interval ago
};

struct PageJudgement {
  PageVerdict verdict = PageVerdict::unjudged;
  std::uint64_t late_ms = 0;
};

// The verdict on one window at `now_ms`; changes nothing.
PageJudgement judge_page(const PageRecord& page, std::uint64_t now_ms);

// A probe reported by the platform, stamped with the monotonic clock.
void record_probe(PageRecord& page, std::uint64_t id, bool answered, std::uint64_t now_ms);

struct PageAction {
  bool restart = false;
  bool notice = false;  // the restarted page says why it was restarted
};

// One look at a window: drops probes that no longer count, judges, and on a restart notes it
// (the next page process starts with no probes and a new watch).
PageAction step_page(PageRecord& page, std::uint64_t now_ms);

// The page a window loads after a restart: the main window's Today page (never the lesson or page
// it was on, which may be what hangs), the widget's own page; with `notice`, the address asks the
// page to say it was restarted because it stopped answering.
std::string restart_page_of(const std::string& label, bool notice = false);

// The query the page looks for (index.html?<this>): it was restarted because it stopped answering.
inline constexpr const char* page_restart_notice_query = "restarted=unanswered";

// The watch over every window's page process, on the event-loop thread: it records the
// platform's probes and looks at every window each tick.
class PageWatch : public std::enable_shared_from_this<PageWatch> {
 public:
  explicit PageWatch(shell::App& app) : app_(app) {}
  void on_probe(shell::WindowId window, shell::PageProbe probe);
  // Looks at every window, forgets the closed ones, restarts the hung; then plans the next tick.
  void tick();
  void tick_after(std::uint64_t delay_ms);
  std::size_t watched_windows() const { return pages_.size(); }

 private:
  shell::App& app_;
  std::map<shell::WindowId, PageRecord> pages_;
};

// Watches the page process of every window, on the event loop; installed once, before the first
// window opens. The watch lives as long as the platform's probe handler.
std::shared_ptr<PageWatch> watch_page_processes(shell::App& app);

}  // namespace quillmark
