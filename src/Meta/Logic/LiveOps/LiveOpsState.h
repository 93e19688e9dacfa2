#pragma once
// The group states of the live-ops modes and the participant records the modes and their backends
// exchange. A state is the profile's copy of one server group: its uid, a dungeon of its own that
// belongs to no act, the seed of that dungeon and (for most modes) the group's participants by
// user id. The records travel in the backends' JSON under the field names registered here.
//
// Also the league placement of a ranked group: places (ties share one), then who moves up from
// the top and who moves down from the bottom, as the mode's callbacks decide.
// Registered "Vorlenmark.Meta.StandaloneDungeon", "Vorlenmark.Meta.LiveOpsStateBase",
// "Vorlenmark.Meta.LiveOpsState" (with "+ParticipantInfoBase" ... "+ParticipantInfo", "+EFlags",
// "+EPromote") and "Vorlenmark.Meta.LiveOpsStateParticipants".

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Meta/Logic/LiveOps/LiveOpsMode.h"
#include "Meta/Logic/Root/Acts.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Core/FlagEnum.h"

namespace Meta {

// A dungeon of the profile that belongs to no act: the live-ops states' own.
class StandaloneDungeon final : public DungeonBase {
    SYS_OBJECT(StandaloneDungeon)

public:
    explicit StandaloneDungeon(Sys::Blank b) noexcept : DungeonBase(b) {}
    StandaloneDungeon(Tidewell::IWorld& world, std::shared_ptr<Resources::Dungeon> data);

    std::shared_ptr<Resources::Dungeon> BaseData() const override { return _data; }
    const std::shared_ptr<Resources::Dungeon>& Data() const noexcept { return _data; }

private:
    std::shared_ptr<Resources::Dungeon> _data;
};

class LiveOpsStateBase : public Tidewell::WorldObject {
    SYS_OBJECT(LiveOpsStateBase)

public:
    explicit LiveOpsStateBase(Sys::Blank b) noexcept : WorldObject(b) {}
    LiveOpsStateBase(Tidewell::IWorld& world, std::string groupUid) : WorldObject(world), _groupUid(std::move(groupUid)) {}

    const std::string& GroupUid() const noexcept { return _groupUid; }
    // What a live-ops raid carries to tell its group: 0 for an empty uid, else the CRC-64/ISO of
    // the uid's UTF-8 bytes.
    std::uint64_t FingerPrint() const { return FingerPrintOf(_groupUid); }
    static std::uint64_t FingerPrintOf(std::string_view groupUid);
    // A mode's fingerprint without a current state.
    static constexpr std::uint64_t NoStateFingerPrint = 0xFFFFFFFFFFFFFFFFull;

protected:
    void SetGroupUid(std::string groupUid) { _groupUid = std::move(groupUid); }

private:
    std::string _groupUid;
};

class LiveOpsState : public LiveOpsStateBase {
    SYS_OBJECT(LiveOpsState)

public:
    enum class EFlags : std::int32_t { None = 0, Premium = 1, PremiumPvpBattlePass = 2, EmblemReserved0 = 4, PremiumAdvanced = 8 };
    friend SYS_TYPE_OF(EFlags);
    enum class EPromote : std::int32_t { Pending = 0, Stay = 1, Up = 2, Down = 3 };
    friend SYS_TYPE_OF(EPromote);

    // A participant as every mode knows them. The nickname is never printed.
    class ParticipantInfoBase : public Sys::Object {
        SYS_OBJECT(ParticipantInfoBase)

    public:
        ParticipantInfoBase() = default;
        explicit ParticipantInfoBase(Sys::Blank) noexcept : Level(0), Flags(EFlags::None) {}

        bool IsPremium() const noexcept { return (static_cast<std::int32_t>(Flags) & 1) != 0; }
        bool IsPvpBattlePassPremium() const noexcept { return (static_cast<std::int32_t>(Flags) & 2) != 0; }
        bool IsAdvancedPremium() const noexcept { return (static_cast<std::int32_t>(Flags) & 8) != 0; }
        void CopyFrom(const ParticipantInfoBase& other);
        // Value equality with a record of this class or a derived one.
        virtual bool Equals(const ParticipantInfoBase& other) const;
        std::string ToString() const override;

        std::string Nickname;
        // The dragon power's level.
        std::int32_t Level = 0;
        EFlags Flags = EFlags::None;
        Sys::Array<std::uint16_t> Customization;
    };

    class ParticipantInfoDeckable : public ParticipantInfoBase {
        SYS_OBJECT(ParticipantInfoDeckable)

    public:
        ParticipantInfoDeckable() = default;
        explicit ParticipantInfoDeckable(Sys::Blank b) noexcept : ParticipantInfoBase(b) {}
        bool Equals(const ParticipantInfoBase& other) const override;
        std::string ToString() const override;

        Sys::Array<LiveOpsMode::DeckItem> Deck;
    };

    class ParticipantInfoScored : public ParticipantInfoBase {
        SYS_OBJECT(ParticipantInfoScored)

    public:
        ParticipantInfoScored() = default;
        explicit ParticipantInfoScored(Sys::Blank b) noexcept : ParticipantInfoBase(b), TimeSpent(0), Score(0) {}

        void AddScore(std::int32_t delta) { Score = AddScoreStatic(Score, delta); }
        // The 32-bit sum taken as a signed value, never below 0.
        static std::uint32_t AddScoreStatic(std::uint32_t score, std::int32_t delta) noexcept;
        void CopyFrom(const ParticipantInfoScored& other);
        bool Equals(const ParticipantInfoBase& other) const override;
        std::string ToString() const override;

