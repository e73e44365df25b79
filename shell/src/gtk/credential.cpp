#include "glib_holders.hpp"
#include "credential.hpp"

#include <libsecret/secret.h>

#include <memory>
#include <string_view>

// A Secret Service proxy that never shows a prompt. libsecret asks to unlock a locked collection
// on its own when a store or delete meets one, and that prompt waits for an answer that a blocking
// thread cannot give: here every prompt fails at once as "locked", so the caller answers the
// vault's failure text instead of waiting.
extern "C" {
struct QmNoPromptService {
  SecretService parent;
};
struct QmNoPromptServiceClass {
  SecretServiceClass parent_class;
};
}

G_DEFINE_TYPE(QmNoPromptService, qm_no_prompt_service, SECRET_TYPE_SERVICE)

namespace {

void refuse_prompt(GError** error) {
  g_set_error_literal(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED, "The collection is locked");
}

GVariant* refuse_prompt_sync(SecretService*, SecretPrompt*, GCancellable*, const GVariantType*, GError** error) {
  refuse_prompt(error);
  return nullptr;
}

void refuse_prompt_async(SecretService* self, SecretPrompt*, const GVariantType*, GCancellable*,
                         GAsyncReadyCallback callback, gpointer user_data) {
  shell::gtk::ObjectPtr<GTask> task(g_task_new(self, nullptr, callback, user_data));
  GError* error = nullptr;
  refuse_prompt(&error);
  g_task_return_error(task.get(), error);
}

GVariant* refuse_prompt_finish(SecretService*, GAsyncResult* result, GError** error) {
  return static_cast<GVariant*>(g_task_propagate_pointer(G_TASK(result), error));
}

}  // namespace

static void qm_no_prompt_service_class_init(QmNoPromptServiceClass* klass) {
  klass->parent_class.prompt_sync = refuse_prompt_sync;
  klass->parent_class.prompt_async = refuse_prompt_async;
  klass->parent_class.prompt_finish = refuse_prompt_finish;
}

static void qm_no_prompt_service_init(QmNoPromptService*) {}

namespace shell::gtk {

namespace {

void free_item_list(GList* items) { g_list_free_full(items, g_object_unref); }

using ServicePtr = ObjectPtr<SecretService>;
using AttributesPtr = Held<GHashTable, g_hash_table_unref>;
using ValuePtr = Held<SecretValue, secret_value_unref>;
using ItemListPtr = Held<GList, free_item_list>;

constexpr const char* kContentType = "text/plain";

// A store that cannot be reached or is locked is "unavailable"; anything else it refuses is a
// platform failure. Neither is ever "no entry".
CredentialError classify(const GError* error) {
  if (!error) return CredentialError::platform_failure;
  if (error->domain == SECRET_ERROR && error->code == SECRET_ERROR_IS_LOCKED) return CredentialError::unavailable;
  if (error->domain == G_DBUS_ERROR || error->domain == G_IO_ERROR) return CredentialError::unavailable;
  return CredentialError::platform_failure;
}

bool is_text(std::string_view s) { return !s.empty() && g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr); }

class SecretEntry : public CredentialEntry {
 public:
  SecretEntry(std::string service, std::string account)
      : service_(std::move(service)), account_(std::move(account)), label_(account_ + "." + service_) {}

  CredentialResult<std::string> get_password() override {
    GError* raw = nullptr;
    ServicePtr service = connect(&raw);
    if (!service) return credential_error<std::string>(classify(ErrorPtr(raw).get()));

    // No unlock prompt: a locked collection is reported, so a blocking thread never waits on a
    // dialog that nobody may answer.
    const auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS);
    ItemListPtr items(secret_service_search_sync(service.get(), nullptr, attributes().get(), flags, nullptr, &raw));
    if (raw) return credential_error<std::string>(classify(ErrorPtr(raw).get()));
    if (!items) return credential_error<std::string>(CredentialError::no_entry);

