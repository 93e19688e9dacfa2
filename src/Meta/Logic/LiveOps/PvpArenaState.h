#pragma once
// The PvP arena's season group and its days. The season state mirrors what the arena's server
// reports: the season's top list, the player's own standing, the battle log and the keys the
// player keeps per league; each server day puts the player into a day group of its own, whose
// placement decides promotion and demotion. The participant records travel in the backend's JSON.
// Registered "Vorlenmark.Meta.PvpArenaState" (with "+ParticipantInfoPvp", "+FindEnemyReply",
// "+BattleLogItem", "+ParticipantInfoCopy", "+GroupState", "+GroupStateTotal") and
// "Vorlenmark.Meta.PvpArenaDayState".

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Meta/Logic/LiveOps/LiveOpsState.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"

namespace Meta {

class PvpArenaDayState;

class PvpArenaState final : public LiveOpsState {
    SYS_OBJECT(PvpArenaState)

public:
    using ELeague = Resources::PvpArena::ELeague;

    class ParticipantInfoPvp : public ParticipantInfoScored {
        SYS_OBJECT(ParticipantInfoPvp)

    public:
        ParticipantInfoPvp() = default;
        explicit ParticipantInfoPvp(Sys::Blank b) noexcept
            : ParticipantInfoScored(b), ScoreGroup(0), BattlesGroup(0), DeckId(0), AttackDeckId(0), LeagueIdx(0), DefensesAvailable(0)
        {
        }

        // The scored fields and every field of this class but BattlesGroup.
        void CopyFrom(const ParticipantInfoPvp& other);
        void AddScoreGroup(std::int32_t delta) { ScoreGroup = AddScoreStatic(ScoreGroup, delta); }
        bool Equals(const ParticipantInfoBase& other) const override;
        std::string ToString() const override;

        // The score in the current day group; Score is the season total.
        std::uint32_t ScoreGroup = 0;
        std::uint32_t BattlesGroup = 0;
        // The defense deck's id (CalculateDeckId) and the attack deck's.
        std::uint32_t DeckId = 0;
        std::uint32_t AttackDeckId = 0;
        std::int32_t LeagueIdx = 0;
        // The day group the participant is in.
        std::string DayUid;
        std::int32_t DefensesAvailable = 0;
    };

    // The backend's answer to a search for an opponent.
    class FindEnemyReply final : public ParticipantInfoPvp {
        SYS_OBJECT(FindEnemyReply)

    public:
        FindEnemyReply() = default;
        explicit FindEnemyReply(Sys::Blank b) noexcept : ParticipantInfoPvp(b) {}

        std::string UserUid;
    };

    class BattleLogItem final : public Sys::Object {
        SYS_OBJECT(BattleLogItem)

    public:
        BattleLogItem() = default;
        explicit BattleLogItem(Sys::Blank) noexcept : Time(0), ScoreDelta(0), DeckId(0) {}

        std::int64_t Time = 0;
        std::shared_ptr<ParticipantInfoPvp> Enemy;
        // The player's score change.
        std::int32_t ScoreDelta = 0;
        std::uint32_t DeckId = 0;
    };

    // The player's own standing as the server sends it.
    struct ParticipantInfoCopy {
        SYS_TYPE(ParticipantInfoCopy)

        std::int32_t LeagueIdx = 0;
        std::int32_t DefensesAvailable = 0;
        std::uint32_t ScoreGroup = 0;
        std::uint32_t Score = 0;
        std::string DayUid;

        static ParticipantInfoCopy CopyFrom(const ParticipantInfoPvp& participant);
    };

    using Participants = Sys::Dictionary<std::string, std::shared_ptr<ParticipantInfoPvp>>;
    using BattleLog = Sys::Dictionary<std::string, std::shared_ptr<BattleLogItem>>;

    // Copied whole on every refresh.
    struct GroupState {
        SYS_TYPE(GroupState)

        std::int32_t SeasonIdx = 0;
        std::int32_t Seed = 0;
        // Keys the player may still earn today (the server counts them).
        std::uint32_t KeysAvailable = 0;
        // Today's defenses and their wins.
        std::uint32_t DefenseBattlesCount = 0;
        std::uint32_t DefenseWinsCount = 0;
        BattleLog BattleLogItems;
        ParticipantInfoCopy Participant;
    };

    // A record of the backends.
    struct GroupStateTotal {
        SYS_TYPE(GroupStateTotal)

        std::int32_t SeasonIdx = 0;
        std::int32_t Seed = 0;
        std::uint32_t DayIdx = 0;
    };

    using Placed = PlayerPlaceInfo<std::shared_ptr<ParticipantInfoPvp>>;
    using Players = std::vector<std::pair<std::string, std::shared_ptr<ParticipantInfoPvp>>>;
    using ScoreFunc = std::function<std::uint32_t(const ParticipantInfoPvp&)>;
    using KeysByLeague = Sys::Dictionary<ELeague, std::uint32_t>;
    // The reward application of the root: the reward and the event it is announced with.
    using ApplyRewardFunc = std::function<void(const std::shared_ptr<Resources::ChestRewardData>& chest,
                                               const std::function<std::shared_ptr<ApplyRewardEvent>()>& createEvent)>;

    explicit PvpArenaState(Sys::Blank b) noexcept : LiveOpsState(b), _battlesCount(0), _winsCount(0) {}
    PvpArenaState(Tidewell::IWorld& world, std::string groupUid, const GroupState& groupState,
                  std::shared_ptr<Resources::PvpArena> data);

