/*
 * Exercises the raid root from construction to play: seeded generators, command handlers, players,
 * level making, room activities, events, damage and battle set-up. Each test builds its own world
 * through the fixture type Raid, whose bare name hides the production namespace here, hence the
 * leading colons in ::Raid. Expected random results are not written down as numbers but drawn from
 * a second generator with the same seed, so the number and order of draws are part of what is
 * checked. The log capture is shared by the whole process and has to be cleared just before the
 * step whose lines are counted. The last two tests pin the registered types with the order of
 * their stored fields, and the version check of saved raids.
 */
#include "Raid/Logic/Root/RaidRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform/Tidewell/Binary/FieldsInfo.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Raid/Logic/Activities/RoomActivities.h"
#include "Raid/Logic/Root/RaidCommands.h"
#include "Raid/Logic/Root/RaidRegistry.h"
#include "Raid/Logic/Root/RaidWorldFixture.h"
#include "Raid/Logic/Scripts/BattleDoubles.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Random/Random.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Support/LogCapture.h"

namespace RaidWorld {
namespace {

using ::Raid::LocationPtr;

// Keeps the content order, so a comparison with a literal list also checks which objects stayed
// where, not just how many.
std::vector<ELocation> Kinds(const ::Raid::Location& room)
{
    std::vector<ELocation> kinds;
    for (const auto& obj : room.Content())
        kinds.push_back(obj->Type());
    return kinds;
}

// Reads the name from the runtime type of each activity rather than from its static pointer type,
// so an expected list can be written as plain strings and tells subclasses apart.
std::vector<std::string> TypeNames(const std::vector<std::shared_ptr<::Raid::Activity>>& activities)
{
    std::vector<std::string> names;
    for (const auto& activity : activities)
        names.push_back(activity->GetType().Name());
    return names;
}

// Calls the root's own Construct instead of the fixture's shortcut, so that every argument can be
// matched with the getter that returns it: seed 11, fingerprint 5, and the data reached through
// the context.
TEST(RaidRoot, ConstructionStoresTheSetUpAndBindsTheServices)
{
    // With false the fixture leaves the set-up to the test. That gap between making the root and
    // constructing it is what the command list is read in.
    Raid raid(11, false);
    // The root's command handlers are in place as it is made, and the set-up keeps their types in order.
    const std::vector<const Sys::TypeInfo*> registered(raid.world.Commands().begin(), raid.world.Commands().end());
    // Without this check the comparison after the set-up would also hold for two empty lists.
    EXPECT_NE(std::find(registered.begin(), registered.end(), &Sys::TypeOf<::Raid::MoveCommand>()), registered.end());
    raid.root()->Construct(11, 5, "", raid.manager, raid.proxies, raid.dungeon, raid.content);
    // Whole vectors are compared, so a handler that was dropped, added twice or registered in
    // another order fails here.
    EXPECT_EQ(std::vector<const Sys::TypeInfo*>(raid.world.Commands().begin(), raid.world.Commands().end()),
              registered);
    const auto& id = raid.root()->RaidId();
    EXPECT_EQ(id.size(), 32u);
    // isxdigit accepts both cases, so the upper-case test is needed to pin lower-case digits: 'a'
    // and '7' pass, 'A' does not.
    EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](char c) { return std::isxdigit(c) && !std::isupper(c); })) << id;
    EXPECT_EQ(raid.root()->SeedCurrent(), 11);
    EXPECT_EQ(raid.root()->FingerPrint(), 5u);
    EXPECT_EQ(raid.root()->State(), ::Raid::ERaidState::Starting);
    EXPECT_TRUE(raid.root()->Levels().empty());
    // The context points back at the root as its environment. Raw pointers are compared, so this
    // is identity and not equality of content.
    EXPECT_EQ(raid.root()->BContext()->Env().get(), raid.root().get());
    EXPECT_EQ(raid.root()->BContext()->Data(), raid.data);

    // A separate raid, because an id given by the caller must come through unchanged, and because
    // its generators must not have been drawn from yet.
    Raid named(11, false);
    named.Construct(11, "given");
    EXPECT_EQ(named.root()->RaidId(), "given");

    // Two generators of one seed: the same stream, drawn independently.
    Sys::Random reference(11);
    // The first value is kept in a variable since two generators are compared with it. Were they
    // one object, the level generator would already return the second value of the stream after
    // the main one was drawn.
    const std::int32_t first = reference.Next();
    EXPECT_EQ(named.root()->Random()->Next(), first);
    EXPECT_EQ(named.root()->RandomLevel()->Next(), first);
    // The second draw of the level generator matches the second draw of the reference, so the draw
    // from the main generator in between did not move it.
    EXPECT_EQ(named.root()->RandomLevel()->Next(), reference.Next());
}

// The set-up restores handlers only where they differ from the root's own. The first half watches
// the version counter of the command table, the second half replaces a handler and checks which
// one answers.
TEST(RaidRoot, SetUpPutsTheRootsCommandHandlersBack)
{
    // Nothing changed the table since the root was made: the set-up registers nothing.
    Raid plain(11, false);
    // Read before the set-up. Any registration during it, even of an identical handler, is
    // expected to show as a different version.
    const std::uint64_t made = plain.core().CommandsVersion();
    plain.Construct(11);
    EXPECT_EQ(plain.core().CommandsVersion(), made);

    // A handler put in place of one of the root's between its making and its set-up gives way to
    // the root's own (which refuses a move from no player).
    Raid raid(11, false);
    bool overridden = false;
    raid.world.RegisterCommand<::Raid::MoveCommand>(
        [&overridden](std::uint32_t, std::uint32_t, const std::shared_ptr<::Raid::MoveCommand>&) {
            overridden = true;
            return true;
        });
    raid.Construct(11);
    // The player id is the largest 32-bit unsigned value, which no player here has, so the root's
    // handler has nobody to move and returns false.
    EXPECT_FALSE(raid.Send(4294967295u, Sys::MakeShared<::Raid::MoveCommand>()));
    EXPECT_FALSE(overridden);
}

