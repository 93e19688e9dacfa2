#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <span>

#include "Platform/Tidewell/World/IWorld.h"
#include "Platform/Tidewell/World/WorldPost.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Battle/BattleStatus.h"
#include "Raid/Logic/Battle/Buffs.h"
#include "Raid/Logic/Battle/Side.h"
#include "Raid/Logic/Level/Level.h"
#include "Raid/Logic/Loot/BattleLoot.h"
#include "Raid/Logic/Loot/LootGenerator.h"
#include "Raid/Logic/Loot/LootResults.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/Logic/Player/PlayerParts.h"
#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/ItemContexts.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/World/BattleObjects.h"
#include "Raid/Logic/World/IContentGenerator.h"
#include "Raid/Logic/World/DungeonInfo.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Runtime/Log/LogIdle.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Random/Random.h"
#include "Shared/Base/Sys/Types/CachedCast.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

using Platform::MathUtils::RandomExtensions;
using Resources::EDeck;
using Resources::ETarget;

namespace {

constexpr std::uint32_t NoSide = 4294967295u;
constexpr std::uint8_t MemberPlayers = 1;
constexpr std::uint8_t MemberCreatures = 2;

bool Has(ETarget mode, ETarget bit) noexcept
{
    return (static_cast<std::uint32_t>(mode) & static_cast<std::uint32_t>(bit)) != 0;
}

ETarget With(ETarget mode, ETarget bit, bool on) noexcept
{
    const auto m = static_cast<std::uint32_t>(mode);
    const auto b = static_cast<std::uint32_t>(bit);
    return static_cast<ETarget>(on ? (m | b) : (m & ~b));
}

void Send(Tidewell::IWorld* world, std::shared_ptr<Tidewell::WorldEvent>&& evt)
{
    if (world)
        world->SendEvent(std::move(evt));
}

// Calls `f` with each fighter of a list taken before the first call, so that what `f` does to
// the side does not change the walk.
template <class F>
void ForEach(const std::vector<FighterPtr>& fighters, F&& f)
{
    for (const auto& fighter : fighters)
        if (fighter)
            f(fighter);
}

// A side's present fighters as a list taken before the walk, so that what the walk does to the
// side does not change it. The lists are kept on each thread, as the turn machine takes several a
// step: a walk that starts inside another (a fighter's step may act on the battle) takes the next
// one, and a walk nested deeper than the pool takes a list of its own.
class PresentSnapshot {
public:
    PresentSnapshot() : _list(_pool.used < _pool.lists.size() ? _pool.lists[_pool.used++] : _own.emplace()) {}
    PresentSnapshot(const PresentSnapshot&) = delete;
    PresentSnapshot& operator=(const PresentSnapshot&) = delete;
    ~PresentSnapshot()
    {
        _list.clear();
        if (!_own)
            --_pool.used;
    }

    // The side's fighters ActivePresent() gives, or with `newbies` AllPresent().
    const std::vector<FighterPtr>& Of(const Raid::Side& side, bool newbies)
    {
        _list.clear();
        if (newbies) {
            side.ForEachPresent([&](const FighterPtr& fighter) { _list.push_back(fighter); });
        } else {
            for (const auto& fighter : side.Members())
                if (fighter && !fighter->IsLeaved())
                    _list.push_back(fighter);
        }
        return _list;
    }

private:
    struct Pool {
        std::array<std::vector<FighterPtr>, 4> lists;
        std::size_t used = 0;
    };
    static thread_local Pool _pool;
    std::optional<std::vector<FighterPtr>> _own;
    std::vector<FighterPtr>& _list;
};
thread_local PresentSnapshot::Pool PresentSnapshot::_pool;

// Calls `f` with each fighter of `list` as a walk over a copy taken before the first call would. A
// side's members are mostly one fighter at a turn's start, and a copy of one is that fighter held.
template <class F>
void ForEachOfCopy(const std::vector<FighterPtr>& list, F&& f)
{
    if (list.size() == 1) {
        const FighterPtr held = list.front();
        f(held);
        return;
    }
    const std::vector<FighterPtr> copy(list);
    for (const auto& fighter : copy)
        f(fighter);
}

// ForEachPresentOf's way for a side with several present fighters, out of its callers' line: their
// frames then need no room for the snapshot.
template <class F>
[[gnu::noinline]] void ForEachPresentOfSeveral(const Raid::Side& side, bool newbies, F& f)
{
    PresentSnapshot snapshot;
    ForEach(snapshot.Of(side, newbies), f);
}

// Calls `f` with each fighter PresentSnapshot::Of gives, as a walk over that list would. Most sides
// hold one present fighter at a step: a walk over one needs no list, only the fighter held.
template <class F>
void ForEachPresentOf(const Raid::Side& side, bool newbies, F&& f)
{
    const FighterPtr* only = nullptr;
    bool several = false;
    const auto look = [&only, &several](const std::vector<FighterPtr>& list) {
        for (const auto& fighter : list) {
            if (!fighter || fighter->IsLeaved())
                continue;
            if (only != nullptr) {
                several = true;
                return;
            }
            only = &fighter;
        }
    };
    look(side.Members());
    if (newbies && !several)
        look(side.Newbies());
    if (several) {
        ForEachPresentOfSeveral(side, newbies, f);
    } else if (only != nullptr) {
        const FighterPtr held = *only;
        f(held);
    }
}

// No fighter, for a rule that names one by reference.
const FighterPtr NoFighter;

// A fighter of the side that it may not lose to a random pick or an All mode.
bool ShieldedOnOwnSide(const Fighter& fighter, std::uint32_t side)
{
    return fighter.Side() == side && fighter.IsInvulnerable();
}

} // namespace

// ---- construction ----

Battle::Battle(Sys::Blank b) noexcept : Activity(b) {}

Battle::Battle(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location) : Activity(world, location) {}

Battle::Battle(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location, std::shared_ptr<BattleContext> bcontext,
               std::int32_t seed, std::int32_t encountersBefore)
    : Activity(world, location), _turnTotal(-1), _seed(seed), _encountersBefore(encountersBefore)
{
    _sides = Sys::Array<std::shared_ptr<Raid::Side>>(2);
    _sides[0] = Tidewell::MakeObject<Raid::Side>(world);
    _sides[1] = Tidewell::MakeObject<Raid::Side>(world);
    _status = Tidewell::MakeObject<BattleStatus>(world);
    Initialize(std::move(bcontext));
}

Battle::~Battle() = default;

