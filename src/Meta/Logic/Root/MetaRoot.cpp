/*
 * Registers the profile root for storage and implements its construction, its binding to game data
 * and the steps that fill in what a profile lacks. Construct runs for a new profile: it sets the
 * identity, binds the data, builds the run-time helpers with Initialize(), then creates the child
 * objects and runs the Ensure steps. Initialize() makes the shared generator, expression host,
 * quest context and village environment, and Initialize(obj) hands these, or a weak accessor to
 * the root, to one child picked by its dynamic type. The helpers must therefore exist before a
 * child that takes them is bound. The Ensure steps leave present objects in place, so they can run
 * again on a loaded profile, and they mark the root dirty when they create something.
 */
#include "Meta/Logic/Root/MetaRoot.h"

#include "Common/Logic/Currencies/Wallet.h"
#include "Common/Logic/Scripts/VariableHosts.h"
#include "Meta/Logic/Root/Acts.h"
#include "Meta/Logic/Resources/DataRoot.h"
#include "Meta/Logic/Resources/DragonPowerData.h"
#include "Meta/Logic/Root/Buildings.h"
#include "Meta/Logic/Root/Customization.h"
#include "Meta/Logic/Root/DragonPower.h"
#include "Meta/Logic/Root/TownHall.h"
#include "Meta/Logic/Root/Village.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Meta/Logic/Root/MetaEvents.h"
#include "Meta/Logic/Root/MetaRaidInfo.h"
#include "Meta/Logic/Root/Quests.h"
#include "Meta/Logic/Root/RootContext.h"
#include "Common/Logic/Scripts/Contexts.h"
#include "Meta/Logic/Offers/BundleOffers.h"
#include "Meta/Logic/Offers/Offer.h"
#include "Meta/Logic/Offers/Offers.h"
#include "Meta/Logic/Offers/ParsersHost.h"
#include "Meta/Logic/Offers/PremiumPass.h"
#include "Meta/Logic/Offers/TimedOffers.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Shared/Base/Runtime/Cryptography/Crc32.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Random/Random.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

#include <algorithm>
#include <unordered_set>

// Registered as a type of its own because the root's _energyParams dictionary stores these records
// as its values.
SYS_DEFINE_TYPE(Meta::EnergyParams, "Vorlenmark.Meta.EnergyParams")
{
    t.Module("Meta.Logic").Serializable();
    t.Field("Value", &Meta::EnergyParams::Value);
    t.Field("Max", &Meta::EnergyParams::Max);
    t.Field("TickTmLast", &Meta::EnergyParams::TickTmLast);
}