// Ids are handed out from 0 upwards: the first player gets 0, the bot gets 1, and 2 is then the
// next free one. Lookups by id and by uid must lead to the same object.
TEST(RaidRoot, PlayersGetTheFirstFreeIdAndAreFoundByIdAndUid)
{
    Raid raid;
    auto& log = TestSupport::LogCapture::Instance();
    log.Clear();
    const auto first = raid.AddPlayer();
    auto botData = raid.Creation("bot-uid");
    // Team 1 and the combined flags differ from what the first player is given, so a mix-up of the
    // two shows up in the checks on the team and on the logged text.
    const auto bot = raid.AddPlayer(1, ::Raid::EPlayerFlags::IsBot | ::Raid::EPlayerFlags::AllowDebug, &botData, 0, 0, 9);
    EXPECT_EQ(first->PlayerId(), 0u);
    EXPECT_EQ(bot->PlayerId(), 1u);
    EXPECT_EQ(bot->Team(), 1u);
    // Asking for the free id does not reserve it or create anything, as the lookup of id 2 two
    // lines below still finds no one.
    EXPECT_EQ(raid.root()->GetFreePlayerId(), 2u);
    EXPECT_EQ(raid.root()->FindPlayer(1), bot);
    EXPECT_EQ(raid.root()->FindPlayer(2), nullptr);
    EXPECT_EQ(raid.root()->FindPlayer(std::string("bot-uid")), bot);
    EXPECT_EQ(raid.root()->PlayerDefault(), first);
    EXPECT_EQ(raid.root()->PlayersAll().size(), 2u);
    // Adding a player does not join it to the raid. No join command was sent, so both players are
    // still counted here.
    EXPECT_EQ(raid.root()->PlayersNotJoined().size(), 2u);

    // An assertion rather than an expectation, because the next line indexes the first element and
    // would read past the end of an empty list.
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines()[0].content, "Creating player (nickname='Nick' team=0 model='Knight' resources=100/50/30 "
                                      "flags=AllowDebug deck=0/0/0 loot=0/0/0 other=0)");
}

// Follows two levels from the content generator to the finished objects. Depth, options and seed
// must each land on the right level, and the cost of leaving a level comes from the level below
// it.
TEST(RaidRoot, LevelsAreMadeWithTheLevelGeneratorAndKnowTheirWayOut)
{
    Raid raid(3, false);
    // The cost of 4 is put on the options of the second level, yet it is the first level that
    // reports it later as its leave cost. The shape has to be added before the set-up and before a
    // level of that depth is generated.
    raid.AddLevel(LevelShape::Chain({{ELocation::Start}, {ELocation::PassageDown}}))->EnterCost = 4;
    raid.Construct(3);
    const auto top = raid.root()->GenerateLevel(0, 2);
    const auto bottom = raid.root()->GenerateLevel(1, 0);
    // The recorded pairs show that both arguments of GenerateLevel reach the content generator
    // unchanged and in call order.
    EXPECT_EQ(raid.content->generated, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 2}, {1, 0}}));
    // Identity of the generator object matters: content made with the main generator would shift
    // every later draw of the raid.
    EXPECT_EQ(raid.content->randoms[0], raid.root()->RandomLevel().get());
    EXPECT_EQ(top->Data(), raid.content->options[0]);
    // The level seed follows the raid seed and the depth: 3 + 0 = 3 for the top level, 3 + 1 = 4
    // for the one below.
    EXPECT_EQ(top->Seed(), 3);
    EXPECT_EQ(bottom->Seed(), 4);
    EXPECT_EQ(bottom->Depth(), 1);
    EXPECT_EQ(top->LeaveCost(), 4);
    // The largest 32-bit signed value stands for a way out that cannot be paid, so callers need no
    // separate case for the last level.
    EXPECT_EQ(bottom->LeaveCost(), 2147483647); // no next level
    EXPECT_TRUE(raid.root()->Levels().empty());  // the callers add them
    // The rooms' seeds are the level generator's draws, the main generator untouched.
    Sys::Random reference(3);
    // The top level was generated first, so its first room holds the very first draw of seed 3.
    // Generating the bottom level first would change this value.
    EXPECT_EQ(top->Locations()[0]->Seed(), reference.Next());
    EXPECT_EQ(raid.root()->Random()->Next(), Sys::Random(3).Next());
}

