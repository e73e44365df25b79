#pragma once

// Downloads a page starts (a `download` link to a blob address the page made: an exported mind
// map, a raw PDF) are saved in the user's download folder under a name that is free there.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <webkit2/webkit2.h>

namespace shell::gtk {

// The file name a download is saved under: the last path part of what the page suggested, with
// control characters dropped, cut to the file system's 255 bytes keeping the extension;
// "download" when nothing usable is left.
std::string download_file_name(const std::string& suggested);

// Creates, exclusively, the first free file among "name", "stem (1).ext", "stem (2).ext", … in
// folder (numbered names cut to fit as well) and returns its path; nothing that exists is ever reused. Empty when none could be made.
std::optional<std::filesystem::path> reserve_download_path(const std::filesystem::path& folder,
                                                           const std::string& name);

// The user's download folder (XDG), or ~/Downloads when the desktop names none.
std::filesystem::path download_folder();

// Saves every download of the context whose address `allowed` accepts; cancels the others.
void connect_downloads(WebKitWebContext* context, std::function<bool(const std::string& uri)> allowed);

}  // namespace shell::gtk