void Battle::Initialize(std::shared_ptr<BattleContext> bcontext)
{
    _bcontext = std::move(bcontext);
    _queue.clear();
    _cache.clear();
    auto* world = World();
    if (world == nullptr || !world->CanSubscribe() || world->Post() == nullptr)
        return;
    const auto id = static_cast<std::int32_t>(Id());
    const auto self = SharedFromThisAs<Battle>();
    // Initialize runs again after a load: the reactions are bound once.
    world->Post()->UnsubscribeAll(id);
    world->Post()->SubscribeWeak<DeathEvent>(id, self, &Battle::OnDeath);
    world->Post()->SubscribeWeak<ResurrectEvent>(id, self, &Battle::OnResurrect);
}

void Battle::OnDestroy()
{
    for (const auto& fighter : AllFighters())
        fighter->ClearBuffs();
    for (auto& side : _sides)
        if (side)
            side->Destroy();
    if (auto* world = World(); world && world->Post())
        world->Post()->UnsubscribeAll(static_cast<std::int32_t>(Id()));
    if (_status)
        _status->Destroy();
    for (const auto& fighter : _leaved)
        if (fighter)
            fighter->Destroy();
    _queue.clear();
    _cache.clear();
    Activity::OnDestroy();
}

// ---- properties ----

EBattleStatus Battle::Status() const { return _status ? _status->Value() : EBattleStatus::None; }

std::shared_ptr<LootResults> Battle::Results() const { return _status ? _status->Results() : nullptr; }

bool Battle::IsFinished() const { return Status() == EBattleStatus::Ended; }

void Battle::Info(BattleInfo info)
{
    _info = std::move(info);
    IsDirty(true);
}

void Battle::SetStatus(EBattleStatus status)
{
    if (_status)
        _status->Value(status);
}

namespace {

// The fighter as a T, as a cast would answer.
template <class T>
T* FighterAs(Fighter* fighter) noexcept
{
    if constexpr (std::is_same_v<T, Fighter>)
        return fighter;
    else if constexpr (std::is_same_v<T, PlayerFighter>)
        return fighter ? const_cast<PlayerFighter*>(fighter->AsPlayerFighter()) : nullptr;
    else
        return fighter ? const_cast<CreatureFighter*>(fighter->AsCreatureFighter()) : nullptr;
}

// Calls `f(fighter, asT)` with each fighter of the sides' members (and, with `newbies`, each
// side's newcomers after its members) that is a T, in side order; `f` answers true to stop and
// must leave the lists as they are. Answers whether it stopped. The fighter is lent: a caller
// that keeps one makes its own pointer, and the searches pass most fighters by without one.
template <class T, class F>
bool ForEachOf(const Sys::Array<std::shared_ptr<Side>>& sides, bool newbies, F&& f)
{
    const auto walk = [&f](const Side::List& list) {
        for (const auto& fighter : list)
            if (T* of = FighterAs<T>(fighter.get()); of && f(fighter, *of))
                return true;
        return false;
    };
    for (const auto& side : sides) {
        if (!side)
            continue;
        if (walk(side->Members()) || (newbies && walk(side->Newbies())))
            return true;
    }
    return false;
}

// The side at `index` where the battle holds it (null past a short array), for a look that takes
// no owner: a battle keeps its sides from its making or its load to its end, so none goes away
// while one of the battle's own steps reads it.
const std::shared_ptr<Side>* SideSlot(const Sys::Array<std::shared_ptr<Side>>& sides, std::uint32_t index) noexcept
{
    return index < sides.size() && sides[index] ? &sides[index] : nullptr;
}

std::size_t MemberCount(const Sys::Array<std::shared_ptr<Side>>& sides)
{
    std::size_t count = 0;
    for (const auto& side : sides)
        if (side)
            count += side->Members().size();
    return count;
}

} // namespace

std::vector<FighterPtr> Battle::AllFighters() const
{
    std::vector<FighterPtr> all;
    all.reserve(MemberCount(_sides));
    ForEachOf<Fighter>(_sides, false, [&](const FighterPtr& fighter, Fighter& of) {
        all.push_back(FighterPtr(fighter, &of));
        return false;
    });
    return all;
}

std::vector<std::shared_ptr<PlayerFighter>> Battle::PlayerFighters() const
{
    std::vector<std::shared_ptr<PlayerFighter>> players;
    ForEachOf<PlayerFighter>(_sides, true, [&](const FighterPtr& fighter, PlayerFighter& of) {
        players.push_back(std::shared_ptr<PlayerFighter>(fighter, &of));
        return false;
    });
    return players;
}

std::vector<std::shared_ptr<CreatureFighter>> Battle::CreatureFighters() const
{
    std::vector<std::shared_ptr<CreatureFighter>> creatures;
    CreatureFighters(creatures);
    return creatures;
}

void Battle::CreatureFighters(std::vector<std::shared_ptr<CreatureFighter>>& into) const
{
    into.clear();
    into.reserve(MemberCount(_sides));
    ForEachOf<CreatureFighter>(_sides, false, [&](const FighterPtr& fighter, CreatureFighter& of) {
        into.emplace_back(fighter, &of);
        return false;
    });
}

// ---- joining ----

bool Battle::Join(const std::shared_ptr<Player>& player)
{
    if (!player || Status() > EBattleStatus::Pending || FindPlayer(player->PlayerId()))
        return false;
    auto evt = Sys::MakeShared<JoinBattleEvent>(player);
    evt->Battle = SharedFromThisAs<Battle>();
    Send(World(), evt);
    JoinFighter(player->Team(), CreatePlayerFighter(player));
    return true;
}

