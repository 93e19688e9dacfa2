#pragma once
// The messages of a match connection between a client and a remote raid host: joining, loading,
// the world snapshot, progress, countdown and start, the player's commands with their server time,
// the host's per-step changes, time scale, pings and command failures. Each is a world command, so
// it travels in the binary command form (type id, then its fields in declared order); the field
// lists are the wire contract. The in-process raid link uses a reduced message set of its own, so
// nothing here sends or answers these yet.
//
// Float fields are written at full precision whatever the serializer's half-float switch says: a
// time scale or a frame rate that comes back rounded would not be the value that was sent.
//
// Registered names: "Vorlenmark.Raid.Match.<Class>", the player record
// "Vorlenmark.Raid.Match.LoadMatchCommand+PlayerInfo".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Tidewell/Binary/SerializableByteSpan.h"
#include "Platform/Tidewell/World/WorldCommand.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Core/FlagEnum.h"

namespace Raid::Match {

enum class EJoinResult : std::int32_t {
    Ok = 0,
    IncompatibleProtocol = 1,
    TokenFailed = 2,
    ChallengeFailed = 3,
    MatchNotFound = 4,
    FailedToJoin = 5,
};
SYS_TYPE_OF(EJoinResult);

// No flag is defined yet.
enum class EMatchFlags : std::int32_t { None = 0 };
SYS_TYPE_OF(EMatchFlags);
SYS_FLAG_ENUM(EMatchFlags);

enum class ECommandFailReason : std::int32_t { None = 0, Buffer = 1, Delay = 2, Flood = 3, Match = 4 };
SYS_TYPE_OF(ECommandFailReason);

class EnumExtensions {
public:
    EnumExtensions() = delete;

    // True when the two masks share a set bit.
    static constexpr bool IsAnySet(EMatchFlags mask, EMatchFlags flags) noexcept { return HasAnyFlag(mask, flags); }
};

#define RAID_MATCH_MESSAGE(Name)                                                                                       \
    SYS_OBJECT(Name)                                                                                                   \
                                                                                                                       \
public:                                                                                                                \
    Name() = default;                                                                                                  \
    explicit Name(Sys::Blank b) noexcept : WorldCommand(b) {}

// Protocol version, the answer to the host's challenge and the access token.
class JoinMatchCommand final : public Tidewell::WorldCommand {
    RAID_MATCH_MESSAGE(JoinMatchCommand)
    std::string Version;
    std::string Challenge;
    std::string Token;
};

class JoinMatchReply final : public Tidewell::WorldCommand {
    RAID_MATCH_MESSAGE(JoinMatchReply)
    EJoinResult Result = EJoinResult::Ok;
};

// What the client is to load: the match, its steps per second, seed and rule set, the client's own
// player id, the match duration, the level name and the participants.
class LoadMatchCommand final : public Tidewell::WorldCommand {
    RAID_MATCH_MESSAGE(LoadMatchCommand)

    class PlayerInfo final : public Sys::Object {
        SYS_OBJECT(PlayerInfo)

    public:
        PlayerInfo() = default;
        explicit PlayerInfo(Sys::Blank b) noexcept : Object(b) {}

        std::uint32_t Id = 0;
        std::uint32_t Team = 0;
        std::string Nickname;
        // The hero model's name.
        std::string Model;
        bool IsBot = false;
        // Opaque per-player data.
        std::string UserData;
    };

    std::string MatchId;
    EMatchFlags Flags = EMatchFlags::None;
    std::uint32_t StepFrequency = 0;
    std::int32_t Seed = 0;
    std::string RuleSet;
    std::uint32_t PlayerId = 0;
    std::int32_t DurationInSeconds = 0;
    std::string Level;
    std::vector<std::shared_ptr<PlayerInfo>> Players;
};

// The world's full serialized state.
class CreateWorldCommand final : public Tidewell::WorldCommand {
    RAID_MATCH_MESSAGE(CreateWorldCommand)
    Tidewell::Binary::SerializableByteSpan Snapshot;
};

class LoadProgressCommand final : public Tidewell::WorldCommand {
    RAID_MATCH_MESSAGE(LoadProgressCommand)
    std::uint32_t Progress = 0;
};

// One player's loading progress, relayed by the host.
class LoadProgressEvent final : public Tidewell::WorldCommand {
    RAID_MATCH_MESSAGE(LoadProgressEvent)
    std::uint32_t PlayerId = 0;
    std::uint32_t Progress = 0;
};

class StartMatchCommand final : public Tidewell::WorldCommand {
    RAID_MATCH_MESSAGE(StartMatchCommand)
};

// One serialized raid command and the server time it refers to.
class PlayerStepCommand final : public Tidewell::WorldCommand {
    RAID_MATCH_MESSAGE(PlayerStepCommand)
    std::uint32_t ServerTime = 0;
    Sys::Array<std::uint8_t> Command;
};

// The delta packet of world steps.
class OverallChangesCommand final : public Tidewell::WorldCommand {
    RAID_MATCH_MESSAGE(OverallChangesCommand)
    Tidewell::Binary::SerializableByteSpan Payload;
};

class PlayerToggledCommand final : public Tidewell::WorldCommand {
    RAID_MATCH_MESSAGE(PlayerToggledCommand)
    std::uint32_t Id = 0;
    bool IsJoined = false;
};

class LoadLevelCommand final : public Tidewell::WorldCommand {
    RAID_MATCH_MESSAGE(LoadLevelCommand)
};

class CountdownMatchCommand final : public Tidewell::WorldCommand {
    RAID_MATCH_MESSAGE(CountdownMatchCommand)
    std::int32_t TimeInMs = 0;
};

class UpdateTimeScaleCommand final : public Tidewell::WorldCommand {
    RAID_MATCH_MESSAGE(UpdateTimeScaleCommand)
    float Value = 0;
};

class UpdateTimeScaleReply final : public Tidewell::WorldCommand {
    RAID_MATCH_MESSAGE(UpdateTimeScaleReply)
    float Value = 0;
};

class MatchPingCommand final : public Tidewell::WorldCommand {
    RAID_MATCH_MESSAGE(MatchPingCommand)
    std::int32_t ClientTime = 0;
    float FpsAvg = 0;
    std::int32_t RttMean = 0;
};

class MatchPingReply final : public Tidewell::WorldCommand {
    RAID_MATCH_MESSAGE(MatchPingReply)
    std::int32_t ClientTime = 0;
    std::int32_t ServerTime = 0;
};

class CommandFailedEvent final : public Tidewell::WorldCommand {
    RAID_MATCH_MESSAGE(CommandFailedEvent)
    ECommandFailReason Reason = ECommandFailReason::None;
};

#undef RAID_MATCH_MESSAGE

class MatchCommands {
public:
    MatchCommands() = delete;

    // A new array of the 17 message types, in wire-list order: a connection's serializer is built
    // from it, so the order is part of the protocol.
    static Sys::Array<const Sys::TypeInfo*> GetTypes();
};

} // namespace Raid::Match
