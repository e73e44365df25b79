#pragma once

// The shell's resource table: objects that a page holds by id between calls (an offered update,
// for example) until it closes them with "resources.close". Thread-safe: any thread may add, get
// or close; one mutex guards the map.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <typeindex>
#include <unordered_map>

#include "shell/ipc.hpp"

namespace shell {


using ResourceId = std::uint32_t;

class ResourceTable {
 public:
  // Ids start at 1 and are never reused within a process, so a stale id cannot reach a newer object.
  template <typename T>
  ResourceId add(std::shared_ptr<T> object) {
    return add_erased(std::static_pointer_cast<void>(std::move(object)), typeid(T));
  }

  // The object under `id` when it is there and of type T; else null.
  template <typename T>
  std::shared_ptr<T> get(ResourceId id) const {
    return std::static_pointer_cast<T>(get_erased(id, typeid(T)));
  }

  // Drops the table's share of the object. False when no resource has that id.
  bool close(ResourceId id);

  std::size_t size() const;

 private:
  struct Entry {
    std::shared_ptr<void> object;
    std::type_index type;
  };
  ResourceId add_erased(std::shared_ptr<void> object, std::type_index type);
  std::shared_ptr<void> get_erased(ResourceId id, std::type_index type) const;

  mutable std::mutex mutex_;
  std::unordered_map<ResourceId, Entry> entries_;  // guarded by mutex_
  ResourceId next_id_ = 1;                         // guarded by mutex_
};

// Reads {"rid": id} from the call's arguments; none when it is missing or not a valid id.
std::optional<ResourceId> resource_id_arg(const Json& args);

// The "resources.close" operation: {rid} → null; an unknown or missing id is refused.
void resources_close(ResourceTable& table, CommandRequest request);

}  // namespace shell
