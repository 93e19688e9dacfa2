#pragma once
// Records every event it receives, in memory and as one tab-separated line per event in a file,
// so the events of a run can be inspected on the device and queried by name. The
// ILocalAnalyticsEvent marker only decides which parameters are kept.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Analytics/AnalyticsEvent.h"

namespace Platform::Analytics {

struct LocalAnalyticsRecord {
    std::string Name;
    // Whole seconds since 1970-01-01 UTC.
    std::int64_t Timestamp = 0;
    Core::Params Parameters;

    // name TAB "yyyy-MM-dd HH:mm:ss.FFF" (UTC) TAB k:v;k:v LF.
    std::string ToTsv() const;
};

class LocalAnalyticsEngine final : public Core::IAnalyticProcessor {
public:
    // A non-empty path is created or emptied now.
    explicit LocalAnalyticsEngine(std::string fileName);

    // Appends the record's line to the file (opened, written and closed each time); a write that
    // fails throws, and the record stays in memory.
    void Send(const Core::AnalyticsEventPtr& event) override;
    void SetUserId(const std::optional<std::string>&) override {}
    void Stop() override {}

    const std::vector<LocalAnalyticsRecord>& Enumerate() const noexcept { return _buffer; }
    std::vector<LocalAnalyticsRecord> Enumerate(const std::string& eventName) const;

private:
    std::string _path;
    std::vector<LocalAnalyticsRecord> _buffer;
};

} // namespace Platform::Analytics