        std::uint32_t TimeSpent = 0;
        std::uint32_t Score = 0;
    };

    class ParticipantInfoScoredWithDeck : public ParticipantInfoScored {
        SYS_OBJECT(ParticipantInfoScoredWithDeck)

    public:
        ParticipantInfoScoredWithDeck() = default;
        explicit ParticipantInfoScoredWithDeck(Sys::Blank b) noexcept : ParticipantInfoScored(b) {}
        bool Equals(const ParticipantInfoBase& other) const override;
        std::string ToString() const override;

        Sys::Array<LiveOpsMode::DeckItem> Deck;
    };

    class ParticipantInfo : public ParticipantInfoScoredWithDeck {
        SYS_OBJECT(ParticipantInfo)

    public:
        ParticipantInfo() = default;
        explicit ParticipantInfo(Sys::Blank b) noexcept : ParticipantInfoScoredWithDeck(b), IsFinished(false), Rooms(0) {}
        bool Equals(const ParticipantInfoBase& other) const override;
        std::string ToString() const override;

        bool IsFinished = false;
        // Rooms explored.
        std::uint32_t Rooms = 0;
    };

    template <class T>
    struct PlayerPlaceInfo {
        std::string UserId;
        // 1-based; ties share a place.
        std::int32_t Place = 0;
        EPromote Promote = EPromote::Pending;
        T Data{};
    };
    template <class T>
    using GetIncrementCallback = std::function<std::int32_t(const T& info, const T* infoPrev)>;
    template <class T>
    using CanPromoteCallback = std::function<bool(const PlayerPlaceInfo<T>& info, const PlayerPlaceInfo<T>* infoPrev,
                                                  std::int32_t upPlayersCount, std::uint32_t promotedPlayers)>;
    template <class T>
    using CanDemoteCallback = std::function<bool(const PlayerPlaceInfo<T>& info, const PlayerPlaceInfo<T>* infoNext,
                                                 std::int32_t downPlayersCount, std::uint32_t demotePlayers)>;

    explicit LiveOpsState(Sys::Blank b) noexcept : LiveOpsStateBase(b), _seedDungeon(0) {}
    // The dungeon's seed is the first draw of a generator seeded with `seed`.
    LiveOpsState(Tidewell::IWorld& world, std::string groupUid, std::int32_t seed,
                 std::shared_ptr<Resources::Dungeon> dungeonData);

    const std::shared_ptr<StandaloneDungeon>& Dungeon() const noexcept { return _dungeon; }
    std::int32_t DungeonSeed() const noexcept { return _seedDungeon; }

    static EPromote GetPromotion(std::int32_t currentLeagueIdx, std::int32_t nextLeagueIdx) noexcept
    {
        return nextLeagueIdx > currentLeagueIdx ? EPromote::Up : nextLeagueIdx < currentLeagueIdx ? EPromote::Down : EPromote::Stay;
    }

    // `players` in ranking order. Places first (an increment of 0 shares the place before), then
    // promotion from the top while the callback agrees, then demotion from the bottom likewise;
    // whether an entry may be both is the callbacks' decision.
    template <class T>
    static std::vector<PlayerPlaceInfo<T>> DistributePlayers(const std::vector<std::pair<std::string, T>>& players,
                                                             std::uint32_t promotedPlayers, std::uint32_t demotePlayers,
                                                             const GetIncrementCallback<T>& getIncrementFunc,
                                                             const CanPromoteCallback<T>& canPromoteFunc,
                                                             const CanDemoteCallback<T>& canDemoteFunc)
    {
        std::vector<PlayerPlaceInfo<T>> list;
        list.reserve(players.size());
        std::int32_t place = 0;
        for (std::size_t i = 0; i < players.size(); ++i) {
            const auto increment = getIncrementFunc ? getIncrementFunc(players[i].second, i ? &players[i - 1].second : nullptr) : 1;
            place += increment;
            list.push_back({players[i].first, place, EPromote::Stay, players[i].second});
        }
        if (canPromoteFunc)
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (!canPromoteFunc(list[i], i ? &list[i - 1] : nullptr, static_cast<std::int32_t>(i), promotedPlayers))
                    break;
                list[i].Promote = EPromote::Up;
            }
        if (canDemoteFunc) {
            std::int32_t down = 0;
            for (std::size_t i = list.size(); i-- > 0;) {
                if (!canDemoteFunc(list[i], i + 1 < list.size() ? &list[i + 1] : nullptr, down, demotePlayers))
                    break;
                list[i].Promote = EPromote::Down;
                ++down;
            }
        }
        return list;
    }

protected:
    void OnDestroy() override;

private:
    std::shared_ptr<StandaloneDungeon> _dungeon;
    std::int32_t _seedDungeon = 0;
};

class LiveOpsStateParticipants : public LiveOpsState {
    SYS_OBJECT(LiveOpsStateParticipants)

public:
    using Participants = Sys::Dictionary<std::string, std::shared_ptr<ParticipantInfo>>;

    explicit LiveOpsStateParticipants(Sys::Blank b) noexcept : LiveOpsState(b) {}
    using LiveOpsState::LiveOpsState;

    const Participants& GetParticipants() const noexcept { return _participants; }
    // Marks the state changed; none keeps the participants held.
    void Refresh(const Participants* participants);

private:
    Participants _participants;
};

} // namespace Meta
