#include "Raid/Logic/Level/ContentGenerator.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>

#include "Common/Logic/Scripts/RandomUtils.h"
#include "Raid/Logic/Level/Level.h"
#include "Raid/Logic/Level/Pathfinder.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Runtime/Log/LogIdle.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Random/IRandom.h"
#include "Shared/Base/Sys/Tasks/Stopwatch.h"
#include "Shared/Base/Sys/Types/CachedCast.h"

namespace Raid {

using Platform::MathUtils::RandomExtensions;
using Resources::EBattleKind;
using Resources::ELocation;
using Rooms = ContentGeneratorFinal::Rooms;

namespace {

void AddMarker(Tidewell::IWorld& world, Location& room, ELocation type)
{
    room.AddContent(Tidewell::MakeObject<TypedLocationObject>(world, type));
}

void RemoveFirst(Rooms& list, const std::shared_ptr<Location>& room)
{
    const auto found = std::find(list.begin(), list.end(), room);
    if (found != list.end())
        list.erase(found);
}

bool Contains(const Rooms& list, const std::shared_ptr<Location>& room)
{
    return std::find(list.begin(), list.end(), room) != list.end();
}

// Dead ends in room order; every room when there is none.
Rooms DeadEnds(const Level& level)
{
    Rooms rooms;
    const auto& all = level.Locations();
    for (auto at = all.begin(); at != all.end(); ++at) {
        const auto& room = *at;
        if (room->Links().size() != 1)
            continue;
        // Room for the rest of the rooms at the first, in place of a growth at each doubling.
        if (rooms.empty())
            rooms.reserve(static_cast<std::size_t>(all.end() - at));
        rooms.push_back(room);
    }
    if (rooms.empty())
        rooms.assign(level.Locations().begin(), level.Locations().end());
    return rooms;
}

struct StartAndExit {
    std::shared_ptr<Location> start;
    std::shared_ptr<Location> exit;
};

// Farther dead ends are likelier exits: each weighs its corridor count from the start. The start
// room goes back to the end of the collection afterwards.
StartAndExit ChooseStartAndExit(Rooms& deadEnds, const Pathfinder& paths, Sys::IRandom& random)
{
    if (deadEnds.size() == 1)
        return {deadEnds[0], deadEnds[0]};
    const std::int32_t i = RandomExtensions::Range(random, 0, static_cast<std::int32_t>(deadEnds.size()));
    const auto start = deadEnds[static_cast<std::size_t>(i)];
    deadEnds.erase(deadEnds.begin() + i);
    std::vector<float> weights;
    weights.reserve(deadEnds.size());
    double total = 0;
    for (const auto& room : deadEnds) {
        weights.push_back(paths.EstimatePath(*start, *room, nullptr));
        total += static_cast<double>(weights.back());
    }
    const std::int32_t chosen = Common::RandomUtils::ChooseWeighted(random, weights, Sys::ToSingle(total));
    // No dead end is reachable from the start (never so in a generated tree): the level's way down
    // stays where the player can reach it, in the start room.
    const auto exit = chosen < 0 ? start : deadEnds[static_cast<std::size_t>(chosen)];
    deadEnds.push_back(start);
    return {start, exit};
}

// Camps spread out at CampDistance from each other and from the exit, then dragon altars on the
// candidates left and at random.
void PlaceCampsAndAltars(Tidewell::IWorld& world, Sys::IRandom& random, const Resources::LevelGenerationOptions& data,
                         const Pathfinder& paths, const Rooms& deadEnds, const Location& exit, Rooms& empty)
{
    const Sys::Stopwatch watch = Sys::Stopwatch::StartNew();
    const std::int32_t x = data.CampDistance.x;
    const std::int32_t y = data.CampDistance.y;
    const auto distance = [&paths](const Location& a, const Location& b) { return paths.PathLength(a, b); };

    // The seed: the room in range of the exit farthest from any dead end.
    std::shared_ptr<Location> seed = empty.front();
    std::int32_t best = 0;
    for (const auto& room : empty) {
        const std::int32_t toExit = distance(*room, exit);
        if (toExit < x || toExit > y)
            continue;
        std::int32_t score = 0;
        for (const auto& end : deadEnds)
            score = std::max(score, distance(*end, *room));
        if (score > best) {
            seed = room;
            best = score;
        }
    }

    Rooms candidates{seed};
    ContentGeneratorFinal::RandomEnumerate(
        empty,
        [&](const std::shared_ptr<Location>& room, std::size_t) {
            // A room is one candidate at most (with a lower bound of 0 the seed would join again
            // and become two camps).
            if (Contains(candidates, room) || distance(*room, exit) < x)
                return;
            for (const auto& candidate : candidates)
                if (distance(*room, *candidate) < x)
                    return;
            candidates.push_back(room);
        },
        random);

    struct Scored {
        std::shared_ptr<Location> room;
        std::int32_t score;
    };
    std::vector<Scored> kept;
    for (const auto& candidate : candidates) {
        bool near = candidates.size() == 1;
        std::int32_t score = 0;
        for (const auto& other : candidates) {
            const std::int32_t d = distance(*candidate, *other);
            near = near || (other != candidate && d <= y);
            score += d >= x && d <= y ? 1 : 0;
        }
        if (near)
            kept.push_back({candidate, score});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Scored& a, const Scored& b) { return a.score > b.score; });
    const auto camps = std::min(kept.size(), static_cast<std::size_t>(data.CampsCount));
    for (std::size_t i = 0; i < camps; ++i) {
        AddMarker(world, *kept[i].room, ELocation::Rest);
        RemoveFirst(empty, kept[i].room);
        RemoveFirst(candidates, kept[i].room);
    }
    if (!Core::LogIsIdle(Core::ELogLevel::Message))
        Core::Log::Message(Sys::Format("Camps generated (time={0}ms countMax={1})", watch.ElapsedMilliseconds(),
                                       static_cast<std::int32_t>(candidates.size())));

