// The libsecret backend against a real Secret Service. tests/native/run-keyring.sh runs these
// inside a private D-Bus session: with gnome-keyring unlocked (QM_KEYRING=unlocked), with a
// collection the test locks (QM_KEYRING=lockable), and with no Secret Service on the bus at all
// (QM_KEYRING=absent). Elsewhere they skip.

#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "gtk/credential.hpp"
#include "session_vault.hpp"

namespace {

using shell::CredentialError;

std::string keyring_mode() {
  const char* mode = std::getenv("QM_KEYRING");
  return mode ? mode : "";
}

#define REQUIRE_KEYRING(mode)                                                      \
  do {                                                                             \
    if (keyring_mode() != (mode)) GTEST_SKIP() << "run by tests/native/run-keyring.sh"; \
  } while (0)

// A service name of its own per process, so runs never see each other's items.
std::string test_service() { return "app.quillmark.credential-test." + std::to_string(getpid()); }

std::unique_ptr<shell::CredentialEntry> open_entry(const std::string& service) {
  auto entry = shell::gtk::open_secret_entry(service, "session");
  EXPECT_TRUE(entry.ok());
  return std::move(entry).value();
}

struct Unref {
  void operator()(gpointer p) const { g_object_unref(p); }
};
struct ListFree {
  void operator()(GList* l) const { g_list_free_full(l, g_object_unref); }
};

// Every item stored under the service, as the Secret Service sees it.
struct StoredItem {
  std::string label;
  std::vector<std::pair<std::string, std::string>> attributes;
};

std::vector<StoredItem> items_of(const std::string& service) {
  std::unique_ptr<SecretService, Unref> ss(secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, nullptr));
  if (!ss) return {};
  std::unique_ptr<GHashTable, decltype(&g_hash_table_unref)> query(g_hash_table_new(g_str_hash, g_str_equal),
                                                                   &g_hash_table_unref);
  g_hash_table_insert(query.get(), const_cast<char*>("service"), const_cast<char*>(service.c_str()));
  std::unique_ptr<GList, ListFree> found(
      secret_service_search_sync(ss.get(), nullptr, query.get(), SECRET_SEARCH_ALL, nullptr, nullptr));
  std::vector<StoredItem> out;
  for (GList* l = found.get(); l; l = l->next) {
    auto* item = static_cast<SecretItem*>(l->data);
    StoredItem s;
    gchar* label = secret_item_get_label(item);
    s.label = label ? label : "";
    g_free(label);
    GHashTable* attrs = secret_item_get_attributes(item);
    GHashTableIter it;
    gpointer k, v;
    g_hash_table_iter_init(&it, attrs);
    while (g_hash_table_iter_next(&it, &k, &v)) {
      // gnome-keyring reports the item's type as "xdg:schema" once it has read the item back from
      // its keyring file (an item stored without a schema is of the generic type); that marker is
      // the store's own, not one the entry wrote.
      if (std::string_view(static_cast<char*>(k)) == "xdg:schema") continue;
      s.attributes.emplace_back(static_cast<char*>(k), static_cast<char*>(v));
    }
    g_hash_table_unref(attrs);
    std::sort(s.attributes.begin(), s.attributes.end());
    out.push_back(std::move(s));
  }
  return out;
}

// Writes a secret under the entry's attributes that is not UTF-8 text, as another program might.
bool store_foreign(const std::string& service, const std::string& bytes, const char* content_type) {
  std::unique_ptr<SecretService, Unref> ss(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, nullptr));
  if (!ss) return false;
  std::unique_ptr<GHashTable, decltype(&g_hash_table_unref)> attrs(g_hash_table_new(g_str_hash, g_str_equal),
                                                                   &g_hash_table_unref);
  g_hash_table_insert(attrs.get(), const_cast<char*>("service"), const_cast<char*>(service.c_str()));
  g_hash_table_insert(attrs.get(), const_cast<char*>("account"), const_cast<char*>("session"));
  SecretValue* value = secret_value_new(bytes.data(), static_cast<gssize>(bytes.size()), content_type);
  const gboolean ok = secret_service_store_sync(ss.get(), nullptr, attrs.get(), SECRET_COLLECTION_DEFAULT, "foreign",
                                                value, nullptr, nullptr);
  secret_value_unref(value);
  return ok;
}

std::string read_answer(shell::CredentialEntry& entry) {
  auto r = quillmark::read_session_task(entry);
  if (!r) return "err " + r.error();
  return *r ? "text " + **r : "none";
}

TEST(SecretStore, WriteReadDeleteThroughTheVault) {
  REQUIRE_KEYRING("unlocked");
  const std::string service = test_service() + ".vault";
  auto entry = open_entry(service);
  EXPECT_EQ(read_answer(*entry), "none");

  const std::string session = "{\"token\":\"t\xC3\xA9\",\"name\":\"\xF0\x9F\x98\x80 \xF0\x9D\x84\x9E\"}";
  ASSERT_TRUE(quillmark::write_session_task(*entry, session).ok());
  EXPECT_EQ(read_answer(*entry), "text " + session);

  // A fresh entry, as every command opens one.
  EXPECT_EQ(read_answer(*open_entry(service)), "text " + session);

  // Over the store's limit: refused, and the stored text stays.
  EXPECT_EQ(quillmark::write_session_task(*entry, std::string(1281, 'x')).error(), "Could not save session");
  EXPECT_EQ(read_answer(*entry), "text " + session);

  ASSERT_TRUE(quillmark::delete_session_task(*entry).ok());
  EXPECT_EQ(read_answer(*entry), "none");
  EXPECT_TRUE(quillmark::delete_session_task(*entry).ok());  // nothing stored: still success
}

