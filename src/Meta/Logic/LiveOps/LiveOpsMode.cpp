/*
 * Stores what the backend reports about a season, announces changes as world events, and converts
 * decks between raid items and the GUID-and-level records the servers exchange. An outgoing deck
 * goes through PrepareDeck, which finds the levels and sorts, then ConvertDeck, whose records feed
 * CalculateDeckId and CheckForDuplicates; ConvertDeckItemsToRarityItems goes the other way for
 * incoming decks. The setters follow one order: write the field, mark the object dirty, then
 * notify listeners or the offers.
 */
#include "Meta/Logic/LiveOps/LiveOpsMode.h"

#include <algorithm>
#include <string>

#include "Meta/Logic/Offers/Offers.h"
#include "Meta/Logic/Resources/DataRoot.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Meta/Logic/Root/Buildings.h"
#include "Meta/Logic/Village/IVillageEnvironment.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Runtime/Cryptography/Crc32.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Base64.h"
#include "Shared/Base/Sys/Time/DateTime.h"
#include "Shared/Base/Sys/Time/Guid.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"

SYS_DEFINE_TYPE(Meta::LiveOpsMode, "Vorlenmark.Meta.LiveOpsMode")
{
    using M = Meta::LiveOpsMode;
    t.Module("Meta.Logic").Base<Tidewell::WorldObject>().Abstract();
    // Only the season record and the tutorial flag are marked for serialization. The environment
    // pointer is not described here, so Initialize has to bind it again after a load.
    t.Field("_seasonInfo", &M::_seasonInfo).NonPublic().SerializeField();
    t.Field("_tutorialShowed", &M::_tutorialShowed).NonPublic().SerializeField();
}

// SeasonInfoBrief is an alias of LiveOpsSeasonInfoBrief: the record is described as nested in
// LiveOpsMode, while its methods below are defined under the other name.
SYS_DEFINE_TYPE(Meta::LiveOpsMode::SeasonInfoBrief, "Vorlenmark.Meta.LiveOpsMode+SeasonInfoBrief")
{
    using S = Meta::LiveOpsMode::SeasonInfoBrief;
    t.Module("Meta.Logic").Serializable().DeclaringType<Meta::LiveOpsMode>();
    t.Field("State", &S::State);
    t.Field("EndTime", &S::EndTime);
    t.Field("Current", &S::Current);
    t.Field("RotationTime", &S::RotationTime);
    t.Field("Seed", &S::Seed);
    t.Field("Version", &S::Version);
}

SYS_DEFINE_TYPE(Meta::LiveOpsMode::DeckItem, "Vorlenmark.Meta.LiveOpsMode+DeckItem")
{
    using D = Meta::LiveOpsMode::DeckItem;
    t.Module("Meta.Logic").Serializable().DeclaringType<Meta::LiveOpsMode>();
    t.Field("Guid", &D::Guid);
    t.Field("Upgrade", &D::Upgrade);
}

SYS_DEFINE_TYPE(Meta::LiveOpsModeUpdatedEvent, "Vorlenmark.Meta.LiveOpsModeUpdatedEvent")
{
    using E = Meta::LiveOpsModeUpdatedEvent;
    t.Module("Meta.Logic").Base<Meta::MetaEvent>();
    t.Field("Kind", &E::Kind);
    t.Field("Reason", &E::Reason);
    t.Field("SeasonIdx", &E::SeasonIdx);
}

SYS_DEFINE_TYPE(Meta::LiveOpsSeasonUpdatedEvent, "Vorlenmark.Meta.LiveOpsSeasonUpdatedEvent")
{
    t.Module("Meta.Logic").Base<Meta::MetaEvent>();
    t.Field("Kind", &Meta::LiveOpsSeasonUpdatedEvent::Kind);
}

