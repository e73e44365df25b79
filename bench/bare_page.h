// What the bare program's window shows: a page source linked with bench/bare_webkit.c. The
// one-paragraph page (bare_page.c, the program bare_webkit) or the program's own start document
// served from its asset table (bare_document.cpp, the program bare_document).
#ifndef BARE_PAGE_H
#define BARE_PAGE_H

#include <glib.h>
#include <libsoup/soup.h>

#ifdef __cplusplus
extern "C" {
#endif

// Called once before the window exists; whatever the source needs to serve (the table's context).
void bare_page_prepare(void);
// The custom scheme the pages are served on, and the address the window opens.
const char* bare_page_scheme(void);
const char* bare_page_address(void);
// The answer for one request path: the body, its content type (valid until the next call) and any
// headers the source adds; the caller owns the bytes.
GBytes* bare_page_serve(const char* path, const char** content_type, SoupMessageHeaders* headers);

#ifdef __cplusplus
}
#endif

#endif
