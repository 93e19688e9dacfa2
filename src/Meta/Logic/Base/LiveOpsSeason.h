#pragma once
// The season of a live-ops mode as the backend reports it. It sits below the root, which shows a
// copy of each mode's season; the modes know the record as `LiveOpsMode::SeasonInfoBrief` and the
// state as `LiveOpsMode::ESeasonState`, the names they are registered under
// ("Vorlenmark.Meta.LiveOpsMode+SeasonInfoBrief", "+ESeasonState"; tables in LiveOpsMode.cpp).

#include <cstdint>

#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Meta {

enum class ELiveOpsSeasonState : std::int32_t { Disabled = 0, Inactive = 1, Active = 2, Testing = 3 };
SYS_TYPE_OF(ELiveOpsSeasonState);

// Copied whole.
struct LiveOpsSeasonInfoBrief {
    SYS_TYPE(LiveOpsSeasonInfoBrief)

    ELiveOpsSeasonState State = ELiveOpsSeasonState::Disabled;
    // UTC Unix seconds.
    std::int64_t EndTime = 0;
    std::int32_t Current = 0;
    // The next day or group change, UTC Unix seconds.
    std::int64_t RotationTime = 0;
    std::int32_t Seed = 0;
    // The modes select their pass data by it.
    std::int32_t Version = 0;

    // Active, or Testing for a live-ops administrator (who may only see it: the servers decide
    // whether a Testing season may really be joined).
    bool CanJoin(bool isAdmin) const noexcept
    {
        return State == ELiveOpsSeasonState::Active || (State == ELiveOpsSeasonState::Testing && isAdmin);
    }
    // Against the current UTC time; negative once passed.
    std::int64_t RotationTimeLeft() const;
    std::int64_t EndTimeLeft() const;
    bool operator==(const LiveOpsSeasonInfoBrief&) const = default;
};

} // namespace Meta
