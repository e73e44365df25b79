#include "page_watch.hpp"

#include <algorithm>
#include <utility>

#include "focus_widget.hpp"
#include "main_window.hpp"
#include "window_labels.hpp"

namespace quillmark {
namespace {

// A page that answers nothing keeps a probe pending per second; more than this is never needed,
// since the oldest pending probe already covers what the younger ones would.
constexpr std::size_t kMaxProbes = 64;

std::uint64_t window_start(std::uint64_t now_ms) {
  return now_ms > page_watch_window_ms ? now_ms - page_watch_window_ms : 0;
}

}  // namespace

std::uint64_t page_late_ms(const std::vector<ProbeRecord>& probes, std::uint64_t now_ms) {
  const std::uint64_t from = window_start(now_ms);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
  for (const auto& p : probes) {
    const std::uint64_t due = p.sent_ms + page_answer_limit_ms;
    const std::uint64_t end = std::min(p.answered_ms.value_or(now_ms), now_ms);
    const std::uint64_t begin = std::max(due, from);
    if (end > begin) spans.emplace_back(begin, end);
  }
  std::sort(spans.begin(), spans.end());
  std::uint64_t late = 0;
  std::uint64_t reached = from;
  for (const auto& [begin, end] : spans) {
    const std::uint64_t start = std::max(begin, reached);
    if (end > start) late += end - start;
    reached = std::max(reached, end);
  }
  return late;
}

PageJudgement judge_page(const PageRecord& page, std::uint64_t now_ms) {
  if (!page.watched_since_ms || now_ms < *page.watched_since_ms + page_watch_window_ms) return {};
  const std::uint64_t late = page_late_ms(page.probes, now_ms);
  if (late * 2 <= page_watch_window_ms) return {PageVerdict::answering, late};
  if (page.last_restart_ms && now_ms < *page.last_restart_ms + page_restart_interval_ms)
    return {PageVerdict::waiting, late};
  return {PageVerdict::hung, late};
}

void record_probe(PageRecord& page, std::uint64_t id, bool answered, std::uint64_t now_ms) {
  if (!answered) {
    if (!page.watched_since_ms) page.watched_since_ms = now_ms;
    page.probes.push_back({id, now_ms, std::nullopt});
    return;
  }
  for (auto& p : page.probes)
    if (p.id == id && !p.answered_ms) p.answered_ms = now_ms;
}

PageAction step_page(PageRecord& page, std::uint64_t now_ms) {
  // An answered probe whose late stretch ended before the window no longer counts; of the pending
  // ones, past the bound, the younger go (the oldest covers them).
  const std::uint64_t from = window_start(now_ms);
  std::erase_if(page.probes, [&](const ProbeRecord& p) { return p.answered_ms && *p.answered_ms <= from; });
  for (auto it = page.probes.begin(); page.probes.size() > kMaxProbes && it != page.probes.end();) {
    const bool older_pending = std::any_of(page.probes.begin(), it, [](const ProbeRecord& p) { return !p.answered_ms; });
    it = (!it->answered_ms && older_pending) ? page.probes.erase(it) : it + 1;
  }

  const PageJudgement judged = judge_page(page, now_ms);
  if (judged.verdict == PageVerdict::answering && judged.late_ms == 0) page.restarts_in_a_row = 0;
  if (judged.verdict != PageVerdict::hung) return {};
  page.last_restart_ms = now_ms;
  ++page.restarts_in_a_row;
  page.watched_since_ms.reset();
  page.probes.clear();
  return {true, page.restarts_in_a_row >= page_notice_restarts};
}

// Touched on the event-loop thread only: the platform's reports and post_after's tasks run there.
void PageWatch::on_probe(shell::WindowId window, shell::PageProbe probe) {
  record_probe(pages_[window], probe.id, probe.answered, app_.platform().monotonic_ms());
}

void PageWatch::tick_after(std::uint64_t delay_ms) {
  app_.platform().post_after(delay_ms, [weak = weak_from_this()] {
    if (auto self = weak.lock()) self->tick();
  });
}

void PageWatch::tick() {
  auto& platform = app_.platform();
  const std::uint64_t now = platform.monotonic_ms();
  for (auto it = pages_.begin(); it != pages_.end();) {
    const auto label = platform.window_label(it->first);
    // A closed window is forgotten; its id is never given again.
    if (!label) {
      it = pages_.erase(it);
      continue;
    }
    const PageAction action = step_page(it->second, now);
    if (action.restart) (void)platform.restart_page(it->first, restart_page_of(*label, action.notice));
    ++it;
  }
  tick_after(page_watch_tick_ms);
}

std::string restart_page_of(const std::string& label, bool notice) {
  // The page's own address shows the Today page when it names no other.
  std::string page = label == kFocusWindow ? focus_window_options(std::nullopt).page : main_window_options().page;
  if (notice) page += std::string("?") + page_restart_notice_query;
  return page;
}

std::shared_ptr<PageWatch> watch_page_processes(shell::App& app) {
  auto watch = std::make_shared<PageWatch>(app);
  app.platform().set_page_probe_handler(
      [watch](shell::WindowId window, shell::PageProbe probe) { watch->on_probe(window, probe); });
  watch->tick_after(page_watch_tick_ms);
  return watch;
}

}  // namespace quillmark