// Table of room contents with the activities made from them and the objects left behind. An object
// that is handled leaves the room, while one that has no activity to offer may stay, with or
// without a logged error.
TEST(RaidRoot, RoomContentBecomesActivitiesFromTheLastObject)
{
    // One row: what the room holds, the activity types expected in order, the objects expected to
    // remain, and whether exactly one error line is written.
    struct Case {
        RoomShape content;
        std::vector<std::string> activities;
        std::vector<ELocation> left;
        bool logged;
    };
    const Case cases[] = {
        // The start mark goes without an activity, then the camp is made.
        {{ELocation::Start, ELocation::Rest}, {"RestRoomActivity"}, {}, false},
        {{ELocation::DragonAltar}, {"DragonAltarActivity"}, {}, false},
        {{ELocation::PassageDown}, {"PassageRoomActivity"}, {}, false},
        // An upward passage never becomes an activity and stays.
        {{ELocation::PassageUp}, {}, {ELocation::PassageUp}, false},
        // A buff room on a level without buffs is consumed without an activity.
        {{ELocation::Buff, ELocation::Debuff}, {}, {}, false},
        // ... while a battle's buff choice still is an offer.
        {{ELocation::EncounterBuff}, {"DungeonBuffActivity"}, {}, false},
        {{ELocation::DungeonStall}, {"DungeonStallActivity"}, {}, false},
        // A chest without loot (no drop options here) is handled as a kind without activity.
        // Kinds whose activity is not there stay, logged, and the walk goes on.
        {{ELocation::Rest, ELocation::Treasure}, {"RestRoomActivity"}, {ELocation::Treasure}, true},
    };
    for (const auto& c : cases) {
        // A new raid for each row, since a row changes the shapes and its activities would
        // otherwise carry over into the next one.
        Raid raid;
        // The two camps get different numbers of upgrades on purpose, so the check at the end of
        // the loop can tell which setting was read.
        raid.data->UpgradesPerCamp = 2;
        raid.data->UpgradesPerDragonAltar = 3;
        // The level is reduced to one room with no links. The shape is read when the level is
        // generated, so it must be replaced before that call.
        raid.content->shapes[0] = LevelShape{{c.content}, {}};
        const auto level = raid.root()->GenerateLevel(0, 0);
        const auto& room = level->Locations()[0];
        auto& log = TestSupport::LogCapture::Instance();
        // Cleared after the level is generated, so only errors from making the activities are
        // counted.
        log.Clear();
        const auto made = raid.root()->CreateLocationActivity(level, room);
        // In the row with Rest and Treasure the walk starts at Treasure, logs it and leaves it in
        // place, then still turns Rest into its activity. One activity, one remaining object and
        // one error line are the result.
        EXPECT_EQ(TypeNames(made), c.activities) << c.content.size();
        EXPECT_EQ(Kinds(*room), c.left);
        const auto errors = ErrorLines();
        EXPECT_EQ(errors.size(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_EQ(errors[0], "Location activity not supported type=TypedLocationObject");
        }
        // Both kinds of camp are upgrade activities, so the cast picks them out and gives null for
        // passages, buffs and stalls. An empty list is tested first because its element 0 must not
        // be read.
        if (const auto camp = made.empty() ? nullptr : std::dynamic_pointer_cast<::Raid::UpgradeActivity>(made[0])) {
            // The first object of the row decides the number: the altar row expects 3, and both
            // rows with a rest room expect 2, also the one that begins with the start mark.
            EXPECT_EQ(camp->UpgradesLeft(), c.content[0] == ELocation::DragonAltar ? 3 : 2);
        }
    }

    // The exit of the raid is a passage of its own kind.
    Raid raid;
    raid.content->shapes[0] = LevelShape{{{ELocation::Unknown}}, {}};
    // The room holds a single object of kind Unknown. Unlike an upward passage it does yield an
    // activity, and that activity must keep the kind it was made from.
    const auto level = raid.root()->GenerateLevel(0, 0);
    const auto made = raid.root()->CreateLocationActivity(level, level->Locations()[0]);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->LocationType(), ELocation::Unknown);
}

// An event is drawn at most once per raid, and a repeated entry in the level's list gives no
// second chance of it. Once nothing is left the result is null rather than a repeat.
TEST(RaidRoot, DungeonEventsAreDrawnOnceEach)
{
    Raid raid(5);
    const auto first = raid.Asset<Res::Event>("Shrine");
    const auto second = raid.Asset<Res::Event>("Well");
    // Three entries but only two different events, which sets the size of the pool apart from the
    // length of the list.
    raid.content->options[0]->Events = Sys::Array<std::shared_ptr<Res::Event>>{first, second, first};
    const auto level = raid.root()->GenerateLevel(0, 0);

    Sys::Random reference(5);
    // The remainder is taken by 2 and not by 3, because the duplicate is counted once. The value
    // is the first draw of seed 5 although a level was already generated, so it does not come from
    // the level generator, which has given its first draws to the rooms.
    const auto expected = reference.Next() % 2 == 0 ? first : second;
    const auto drawn = raid.root()->GenerateEvent(*level);
    EXPECT_EQ(drawn, expected);
    const auto other = raid.root()->GenerateEvent(*level);
    // Only one candidate is left at this point, so the outcome is certain whatever number is
    // drawn.
    EXPECT_NE(other, drawn);
    // The list still has three entries, but both events in it have been drawn.
    EXPECT_EQ(raid.root()->GenerateEvent(*level), nullptr);
    // The drawn events are kept in the order of the draws. The null result before this line must
    // not have added an entry.
    EXPECT_EQ(raid.root()->EventsDrawn(), (std::vector<std::shared_ptr<Res::Event>>{drawn, other}));

    // A level with no events at all must also give null; there would be nothing to take a
    // remainder by.
    raid.content->options[0]->Events = {};
    EXPECT_EQ(raid.root()->GenerateEvent(*level), nullptr);
}