TEST(SecretStore, OneItemWithServiceAndAccountOnly) {
  REQUIRE_KEYRING("unlocked");
  const std::string service = test_service() + ".item";
  auto entry = open_entry(service);
  ASSERT_TRUE(entry->set_password("first-secret").ok());
  ASSERT_TRUE(entry->set_password("second-secret").ok());

  const auto items = items_of(service);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].label, "session." + service);
  EXPECT_EQ(items[0].attributes,
            (std::vector<std::pair<std::string, std::string>>{{"account", "session"}, {"service", service}}));
  auto got = entry->get_password();
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(*got.value, "second-secret");
  ASSERT_TRUE(entry->delete_credential().ok());
  EXPECT_TRUE(items_of(service).empty());
}

TEST(SecretStore, NothingStoredIsNoEntry) {
  REQUIRE_KEYRING("unlocked");
  auto entry = open_entry(test_service() + ".never");
  EXPECT_EQ(entry->get_password().error, CredentialError::no_entry);
  EXPECT_EQ(entry->delete_credential().error, CredentialError::no_entry);
}

TEST(SecretStore, ASecretThatIsNotTextIsAFailure) {
  REQUIRE_KEYRING("unlocked");
  struct Case {
    std::string name;
    std::string bytes;
    const char* content_type;
  };
  const std::vector<Case> cases = {
      {"invalid UTF-8", "\xFF\xFE\xFD", "text/plain"},
      {"an encoded surrogate", "ab\xED\xA0\x80", "text/plain"},
      {"binary bytes", std::string("\x00\x9F\x92\x96", 4), "application/octet-stream"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string service = test_service() + ".foreign";
    ASSERT_TRUE(store_foreign(service, c.bytes, c.content_type));
    auto entry = open_entry(service);
    const auto got = entry->get_password();
    EXPECT_FALSE(got.ok());
    EXPECT_EQ(got.error, CredentialError::bad_encoding);
    EXPECT_EQ(read_answer(*entry), "err Could not restore session");
    ASSERT_TRUE(entry->delete_credential().ok());
  }
}

// A NUL does not survive the store's text form: the vault refuses it on write, so nothing is
// stored that the next start could not restore.
TEST(SecretStore, ATextWithANulIsRefusedOnWrite) {
  REQUIRE_KEYRING("unlocked");
  auto entry = open_entry(test_service() + ".nul");
  ASSERT_TRUE(quillmark::write_session_task(*entry, "kept").ok());
  EXPECT_EQ(quillmark::write_session_task(*entry, std::string("a\0b", 3)).error(), "Could not save session");
  EXPECT_EQ(read_answer(*entry), "text kept");
  ASSERT_TRUE(entry->delete_credential().ok());
}

TEST(SecretStore, NamesTheStoreCannotHoldAreRefused) {
  for (const auto& [service, account] : std::vector<std::pair<std::string, std::string>>{
           {"", "session"}, {"app.id", ""}, {"app\xFF", "session"}, {std::string("app\0id", 6), "session"}}) {
    EXPECT_FALSE(shell::gtk::open_secret_entry(service, account).ok());
  }
}

// A locked collection must never read as "nothing stored".
TEST(SecretStoreLocked, ALockedCollectionIsAFailure) {
  REQUIRE_KEYRING("lockable");
  const std::string service = test_service() + ".locked";
  auto entry = open_entry(service);
  ASSERT_TRUE(entry->set_password("kept").ok());

  std::unique_ptr<SecretService, Unref> ss(
      secret_service_get_sync(SECRET_SERVICE_LOAD_COLLECTIONS, nullptr, nullptr));
  ASSERT_TRUE(ss);
  std::unique_ptr<SecretCollection, Unref> collection(
      secret_collection_for_alias_sync(ss.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, nullptr));
  ASSERT_TRUE(collection);
  GList objects{collection.get(), nullptr, nullptr};
  ASSERT_EQ(secret_service_lock_sync(ss.get(), &objects, nullptr, nullptr, nullptr), 1);

  const auto got = entry->get_password();
  EXPECT_FALSE(got.ok());
  EXPECT_NE(got.error, CredentialError::no_entry);
  EXPECT_EQ(read_answer(*entry), "err Could not restore session");

  // Writes and deletes never wait on an unlock prompt: they fail at once, and a delete that
  // removed nothing is no "no entry" while the token stays.
  EXPECT_EQ(entry->set_password("new").error, CredentialError::unavailable);
  EXPECT_EQ(quillmark::write_session_task(*entry, "new").error(), "Could not save session");
  EXPECT_EQ(entry->delete_credential().error, CredentialError::unavailable);
  EXPECT_EQ(quillmark::delete_session_task(*entry).error(), "Could not remove session");

  EXPECT_EQ(items_of(service).size(), 1u) << "the locked entry is still there";
}

TEST(SecretStoreAbsent, NoSecretServiceIsAFailureNotNothingStored) {
  REQUIRE_KEYRING("absent");
  auto entry = open_entry(test_service() + ".absent");
  const auto got = entry->get_password();
  EXPECT_FALSE(got.ok());
  EXPECT_EQ(got.error, CredentialError::unavailable);
  EXPECT_EQ(entry->set_password("x").error, CredentialError::unavailable);
  EXPECT_EQ(entry->delete_credential().error, CredentialError::unavailable);
  EXPECT_EQ(read_answer(*entry), "err Could not restore session");
  EXPECT_EQ(quillmark::write_session_task(*entry, "x").error(), "Could not save session");
  EXPECT_EQ(quillmark::delete_session_task(*entry).error(), "Could not remove session");
}

}  // namespace
