#pragma once
// The base of every seasonal live-ops mode of the profile. The servers decide who wins what; a
// mode mirrors the server's view of the player's group through refreshes, keeping at most one
// current group state (the group the player is in now) and one previous one (a finished group
// whose results wait to be shown and claimed). The season record is only ever what the backend
// last reported: the profile never moves a season from one state to another by itself.
//
// Also the deck helpers that turn the player's research items into the compact deck records the
// servers exchange.
// Registered "Vorlenmark.Meta.LiveOpsMode" (with "+SeasonInfoBrief", "+DeckItem", "+ESeasonState",
// "+EUpdateReason") and "Vorlenmark.Meta.LiveOpsModeTyped`1[T]".

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Meta/Logic/Base/LiveOpsSeason.h"
#include "Meta/Logic/Root/MetaEvents.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Raid/Logic/Resources/RaidEnums.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Types/Box.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {
struct Statistics;
class PlayerCardEntry;
class PlayerRelicEntry;
class PlayerPotionEntry;
enum class ELeave : std::int32_t;
} // namespace Raid
namespace Raid::Resources {
class DataRoot;
class RarityItem;
} // namespace Raid::Resources
namespace Meta::Resources {
class DataRoot;
}

namespace Meta {

class IMetaDataAccessor;
class IVillageEnvironment;
class Offers;

// What the meta client reads of a mode when it starts and finishes a live-ops raid.
class ILiveOpsMode {
public:
    using RaidDeck = std::vector<std::pair<std::shared_ptr<Raid::Resources::RarityItem>, std::uint32_t>>;
    // A finished raid's card, relic or potion with the values its script left (a companion
    // relic's "pet_health").
    using NamedValues = Sys::Dictionary<std::string, Sys::Box>;
    template <class Entry>
    using WithValues = std::pair<std::shared_ptr<Entry>, NamedValues>;
    using CardValues = WithValues<Raid::PlayerCardEntry>;
    using RelicValues = WithValues<Raid::PlayerRelicEntry>;
    using PotionValues = WithValues<Raid::PlayerPotionEntry>;

    virtual ~ILiveOpsMode() = default;
    virtual Raid::Resources::EDungeonKind Kind() const = 0;
    // Empty without a current state.
    virtual std::string GroupUid() const = 0;
    virtual std::uint32_t CalculateRaidScore(std::int32_t healthPlayer, Raid::ELeave leaveType, const Raid::Statistics& stats,
                                             std::span<const CardValues> cards,
                                             std::span<const RelicValues> relics,
                                             std::span<const PotionValues> potions) const = 0;
    // Empty when the mode imposes no deck.
    virtual RaidDeck Deck() const = 0;
};

class LiveOpsMode : public Tidewell::WorldObject {
    SYS_OBJECT(LiveOpsMode)

public:
    using ESeasonState = ELiveOpsSeasonState;
    enum class EUpdateReason : std::int32_t { None = 0, Started = 1, Finished = 2, Updated = 3 };
    friend SYS_TYPE_OF(EUpdateReason);

    // The season as the backend reports it; copied whole.
    using SeasonInfoBrief = LiveOpsSeasonInfoBrief;

    // One item of a deck the servers keep: the research item's GUID in lowercase "N" form and its
    // upgrade level.
    struct DeckItem {
        SYS_TYPE(DeckItem)

        std::string Guid;
        std::uint32_t Upgrade = 0;

        bool operator==(const DeckItem&) const = default;
        // Item by item, in order.
        static bool AreEqual(std::span<const DeckItem> deck0, std::span<const DeckItem> deck1);
    };

    // What a mode hands RefreshInternal for one backend refresh.
    template <class T>
    class IGroupState {
    public:
        virtual ~IGroupState() = default;
        // The new group's state; may be none.
        virtual std::shared_ptr<T> CreateState() = 0;
        // Copies the refreshed group's data into a state.
        virtual void RefreshState(T& state) = 0;
        virtual std::int32_t SeasonIdx() const = 0;
        virtual const std::string& GroupUid() const = 0;
    };

    using RaidDeck = ILiveOpsMode::RaidDeck;

    explicit LiveOpsMode(Sys::Blank b) noexcept : WorldObject(b), _tutorialShowed(false) {}

    virtual Raid::Resources::EDungeonKind Kind() const = 0;
    // Takes the record whole and announces it.
    virtual void ToggleSeasonInfo(const SeasonInfoBrief& seasonInfo);