// Damage passes the attacker's outgoing hook, then the victim's incoming hook, then the hit
// itself, and one event sums up the whole call. Test doubles stand in for the fighters so each
// stage can be given a simple, recognisable effect.
TEST(RaidRoot, AFighterTakesEachHitThroughBuffsAndRelicsOfBothSides)
{
    Raid raid;
    const auto owner = raid.AddPlayer();
    auto hero = Tidewell::MakeObject<RaidDoubles::PlayerFighter>(raid.core());
    hero->owner = owner;
    auto rat = Tidewell::MakeObject<RaidDoubles::Fighter>(raid.core());
    // Adding on one side and multiplying on the other makes the order visible: (1 + 2) * 3 = 9
    // with the attacker first, but 1 * 3 + 2 = 5 the other way round.
    hero->buffContainer->outcome = [](::Raid::Damage& damage) { damage.Amount += 2; };
    rat->buffContainer->income = [](::Raid::Damage& damage) { damage.Amount *= 3; };
    // The rat answers each hit with this fixed result, whatever amount it receives. The totals
    // below come from it: 8 less 3 blocked leaves 5 passed, and the true adds one fatal hit.
    rat->hitResult = {9, 8, 3, true, 0};
    // The listener has to be in place before the damage is dealt, or the first event would be
    // missed.
    const auto totals = raid.Listen<::Raid::TotalDamagesAppliedEvent>();

    // The raid player sits between the two fighters in the target list, which shows that it is
    // skipped without stopping the walk. Piercing is what turns off UseBlock on the hit.
    const auto result = raid.root()->DealDamage({rat, owner, hero}, 1, hero, nullptr, ::Raid::EDamageModifier::Piercing);
    // The sum runs over the victims: 5 from the rat and 0 from the hero, whose double has no
    // result set.
    EXPECT_EQ(result.Passed, 5 + 0);
    EXPECT_EQ(result.Blocked, 3);
    EXPECT_EQ(result.Fatal, 1);
    ASSERT_EQ(rat->hits.size(), 1u);
    EXPECT_EQ(rat->hits[0].Amount, 9); // (1 + 2) * 3
    EXPECT_FALSE(rat->hits[0].UseBlock);
    EXPECT_EQ(hero->hits.size(), 1u); // the attacker may hit itself; the player object is no fighter
    // A single event for the call, not one per victim. Its entries follow the order of the
    // targets, with the player left out.
    ASSERT_EQ(totals->size(), 1u);
    ASSERT_EQ((*totals)[0]->Damages.size(), 2u);
    EXPECT_EQ((*totals)[0]->Damages[0].Victim, rat);
    EXPECT_TRUE((*totals)[0]->Damages[0].IsFatal);
    EXPECT_EQ((*totals)[0]->Damages[1].Victim, hero);
    EXPECT_EQ((*totals)[0]->Attacker, hero);

    // No fighter among the targets: an empty report and nothing dealt.
    const auto none = raid.root()->DealDamage({owner}, 5, hero, nullptr, ::Raid::EDamageModifier::None);
    EXPECT_EQ(none.Passed + none.Blocked + none.Fatal, 0);
    // The event is raised even when nobody was hit, so listeners have to cope with an empty list
    // of damages.
    ASSERT_EQ(totals->size(), 2u);
    EXPECT_EQ((*totals)[1]->Damages.size(), 0u);

    // A health change of creatures only is piercing damage of the negated amount.
    raid.root()->ChangeStat(std::vector<::Raid::WorldObjectPtr>{rat}, Res::EStat::Health, -4, hero, nullptr);
    ASSERT_EQ(rat->hits.size(), 2u);
    EXPECT_EQ(rat->hits[1].Amount, (4 + 2) * 3);
    EXPECT_FALSE(rat->hits[1].UseBlock);
    EXPECT_TRUE(rat->statChanges.empty());
    // With a raid player among the targets it is changed stat by stat.
    raid.root()->ChangeStat(std::vector<::Raid::WorldObjectPtr>{rat, owner}, Res::EStat::Health, -4, hero, nullptr);
    // One raid player among the targets switches the whole list to the direct way: the rat gets
    // the plain -4, without the hooks that made 18 of it before.
    EXPECT_EQ(rat->statChanges, (std::vector<std::pair<Res::EStat, std::int32_t>>{{Res::EStat::Health, -4}}));
    EXPECT_EQ(owner->Health(), 16);
    // The doubles keep their hits, attacker included: let go so the hero does not hold itself.
    hero->Forget();
    rat->Forget();
}

// Covers what the root offers to other code as its environment: the dungeon kind, loot and
// resurrection options, battles started by scripts, and the choice of an enemy generator.
TEST(RaidRoot, EnvironmentServices)
{
    Raid raid;
    EXPECT_FALSE(raid.root()->IsTutorial());
    // The dungeon is changed after the set-up and the root reports the new kind at once, so the
    // root reads the shared object on each call instead of keeping a copy of the answer.
    raid.dungeon->Kind = Res::EDungeonKind::Tutorial2;
    EXPECT_TRUE(raid.root()->IsTutorial());
    EXPECT_EQ(raid.root()->Kind(), Res::EDungeonKind::Tutorial2);

    // Drop and resurrection settings: the dungeon's own, else the data's defaults.
    raid.data->DropDefault = raid.Asset<Res::LootDropOptions>("Drop");
    raid.data->ResurrectDefault = raid.Asset<Res::ResurrectOptions>("Resurrect");
    // The dungeon has no options of its own yet, so both getters fall back to the data's defaults.
    // After Drop is set below, the dungeon's value wins.
    EXPECT_EQ(raid.root()->DropOptions(), raid.data->DropDefault);
    EXPECT_EQ(raid.root()->ResurrectOptions(), raid.data->ResurrectDefault);
    raid.dungeon->Drop = raid.Asset<Res::LootDropOptions>("Own");
    EXPECT_EQ(raid.root()->DropOptions(), raid.dungeon->Drop);

    // A script's battle: an encounter of the given creatures joins the room's content.
    const auto level = raid.root()->GenerateLevel(0, 0);
    const auto& room = level->Locations()[1];
    ::Raid::EncounterInfo info;
    info.Kinds = Sys::Array<Res::EBattleKind>{Res::EBattleKind::Elite};
    Res::CreatureInfo creature;
    creature.Upgrade = 2;
    // Takes the room, the kind of battle and the creatures by hand, with no draw from the content
    // generator. The encounter is then looked up by its type among the room's content.
    raid.root()->StartBattle(room, info, {creature});
    const auto encounter = room->GetContent<::Raid::Encounter>();
    ASSERT_NE(encounter, nullptr);
    EXPECT_EQ(encounter->Creatures().size(), 1u);
    EXPECT_EQ(encounter->Info().Kinds[0], Res::EBattleKind::Elite);

    // The list of creatures decides which generator is used: an empty one gives the raid's own
    // content, any other gives a separate generator that hands back exactly those creatures.
    EXPECT_EQ(raid.root()->GetGenerator(info, {}), raid.content);
    const auto predefined = raid.root()->GetGenerator(info, {creature});
    ASSERT_NE(predefined, raid.content);
    Sys::Random random(1);
    // The level is null and the creatures still come back, as this generator takes them from what
    // it was built with and not from a level.
    const auto enemies = predefined->GenerateEnemies(random, nullptr, info, 0);
    EXPECT_EQ(enemies.Kind, Res::EBattleKind::Elite);
    ASSERT_EQ(enemies.Creatures.size(), 1u);
    EXPECT_EQ(enemies.Creatures[0].Upgrade, 2);
    // The battle kind is taken from the info of this call, not from the one the generator was made
    // with: Elite when listed, Normal when the list of kinds is empty.
    EXPECT_EQ(predefined->GenerateEnemies(random, nullptr, ::Raid::EncounterInfo{}, 0).Kind, Res::EBattleKind::Normal);
    // The generator for given creatures answers for enemies only. Questions about levels throw, so
    // it cannot replace the raid's content there. The cast to void discards the result on purpose.
    EXPECT_THROW((void)predefined->DepthMax(), Sys::NotImplementedException);
    EXPECT_THROW((void)predefined->GetLevel(0), Sys::NotImplementedException);
    // GenerateLevel leaves it to its caller to add the level to the raid, and this test never
    // does, so the search finds nothing although the room itself exists.
    EXPECT_EQ(raid.root()->FindLevelByLocation(*room), nullptr); // not on the raid's levels
}