    if (empty.empty())
        return;
    std::int32_t placed = 0;
    for (; placed < data.DragonAltarsCount && static_cast<std::size_t>(placed) < candidates.size(); ++placed) {
        AddMarker(world, *candidates[static_cast<std::size_t>(placed)], ELocation::DragonAltar);
        RemoveFirst(empty, candidates[static_cast<std::size_t>(placed)]);
    }
    for (; placed < data.DragonAltarsCount && !empty.empty(); ++placed) {
        const std::int32_t k = RandomExtensions::Range(random, 0, static_cast<std::int32_t>(empty.size()));
        AddMarker(world, *empty[static_cast<std::size_t>(k)], ELocation::DragonAltar);
        empty.erase(empty.begin() + k);
    }
}

// Sets each encounter's count of encounters met on the way from the start (siblings' branches not
// counted) and lists the rooms of the normal battles, a room once per such encounter.
Rooms OrderEncounters(const std::shared_ptr<Location>& start)
{
    Rooms battleRooms;
    struct Visit {
        std::shared_ptr<Location> room;
        std::int32_t before;
    };
    // Depth first, neighbours in link order; a room is entered once, which on a tree is never
    // going back and on any other graph keeps the walk finite.
    std::vector<Visit> stack{{start, 0}};
    std::unordered_set<const Location*> entered;
    while (!stack.empty()) {
        Visit visit = std::move(stack.back());
        stack.pop_back();
        if (!visit.room || !entered.insert(visit.room.get()).second)
            continue;
        for (const auto& obj : visit.room->Content()) {
            const auto encounter = Sys::CachedPointerCast<Encounter>(obj);
            if (!encounter)
                continue;
            encounter->EncountersBefore(visit.before++);
            const auto& kinds = encounter->Info().Kinds;
            if (std::find(kinds.begin(), kinds.end(), EBattleKind::Normal) != kinds.end())
                battleRooms.push_back(visit.room);
        }
        const auto linked = visit.room->LinkedLocations();
        for (auto next = linked.rbegin(); next != linked.rend(); ++next)
            if (*next && entered.count(next->get()) == 0)
                stack.push_back({*next, visit.before});
    }
    return battleRooms;
}

void PlaceBattles(Tidewell::IWorld& world, Sys::IRandom& random, const Resources::LevelGenerationOptions& data,
                  const Pathfinder& paths, const StartAndExit& ends, const Rooms& empty, std::int32_t encounter)
{
    if (!empty.empty()) {
        Rooms rooms = empty;
        std::size_t begin = 0;
        if (data.PersistEncounters) {
            // The rooms nearest the start are the ones the player fought in before.
            std::stable_sort(rooms.begin(), rooms.end(), [&](const auto& a, const auto& b) {
                return paths.PathLength(*ends.start, *a) < paths.PathLength(*ends.start, *b);
            });
            begin = std::min(rooms.size(), static_cast<std::size_t>(std::max(encounter, 0)));
        }
        for (std::size_t i = begin; i < rooms.size(); ++i)
            rooms[i]->AddContent(Tidewell::MakeObject<Encounter>(
                world, Sys::Array<EBattleKind>{EBattleKind::Normal, EBattleKind::Elite}, data.Rewards));
    }
    const EBattleKind exitBattle = data.Encounters->ExitBattle;
    if (exitBattle != EBattleKind::None)
        for (std::int32_t i = 0; i < data.Encounters->ExitBattlesCount; ++i)
            ends.exit->AddContent(
                Tidewell::MakeObject<Encounter>(world, Sys::Array<EBattleKind>{exitBattle}, data.Rewards));

    Rooms battleRooms = OrderEncounters(ends.start);
    RandomExtensions::Shuffle(random, battleRooms);
    ContentGeneratorFinal::GenerateTypedLocations(world, battleRooms, data.EnchantmentSelectCount,
                                                  ELocation::EncounterBuff, nullptr);
}

} // namespace

