/*
 * Turns a major 22 binary profile into JSON text. Meta::ProfileConverter::Convert passes the
 * override table to Init, has Do load the bytes into the old world and write that world as JSON,
 * and then lets RetypeActDungeons change the type ids of act dungeons. Init and Do share one State
 * behind one mutex, and Do throws if Init has not run. One registry serves both reading and
 * writing, so the table's ids also appear in the JSON, where the last step searches for them.
 */
#include "MetaOld.Converter/ProfileConverter.h"

#include <exception>
#include <set>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "MetaOld.Converter/OldWorld.h"
#include "Platform/Tidewell/Binary/SerializableByteSpan.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/Binary/WorldSerializer.h"
#include "Platform/Tidewell/Binary/WorldSerializerHelpers.h"
#include "Platform/Tidewell/Json/WorldSerializerJson.h"
#include "Platform/Tidewell/World/World.h"
#include "Platform/Tidewell/World/WorldChanges.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Meta22 {

using Platform::Logic::Resources::AssetReferenceSequence;
using Platform::Logic::Resources::Resource;
using Platform::Logic::Resources::ResourceAssetMask;

// ---- FakeResourceManager ----

std::shared_ptr<Resource> ProfileConverter::FakeResourceManager::GetResource(const Sys::Guid& guid,
                                                                             const Sys::TypeInfo& type) const
{
    // The lock covers lookup, creation and insertion together, so two threads asking for one guid
    // get the same object. CurrencyEntryOld depends on that, since it compares assets by pointer.
    const std::lock_guard lock(_lock);
    // A known guid returns the object made first; the type argument counts only when the guid is
    // new.
    if (const auto found = _resources.find(guid); found != _resources.end())
        return found->second;
    // A failure returns null without adding an entry, so a later request for the same guid tries
    // again.
    if (!type.CanCreateBlank())
        return nullptr;
    std::shared_ptr<Resource> asset = type.CreateBlankAs<Resource>();
    if (!asset)
        return nullptr;
    asset->SetGuid(guid);
    // No real name is known, so the guid's text serves as one, in the same form that
    // GetResourceName returns.
    asset->SetName(guid.ToString("D"));
    _resources.emplace(guid, asset);
    return asset;
}

std::optional<std::string> ProfileConverter::FakeResourceManager::GetResourceName(const Sys::Guid& guid) const
{
    // Answers for any guid, even one GetResource has not seen, and never returns nullopt.
    return guid.ToString("D");
}

std::optional<AssetReferenceSequence> ProfileConverter::FakeResourceManager::GetAssetReferences(
    const std::shared_ptr<Resource>&, ResourceAssetMask) const
{
    // For a single asset the answer is "no value", while the overload below returns a sequence
    // that exists but is empty.
    return std::nullopt;
}

namespace {

// A source whose cursors end at once: Next returns false on the first call and leaves its output
// argument untouched.
class NoReferences final : public AssetReferenceSequence::Source {
    class Empty final : public AssetReferenceSequence::Cursor {
    public:
        bool Next(std::shared_ptr<Platform::Logic::Resources::AssetReference>&) override { return false; }
    };

public:
    std::unique_ptr<AssetReferenceSequence::Cursor> Start() const override { return std::make_unique<Empty>(); }
};

} // namespace

AssetReferenceSequence ProfileConverter::FakeResourceManager::GetAssetReferences(ResourceAssetMask) const
{
    return AssetReferenceSequence(std::make_shared<NoReferences>());
}

// Ignores the asset; only GetResource fills the map.
void ProfileConverter::FakeResourceManager::AddResource(const std::shared_ptr<Resource>&) {}

std::shared_ptr<Resource> ProfileConverter::FakeResourceManager::GetResourceByName(std::string_view,
                                                                                   const Sys::TypeInfo&) const
{
    // Finds nothing, even for a guid text that GetResource has set as a name, because the map is
    // keyed by guid alone.
    return nullptr;
}

// ---- the converter ----

