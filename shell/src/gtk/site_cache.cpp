// Removing one site's cached answers from the web context's data manager (WebKit names each
// site's data by its host, or by the registrable domain above it).

#include "gtk_platform.hpp"

#include "shell/url.hpp"

namespace shell::gtk {
namespace {

constexpr auto kCacheTypes = static_cast<WebKitWebsiteDataTypes>(WEBKIT_WEBSITE_DATA_MEMORY_CACHE |
                                                                 WEBKIT_WEBSITE_DATA_DISK_CACHE);

bool names_host(const std::string& name, const std::string& host) {
  if (name == host) return true;
  return host.size() > name.size() && host.compare(host.size() - name.size(), name.size(), name) == 0 &&
         host[host.size() - name.size() - 1] == '.';
}

struct Removal {
  WebKitWebsiteDataManager* manager;  // one reference, released when the removal is handed on
  std::string host;
};

void on_fetched(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Removal> removal(static_cast<Removal*>(data));
  auto* manager = WEBKIT_WEBSITE_DATA_MANAGER(source);
  GList* all = webkit_website_data_manager_fetch_finish(manager, result, nullptr);
  GList* site = nullptr;
  for (GList* i = all; i; i = i->next) {
    auto* entry = static_cast<WebKitWebsiteData*>(i->data);
    const char* name = webkit_website_data_get_name(entry);
    if (name && names_host(name, removal->host)) site = g_list_prepend(site, entry);
  }
  // The removal keeps its own references to the entries it is given.
  if (site) webkit_website_data_manager_remove(manager, kCacheTypes, site, nullptr, nullptr, nullptr);
  g_list_free(site);
  g_list_free_full(all, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
  g_object_unref(removal->manager);
}

}  // namespace

void GtkPlatform::clear_site_cache(const std::string& origin) {
  const auto url = parse_url(origin);
  if (!url) return;
  WebKitWebsiteDataManager* manager = webkit_web_context_get_website_data_manager(web_context());
  auto* removal = new Removal{WEBKIT_WEBSITE_DATA_MANAGER(g_object_ref(manager)), url->host};
  webkit_website_data_manager_fetch(manager, kCacheTypes, nullptr, &on_fetched, removal);
}

}  // namespace shell::gtk
