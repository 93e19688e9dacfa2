#pragma once
// Durations as text: three clock forms and six forms built from localized unit templates.

#include <cstdint>
#include <string>

#include "Platform/Localization/LParamString.h"
#include "Platform/Localization/StaticKeys.h"
#include "Shared/Base/Sys/Time/TimeSpan.h"

namespace Platform::Localization {

enum class DurationFormat : std::int32_t {
    Ss = 0, MmSs = 1, HhMmSs = 2, MinutesSeconds = 3, HoursMinutes = 4, DaysHours = 5,
    HoursMinutesSeconds = 6, DaysHoursMinutes = 7, Minutes = 8,
};

class DurationFormatter {
public:
    using Key2 = LKeyWith<std::int32_t, std::int32_t>;
    using Key3 = LKeyWith<std::int32_t, std::int32_t, std::int32_t>;
    static inline const std::shared_ptr<Key2> TimeMS = Key2::FromPlaceholder("[0]m[1]s");
    static inline const std::shared_ptr<Key2> TimeHM = Key2::FromPlaceholder("[0]h[1]m");
    static inline const std::shared_ptr<Key2> TimeDH = Key2::FromPlaceholder("[0]d[1]h");
    static inline const std::shared_ptr<Key3> TimeDHM = Key3::FromPlaceholder("[0]d[1]h[2]m");
    static inline const std::shared_ptr<Key3> TimeHMS = Key3::FromPlaceholder("[0]h[1]m[2]s");
    static inline const LKeyWithPtr<std::int32_t> TimeM = LKeyWith<std::int32_t>::FromPlaceholder("[0]m");

    static std::string ToString(Sys::TimeSpan duration, DurationFormat format);
    // Days and hours from a day up, hours and minutes from an hour up, else minutes and seconds.
    static std::string FormatTimeSmart(std::uint32_t seconds);
    static StaticKeyClass StaticKeys();
};

// A duration shown again (in the current language) whenever it is shown.
class LDuration final : public LString {
public:
    LDuration(Sys::TimeSpan duration, DurationFormat format) : _duration(duration), _format(format) {}
    std::string ToString() override { return DurationFormatter::ToString(_duration, _format); }
    ILKey* KeySource() override { return nullptr; }
    bool IsEmpty() const override { return false; }

private:
    Sys::TimeSpan _duration;
    DurationFormat _format;
};

} // namespace Platform::Localization