    const SeasonInfoBrief& SeasonInfo() const noexcept { return _seasonInfo; }
    bool TutorialShowed() const noexcept { return _tutorialShowed; }
    // Always stores true; the offers recount what they show.
    void SetTutorialShowed();
    const std::shared_ptr<IVillageEnvironment>& Environment() const noexcept { return _env; }

    // ---- Decks ----

    // The raid items with their upgrade level in the building that researches them, highest
    // upgrade first; items no building reports are left out.
    RaidDeck PrepareDeck(std::span<const std::shared_ptr<Raid::Resources::RarityItem>> items) const;
    static void SortByUpgrade(RaidDeck& deck);
    static Sys::Array<DeckItem> ConvertDeck(const RaidDeck& deck);
    // CRC-32 of the items' GUID and decimal upgrade texts concatenated in deck order; 0 for an
    // empty deck.
    static std::uint32_t CalculateDeckId(std::span<const DeckItem> deck);
    static std::uint32_t CalculateDeckId(const RaidDeck& deck);
    // One item per non-empty GUID in the order of first appearance, with the last upgrade seen;
    // the deck itself when nothing was dropped.
    static Sys::Array<DeckItem> CheckForDuplicates(const Sys::Array<DeckItem>& deck);
    static Sys::Array<DeckItem> CheckForDuplicates(const RaidDeck& deck);
    // The raid items of a deck the servers sent: the first match by GUID among the meta data's
    // cards, relics, potions and equipment, then the raid data's starting random relics. GUIDs
    // that do not parse or match nothing are skipped; an item the deck holds twice keeps its
    // first upgrade (decks come from other players and are not trusted).
    static Sys::Dictionary<std::shared_ptr<Raid::Resources::RarityItem>, std::uint32_t> ConvertDeckItemsToRarityItems(
        std::span<const DeckItem> deck, const Resources::DataRoot& metaData, const Raid::Resources::DataRoot* raidData);
    // The player's public id as the panels show it: Base64 of the uid's digits and slashes.
    static std::string ConvertUIDForShow(std::string_view uid);

protected:
    explicit LiveOpsMode(Tidewell::IWorld& world) : WorldObject(world) {}

    void BindEnvironment(std::shared_ptr<IVillageEnvironment> env) { _env = std::move(env); }
    // The offers' change counter moves, so the views that show offers (passes among them) look
    // again; nothing without an environment or offers.
    void ForceOffersRefreshCounter() const;

    // The refresh machine: makes the refreshed group's state current or previous, sends one
    // LiveOpsModeUpdatedEvent and answers true. A replaced previous state is only dropped from
    // the field; the modes destroy states themselves when they are claimed or cleared.
    template <class T>
    bool RefreshInternal(std::shared_ptr<T>& stateCurrent, std::shared_ptr<T>& statePrev, bool isFinished,
                         IGroupState<T>& groupState)
    {
        const auto create = [&] {
            stateCurrent = groupState.CreateState();
            IsDirty(true);
            if (stateCurrent)
                groupState.RefreshState(*stateCurrent);
        };
        EUpdateReason reason = EUpdateReason::None;
        if (stateCurrent) {
            if (stateCurrent->GroupUid() == groupState.GroupUid()) {
                if (!isFinished) {
                    groupState.RefreshState(*stateCurrent);
                    reason = EUpdateReason::Updated;
                } else {
                    statePrev = std::move(stateCurrent);
                    stateCurrent = nullptr;
                    groupState.RefreshState(*statePrev);
                    IsDirty(true);
                    reason = EUpdateReason::Finished;
                }
            } else {
                auto old = std::move(stateCurrent);
                create();
                statePrev = std::move(old);
                IsDirty(true);
                reason = isFinished ? EUpdateReason::Finished : EUpdateReason::Started;
            }
        } else if (!isFinished) {
            create();
            reason = EUpdateReason::Started;
        } else {
            create();
            statePrev = nullptr;
            IsDirty(true);
            reason = EUpdateReason::Finished;
        }
        SendUpdated(reason, groupState.SeasonIdx());
        return true;
    }

private:
    void SendUpdated(EUpdateReason reason, std::int32_t seasonIdx);

    SeasonInfoBrief _seasonInfo;
    bool _tutorialShowed = false;
    std::shared_ptr<IVillageEnvironment> _env;
};

// A mode over its static data `T`.
template <class T>
class LiveOpsModeTyped : public LiveOpsMode {
    SYS_OBJECT(LiveOpsModeTyped)

public:
    explicit LiveOpsModeTyped(Sys::Blank b) noexcept : LiveOpsMode(b) {}