std::shared_ptr<PlayerFighter> Battle::CreatePlayerFighter(const std::shared_ptr<Player>& player)
{
    // Ascending numeric priority: innate cards first, cards without a priority last; each group in
    // the deck's order, then shuffled where it lies in the one list. A battle's start made a tree
    // node and a growing list per group for this before.
    struct Ranked {
        std::uint32_t Priority;
        const std::shared_ptr<DeckCard>* Card;
    };
    const auto& deck = player->Cards();
    std::vector<Ranked> ranked;
    ranked.reserve(deck.size());
    for (const auto& card : deck)
        if (card)
            ranked.push_back({static_cast<std::uint32_t>(card->Priority()), &card});
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.Priority < b.Priority; });
    std::vector<std::shared_ptr<DeckCard>> starting;
    starting.reserve(ranked.size());
    for (const Ranked& each : ranked)
        starting.push_back(*each.Card);

    // Appended piece by piece: a format per card cost more than the rest of the card's set-up. Made
    // only for a sink that reads it.
    const bool logged = !Core::LogIsIdle(Core::ELogLevel::Message);
    std::string line;
    if (logged)
        line = "battle=" + std::to_string(Id()) + " player=" + std::to_string(player->PlayerId()) + "/" +
               std::to_string(player->Id()) + "/" + player->PlayerUId() + " ";
    for (std::size_t begin = 0; begin < ranked.size();) {
        const std::uint32_t priority = ranked[begin].Priority;
        std::size_t end = begin + 1;
        while (end < ranked.size() && ranked[end].Priority == priority)
            ++end;
        std::span<std::shared_ptr<DeckCard>> cards(starting.data() + begin, end - begin);
        begin = end;
        if (_bcontext && _bcontext->Random())
            RandomExtensions::Shuffle(*_bcontext->Random(), cards);
        if (logged) {
            line += Sys::EnumToString(static_cast<Resources::ECardPriority>(priority));
            line += "(" + std::to_string(cards.size()) + ") [";
            for (std::size_t i = 0; i < cards.size(); ++i) {
                if (i != 0)
                    line += ", ";
                if (const auto data = cards[i]->Data())
                    line += data->Name();
                line += ":" + std::to_string(cards[i]->Upgrade());
            }
            line += "]";
        }
    }
    if (logged)
        Core::Log::Message(line);
    return Tidewell::MakeObject<PlayerFighter>(*World(), player, starting, _bcontext);
}

void Battle::AddFighter(std::uint32_t sideIndex, const FighterPtr& fighter)
{
    const auto side = GetSide(sideIndex, true);
    if (!side || !fighter)
        return;
    fighter->Join(sideIndex, side->Count());
    side->Add(fighter);
    fighter->OnAppear();
    IsDirty(true);
    auto evt = Sys::MakeShared<FighterToggledEvent>(SharedFromThis());
    evt->Who = fighter;
    evt->IsJoined = true;
    Send(World(), std::move(evt));
}

void Battle::JoinFighter(std::uint32_t side, const FighterPtr& fighter) { JoinFighters(side, {fighter}); }

void Battle::JoinFighters(std::uint32_t side, const std::vector<FighterPtr>& fighters)
{
    std::int32_t joined = 0;
    for (const auto& fighter : fighters)
        if (fighter) {
            AddFighter(side, fighter);
            ++joined;
        }
    if (joined == 0)
        Core::Log::Error(Sys::Format("Zero fighters joined (side={0})", side));
    ProcessNewbies();
}

void Battle::ProcessNewbies()
{
    for (const auto& side : _sides)
        if (side)
            side->ProcessNewbies();
}

void Battle::JoinEnemies(const EncounterInfo& info, IContentGenerator& contentGenerator)
{
    const auto env = _bcontext ? _bcontext->Env() : nullptr;
    const auto dungeon = env ? env->DungeonInfo() : nullptr;
    const bool byLocation =
        dungeon && dungeon->EncounterCounterType == Resources::EEncounterCounterType::Location;
    std::optional<std::int32_t> greatest;
    std::shared_ptr<Resources::LevelGenerationOptions> options;
    // The players read where the sides hold them: the reads change no side.
    ForEachOf<PlayerFighter>(_sides, true, [&](const FighterPtr&, PlayerFighter& fighter) {
        const auto owner = fighter.Owner();
        const std::int32_t count = byLocation ? _encountersBefore : (owner ? owner->EncounterCounter() : 0);
        greatest = greatest ? std::max(*greatest, count) : count;
        if (!options && owner)
            if (const auto level = owner->Level(); level && level->Data())
                options = level->Data();
        return false;
    });
    const std::int32_t encounter = greatest && *greatest > 0 ? *greatest : 0;

    std::vector<FighterPtr> enemies;
    if (options && options->Encounters) {
        // One generator serves the content generator first, then each creature's health in order.
        const auto random = std::make_shared<Sys::Random>(_seed);
        const auto generated = contentGenerator.GenerateEnemies(*random, options->Encounters, info, encounter);
        BattleInfo made;
        made.Kind = generated.Kind;
        made.Pack = info.RewardsPack ? info.RewardsPack : generated.Rewards;
        made.Tokens = info.Tokens;
        made.Silver = dungeon ? dungeon->Silver : std::string();
        Info(std::move(made));
        for (const auto& creature : generated.Creatures) {
            const std::string healthMin = creature.Data ? creature.Data->HealthMin : std::string();
            const std::string healthMax = creature.Data ? creature.Data->HealthMax : std::string();
            enemies.push_back(Tidewell::MakeObject<CreatureFighter>(*World(), creature, _bcontext, healthMin, healthMax,
                                                                    random));
        }
    }
    JoinFighters(1, enemies);
}

void Battle::StartBattle()
{
    Send(World(), Sys::MakeShared<StartBattleEvent>(SharedFromThis()));
    SetStatus(EBattleStatus::Pending);
    // The first player, found in place: the creatures' reads below change no side.
    PlayerFighter* first = nullptr;
    ForEachOf<PlayerFighter>(_sides, true, [&first](const FighterPtr&, PlayerFighter& of) {
        first = &of;
        return true;
    });
    if (first == nullptr)
        return;
    std::vector<std::string> names;
    for (const auto& creature : CreatureFighters()) {
        const auto data = creature->Data();
        std::string& name = names.emplace_back(data ? data->Name() : std::string());
        name += '_';
        name += std::to_string(Sys::WrappingAdd(creature->Upgrade(), 1));
    }
    std::sort(names.begin(), names.end());
    std::string joinedNames;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i != 0)
            joinedNames += '-';
        joinedNames += names[i];
    }
    if (const auto owner = first->Owner())
        owner->LastBattleCreatures(std::move(joinedNames));
}

bool Battle::Leave(const std::shared_ptr<Player>& player, bool forced)
{
    const auto fighter = player ? FindFighter(*player) : nullptr;
    if (!fighter)
        return false;
    if (!forced && (Status() == EBattleStatus::Starting || Status() == EBattleStatus::Pending))
        return false;
    Leave(fighter, Resources::ELeaveKind::None);
    return true;
}

bool Battle::Leave(const FighterPtr& target, Resources::ELeaveKind kind)
{
    if (!target || target->IsLeaved() || !HaveFighter(*target))
        return false;
    target->Leave(kind, EKind::Rules);
    return true;
}

// ---- the step ----