struct ProfileConverter::State {
    TypeOverrideTable TypeOverrides;
    Tidewell::Binary::WorldSerializer::Options Options;
    // Null until Init has run, which is how Do recognises a missing Init.
    std::shared_ptr<Tidewell::Binary::TypeRegistry> Registry;
    std::shared_ptr<FakeResourceManager> ResourceManager;
};

ProfileConverter::State& ProfileConverter::Current()
{
    // C++ makes sure that only one thread constructs this on first use. Access after that is
    // protected only while the caller holds Lock().
    static State state;
    return state;
}

std::mutex& ProfileConverter::Lock()
{
    static std::mutex lock;
    return lock;
}

std::uint32_t ProfileConverter::ComputeOverridenTypeCrc(const State& state, const Sys::TypeInfo& type)
{
    // Rows are found by the address of the TypeInfo, not by name. Logic::ActOld, for example, gets
    // the crc of "Vorlenmark.Meta.Act", while a type without a row keeps the id computed from the
    // type itself.
    if (const auto row = state.TypeOverrides.find(&type); row != state.TypeOverrides.end())
        return Tidewell::Binary::TypeUtils::ComputeTypeCrc(row->second);
    return Tidewell::Binary::TypeUtils::ComputeTypeCrc(type);
}

std::uint32_t ProfileConverter::ComputeOverridenTypeCrc(const Sys::TypeInfo& type)
{
    // The overload above expects its caller to hold the lock already; this one takes it. Code that
    // holds Lock() must not call this one, because a std::mutex cannot be locked twice by the same
    // thread.
    const std::lock_guard lock(Lock());
    return ComputeOverridenTypeCrc(Current(), type);
}

void ProfileConverter::Init(TypeOverrideTable typeOverrides)
{
    const std::lock_guard lock(Lock());
    State& state = Current();
    state.TypeOverrides = std::move(typeOverrides);
    // Back to the defaults first, so that no setting from an earlier Init remains.
    state.Options = {};
    state.Options.EnableIsDirtyCheck = true;
    state.Options.HalfFloatPrecision = false;
    state.Options.SupportDefaultReferenceValuesInContainers = false;
    // The registry keeps its own copy of the table: a later Init never changes the ids of a
    // registry already handed out.
    state.Registry = Tidewell::Binary::TypeRegistry::Create<Logic::RootOld>(
        {}, false, [table = state.TypeOverrides](const Sys::TypeInfo& type) {
            // Repeats the lookup instead of calling the locking ComputeOverridenTypeCrc. Init and
            // Do hold the mutex while they work with the registry, so a second lock from this
            // callback could hang.
            if (const auto row = table.find(&type); row != table.end())
                return Tidewell::Binary::TypeUtils::ComputeTypeCrc(row->second);
            return Tidewell::Binary::TypeUtils::ComputeTypeCrc(type);
        });
    // A new manager starts with an empty map, so assets made for earlier profiles are not handed
    // out again.
    state.ResourceManager = std::make_shared<FakeResourceManager>();
}

std::vector<std::uint8_t> ProfileConverter::Do(std::span<const std::uint8_t> contentMeta)
{
    // Held for the whole conversion. The raw pointers to ResourceManager passed below stay valid
    // because no Init can replace the manager in the meantime.
    const std::lock_guard lock(Lock());
    try {
        const State& state = Current();
        if (!state.Registry)
            throw Sys::InvalidOperationException("Init");
        const auto content = Tidewell::Binary::SerializableByteSpan::CopyOf(contentMeta);
        const std::unique_ptr<Tidewell::World<Logic::RootOld>> world =
            Tidewell::Binary::WorldSerializerHelpers::LoadRoot<Logic::RootOld>(
                state.Registry, state.ResourceManager.get(), content, {}, state.Options, false);
        if (!world)
            throw Sys::InvalidOperationException("world");

        Tidewell::Json::WorldSerializerJson writer(
            *world, state.Registry, Tidewell::Binary::WorldSerializerHelpers::ResourceLookup(state.ResourceManager.get()));
        Tidewell::WorldChanges changes;
        // Has to come before SaveChanges, which writes from the change set that is handed over
        // here.
        if (!writer.Resync(&changes))
            throw Sys::InvalidOperationException("world");
        std::vector<std::uint8_t> payload;
        const std::int32_t length = writer.SaveChanges(payload, changes, Tidewell::ETrackChange::All,
                                                       Tidewell::Json::WorldSerializerJson::AllChannels);
        // A length of zero or less counts as a failure, so an empty payload is never returned as a
        // profile.
        if (length <= 0)
            throw Sys::InvalidOperationException("world");
        // The returned length, not the vector's size, decides how many bytes belong to the
        // document.
        payload.resize(static_cast<std::size_t>(length));
        return payload;
    } catch (...) {
        // Logged and then rethrown unchanged, so the caller still sees the original exception
        // type.
        Core::Log::Error(std::current_exception());
        throw;
    }
}

} // namespace Meta22