    for (GList* l = items.get(); l; l = l->next) {
      auto* item = static_cast<SecretItem*>(l->data);
      if (secret_item_get_locked(item)) continue;
      ValuePtr value(secret_item_get_secret(item));
      if (!value) continue;
      gsize length = 0;
      const gchar* bytes = secret_value_get(value.get(), &length);
      // Stores differ in the content type they report, so the bytes decide: UTF-8 text or not.
      if (!bytes || !g_utf8_validate(bytes, static_cast<gssize>(length), nullptr)) {
        return credential_error<std::string>(CredentialError::bad_encoding);
      }
      return credential_ok(std::string(bytes, length));
    }
    // Found, but every match is locked or its secret could not be loaded.
    return credential_error<std::string>(CredentialError::unavailable);
  }

  CredentialResult<CredentialUnit> set_password(std::string_view secret) override {
    GError* raw = nullptr;
    ServicePtr service = connect(&raw);
    if (!service) return credential_error<CredentialUnit>(classify(ErrorPtr(raw).get()));

    ValuePtr value(secret_value_new(secret.data(), static_cast<gssize>(secret.size()), kContentType));
    // Without a schema the item carries the two attributes and nothing else; an item with the
    // same attributes in the collection is replaced.
    const gboolean stored = secret_service_store_sync(service.get(), nullptr, attributes().get(),
                                                      SECRET_COLLECTION_DEFAULT, label_.c_str(), value.get(),
                                                      nullptr, &raw);
    if (!stored) return credential_error<CredentialUnit>(classify(ErrorPtr(raw).get()));
    return credential_ok(CredentialUnit{});
  }

  CredentialResult<CredentialUnit> delete_credential() override {
    GError* raw = nullptr;
    ServicePtr service = connect(&raw);
    if (!service) return credential_error<CredentialUnit>(classify(ErrorPtr(raw).get()));

    // Not secret_service_clear_sync: it skips locked items and then reports "nothing removed"
    // without an error, which would read as "no entry" while the token stays.
    ItemListPtr items(secret_service_search_sync(service.get(), nullptr, attributes().get(), SECRET_SEARCH_ALL,
                                                 nullptr, &raw));
    if (raw) return credential_error<CredentialUnit>(classify(ErrorPtr(raw).get()));
    if (!items) return credential_error<CredentialUnit>(CredentialError::no_entry);
    for (GList* l = items.get(); l; l = l->next) {
      if (secret_item_get_locked(static_cast<SecretItem*>(l->data)))
        return credential_error<CredentialUnit>(CredentialError::unavailable);
    }
    for (GList* l = items.get(); l; l = l->next) {
      if (!secret_item_delete_sync(static_cast<SecretItem*>(l->data), nullptr, &raw))
        return credential_error<CredentialUnit>(classify(ErrorPtr(raw).get()));
    }
    return credential_ok(CredentialUnit{});
  }

 private:
  // A proxy of its own per call (not the process-wide shared one), of the type that never prompts.
  static ServicePtr connect(GError** error) {
    return ServicePtr(secret_service_open_sync(qm_no_prompt_service_get_type(), nullptr, SECRET_SERVICE_OPEN_SESSION,
                                               nullptr, error));
  }

  // The table refers to the entry's own strings, which outlive every call.
  AttributesPtr attributes() const {
    AttributesPtr table(g_hash_table_new(g_str_hash, g_str_equal));
    g_hash_table_insert(table.get(), const_cast<char*>("service"), const_cast<char*>(service_.c_str()));
    g_hash_table_insert(table.get(), const_cast<char*>("account"), const_cast<char*>(account_.c_str()));
    return table;
  }

  const std::string service_;
  const std::string account_;
  const std::string label_;
};

}  // namespace

Result<std::unique_ptr<CredentialEntry>> open_secret_entry(const std::string& service, const std::string& account) {
  // Attribute values travel as D-Bus strings: valid UTF-8 without NUL.
  if (!is_text(service) || !is_text(account) || service.find('\0') != std::string::npos ||
      account.find('\0') != std::string::npos) {
    return fail("invalid credential name");
  }
  return std::unique_ptr<CredentialEntry>(new SecretEntry(service, account));
}

}  // namespace shell::gtk