void Battle::CheckStatus()
{
    for (;;) {
        const EBattleStatus before = Status();
        if (before == EBattleStatus::Pending) {
            StepSides();
            CheckStatusInternal();
        } else if (before == EBattleStatus::Stopping) {
            StepSides();
            if (const auto env = _bcontext ? _bcontext->Env() : nullptr)
                for (const auto& fighter : PlayerFighters()) {
                    const auto owner = fighter->Owner();
                    if (fighter->IsDead() && owner && HasAnyFlag(owner->Flags(), EPlayerFlags::AutoLeaveOnDeath))
                        env->LeavePlayer(*owner, "FinishRaid");
                }
            CheckStatusInternal();
            if (Status() == EBattleStatus::Stopping)
                SetStatus(EBattleStatus::Deciding);
        } else {
            return;
        }
        if (Status() == before)
            return;
    }
}

void Battle::StepSides()
{
    for (const auto& side : _sides)
        if (side)
            ForEachPresentOf(*side, false, [](const FighterPtr& fighter) { fighter->OnBeforeStep(); });
}

bool Battle::CalcStatus(std::uint8_t& winners) const
{
    winners = 0;
    // Asked twice a battle step, and mostly every side holds someone, as its first present
    // fighter of a counted kind shows: the sides are walked whole only to tell the winners once
    // one is empty.
    const auto counted = [](const Fighter& fighter) {
        return fighter.AsPlayerFighter() != nullptr || fighter.AsCreatureFighter() != nullptr;
    };
    bool everyHeld = true;
    for (const auto& side : _sides)
        if (!side || !side->AnyPresent(counted)) {
            everyHeld = false;
            break;
        }
    if (everyHeld)
        return false;
    bool someEmpty = false;
    for (const auto& side : _sides) {
        std::uint8_t present = 0;
        if (side)
            side->ForEachPresent([&](const FighterPtr& fighter) {
                if (fighter->AsPlayerFighter() != nullptr)
                    present |= MemberPlayers;
                else if (fighter->AsCreatureFighter() != nullptr)
                    present |= MemberCreatures;
            });
        winners |= present;
        someEmpty = someEmpty || present == 0;
    }
    return someEmpty;
}

void Battle::CheckStatusInternal()
{
    std::uint8_t winners = 0;
    if (!CalcStatus(winners)) {
        CheckTurns();
        if (!CalcStatus(winners))
            return;
    }
    const bool allDead = std::all_of(_sides.begin(), _sides.end(), [](const auto& side) {
        return !side || std::all_of(side->Members().begin(), side->Members().end(),
                                    [](const FighterPtr& f) { return !f || f->IsDead(); });
    });
    if (allDead)
        return;
    FinishBattle();
    if ((winners & MemberPlayers) != 0)
        GenerateLoot();
    const auto results = Results();
    if (!results || results->IsEmpty())
        EndBattle();
    else
        SetStatus(EBattleStatus::Looting);
}

void Battle::CheckTurns()
{
    while (Status() == EBattleStatus::Pending || Status() == EBattleStatus::Stopping) {
        const auto* sideSlot = SideSlot(_sides, _sideCurrent);
        const auto* previousSlot = SideSlot(_sides, GetPreviousSideIndex(_sideCurrent));
        if (!sideSlot || !previousSlot)
            return;
        Raid::Side& side = **sideSlot;
        if (side.Count() == 0 || !side.HasPresent())
            return;
        if (!_sideStarted) {
            OnStartTurn(side, **previousSlot);
            _sideStarted = true;
            IsDirty(true);
        }
        // Most steps queue no card: the queue's walk is entered only for one.
        if (!_queue.empty())
            ProcessQueue();
        if (!CheckSideEnded(side))
            return;
        _sideStarted = false;
        _sideCurrent = GetNextSideIndex(_sideCurrent);
        IsDirty(true);
        if (Status() != EBattleStatus::Pending)
            return;
    }
}

bool Battle::CheckSideEnded(Raid::Side& side)
{
    // Most steps end with nobody dead, when no present fighter's step end does anything: the sides
    // are then only read. Where one would act, every present fighter's runs, in order, as always.
    const auto acts = [](const Fighter& fighter) { return !fighter.AfterStepIdle(); };
    bool anyActs = false;
    for (const auto& each : _sides)
        anyActs = anyActs || (each && each->AnyPresent(acts));
    if (anyActs)
        for (const auto& each : _sides)
            if (each)
                ForEachPresentOf(*each, true, [](const FighterPtr& fighter) { fighter->OnAfterStep(); });
    // Only read, so the lists are walked in place.
    if (side.AnyOf([](const Fighter& fighter) { return !fighter.IsDormant() && !fighter.IsTurnEnded(); }))
        return false;
    if (const auto gone = side.RemoveLeaved()) {
        for (const auto& fighter : *gone) {
            auto evt = Sys::MakeShared<FighterToggledEvent>(SharedFromThis());
            evt->Who = fighter;
            evt->IsJoined = false;
            Send(World(), evt);
            _leaved.push_back(fighter);
        }
        IsDirty(true);
    }
    return true;
}

void Battle::OnStartTurn(Raid::Side& active, Raid::Side& passive)
{
    _turnTotal = Sys::WrappingAdd(_turnTotal, 1);
    IsDirty(true);
    std::uint8_t winners = 0;
    if (CalcStatus(winners)) {
        FinishBattle();
        return;
    }
    const auto toggle = [&]<class E>() {
        Tidewell::IWorld* world = Tidewell::WorldToSend<E>(World());
        if (world == nullptr)
            return;
        auto evt = Sys::MakeShared<E>(SharedFromThis());
        evt->Battle = SharedFromThisAs<Battle>();
        evt->Side = std::static_pointer_cast<Raid::Side>(active.SharedFromThis());
        evt->IsStarted = true;
        Send(world, std::move(evt));
    };
    toggle.template operator()<SideTurnPreToggledEvent>();
    ForEachOfCopy(active.Members(), [this](const FighterPtr& fighter) {
        if (fighter && !fighter->IsDormant())
            OnStartTurn(fighter);
    });
    toggle.template operator()<SideTurnToggledEvent>();
    ForEachOfCopy(passive.Members(), [](const FighterPtr& fighter) {
        if (fighter && !fighter->IsDormant())
            fighter->OnStartEnemyTurn();
    });
    ProcessNewbies();
}

void Battle::OnStartTurn(const FighterPtr& fighter)
{
    if (!fighter->IsTurnEnded())
        return;
    fighter->OnPreStartTurn();
    if (Tidewell::IWorld* world = Tidewell::WorldToSend<StartTurnEvent>(World())) {
        auto evt = Sys::MakeShared<StartTurnEvent>(fighter);
        evt->Battle = SharedFromThisAs<Battle>();
        evt->Turn = Sys::WrappingSub(fighter->Turn(), 1);
        Send(world, std::move(evt));
    }
    fighter->OnStartTurn();
}

