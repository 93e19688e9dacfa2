// The root's rules for unlocking and upgrading research items in the four research buildings:
// the command handlers, the queries the village screens ask before offering a button, the shard
// test and the forced upgrade that rewards and purchases use. A handler tests everything, the
// wallet in a dry run included, before its first change, so a false answer changes nothing.

#include "Common/Logic/Currencies/Wallet.h"
#include "Meta/Logic/Offers/Offers.h"
#include "Meta/Logic/Resources/DataRoot.h"
#include "Meta/Logic/Root/Buildings.h"
#include "Meta/Logic/Root/Customization.h"
#include "Meta/Logic/Root/ItemDispatch.h"
#include "Meta/Logic/Root/DragonPower.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Meta/Logic/Root/MetaEvents.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Meta/Logic/Root/TownHall.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"

namespace Meta {

using Common::Resources::ECurrency;
using Common::Resources::UpgradeInfo;
using Platform::Logic::Resources::Resource;

namespace {

// Yields an empty string for null, so the error paths below can build their message even when
// there is no resource to name.
std::string NameOf(const std::shared_ptr<Resource>& resource) { return resource ? resource->Name() : std::string(); }

// Marked noreturn, so callers such as GetItemUpgrade can use what they have just tested without a
// return after this call.
[[noreturn]] void ThrowWrongResource(const std::shared_ptr<Resource>& resource)
{
    throw Sys::ArgumentException("Wrong resource (name='" + NameOf(resource) + "')");
}

} // namespace

// Tests the complete price list as a dry run, which takes nothing from the wallet. A missing
// price, an empty list and a missing wallet all answer false.
bool Root::IsAffordable(const std::shared_ptr<UpgradeInfo>& info, const std::shared_ptr<Resource>& context) const
{
    return info && !info->Items.empty() && _wallet &&
           _wallet->Spend(std::span<const Common::Resources::PriceEntry>(info->Items.begin(), info->Items.size()), true,
                          {}, context);
}

// Pays the whole list or nothing. With two prices and funds for only the first, the dry run
// refuses the list and the first price is not taken either. Both passes must get the same
// arguments, or the test would not vouch for the payment.
bool Root::Spend(const std::shared_ptr<UpgradeInfo>& items, const std::shared_ptr<Resource>& context,
                 std::string_view location)
{
    // Nothing to pay counts as paid, even without a wallet. IsAffordable answers the opposite for
    // an empty list, so the two cannot replace each other.
    if (!items || items->Items.empty())
        return true;
    if (!_wallet)
        return false;
    const std::span<const Common::Resources::PriceEntry> prices(items->Items.begin(), items->Items.size());
    if (!_wallet->Spend(prices, true, location, context))
        return false;
    return _wallet->Spend(prices, false, location, context);
}

// Returns the predecessor that still blocks the relic, or null when nothing does. Without a
// merchant no predecessor can count as unlocked, so an existing one is reported as missing.
std::shared_ptr<Resources::Relic> Root::MissingPreviousRelic(const Resources::Relic& relic) const
{
    const auto& previous = relic.PreviousRelic;
    if (!previous || (_merchant && _merchant->IsItemUnlocked(previous)))
        return nullptr;
    return previous;
}

// ---- Queries ----

template <class B, class DM>
bool Root::CanUnlock(const B& building, const std::shared_ptr<DM>& item, ItemQuery& query) const
{
    // Cleared first, so a caller that reuses one ItemQuery does not read the price or the flags of
    // the item it asked about before.
    query = {};
    if (!item || building.IsItemUnlocked(item))
        return false;
    // Filled before the wallet is tested, so the price is there for the caller even when the
    // answer is false.
    query.Info = item->UnlockInfo;
    query.CanSpendMoney = IsAffordable(query.Info, item);
    return query.CanSpendMoney;
}

// Fills every field it knows before answering, so a false answer still shows its cause. The
// building must have reached the item's next upgrade index: with next at 3, a building at 2 sets
// NeedUpgradeHost and a building at 3 does not.
template <class B, class DM>
bool Root::CanUpgrade(const B& building, const std::shared_ptr<DM>& item, ItemQuery& query) const
{
    query = {};
    std::int32_t next = 0;
    const bool hasNext = building.IsItemHasNextUpgrade(item, query.Info, next);
    query.NeedUpgradeHost = building.Upgrade() < next;
    query.CanSpendMoney = IsAffordable(query.Info, item);
    return hasNext && !query.NeedUpgradeHost && query.CanSpendMoney;
}

bool Root::CanUnlockCard(const std::shared_ptr<Resources::Card>& card, ItemQuery& query) const
{
    return _tower && CanUnlock(*_tower, card, query);
}

bool Root::CanUnlockEquipment(const std::shared_ptr<Resources::Equipment>& equipment, ItemQuery& query) const
{
    return _forge && CanUnlock(*_forge, equipment, query);
}

// Adds the laboratory's own gate to the shared unlock test. A potion with LaboratoryLevel 4 in a
// laboratory at upgrade 3 sets NeedUpgradeHost and returns at once, leaving the price out of the
// query.
bool Root::CanUnlockPotion(const std::shared_ptr<Resources::Potion>& potion, ItemQuery& query) const
{
    query = {};
    if (!_laboratory || !potion || _laboratory->IsItemUnlocked(potion))
        return false;
    query.NeedUpgradeHost = _laboratory->Upgrade() < potion->LaboratoryLevel;
    if (query.NeedUpgradeHost)
        return false;
    // CanUnlock clears the query again; nothing is lost, because NeedUpgradeHost is false whenever
    // this line is reached.
    return CanUnlock(*_laboratory, potion, query);
}

// Does not stop at a missing predecessor: the price and the wallet test are filled in as well, so
// the caller can show both obstacles together. An affordable relic is still refused while
// NeedRelic is set.
bool Root::CanUnlockRelic(const std::shared_ptr<Resources::Relic>& relic, ItemQuery& query) const
{
    query = {};
    if (!_merchant || !relic || _merchant->IsItemUnlocked(relic))
        return false;
    query.NeedRelic = MissingPreviousRelic(*relic);
    query.Info = relic->UnlockInfo;
    query.CanSpendMoney = IsAffordable(query.Info, relic);
    return query.CanSpendMoney && !query.NeedRelic;
}

bool Root::CanUpgradeCard(const std::shared_ptr<Resources::Card>& card, ItemQuery& query) const
{
    return _tower && CanUpgrade(*_tower, card, query);
}

bool Root::CanUpgradePotion(const std::shared_ptr<Resources::Potion>& potion, ItemQuery& query) const
{
    return _laboratory && CanUpgrade(*_laboratory, potion, query);
}

bool Root::CanUpgradeEquipment(const std::shared_ptr<Resources::Equipment>& equipment, ItemQuery& query) const
{
    return _forge && CanUpgrade(*_forge, equipment, query);
}

bool Root::CanUpgradeRelic(const std::shared_ptr<Resources::Relic>& relic, ItemQuery& query) const
{
    if (!_merchant)
        return false;
    const bool answer = CanUpgrade(*_merchant, relic, query);
    // Must follow CanUpgrade, which resets the query and would wipe a NeedRelic set earlier.
    query.NeedRelic = relic ? MissingPreviousRelic(*relic) : nullptr;
    return answer && !query.NeedRelic;
}

// Being at the maximum takes two facts: the building reports no next upgrade, and the index it
// wrote equals MaxUpgrade. With MaxUpgrade 5, no next upgrade and index 5 give true, while no next
// upgrade and index 2 give false.
bool Root::IsItemUpgradedOnMax(const std::shared_ptr<Resource>& resource) const
{
    const auto item = _mdata ? _mdata->ConvertEntity(resource) : resource;
    bool atMax = false;
    const auto test = [&](const auto& building, const auto& research) {
        std::shared_ptr<UpgradeInfo> info;
        std::int32_t next = 0;
        atMax = !building.IsItemHasNextUpgrade(research, info, next) && research->MaxUpgrade() == next;
    };
    // The dispatch only tells whether some building took the item. The test's own answer comes
    // back through atMax, so the two must not be mixed up.
    if (!META_DISPATCH_ITEM(item, test))
        ThrowWrongResource(item);
    return atMax;
}

// Buildings answer with their own upgrade; research items answer with the index their building
// writes out. A building this root does not hold, or a resource no branch accepts, ends in an
// exception, not in 0.
std::int32_t Root::GetItemUpgrade(const std::shared_ptr<Resource>& resource) const
{
    const auto item = _mdata ? _mdata->ConvertEntity(resource) : resource;
    if (auto data = std::dynamic_pointer_cast<Resources::Building>(item)) {
        const auto building = FindBuilding(data);
        if (!building)
            ThrowWrongResource(item);
        return building->Upgrade();
    }
    // Stands before the dispatch, so equipment ends in the exception whatever the dispatch would
    // do with it.
    if (std::dynamic_pointer_cast<Resources::Equipment>(item))
        ThrowWrongResource(item);
    std::int32_t upgrade = 0;
    const auto read = [&](const auto& building, const auto& research) {
        std::shared_ptr<UpgradeInfo> info;
        // The returned flag is ignored because only the index written to the last argument is
        // wanted here.
        building.IsItemHasNextUpgrade(research, info, upgrade);
    };
    if (!META_DISPATCH_ITEM(item, read))
        ThrowWrongResource(item);
    return upgrade;
}

// Unlike the neighbouring queries it does not convert the resource through _mdata first, so the
// caller must pass one that the dispatch or the customization cast recognises. A customization
// item answers false when the root has no customization.
bool Root::IsItemUnlocked(const std::shared_ptr<Resource>& item) const
{
    bool unlocked = false;
    const auto test = [&](const auto& building, const auto& research) { unlocked = building.IsItemUnlocked(research); };
    if (META_DISPATCH_ITEM(item, test))
        return unlocked;
    if (auto look = std::dynamic_pointer_cast<Common::Resources::CustomizationItemData>(item))
        return _customization && _customization->IsItemUnlocked(look.get());
    throw Sys::NotImplementedException("IsItemUnlocked (name='" + NameOf(item) + "')");
    return unlocked;
}

// Looks at the shard entry of the unlock price alone. If an item costs 10 shards and 500 gold, a
// wallet with 10 shards and no gold answers true here, while CanUnlock answers false. An item
// already unlocked, or without an unlock price, answers false.
bool Root::IsEnoughShardsToUnlock(const std::shared_ptr<Resource>& resource) const
{
    const auto item = _mdata ? _mdata->ConvertEntity(resource) : resource;
    bool enough = false;
    const auto test = [&](const auto& building, const auto& research) {
        if (building.IsItemUnlocked(research) || !research->UnlockInfo)
            return;
        const auto token = Resources::DataRoot::GetCurrencyByResource(research.get());
        for (const auto& entry : research->UnlockInfo->Items)
            if (entry.Currency.Type == token) {
                enough = _wallet && _wallet->Spend(entry, true, {}, research);
                // The first entry of the item's own token kind decides; later entries are not
                // looked at.
                return;
            }
    };
    return META_DISPATCH_ITEM(item, test) && enough;
}

// The kind of currency is tested first, so the bound resource is looked at only for kinds that can
// unlock something.
bool Root::IsEnoughShardsToUnlock(const Common::Resources::CurrencyEntry& entry) const
{
    return Common::Resources::CurrencyUtils::CanUnlock(entry.Type) && IsEnoughShardsToUnlock(entry.Bind);
}

// Matches by pointer: the data must be the very object the building holds, and an equal copy would
// not be found.
std::shared_ptr<Building> Root::FindBuilding(const std::shared_ptr<Resources::Building>& data) const
{
    for (const auto& building : GetAllBuildings())
        if (building && building->Data() == data)
            return building;
    return nullptr;
}

// Parts the root does not have stay in the list as null, so callers must test each entry, as
// FindBuilding does.
std::vector<std::shared_ptr<Building>> Root::GetAllBuildings() const
{
    return {_hall, _laboratory, _tower, _forge, _merchant};
}

// Keeps the other buildings from passing the town hall. With the hall at 3, a building at 2 may
// rise to 3, and a building at 3 must wait. The hall itself is exempt, since it would otherwise
// block its own upgrade for good.
bool Root::NeedTownhallUpgrade(const Building& building) const
{
    return _hall && &building != _hall.get() && building.Upgrade() >= _hall->Upgrade();
}

// The price doubles as the answer: null means no, whether the hall is too low, no price remains or
// the wallet falls short.
std::shared_ptr<UpgradeInfo> Root::CanUpgrade(const Building& building) const
{
    if (NeedTownhallUpgrade(building))
        return nullptr;
    auto price = building.GetNextUpgradeData();
    return IsAffordable(price, building.Data()) ? price : nullptr;
}

bool Root::OnUpgradeBuilding(const UpgradeBuildingCommand& cmd)
{
    if (!cmd.Target || NeedTownhallUpgrade(*cmd.Target))
        return false;
    const auto price = CanUpgrade(*cmd.Target);
    if (!price || !Spend(price, cmd.Target->Data(), cmd.Location))
        return false;
    // Comes only after the payment went through, and the new upgrade is stored before the progress
    // update and the event, so both work with the raised building.
    cmd.Target->SetUpgrade(cmd.Target->Upgrade() + 1);
    OnUpdateProgress();
    auto evt = Sys::MakeShared<BuildingUpgradedEvent>();
    evt->Target = cmd.Target;
    evt->Building = cmd.Target->Data();
    // Upgrades count from 0 and announced levels from 1: a building raised from upgrade 1 to 2 is
    // announced as level 3.
    evt->Level = cmd.Target->Upgrade() + 1;
    World()->SendEvent(evt);
    return true;
}

// Hands out the next price through info along with the answer, and fills it even when the answer
// is false. Equipment matches none of the branches here and ends in the exception.
bool Root::CanUpgradeItem(const std::shared_ptr<Resource>& resource, std::shared_ptr<UpgradeInfo>& info) const
{
    const auto item = _mdata ? _mdata->ConvertEntity(resource) : resource;
    info = nullptr;
    if (auto data = std::dynamic_pointer_cast<Resources::Building>(item)) {
        const auto building = FindBuilding(data);
        if (!building)
            ThrowWrongResource(item);
        info = building->GetNextUpgradeData();
        return IsUpgradable(*building);
    }
    ItemQuery query;
    bool answer = false;
    if (auto card = std::dynamic_pointer_cast<Resources::Card>(item))
        answer = CanUpgradeCard(card, query);
    else if (auto potion = std::dynamic_pointer_cast<Resources::Potion>(item))
        answer = CanUpgradePotion(potion, query);
    else if (auto relic = std::dynamic_pointer_cast<Resources::Relic>(item))
        answer = CanUpgradeRelic(relic, query);
    else
        ThrowWrongResource(item);
    info = query.Info;
    return answer;
}

// ---- Changes ----

void Root::UpgradeItemToLevel(const Common::Resources::PriceEntry& entry)
{
    // Amount is a level counted from 1, while buildings store an index from 0: level 1 becomes
    // index 0, the same index that Unlock stores.
    const std::int32_t index = entry.Amount - 1;
    const auto raise = [&](auto& building, const auto& item) {
        // A level below 1 would store an unlocked item at the index that means locked.
        if (index < 0) {
            Core::Log::Error(Sys::Format("Wrong upgrade level (item='{0}' level={1})", item->Name(), entry.Amount));
            return;
        }
        std::int32_t previous = 0;
        // A locked item is unlocked straight at the target index, and previous stays 0. For an
        // unlocked item a refused raise returns before the events, so listeners hear nothing.
        if (!building.IsItemUnlocked(item))
            building.UnlockItemNoCheck(item, index);
        else if (!building.UpgradeItemToNeedLevel(item, index, previous))
            return;
        auto evt = Sys::MakeShared<ItemForceUpgradedEvent>();
        evt->Target = SharedFromThis();
        evt->Item = item;
        evt->PrevUpgrade = previous;
        evt->NewUpgrade = index;
        World()->SendEvent(evt);
        // The usual upgrade event follows the forced one, so listeners that know only
        // ItemUpgradedEvent learn of rewards and purchases too.
        SendUpgradeEvent(item, index);
    };
    // Only an item that no building takes throws. A wrong level is logged inside the callback and
    // counts as handled.
    if (!META_DISPATCH_ITEM(entry.Currency.Bind, raise))
        throw Sys::ArgumentException("Wrong item " + NameOf(entry.Currency.Bind));
}

// Takes the stored index and announces the level, so index 4 goes out as level 5. Callers must not
// add the one themselves.
void Root::SendUpgradeEvent(const std::shared_ptr<Resources::ResearchItemBase>& item, std::int32_t upgrade)
{
    auto evt = Sys::MakeShared<ItemUpgradedEvent>();
    evt->Target = SharedFromThis();
    evt->Item = item;
    evt->Level = upgrade + 1;
    World()->SendEvent(evt);
}

// Call it only after the unlock is stored: the offers check their state first, and the listeners
// then see the item and the offers already settled.
void Root::CompleteUnlockItem(const std::shared_ptr<Resources::ResearchItemBase>& item)
{
    if (_offers)
        _offers->CheckOffersState();
    auto evt = Sys::MakeShared<ItemUnlockEvent>();
    evt->Target = SharedFromThis();
    evt->Item = item;
    World()->SendEvent(evt);
}

// Dragon power is recalculated only once the tutorial is past FinishedRelease1, while the check of
// the live-ops tutorials runs on every call.
void Root::OnUpdateProgress()
{
    if (_tutorialStage > ETutorialStage::FinishedRelease1 && _dragonPower)
        _dragonPower->Recalculate();
    CheckLiveOpsModeTutorials();
}

// The shared unlock path. The status, price and payment use item, while the event carries
// announced, which for relics and equipment is looked up through _mdata and may be another object.
template <class B, class DM>
bool Root::Unlock(B& building, const std::shared_ptr<DM>& item, std::string_view location,
                  const std::shared_ptr<Resources::ResearchItemBase>& announced)
{
    std::shared_ptr<UpgradeInfo> price;
    // This one call both stops an item that needs no unlock and hands out the price that is spent
    // next.
    if (!item || building.GetItemStatus(item, price))
        return false;
    if (!Spend(price, item, location))
        return false;
    // Index 0 is the first level. This variant does no tests of its own, so it must stay behind
    // the status test and the payment.
    building.UnlockItemNoCheck(item, 0);
    CompleteUnlockItem(announced);
    return true;
}

// The shared upgrade path. The building's upgrade must reach needed, or the next index when needed
// is empty: with next at 3 and a building at 2 the upgrade is refused, but a needed value of 2
// lets it through.
template <class B, class DM>
bool Root::UpgradeItem(B& building, const std::shared_ptr<DM>& item, std::optional<std::int32_t> needed,
                       std::string_view location,
                       const std::shared_ptr<Resources::ResearchItemBase>& announced)
{
    std::shared_ptr<UpgradeInfo> info;
    std::int32_t next = 0;
    if (!item || !building.IsItemHasNextUpgrade(item, info, next))
        return false;
    if (building.Upgrade() < needed.value_or(next))
        return false;
    if (!Spend(info, item, location))
        return false;
    std::int32_t upgrade = 0;
    // Writes the index reached into upgrade, and the event reports that value, not the one
    // computed before the payment.
    building.UpgradeItemNoCheck(item, upgrade);
    SendUpgradeEvent(announced, upgrade);
    return true;
}

bool Root::OnUnlockCard(const UnlockCardCommand& cmd)
{
    return _tower && Unlock(*_tower, cmd.Target, cmd.Location, cmd.Target);
}

bool Root::OnUnlockPotion(const UnlockPotionCommand& cmd)
{
    return _laboratory && Unlock(*_laboratory, cmd.Target, cmd.Location, cmd.Target);
}

bool Root::OnUnlockRelic(const UnlockRelicCommand& cmd)
{
    // The predecessor is tested before the shared path, because Unlock knows nothing of relic
    // chains and would take the payment.
    if (!_merchant || !cmd.Target || MissingPreviousRelic(*cmd.Target))
        return false;
    return Unlock(*_merchant, cmd.Target, cmd.Location, _mdata ? _mdata->FindRelic(cmd.Target->Item) : nullptr);
}

bool Root::OnUnlockEquipment(const UnlockEquipmentCommand& cmd)
{
    if (!_forge || !cmd.Target)
        return false;
    return Unlock(*_forge, cmd.Target, cmd.Location, _mdata ? _mdata->FindEquipment(cmd.Target->Item) : nullptr);
}

bool Root::OnUpgradeCard(const UpgradeCardCommand& cmd)
{
    return _tower && UpgradeItem(*_tower, cmd.Target, std::nullopt, cmd.Location, cmd.Target);
}

bool Root::OnUpgradePotion(const UpgradePotionCommand& cmd)
{
    // The target is tested here because its LaboratoryLevel is read for the call, before
    // UpgradeItem makes its own null test.
    return _laboratory && cmd.Target &&
           UpgradeItem(*_laboratory, cmd.Target, cmd.Target->LaboratoryLevel, cmd.Location, cmd.Target);
}

bool Root::OnUpgradeRelic(const UpgradeRelicCommand& cmd)
{
    // As with the unlock, a locked predecessor refuses the upgrade before anything is paid.
    if (!_merchant || !cmd.Target || MissingPreviousRelic(*cmd.Target))
        return false;
    return UpgradeItem(*_merchant, cmd.Target, std::nullopt, cmd.Location, _mdata ? _mdata->FindRelic(cmd.Target->Item) : nullptr);
}

bool Root::OnUpgradeEquipment(const UpgradeEquipmentCommand& cmd)
{
    if (!_forge || !cmd.Target)
        return false;
    return UpgradeItem(*_forge, cmd.Target, std::nullopt, cmd.Location, _mdata ? _mdata->FindEquipment(cmd.Target->Item) : nullptr);
}

#undef META_DISPATCH_ITEM

} // namespace Meta
