/*
 * Queues the clearing as a platform task; the task holds a reference, so the platform must outlive
 * it.
 */
#include "service_cache.hpp"

namespace quillmark {

void forget_service_cache(shell::App& app) {
  auto& platform = app.platform();
  platform.post([&platform] { platform.clear_site_cache(QUILLMARK_SERVICE_ORIGIN); });
}

}  // namespace quillmark