bool Battle::OnEndTurn(const FighterPtr& fighter)
{
    const auto status = Status();
    if (!fighter || status == EBattleStatus::Looting || status == EBattleStatus::Ended ||
        status == EBattleStatus::Finishing || fighter->IsTurnEnded())
        return false;
    fighter->EndTurn();
    ProcessNewbies();
    return true;
}

bool Battle::DoCreatureTurn(const std::shared_ptr<CreatureFighter>& creature)
{
    if (!creature || !HaveFighter(*creature) || creature->IsTurnEnded())
        return false;
    creature->DoTurn();
    OnEndTurn(creature);
    return true;
}

void Battle::OnDeath(const DeathEvent& evt)
{
    // Only this battle's players: a raid may hold other battles whose deaths are theirs.
    const auto* fighter = Sys::CachedCast<const PlayerFighter*>(evt.Target.get());
    if (fighter == nullptr || !HaveFighter(*fighter))
        return;
    if (Fighter::GetKind(evt.Attacker, evt.Weapon) != EKind::Self)
        SetStatus(EBattleStatus::Stopping);
}

void Battle::OnResurrect(const ResurrectEvent& evt)
{
    const auto fighter = Sys::CachedPointerCast<PlayerFighter>(evt.Target);
    if (!fighter || !HaveFighter(*fighter))
        return;
    SetStatus(EBattleStatus::Pending);
    if (fighter->Side() == _sideCurrent)
        return;
    if (const auto side = SideAt(_sideCurrent)) {
        ForEach(side->AllPresentAliveNow(), [](const FighterPtr& each) { each->EndTurn(); });
        _sideStarted = true;
        IsDirty(true);
    }
}

void Battle::FinishBattle()
{
    if (Status() == EBattleStatus::Finishing)
        return;
    SetStatus(EBattleStatus::Finishing);
    for (const auto& fighter : AllFighters())
        if (!fighter->IsDormant())
            fighter->SetFlag(EFighterFlag::TurnEnded, true);
    for (const auto& player : PlayerFighters())
        if (!player->IsDormant())
            player->ThrashAllActiveCards();
    Send(World(), Sys::MakeShared<FinishBattleEvent>(SharedFromThis()));
}

void Battle::EndBattle()
{
    Send(World(), Sys::MakeShared<EndBattleEvent>(SharedFromThis()));
    SetStatus(EBattleStatus::Ended);
}

// ---- loot ----

namespace {

BattleLootGenerator::Info LootInfo(const BattleInfo& info)
{
    return {info.Kind, info.Tokens, info.Pack, info.Silver};
}

LootGenerator MakeLootGenerator(const BattleContext& bcontext, const Player& player)
{
    return LootGenerator(bcontext.Random(), player.Data().AllowableTokens);
}

} // namespace

void Battle::GenerateLoot()
{
    if (!_status || !_bcontext)
        return;
    const auto results = Tidewell::MakeObject<LootResults>(*World());
    _status->Results(results);
    const auto env = _bcontext->Env();
    BattleLootGenerator generator(*World(), _bcontext, env ? env->DropOptions() : nullptr);
    const auto info = LootInfo(_info);
    for (const auto& fighter : PlayerFighters()) {
        const auto owner = fighter->Owner();
        if (fighter->IsDormant() || !owner || owner->IsLootDisabled())
            continue;
        const std::uint32_t own = fighter->Side();
        const std::uint32_t side = own == NoSide ? 0 : GetNextSideIndex(own);
        std::int32_t addon = 0;
        if (const auto opponents = SideAt(side))
            for (const auto& member : opponents->Members())
                if (member && member->IsDead())
                    addon = Sys::WrappingAdd(addon, member->Silver());
        const LootGenerator loot = MakeLootGenerator(*_bcontext, *owner);
        const auto result = generator.GenerateLoot(owner, loot, info, side, addon, fighter->SilverMultiplier(),
                                                   &Battle::FilterLootCategoryOf);
        if (!result)
            continue;
        results->Add(owner, result);
        if (const auto& stats = owner->Stats()) {
            stats->AddWin();
            std::vector<std::shared_ptr<Resources::Card>> cards;
            for (const auto& card : result->Cards())
                if (card)
                    cards.push_back(card->Item);
            stats->AddCardsDrop(_info.Kind, std::move(cards));
        }
    }
}

bool Battle::FilterLootCategory(const Resources::CategoryDropOptions* options, const Player& player)
{
    const auto location = player.Location();
    if (location && std::any_of(location->Content().begin(), location->Content().end(), [](const auto& obj) {
            return obj && obj->Type() == Resources::ELocation::EncounterBuff;
        }))
        return Sys::CachedCast<const Resources::SilverDropOptions*>(options) != nullptr;
    if (!options)
        return true;
    if (!Sys::CachedCast<const Resources::CardsDropOptions*>(options))
        return true;
    // The last level's encounters are over: a card would come too late to be played.
    const auto level = player.Level();
    const auto dungeon = player.DungeonInfo();
    return !(location && location->Battle() && level && level->EncounterLocationsEnded(player.PlayerId()) &&
             Sys::WrappingAdd(level->Depth(), 1) == player.MaxDepth() &&
             !(dungeon && dungeon->Kind == Resources::EDungeonKind::Tutorial1));
}

bool Battle::FilterLootCategoryOf(const Resources::CategoryDropOptions& options, const Player& player)
{
    return FilterLootCategory(&options, player);
}

ELootResult Battle::ClaimLoot(const std::shared_ptr<Player>& player, const std::string& location,
                              const Sys::Array<std::int32_t>& cardIndices, const Sys::Array<std::int32_t>& potionIndices,
                              const Sys::Array<std::int32_t>& relicIndices, const Sys::Array<std::int32_t>& tokenIndices,
                              const Sys::Array<std::int32_t>& currencyIndices)
{
    const auto results = Results();
    if (!results || !results->Claim(player, location, cardIndices, potionIndices, relicIndices, tokenIndices,
                                    currencyIndices))
        return ELootResult::Failed;
    if (!results->IsEmpty())
        return ELootResult::Pending;
    EndBattle();
    return ELootResult::Finished;
}

std::shared_ptr<LootResult> Battle::GetLoot(const std::shared_ptr<Player>& player) const
{
    const auto results = Results();
    return results && player ? results->Get(player) : nullptr;
}

void Battle::RerollCards(const std::shared_ptr<Player>& player)
{
    const auto result = GetLoot(player);
    if (!result || !_bcontext)
        return;
    const auto env = _bcontext->Env();
    BattleLootGenerator generator(*World(), _bcontext, env ? env->DropOptions() : nullptr);
    const LootGenerator loot = MakeLootGenerator(*_bcontext, *player);
    if (auto cards = generator.RerollLootCards(player, loot, LootInfo(_info)))
        result->ReplaceCards(std::move(*cards));
}