    const GroupState& State() const noexcept { return _groupState; }
    const Participants& ParticipantsTotal() const noexcept { return _participantsTop; }
    std::uint32_t ScoreTotal() const noexcept { return _groupState.Participant.Score; }
    std::uint32_t ScoreGroup() const noexcept { return _groupState.Participant.ScoreGroup; }
    // The ladder entry at the own league index (clamped).
    Resources::PvpArena::LeagueData LeagueData() const;
    std::uint32_t BattlesCount() const noexcept { return _battlesCount; }
    std::uint32_t WinsCount() const noexcept { return _winsCount; }
    const KeysByLeague& KeysByLeagueIndex() const noexcept { return _keysByLeagueIndex; }
    const std::shared_ptr<PvpArenaDayState>& DayCurrent() const noexcept { return _dayCurrent; }
    const std::shared_ptr<PvpArenaDayState>& DayPrevious() const noexcept { return _dayPrevious; }
    const std::shared_ptr<Resources::PvpArena>& Data() const noexcept { return _data; }
    void Initialize(std::shared_ptr<Resources::PvpArena> data) { _data = std::move(data); }
    // Newest first.
    std::vector<std::shared_ptr<BattleLogItem>> BattleLogOrdered() const;

    // A new day uid rolls the current day into the previous slot; the group state is stored
    // whole; the day group takes the participants.
    void Refresh(const GroupState& groupState, const Participants* participants, bool isFull);
    // The top list takes the participants.
    void RefreshTop(const Participants* participantsTop, bool isFull);
    // With isFull the dictionary is replaced (none empties it); otherwise each entry replaces,
    // adds or (without a participant) removes that user.
    static void RefreshParticipants(Participants& current, const Participants* actual, bool isFull);

    // A fight of the player finished; the keys it earned.
    std::uint32_t OnFinishRaid(Raid::ELeave leave);
    bool ClaimDailyReward(IVillageEnvironment& env);
    bool OnClaimChestReward(std::int32_t leagueIndex, const ApplyRewardFunc& applyReward);
    void AddChestKey(const Resources::PvpArenaLeagueData& leagueData, std::uint32_t amount);
    // 0 (with an Error line) for a chest price of 0.
    std::uint32_t CalculateNumberAvailableChests(std::uint32_t keysToOpenChest) const;

    // None without a day, participants or data.
    std::optional<std::vector<Placed>> DistributeDayPlayersGroup(const PvpArenaDayState* dayState) const;
    std::optional<std::vector<Placed>> DistributeActualPlayersGroup() const;
    std::optional<std::vector<Placed>> DistributeActualPlayersTotal() const;
    std::vector<Placed> DistributePlayersGroup(const Participants& players, std::uint32_t up, std::uint32_t down) const;
    static std::vector<Placed> DistributePlayersTotal(const Participants& players);
    // Ordered by the score, then premium first, then level, then user id (the platform's text
    // comparison); places 1, 2, 3 ... without ties.
    static std::vector<Placed> DistributePlayers(const Participants& players, const ScoreFunc& scoreFunc, std::uint32_t up,
                                                 std::uint32_t down, const CanPromoteCallback<std::shared_ptr<ParticipantInfoPvp>>& canPromote,
                                                 const CanDemoteCallback<std::shared_ptr<ParticipantInfoPvp>>& canDemote);
    static std::shared_ptr<Common::Resources::BaseRewardData> GetReward(const Placed& currentPlayer,
                                                                        const Resources::PvpArenaLeagueData& leagueData);
    // No demotion below the first ladder entry and no promotion above the last.
    EPromote CheckPromote(EPromote promote, std::int32_t leagueIdx) const;

    static std::string EncodeRaidId(const std::string& requestId, const std::string& userUid);
    // (none, none) unless the id splits at "_" into exactly two parts.
    static std::pair<std::optional<std::string>, std::optional<std::string>> DecodeRaidId(const std::string& raidId);

protected:
    void OnDestroy() override;

private:
    Participants _participantsTop;
    GroupState _groupState;
    std::uint32_t _battlesCount = 0;
    std::uint32_t _winsCount = 0;
    KeysByLeague _keysByLeagueIndex;
    std::shared_ptr<PvpArenaDayState> _dayCurrent;
    std::shared_ptr<PvpArenaDayState> _dayPrevious;
    std::shared_ptr<Resources::PvpArena> _data;
};

class PvpArenaDayState final : public Tidewell::WorldObject {
    SYS_OBJECT(PvpArenaDayState)

public:
    using Participants = PvpArenaState::Participants;

    explicit PvpArenaDayState(Sys::Blank b) noexcept
        : WorldObject(b), _leagueIdx(0), _battlesCount(0), _winsCount(0), _defenseBattlesCount(0), _defenseWinsCount(0)
    {
    }
    PvpArenaDayState(Tidewell::IWorld& world, std::string groupUid, std::int32_t leagueIdx);

    const std::string& GroupUid() const noexcept { return _groupUid; }
    // The player's league index when the day began.
    std::int32_t LeagueIdx() const noexcept { return _leagueIdx; }
    const Participants& GetParticipants() const noexcept { return _participants; }
    std::uint32_t BattlesCount() const noexcept { return _battlesCount; }
    std::uint32_t WinsCount() const noexcept { return _winsCount; }
    std::uint32_t DefenseBattlesCount() const noexcept { return _defenseBattlesCount; }
    std::uint32_t DefenseWinsCount() const noexcept { return _defenseWinsCount; }

    void OnFinishRaid(Raid::ELeave leaveType);
    void Refresh(const Participants* participants, bool isFull, std::uint32_t defenseBattlesCount, std::uint32_t defenseWinsCount);

private:
    std::string _groupUid;
    std::int32_t _leagueIdx = 0;
    Participants _participants;
    std::uint32_t _battlesCount = 0;
    std::uint32_t _winsCount = 0;
    std::uint32_t _defenseBattlesCount = 0;
    std::uint32_t _defenseWinsCount = 0;
};

} // namespace Meta
