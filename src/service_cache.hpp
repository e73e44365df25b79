#pragma once

// What the webviews keep of the service on disk: answers with account data (a paper's page
// images, sent as private) stay in the web cache after the account signs out unless removed.

#include "shell/app.hpp"

namespace quillmark {

// Asks the platform to drop the webviews' cached answers of the service's origin; returns at once
// (any thread). The session token is never in that cache: only the page holds it.
void forget_service_cache(shell::App& app);

}  // namespace quillmark
