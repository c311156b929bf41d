#include "registry/registry_key.h"

#include <cstddef>

namespace winsim::registry {

RegistryKey* RegistryKey::find_child(std::string_view name) const {
    auto it = children_.find(name);
    return it == children_.end() ? nullptr : it->second.get();
}

RegistryKey& RegistryKey::child(std::string_view name, bool* created) {
    auto it = children_.find(name);
    if (created) *created = it == children_.end();
    if (it != children_.end()) return *it->second;
    std::string spelled(name);
    auto& slot = children_[spelled];
    slot = std::make_unique<RegistryKey>(spelled);
    return *slot;
}

bool RegistryKey::remove_child(std::string_view name) {
    auto it = children_.find(name);
    if (it == children_.end()) return false;
    children_.erase(it);
    return true;
}

const RegistryValue* RegistryKey::find_value(std::string_view name) const {
    auto it = value_index_.find(name);
    return it == value_index_.end() ? nullptr : &values_[it->second];
}

void RegistryKey::set_value(std::string_view name, unsigned type, std::string data) {
    if (auto it = value_index_.find(name); it != value_index_.end()) {
        RegistryValue& value = values_[it->second];
        value.type = type;
        value.data = std::move(data);
        return;
    }
    value_index_.emplace(std::string(name), values_.size());
    values_.push_back(RegistryValue{std::string(name), type, std::move(data)});
}

bool RegistryKey::delete_value(std::string_view name) {
    auto it = value_index_.find(name);
    if (it == value_index_.end()) return false;
    const std::size_t position = it->second;
    value_index_.erase(it);
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(position));
    for (auto& [spelled, at] : value_index_)
        if (at > position) --at;
    return true;
}

bool RegistryKey::operator==(const RegistryKey& other) const {
    if (name_ != other.name_ || children_.size() != other.children_.size()) return false;
    if (values_.size() != other.values_.size()) return false;
    for (std::size_t i = 0; i < values_.size(); ++i) {
        const auto& a = values_[i];
        const auto& b = other.values_[i];
        if (a.name != b.name || a.type != b.type || a.data != b.data) return false;
    }
    auto a = children_.begin();
    auto b = other.children_.begin();
    for (; a != children_.end(); ++a, ++b)
        if (!(*a->second == *b->second)) return false;
    return true;
}

}  // namespace winsim::registry
