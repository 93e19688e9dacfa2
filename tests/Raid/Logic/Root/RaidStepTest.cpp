/*
 * Drives a raid through its root and checks what holds after a step: whether the raid is starting,
 * running or ended, how a player leaves it or goes down a level, and which activities are checked
 * and retired. The tests send commands or call the root directly, then look at the root, the
 * player and the rooms, in several cases only after the Step that carries the effect out.
 * StepProbe takes the place of a real activity where the order of checks matters; the probes of a
 * test write to one list of names, which has to outlive them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Raid/Logic/Activities/RoomActivities.h"
#include "Raid/Logic/Root/RaidWorldFixture.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace RaidWorld {

// An activity the root asks at each step: it notes its name at each check and then does what the
// test gave it to do.
class StepProbe final : public ::Raid::Activity, public ::Raid::ICheckable {
    SYS_OBJECT(StepProbe)

public:
    // Leaves _checks null, so CheckStatus must not run on a probe built this way until the pointer
    // has been set.
    explicit StepProbe(Sys::Blank b) noexcept : Activity(b) {}
    // The list is borrowed, not owned: the probe keeps its address and writes to it at each check.
    StepProbe(Tidewell::IWorld& world, const std::shared_ptr<::Raid::Location>& room, std::string name,
              std::vector<std::string>& checks)
        : Activity(world, room), _name(std::move(name)), _checks(&checks)
    {
    }

    ELocation LocationType() const override { return ELocation::Rest; }
    bool IsFinished() const override { return finished; }
    ::Raid::ICheckable* AsCheckable() noexcept override { return this; }
    void CheckStatus() override
    {
        // The name goes in before the callback runs, so the list shows the order of the checks
        // even when a callback moves activities about.
        _checks->push_back(_name);
        // The exchange empties onCheck before the call, so a callback runs at the first check and
        // not again. The function itself lives in a temporary until the call returns.
        if (onCheck)
            std::exchange(onCheck, nullptr)();
    }

    bool finished = false;
    std::function<void()> onCheck;

private:
    std::string _name;
    std::vector<std::string>* _checks = nullptr;
};

namespace {

std::shared_ptr<::Raid::FinishRaidCommand> Finish() { return Sys::MakeShared<::Raid::FinishRaidCommand>(); }

std::shared_ptr<::Raid::ExecuteActionCommand> Action(ELocation action)
{
    auto cmd = Sys::MakeShared<::Raid::ExecuteActionCommand>();
    cmd->Action = action;
    return cmd;
}

TEST(RaidStep, TheRaidRunsFromTheFirstJoinUntilATeamHasNobodyLeft)
{
    struct Member {
        std::uint32_t team;
        bool joins;
        bool finishes;
    };
    struct Case {
        const char* name;
        std::vector<Member> members;
        ::Raid::ERaidState state;
    };
    // One team without players is enough to end the raid: in "the other team left" the member of
    // team 0 stays, yet team 1 has lost its only one. In "one of a team left" team 0 still has its
    // second member, so the raid keeps running.
    const Case cases[] = {
        {"nobody joined", {{0, false, false}}, ::Raid::ERaidState::Starting},
        {"one joined", {{0, true, false}}, ::Raid::ERaidState::Running},
        {"the only one left", {{0, true, true}}, ::Raid::ERaidState::Ended},
        {"one of a team left", {{0, true, true}, {0, true, false}}, ::Raid::ERaidState::Running},
        {"the other team left", {{0, true, false}, {1, true, true}}, ::Raid::ERaidState::Ended},
        // Players beyond the two teams never end the raid.
        {"no team", {{2, true, true}}, ::Raid::ERaidState::Running},
    };
    for (const auto& c : cases) {
        Raid raid;
        std::vector<std::shared_ptr<::Raid::Player>> players;
        for (const auto& member : c.members) {
            // The size is read before the push, so the ids run uid0, uid1 and no two players of a
            // case share one.
            auto cdata = raid.Creation("uid" + std::to_string(players.size()));
            players.push_back(raid.AddPlayer(member.team, ::Raid::EPlayerFlags::AllowDebug, &cdata));
            if (member.joins) {
                EXPECT_TRUE(raid.Send(players.back(), Raid::Join())) << c.name;
            }
        }
        // All joins of the case are stepped before any finish is sent; otherwise a team could look
        // empty while its second member had yet to join.
        raid.Step();
        for (std::size_t i = 0; i < players.size(); ++i)
            if (c.members[i].finishes) {
                EXPECT_TRUE(raid.Send(players[i], Finish())) << c.name;
            }
        raid.Step(3);
        EXPECT_EQ(raid.root()->State(), c.state) << c.name;
        EXPECT_EQ(raid.root()->IsStopped(), c.state == ::Raid::ERaidState::Ended) << c.name;
    }
}

TEST(RaidStep, ALeavingPlayerIsToldHowItLeftOnce)
{
    struct Case {
        const char* name;
        std::size_t room;  // where the player stands on the level of the passage
        bool dies;
        bool lastLevel;
        Res::EDungeonKind kind;
        ::Raid::ELeave leave;
    };
    // The first row stands in the same room as the two passage rows, which shows that death
    // outweighs the place. The dragon heart changes the result for a player in room 0, but not for
    // one in the camp.
    const Case cases[] = {
        {"dead anywhere", 2, true, false, Res::EDungeonKind::Regular, ::Raid::ELeave::Dead},
        {"down the passage", 2, false, false, Res::EDungeonKind::Regular, ::Raid::ELeave::Half},
        {"at the last passage", 2, false, true, Res::EDungeonKind::Regular, ::Raid::ELeave::Full},
        {"in a camp", 1, false, false, Res::EDungeonKind::Regular, ::Raid::ELeave::Escaped},
        {"idle", 0, false, false, Res::EDungeonKind::Regular, ::Raid::ELeave::Escaped},
        {"idle in the heart", 0, false, false, Res::EDungeonKind::DragonHeart, ::Raid::ELeave::ToVillage},
        {"in a camp of the heart", 1, false, false, Res::EDungeonKind::DragonHeart, ::Raid::ELeave::Escaped},
    };
    for (const auto& c : cases) {
        // With false the raid is left for the test to construct, so the second level can be added
        // before Construct runs.
        Raid raid(7, false);
        if (!c.lastLevel)
            raid.AddLevel(LevelShape::Chain({{ELocation::Start}}));
        raid.Construct(7);
        raid.dungeon->Kind = c.kind;
        const auto player = raid.AddPlayer();
        ASSERT_TRUE(raid.Send(player, Raid::Join())) << c.name;
        // A joined player stands in room 0, so the idle rows make no move, and the passage rows
        // walk through room 1 to reach room 2.
        for (std::size_t room = 1; room <= c.room; ++room)
            ASSERT_TRUE(raid.Send(player, Raid::Move(raid.Room(room)))) << c.name;
        if (c.dies)
            player->ChangeStat(Res::EStat::Health, -player->Health(), nullptr, nullptr, true);
        // Taken before the leave, because the player's own Level is null afterwards and the
        // visitor count could not be reached through it.
        const auto level = player->Level();
        EXPECT_EQ(level->Visitors(), 1) << c.name;

        raid.root()->LeavePlayer(player, "Here");
        EXPECT_EQ(player->LeaveType(), c.leave) << c.name;
        EXPECT_EQ(player->Activity(), nullptr) << c.name;
        EXPECT_EQ(player->Level(), nullptr) << c.name;
        EXPECT_EQ(level->Visitors(), 0) << c.name;

        // A second leave changes nothing, whatever the player's state is by then.
        player->ChangeStat(Res::EStat::Health, -player->Health(), nullptr, nullptr, true);
        // Health is at zero by now, so a leave worked out afresh would give Dead; each row but the
        // first would then fail.
        raid.root()->LeavePlayer(player, "Again");
        EXPECT_EQ(player->LeaveType(), c.leave) << c.name;
    }
}

TEST(RaidStep, AFinishedActivityRetiresInItsStepAndTheRoomsNextContentTakesOver)
{
    Raid raid(7, false);
    // Room 1 holds two content objects and they are used from the back: the altar first, then the
    // camp.
    raid.content->shapes[0] = LevelShape::Chain({{ELocation::Start}, {ELocation::Rest, ELocation::DragonAltar}});
    raid.Construct(7);
    // Both limits are set before the player walks in: one upgrade uses up the altar, while the
    // camp after it starts with two.
    raid.data->UpgradesPerDragonAltar = 1;
    raid.data->UpgradesPerCamp = 2;
    const auto player = raid.AddPlayer();
    ASSERT_TRUE(raid.Send(player, Raid::Join()));
    ASSERT_TRUE(raid.Send(player, Raid::Move(raid.Room(1))));
    const auto altar = std::dynamic_pointer_cast<::Raid::DragonAltarActivity>(player->Activity());
    ASSERT_NE(altar, nullptr); // the last content object comes first
    EXPECT_EQ(raid.root()->Activities().size(), 1u);

    // Passing on the one upgrade finishes the altar.
    EXPECT_FALSE(raid.Send(player, Sys::MakeShared<::Raid::UpgradeCardCommand>()));
    // The altar is finished before the step begins, so the single Step below has to destroy it and
    // also move the player on to the camp.
    ASSERT_TRUE(altar->IsFinished());
    raid.Step();
    EXPECT_TRUE(altar->IsDestroyed());
    const auto camp = std::dynamic_pointer_cast<::Raid::RestRoomActivity>(player->Activity());
    ASSERT_NE(camp, nullptr);
    EXPECT_EQ(camp->UpgradesLeft(), 2);
    EXPECT_EQ(raid.root()->Activities(), (std::vector<std::shared_ptr<::Raid::Activity>>{camp}));
    // The camp was the last content object left, so the room has nothing to follow it although the
    // camp is still active.
    EXPECT_FALSE(raid.Room(1)->HasContent());

    // The last activity of the room leaves the room without any.
    camp->MarkFinished(player);
    raid.Step();
    EXPECT_TRUE(camp->IsDestroyed());
    EXPECT_EQ(player->Activity(), nullptr);
    EXPECT_TRUE(raid.root()->Activities().empty());
}

TEST(RaidStep, GoingDownDropsTheLevelNobodyStandsOnAndTheNextPlayerFollowsTheFirst)
{
    Raid raid(7, false);
    raid.content->shapes[0] = LevelShape::Chain({{ELocation::Start}, {ELocation::PassageDown}});
    // Two Start rooms give more than one place to arrive, so the second player landing in the
    // first one's room shows that it follows and did not just have no choice.
    raid.AddLevel(LevelShape::Chain({{ELocation::Start}, {ELocation::Start}, {ELocation::Rest}}))->EnterCost = 5;
    raid.Construct(7);
    const auto first = raid.AddPlayer();
    auto secondData = raid.Creation("second");
    const auto second = raid.AddPlayer(0, ::Raid::EPlayerFlags::AllowDebug, &secondData);
    for (const auto& player : {first, second}) {
        raid.proxies->For(player->PlayerId());
        ASSERT_TRUE(raid.Send(player, Raid::Join()));
        ASSERT_TRUE(raid.Send(player, Raid::Move(raid.Room(1))));
    }
    // This copy of the pointer keeps the level object alive after the root drops it, so
    // IsDestroyed can still be asked below.
    const auto top = raid.root()->Levels()[0];
    const auto passage = std::dynamic_pointer_cast<::Raid::PassageRoomActivity>(first->Activity());
    ASSERT_NE(passage, nullptr);
    EXPECT_EQ(second->Activity(), passage);

    // Another room kind's action is refused; going down costs the level's leave cost.
    EXPECT_FALSE(raid.Send(first, Action(ELocation::Rest)));
    EXPECT_TRUE(raid.Send(first, Action(ELocation::PassageDown)));
    const auto bottom = first->Level();
    ASSERT_NE(bottom, top);
    EXPECT_EQ(bottom->Depth(), 1);
    // The amount paid is the EnterCost of 5 set on the lower level: one spend of 5 is recorded and
    // EnergyMeta stands at 25.
    EXPECT_EQ(first->EnergyMeta(), 25);
    ASSERT_EQ(raid.proxies->For(first->PlayerId())->spends.size(), 1u);
    EXPECT_EQ(raid.proxies->For(first->PlayerId())->spends[0].amount, 5u);
    // The passage keeps the level and room where the first player arrived, and the second is
    // expected in the same ones.
    EXPECT_EQ(passage->LevelTarget(), bottom);
    EXPECT_EQ(passage->LocationTarget(), first->Location());
    EXPECT_EQ(raid.root()->Levels().size(), 2u);
    raid.Step();
    EXPECT_FALSE(top->IsDestroyed()); // the second player is still there

    EXPECT_TRUE(raid.Send(second, Action(ELocation::PassageDown)));
    EXPECT_EQ(second->Level(), bottom);
    EXPECT_EQ(second->Location(), first->Location());
    EXPECT_EQ(bottom->Visitors(), 2);
    // The top level lost its last visitor when the second player went down, but it is the step
    // that removes it from the root.
    raid.Step();
    EXPECT_TRUE(top->IsDestroyed());
    EXPECT_EQ(raid.root()->Levels(), (std::vector<std::shared_ptr<::Raid::Level>>{bottom}));
    for (const auto& room : raid.root()->LocationsActive())
        EXPECT_EQ(raid.root()->GetLevelByLocation(*room), bottom);
}

// Each step checks the activities the active rooms held when it began, in their order, even one
// taken out of its room by an earlier check (let go of after its check), and not one put in by a
// check; a finished one leaves its room in the step.
TEST(RaidStep, AStepChecksTheActivitiesItBeganWithWhateverTheChecksChange)
{
    Raid raid;
    const auto player = raid.AddPlayer();
    ASSERT_TRUE(raid.Send(player, Raid::Join()));
    const auto& root = raid.root();
    std::vector<std::string> checks;
    // Makes a probe and puts it into the room through the root. The caller gets a shared pointer
    // too, so a probe taken out of its room lives on while the test holds it.
    const auto probe = [&](const ::Raid::LocationPtr& room, const char* name) {
        auto made = Tidewell::MakeObject<StepProbe>(raid.core(), room, name, checks);
        root->ToggleActivity(room, made, true);
        return made;
    };
    const auto& first = raid.Room(1);
    const auto& second = raid.Room(2);
    const auto a = probe(first, "a");
    const auto b = probe(first, "b");
    // Not const, unlike the others, because the callback of a resets it. No strong pointer of the
    // test then remains, and the weak one below shows when the object goes.
    auto c = probe(first, "c");
    const auto d = probe(second, "d");
    std::shared_ptr<StepProbe> e;
    const std::weak_ptr<StepProbe> cHeld = c;
    // Runs during the first check of the step, before c has had its turn. That c is still checked
    // means the step itself holds on to the activities it began with.
    a->onCheck = [&] {
        root->ToggleActivity(first, c, false);
        c.reset();
    };
    b->onCheck = [&] { e = probe(second, "e"); };
    d->finished = true;
    // Counts what was active besides the four probes a to d, so the later size check does not
    // depend on the raid's own activities.
    const auto others = root->Activities().size() - 4;

    raid.Step();
    EXPECT_EQ(checks, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_TRUE(cHeld.expired()) << "the step let go of the activity taken out of its room";
    EXPECT_TRUE(d->IsDestroyed());
    ASSERT_NE(e, nullptr);
    // Of the four probes, c was taken out and d finished, while e came in: 4 - 2 + 1 = 3.
    ASSERT_EQ(root->Activities().size(), others + 3);
    EXPECT_EQ(first->Activities(), (std::vector<std::shared_ptr<::Raid::Activity>>{a, b}));
    EXPECT_EQ(second->Activities(), (std::vector<std::shared_ptr<::Raid::Activity>>{e}));

    // Both callbacks are used up, so this step changes nothing and lists the probes that remain; e
    // gets its first check here.
    checks.clear();
    raid.Step();
    EXPECT_EQ(checks, (std::vector<std::string>{"a", "b", "e"}));
}

} // namespace
} // namespace RaidWorld

// Repeats the base and the interface of the class for the type system, so a change to one belongs
// in the other as well.
SYS_DEFINE_TYPE(RaidWorld::StepProbe, "RaidWorldTest.StepProbe")
{
    t.Module("RaidDoubles").Base<::Raid::Activity>().Implements<::Raid::ICheckable>();
}
