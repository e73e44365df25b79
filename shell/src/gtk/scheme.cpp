// The asset protocol as WebKit sees it: the request's path goes to the shell's scheme handler and its
// plain answer becomes the response.

#include "gtk_platform.hpp"
#include "glib_holders.hpp"

namespace shell::gtk {

void GtkPlatform::on_scheme_request(WebKitURISchemeRequest* request) {
  SchemeRequest plain;
  const char* path = webkit_uri_scheme_request_get_path(request);
  plain.path = path ? path : "/";
  if (WebKitWebView* webview = webkit_uri_scheme_request_get_web_view(request))
    if (auto* window = window_of(webview)) plain.window = window->id;

  SchemeResponse answer;
  if (scheme_handler_) {
    answer = scheme_handler_(plain);
  } else {
    answer.status = 404;
    answer.content_type = "text/plain";
    answer.body = "Not found";
  }

  Held<GBytes, g_bytes_unref> bytes(g_bytes_new(answer.body.data(), answer.body.size()));
  ObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  ObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(answer.body.size())));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), answer.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Module scripts and style sheets with "crossorigin" are fetched in CORS mode, even from the
  // program's own origin.
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", asset_origin(identity_).c_str());
  for (const auto& [name, value] : answer.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  // The response takes the headers over: they must not be unreferenced here.
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace shell::gtk
