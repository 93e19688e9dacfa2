/*
 * Tallies counts and bytes per type in three separate maps, one each for adds, updates and events.
 * Each recording call adds to one map, and an exchange hands the totals out and starts that map
 * again from nothing. The field log is static and touches none of these counters.
 */
#include "Platform/Tidewell/Binary/OperationalStats.h"

#include <string>

#include "Platform/Tidewell/Binary/FieldsInfo.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Tidewell {

void OperationalStats::Add(const Sys::TypeInfo& type, std::int32_t size, Map& values)
{
    if (Counter* counter = values.Find(&type)) {
        // Diagnostics over a long session may pass the 32-bit range: wrap, never overflow.
        counter->Count = Sys::WrappingAdd(counter->Count, 1);
        counter->Bytes = Sys::WrappingAdd(counter->Bytes, size);
        return;
    }
    values.Add(&type, Counter{1, size});
}

std::vector<OperationalStats::Entry> OperationalStats::ExchangeStats(Map& values)
{
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(values.Count()));
    for (const auto& [type, counter] : values)
        entries.emplace_back(type, counter);
    // Cleared only after the copy, so each exchange reports what was counted since the one before.
    values.Clear();
    return entries;
}

bool OperationalStats::ExchangeStats(std::vector<Entry>& add, std::vector<Entry>& update, std::vector<Entry>& events)
{
    add = ExchangeStats(_add);
    update = ExchangeStats(_update);
    events = ExchangeStats(_events);
    return true;
}

void OperationalStats::OutputChangedFields(const Binary::FieldsInfo& info, std::int32_t written, std::uint32_t mask)
{
    std::string names;
    const auto fields = info.Fields();
    // The limit of 32 also keeps the shift defined, as the mask has 32 bits. A mask of 5 names
    // fields 0 and 2.
    for (std::size_t i = 0; i < fields.size() && i < 32; ++i) {
        if ((mask & (1u << i)) != 0) {
            names += fields[i].Field->Name();
            names += ' ';
        }
    }
    Core::Log::Message(info.Type().Name() + " " + std::to_string(written) + ": " + names);
}

} // namespace Tidewell
