// The raid player: construction, activity, death, resurrection, leaving, the
// step and the tick, embedded variables, drop bookkeeping and dialogs. Items are in PlayerDeck.cpp,
// stats, wallet and prices in PlayerWallet.cpp; its place on its level and its paths beside the
// level (Level/PlayerOnLevel.cpp), the loot re-roll beside the looting activities.

#include "Raid/Logic/Player/Player.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Raid/Logic/Player/Dialogs.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Raid/Logic/Scripts/ItemContexts.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/World/DungeonInfo.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Raid/Logic/World/SelfOwner.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/CachedCast.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

using Platform::MathUtils::RandomExtensions;

// Leaves the companions and the battle context null, which is why many getters below test their
// pointer and fall back to 0 or an empty value.
Player::Player(Sys::Blank b) noexcept : WorldVariableHost(b) {}

Player::Player(Tidewell::IWorld& world, std::uint32_t playerId, std::uint32_t team, EPlayerFlags flags,
               std::int32_t silverMeta, std::int32_t goldMeta, std::int32_t energyMeta,
               std::shared_ptr<BattleContext> bcontext, const PlayerCreationData& data,
               std::shared_ptr<IMetaProxyFactory> metaProxies)
    : WorldVariableHost(world)
{
    // The order fixes the ids of the companions.
    _data = Tidewell::MakeObject<PlayerData>(world, data);
    _wallet = Tidewell::MakeObject<Common::Wallet>(world);
    _status = Tidewell::MakeObject<PlayerStatus>(world, playerId, team, flags, data, silverMeta, goldMeta, energyMeta);
    _state = Tidewell::MakeObject<PlayerState>(world, data.HealthMax, data.PotionsMaxCount);
    _stats = Tidewell::MakeObject<PlayerStats>(world);
    // Has to come before the items are handed out: the shuffle below already needs _bcontext.
    Initialize(std::move(bcontext), std::move(metaProxies));

    if (!data.DeckCards.empty()) {
        for (const auto& info : data.DeckCards)
            if (info && info->Item)
                Give(info->Item, info->UpgradeStarting, Resources::ECardPriority::NotSet, false);
        // One shuffle after the last card, drawn from the battle's own random source, so it also
        // shifts what later rolls from that source return. Without a context the deck keeps the
        // order of the creation data.
        if (_bcontext)
            RandomExtensions::Shuffle(*_bcontext->Random(), _deck);
    }
    // The last argument of CreateRelic is false only when the raid was loaded and the relic also
    // has NotApplyIfRaidLoaded set; the other three combinations pass true.
    const bool raidLoaded = HasAnyFlag(data.Flags, EPlayerCreationFlag::RaidLoaded);
    for (const auto& info : data.DeckRelics)
        if (info && info->Item)
            CreateRelic(info->Item, info->UpgradeStarting, false, true,
                        !(raidLoaded && info->Item->NotApplyIfRaidLoaded));
    for (const auto& info : data.DeckPotions)
        if (info && info->Item)
            Give(info->Item, info->UpgradeStarting, true);
    for (const auto& info : data.Equipments)
        if (info && info->Item)
            Wear(info->Item, info->UpgradeStarting);

    const auto root = DataRoot();
    // The starting price comes from the dungeon stall's data, or is 0 when the data root or the
    // stall is absent.
    _cardRemovePrice = root && root->DungeonStall ? root->DungeonStall->CardRemovePriceInitial : 0;
}

Player::~Player() = default;

void Player::Initialize(std::shared_ptr<BattleContext> bcontext, std::shared_ptr<IMetaProxyFactory> metaProxies)
{
    _bcontext = std::move(bcontext);
    _metaProxies = std::move(metaProxies);
    const auto self = SelfOwner(*this);
    // The player's context is built on the battle context, so without the latter there is none.
    _context = _bcontext ? Sys::MakeShared<PlayerContext>(*_bcontext, self) : nullptr;
    Tidewell::IWorld* world = World();
    // Subscribes under the player's own id, the same key that OnDestroy uses to unsubscribe; the
    // two must stay equal. The subscriptions are weak and do not keep the player alive.
    if (world && world->CanSubscribe() && world->Post()) {
        const auto id = static_cast<std::int32_t>(Id());
        world->Post()->SubscribeWeak<DeathEvent>(id, self, &Player::OnDeath);
        world->Post()->SubscribeWeak<LeaveEvent>(id, self, &Player::OnLeave);
    }
}