SYS_DEFINE_TYPE(Meta::Root, "Vorlenmark.Meta.Root")
{
    using R = Meta::Root;
    t.Module("Meta.Logic").Base<Tidewell::WorldRootObject>();
    // The order of these registrations is the stored and replicated order, so moving or inserting
    // a line changes the profile's form. _mdata, _random, _context, _env and _host are left out on
    // purpose: they are rebuilt after a load and hold nothing that has to be saved.
    t.Field("_userId", &R::_userId).NonPublic().SerializeField();
    t.Field("_storeName", &R::_storeName).NonPublic().SerializeField();
    t.Field("_fingerPrint", &R::_fingerPrint).NonPublic().SerializeField();
    t.Field("_seed", &R::_seed).NonPublic().SerializeField();
    t.Field("_nickname", &R::_nickname).NonPublic().SerializeField();
    t.Field("_customization", &R::_customization).NonPublic().SerializeField();
    t.Field("_tutorialStage", &R::_tutorialStage).NonPublic().SerializeField();
    t.Field("_acts", &R::_acts).NonPublic().SerializeField();
    t.Field("_actTutorial", &R::_actTutorial).NonPublic().SerializeField();
    t.Field("_metaRaidInfo", &R::_metaRaidInfo).NonPublic().SerializeField();
    t.Field("_hall", &R::_hall).NonPublic().SerializeField();
    t.Field("_tower", &R::_tower).NonPublic().SerializeField();
    t.Field("_forge", &R::_forge).NonPublic().SerializeField();
    t.Field("_laboratory", &R::_laboratory).NonPublic().SerializeField();
    t.Field("_merchant", &R::_merchant).NonPublic().SerializeField();
    t.Field("_wallet", &R::_wallet).NonPublic().SerializeField();
    t.Field("_villageRelationships", &R::_villageRelationships).NonPublic().SerializeField();
    t.Field("_energyParams", &R::_energyParams).NonPublic().SerializeField();
    t.Field("_hero", &R::_hero).NonPublic().SerializeField();
    t.Field("_tickTmDailyOffersLast", &R::_tickTmDailyOffersLast).NonPublic().SerializeField();
    t.Field("_tickTmDungeonTokensLast", &R::_tickTmDungeonTokensLast).NonPublic().SerializeField();
    t.Field("_quests", &R::_quests).NonPublic().SerializeField();
    t.Field("_offers", &R::_offers).NonPublic().SerializeField();
    t.Field("_dragonPower", &R::_dragonPower).NonPublic().SerializeField();
    t.Field("_dailyDungeon", &R::_dailyDungeon).NonPublic().SerializeField();
    t.Field("_dragonHeart", &R::_dragonHeart).NonPublic().SerializeField();
    t.Field("_pvpArena", &R::_pvpArena).NonPublic().SerializeField();
    t.Field("_critterClash", &R::_critterClash).NonPublic().SerializeField();
    t.Field("_shardHunt", &R::_shardHunt).NonPublic().SerializeField();
    t.Field("_flags", &R::_flags).NonPublic().SerializeField();
    t.Field("_tickTm", &R::_tickTm).NonPublic().SerializeField();
    t.Field("_threeStarsTutorialCompleted", &R::_threeStarsTutorialCompleted).NonPublic().SerializeField();
    t.Field("_playerPrefs", &R::_playerPrefs).NonPublic().SerializeField();
}

