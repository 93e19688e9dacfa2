/*
 * Plays event rooms through a small raid by player commands, with a second world following along
 * as a replica. Each step's changes are packed by one serializer and applied by another, after
 * which the two checksums must match, so a test fails at the step where replication diverges. The
 * fixture sends the whole world once when it is made, and later packets carry just what changed
 * since. Two of the tests also save the running world, load it into a separate one with its
 * scripts bound, and continue the same event there while the original stays as it was.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/Logic/Scripts/ScriptVars.h"
#include "Platform/Tidewell/Binary/WorldSerializer.h"
#include "Platform/Tidewell/Binary/WorldSerializerHelpers.h"
#include "Platform/Tidewell/Json/WorldSerializerHelpersJson.h"
#include "Platform/Tidewell/Json/WorldSerializerJson.h"
#include "Raid/Logic/Activities/EventActivity.h"
#include "Raid/Logic/Player/Dialogs.h"
#include "Raid/Logic/Root/RaidRegistry.h"
#include "Raid/Logic/Root/RaidWorldFixture.h"
#include "Raid/Logic/Scripts/BattleDoubles.h"
#include "Raid/Logic/Scripts/ScriptWrappers.h"
#include "Raid/Logic/World/Event.h"

namespace EventRoomTest {
namespace {

namespace Res = Raid::Resources;
using Common::ScriptVar;
using RaidWorld::ELocation;
using RaidWorld::LevelShape;
using Tidewell::Binary::WorldSerializer;
using Bytes = std::vector<std::uint8_t>;
using Raid = RaidWorld::Raid;
using LoadedWorld = Tidewell::World<::Raid::Root>;

// A raid of one level: start, an event room, the passage down. The level's one dungeon event is
// the given script with the given variables; a replica is fed every step's packet.
struct EventRaid {
    // The level shape and the event options are filled in before Construct, which builds the raid
    // from them. The serializers come last, so that their first packet already contains the joined
    // fixture's player and cards.
    EventRaid(const std::string& script, std::vector<std::shared_ptr<ScriptVar>> vars, bool isBattle = false)
        : raid(7, false)
    {
        // Room numbers in the tests are positions in this chain: Room(1) is the event room and
        // Room(2) the passage down.
        raid.content->shapes[0] = LevelShape::Chain({{ELocation::Start}, {ELocation::Event}, {ELocation::PassageDown}});
        data = raid.Asset<Res::Event>("Ev" + script, script);
        data->IsBattle = isBattle;
        data->Variables = std::make_shared<Common::ScriptVars>(Sys::Array<std::shared_ptr<ScriptVar>>(vars.size()));
        // The variable array gets its size from vars first, because copy writes into existing
        // elements and does not grow the array. An empty list gives an array of size 0 and copies
        // nothing.
        std::copy(vars.begin(), vars.end(), data->Variables->Variables.begin());
        raid.content->options[0]->Events = Sys::Array<std::shared_ptr<Res::Event>>{data};
        raid.Construct(7);
        player = raid.AddPlayer();
        raid.proxies->For(player->PlayerId());
        for (const char* name : {"Strike", "Defend"})
            player->Give(raid.Asset<Res::Card>(name), 0, Res::ECardPriority::NotSet, false);
        raid.Sync();

        // Set before the replica's serializer is built. Both serializers are given pointers to the
        // option members of this object, so the object has to stay where it is while they live.
        clientOptions.HoldStrongReferences = true;
        resources = Tidewell::Binary::WorldSerializerHelpers::ResourceLookup(raid.manager.get());
        out = std::make_unique<WorldSerializer>(raid.world, ::Raid::Registry::Instance(), resources, &serverOptions);
        in = std::make_unique<WorldSerializer>(client, ::Raid::Registry::Instance(), resources, &clientOptions);
        // The replica starts as an empty world, so the first packet must describe everything.
        // Resync puts the whole world into the changes, and Send then delivers them.
        EXPECT_TRUE(out->Resync(&changes));
        Send();
    }

    // The changes so far as one packet to the replica, which must then agree on the checksum.
    void Send()
    {
        Bytes packet;
        // SaveChanges writes into the packet and returns the length used. The outer resize then
        // trims the packet to that length, so no unused tail reaches the replica.
        packet.resize(static_cast<std::size_t>(
            out->SaveChanges(packet, changes, Tidewell::ETrackChange::All, WorldSerializer::AllChannels)));
        // Cleared once packed, since the next step adds to the same object and would otherwise
        // send these changes again.
        changes.Clear();
        EXPECT_TRUE(in->ApplyChanges(packet, nullptr, nullptr, Tidewell::EApplyFlag::None,
                                     [this](const std::shared_ptr<Tidewell::WorldRootObject>& root) {
                                         // The replica's root is bound without proxies or content
                                         // and generates nothing: its state comes from the packet
                                         // alone. This is why its events have no script.
                                         std::dynamic_pointer_cast<::Raid::Root>(root)->ConstructNoGenerate(
                                             raid.manager, nullptr, nullptr);
                                     }))
            << WorldSerializer::ToString(in->LastResult());
        EXPECT_EQ(in->SnapshotCrc(), out->SnapshotCrc()) << "step " << raid.world.Step();
    }

    // The command, then the step that carries it.
    bool Play(const std::shared_ptr<Tidewell::WorldCommand>& cmd)
    {
        // The verdict is kept while the step and the packet still run, so a refused command is
        // also followed by a checksum comparison.
        const bool accepted = raid.Send(player, cmd);
        raid.world.DoStep(changes);
        // Sync has to come before Send, because Send packs the changes and then empties them.
        EXPECT_TRUE(out->Sync(changes));
        Send();
        return accepted;
    }

    std::shared_ptr<::Raid::Event> CurrentEvent() const
    {
        // A room's event is reached through the player's activity, which has one of two types: a
        // plain event activity or, for events marked as battles, a battle starter. With neither,
        // as after the finishing choice, the result is null.
        if (const auto activity = std::dynamic_pointer_cast<::Raid::EventActivity>(player->Activity()))
            return activity->GetEvent(*player);
        if (const auto starter = std::dynamic_pointer_cast<::Raid::BattleEventStarter>(player->Activity()))
            return starter->GetEvent(*player);
        return nullptr;
    }

    static std::shared_ptr<::Raid::EventChoiceCommand> Choice(std::shared_ptr<::Raid::Event> evt, std::string codename)
    {
        auto cmd = Sys::MakeShared<::Raid::EventChoiceCommand>();
        // The command refers to the event object itself, so a command for a loaded world must be
        // given that world's event and not the one from the running raid.
        cmd->Event = std::move(evt);
        cmd->Codename = std::move(codename);
        return cmd;
    }

    // A whole-world save of the raid, loaded back into a new world bound as the meta client binds
    // a loaded raid; binary or JSON.
    std::unique_ptr<LoadedWorld> SaveAndLoad(bool json)
    {
        const auto& registry = ::Raid::Registry::Instance();
        // Unlike the replica's binding, this one passes the proxies and content and registers the
        // commands, so that the loaded world has live scripts and can process a choice or a dialog
        // answer. The manager, proxies and content are shared with the running raid.
        const auto bind = [this](const std::shared_ptr<Tidewell::WorldRootObject>& root) {
            auto raidRoot = std::dynamic_pointer_cast<::Raid::Root>(root);
            raidRoot->ConstructNoGenerate(raid.manager, raid.proxies, raid.content);
            raidRoot->RegisterCommands();
        };
        if (!json) {
            const auto saved = Tidewell::Binary::WorldSerializerHelpers::SerializeRoot(
                raid.world, registry, raid.manager.get(), &::Raid::Registry::Options());
            return Tidewell::Binary::WorldSerializerHelpers::InstantiateRoot<::Raid::Root>(
                registry, raid.manager.get(), saved, bind, ::Raid::Registry::Options(), false);
        }
        const auto lookup = Tidewell::Json::WorldSerializerHelpersJson::ResourcesOf(raid.manager.get());
        Tidewell::Json::WorldSerializerJson writer(raid.world, registry, lookup);
        Tidewell::WorldChanges all;
        // A fresh writer with a full Resync makes the document a save of the entire world and not
        // a difference from an earlier step.
        EXPECT_TRUE(writer.Resync(&all));
        Bytes document;
        document.resize(static_cast<std::size_t>(writer.SaveChanges(document, all, Tidewell::ETrackChange::All,
                                                                    Tidewell::Json::WorldSerializerJson::AllChannels)));
        // The loaded world is made with the full flag mask, while the replica has no flags.
        auto loaded = std::make_unique<LoadedWorld>(0.0f, Tidewell::EWorldFlags::FullMask);
        Tidewell::Json::WorldSerializerJson reader(*loaded, registry, lookup);
        reader.ApplyChanges(document, nullptr, Tidewell::EApplyFlag::None, bind);
        return loaded;
    }

    // The replica's copy of a world object.
    template <class T>
    std::shared_ptr<T> Replica(const Tidewell::WorldObject& obj) const
    {
        // An object has the same id in both worlds, so the server's id finds its counterpart. The
        // cast gives null when that counterpart is of another type.
        return std::dynamic_pointer_cast<T>(in->GetWorldObjectById(obj.Id()));
    }

    // Declared first and so destroyed last: the serializers below refer to this raid's world, and
    // `in` also to the client world declared before it.
    Raid raid;
    std::shared_ptr<Res::Event> data;
    std::shared_ptr<::Raid::Player> player;
    WorldSerializer::Options serverOptions = ::Raid::Registry::Options();
    WorldSerializer::Options clientOptions = ::Raid::Registry::Options();
    Tidewell::Binary::ResourceFunc resources;
    Tidewell::World<::Raid::Root> client{0.0f, Tidewell::EWorldFlags::None};
    std::unique_ptr<WorldSerializer> out;
    std::unique_ptr<WorldSerializer> in;
    // Filled by Resync or a step, emptied by Send.
    Tidewell::WorldChanges changes;
};

TEST(EventRoom, APlayerMeetsTheRoomsEventChoosesAndTheReplicaFollows)
{
    RaidDoubles::RegisterEmptyScripts();
    // The curse is a null card here, so what the test follows of agreeing is the silver, 25, and
    // the change of block.
    EventRaid run("TheSsssserpent", {ScriptVar::MakeFormula("AgreeSilverAmount", "25"),
                                     ScriptVar::MakeResource("Curse", std::shared_ptr<Res::Card>())});
    auto& log = TestSupport::LogCapture::Instance();
    // The log is shared by the whole process. Clearing it here makes the error check at the end
    // cover just the commands of this test.
    log.Clear();
    ASSERT_TRUE(run.Play(Raid::Join()));
    ASSERT_TRUE(run.Play(Raid::Move(run.raid.Room(1))));

    // The room drew its event and made the player's.
    EXPECT_EQ(run.raid.root()->EventsDrawn(), (std::vector<std::shared_ptr<Res::Event>>{run.data}));
    const auto evt = run.CurrentEvent();
    ASSERT_NE(evt, nullptr);
    EXPECT_EQ(evt->Owner(), run.player);
    EXPECT_EQ(evt->Data(), run.data);
    // Looked up once and read again after later packets: the replica updates this same object in
    // place, so its block goes from 0 to 1 without a new lookup.
    const auto seen = run.Replica<::Raid::Event>(*evt);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->Script(), nullptr); // the replica runs no script
    EXPECT_EQ(seen->ChoicesBlockId(), 0);

    // Another event than the player's is refused; the player's choice is applied.
    auto stranger = Tidewell::MakeObject<::Raid::Event>(run.raid.core(), run.data, run.player, nullptr);
    // The stranger has the same data and the same owner as the real event. What differs is the
    // object, so the refusal shows that the command is matched against the event the activity
    // holds.
    EXPECT_FALSE(run.Play(EventRaid::Choice(stranger, "Agree")));
    const std::int32_t silver = run.player->Silver();
    EXPECT_TRUE(run.Play(EventRaid::Choice(evt, "Agree")));
    EXPECT_EQ(run.player->Silver(), silver + 25);
    EXPECT_EQ(evt->ChoicesBlockId(), 1);
    EXPECT_EQ(seen->ChoicesBlockId(), 1);
    EXPECT_EQ(seen->ChoicesCounter(), evt->ChoicesCounter());
    // The room holds the player while the event runs.
    EXPECT_FALSE(run.Play(Raid::Move(run.raid.Room(2))));
    EXPECT_EQ(run.player->Location(), run.raid.Room(1));

    // The finishing choice: the room destroys the event, is finished and lets the player go on.
    EXPECT_TRUE(run.Play(EventRaid::Choice(evt, "LeaveFinal")));
    // The test's own pointer keeps the object readable after the room has destroyed it.
    EXPECT_TRUE(evt->IsDestroyed());
    EXPECT_EQ(run.CurrentEvent(), nullptr);
    EXPECT_TRUE(run.Play(Raid::Move(run.raid.Room(2))));
    EXPECT_EQ(run.player->Location(), run.raid.Room(2));
    EXPECT_EQ(RaidWorld::ErrorLines(), std::vector<std::string>{});
}

TEST(EventRoom, AnOpenCardDialogOfAnEventIsAnsweredAfterALoad)
{
    RaidDoubles::RegisterEmptyScripts();
    EventRaid run("TheCleric", {ScriptVar::MakeFormula("PurifySilverAmount", "10")});
    ASSERT_TRUE(run.Play(Raid::Join()));
    ASSERT_TRUE(run.Play(Raid::Move(run.raid.Room(1))));
    // The step that opens the dialog replicates it.
    ASSERT_NO_THROW(ASSERT_TRUE(run.Play(EventRaid::Choice(run.CurrentEvent(), "Purify"))));
    ASSERT_NE(run.player->CurrentDialog(), nullptr);

    // Saving leaves the running raid untouched, so both passes start from the same open dialog and
    // the answer given in one loaded world does not show in the next.
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "JSON" : "binary");
        TestSupport::LogCapture::Instance().Clear();
        std::unique_ptr<LoadedWorld> loaded;
        ASSERT_NO_THROW(loaded = run.SaveAndLoad(json));
        ASSERT_NE(loaded, nullptr);
        const auto player = loaded->Root()->FindPlayer(0);
        ASSERT_NE(player, nullptr);
        const auto activity = std::dynamic_pointer_cast<::Raid::EventActivity>(player->Activity());
        ASSERT_NE(activity, nullptr);
        const auto evt = activity->GetEvent(*player);
        ASSERT_NE(evt, nullptr);
        // The counterpart of the replica's null script: a load binds the event to run, not just to
        // be shown.
        EXPECT_NE(evt->Script(), nullptr);
        EXPECT_EQ(evt->ChoicesBlockId(), ::Raid::Event::DialogBlockId);
        // The block says that a dialog is open, and the saved choice says which handler its answer
        // belongs to. A callback is a function and cannot be stored, so HasCallback shows that the
        // load attached it again.
        EXPECT_EQ(evt->CurrentChoice(), "Purify");
        const auto dialog = std::dynamic_pointer_cast<::Raid::CardDialog>(player->CurrentDialog());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Source(), evt);
        EXPECT_TRUE(dialog->HasCallback());

        // The id is taken before the answer, because the answer removes the card from the deck.
        const auto picked = player->Cards()[0]->Id();
        auto answer = Sys::MakeShared<::Raid::ApplyCardDialogCommand>(Sys::Array<std::uint32_t>{picked});
        EXPECT_TRUE(loaded->Process(0, 0, answer));
        EXPECT_EQ(player->FindCard(picked), nullptr);
        EXPECT_EQ(evt->ChoicesBlockId(), 2);
        EXPECT_EQ(RaidWorld::ErrorLines(), std::vector<std::string>{});
    }
}

TEST(EventRoom, ABattleEventRoomHandsTheStartingPlayersFightToTheRoot)
{
    RaidDoubles::RegisterEmptyScripts();
    EventRaid run("Mushrooms", {}, true);
    const auto rat = run.raid.Asset<Res::Creature>("Rat");
    // The variables are replaced after construction because the creature asset needs the raid to
    // exist. This must happen before the player enters the room, which is when the event is made
    // from its data.
    run.data->Variables = std::make_shared<Common::ScriptVars>(Sys::Array<std::shared_ptr<ScriptVar>>{
        ScriptVar::MakeResource("FightCreature", rat), ScriptVar::MakeFormula("FightCreaturesAmount", "2"),
        ScriptVar::MakeFormula("FightCreaturesUpgrade", "0")});
    ASSERT_TRUE(run.Play(Raid::Join()));
    ASSERT_TRUE(run.Play(Raid::Move(run.raid.Room(1))));
    const auto starter = std::dynamic_pointer_cast<::Raid::BattleEventStarter>(run.player->Activity());
    ASSERT_NE(starter, nullptr);
    EXPECT_EQ(starter->EventStarter(), run.player);
    const auto evt = run.CurrentEvent();
    ASSERT_NE(evt, nullptr);
    EXPECT_TRUE(evt->HasBattleCallback());

    // A loaded raid binds the starting player's callback again: its fight reaches the loaded root.
    {
        // The fight is first played in the loaded copy. The original has not chosen yet, so the
        // same choice can be sent there afterwards.
        const auto loaded = run.SaveAndLoad(false);
        ASSERT_NE(loaded, nullptr);
        const auto player = loaded->Root()->FindPlayer(0);
        const auto copy = std::dynamic_pointer_cast<::Raid::BattleEventStarter>(player->Activity());
        ASSERT_NE(copy, nullptr);
        const auto copyEvent = copy->GetEvent(*player);
        ASSERT_NE(copyEvent, nullptr);
        EXPECT_TRUE(copyEvent->HasBattleCallback());
        EXPECT_TRUE(loaded->Process(0, 0, EventRaid::Choice(copyEvent, "Fight")));
        EXPECT_TRUE(copy->IsFinished());
        // Index 1 is the event room of the chain. Its last content being an encounter shows that
        // the fight went through the callback to the loaded root.
        const auto& room = loaded->Root()->Levels().at(0)->Locations()[1];
        ASSERT_FALSE(room->Content().empty());
        EXPECT_NE(std::dynamic_pointer_cast<::Raid::Encounter>(room->Content().back()), nullptr);
    }

    // The hero's cards get a script of their own in the battle that follows.
    for (const auto& card : run.player->Cards())
        card->Data()->ScriptType = "EmptyCard";
    EXPECT_TRUE(run.Play(EventRaid::Choice(evt, "Fight")));
    EXPECT_TRUE(starter->IsFinished());
    EXPECT_TRUE(evt->IsDestroyed());
    // The room makes the battle of the encounter at once, and the player fights it. This level
    // has no encounter options, so no creature joins: the battle is won at its first check and
    // waits for the player's loot.
    const auto battle = run.player->Battle();
    ASSERT_NE(battle, nullptr);
    EXPECT_NE(battle->FindFighter(*run.player), nullptr);
    EXPECT_EQ(battle->TurnTotal(), -1);
    EXPECT_EQ(battle->Status(), ::Raid::EBattleStatus::Looting);
    EXPECT_NE(battle->GetLoot(run.player), nullptr);
}

} // namespace
} // namespace EventRoomTest