// The own stored fields of every registered raid type, by registered name (the wire names the
// type by a hash of that name and the fields by their order): an object's table lists its own
// fields after those of its subclasses, so each type's share is picked by declaring type.
std::map<std::string, std::vector<std::string>> RegisteredRaidTypes()
{
    std::map<std::string, std::vector<std::string>> types;
    for (const auto& [type, fields] : ::Raid::Registry::Instance()->Types()) {
        // Climbs from each registered type through its bases, so a base class gets an entry too,
        // even if it is only present through its subclasses.
        for (const Sys::TypeInfo* level = type; level; level = level->BaseType()) {
            const std::string& name = level->FullName();
            // A search from position 0 that returns 0 means the name starts with the prefix. The
            // first prefix is 16 characters long, the same 16 that is cut off below; the two have
            // to change together. A skipped type does not end the climb to its bases.
            if (name.rfind("Vorlenmark.Raid.", 0) != 0 || name.rfind("Vorlenmark.Raid.Resources.", 0) == 0)
                continue;
            std::vector<std::string> own;
            for (const auto& entry : fields->Fields())
                if (&entry.Field->DeclaringType() == level)
                    own.push_back(entry.Field->Name());
            // A type first reached through a command field has a table of public fields only.
            auto& known = types[name.substr(16)];
            // The same type can be reached from several subclasses, so the fullest list wins. The
            // entry is created by the lookup even when there are no fields, which lets the test
            // expect an empty list for such types.
            if (own.size() > known.size())
                known = std::move(own);
        }
    }
    return types;
}