// Just drops the pointer: unlike SetActivity(nullptr), it asks no activity for leave, sends no
// event and does not mark the player dirty.
void Player::ReleaseLinks() noexcept { _activity.reset(); }

std::string Player::ToString() const
{
    const auto& hero = HData();
    return Sys::Format("{0}_{1}", hero ? hero->Name() : std::string(), PlayerId());
}

void Player::OnDestroy()
{
    WorldVariableHost::OnDestroy();
    if (_status)
        _status->Destroy();
    if (_state)
        _state->Destroy();
    // The world or its post may be absent, in which case there is nothing to unsubscribe from.
    if (Tidewell::IWorld* world = World())
        if (Tidewell::WorldPost* post = world->Post())
            post->UnsubscribeAll(static_cast<std::int32_t>(Id()));
}

std::shared_ptr<IBattleEnvironment> Player::Env() const { return _bcontext ? _bcontext->Env() : nullptr; }

// ---- Identity, flags and life ----

void Player::Flags(EPlayerFlags value) { _status->Flags(value); }
void Player::IsJoined(bool value) { _status->IsJoined(value); }
bool Player::IsWalletExpanded() const noexcept { return HasAnyFlag(Flags(), EPlayerFlags::WalletExpanded); }
bool Player::IsBot() const noexcept { return HasAnyFlag(Flags(), EPlayerFlags::IsBot); }
bool Player::IsLootDisabled() const noexcept
{
    // One of the two bits is enough, so a bot gets no loot even without DisableLoot.
    return HasAnyFlag(Flags(), EPlayerFlags::IsBot | EPlayerFlags::DisableLoot);
}
void Player::LeaveType(ELeave value) { _status->Leaved(value); }
bool Player::IsDormant() const { return IsDead() || IsLeaved(); }

bool Player::CanRest() const
{
    // Either flag forbids resting. A player at full health cannot rest either, as there is nothing
    // to heal.
    if (HasAnyFlag(Flags(), EPlayerFlags::DisableRest | EPlayerFlags::DisableHealing))
        return false;
    return Health() < HealthMax();
}

bool Player::CanSmite() const
{
    if (HasAnyFlag(Flags(), EPlayerFlags::DisableSmite))
        return false;
    // False for an empty deck and for one whose cards can no longer be upgraded.
    return std::any_of(_deck.begin(), _deck.end(), [](const auto& card) { return card->CanUpgrade(); });
}

std::int32_t Player::HealthMax() const noexcept { return _state ? _state->HealthMax() : 0; }
float Player::HealthCoeff() const noexcept { return _state ? _state->HealthCoeff() : 0.0f; }
std::int32_t Player::StrengthBase() const noexcept { return _state ? _state->StrengthBase() : 0; }
std::int32_t Player::PotionsMax() const noexcept { return _state ? _state->PotionsMax() : 0; }
std::int32_t Player::Resurrects() const noexcept { return _status ? _status->Resurrects() : 0; }
std::int32_t Player::ResurrectsFree() const noexcept { return _status ? _status->ResurrectsFree() : 0; }
std::int32_t Player::HexReRolls() const noexcept { return _status ? _status->HexReRolls() : 0; }
std::int32_t Player::EnchantmentsReRolls() const noexcept { return _status ? _status->EnchantmentsReRolls() : 0; }

std::int32_t Player::ResurrectsFreeMax() const
{
    const auto options = ResurrectOptions();
    return options ? options->MaxFreeResurrects : 0;
}

std::shared_ptr<Resources::ResurrectOptions> Player::ResurrectOptions() const
{
    const auto env = Env();
    return env ? env->ResurrectOptions() : nullptr;
}

