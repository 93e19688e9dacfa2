/*
 * Brings saved profile JSON from one major version to the next by editing the document in place.
 * The constructor fills a map from version pairs to steps, and Upgrade hands that map to the base
 * class together with the content. Most steps wrap the root in a JRoot, find entries by the
 * checksum of their type name, and then rename types, move fields or remove objects. Field reads
 * go through GetValue, which takes an absent or null field as zero or empty but throws on a wrong
 * kind, so unexpected data stops the step instead of being converted.
 */
#include "Meta/Logic/Upgrades/ProfileUpgrader.h"

#include <array>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "Meta/Logic/Resources/DataRoot.h"
#include "Platform/Tidewell/Binary/TypeInfoCode.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Json/JsonNumber.h"
#include "Shared/Base/Sys/Time/Guid.h"

namespace Meta {

using JsonValue = ProfileUpgrader::JsonValue;
using JRoot = ProfileUpgrader::JRoot;
using Tidewell::Binary::TypeInfoCode;
using Tidewell::Binary::TypeUtils;

namespace {

// These names are hashed and compared with the type checksums stored in the profile, so a changed
// character makes a step find nothing. They have to stay as the saved data has them, even if a
// class is renamed later.
constexpr std::string_view kGameShopItemData = "Vorlenmark.Common.Resources.GameShopItemData";
constexpr std::string_view kPurchasableItemData = "Vorlenmark.Common.Resources.PurchasableItemData";
constexpr std::string_view kWallet = "Vorlenmark.Common.Wallet";
constexpr std::string_view kPInt = "Platform.Logic.PInt";
constexpr std::string_view kDragonHeart = "Vorlenmark.Meta.DragonHeart";
constexpr std::string_view kDailyDungeon = "Vorlenmark.Meta.DailyDungeon";
constexpr std::string_view kRoot = "Vorlenmark.Meta.Root";
constexpr std::string_view kGroupState = "Vorlenmark.Meta.LiveOpsState+GroupState";
constexpr std::string_view kDailyDungeonState = "Vorlenmark.Meta.DailyDungeonState";
constexpr std::string_view kDragonHeartState = "Vorlenmark.Meta.DragonHeartState";
constexpr std::string_view kShardHuntState = "Vorlenmark.Meta.ShardHuntState";
constexpr std::string_view kShardHuntPass = "Vorlenmark.Meta.ShardHuntPass";
constexpr std::string_view kPvpArenaState = "Vorlenmark.Meta.PvpArenaState";
constexpr std::string_view kPvpArenaPass = "Vorlenmark.Meta.PvpArenaPass";
constexpr std::string_view kTemple = "Vorlenmark.Meta.Temple";
constexpr std::string_view kDungeon = "Vorlenmark.Meta.Dungeon";
constexpr std::string_view kStandaloneDungeon = "Vorlenmark.Meta.StandaloneDungeon";
constexpr std::string_view kCurrencyReward = "Vorlenmark.Common.Resources.CurrencyReward";
constexpr std::string_view kPStringData = "Platform.Logic.Resources.PStringData";
// The same text under which the class is registered in StartingEquip.cpp.
constexpr std::string_view kStartingEquip = "Vorlenmark.Meta.StartingEquip";
constexpr std::string_view kSlotType = "Vorlenmark.Meta.Resources.StartingEquip+SlotType";
constexpr std::string_view kECurrency = "Vorlenmark.Common.Resources.ECurrency";
constexpr std::string_view kEnergyParams = "Vorlenmark.Meta.EnergyParams";

// Dungeons of data that was taken out of the game; their saved progress goes with them.
constexpr std::array<std::string_view, 3> kRetiredDungeons = {
    "6896b86ea0b2a8445a08412d638dfd46",
    "1bfe1bb0614b2d34fb500d2e7840d83a",
    "867dfe0112f82ab4da9999310d8f4deb",
};

// Lookups and newly written type tags both go through this one hash, so they agree with each
// other.
std::uint32_t Crc(std::string_view name)
{
    return TypeUtils::ComputeTypeCrc(name);
}

// The entries of "c" of that type, collected before a step changes them.
std::vector<JsonValue*> ObjectsOf(const JRoot& jroot, std::string_view typeName)
{
    // The pointers lead into the document itself, so what a step writes through them changes the
    // profile.
    std::vector<JsonValue*> out;
    for (JsonValue* obj : jroot.GetObjectsByCrc(Crc(typeName), false))
        out.push_back(obj);
    return out;
}

// The struct values of that type (null elements of collections left out).
std::vector<JsonValue*> ValuesOf(const JRoot& jroot, std::string_view typeName)
{
    std::vector<JsonValue*> out;
    for (JsonValue* obj : jroot.GetStructsByCrc(Crc(typeName))) {
        if (obj != nullptr)
            out.push_back(obj);
    }
    return out;
}

// The kind in the message comes from the JSON library; a default-constructed value, as some
// callers pass for a missing field, reads as "null".
[[noreturn]] void ThrowKind(std::string_view name, std::string_view expected, const JsonValue& value)
{
    throw Sys::InvalidCastException(std::string("Field '") + std::string(name) + "' is " + value.type_name() +
                                    ", expected " + std::string(expected));
}

// The field as an object to edit; null when it is absent or JSON null; any other kind fails.
JsonValue* ObjectField(JsonValue& obj, std::string_view name)
{
    const auto it = obj.find(name);
    if (it == obj.end() || it->is_null())
        return nullptr;
    if (!it->is_object())
        ThrowKind(name, "object", *it);
    return &*it;
}

// Absent and null give 0 without a look at the range. A number stored with a fraction part, such
// as 3.0, is not an integer to the JSON library and throws. A whole number outside the limits
// throws as well instead of wrapping: 3000000000 read as a 32-bit field is an overflow.
std::int64_t IntegerField(const JsonValue& obj, std::string_view name, std::int64_t min, std::int64_t max)
{
    const auto it = obj.find(name);
    if (it == obj.end() || it->is_null())
        return 0;
    if (!it->is_number_integer())
        ThrowKind(name, "integer", *it);
    const auto number = Sys::JsonWholeNumber<std::int64_t>(*it);
    if (!number || *number < min || *number > max)
        throw Sys::OverflowException(std::string("Field '") + std::string(name) + "' is out of range: " + it->dump());
    return *number;
}

// Replaces just the two type tags; other members of the object stay.
void SetTypeCode(JsonValue& typeCode, std::int32_t code, std::string_view typeName)
{
    typeCode["__code"] = code;
    typeCode["__crc"] = Crc(typeName);
}

void RemoveAll(JRoot& jroot, std::string_view typeName)
{
    ProfileUpgrader::RemoveObjects(jroot, typeName);
}

// Registered for two version pairs. After the first run the old name is gone, so the second finds
// nothing to convert.
void Upgrade27(JsonValue& root)
{
    JRoot::ConvertTypes(root, {{std::string(kGameShopItemData), std::string(kPurchasableItemData)}});
}

void Upgrade34(JsonValue& root)
{
    JRoot jroot(root);
    RemoveAll(jroot, kDragonHeart);
}

// Retags the value type of each wallet's dictionary and leaves its entries alone. A wallet without
// items is skipped, but items without a value type throw, because a dictionary lacking it is not
// in the expected form.
void Upgrade33(JsonValue& root)
{
    const JRoot jroot(root);
    for (JsonValue* wallet : ObjectsOf(jroot, kWallet)) {
        JsonValue* items = ObjectField(*wallet, "items_");
        if (items == nullptr)
            continue;
        JsonValue* vtype = ObjectField(*items, "vtype");
        // The contains test comes first because operator[] on a mutable JSON object would insert
        // the missing key.
        if (vtype == nullptr)
            ThrowKind("vtype", "object", items->contains("vtype") ? (*items)["vtype"] : JsonValue());
        SetTypeCode(*vtype, static_cast<std::int32_t>(TypeInfoCode::Object | TypeInfoCode::SingleInstance), kPInt);
    }
    // Also does the work of the next step; repeating it later is harmless, since the objects are
    // already removed by then.
    Upgrade34(root);
}

void Upgrade40(JsonValue& root)
{
    JRoot jroot(root);
    RemoveAll(jroot, kDailyDungeon);
    for (JsonValue* meta : ObjectsOf(jroot, kRoot)) {
        // Takes the keys out of the root entry as well as the objects; erasing a key that is
        // absent does nothing.
        for (std::string_view field : {"_dailyDungeonInfo", "_dailyDungeon", "_dailyDungeonPrev", "_dailyDungeonTutorialShowed"})
            meta->erase(std::string(field));
    }
}

void Upgrade45(JsonValue& root)
{
    JRoot::ConvertTypes(root, {{"Vorlenmark.Raid.EDungeonKind", "Vorlenmark.Raid.Resources.EDungeonKind"}});
}

// Group states below `holder`, each with the object it is a field value of.
void CollectGroupStates(JsonValue& holder, std::uint32_t crc, std::vector<std::pair<JsonValue*, JsonValue*>>& out)
{
    // Only objects that carry a type tag are entered, so arrays and untagged objects end the
    // descent. A match is recorded and still searched, since a group state may hold further tagged
    // values.
    for (auto& member : holder.items()) {
        JsonValue& value = member.value();
        if (!value.is_object() || !value.contains(ProfileUpgrader::CrcFieldName))
            continue;
        if (JRoot::IsType(value, crc))
            out.emplace_back(&value, &holder);
        CollectGroupStates(value, crc, out);
    }
}

// One shared group state type becomes a separate type per event, and the object directly holding
// the state decides which. A state held by a DailyDungeonState gets the checksum of
// "Vorlenmark.Meta.DailyDungeonState+GroupState"; one held by any other type keeps its old tag.
void Upgrade51(JsonValue& root)
{
    const JRoot jroot(root);
    const std::uint32_t groupState = Crc(kGroupState);
    std::vector<std::pair<JsonValue*, JsonValue*>> found;
    for (JsonValue* obj : jroot.AllObjects())
        CollectGroupStates(*obj, groupState, found);
    const std::uint32_t dailyDungeon = Crc(kDailyDungeonState);
    const std::uint32_t dragonHeart = Crc(kDragonHeartState);
    // Overwrites a tag that is known to exist, so no key is added or removed and the collected
    // pointers stay valid.
    for (auto& [state, holder] : found) {
        if (JRoot::IsType(*holder, dailyDungeon))
            (*state)[ProfileUpgrader::CrcFieldName] = Crc(std::string(kDailyDungeonState) + "+GroupState");
        else if (JRoot::IsType(*holder, dragonHeart))
            (*state)[ProfileUpgrader::CrcFieldName] = Crc(std::string(kDragonHeartState) + "+GroupState");
    }
}

// The pool carries no type tag of its own; its type is given once, as the value type of the
// dictionary built in Upgrade53.
JsonValue EnergyPool(std::int32_t value, std::int32_t max, std::int64_t tickTmLast)
{
    JsonValue pool = JsonValue::object();
    pool["Value"] = value;
    pool["Max"] = max;
    pool["TickTmLast"] = tickTmLast;
    return pool;
}

void Upgrade53(JsonValue& root)
{
    const JRoot jroot(root);
    for (JsonValue* meta : ObjectsOf(jroot, kRoot)) {
        // All six values are read before the fields are erased. An old profile with _energy 50 and
        // _energyMax 100 ends up with Value 50 and Max 100 under key 2. A missing field counts as
        // 0, and so does the null that UpgradeLiveOps can leave in the live-ops fields.
        const auto energy = ProfileUpgrader::GetValue<std::int32_t>(*meta, "_energy");
        const auto energyLiveOps = ProfileUpgrader::GetValue<std::int32_t>(*meta, "_energyLiveOps");
        const auto energyMax = ProfileUpgrader::GetValue<std::int32_t>(*meta, "_energyMax");
        const auto energyLiveOpsMax = ProfileUpgrader::GetValue<std::int32_t>(*meta, "_energyLiveOpsMax");
        const auto tickLast = ProfileUpgrader::GetValue<std::int64_t>(*meta, "_tickTmEnergyLast");
        const auto tickLiveOpsLast = ProfileUpgrader::GetValue<std::int64_t>(*meta, "_tickTmEnergyLiveOpsLast");
        for (std::string_view field : {"_energy", "_energyLiveOps", "_energyMax", "_energyLiveOpsMax",
                                       "_tickTmEnergyLast", "_tickTmEnergyLiveOpsLast"})
            meta->erase(std::string(field));
        // Keys: ECurrency Energy (2) and EnergyDailyDungeon (6).
        (*meta)["_energyParams"] = JRoot::GenerateDict(
            {TypeInfoCode::Int32 | TypeInfoCode::SingleInstance, Crc(kECurrency)}, {TypeInfoCode::Serializable, Crc(kEnergyParams)},
            {{2, EnergyPool(energy, energyMax, tickLast)}, {6, EnergyPool(energyLiveOps, energyLiveOpsMax, tickLiveOpsLast)}});
    }
}

// Runs for two version pairs; a second run finds neither the key nor the objects.
void Upgrade55(JsonValue& root)
{
    JRoot jroot(root);
    for (JsonValue* meta : ObjectsOf(jroot, kRoot))
        meta->erase("_shardHunt");
    RemoveAll(jroot, kShardHuntState);
    RemoveAll(jroot, kShardHuntPass);
}

void Upgrade59(JsonValue& root)
{
    const JRoot jroot(root);
    for (JsonValue* dungeon : ObjectsOf(jroot, kDungeon)) {
        // The flag has to be read before it is erased: true becomes one win, false or absent
        // becomes none. The step must run only once, because a second pass would find no flag and
        // reset the wins to 0.
        const bool cleared = ProfileUpgrader::GetValue<bool>(*dungeon, "_isCleared");
        dungeon->erase("_isCleared");
        (*dungeon)["_wins"] = cleared ? 1 : 0;
    }
}

void Upgrade60(JsonValue& root)
{
    const JRoot jroot(root);
    for (JsonValue* state : ObjectsOf(jroot, kPvpArenaState)) {
        // Unlike ObjectField, this passes over a group state of an unexpected kind without an
        // error.
        const auto group = state->find("_groupState");
        if (group != state->end() && group->is_object())
            group->erase("BattleLogItems");
    }
}

// Adds the amount again as a typed object and leaves the plain "Amount" text in place. An absent
// amount becomes an empty text, while one stored as a number throws.
void Upgrade61(JsonValue& root)
{
    const JRoot jroot(root);
    for (JsonValue* reward : ValuesOf(jroot, kCurrencyReward)) {
        JsonValue amount = JsonValue::object();
        amount["__code"] = static_cast<std::int32_t>(TypeInfoCode::Serializable);
        amount["__crc"] = Crc(kPStringData);
        amount["_value"] = ProfileUpgrader::GetValue<std::string>(*reward, "Amount");
        (*reward)["PAmount"] = std::move(amount);
    }
}

void Upgrade66(JsonValue& root)
{
    const JRoot jroot(root);
    for (JsonValue* pass : ValuesOf(jroot, kPvpArenaPass)) {
        // Zero stays zero, so a pass without points does not gain any; 250 becomes 850. Running
        // this twice would add the 600 twice, which is why it is registered for a single version
        // pair.
        const auto points = ProfileUpgrader::GetValue<std::int64_t>(*pass, "_currentPoints");
        if (points != 0)
            (*pass)["_currentPoints"] = points + 600; // the point scale of the pass grew
    }
    for (JsonValue* equip : ValuesOf(jroot, kStartingEquip)) {
        JsonValue* slots = ObjectField(*equip, "_purchasedSlots");
        if (slots == nullptr)
            continue;
        // Just the key type of the dictionary is retagged, not its keys or lists. A dictionary
        // without a key type throws.
        JsonValue* ktype = ObjectField(*slots, "ktype");
        if (ktype == nullptr)
            ThrowKind("ktype", "object", JsonValue());
        (*ktype)["__crc"] = Crc(kSlotType);
    }
}

void Upgrade69(JsonValue& root)
{
    JRoot jroot(root);
    const std::uint32_t dungeon = Crc(kDungeon);
    const std::uint32_t standalone = Crc(kStandaloneDungeon);
    for (std::string_view stateType : {kShardHuntState, kPvpArenaState, kDailyDungeonState, kDragonHeartState}) {
        for (JsonValue* state : ObjectsOf(jroot, stateType)) {
            // An id that is absent or not an integer is skipped here, before IntegerField could
            // throw for it. An integer outside 0 to 4294967295 still throws, because ChangeClassId
            // takes an unsigned 32-bit id.
            const auto id = state->find("_dungeon");
            if (id == state->end() || !id->is_number_integer())
                continue;
            const std::int64_t value = IntegerField(*state, "_dungeon", 0, std::numeric_limits<std::uint32_t>::max());
            // An id of 0 is taken as no dungeon.
            if (value != 0)
                jroot.ChangeClassId(static_cast<std::uint32_t>(value), dungeon, standalone);
        }
    }
    std::vector<JsonValue*> retired;
    for (JsonValue* obj : ObjectsOf(jroot, kDungeon)) {
        const auto data = obj->find("_data");
        Sys::Guid guid;
        // Dungeons whose data id is absent, not text or not a valid Guid are kept.
        if (data == obj->end() || !data->is_string() || !Sys::Guid::TryParse(data->get<std::string>(), guid))
            continue;
        for (std::string_view text : kRetiredDungeons) {
            // Compared as parsed values, so two spellings of the same id still match. The listed
            // ids differ from one another, so an object is collected at most once.
            if (guid == Sys::Guid::Parse(text))
                retired.push_back(obj);
        }
    }
    // Goes from last to first: erasing an element of a JSON array moves the ones behind it, so the
    // pointers still to be used keep leading to their own entries.
    for (auto it = retired.rbegin(); it != retired.rend(); ++it)
        jroot.RemoveObject(*it);
}

} // namespace

// Only a JSON boolean is accepted; a stored 0 or 1 throws.
template <>
bool ProfileUpgrader::GetValue<bool>(const JsonValue& obj, std::string_view name)
{
    const auto it = obj.find(name);
    if (it == obj.end() || it->is_null())
        return false;
    if (!it->is_boolean())
        ThrowKind(name, "boolean", *it);
    return it->get<bool>();
}

// The cast cannot lose anything, as the range was already checked against the 32-bit limits.
template <>
std::int32_t ProfileUpgrader::GetValue<std::int32_t>(const JsonValue& obj, std::string_view name)
{
    return static_cast<std::int32_t>(IntegerField(obj, name, std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max()));
}

template <>
std::int64_t ProfileUpgrader::GetValue<std::int64_t>(const JsonValue& obj, std::string_view name)
{
    return IntegerField(obj, name, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
}

template <>
std::string ProfileUpgrader::GetValue<std::string>(const JsonValue& obj, std::string_view name)
{
    const auto it = obj.find(name);
    if (it == obj.end() || it->is_null())
        return {};
    if (!it->is_string())
        ThrowKind(name, "text", *it);
    return it->get<std::string>();
}

ProfileUpgrader::ProfileUpgrader(std::shared_ptr<const MetaResources> resourceManagerMeta)
    : _resourceManagerMeta(std::move(resourceManagerMeta))
{
    // Gives each neighbouring pair from MajorFirst up to MajorLast an empty entry. This has to
    // come before the assignments below, or it would wipe out the real steps.
    for (std::int32_t v = MajorFirst; v < MajorLast; ++v)
        _upgrades[{v, v + 1}] = nullptr;
    // The steps that run twice change nothing on their own result; a profile saved between the
    // two versions gets the change it missed.
    _upgrades[{26, 27}] = Upgrade27;
    _upgrades[{27, 28}] = Upgrade27;
    // The one step that needs game data, hence a member function. The lambda keeps a pointer to
    // this upgrader, so the map must not be used after the upgrader is gone.
    _upgrades[{28, 29}] = [this](JsonValue& root) { UpgradeLiveOps(root); };
    _upgrades[{32, 33}] = Upgrade33;
    _upgrades[{33, 34}] = Upgrade33;
    _upgrades[{34, 35}] = Upgrade34;
    _upgrades[{39, 40}] = Upgrade40;
    _upgrades[{44, 45}] = Upgrade45;
    _upgrades[{50, 51}] = Upgrade51;
    _upgrades[{52, 53}] = Upgrade53;
    _upgrades[{54, 55}] = Upgrade55;
    _upgrades[{55, 56}] = Upgrade55;
    _upgrades[{57, 58}] = [](JsonValue& root) {
        JRoot jroot(root);
        RemoveAll(jroot, kTemple);
    };
    _upgrades[{58, 59}] = Upgrade59;
    _upgrades[{59, 60}] = Upgrade60;
    _upgrades[{60, 61}] = Upgrade61;
    _upgrades[{65, 66}] = Upgrade66;
    _upgrades[{68, 69}] = Upgrade69;
}

// The shared step map is only read here, so one upgrader can serve several profiles.
std::vector<std::uint8_t> ProfileUpgrader::Upgrade(std::int32_t majorSrc, std::int32_t majorTgt,
                                                   std::span<const std::uint8_t> contentJson) const
{
    return BaseProfileUpgrader::Upgrade(majorSrc, majorTgt, contentJson, _upgrades);
}

void ProfileUpgrader::UpgradeLiveOps(JsonValue& root) const
{
    // The fields go on the object with id 1; a profile without it is left unchanged.
    JsonValue* meta = JRoot::FindObjectById(root, 1);
    if (meta == nullptr)
        return;
    // The local shared pointer keeps the data alive while the raw settings pointer below is in
    // use.
    const std::shared_ptr<Resources::DataRoot> data =
        _resourceManagerMeta != nullptr ? _resourceManagerMeta->Root() : nullptr;
    const auto* settings = data != nullptr ? data->DailyDungeon.get() : nullptr;
    // Maximum and current energy both start at the configured initial value. Without a manager,
    // data or settings both are written as JSON null, which Upgrade53 later reads as 0.
    const JsonValue initial = settings != nullptr ? JsonValue(settings->EnergyInitial) : JsonValue();
    (*meta)["_energyLiveOpsMax"] = initial;
    (*meta)["_energyLiveOps"] = initial;
}

} // namespace Meta
