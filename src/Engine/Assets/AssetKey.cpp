#include "Engine/Assets/AssetKey.h"

namespace Engine {

namespace {
const std::string g_noAddress;
} // namespace

const std::string& AssetKey::address() const noexcept
{
    const auto* text = std::get_if<std::string>(&_value);
    return text ? *text : g_noAddress;
}

const Sys::Guid& AssetKey::guid() const noexcept
{
    const auto* guid = std::get_if<Sys::Guid>(&_value);
    return guid ? *guid : Sys::Guid::Empty;
}

std::string AssetKey::ToString() const
{
    return IsGuid() ? guid().ToString("N") : address();
}

std::size_t AssetKey::Hash() const noexcept
{
    // The kind is mixed in so that a text address never collides by design with a GUID key.
    if (IsGuid())
        return std::hash<Sys::Guid>{}(guid()) * 31u + 1u;
    return std::hash<std::string>{}(address()) * 31u;
}

} // namespace Engine