const std::string& Player::Nickname() const noexcept { return Data().Nickname; }
const std::string& Player::PlayerUId() const noexcept { return Data().PlayerUid; }
const std::shared_ptr<Resources::Hero>& Player::HData() const noexcept { return Data().Character; }

const PlayerCreationData& Player::Data() const noexcept
{
    // Gives callers a valid reference even when there is no data object. The empty record is
    // shared by all such players, hence const.
    static const PlayerCreationData none;
    return _data ? _data->Data() : none;
}

// ---- Where the player is ----

std::shared_ptr<Raid::Battle> Player::Battle() const { return BattleOf(_activity); }

std::shared_ptr<Raid::DungeonInfo> Player::DungeonInfo() const
{
    const auto env = Env();
    return env ? env->DungeonInfo() : nullptr;
}

std::int32_t Player::MaxDepth() const
{
    const auto dungeon = DungeonInfo();
    return dungeon ? dungeon->MaxDepth : Raid::DungeonInfo::DefaultMaxDepth;
}

std::shared_ptr<Resources::DataRoot> Player::DataRoot() const { return _bcontext ? _bcontext->Data() : nullptr; }

std::int32_t Player::EncounterCounter() const noexcept { return _stats ? _stats->EncounterCounter() : 0; }

void Player::EncounterCounter(std::int32_t value)
{
    // Needs _stats, while the getter above answers 0 without it.
    _stats->EncounterCounter(value);
    IsDirty(true);
}

std::string Player::ResourcesLocation() const
{
    return _activity ? Sys::EnumToString(_activity->LocationType()) : std::string("Battle");
}

bool Player::SetActivity(const std::shared_ptr<Raid::Activity>& activity, bool forced)
{
    // Setting the current activity again succeeds without a Leave, a Join or an event.
    if (activity == _activity)
        return true;
    const auto self = SelfOwner(*this);
    // The old activity is asked first and may refuse; at that point nothing has changed yet, so
    // the player simply stays where it is.
    if (auto* joinable = JoinableOf(_activity.get()))
        if (!joinable->Leave(self, forced))
            return false;
    // Stored before Join is called, so code that runs inside Join already sees the new activity as
    // the player's current one.
    _activity = activity;
    IsDirty(true);
    if (auto* joinable = JoinableOf(activity.get()))
        if (!joinable->Join(self))
            return false;
    // Clearing the activity, or entering one without a location, keeps the values of the last
    // located activity.
    if (activity && activity->Location()) {
        const Resources::ELocation type = activity->LocationType();
        // Set at every activity, mostly over the values of the last: written into their boxes.
        static const std::string lastActivity = "last_activity";
        static const std::string lastActivityExit = "is_last_activity_exit";
        SetValue(lastActivity, _lastActivitySlot, Sys::EnumToString(type));
        // True only when the activity just entered is a PassageDown; another located activity sets
        // it back to false.
        SetValue(lastActivityExit, _lastActivityExitSlot, type == Resources::ELocation::PassageDown);
    }
    // The event is built only when there is a world to send it to. It goes out for a cleared
    // activity as well, with a null Activity, so listeners must expect that.
    if (Tidewell::IWorld* world = Tidewell::WorldToSend<ActivityIncomingEvent>(World())) {
        auto evt = Sys::MakeShared<ActivityIncomingEvent>(self);
        evt->Activity = activity;
        world->SendEvent(std::move(evt));
    }
    return true;
}

void Player::LastBattleCreatures(std::string names)
{
    static const std::string name = "last_battle_creatures";
    SetValue(name, _lastBattleCreaturesSlot, std::move(names));
}

bool Player::CanExecute(Resources::ELocation action) const
{
    return _activity && _activity->LocationType() == action;
}

// ---- Death, resurrection and leaving ----

void Player::CheckDeath()
{
    // Works one way: it sets the flag when health is below 1 but does not clear it when health
    // returns. Clearing is left to Resurrect with a type.
    if (!_status->IsDead() && Health() < 1)
        _status->IsDead(true);
}

