#include "shell/resources.hpp"

#include <limits>

namespace shell {

ResourceId ResourceTable::add_erased(std::shared_ptr<void> object, std::type_index type) {
  std::lock_guard lock(mutex_);
  // 2^32 - 1 additions in one process would be needed to wrap; stop handing out ids instead.
  if (next_id_ == std::numeric_limits<ResourceId>::max()) return 0;
  ResourceId id = next_id_++;
  entries_.emplace(id, Entry{std::move(object), type});
  return id;
}

std::shared_ptr<void> ResourceTable::get_erased(ResourceId id, std::type_index type) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(id);
  if (it == entries_.end() || it->second.type != type) return nullptr;
  return it->second.object;
}

bool ResourceTable::close(ResourceId id) {
  std::shared_ptr<void> released;  // destroyed after the lock is let go
  std::lock_guard lock(mutex_);
  auto it = entries_.find(id);
  if (it == entries_.end()) return false;
  released = std::move(it->second.object);
  entries_.erase(it);
  return true;
}

std::size_t ResourceTable::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

std::optional<ResourceId> resource_id_arg(const Json& args) {
  if (!args.is_object()) return std::nullopt;
  auto it = args.find("rid");
  // Integers only; a page's JSON number may arrive as a signed or an unsigned one.
  if (it == args.end() || !it->is_number_integer()) return std::nullopt;
  if (it->is_number_unsigned() ? false : it->get<std::int64_t>() < 1) return std::nullopt;
  auto value = it->get<std::uint64_t>();
  if (value == 0 || value > std::numeric_limits<ResourceId>::max()) return std::nullopt;
  return static_cast<ResourceId>(value);
}

void resources_close(ResourceTable& table, CommandRequest request) {
  auto id = resource_id_arg(request.args);
  if (!id) return request.reply.reject("Invalid resource id");
  if (!table.close(*id)) return request.reply.reject("Unknown resource");
  request.reply.resolve(nullptr);
}

}  // namespace shell
