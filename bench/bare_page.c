// The one-paragraph page of the bare program: one static document, nothing else.

#include "bare_page.h"

// Every request path gets the same constant HTML, with no state or preparation behind it.
static const char kPage[] =
    "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"UTF-8\">\n<title>Bare</title>\n"
    "</head>\n<body>\n<h1>Bare WebKitGTK</h1>\n<p>One static page from a custom scheme.</p>\n</body>\n</html>\n";

void bare_page_prepare(void) {}

const char* bare_page_scheme(void) { return "bare"; }

// Must begin with the scheme bare_page_scheme returns.
const char* bare_page_address(void) { return "bare://localhost/index.html"; }

GBytes* bare_page_serve(const char* path, const char** content_type, SoupMessageHeaders* headers) {
  (void)path;
  (void)headers;
  *content_type = "text/html";
  // Wraps the array without copying, as static storage allows; minus one drops the terminating
  // NUL.
  return g_bytes_new_static(kPage, sizeof kPage - 1);
}