// Keeps statistics only; the dead flag is set by CheckDeath from the player's health. The owner is
// compared because the fighters in the event may belong to another player.
void Player::OnDeath(const DeathEvent& evt)
{
    const auto* killer = Sys::CachedCast<const PlayerFighter*>(evt.Attacker.get());
    const auto* creature = Sys::CachedCast<const CreatureFighter*>(evt.Target.get());
    if (killer && creature && killer->Owner().get() == this) {
        _stats->AddCreatureKill(*creature);
        // A creature killed by this player's fighter is not also tested as the player's own death.
        return;
    }
    // Reached whoever the attacker was, even when there is no player behind the kill.
    if (const auto* victim = Sys::CachedCast<const PlayerFighter*>(evt.Target.get()); victim && victim->Owner().get() == this)
        _stats->AddOwnDeath();
}

void Player::OnLeave(const LeaveEvent& evt)
{
    // Disappear is the one kind of leaving that is credited as a creature kill. A leaving player
    // fighter fails the cast below and is not counted.
    if (evt.LeaveKind != Resources::ELeaveKind::Disappear)
        return;
    if (const auto* creature = Sys::CachedCast<const CreatureFighter*>(evt.Target.get()))
        _stats->AddCreatureKill(*creature);
}

bool Player::Resurrect(EResurrect type, float healthCoeff, const WorldObjectPtr& source)
{
    // Both refusals return from inside this switch, before health, the dead flag or a counter has
    // changed.
    switch (type) {
    case EResurrect::Forced:
        break;
    case EResurrect::Paid:
        // The counter rises only after the payment went through, so a player who cannot pay may
        // try again at the same count.
        if (!Pay(ResurrectPrice(), source))
            return false;
        _status->Resurrects(Sys::WrappingAdd(_status->Resurrects(), 1));
        break;
    case EResurrect::Free:
        // With a limit of 1 the first free resurrection passes (0 used) and the second is refused
        // (1 used). Without options the limit is 0, so none is free.
        if (ResurrectsFree() >= ResurrectsFreeMax())
            return false;
        _status->ResurrectsFree(Sys::WrappingAdd(_status->ResurrectsFree(), 1));
        // A free resurrection counts in the total too, so Resurrects covers paid and free ones,
        // while forced ones appear in neither counter.
        _status->Resurrects(Sys::WrappingAdd(_status->Resurrects(), 1));
        break;
    }
    // Without a source health stays as it is; if it is still below 1 at the next step, CheckDeath
    // marks the player dead again.
    if (source) {
        const float product = static_cast<float>(HealthMax()) * healthCoeff;
        // At least 1 health is aimed for: a maximum of 3 with a coefficient of 0.1 gives 0.3,
        // which is raised to 1. A product that is infinite or not a number also gives 1.
        const std::int32_t target = std::isfinite(product) ? std::max(1, Sys::SaturatingCast<std::int32_t>(product)) : 1;
        // Only the missing part is added, and health above the target is not reduced. A maximum of
        // 80 with 0.25 aims for 20: from -5 the change is 25, from 30 it is 0. The subtraction is
        // done in 64 bits so that a very low health cannot overflow it.
        const auto change = static_cast<std::int32_t>(std::max<std::int64_t>(0, std::int64_t{target} - Health()));
        ChangeStatInternal(Resources::EStat::Health, change, source, source, true);
    }
    _status->IsDead(false);
    IsDirty(true);
    return true;
}

void Player::Resurrect()
{
    const auto self = SharedFromThis();
    // Restores full health, with the player as its own source: 80 at most and -5 now gives a
    // change of 85. The dead flag and the counters are not touched here.
    ChangeStatInternal(Resources::EStat::Health, Sys::WrappingSub(HealthMax(), Health()), self, self, true);
}

