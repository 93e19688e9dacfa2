#pragma once
// The address of an asset in the catalogue: a text address or a GUID. The two kinds never equal
// each other, even when the text spells the GUID.

#include <cstddef>
#include <functional>
#include <string>
#include <variant>

#include "Shared/Base/Sys/Time/Guid.h"

namespace Engine {

class AssetKey {
public:
    AssetKey() = default;
    AssetKey(std::string address) : _value(std::move(address)) {}
    AssetKey(const char* address) : _value(std::string(address)) {}
    AssetKey(const Sys::Guid& guid) : _value(guid) {}

    bool IsGuid() const noexcept { return std::holds_alternative<Sys::Guid>(_value); }
    // The text address; empty for a GUID key.
    const std::string& address() const noexcept;
    // The GUID; Sys::Guid::Empty for a text key.
    const Sys::Guid& guid() const noexcept;
    // The address, or the GUID's lowercase "N" text (for messages and logs).
    std::string ToString() const;

    friend bool operator==(const AssetKey&, const AssetKey&) = default;
    std::size_t Hash() const noexcept;

private:
    std::variant<std::string, Sys::Guid> _value;
};

} // namespace Engine

template <>
struct std::hash<Engine::AssetKey> {
    std::size_t operator()(const Engine::AssetKey& key) const noexcept { return key.Hash(); }
};