// Checks both directions: each listed type is registered with exactly these fields in this order,
// and no raid type is registered that the lists do not know. Renaming, moving or adding a stored
// field fails here, because saved and sent data depend on names and order.
TEST(RaidTypes, TheRegisteredRaidTypesCarryTheirStoredFieldsInDeclaredOrder)
{
    using Fields = std::vector<std::string>;
    // Each entry lists only the fields a type declares itself. Inherited ones stand under the
    // base, so an empty list means that a type adds nothing of its own, not that it stores
    // nothing.
    const std::map<std::string, Fields> expected = {
        // The root, its set-up record and the level model.
        {"Root", {"_seed", "_dungeon", "_fingerPrintX", "_raidId", "_locationsActive", "_players", "_state", "_levels",
                  "_events"}},
        {"DungeonInfo", {"Name", "MaxDepth", "Kind", "Silver", "EnergyType", "EncounterCounterType", "ConversionEvent",
                         "Resurrect", "Drop", "IsAutoRaid"}},
        {"Level", {"_data", "_depth", "_locations", "_costLeave", "_guests", "_seed"}},
        {"Location", {"_links", "_content", "_activities", "_visits", "_players", "_isStart", "_seed"}},
        {"Corridor", {"_nodes"}},
        {"LocationObject", {}},
        {"TypedLocationObject", {"type_"}},
        {"Passage", {"_type"}},
        {"Encounter", {"_info", "_creatures", "_encountersBefore"}},
        {"Arena", {}},
        {"EncounterInfo", {"Kinds", "Tokens", "RewardsPack"}},
        // Room activities.
        {"Activity", {"_location"}},
        {"UpgradeActivity", {"_upgradesLeft", "_upgradesInitial", "_upgradesAddon", "_finished"}},
        {"RestRoomActivity", {}},
        {"DragonAltarActivity", {}},
        {"PassageRoomActivity", {"_levelTarget", "_locationTarget", "_type", "_players"}},
        {"EventActivity", {"_events", "_data"}},
        {"BattleEventStarter", {"_isFinished", "_data", "_players", "_eventStarter"}},
        {"Event", {"_data", "_choicesBlock", "_choicesCounter", "_currentChoice"}},
        {"LootingActivity", {"_players", "_results"}},
        {"TreasureRoom", {"_type"}},
        {"DungeonBuffActivity", {"_startingRelicsCount", "_seed"}},
        {"DungeonDebuffActivity", {"_count", "_seed"}},
        {"DungeonStallActivity", {"_inventories"}},
        {"DungeonStallInventory", {"_player", "_cardsColored", "_cardsColorless", "_relics", "_potions",
                                   "_priceRemoval", "_reRollAmount"}},
        {"DungeonStallItem`2[Vorlenmark.Raid.PlayerCardEntry,Vorlenmark.Raid.Resources.Card]",
         {"Proto", "InitialPrice", "FinalPrice"}},
        {"DungeonStallItem`2[Vorlenmark.Raid.PlayerRelicEntry,Vorlenmark.Raid.Resources.Relic]",
         {"Proto", "InitialPrice", "FinalPrice"}},
        {"DungeonStallItem`2[Vorlenmark.Raid.PlayerPotionEntry,Vorlenmark.Raid.Resources.Potion]",
         {"Proto", "InitialPrice", "FinalPrice"}},
        {"DungeonStallCard", {}},
        {"DungeonStallRelic", {}},
        {"DungeonStallPotion", {}},
        // Loot and its entries.
        {"LootResults", {"_loot"}},
        {"LootResult", {"_tokens", "_potions", "_relics", "_cards", "_currencies", "_efficiency", "_cardsAllowed",
                        "_potionsAllowed", "_relicsAllowed", "_choicesAllowed"}},
        {"LootEntry`1[Vorlenmark.Raid.Resources.Card]", {"Item", "Upgrade"}},
        {"LootEntry`1[Vorlenmark.Raid.Resources.Relic]", {"Item", "Upgrade"}},
        {"LootEntry`1[Vorlenmark.Raid.Resources.Potion]", {"Item", "Upgrade"}},
        {"LootCard", {"Priority"}},
        {"LootRelic", {"Character", "Reputation"}},
        {"LootPotion", {}},
        {"LootToken", {"Token"}},
        {"LootCurrency", {"Price", "AutoClaim"}},
        // The player and its parts.
        {"Player", {"_data", "_wallet", "_deck", "_relics", "_equipments", "_potions", "_location", "_activity",
                    "_level", "_dropChances", "_dialogs", "_cardRemovePrice", "_stats", "_tickTmActiveLast",
                    "_potionsUsed", "_status", "_state", "_roomsOnLevelExplored"}},
        {"PlayerStatus", {"_playerId", "_flags", "_team", "_maxDepth", "_hexReRolls", "_freeHexReRolls",
                          "_enchantmentsReRolls", "_freeEnchantmentsReRolls", "_energyRestorePrice", "_resurrects",
                          "_resurrectsFree", "_leaved", "_goldMeta", "_silverMeta", "_energyMeta",
                          "_enchantmentUnlock"}},
        {"PlayerState", {"_strengthBase", "_health", "_healthMax", "_potionsMax"}},
        {"PlayerStats", {"_stats"}},
        {"PlayerData", {"_data"}},
        {"Statistics", {"LastShowedDialogs", "LastBattleCardsDrop", "LastEliteBattleCardsDrop", "LevelMaxReached",
                        "TotalRoomsInDungeon", "RoomsExplored", "TimeSpentInSeconds", "Wins", "Deaths",
                        "EncounterCounter", "Kills", "EnemiesNormalKilled", "EnemiesEliteKilled", "EnemiesBossKilled",
                        "Spends", "PotionsUsed", "CardsUsed", "RelicsFound", "CardsUpgraded", "CardsDropped",
                        "PotionsDropped", "RelicsDropped", "HealedByItems", "BuffsAppliedOnEnemies",
                        "BuffsAppliedOnSelf"}},
        {"PlayerCreationData", {"Character", "PlayerUid", "Nickname", "Customization", "HealthMax", "EnergyMax",
                                "PotionsMaxCount", "SilverMultiplier", "EnergyRestorePrice",
                                "PercentLootRefuseGoDeeper", "PercentLootDefeated", "DeckCards", "DeckRelics",
                                "DeckPotions", "LootCards", "LootRelics", "LootPotions", "ColorlessCards",
                                "RestPotion", "RestPotionFull", "Equipments", "MaxDropPriority", "AllowableTokens",
                                "VillageCharacters", "Flags", "ShardHuntCurrency", "ResurrectPriceMod",
                                "EnchantmentRerollPriceMod", "HexRerollPriceMod"}},
        {"PlayerCardInfo", {"Item", "UpgradeStarting", "UpgradeAllowed"}},
        {"PlayerRelicInfo", {"Item", "UpgradeStarting", "UpgradeAllowed"}},
        {"PlayerPotionInfo", {"Item", "UpgradeStarting", "UpgradeAllowed"}},
        // Deck, relics, potions and dialogs.
        {"EventsUser`1[Vorlenmark.Raid.Player]", {"_owner"}},
        {"DeckCard", {"_entry", "_priority", "_energyCostParam", "_isUpgraded"}},
        {"Relic", {"value_", "entry_", "_statusFlags"}},
        {"Potion", {"_entry", "_owner", "_targets"}},
        {"PlayerItemEntry`1[Vorlenmark.Raid.Resources.Card]", {"Item", "Upgrade"}},
        {"PlayerItemEntry`1[Vorlenmark.Raid.Resources.Relic]", {"Item", "Upgrade"}},
        {"PlayerItemEntry`1[Vorlenmark.Raid.Resources.Potion]", {"Item", "Upgrade"}},
        {"PlayerCardEntry", {}},
        {"PlayerRelicEntry", {}},
        {"PlayerPotionEntry", {}},
        // Fighters and sides.
        {"Fighter", {"_block_", "_flags", "_buffs", "_hitsTotal", "_index", "_turn", "_owner", "_deathKind"}},
        {"Buffs", {"_items", "_crc"}},
        // The battle and its starters.
        {"Battle", {"_sides", "_turnTotal", "_info", "_status", "_leaved", "_sideCurrent", "_sideStarted", "_seed",
                    "_encountersBefore"}},
        {"BattleInfo", {"Kind", "Tokens", "Pack", "Silver"}},
        {"BattleStatus", {"_status", "_results"}},
        {"Side", {"_members", "_newbies"}},
        {"BattleAutoStarter", {"_info", "_creatures", "_battle"}},
        {"BattleArenaStarter", {"_battle"}},
        {"BattleStats", {"_damageDealtBySource", "_damageReceivedTotal", "_damageReceivedPassed", "_healReceived",
                         "_cardsUsed", "_potionsUsed", "_resurrects"}},
        {"BattleAbility", {"_abilityId"}},
        {"EventsUser`1[Vorlenmark.Raid.CreatureFighter]", {"_owner"}},
        {"Intent", {"_data", "_abilityId", "_abilityIdPrev", "_streak", "_applyCounter", "_abilitiesShared"}},
        {"ModifiableParam", {"_valueBase", "_valueBaseDropTurn", "_valueBaseModified", "_multipliers"}},
        {"ModifierEntry", {"Formula", "Turn"}},
        {"Dialog", {"_player", "_source"}},
        {"CardDialog", {"_candidates", "_amountMin", "_amountMax", "_item", "_upgrade"}},
        {"CardDialogEntry", {"Id", "Card", "Upgrade"}},
        // Commands, in registration order.
        {"JoinCommand", {"Player", "Where"}},
        {"MoveCommand", {"Where"}},
        {"EndOfTurnCommand", {"Who"}},
        {"UseCardCommand", {"Card", "Target", "Who"}},
        {"SyncResourcesCommand", {"Silver", "Gold", "Energy"}},
        {"UsePotionCommand", {"Potion", "Target", "Discard", "Who"}},
        {"ClaimLootCommand", {"CardIndices", "PotionIndices", "RelicIndices", "CurrencyIndices", "TokenIndices",
                              "Location"}},
        {"ReRollLootCommand", {"IsFree"}},
        {"ReRollStallInventoryCommand", {}},
        {"ReRollCardsLootCommand", {}},
        {"ShowDialogCommand", {"Character", "Index"}},
        {"ExecuteActionCommand", {"Action"}},
        {"DialogCommand", {}},
        {"ApplyCardDialogCommand", {"Selection"}},
        {"FinishRaidCommand", {}},
        {"BuyItemCommand", {"Card", "Potion", "Relic"}},
        {"RemoveCardCommand", {"Card"}},
        {"UpgradeCardCommand", {"Card"}},
        {"TickCommand", {"Time"}},
        {"ResurrectCommand", {"IsFree", "Tool"}},
        {"FinishActivityCommand", {"Activity"}},
        {"EventChoiceCommand", {"Event", "Codename"}},
        {"RestCommand", {"IsFull"}},
        {"CreatureTurnCommand", {"Fighter", "Battle"}},
        {"TakeCritterclashEventsCommand", {}},
        {"DebugUpgradeCardCommand", {"DeckCard", "BattleCard"}},
        {"DebugApplyBuffCommand", {"Target", "Type", "Name", "Value"}},
        {"DebugChangeStatCommand", {"Player", "Fighter", "Weapon", "Type", "Change", "Kind"}},
        {"DebugDealDamageCommand", {"Target", "Amount", "Count", "Source", "Tool"}},
        {"DebugActionCommand", {"Target", "Action"}},
        {"DebugExhaustCardCommand", {"Card"}},
        {"DebugMoveCardCommand", {"Card", "Dest"}},
        {"DebugRemoveCardCommand", {"Card"}},
        {"DebugSpawnCardCommand", {"Entry", "Deck"}},
        {"DebugSpawnPotionCommand", {"Entry"}},
        {"DebugSpawnRelicCommand", {"Entry"}},
        {"DebugSetCardPriorityCommand", {"Card", "Priority"}},
        {"DebugClearStageCommand", {"Player"}},
        {"DebugSideEndTurnCommand", {"Index"}},
        {"DebugGiveSharedAbilityCommand", {"Fighter", "SharedAbility"}},
        // Events.
        {"RaidEvent", {}},
        {"BattleEvent", {}},
        {"PlayerMovedEvent", {"PathReversed", "EnterCost"}},
        {"ActionExecuteEvent", {"Action", "Location"}},
        {"DamageInfo", {"Victim", "IsFatal", "Initial", "Actual", "Blocked", "Health"}},
        {"DamageAppliedEvent", {"Attacker", "Weapon", "Damage"}},
        {"TotalDamagesAppliedEvent", {"Attacker", "Weapon", "Damages"}},
        {"DeathEvent", {"Attacker", "Weapon"}},
        {"LeaveEvent", {"LeaveKind", "Reason"}},
        {"ActivityIncomingEvent", {"Activity"}},
        {"ItemAppliedEvent", {"Targets", "Owner"}},
        {"PotionUsedFinalEvent", {"Potion", "MainTarget"}},
        {"PlayerStatChangedEvent", {"Owner", "Type", "Change"}},
        {"CardAddedEvent", {"Card"}},
        {"CardRemovedEvent", {"Card"}},
        {"CardUpgradedEvent", {"Card"}},
        {"RelicAddedEvent", {"Relic"}},
        {"PotionAddedEvent", {"Potion"}},
        // Battle events.
        {"ToggleBattleEvent", {}},
        {"StartBattleEvent", {}},
        {"FinishBattleEvent", {}},
        {"EndBattleEvent", {}},
        {"TurnToggledEvent", {"Battle"}},
        {"StartTurnEvent", {"Turn"}},
        {"EndTurnEvent", {"Health", "Block"}},
        {"TurnStartedEvent", {"Turn"}},
        {"StatChangedEvent", {"Type", "Value", "Change", "Source", "Weapon"}},
        {"JoinBattleEvent", {"Battle"}},
        {"DrawShuffledEvent", {}},
        {"DrawFighterIdEvent", {"Fighter"}},
        {"BattleStatusChangedEvent", {"From", "To"}},
        {"PreDeathEvent", {"Kind"}},
        {"ResurrectEvent", {"Tool"}},
        {"BuffRemovedEvent", {}},
        {"EventFinishedEvent", {}},
        {"BuffToggledEvent", {"Buff", "Action", "Source", "Tool"}},
        {"BuffDeflectedEvent", {"Buff", "Source"}},
        {"CardChangedEvent", {"Flags"}},
        {"CardUpdatedEvent", {}},
        {"CardMovedEvent", {"SourceFighter", "Card", "From", "To", "Source"}},
        {"CardActionEvent", {"Source", "Destination", "Card", "MainTarget"}},
        {"CardStartUseEvent", {}},
        {"CardUsedFinalEvent", {"IsAutoUse"}},
        {"CardUsedEvent", {"Targets"}},
        {"CardAppliedEvent", {"IsAutoUse"}},
        {"CreatureCardEvent", {"Type", "MainTarget", "AbilityId", "Targets"}},
        {"CreatureCardUsedEvent", {}},
        {"CreatureIntentToggledEvent", {"AbilityId"}},
        {"SignalSentEvent", {"Name", "Value"}},
        {"FighterToggledEvent", {"Who", "IsJoined"}},
        {"FighterStatusChangedEvent", {"Flag", "ValueNew"}},
        {"SideTurnEvent", {"Battle", "Side", "IsStarted"}},
        {"SideTurnPreToggledEvent", {}},
        {"SideTurnToggledEvent", {}},
    };
    // Registered through the script seam and the data schema; their fields come with their own steps.
    const std::set<std::string> elsewhere = {
        "BattleCard", "CreatureFighter", "PlayerFighter", "MaxDropPriority", "VillageCharacterInfo",
        // Reached through the battle events' fields until the root reaches the fighters; the stored
        // tables of the battle's objects are checked with the battle's tests.
        "BattleBuff", "EventsUser`1[Vorlenmark.Raid.Fighter]", "EventsUser`1[Vorlenmark.Raid.PlayerFighter]",
    };

    const auto registered = RegisteredRaidTypes();
    for (const auto& [name, fields] : expected) {
        const auto found = registered.find(name);
        // Has to stop the test on a missing name, as the next line reads through the iterator.
        ASSERT_NE(found, registered.end()) << name;
        EXPECT_EQ(found->second, fields) << name;
    }
    // The reverse check makes a newly registered type fail until it is listed. Names in the second
    // set are merely tolerated: their fields are not compared, and their absence is no error.
    for (const auto& [name, fields] : registered)
        EXPECT_TRUE(expected.contains(name) || elsewhere.contains(name)) << "unlisted type " << name;
}