    // Binds the village view, the root and the data; again after every load.
    virtual void Initialize(std::shared_ptr<IVillageEnvironment> env, std::weak_ptr<IMetaDataAccessor> metaDataAccessor,
                            std::shared_ptr<T> data)
    {
        BindEnvironment(std::move(env));
        _metaDataAccessor = std::move(metaDataAccessor);
        _data = std::move(data);
    }

    const std::shared_ptr<T>& Data() const noexcept { return _data; }
    std::shared_ptr<IMetaDataAccessor> MetaDataAccessor() const { return _metaDataAccessor.lock(); }
    const std::weak_ptr<IMetaDataAccessor>& MetaDataAccessorWeak() const noexcept { return _metaDataAccessor; }

protected:
    LiveOpsModeTyped(Tidewell::IWorld& world, std::shared_ptr<IVillageEnvironment> env,
                     std::weak_ptr<IMetaDataAccessor> metaDataAccessor, std::shared_ptr<T> data)
        : LiveOpsMode(world)
    {
        LiveOpsModeTyped::Initialize(std::move(env), std::move(metaDataAccessor), std::move(data));
    }

private:
    std::shared_ptr<T> _data;
    std::weak_ptr<IMetaDataAccessor> _metaDataAccessor;
};

template <class T>
const Sys::TypeInfo& LiveOpsModeTyped<T>::SysStaticType()
{
    return Sys::TemplateRegistration<LiveOpsModeTyped>();
}
template <class T>
void LiveOpsModeTyped<T>::SysDescribe(Sys::TypeBuilder<LiveOpsModeTyped>& t)
{
    t.template Generic<T>("Vorlenmark.Meta.LiveOpsModeTyped`1").Module("Meta.Logic").template Base<LiveOpsMode>().Abstract();
    t.Field("_data", &LiveOpsModeTyped::_data).NonPublic().SerializeField();
}

// One backend refresh as a mode hands it to RefreshInternal: the group's uid and state record (any
// record with a SeasonIdx), and what creating and refreshing a state mean for that mode.
template <class T, class G>
class GroupWrapper final : public LiveOpsMode::IGroupState<T> {
public:
    using CreateFunc = std::function<std::shared_ptr<T>(const std::string& groupUid, const G& groupState)>;
    using RefreshFunc = std::function<void(T& state)>;

    GroupWrapper(const std::string& groupUid, const G& groupState, CreateFunc create, RefreshFunc refresh)
        : _groupUid(groupUid), _groupState(groupState), _create(std::move(create)), _refresh(std::move(refresh))
    {
    }
    std::shared_ptr<T> CreateState() override { return _create(_groupUid, _groupState); }
    void RefreshState(T& state) override { _refresh(state); }
    std::int32_t SeasonIdx() const override { return _groupState.SeasonIdx; }
    const std::string& GroupUid() const override { return _groupUid; }

private:
    const std::string& _groupUid;
    const G& _groupState;
    CreateFunc _create;
    RefreshFunc _refresh;
};

// A mode's group-state refresh.
class LiveOpsModeUpdatedEvent final : public MetaEvent {
    SYS_OBJECT(LiveOpsModeUpdatedEvent)

public:
    LiveOpsModeUpdatedEvent() = default;
    explicit LiveOpsModeUpdatedEvent(Sys::Blank b) noexcept
        : MetaEvent(b), Kind(Raid::Resources::EDungeonKind::None), Reason(LiveOpsMode::EUpdateReason::None), SeasonIdx(0)
    {
    }

    Raid::Resources::EDungeonKind Kind = Raid::Resources::EDungeonKind::None;
    LiveOpsMode::EUpdateReason Reason = LiveOpsMode::EUpdateReason::None;
    std::int32_t SeasonIdx = 0;
};

// A mode's season-information change.
class LiveOpsSeasonUpdatedEvent final : public MetaEvent {
    SYS_OBJECT(LiveOpsSeasonUpdatedEvent)

public:
    LiveOpsSeasonUpdatedEvent() = default;
    explicit LiveOpsSeasonUpdatedEvent(Sys::Blank b) noexcept : MetaEvent(b), Kind(Raid::Resources::EDungeonKind::None) {}

    Raid::Resources::EDungeonKind Kind = Raid::Resources::EDungeonKind::None;
};

} // namespace Meta