// ---- targets ----

// The enemy side, then the owner's, each walked in place: the rules of a side are settled when the
// walk reaches it, as the side's own sequence would settle them, and a side in the All mode reads
// its lists at each step. `held` keeps what a side's own sequence held for as long as it walked:
// its owner, or the one target it offered.
struct Battle::TargetWalk {
    enum class Kind : std::uint8_t { None, One, Members };
    int part = 0;
    Kind kind = Kind::None;
    bool includeSelf = false;
    bool newbies = false;
    std::uint32_t side = 0;
    std::size_t at = 0;
    FighterPtr one;
    FighterPtr held;
    std::weak_ptr<const Raid::Side> members;

    // The next fighter of the walk for the owner and target of the moment; false once it ended.
    bool Step(Battle& battle, const FighterPtr& ownerNow, const FighterPtr& targetNow, ETarget mode,
              bool allVariants, FighterPtr& next)
    {
        for (;;) {
            if (Next(next, allVariants))
                return true;
            Finish();
            const std::uint32_t own = ownerNow ? ownerNow->Side() : NoSide;
            if (part == 0) {
                part = 1;
                if (Has(mode, ETarget::Enemy) && own != NoSide)
                    Start(battle, GetNextSideIndex(own), nullptr, targetNow, With(mode, ETarget::Self, false),
                          allVariants);
            } else if (part == 1) {
                part = 2;
                if (Has(mode, ETarget::Self) || Has(mode, ETarget::Ally))
                    Start(battle, own, ownerNow, targetNow, mode, allVariants);
            } else {
                return false;
            }
        }
    }

    bool Next(FighterPtr& next, bool variants)
    {
        if (kind == Kind::One) {
            kind = Kind::None;
            if (!one)
                return false;
            next = one;
            return true;
        }
        if (kind != Kind::Members)
            return false;
        const auto sideNow = members.lock();
        if (!sideNow)
            return false;
        for (;;) {
            const Raid::Side::List& list = newbies ? sideNow->Newbies() : sideNow->Members();
            if (at >= list.size()) {
                if (newbies)
                    return false;
                newbies = true;
                at = 0;
                continue;
            }
            const FighterPtr& fighter = list[at++];
            if (fighter && Counts(*fighter, side, held.get(), includeSelf, variants)) {
                next = fighter;
                return true;
            }
        }
    }

    // A pick that found no one, out of the rule's line.
    [[gnu::noinline, gnu::cold]] static void WarnNoTargets(const FighterPtr& owner, ETarget sideMode)
    {
        Core::Log::Warning(Sys::Format("No targets (owner={0} target={1} mode={2})",
                                       owner ? owner->ToString() : std::string("null"), std::string("null"),
                                       static_cast<std::uint32_t>(sideMode)));
    }

    // The side's rules for `owner` and `target` under `sideMode`, for the lazy walk and the walk at
    // once alike: no one, the one fighter left in `one` (a pick is drawn here), or the side's
    // members, the owner among them when `includeSelf`. `held`, when given, takes what the side's
    // own sequence would hold while it walks.
    static Kind SideRule(Battle& battle, std::uint32_t index, const FighterPtr& owner, const FighterPtr& target,
                         ETarget sideMode, bool variants, bool& includeSelf, FighterPtr& one, FighterPtr* held)
    {
        includeSelf = Has(sideMode, ETarget::Self);
        if (variants)
            sideMode = With(With(sideMode, ETarget::Random, false), ETarget::All, true);
        // Named, not made: a pick among the side's members passes over the owner or over no one.
        const FighterPtr& skip = includeSelf ? NoFighter : owner;
        const auto hold = [held](const FighterPtr& what) {
            if (held)
                *held = what;
        };
        if (Has(sideMode, ETarget::Random)) {
            hold(skip);
            one = battle.SelectRandomly(index, skip);
            return Kind::One;
        }
        if (!Has(sideMode, ETarget::All)) {
            if (target) {
                if (target->IsDormant() || target->IsInvulnerable() || target->Side() != index)
                    return Kind::None;
                hold(target);
                one = target;
                return Kind::One;
            }
            if (Has(sideMode, ETarget::Ally) || Has(sideMode, ETarget::Enemy)) {
                hold(owner);
                one = battle.SelectRandomly(index, skip);
                if (!one)
                    WarnNoTargets(owner, sideMode);
                return Kind::One;
            }
            if (!owner || owner->IsDormant())
                return Kind::None;
            hold(owner);
            one = owner;
            return Kind::One;
        }
        hold(owner);
        return Kind::Members;
    }

    // Whether a member of `side` is a target: `owner` only when `includeSelf`, and with every
    // variant whatever its resistance to the whole side.
    static bool Counts(const Fighter& fighter, std::uint32_t side, const Fighter* owner, bool includeSelf,
                       bool variants)
    {
        return !fighter.IsLeaved() && !fighter.IsDead() && (includeSelf || &fighter != owner) &&
               (variants || fighter.GetBuffValue(Resources::EBuff::AoeResist) == 0) &&
               !ShieldedOnOwnSide(fighter, side);
    }

    void Start(Battle& battle, std::uint32_t index, const FighterPtr& owner, const FighterPtr& target,
               ETarget sideMode, bool variants)
    {
        const auto* sideObj = SideSlot(battle._sides, index);
        if (!sideObj)
            return;
        side = index;
        kind = SideRule(battle, index, owner, target, sideMode, variants, includeSelf, one, &held);
        if (kind == Kind::Members)
            members = *sideObj;
    }

    void Finish()
    {
        kind = Kind::None;
        newbies = false;
        at = 0;
        one.reset();
        held.reset();
        members.reset();
    }

    // The walk run to its end at once, or until `f` answers true (then true): the same fighters in
    // the same order, with the same picks drawn at the same points, but the sides' lists read in
    // place and nothing held between the steps. Only for a caller with nothing to run between
    // them.
    template <class F>
    static bool Each(Battle& battle, const FighterPtr& owner, const FighterPtr& target, ETarget mode, bool variants,
                     F&& f)
    {
        const std::uint32_t own = owner ? owner->Side() : NoSide;
        if (Has(mode, ETarget::Enemy) && own != NoSide &&
            EachOn(battle, GetNextSideIndex(own), nullptr, target, With(mode, ETarget::Self, false), variants, f))
            return true;
        return (Has(mode, ETarget::Self) || Has(mode, ETarget::Ally)) &&
               EachOn(battle, own, owner, target, mode, variants, f);
    }