// Gathers smaller guarantees: one shared registry without errors, which saved versions are
// accepted, and how events answer when their variables are asked for by name.
TEST(RaidTypes, RegistryEventsAndSavedVersions)
{
    EXPECT_EQ(::Raid::Registry::Instance(), ::Raid::Registry::Instance());
    EXPECT_FALSE(::Raid::Registry::Instance()->HasErrors());
    EXPECT_FALSE(::Raid::Registry::Options().HalfFloatPrecision);
    EXPECT_TRUE(::Raid::Registry::Options().EnableIsDirtyCheck);

    // Version 0 is accepted alongside the current 109, while 108 is refused. The check is thus
    // neither a plain comparison with the current number nor a lower bound.
    EXPECT_NO_THROW(::Raid::Root::CheckSavedVersion(0));
    EXPECT_NO_THROW(::Raid::Root::CheckSavedVersion(109));
    // Written as try and catch because the message and both version numbers of the exception are
    // inspected, which a plain check for a throw would not allow.
    try {
        ::Raid::Root::CheckSavedVersion(108);
        // Reached only if the call returned without throwing; without it the test would pass
        // silently in that case.
        FAIL() << "another major version is refused";
    } catch (const ::Raid::RaidUpgradeException& error) {
        EXPECT_STREQ(error.what(), "Upgrade raid failed (source=108 target=109)");
        EXPECT_EQ(error.MajorSource, 108);
        EXPECT_EQ(error.MajorTarget, 109);
    }

    ::Raid::ActionExecuteEvent lonely;
    Sys::Box value;
    // An event without a target answers with the id -1 instead of failing, the same value a
    // missing weapon gives further down.
    EXPECT_EQ(lonely.ResolveVariable("target.Id").Get<std::int32_t>(), -1);
    // An unknown name is reported through the return value, so callers must test it before they
    // use the box.
    EXPECT_FALSE(lonely.Get("anything", value));
    EXPECT_EQ(lonely.Values().Count(), 0);

    Raid raid;
    const auto player = raid.AddPlayer();
    ::Raid::DamageInfo info;
    // Blocked equals Actual, so the whole hit was stopped: passed is worked out as 8 - 8 = 0,
    // while Initial stays at the separate value of 10.
    info.Victim = player;
    info.Actual = 8;
    info.Blocked = 8;
    info.Initial = 10;
    ::Raid::DamageAppliedEvent hit(player, player, nullptr, info);
    // The player is attacker and victim at once, so source, dest and target all give its id. The
    // null weapon gives -1. The ids are cast because the box is read back as a signed 32-bit
    // number.
    const std::pair<const char*, std::int32_t> numbers[] = {
        {"initial", 10},
        {"actual", 8},
        {"passed", 0},
        {"blocked", 8},
        {"source.Id", static_cast<std::int32_t>(player->Id())},
        {"weapon.Id", -1},
        {"dest.Id", static_cast<std::int32_t>(player->Id())},
        {"kind", static_cast<std::int32_t>(::Raid::EKind::Rules)}, // a player is no fighter: no Self
        {"target.Id", static_cast<std::int32_t>(player->Id())},
    };
    for (const auto& [name, expected] : numbers) {
        // The box is reused for every name. Without stopping here, a failed lookup could leave the
        // value of the previous name to be compared.
        ASSERT_TRUE(hit.Get(name, value)) << name;
        EXPECT_EQ(value.Get<std::int32_t>(), expected) << name;
    }
    // Kept out of the table because this variable is held as a bool, while the loop reads each box
    // as a 32-bit number.
    ASSERT_TRUE(hit.Get("is_fatal", value));
    EXPECT_FALSE(value.Get<bool>());
    // The hit involves a raid player and no fighter, so it belongs to neither side of a battle and
    // the event reports the reserved value.
    EXPECT_EQ(::Raid::BattleEvent::NoSide, hit.Side());
}

} // namespace
} // namespace RaidWorld