void Player::Leave(ELeave type, const std::string& location)
{
    switch (type) {
    case ELeave::None:
        // Returns before the time and the leave type are touched, so None has no effect at all.
        return;
    case ELeave::Dead:
    case ELeave::Escaped:
        // Dying and escaping cost the same share, taken from the creation data; Half has its own
        // percentage, and the remaining kinds leave the wallet whole.
        ShrinkWallet(Data().PercentLootDefeated, location);
        break;
    case ELeave::Half:
        ShrinkWallet(PercentLootRefuseGoDeeper(), location);
        break;
    default:
        break;
    }
    if (_bcontext && _bcontext->Random()) {
        // OnTick adds time in whole periods, so the unfinished one at the moment of leaving is
        // stood in for by a random number of seconds, at least 1. This draw also advances the
        // battle's random source.
        const std::int32_t seconds = RandomExtensions::Range(*_bcontext->Random(), 1, TickActityPeriodInSeconds);
        _stats->TimeSpentInSeconds(_stats->TimeSpentInSeconds() + static_cast<std::uint32_t>(seconds));
    }
    _status->Leaved(type);
    IsDirty(true);
}

void Player::OnStep(float)
{
    // Runs from the back so that erasing does not skip an entry: after index 1 of three is erased,
    // the old index 2 moves to 1, which was already handled, and the loop goes on with 0.
    for (std::size_t i = _potionsUsed.size(); i-- > 0;) {
        const std::shared_ptr<Potion> potion = _potionsUsed[i];
        // A used potion that still has a question open must live on, since it is the dialog's
        // source and Apply would not run the callback of a destroyed one.
        if (FindDialog(*potion))
            continue;
        potion->Destroy();
        _potionsUsed.erase(_potionsUsed.begin() + static_cast<std::ptrdiff_t>(i));
        IsDirty(true);
    }
    CheckDeath();
    // A player who died does not finish the raid in the same step, even when the activity would
    // end it.
    if (Health() < 1)
        return;
    if (_activity && _activity->EndsRaid())
        if (const auto env = Env())
            env->LeavePlayer(*this, "FinishRaid");
}

bool Player::OnTick(std::int64_t now)
{
    // Bots collect no active time; the result is true on both paths.
    if (IsBot())
        return true;
    std::int32_t periods = 0;
    if (TickUtils::Replenish(std::string_view(), now, _tickTmActiveLast, TickActityPeriodInSeconds, periods, 1)) {
        // Several periods may have passed since the last tick, and all of them are added at once:
        // 3 periods add three times the constant.
        _stats->TimeSpentInSeconds(_stats->TimeSpentInSeconds() +
                                   static_cast<std::uint32_t>(periods * TickActityPeriodInSeconds));
        IsDirty(true);
    }
    return true;
}

bool Player::GetEmbeddedVariable(std::string_view name, Sys::Box& value) const
{
    // The names answered here are integers read live from the player, so they cannot go stale as
    // stored variables could. Both strength names give the base strength, and a name not listed
    // goes to the base class.
    std::int32_t number = 0;
    if (name == "health")
        number = Health();
    else if (name == "health_max")
        number = HealthMax();
    else if (name == "strength" || name == "strength_base")
        number = StrengthBase();
    else if (name == "energy")
        number = EnergyMeta();
    else if (name == "gold")
        number = Gold();
    else if (name == "silver")
        number = Silver();
    else
        return WorldVariableHost::GetEmbeddedVariable(name, value);
    value = Sys::Box::From(number);
    return true;
}

// ---- Drop bookkeeping ----

float Player::GetDropChance(const std::shared_ptr<Resources::ChancedDropOptions>& options) const
{
    // A stored chance wins, even one of 0; the initial chance from the data serves only until the
    // first SetDropChance for these options.
    if (const float* chance = _dropChances.Find(options))
        return *chance;
    return options && options->Chances ? options->Chances->ChanceInitial : 0.0f;
}

void Player::SetDropChance(const std::shared_ptr<Resources::ChancedDropOptions>& options, float value)
{
    _dropChances.Set(options, value);
    IsDirty(true);
}