namespace Meta {

// Lists each enumerator of the header by name; a stage added there needs its entry here too. The
// numeric order also carries meaning, since EnsureDragonPower compares stages with a greater-than
// test.
SYS_DEFINE_TYPE_OF(ETutorialStage, "Vorlenmark.Meta.ETutorialStage")
{
    using S = ETutorialStage;
    t.Member("Dungeon1", S::Dungeon1).Member("Village", S::Village).Member("RaidStart", S::RaidStart);
    t.Member("Dungeon2", S::Dungeon2).Member("Quests", S::Quests).Member("TownHall", S::TownHall);
    t.Member("MagicTower", S::MagicTower).Member("Reserved0", S::Reserved0);
    t.Member("FinishedRelease1", S::FinishedRelease1).Member("DragonPower", S::DragonPower);
    t.Member("Nickname", S::Nickname).Member("FinishedMainPart", S::FinishedMainPart);
    t.Member("DailyDungeon", S::DailyDungeon).Member("DailyDungeonFinished", S::DailyDungeonFinished);
    t.Member("DragonHeart", S::DragonHeart).Member("DragonHeartFinished", S::DragonHeartFinished);
    t.Member("PvpArena", S::PvpArena).Member("PvpArenaFinished", S::PvpArenaFinished);
    t.Member("ThreeStars", S::ThreeStars).Member("ThreeStarsFinished", S::ThreeStarsFinished);
    t.Member("NewAct", S::NewAct).Member("NewActFinished", S::NewActFinished).Member("Disabled", S::Disabled);
}

SYS_DEFINE_TYPE_OF(ERootFlags, "Vorlenmark.Meta.ERootFlags")
{
    // The values are bits that combine: an administrator whose starting tokens were given holds 1
    // | 2 = 3.
    t.Flags();
    t.Member("None", ERootFlags::None).Member("IsLiveOpsAdmin", ERootFlags::IsLiveOpsAdmin);
    t.Member("IsDungeonTokensGiven", ERootFlags::IsDungeonTokensGiven);
}

using Common::Resources::ECurrency;

// Sets plain values and leaves the child pointers null. Unlike the world constructor it registers
// no command handlers, so an object made this way handles commands after a separate
// RegisterCommands call.
Root::Root(Sys::Blank b) noexcept
    : WorldRootObject(b), _seed(0), _tutorialStage(ETutorialStage::Dungeon1), _tickTmDailyOffersLast(0),
      _tickTmDungeonTokensLast(0), _flags(ERootFlags::None), _tickTm(0), _threeStarsTutorialCompleted(false)
{
}

// The scalars take their initializers from the class. Child objects such as the buildings and the
// wallet stay null until Construct or a load supplies them.
Root::Root(Tidewell::IWorld& world) : WorldRootObject(world) { RegisterCommands(); }

Root::~Root() = default;

// The root must already belong to a world, because World() is dereferenced for each child. A null
// mdata is accepted: the buildings then get no data, the energy pools are 0 and no act is
// unlocked, so ActCurrent would throw. The order of the steps matters, as later ones read what
// earlier ones set.
void Root::Construct(std::string userId, std::int32_t seed, std::shared_ptr<Resources::DataRoot> mdata,
                     std::shared_ptr<Resources::Hero> hero, float energyCoeff)
{
    Core::Log::Message("Creating new user (userId='" + userId + "')");
    _seed = seed;
    // A local generator, separate from _random, draws the fingerprint, so the same seed gives the
    // same fingerprint. _random cannot serve here: its own seed is computed from the fingerprint.
    Sys::Random construction(seed);
    _fingerPrint = Platform::MathUtils::RandomExtensions::RandomString(construction, FingerPrintLength);
    _userId = std::move(userId);
    EnsurePlayerPrefs();
    ConstructNoGenerate(std::move(mdata));
    // Needs _seed, _fingerPrint and _mdata, which are set above. It fills _random, _host and _env,
    // which the quests and offers receive further down.
    Initialize();
    // Must be set before EnsureItems, which reads the hero's starting cards, potions and relics to
    // decide what is unlocked.
    _hero = std::move(hero);
    // Acts are appended in the order of the data, so the last enabled one that is unlocked on
    // start becomes the current act.
    if (_mdata)
        for (const auto& act : _mdata->AllActs)
            if (act && act->IsUnlockedOnStart)
                UnlockAct(act);
    StartTutorial();

    const auto accessor = Accessor();
    _hall = Tidewell::MakeObject<Meta::TownHall>(*World(), _mdata ? _mdata->TownHall : nullptr);
    _tower = Tidewell::MakeObject<Meta::MagicTower>(*World(), _mdata ? _mdata->MagicTower : nullptr, accessor);
    _forge = Tidewell::MakeObject<Meta::Forge>(*World(), _mdata ? _mdata->Forge : nullptr, accessor);
    _laboratory = Tidewell::MakeObject<Meta::Laboratory>(*World(), _mdata ? _mdata->Laboratory : nullptr, accessor);
    _merchant = Tidewell::MakeObject<Meta::Merchant>(*World(), _mdata ? _mdata->Merchant : nullptr, accessor);
    const std::int32_t upgradeInitial = _mdata ? _mdata->BuildingsUpgradeInitial : 0;
    for (const std::shared_ptr<Building>& building :
         std::initializer_list<std::shared_ptr<Building>>{_hall, _tower, _forge, _laboratory, _merchant})
        building->SetUpgrade(upgradeInitial);

    const auto pool = [energyCoeff](std::int32_t max) {
        // Single precision, as the stored values of existing profiles were computed.
        const float value = static_cast<float>(max) * energyCoeff;
        // With a maximum of 25 and a coefficient of 0.5 the product 12.5 is stored as 12, while
        // Max stays 25. The value is not capped at the maximum: 20 with a coefficient of 1.5
        // starts at 30.
        return EnergyParams{Sys::SaturatingCast<std::int32_t>(static_cast<double>(value)), max, 0};
    };
    // Starting from an empty dictionary means that the three additions meet no existing key.
    _energyParams.Clear();
    _energyParams.Add(ECurrency::Energy, pool(_mdata ? _mdata->EnergyInitial : 0));
    // When the data lacks the mode, the pool is still added with value 0 and maximum 0, so a
    // lookup of this kind finds an entry.
    _energyParams.Add(ECurrency::EnergyDailyDungeon,
                      pool(_mdata && _mdata->DailyDungeon ? _mdata->DailyDungeon->EnergyInitial : 0));
    _energyParams.Add(ECurrency::EnergyPvpArena, pool(_mdata && _mdata->PvpArena ? _mdata->PvpArena->EnergyInitial : 0));

    _wallet = Tidewell::MakeObject<Common::Wallet>(*World());
    // Connects the wallet to OnWalletChange before the steps below credit anything; done later,
    // those first credits would not be reported as events. The wallet must also exist before
    // EnsureDragonPower and EnsureInitialDungeonTokens, which skip their credits without one.
    Initialize(*_wallet);
    // Runs before EnsureDragonPower so that the starting items are already unlocked when that
    // method asks IsItemUnlocked about collected rewards.
    EnsureItems();
    EnsureDragonPower();
    EnsureRelationships();
    EnsureCustomization();
    _quests = Tidewell::MakeObject<Meta::Quests>(*World(), _env, _random);
    _offers = Tidewell::MakeObject<Meta::Offers>(*World(), _host, accessor);
    EnsureInitialDungeonTokens();
    EnsureLiveOps();
    IsDirty(true);
}

// Binds the data and the step handler but builds no generator or host, so Initialize() has to
// follow before quests or offers are created or bound.
void Root::ConstructNoGenerate(std::shared_ptr<Resources::DataRoot> mdata)
{
    _mdata = std::move(mdata);
    // Subscribing here and not in the constructor means that a root built just for type
    // registration gets no step handler.
    Subscribe(&Root::OnStep, 0);
}

// Each helper is built from the one before: the host takes the generator, the context takes the
// host's globals, and the environment takes the context. A call replaces the objects and does not
// reset them in place, so children bound to the earlier ones must be bound again. The one
// generator is shared by the root, the host and the quests, so a draw by one of them shifts the
// sequence the others see.
void Root::Initialize()
{
    _random = std::make_shared<Sys::Random>(PseudoSeed());
    const auto self = std::static_pointer_cast<Root>(SharedFromThis());
    _host = std::make_shared<Meta::ParsersHost>(_mdata, _random);
    // Quest formulas see the names of the root over the offers' expression host's globals.
    _context = std::make_shared<RootContext>(self, _host->GlobalContext());
    _env = MakeVillageEnvironment(self, _context);
}

// The first matching cast wins, so a class derived from another class in this chain has to be
// tested before its base. Building data, dragon power data and the like are passed as null when no
// game data is bound.
void Root::Initialize(Tidewell::WorldObject& obj)
{
    // The root can be handed in as well. It goes to the overload without arguments, which rebuilds
    // the helpers that the branches below pass on.
    if (&obj == this) {
        Initialize();
        return;
    }
    // The pointer to member selects one of the data's building fields, so a single null test on
    // _mdata serves the five building branches.
    const auto data = [this](std::shared_ptr<Resources::Building> Resources::DataRoot::*field) {
        return _mdata ? (*_mdata).*field : nullptr;
    };
    if (auto* quests = dynamic_cast<Meta::Quests*>(&obj)) {
        quests->Initialize(_env, _random);
    } else if (auto* quest = dynamic_cast<Meta::Quest*>(&obj)) {
        quest->Initialize(_env);
    } else if (auto* act = dynamic_cast<Meta::Act*>(&obj)) {
        act->Initialize();
    } else if (auto* customization = dynamic_cast<Meta::Customization*>(&obj)) {
        customization->Initialize(_mdata ? _mdata->Customization : nullptr);
    } else if (auto* power = dynamic_cast<Meta::DragonPower*>(&obj)) {
        power->Initialize(std::static_pointer_cast<Root>(SharedFromThis()), _mdata ? _mdata->DragonPower : nullptr);
    } else if (auto* relationships = dynamic_cast<Meta::VillageRelationships*>(&obj)) {
        relationships->Initialize(_mdata ? _mdata->VillageRelationships : nullptr);
    } else if (auto* character = dynamic_cast<Meta::VillageCharacter*>(&obj)) {
        character->Initialize();
    } else if (auto* hall = dynamic_cast<Meta::TownHall*>(&obj)) {
        hall->Initialize(data(&Resources::DataRoot::TownHall));
    } else if (auto* tower = dynamic_cast<Meta::MagicTower*>(&obj)) {
        tower->Initialize(Accessor(), data(&Resources::DataRoot::MagicTower));
    } else if (auto* merchant = dynamic_cast<Meta::Merchant*>(&obj)) {
        merchant->Initialize(Accessor(), data(&Resources::DataRoot::Merchant));
    } else if (auto* laboratory = dynamic_cast<Meta::Laboratory*>(&obj)) {
        laboratory->Initialize(Accessor(), data(&Resources::DataRoot::Laboratory));
    } else if (auto* forge = dynamic_cast<Meta::Forge*>(&obj)) {
        forge->Initialize(Accessor(), data(&Resources::DataRoot::Forge));
    } else if (auto* offers = dynamic_cast<Meta::Offers*>(&obj)) {
        offers->Initialize(_host, Accessor());
    } else if (auto* special = dynamic_cast<Meta::SpecialOffer*>(&obj)) {
        special->Initialize(Accessor());
    } else if (auto* pass = dynamic_cast<Meta::PremiumPass*>(&obj)) {
        pass->Initialize(Accessor());
    } else if (auto* bundles = dynamic_cast<Meta::BundleOffers*>(&obj)) {
        bundles->Initialize(Accessor(), _host);
    } else if (auto* bundle = dynamic_cast<Meta::BundleOffer*>(&obj)) {
        bundle->Initialize(Accessor());
    } else if (auto* unique = dynamic_cast<Meta::BaseUniqueOffer*>(&obj)) {
        unique->Initialize(Accessor());
    } else if (auto* pack = dynamic_cast<Meta::ByDaysOffer*>(&obj)) {
        pack->Initialize(Accessor());
    } else if (auto* wallet = dynamic_cast<Common::Wallet*>(&obj)) {
        // Weak: a wallet that outlives its profile reports nowhere.
        const std::weak_ptr<Root> self = std::static_pointer_cast<Root>(SharedFromThis());
        // A strong capture would also close a cycle: the root owns the wallet, the wallet owns
        // this callback, and the callback would own the root.
        wallet->Initialize([self](const std::string& source, std::span<const Common::Resources::PriceEntry> changes) {
            if (const auto root = self.lock())
                root->OnWalletChange(source, changes);
        });
    } else {
        // The answer is ignored: false just means that the object is no live-ops object and gets
        // no binding here.
        InitializeLiveOps(obj);
    }
}

bool Root::OnClaimQuestReward(const ClaimQuestRewardCommand& cmd)
{
    return cmd.Quest && _quests && _quests->ClaimQuestReward(cmd.Quest);
}

const Sys::TypeInfo* Root::EventsParentType() const { return &Sys::TypeOf<MetaEvent>(); }

// The dirty mark is set when the object is created, so calling this on a complete profile changes
// nothing. EnsureRelationships follows the same pattern.
void Root::EnsurePlayerPrefs()
{
    if (_playerPrefs)
        return;
    _playerPrefs = Tidewell::MakeObject<Common::LocalPlayerPrefs>(*World());
    IsDirty(true);
}

bool Root::OnSetPlayerPrefsVar(const Common::SetPlayerPrefsVarCommand& cmd)
{
    // Guarantees that the dereference on the next line is valid, also for a profile stored without
    // preferences.
    EnsurePlayerPrefs();
    _playerPrefs->Set(cmd.Name, cmd.Value);
    return true;
}

namespace {

// Collects the raid items the player starts with, then passes each available research item to the
// building with an unlocked flag, a starting index and its maximum. An item listed in `initial`
// with Upgrade 2 goes in as unlocked at 2, one found just in `starting` as unlocked at 0, and one
// in neither as locked at 0. `available` must hold no null, since its items are dereferenced
// untested.
template <class B, class Entry, class Starting, class Available>
void EnsureBuildingItems(B* building, const Resources::DataRoot& data, const Sys::Array<Entry>& initial,
                         const Starting& starting, const Available& available)
{
    if (!building)
        return;
    // Holds raid items, not research items, because `starting` names raid items while `initial`
    // names research items that wrap them. Matching is by address, so both lists must refer to the
    // same loaded resource objects. The raw pointers stay valid during the call because the data
    // and the hero own the resources.
    std::unordered_set<const Platform::Logic::Resources::Resource*> owned;
    for (const auto& entry : initial)
        if (entry.Item && entry.Item->Item)
            owned.insert(entry.Item->Item.get());
    for (const auto& item : starting)
        if (item)
            owned.insert(item.get());
    for (const auto& item : available) {
        // Here the comparison is between research items. If `initial` lists an item twice, the
        // first entry's index is used.
        const auto entry = std::find_if(initial.begin(), initial.end(), [&](const Entry& e) { return e.Item == item; });
        building->EnsureItem(item, owned.contains(item->Item.get()), entry == initial.end() ? 0 : entry->Upgrade,
                             data.GetItemMaxUpgrade(item));
    }
}

} // namespace

void Root::EnsureItems()
{
    if (!_mdata)
        return;
    const auto& data = *_mdata;
    const auto proto = _hero ? _hero->Proto : nullptr;
    // The hero's starting cards are wrapped in entries, so the cards are copied out into a plain
    // list; the potion and relic lists can be passed as they are.
    std::vector<std::shared_ptr<Raid::Resources::Card>> cards;
    if (proto)
        for (const auto& entry : proto->StartingCards)
            cards.push_back(entry.Card);
    // Typed empty lists stand in when there is no hero prototype, so both branches of the
    // conditional expressions below have the same element type.
    const Sys::Array<std::shared_ptr<Raid::Resources::Potion>> noPotions;
    const Sys::Array<std::shared_ptr<Raid::Resources::Relic>> noRelics;
    EnsureBuildingItems(_tower.get(), data, data.InitialCards, cards, data.AvailableCards());
    EnsureBuildingItems(_laboratory.get(), data, data.InitialPotions, proto ? proto->StartingPotions : noPotions,
                        data.AvailablePotions());
    EnsureBuildingItems(_merchant.get(), data, data.InitialRelics, proto ? proto->StartingRelics : noRelics,
                        data.AvailableRelics());
    // The hero contributes no starting equipment, so InitialEquipments alone decides what is
    // unlocked. An empty relic list fits because the raid item behind a piece of equipment is a
    // relic.
    EnsureBuildingItems(_forge.get(), data, data.InitialEquipments, noRelics, data.AvailableEquipments());
}

void Root::EnsureDragonPower()
{
    if (!_dragonPower) {
        _dragonPower = Tidewell::MakeObject<Meta::DragonPower>(*World(), std::static_pointer_cast<Root>(SharedFromThis()),
                                                              _mdata ? _mdata->DragonPower : nullptr);
        IsDirty(true);
    }
    // The raid info has no Ensure method of its own. This is where a profile that lacks one gets
    // it, so RaidInfo() can be null before this call.
    if (!_metaRaidInfo) {
        _metaRaidInfo = Tidewell::MakeObject<MetaRaidInfo>(*World());
        IsDirty(true);
    }
    // The test is numeric: FinishedRelease1 is 255, so recalculation starts at DragonPower, 256,
    // and also applies to Disabled, the largest value. A profile still at 255 is not recalculated.
    if (_tutorialStage > ETutorialStage::FinishedRelease1)
        _dragonPower->Recalculate();
    const auto data = _dragonPower->Data();
    if (!data || !_wallet)
        return;
    // Each entry pairs a level's Id, which is not its position, with an index into that level's
    // rewards: (3, 1) means the second reward of the level whose Id is 3.
    for (const auto& [levelId, rewardIndex] : _dragonPower->CollectedLevelsWithRewardId()) {
        const auto& levels = data->LevelsSorted();
        const auto level = std::find_if(levels.begin(), levels.end(), [id = levelId](const auto& l) { return l.Id == id; });
        // Stored entries can name a level or reward that the present data does not have. Those are
        // passed over, and the range test protects the indexing below.
        if (level == levels.end() || rewardIndex < 0 || static_cast<std::size_t>(rewardIndex) >= level->Rewards.size())
            continue;
        const auto& reward = level->Rewards[static_cast<std::size_t>(rewardIndex)];
        const auto token = Resources::DataRoot::GetCurrencyByResource(reward.get());
        // The order of the tests matters: IsItemUnlocked throws for anything but research and
        // customization items, so rewards without a token and building tokens are filtered out
        // before it is asked.
        if (token == ECurrency::None || token == ECurrency::TokenBuilding || IsItemUnlocked(reward))
            continue;
        const Common::Resources::CurrencyEntry entry(token, reward);
        // One token comes back when the balance is 0. The next check then finds 1 and adds
        // nothing, so repeated loads do not pile up tokens.
        if (_wallet->Item(entry) == 0)
            _wallet->Add(entry, 1, "DragonPowerCheckLostItem");
    }
}

std::int32_t Root::DragonPowerLevel() const { return _dragonPower ? _dragonPower->CurrentLevel() : 0; }

void Root::EnsureCustomization()
{
    if (!_customization) {
        _customization = Tidewell::MakeObject<Meta::Customization>(*World(), _mdata ? _mdata->Customization : nullptr);
        IsDirty(true);
    }
    _customization->Ensure();
}

bool Root::OnSelectCustomizationItem(const SelectCustomizationItemCommand& cmd)
{
    return _customization && _customization->SelectCustomizationItem(cmd.Data);
}

void Root::EnsureRelationships()
{
    if (_villageRelationships)
        return;
    _villageRelationships =
        Tidewell::MakeObject<Meta::VillageRelationships>(*World(), _mdata ? _mdata->VillageRelationships : nullptr);
    IsDirty(true);
}

void Root::EnsureInitialDungeonTokens()
{
    if (IsAnySet(_flags, ERootFlags::IsDungeonTokensGiven))
        return;
    // Call this once the wallet and data are bound: the flag below is set even if nothing could be
    // credited, and a later call then returns at once.
    if (_wallet && _mdata)
        _wallet->Add(ECurrency::DungeonToken, _mdata->DungeonTokensInitial, ConstructLocation);
    // The bit is added with OR so that the administrator bit survives: 1 becomes 3, not 2.
    _flags = _flags | ERootFlags::IsDungeonTokensGiven;
    IsDirty(true);
}

void Root::UnlockAct(const std::shared_ptr<Resources::Act>& actData)
{
    if (!actData || !actData->IsEnabled)
        return;
    // Acts are matched by the address of their data. Unlocking an act that is already held does
    // not move it to the end, so the current act stays the same.
    for (const auto& act : _acts)
        if (act && act->Data() == actData)
            return;
    _acts.push_back(Tidewell::MakeObject<Meta::Act>(*World(), actData));
    IsDirty(true);
}

void Root::StartTutorial()
{
    // The old act is destroyed while the pointer is still held, since the root has no other handle
    // to it. This happens even when the data offers no tutorial, and _actTutorial is then left
    // null.
    if (_actTutorial) {
        _actTutorial->Destroy();
        _actTutorial.reset();
        IsDirty(true);
    }
    if (_mdata && _mdata->Tutorials) {
        _actTutorial = Tidewell::MakeObject<Meta::Act>(*World(), _mdata->Tutorials);
        IsDirty(true);
    }
}

// The reference points into _acts, and a later UnlockAct may reallocate that vector. Copy the
// shared pointer if it is needed beyond such a call.
const std::shared_ptr<Act>& Root::ActCurrent() const
{
    if (_acts.empty())
        throw Sys::InvalidOperationException("The profile has no act (userId='" + _userId + "')");
    return _acts.back();
}

// Reads _acts directly instead of calling ActCurrent, so a profile without acts gives an empty
// name and not an exception.
std::string Root::CurrentDungeonName() const
{
    if (_acts.empty() || !_acts.back())
        return {};
    const auto active = _acts.back()->ActiveDungeons();
    return active.empty() || !active.front()->Data() ? std::string() : active.front()->Data()->Name();
}

// Takes direct successors without recursion and keeps the order of first appearance. Suppose three
// enabled acts are chained first to second to third: the first adds itself and the second, the
// second adds the third, and the third, having no successors, is skipped as a source but is
// already listed. An act with no successors that no other act names does not appear.
std::vector<std::shared_ptr<Resources::Act>> Root::AllPossibleActs() const
{
    std::vector<std::shared_ptr<Resources::Act>> result;
    const auto add = [&result](const std::shared_ptr<Resources::Act>& act) {
        if (std::find(result.begin(), result.end(), act) == result.end())
            result.push_back(act);
    };
    if (_mdata)
        for (const auto& act : _mdata->AllActs) {
            if (!act || !act->IsEnabled || act->NextActs.empty())
                continue;
            add(act);
            for (const auto& next : act->NextActs)
                if (next && next->IsEnabled)
                    add(next);
        }
    return result;
}

// Depends on nothing but the world step, the fingerprint and the construction seed, so reloading
// at the same step restarts the same random sequence, which keeps draws reproducible. Without a
// world the step counts as 0.
std::int32_t Root::PseudoSeed() const
{
    const auto* world = World();
    const std::uint32_t step = world ? world->Step() : 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(_fingerPrint.data());
    const std::uint32_t crc =
        Platform::Security::Cryptography::Crc32::Compute(step, std::span<const std::uint8_t>(bytes, _fingerPrint.size()));
    // The XOR is done on unsigned values, and the result is reinterpreted as signed, so it may be
    // negative: a CRC of 0x80000000 with seed 1 gives 0x80000001, which is -2147483647. A seed of
    // 0 leaves the CRC unchanged.
    return static_cast<std::int32_t>(crc ^ static_cast<std::uint32_t>(_seed));
}

void Root::OnWalletChange(const std::string& source, std::span<const Common::Resources::PriceEntry> changes)
{
    auto evt = Sys::MakeShared<WalletChangedEvent>();
    // The entries are copied because a span does not own them, while the event is a shared object
    // that may be held after the wallet's call returns.
    evt->Changes = Sys::Array<Common::Resources::PriceEntry>(changes.size());
    std::copy(changes.begin(), changes.end(), evt->Changes.begin());
    evt->Location = source;
    // Without a world the event is dropped, though the wallet has already changed.
    if (auto* world = World())
        world->SendEvent(evt);
}

// The strong pointer lasts just for the conversion, so the result does not keep the root alive. A
// holder has to lock it and handle a null result once the root is gone.
std::weak_ptr<IMetaDataAccessor> Root::Accessor()
{
    return std::static_pointer_cast<Root>(SharedFromThis());
}

// A result of 0 does not tell an empty balance from a missing wallet; the same goes for Silver.
std::int32_t Root::Gold() const { return _wallet ? _wallet->Gold() : 0; }
std::int32_t Root::Silver() const { return _wallet ? _wallet->Silver() : 0; }

std::string Root::UserFingerPrint() const { return _userId + "_" + _fingerPrint; }

// Defined here because the conversion to the interface needs the full preferences class, which the
// header just forward-declares. The result is null until EnsurePlayerPrefs has run or a load has
// supplied the object.
std::shared_ptr<Common::IPlayerPrefs> Root::PlayerPrefs() const { return _playerPrefs; }

} // namespace Meta