    // One side's part of Each, by the side's rules.
    template <class F>
    static bool EachOn(Battle& battle, std::uint32_t index, const FighterPtr& owner, const FighterPtr& target,
                       ETarget sideMode, bool variants, F& f)
    {
        const auto* sideObj = SideSlot(battle._sides, index);
        if (!sideObj)
            return false;
        bool includeSelf = false;
        FighterPtr one;
        switch (SideRule(battle, index, owner, target, sideMode, variants, includeSelf, one, nullptr)) {
        case Kind::None: return false;
        case Kind::One: return one && f(one);
        case Kind::Members: break;
        }
        const Raid::Side& side = **sideObj;
        for (const Raid::Side::List* list : {&side.Members(), &side.Newbies()}) {
            for (const FighterPtr& fighter : *list) {
                if (fighter && Counts(*fighter, index, owner.get(), includeSelf, variants) && f(fighter))
                    return true;
            }
        }
        return false;
    }
};

FighterSequence Battle::EnumTargets(const FighterPtr& owner, const FighterPtr& target, ETarget mode, bool allVariants)
{
    // Weak, so a stored sequence keeps neither the battle nor a fighter alive; the sides are read
    // when the enumeration reaches them.
    const std::weak_ptr<Battle> self = SharedFromThisAs<Battle>();
    return FighterSequence([self, ownerRef = std::weak_ptr<Fighter>(owner), targetRef = std::weak_ptr<Fighter>(target),
                            hasOwner = owner != nullptr, hasTarget = target != nullptr, mode,
                            allVariants]() -> FighterSequence::Step {
        auto walk = std::make_shared<TargetWalk>();
        return [=](FighterPtr& next) {
            const auto battle = self.lock();
            const auto ownerNow = ownerRef.lock();
            const auto targetNow = targetRef.lock();
            if (!battle || (hasOwner && !ownerNow) || (hasTarget && !targetNow))
                return false;
            return walk->Step(*battle, ownerNow, targetNow, mode, allVariants, next);
        };
    });
}

namespace {

// The fighters a walk meets, in its order, appended to a list of `List`'s element (fighters, or
// world objects as the scripts' calls take them).
template <class List, class Walk>
void Collect(Walk&& walk, List& found)
{
    walk([&found](const FighterPtr& fighter) {
        found.push_back(fighter);
        return false;
    });
}

} // namespace

// The caller holds the owner and the target, so the walk meets them as a sequence's steps would
// find them, and nothing runs between its steps that could change what they read.
std::vector<FighterPtr> Battle::CollectTargets(const FighterPtr& owner, const FighterPtr& target, ETarget mode,
                                               bool allVariants)
{
    std::vector<FighterPtr> found;
    Battle::CollectTargets(owner, target, mode, allVariants, found);
    return found;
}

void Battle::CollectTargets(const FighterPtr& owner, const FighterPtr& target, ETarget mode, bool allVariants,
                            std::vector<FighterPtr>& into)
{
    Collect([&](const auto& visit) { TargetWalk::Each(*this, owner, target, mode, allVariants, visit); }, into);
}

void Battle::CollectTargetObjects(const FighterPtr& owner, const FighterPtr& target, ETarget mode, bool allVariants,
                                  std::vector<WorldObjectPtr>& into)
{
    Collect([&](const auto& visit) { TargetWalk::Each(*this, owner, target, mode, allVariants, visit); }, into);
}

// The walk's first step, which draws what that step would draw and no more.
bool Battle::HasTargets(const FighterPtr& owner, const FighterPtr& target, ETarget mode, bool allVariants)
{
    return TargetWalk::Each(*this, owner, target, mode, allVariants, [](const FighterPtr&) { return true; });
}

FighterPtr Battle::SelectRandomly(std::uint32_t side, const FighterPtr& skip)
{
    _cache.clear();
    const auto* sideObj = SideSlot(_sides, side);
    if (!sideObj)
        return nullptr;
    for (const auto& fighter : (*sideObj)->Members())
        if (fighter && fighter != skip && !fighter->IsDormant() && !ShieldedOnOwnSide(*fighter, side))
            _cache.push_back(fighter);
    FighterPtr pick;
    if (_cache.size() == 1)
        pick = _cache.front();
    else if (_cache.size() > 1 && _bcontext && _bcontext->Random())
        pick = _cache[static_cast<std::size_t>(
            RandomExtensions::Range(*_bcontext->Random(), 0, static_cast<std::int32_t>(_cache.size())))];
    _cache.clear();
    return pick;
}

// ---- the card queue ----

bool Battle::OnUseCard(const std::shared_ptr<PlayerFighter>& fighter, const std::shared_ptr<BattleCard>& card,
                       const FighterPtr& target)
{
    if (!fighter || !card || fighter->IsTurnEnded() || (target && !IsValidTarget(target)) ||
        !fighter->CanUseCard(*card, target))
        return false;
    _queue.push_back({fighter, card, target, EDeck::None, false});
    return true;
}

bool Battle::EnqueueCard(const std::shared_ptr<PlayerFighter>& player, const std::shared_ptr<BattleCard>& card,
                         const FighterPtr& target, EDeck dest, bool autoUse)
{
    if (std::any_of(_queue.begin(), _queue.end(), [&](const QueuedCard& entry) { return entry.Card == card; }))
        return false;
    _queue.push_back({player, card, target, dest, autoUse});
    return true;
}

void Battle::ProcessQueue()
{
    while (!_queue.empty()) {
        // Moved out: the entry holds the card, its player and its target to the end of the pass
        // either way, and the last of them is let go of at the same point.
        const QueuedCard entry = std::move(_queue.front());
        _queue.pop_front();
        if (!entry.Player || !entry.Card)
            continue;
        const auto& data = entry.Card->Data();
        const ETarget mode = data ? data->Target : ETarget::Inherit;
        if (!HasTargets(entry.Player, entry.Target, mode, true))
            return;
        const EDeck from = entry.Player->Take(entry.Card);
        if (from == EDeck::None)
            return;
        entry.Player->OnApplyCard(entry.Card, entry.Target, from, entry.Dest, entry.AutoUse);
    }
}

bool Battle::OnUpgradeCard(std::uint32_t playerId, const std::shared_ptr<BattleCard>& card, bool forced)
{
    const auto fighter = FindPlayer(playerId);
    if (!fighter || !card || fighter->IsTurnEnded() || !fighter->HaveCard(*card))
        return false;
    return card->AddUpgrade(forced, false);
}

