#include "Shared/Fs/Runtime/Net/Http/HttpHeaders.h"

#include <algorithm>

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Core::Net::Http {
namespace {

bool IsTokenChar(unsigned char c) noexcept
{
    if (c >= 'a' && c <= 'z')
        return true;
    if (c >= 'A' && c <= 'Z')
        return true;
    if (c >= '0' && c <= '9')
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

unsigned char Lower(unsigned char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

} // namespace

bool HttpHeaders::IsValidName(std::string_view name) noexcept
{
    return !name.empty() &&
           std::all_of(name.begin(), name.end(), [](char c) { return IsTokenChar(static_cast<unsigned char>(c)); });
}

bool HttpHeaders::IsValidValue(std::string_view value) noexcept
{
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool HttpHeaders::NameEquals(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(static_cast<unsigned char>(a[i])) != Lower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

const HttpHeaders::Entry* HttpHeaders::Find(std::string_view name) const noexcept
{
    for (const auto& entry : _entries)
        if (NameEquals(entry.Name, name))
            return &entry;
    return nullptr;
}

HttpHeaders::Entry& HttpHeaders::GetOrAdd(std::string_view name)
{
    for (auto& entry : _entries)
        if (NameEquals(entry.Name, name))
            return entry;
    _entries.push_back({std::string(name), {}});
    return _entries.back();
}

void HttpHeaders::Add(std::string_view name, std::string_view value)
{
    if (!IsValidName(name))
        throw Sys::FormatException("The header name '" + std::string(name) + "' has an invalid format.");
    if (!IsValidValue(value))
        throw Sys::FormatException("The value of header '" + std::string(name) +
                                  "' contains a line break or NUL character.");
    GetOrAdd(name).Values.emplace_back(value);
}

void HttpHeaders::Add(std::string_view name, const std::vector<std::string>& values)
{
    for (const auto& value : values)
        if (!IsValidValue(value))
            throw Sys::FormatException("The value of header '" + std::string(name) +
                                      "' contains a line break or NUL character.");
    for (const auto& value : values)
        Add(name, value);
}

bool HttpHeaders::TryAddWithoutValidation(std::string_view name, std::string_view value)
{
    if (!IsValidName(name) || !IsValidValue(value))
        return false;
    GetOrAdd(name).Values.emplace_back(value);
    return true;
}

bool HttpHeaders::Remove(std::string_view name)
{
    const auto it = std::find_if(_entries.begin(), _entries.end(),
                                 [&](const Entry& entry) { return NameEquals(entry.Name, name); });
    if (it == _entries.end())
        return false;
    _entries.erase(it);
    return true;
}

const std::vector<std::string>* HttpHeaders::TryGetValues(std::string_view name) const noexcept
{
    const Entry* entry = Find(name);
    return entry ? &entry->Values : nullptr;
}

std::string HttpHeaders::ToString() const
{
    std::string text;
    for (const auto& entry : _entries) {
        text += entry.Name;
        text += ": ";
        for (std::size_t i = 0; i < entry.Values.size(); ++i) {
            if (i > 0)
                text += ", ";
            text += entry.Values[i];
        }
        text += "\r\n";
    }
    return text;
}

} // namespace Core::Net::Http
