#pragma once
// Per-type diagnostics of a world serializer (the binary one and the JSON one): how many objects
// were added, how many updates and events went through, and how many bytes each took.

#include <cstdint>
#include <utility>
#include <vector>

#include "Platform/Tidewell/Binary/BinaryFwd.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"

namespace Tidewell {

class OperationalStats {
public:
    // How many and how many bytes.
    struct Counter {
        std::int32_t Count = 0;
        std::int32_t Bytes = 0;
        friend bool operator==(const Counter&, const Counter&) = default;
    };
    using Entry = std::pair<const Sys::TypeInfo*, Counter>;
    using Map = Sys::Dictionary<const Sys::TypeInfo*, Counter>;

    // In `values`, the counter of `type` (starting from zero) counts one more and `size` bytes more.
    static void Add(const Sys::TypeInfo& type, std::int32_t size, Map& values);

    void OnAdd(const Sys::TypeInfo& type, std::int32_t size) { Add(type, size, _add); }
    void OnUpdate(const Sys::TypeInfo& type, std::int32_t size) { Add(type, size, _update); }
    void OnEvent(const Sys::TypeInfo& type, std::int32_t size) { Add(type, size, _events); }

    // The counters in the map's order; the map is emptied.
    static std::vector<Entry> ExchangeStats(Map& values);
    // The three lists at once, each map emptied; always true.
    bool ExchangeStats(std::vector<Entry>& add, std::vector<Entry>& update, std::vector<Entry>& events);

    // Logs at level Message "{type} {written}: {names}" for the fields of `info` whose bit is set
    // in `mask` (bit i is field i; fields from index 32 on cannot be named), each name followed by
    // a blank.
    static void OutputChangedFields(const Binary::FieldsInfo& info, std::int32_t written, std::uint32_t mask);

private:
    Map _add;
    Map _update;
    Map _events;
};

} // namespace Tidewell