namespace Meta {

SYS_DEFINE_TYPE_OF(LiveOpsMode::ESeasonState, "Vorlenmark.Meta.LiveOpsMode+ESeasonState")
{
    using E = LiveOpsMode::ESeasonState;
    t.DeclaringType<LiveOpsMode>();
    t.Member("Disabled", E::Disabled).Member("Inactive", E::Inactive).Member("Active", E::Active).Member("Testing", E::Testing);
}

SYS_DEFINE_TYPE_OF(LiveOpsMode::EUpdateReason, "Vorlenmark.Meta.LiveOpsMode+EUpdateReason")
{
    using E = LiveOpsMode::EUpdateReason;
    t.DeclaringType<LiveOpsMode>();
    t.Member("None", E::None).Member("Started", E::Started).Member("Finished", E::Finished).Member("Updated", E::Updated);
}

// Seconds until RotationTime, which is a Unix time in seconds. The result is not clamped: with
// RotationTime 1000 it is 60 at time 940 and -10 at time 1010, so callers must expect negative
// values.
std::int64_t LiveOpsSeasonInfoBrief::RotationTimeLeft() const
{
    return RotationTime - Sys::DateTime::UtcNow().ToUnixTimeSeconds();
}

// Same arithmetic as RotationTimeLeft, also negative once the moment has passed. State is not
// consulted, so a negative result does not mean the backend has closed the season.
std::int64_t LiveOpsSeasonInfoBrief::EndTimeLeft() const
{
    return EndTime - Sys::DateTime::UtcNow().ToUnixTimeSeconds();
}

bool LiveOpsMode::DeckItem::AreEqual(std::span<const DeckItem> deck0, std::span<const DeckItem> deck1)
{
    // The four-iterator form takes the lengths into account: a deck that is only a prefix of the
    // other is unequal, and two empty decks are equal.
    return std::equal(deck0.begin(), deck0.end(), deck1.begin(), deck1.end());
}

void LiveOpsMode::ToggleSeasonInfo(const SeasonInfoBrief& seasonInfo)
{
    // The record is stored before the event goes out, so a handler that reads SeasonInfo gets the
    // new one. Nothing compares it with the old record; an identical one is announced as well.
    _seasonInfo = seasonInfo;
    IsDirty(true);
    auto evt = Sys::MakeShared<LiveOpsSeasonUpdatedEvent>();
    evt->Target = SharedFromThis();
    evt->Kind = Kind();
    // Without a world the record is still stored and dirty; only the event is skipped.
    if (auto* world = World())
        world->SendEvent(evt);
}

void LiveOpsMode::SetTutorialShowed()
{
    _tutorialShowed = true;
    IsDirty(true);
    ForceOffersRefreshCounter();
}

void LiveOpsMode::ForceOffersRefreshCounter() const
{
    if (const auto offers = _env ? _env->Offers() : nullptr)
        offers->ForceRefreshCounter();
}

// RefreshInternal calls this last, when the current and previous state fields already hold their
// new values, so a handler sees the finished result.
void LiveOpsMode::SendUpdated(EUpdateReason reason, std::int32_t seasonIdx)
{
    auto evt = Sys::MakeShared<LiveOpsModeUpdatedEvent>();
    evt->Target = SharedFromThis();
    evt->Kind = Kind();
    evt->Reason = reason;
    evt->SeasonIdx = seasonIdx;
    if (auto* world = World())
        world->SendEvent(evt);
}

namespace {

// DM is named by the caller, B is deduced from the building. A missing building, an item of
// another type and a failed GetUpgrade all give -1, which PrepareDeck takes as a sign to leave the
// item out.
template <class DM, class B>
std::int32_t UpgradeIn(const std::shared_ptr<B>& building, const std::shared_ptr<Resources::ResearchItemBase>& item)
{
    auto typed = std::dynamic_pointer_cast<DM>(item);
    std::int32_t upgrade = -1;
    if (!typed || !building || !building->GetUpgrade(typed, upgrade))
        return -1;
    return upgrade;
}

std::string GuidText(const Platform::Logic::Resources::Resource& resource)
{
    return resource.Guid().ToString("N");
}

} // namespace

LiveOpsMode::RaidDeck LiveOpsMode::PrepareDeck(std::span<const std::shared_ptr<Raid::Resources::RarityItem>> items) const
{
    RaidDeck deck;
    const auto data = _env ? _env->Data() : nullptr;
    if (!data)
        return deck;
    for (const auto& item : items) {
        // If the conversion yields no research item, none of the casts below match, the level
        // stays -1 and the item drops out.
        const auto research = std::dynamic_pointer_cast<Resources::ResearchItemBase>(data->ConvertEntity(item));
        std::int32_t level = -1;
        if (std::dynamic_pointer_cast<Resources::Card>(research))
            level = UpgradeIn<Resources::Card>(_env->Tower(), research);
        else if (std::dynamic_pointer_cast<Resources::Potion>(research))
            level = UpgradeIn<Resources::Potion>(_env->Laboratory(), research);
        else if (std::dynamic_pointer_cast<Resources::Equipment>(research))
            level = UpgradeIn<Resources::Equipment>(_env->Forge(), research);
        else if (std::dynamic_pointer_cast<Resources::Relic>(research))
            level = UpgradeIn<Resources::Relic>(_env->Merchant(), research);
        // Level 0 is a valid upgrade and stays in the deck.
        if (level >= 0)
            deck.emplace_back(item, static_cast<std::uint32_t>(level));
    }
    SortByUpgrade(deck);
    return deck;
}

void LiveOpsMode::SortByUpgrade(RaidDeck& deck)
{
    // Stability matters because the deck id depends on order: levels 3, 5, 3 become 5, 3, 3 with
    // the two threes still in input order.
    std::stable_sort(deck.begin(), deck.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
}

Sys::Array<LiveOpsMode::DeckItem> LiveOpsMode::ConvertDeck(const RaidDeck& deck)
{
    Sys::Array<DeckItem> items(deck.size());
    // A null item keeps its slot with an empty GUID, so indices match the source deck;
    // CheckForDuplicates drops such records.
    for (std::size_t i = 0; i < deck.size(); ++i)
        items[i] = {deck[i].first ? GuidText(*deck[i].first) : std::string(), deck[i].second};
    return items;
}

std::uint32_t LiveOpsMode::CalculateDeckId(std::span<const DeckItem> deck)
{
    if (deck.empty())
        return 0;
    std::string text;
    // No separators are added: shortened GUIDs a1 and b2 with upgrades 5 and 10 give the text
    // a15b210. Swapping the items changes the text, so decks must be ordered alike before their
    // ids are compared.
    for (const auto& item : deck)
        text += item.Guid + std::to_string(item.Upgrade);
    return Platform::Security::Cryptography::Crc32::Compute(std::string_view(text));
}

std::uint32_t LiveOpsMode::CalculateDeckId(const RaidDeck& deck)
{
    const auto items = ConvertDeck(deck);
    return CalculateDeckId(std::span<const DeckItem>(items.data(), items.size()));
}

Sys::Array<LiveOpsMode::DeckItem> LiveOpsMode::CheckForDuplicates(const Sys::Array<DeckItem>& deck)
{
    Sys::Dictionary<std::string, std::uint32_t> byGuid;
    // Set overwrites the upgrade of a GUID already present. Records A:1, B:2, A:3 leave two keys
    // against three records, and the result is A:3, B:2.
    for (const auto& item : deck)
        if (!item.Guid.empty())
            byGuid.Set(item.Guid, item.Upgrade);
    // Empty GUIDs are not counted, so a single one makes the counts differ and forces the rebuild
    // even without duplicates.
    if (byGuid.Count() == static_cast<std::int32_t>(deck.size()))
        return deck;
    Sys::Array<DeckItem> unique(static_cast<std::size_t>(byGuid.Count()));
    std::size_t i = 0;
    for (const auto& [guid, upgrade] : byGuid)
        unique[i++] = {std::string(guid), upgrade};
    return unique;
}

Sys::Array<LiveOpsMode::DeckItem> LiveOpsMode::CheckForDuplicates(const RaidDeck& deck)
{
    return CheckForDuplicates(ConvertDeck(deck));
}

namespace {

// Matches on the research item's GUID but returns the raid item it points to. A match whose Item
// is null looks like no match, so the caller goes on to the next list.
template <class List>
std::shared_ptr<Raid::Resources::RarityItem> FindResearched(const List& list, const Sys::Guid& guid)
{
    for (const auto& research : list)
        if (research && research->Guid() == guid)
            return research->Item;
    return nullptr;
}

} // namespace

Sys::Dictionary<std::shared_ptr<Raid::Resources::RarityItem>, std::uint32_t> LiveOpsMode::ConvertDeckItemsToRarityItems(
    std::span<const DeckItem> deck, const Resources::DataRoot& metaData, const Raid::Resources::DataRoot* raidData)
{
    Sys::Dictionary<std::shared_ptr<Raid::Resources::RarityItem>, std::uint32_t> items;
    for (const auto& entry : deck) {
        Sys::Guid guid;
        if (!Sys::Guid::TryParse(entry.Guid, guid))
            continue;
        std::shared_ptr<Raid::Resources::RarityItem> item = FindResearched(metaData.AllCards, guid);
        if (!item)
            item = FindResearched(metaData.AllRelics, guid);
        if (!item)
            item = FindResearched(metaData.AllPotions, guid);
        if (!item)
            item = FindResearched(metaData.AllEquipments, guid);
        // These relics are raid items themselves, so they are matched by their own GUID. Null raid
        // data just skips this last source.
        if (!item && raidData)
            for (const auto& relic : raidData->StartingRandomRelics)
                if (relic && relic->Guid() == guid) {
                    item = relic;
                    break;
                }
        // TryAdd keeps the first entry: A:1 followed by A:3 yields 1 here, whereas
        // CheckForDuplicates would keep 3.
        if (item && !items.TryAdd(item, entry.Upgrade))
            Core::Log::Warning("Deck holds an item twice, the first is kept (guid=" + entry.Guid + ")");
    }
    return items;
}

std::string LiveOpsMode::ConvertUIDForShow(std::string_view uid)
{
    std::string kept;
    // Everything but digits and slashes is dropped before encoding: the uid a1/2b is reduced to
    // 1/2 and shown as MS8y.
    for (const char c : uid)
        if ((c >= '0' && c <= '9') || c == '/')
            kept.push_back(c);
    return Sys::Base64::Encode(std::span(reinterpret_cast<const std::uint8_t*>(kept.data()), kept.size()));
}

} // namespace Meta
