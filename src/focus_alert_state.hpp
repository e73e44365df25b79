#pragma once

// The end-of-focus alert's generation counter, registered once as managed state. Every
// schedule_focus call from the main window bumps it (one fetch_add on the event-loop thread);
// each alert thread keeps its own handle and reads it once (one load) when it wakes. The counter
// lives as long as any holder.

#include <atomic>
#include <cstdint>
#include <memory>

namespace quillmark {

struct FocusAlert {
  std::shared_ptr<std::atomic<std::uint64_t>> generation = std::make_shared<std::atomic<std::uint64_t>>(0);
};

}  // namespace quillmark
