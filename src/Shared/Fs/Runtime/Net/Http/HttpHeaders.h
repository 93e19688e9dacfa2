#pragma once
// Header collections of requests, responses and contents, in insertion order. Names compare
// case-insensitively (ASCII) and keep the spelling of their first addition.
//
// Nothing that could split a header line reaches the wire: names must be HTTP tokens and values
// must not contain CR, LF or NUL. Add reports a bad header with Sys::FormatException;
// TryAddWithoutValidation refuses it by returning false.

#include <string>
#include <string_view>
#include <vector>

namespace Core::Net::Http {

class HttpHeaders {
public:
    struct Entry {
        std::string Name;
        std::vector<std::string> Values;
    };

    // Adds a value (a second value of a name joins the first one's entry).
    void Add(std::string_view name, std::string_view value);
    void Add(std::string_view name, const std::vector<std::string>& values);
    // The same without throwing: false when the name or value is not acceptable.
    bool TryAddWithoutValidation(std::string_view name, std::string_view value);
    // Removes every value of name; false when there was none.
    bool Remove(std::string_view name);
    bool Contains(std::string_view name) const noexcept { return Find(name) != nullptr; }
    // The values of name, or null.
    const std::vector<std::string>* TryGetValues(std::string_view name) const noexcept;
    void Clear() noexcept { _entries.clear(); }

    const std::vector<Entry>& Entries() const noexcept { return _entries; }
    bool Empty() const noexcept { return _entries.empty(); }

    // "Name: value1, value2\r\n" for each entry, in order; empty when there is none.
    std::string ToString() const;

    static bool IsValidName(std::string_view name) noexcept;
    static bool IsValidValue(std::string_view value) noexcept;
    static bool NameEquals(std::string_view a, std::string_view b) noexcept;

private:
    const Entry* Find(std::string_view name) const noexcept;
    Entry& GetOrAdd(std::string_view name);

    std::vector<Entry> _entries;
};

} // namespace Core::Net::Http