bool Player::RollChancedGeneration(const std::shared_ptr<Resources::ChancedDropOptions>& options)
{
    const float chance = GetDropChance(options);
    const float roll = RandomExtensions::Range(*_bcontext->Random(), 0.0f, 100.0f);
    // Chances are percentages. At 25, a roll of 25 still hits and 25.1 misses.
    const bool hit = chance >= roll;
    // The next chance is worked out from the one just used and from the outcome, so it must follow
    // the roll. Options without Chances keep their value. Storing it also marks the player dirty.
    SetDropChance(options, options && options->Chances ? options->Chances->NextChance(chance, hit) : chance);
    return hit;
}

bool Player::IsCardDropInMaxPriority(const std::shared_ptr<Resources::Card>& card) const
{
    // The priority lasts until the first drop: once the statistics record this card, the creation
    // data no longer gives it precedence. Potions and relics below follow the same rule.
    return _data->IsCardDropInMaxPriority(card) && !_stats->IsCardDropped(card);
}

bool Player::IsPotionDropInMaxPriority(const std::shared_ptr<Resources::Potion>& potion) const
{
    return _data->IsPotionDropInMaxPriority(potion) && !_stats->IsPotionDropped(potion);
}

bool Player::IsRelicDropInMaxPriority(const std::shared_ptr<Resources::Relic>& relic) const
{
    return _data->IsRelicDropInMaxPriority(relic) && !_stats->IsRelicDropped(relic);
}

// ---- Dialogs ----

bool Player::ShowCardDialog(const WorldObjectPtr& source, const std::shared_ptr<Resources::RarityItem>& sourceItem,
                            std::int32_t upgrade, std::vector<CardDialogEntry> candidates, std::int32_t amountMin,
                            std::int32_t amountMax, CardDialogCallback callback)
{
    // One open question per source, which lets FindDialog and RestoreCardDialog identify a dialog
    // by its source. A refused question loses its callback, so the caller has to handle false.
    // Dialogs without a source are exempt and may queue in number.
    if (source && FindDialog(*source)) {
        Core::Log::Error("Dialog already exists");
        return false;
    }
    auto dialog = Tidewell::MakeObject<CardDialog>(*World(), SelfOwner(*this), source, sourceItem, upgrade,
                                                   std::move(candidates), amountMin, amountMax);
    dialog->Attach(std::move(callback));
    _dialogs.push_back(std::move(dialog));
    IsDirty(true);
    return true;
}

std::shared_ptr<Dialog> Player::FindDialog(const Tidewell::WorldObject& source) const
{
    // Compares addresses and not ids, so the very same object is needed. A dialog without a source
    // is not found this way.
    for (const auto& dialog : _dialogs)
        if (dialog->Source().get() == &source)
            return dialog;
    return nullptr;
}

void Player::RestoreCardDialog(const WorldObjectPtr& source, CardDialogCallback callback)
{
    if (!source)
        return;
    // Does nothing when the question was already answered or is not a card dialog, so a script may
    // call it without checking first. An existing callback is replaced.
    if (const auto dialog = Sys::CachedPointerCast<CardDialog>(FindDialog(*source)))
        dialog->Attach(std::move(callback));
}

bool Player::OnApplyCardDialog(const DialogCommand& cmd)
{
    // Answers go to the oldest dialog alone; later ones wait their turn. The local pointer keeps
    // the dialog alive through the callback and the erase below.
    const std::shared_ptr<Dialog> dialog = CurrentDialog();
    if (!dialog || !dialog->Apply(cmd))
        return false;
    // The dialog leaves the queue only after its callback has run. During the callback its source
    // therefore still counts as asking, and ShowCardDialog turns down a second question from it.
    dialog->Destroy();
    // Removed by value, not by position, because the callback may have changed the queue, for
    // instance by adding a dialog for another source.
    std::erase(_dialogs, dialog);
    IsDirty(true);
    return true;
}

// New dialogs are added at the back, so the front is the one that has waited longest.
std::shared_ptr<Dialog> Player::CurrentDialog() const { return _dialogs.empty() ? nullptr : _dialogs.front(); }

} // namespace Raid