// ---- potions, targets and buffs ----

bool Battle::CanApplyItemIndirectly(const FighterPtr& player, ETarget filter, FighterPtr& target)
{
    target = nullptr;
    auto candidates = EnumTargets(player, nullptr, filter, true).Enumerate();
    if (!Has(filter, ETarget::All) && !Has(filter, ETarget::Random)) {
        // Exactly one candidate, without enumerating past the second.
        if (!candidates.MoveNext())
            return false;
        FighterPtr only = candidates.Current();
        if (candidates.MoveNext())
            return false;
        target = std::move(only);
        return true;
    }
    if (candidates.MoveNext())
        target = candidates.Current();
    return target != nullptr;
}

bool Battle::CanApplyCardIndirectly(const FighterPtr& player, const BattleCard& card, FighterPtr& target)
{
    const auto& data = card.Data();
    return CanApplyItemIndirectly(player, data ? data->Target : ETarget::Inherit, target);
}

bool Battle::CanApplyPotionIndirectly(const std::shared_ptr<PlayerFighter>& player, const std::shared_ptr<Potion>& potion,
                                      FighterPtr& target)
{
    target = nullptr;
    const auto owner = player ? player->Owner() : nullptr;
    if (!owner || !potion || !owner->CanUsePotion(potion))
        return false;
    const auto data = potion->Data();
    return CanApplyItemIndirectly(player, data ? data->Target : ETarget::Inherit, target);
}


bool Battle::CanUsePotion(const Player& player, const Potion& potion) const
{
    const auto fighter = FindFighter(player);
    if (!fighter)
        return false;
    if (!fighter->IsTurnEnded())
        return true;
    const auto data = potion.Data();
    return Status() == EBattleStatus::Looting && data &&
           (static_cast<std::int32_t>(data->Location) & static_cast<std::int32_t>(Resources::ELocationFilter::Dungeon)) != 0;
}

bool Battle::IsValidTarget(const FighterPtr& target) const
{
    return target && !target->IsLeaved() && HaveFighter(*target);
}

FighterPtr Battle::CheckTarget(const FighterPtr& target, std::uint32_t playerId) const
{
    if (target)
        return IsValidTarget(target) ? target : nullptr;
    return FindPlayer(playerId);
}

bool Battle::ApplyBuff(const FighterPtr& target, Resources::EBuff type, const std::string& formula)
{
    if (!target || target->IsDormant())
        return false;
    return ApplyBuff(target, target->Buffs().FindBuff(type), formula);
}

bool Battle::ApplyBuff(const FighterPtr& target, const std::shared_ptr<Resources::Buff>& buff, const std::string& formula)
{
    if (!target || target->IsDormant() || !buff)
        return false;
    const std::int32_t value = target->EvalAsInt(formula);
    target->ApplyBuff(target->Context(), buff, nullptr, Sys::Box::From(value), nullptr);
    return true;
}

// ---- lookups ----

std::shared_ptr<Raid::Side> Battle::SideAt(std::uint32_t index) const
{
    // A loaded battle holds what its document or packet gave; a short array has no such side.
    return index < _sides.size() ? _sides[index] : nullptr;
}

// Asked for every target check and every creature's battle look-up, where only an answer is
// wanted: no side's owner is counted up and down for it.
bool Battle::HaveFighter(const Fighter& fighter) const { return SideHolding(fighter) != nullptr; }

std::shared_ptr<Raid::Side> Battle::FindSide(const Fighter& fighter) const
{
    const std::shared_ptr<Raid::Side>* side = SideHolding(fighter);
    return side ? *side : nullptr;
}

const std::shared_ptr<Raid::Side>* Battle::SideHolding(const Fighter& fighter) const
{
    for (const auto& side : _sides)
        if (side && side->Contains(fighter))
            return &side;
    return nullptr;
}

std::shared_ptr<Raid::Side> Battle::GetSide(std::uint32_t index, bool sideOwn) const
{
    if (index >= 2)
        return nullptr;
    return SideAt(sideOwn ? index : GetNextSideIndex(index));
}

// Both search PlayerFighters() in its order, without making the list.
std::shared_ptr<PlayerFighter> Battle::FindPlayer(std::uint32_t playerId) const
{
    // Found in place; the one owner the answer needs is made at the end.
    const FighterPtr* found = nullptr;
    PlayerFighter* as = nullptr;
    ForEachOf<PlayerFighter>(_sides, true, [&](const FighterPtr& fighter, PlayerFighter& of) {
        if (of.PlayerId() != playerId)
            return false;
        found = &fighter;
        as = &of;
        return true;
    });
    return found != nullptr ? std::shared_ptr<PlayerFighter>(*found, as) : nullptr;
}

FighterPtr Battle::FindFighter(const Player& owner) const
{
    FighterPtr found;
    ForEachOf<PlayerFighter>(_sides, true, [&](const FighterPtr& fighter, PlayerFighter& of) {
        if (of.PeekOwner() != &owner)
            return false;
        found = std::shared_ptr<PlayerFighter>(fighter, &of);
        return true;
    });
    return found;
}

} // namespace Raid

SYS_DEFINE_TYPE(Raid::BattleInfo, "Vorlenmark.Raid.BattleInfo")
{
    using Raid::BattleInfo;
    t.Module("Raid.Logic").Serializable();
    t.Field("Kind", &BattleInfo::Kind);
    t.Field("Tokens", &BattleInfo::Tokens);
    t.Field("Pack", &BattleInfo::Pack);
    t.Field("Silver", &BattleInfo::Silver);
}

SYS_DEFINE_TYPE(Raid::Battle, "Vorlenmark.Raid.Battle")
{
    using Raid::Battle;
    t.Module("Raid.Logic").Base<Raid::Activity>();
    t.Implements<Raid::IJoinableActivity>().Implements<Raid::ICheckable>();
    t.Field("_sides", &Battle::_sides).NonPublic().SerializeField();
    t.Field("_turnTotal", &Battle::_turnTotal).NonPublic().SerializeField();
    t.Field("_info", &Battle::_info).NonPublic().SerializeField();
    t.Field("_status", &Battle::_status).NonPublic().SerializeField();
    t.Field("_leaved", &Battle::_leaved).NonPublic().SerializeField();
    t.Field("_sideCurrent", &Battle::_sideCurrent).NonPublic().SerializeField();
    t.Field("_sideStarted", &Battle::_sideStarted).NonPublic().SerializeField();
    t.Field("_seed", &Battle::_seed).NonPublic().SerializeField();
    t.Field("_encountersBefore", &Battle::_encountersBefore).NonPublic().SerializeField();
}
