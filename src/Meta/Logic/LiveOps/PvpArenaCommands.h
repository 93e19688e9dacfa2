#pragma once
// The meta world commands of the PvP arena: the backend's group and top-list refreshes, the day
// reward and chest claims, the end of a shown fight result and the pass's debug points. Plain
// records; the root's handlers live with the arena (RootPvpArena.cpp). Registered
// "Vorlenmark.Meta.<Class>".

#include <cstdint>
#include <memory>
#include <string>

#include "Meta/Logic/LiveOps/LiveOpsCommands.h"
#include "Meta/Logic/LiveOps/PvpArenaState.h"
#include "Platform/Tidewell/World/WorldCommand.h"

namespace Meta {

// The participants and the top list come whole (IsFull) or as changes.
class RefreshPvpArenaStateCommand final
    : public RefreshLiveOpsStateCommand<PvpArenaState::GroupState, PvpArenaState::ParticipantInfoPvp> {
    SYS_OBJECT(RefreshPvpArenaStateCommand)

public:
    RefreshPvpArenaStateCommand() = default;
    explicit RefreshPvpArenaStateCommand(Sys::Blank b) noexcept : RefreshLiveOpsStateCommand(b), IsFull(false) {}

    bool IsFull = false;
};

class RefreshPvpArenaTopCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(RefreshPvpArenaTopCommand)

public:
    RefreshPvpArenaTopCommand() = default;
    explicit RefreshPvpArenaTopCommand(Sys::Blank b) noexcept : WorldCommand(b), IsFull(false) {}

    std::string GroupUid;
    PvpArenaState::Participants ParticipantsTop;
    bool IsFull = false;
};

class ClaimPvpArenaDailyRewardCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(ClaimPvpArenaDailyRewardCommand)

public:
    ClaimPvpArenaDailyRewardCommand() = default;
    explicit ClaimPvpArenaDailyRewardCommand(Sys::Blank b) noexcept : WorldCommand(b) {}
};

class ClaimPvpArenaChestCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(ClaimPvpArenaChestCommand)

public:
    ClaimPvpArenaChestCommand() = default;
    explicit ClaimPvpArenaChestCommand(Sys::Blank b) noexcept : WorldCommand(b), LeagueIndex(0) {}

    // Into the arena's ladder.
    std::int32_t LeagueIndex = 0;
};

class DebugSetPvpArenaPassPointsCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(DebugSetPvpArenaPassPointsCommand)

public:
    DebugSetPvpArenaPassPointsCommand() = default;
    explicit DebugSetPvpArenaPassPointsCommand(Sys::Blank b) noexcept : WorldCommand(b), Amount(0) {}

    std::int32_t Amount = 0;
};

// Sent once the result of a fight has been shown.
class ClearPvpArenaResultsCommand final : public Tidewell::WorldCommand {
    SYS_OBJECT(ClearPvpArenaResultsCommand)

public:
    ClearPvpArenaResultsCommand() = default;
    explicit ClearPvpArenaResultsCommand(Sys::Blank b) noexcept : WorldCommand(b) {}
};

} // namespace Meta
