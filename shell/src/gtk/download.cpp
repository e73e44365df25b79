/*
 * Saves the downloads a web context starts, or cancels them. Each new download is checked against
 * the caller's rule first, and only an accepted one gets the two handlers that do the rest. When
 * WebKit asks for a destination, the suggested name is cleaned, an empty file is created under a
 * free name, and WebKit is told to write over it. A failed download finds that file again through
 * its own destination, so the handlers share no state.
 */
#include "download.hpp"

#include <cstdio>
#include <system_error>

#include "glib_holders.hpp"
#include "shell/file_name.hpp"

namespace shell::gtk {

std::string download_file_name(const std::string& suggested) {
  std::string name = suggested;
  // Both kinds of slash count as separators: "a/b\c.pdf" becomes "c.pdf", and "docs/" leaves
  // nothing, which ends as "download".
  if (auto slash = name.find_last_of("/\\"); slash != std::string::npos) name.erase(0, slash + 1);
  std::string clean;
  // The bytes are read as unsigned so that those of UTF-8 sequences (0x80 and up) pass the test;
  // as signed values they would be negative and be dropped.
  for (unsigned char c : name)
    if (c >= 0x20 && c != 0x7f) clean.push_back(static_cast<char>(c));
  while (!clean.empty() && (clean.front() == ' ' || clean.front() == '.')) clean.erase(0, 1);
  while (!clean.empty() && clean.back() == ' ') clean.pop_back();
  // A paper's title can make a name longer than the file system takes, and then nothing is saved.
  return clean.empty() ? "download" : fit_file_name(clean);
}

std::optional<std::filesystem::path> reserve_download_path(const std::filesystem::path& folder,
                                                           const std::string& name) {
  std::error_code ignored;
  // An error here needs no handling: without the folder the first fopen fails, the candidate does
  // not exist, and the loop gives up.
  std::filesystem::create_directories(folder, ignored);
  const std::filesystem::path base(name);
  // Only the last extension is split off, so a second "a.tar.gz" becomes "a.tar (1).gz".
  const std::string stem = base.stem().string();
  const std::string extension = base.extension().string();
  for (int n = 0; n < 10000; ++n) {
    const auto candidate =
        folder / (n == 0 ? name : fit_file_name(stem, " (" + std::to_string(n) + ")", extension));
    // "x": created only if it does not exist, so two downloads never share a name.
    if (std::FILE* file = std::fopen(candidate.c_str(), "wx")) {
      std::fclose(file);
      return candidate;
    }
    if (!std::filesystem::exists(candidate, ignored)) return std::nullopt;  // not a name clash: give up
  }
  return std::nullopt;
}

std::filesystem::path download_folder() {
  if (const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); dir && *dir) return dir;
  return std::filesystem::path(g_get_home_dir()) / "Downloads";
}

namespace {

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  auto path = reserve_download_path(download_folder(), download_file_name(suggested ? suggested : ""));
  if (!path) {
    webkit_download_cancel(download);
    return TRUE;
  }
  // The destination is passed as a file URI, which escapes characters such as spaces; on_failed
  // converts it back to a path.
  StringPtr uri(g_filename_to_uri(path->c_str(), nullptr, nullptr));
  if (!uri) {
    webkit_download_cancel(download);
    return TRUE;
  }
  // The empty file just reserved is ours to replace.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, uri.get());
  return TRUE;
}

void on_failed(WebKitDownload* download, GError*, gpointer) {
  // Leave no empty or partial file behind under the reserved name.
  if (const char* destination = webkit_download_get_destination(download)) {
    StringPtr path(g_filename_from_uri(destination, nullptr, nullptr));
    if (path) std::remove(path.get());
  }
}

}  // namespace

void connect_downloads(WebKitWebContext* context, std::function<bool(const std::string& uri)> allowed) {
  // The rule must outlive this call, so it lives on the heap; the signal connection owns it and
  // deletes it when the handler is disconnected.
  auto* rule = new std::function<bool(const std::string&)>(std::move(allowed));
  g_signal_connect_data(
      context, "download-started",
      G_CALLBACK(+[](WebKitWebContext*, WebKitDownload* download, gpointer d) {
        const auto& allowed = *static_cast<std::function<bool(const std::string&)>*>(d);
        WebKitURIRequest* request = webkit_download_get_request(download);
        const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
        if (!uri || !allowed(uri)) {
          webkit_download_cancel(download);
          return;
        }
        g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
        g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
      }),
      rule, [](gpointer d, GClosure*) { delete static_cast<std::function<bool(const std::string&)>*>(d); },
      GConnectFlags(0));
}

}  // namespace shell::gtk