namespace Meta {

const Meta22::TypeOverrideTable& ProfileConverter::TypeOverrides()
{
    using Sys::TypeOf;
    namespace L = Meta22::Logic;
    namespace R = Meta22::Resources;
    // Built once and returned by reference; Init takes its table by value, so Convert hands over a
    // copy. A type can have only one row, so DungeonOld gets the standalone name here and act
    // dungeons are renamed in the JSON. The names do not follow inheritance: GameShopItemData lies
    // under Common, but SpecialOfferData, derived from it, under Meta.
    static const Meta22::TypeOverrideTable table = {
        {&TypeOf<L::RootOld>(), "Vorlenmark.Meta.Root"},
        {&TypeOf<L::ActOld>(), "Vorlenmark.Meta.Act"},
        {&TypeOf<L::DungeonOld>(), "Vorlenmark.Meta.StandaloneDungeon"},
        {&TypeOf<L::OfferOld>(), "Vorlenmark.Meta.Offer"},
        {&TypeOf<L::OffersOld>(), "Vorlenmark.Meta.Offers"},
        {&TypeOf<L::QuestOld>(), "Vorlenmark.Meta.Quest"},
        {&TypeOf<L::QuestsOld>(), "Vorlenmark.Meta.Quests"},
        {&TypeOf<L::SpecialOfferOld>(), "Vorlenmark.Meta.SpecialOffer"},
        {&TypeOf<L::BuildingOld>(), "Vorlenmark.Meta.Building"},
        {&TypeOf<L::ForgeOld>(), "Vorlenmark.Meta.Forge"},
        {&TypeOf<L::LaboratoryOld>(), "Vorlenmark.Meta.Laboratory"},
        {&TypeOf<L::MagicTowerOld>(), "Vorlenmark.Meta.MagicTower"},
        {&TypeOf<L::MerchantOld>(), "Vorlenmark.Meta.Merchant"},
        {&TypeOf<L::StatisticsOld>(), "Vorlenmark.Meta.Statistics"},
        {&TypeOf<L::DungeonInfoOld>(), "Vorlenmark.Meta.DungeonInfo"},
        {&TypeOf<L::TownHallOld>(), "Vorlenmark.Meta.TownHall"},
        {&TypeOf<R::ActOld>(), "Vorlenmark.Meta.Resources.Act"},
        {&TypeOf<R::BuildingOld>(), "Vorlenmark.Meta.Resources.Building"},
        {&TypeOf<R::PotionOld>(), "Vorlenmark.Meta.Resources.Potion"},
        {&TypeOf<R::EquipmentOld>(), "Vorlenmark.Meta.Resources.Equipment"},
        {&TypeOf<R::CardOld>(), "Vorlenmark.Meta.Resources.Card"},
        {&TypeOf<R::RelicOld>(), "Vorlenmark.Meta.Resources.Relic"},
        {&TypeOf<R::QuestOld>(), "Vorlenmark.Meta.Resources.Quest"},
        {&TypeOf<R::DungeonOld>(), "Vorlenmark.Meta.Resources.Dungeon"},
        {&TypeOf<R::DataRootOld>(), "Vorlenmark.Meta.Resources.DataRoot"},
        {&TypeOf<R::HeroOld>(), "Vorlenmark.Meta.Resources.Hero"},
        {&TypeOf<Common22::Logic::WalletOld>(), "Vorlenmark.Common.Wallet"},
        {&TypeOf<Common22::Logic::WorldVariableHostOld>(), "Vorlenmark.Common.WorldVariableHost"},
        {&TypeOf<Common22::Resources::CurrencyEntryOld>(), "Vorlenmark.Common.Resources.CurrencyEntry"},
        {&TypeOf<Common22::Resources::CurrencyRewardOld>(), "Vorlenmark.Common.Resources.CurrencyReward"},
        {&TypeOf<Common22::Resources::GameShopItemDataOld>(), "Vorlenmark.Common.Resources.GameShopItemData"},
        {&TypeOf<Common22::Resources::SpecialOfferDataOld>(), "Vorlenmark.Meta.Resources.SpecialOfferData"},
    };
    return table;
}

namespace {

// Major 22 stored every dungeon under the one dungeon type id it had, the name a live-ops mode's
// dungeon carries today. The dungeons its acts hold are act dungeons: an act reads nothing else,
// and the upgrade to major 59 turns their cleared flag into wins. So they leave the conversion
// under the act dungeon's name; the binary ids the old bytes are read by stay as they are.
std::vector<std::uint8_t> RetypeActDungeons(const std::vector<std::uint8_t>& json)
{
    using Tidewell::Binary::TypeUtils;
    // ordered_json keeps the keys in the order they were written, where plain json would sort
    // them. Malformed text throws here, after Do has returned, so Do's logging does not cover it.
    auto document = nlohmann::ordered_json::parse(json.begin(), json.end());
    const std::uint32_t act = TypeUtils::ComputeTypeCrc(std::string_view("Vorlenmark.Meta.Act"));
    const std::uint32_t standalone = TypeUtils::ComputeTypeCrc(std::string_view("Vorlenmark.Meta.StandaloneDungeon"));
    const std::uint32_t dungeon = TypeUtils::ComputeTypeCrc(std::string_view("Vorlenmark.Meta.Dungeon"));
    auto& entries = document.at("c");
    // Two passes are needed because a dungeon's entry may stand before the act that lists it. If
    // an act's "v" is [7, 9], held becomes {7, 9}; standalone entries with "__id" 7 or 9 are then
    // renamed, while one with "__id" 12 keeps its type id.
    std::set<std::uint32_t> held;
    for (auto& entry : entries) {
        // The object test comes first because value() throws on anything else. A missing "__crc"
        // reads as 0.
        if (!entry.is_object() || entry.value("__crc", 0u) != act)
            continue;
        const auto list = entry.find("_dungeons");
        if (list == entry.end() || !list->is_object())
            continue;
        // The list carries a type id of its own, which changes along with its elements. The ids
        // below are collected whether or not it matched.
        if (list->value("__crc", 0u) == standalone)
            (*list)["__crc"] = dungeon;
        // The parser stores non-negative integers as unsigned, so null, negative and nested
        // elements are passed over. A list without "v" counts as empty.
        for (const auto& id : list->value("v", nlohmann::ordered_json::array()))
            if (id.is_number_unsigned())
                held.insert(id.get<std::uint32_t>());
    }
    for (auto& entry : entries)
        if (entry.is_object() && entry.value("__crc", 0u) == standalone && held.contains(entry.value("__id", 0u)))
            entry["__crc"] = dungeon;
    // Writes compact text without indentation; the bytes returned have no terminating zero.
    const std::string text = document.dump();
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

} // namespace

std::vector<std::uint8_t> ProfileConverter::Convert(std::span<const std::uint8_t> content)
{
    Meta22::ProfileConverter::Init(TypeOverrides());
    // Do has released the mutex by the time the retyping starts, and that step touches only its
    // own copy of the JSON. Exceptions from either step reach the caller.
    return RetypeActDungeons(Meta22::ProfileConverter::Do(content));
}

} // namespace Meta
