/*
 * Each event becomes a record with a name, a time and optional parameters, which Send keeps in
 * memory and then appends to the file as a line. An empty path turns the file off and leaves only
 * the memory buffer, which the name query searches.
 */
#include "Platform/Analytics/Local/LocalAnalyticsEngine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "Shared/Base/Sys/Time/DateTime.h"

namespace Platform::Analytics {

namespace {

// The mode decides between emptying ("wb") and appending ("ab"); both are binary, so line ends are
// written unchanged.
void WriteFile(const std::string& path, const std::string& text, const char* mode)
{
    std::FILE* file = std::fopen(path.c_str(), mode);
    if (file == nullptr)
        throw std::runtime_error("Cannot open the analytics log '" + path + "': " + std::strerror(errno));
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Closing flushes buffered data, so a full disk may show only here. It runs even after a short
    // write, so the file is always closed.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        throw std::runtime_error("Cannot write the analytics log '" + path + "'");
}

} // namespace

std::string LocalAnalyticsRecord::ToTsv() const
{
    std::string line = Name;
    line += '\t';
    line += Sys::DateTime::FromUnixTimeSeconds(Timestamp).ToString("yyyy'-'MM'-'dd HH':'mm':'ss.FFF");
    line += '\t';
    // Without parameters the third column is empty, but its tab is still written.
    if (Parameters) {
        bool first = true;
        for (const auto& [key, value] : *Parameters) {
            if (!first)
                line += ';';
            first = false;
            line += key;
            line += ':';
            line += value.ToText();
        }
    }
    line += '\n';
    return line;
}

LocalAnalyticsEngine::LocalAnalyticsEngine(std::string fileName) : _path(std::move(fileName))
{
    if (!_path.empty())
        WriteFile(_path, {}, "wb");
}

void LocalAnalyticsEngine::Send(const Core::AnalyticsEventPtr& event)
{
    LocalAnalyticsRecord record;
    record.Name = event->Name();
    // Events without a name are therefore found under "evt".
    if (record.Name.empty())
        record.Name = "evt";
    // Ticks are 100 ns each, so the integer division drops the fraction: 25,000,000 ticks give 2
    // seconds.
    record.Timestamp = (Sys::DateTime::UtcNow().Ticks() - Sys::DateTime::UnixEpochTicks) / 10'000'000;
    if (const auto* marker = As<ILocalAnalyticsEvent>(*event))
        record.Parameters = marker->Parameters(LocalView{});
    // Stored before the write, so a throwing WriteFile cannot lose the record.
    _buffer.push_back(record);
    if (!_path.empty())
        WriteFile(_path, record.ToTsv(), "ab");
}

std::vector<LocalAnalyticsRecord> LocalAnalyticsEngine::Enumerate(const std::string& eventName) const
{
    std::vector<LocalAnalyticsRecord> found;
    for (const auto& record : _buffer)
        if (record.Name == eventName)
            found.push_back(record);
    return found;
}

} // namespace Platform::Analytics