void ContentGeneratorFinal::Generate(Level& level, Tidewell::IWorld& world, Sys::IRandom& random,
                                     const Resources::LevelGenerationOptions& data, std::int32_t encounter)
{
    if (level.Locations().empty() || level.Pathfinder() == nullptr)
        return;
    const Pathfinder& paths = *level.Pathfinder();

    Rooms deadEnds = DeadEnds(level);
    const StartAndExit ends = ChooseStartAndExit(deadEnds, paths, random);
    if (data.HasBuff)
        AddMarker(world, *ends.start, ELocation::Buff);
    if (data.HasDebuff)
        AddMarker(world, *ends.start, ELocation::Debuff);
    AddMarker(world, *ends.start, ELocation::Start);
    ends.exit->AddContent(Tidewell::MakeObject<Passage>(world, Passage::EType::Down));

    Rooms empty;
    empty.reserve(level.Locations().size());
    for (const auto& room : level.Locations())
        if (!room->HasContent())
            empty.push_back(room);
    RandomExtensions::Shuffle(random, empty);

    // Without an empty room there is no seed for the camps: the level goes without camps and altars.
    if (data.CampsCount >= 1 && !empty.empty())
        PlaceCampsAndAltars(world, random, data, paths, deadEnds, *ends.exit, empty);

    GenerateTypedLocations(world, empty, data.DungeonStallsCount, ELocation::DungeonStall, nullptr);
    if (!data.Events.empty())
        GenerateTypedLocations(world, empty, data.EventsCount, ELocation::Event, nullptr);
    const float treasures = data.TreasuresPercentage * static_cast<float>(empty.size());
    GenerateTypedLocations(world, empty, Sys::SaturatingCast<std::int32_t>(Sys::RoundHalfEven(treasures)),
                           ELocation::Treasure, &CheckForTreasure);

    if (data.Encounters)
        PlaceBattles(world, random, data, paths, ends, empty, encounter);
}

void ContentGeneratorFinal::GenerateTypedLocations(Tidewell::IWorld& world, Rooms& empty, std::int32_t n,
                                                   ELocation type, const CheckFunc& checkFunc)
{
    if (n < 1 || empty.empty())
        return;
    Rooms taken;
    taken.reserve(std::min(empty.size(), static_cast<std::size_t>(n)));
    for (const auto& room : empty) {
        if (taken.size() >= static_cast<std::size_t>(n))
            break;
        if (checkFunc && !checkFunc(taken, *room))
            continue;
        taken.push_back(room);
        AddMarker(world, *room, type);
    }
    for (const auto& room : taken)
        RemoveFirst(empty, room);
}

bool ContentGeneratorFinal::CheckForTreasure(const Rooms& created, const Location& location)
{
    // The neighbours read where the corridors hold them, without a list of them made for each room.
    for (const auto& corridor : location.Links()) {
        const LocationPtr* neighbour = corridor->OtherEnd(location);
        if (neighbour != nullptr && *neighbour && Contains(created, *neighbour))
            return false;
    }
    return true;
}

void ContentGeneratorFinal::RandomEnumerate(const Rooms& list,
                                            const std::function<void(const std::shared_ptr<Location>&, std::size_t)>& action,
                                            Sys::IRandom& random)
{
    std::vector<std::int32_t> draws(list.size());
    for (auto& draw : draws)
        draw = random.Next();
    std::vector<std::size_t> order(list.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&draws](std::size_t a, std::size_t b) { return draws[a] < draws[b]; });
    for (const std::size_t index : order)
        action(list[index], index);
}

void ContentGeneratorArena::Generate(Level& level, Tidewell::IWorld& world)
{
    const auto& rooms = level.Locations();
    if (rooms.empty())
        return;
    AddMarker(world, *rooms[0], ELocation::Start);
    const auto& last = rooms[rooms.size() - 1];
    last->AddContent(Tidewell::MakeObject<Arena>(world));
    last->AddContent(Tidewell::MakeObject<Passage>(world, Passage::EType::Immediate));
}

} // namespace Raid
