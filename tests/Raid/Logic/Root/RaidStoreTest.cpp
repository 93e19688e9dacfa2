// A raid saved and loaded again, in the binary and the JSON form, and a replica that follows the
// raid packet by packet: each holds the same objects with the same stored fields, and a loaded
// raid is bound to its services and plays on.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Tidewell/Binary/FieldsInfoBinaryExtensions.h"
#include "Platform/Tidewell/Binary/Serializer.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/Binary/WorldSerializer.h"
#include "Platform/Tidewell/Binary/WorldSerializerHelpers.h"
#include "Platform/Tidewell/Json/WorldSerializerHelpersJson.h"
#include "Platform/Tidewell/Json/WorldSerializerJson.h"
#include "Raid/Logic/Activities/RoomActivities.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/Logic/Root/RaidRegistry.h"
#include "Raid/Logic/Root/RaidWorldFixture.h"
#include "Raid/Logic/Root/WorldCompare.h"
#include "Raid/Logic/Scripts/BattleDoubles.h"
#include "Shared/Base/Sys/Random/Random.h"
#include "Support/LogCapture.h"

namespace RaidWorld {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Tidewell::Binary::WorldSerializer;
using LoadedWorld = Tidewell::World<::Raid::Root>;

// A raid with a joined player in the camp, holding a card and a relic.
struct Journey {
    // The checks here are EXPECT and not ASSERT, since a fatal assertion returns from its function
    // in a way that a constructor does not allow.
    Journey()
    {
        // Comes before the relic is given, as that relic names the script "EmptyRelic".
        RaidDoubles::RegisterEmptyScripts();
        raid.data->UpgradesPerCamp = 2;
        player = raid.AddPlayer();
        card = raid.Asset<Res::Card>("Strike");
        card->MaxUpgrade = 1;
        card->EnergyCost = "1";
        player->Give(card, 0, Res::ECardPriority::NotSet, false);
        player->Give(raid.Asset<Res::Relic>("Horn", "EmptyRelic"), 0, false, false);
        EXPECT_TRUE(raid.Send(player, Raid::Join()));
        EXPECT_TRUE(raid.Send(player, Raid::Move(raid.Room(1))));
        raid.Step(2);
        EXPECT_NE(std::dynamic_pointer_cast<::Raid::RestRoomActivity>(player->Activity()), nullptr);
    }

    // The run-time bindings a loader gives the root it installed.
    WorldSerializer::OnLoadFunc Binder()
    {
        // The callback holds a pointer to this Journey, so the Journey must still exist when the
        // loader calls it.
        return [this](const std::shared_ptr<Tidewell::WorldRootObject>& root) {
            auto raidRoot = std::dynamic_pointer_cast<::Raid::Root>(root);
            // A failed assertion leaves the callback alone, not the test; the root then stays
            // unbound and the later checks fail as well.
            ASSERT_NE(raidRoot, nullptr);
            raidRoot->ConstructNoGenerate(raid.manager, raid.proxies, raid.content);
            raidRoot->RegisterCommands();
        };
    }

    // What a loaded raid must be: the same objects, bound to its services, playing on.
    void ExpectPlaysOn(LoadedWorld& loaded)
    {
        // Compared before anything else, because the draws from the generators and the move below
        // change the loaded raid and the two would no longer match.
        ExpectSameObjects(raid.world, loaded);
        const auto root = loaded.Root();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->RaidId(), "raid");
        // Compares pointers: the loaded root must refer to the very data object the manager holds,
        // not to a copy of it.
        EXPECT_EQ(root->Data(), raid.data);
        // Both generators start over from the seed.
        EXPECT_EQ(root->Random()->Next(), Sys::Random(7).Next());
        // A new Random(7) is made for each comparison, so both generators must be at their first
        // draw; one generator shared by the two would already be at its second here.
        EXPECT_EQ(root->RandomLevel()->Next(), Sys::Random(7).Next());

        const auto copy = root->FindPlayer(0);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->BContext(), root->BContext());
        ASSERT_EQ(copy->Relics().size(), 1u);
        // The script has to be there again after the load, or the relic would be present but do
        // nothing.
        EXPECT_NE(copy->Relics()[0]->Script(), nullptr);
        EXPECT_EQ(copy->Cards()[0]->Data(), card);
        EXPECT_NE(std::dynamic_pointer_cast<::Raid::RestRoomActivity>(copy->Activity()), nullptr);

        // The loader registered the commands again: the player walks on to the passage.
        const auto& rooms = root->Levels().at(0)->Locations();
        // The command goes straight to the loaded world and names one of its own rooms. Using
        // raid.Send and raid.Room would move the player of the original raid instead.
        EXPECT_TRUE(loaded.Process(0, 0, Raid::Move(rooms[2])));
        EXPECT_EQ(copy->Location(), rooms[2]);
        EXPECT_NE(std::dynamic_pointer_cast<::Raid::PassageRoomActivity>(copy->Activity()), nullptr);
    }

    // Declared before the player and the card, so it is built first and destroyed after both
    // pointers have been let go.
    Raid raid;
    std::shared_ptr<::Raid::Player> player;
    std::shared_ptr<Res::Card> card;
};

TEST(RaidStore, ABinarySaveLoadsBackBoundAndPlaysOn)
{
    Journey journey;
    const auto& registry = ::Raid::Registry::Instance();
    // Checked ahead of the save, so a mistake in the type registration shows up here and not as a
    // puzzling difference after the load.
    ASSERT_FALSE(registry->HasErrors());
    const auto saved = Tidewell::Binary::WorldSerializerHelpers::SerializeRoot(journey.raid.world, registry,
                                                                              journey.raid.manager.get(),
                                                                              &::Raid::Registry::Options());
    ASSERT_GT(saved.Length(), 0);
    // Drops what building and saving the raid may have logged, so that the error lines read below
    // come from the load.
    TestSupport::LogCapture::Instance().Clear();
    const auto loaded = Tidewell::Binary::WorldSerializerHelpers::InstantiateRoot<::Raid::Root>(
        registry, journey.raid.manager.get(), saved, journey.Binder(), ::Raid::Registry::Options(), false);
    ASSERT_NE(loaded, nullptr);
    // Read before the raid plays on, so errors from playing are not mistaken for errors from
    // loading.
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
    journey.ExpectPlaysOn(*loaded);
}

TEST(RaidStore, AJsonSaveLoadsBackBoundAndPlaysOn)
{
    Journey journey;
    const auto& registry = ::Raid::Registry::Instance();
    const auto resources = Tidewell::Json::WorldSerializerHelpersJson::ResourcesOf(journey.raid.manager.get());
    Tidewell::Json::WorldSerializerJson writer(journey.raid.world, registry, resources);
    Tidewell::WorldChanges changes;
    // The reader starts from an empty world, so the changes must cover the whole raid and not just
    // what changed lately; Resync collects them.
    ASSERT_TRUE(writer.Resync(&changes));
    Bytes document;
    const auto length = writer.SaveChanges(document, changes, Tidewell::ETrackChange::All,
                                           Tidewell::Json::WorldSerializerJson::AllChannels);
    ASSERT_GT(length, 0);
    // Cut to the length that was written, since the reader is handed the whole vector.
    document.resize(static_cast<std::size_t>(length));

    TestSupport::LogCapture::Instance().Clear();
    LoadedWorld loaded(0.0f, Tidewell::EWorldFlags::FullMask);
    Tidewell::Json::WorldSerializerJson reader(loaded, registry, resources);
    reader.ApplyChanges(document, nullptr, Tidewell::EApplyFlag::None, journey.Binder());
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
    journey.ExpectPlaysOn(loaded);
}

TEST(RaidStore, AReplicaFollowsEveryStepAndEveryChangeIsMarked)
{
    RaidDoubles::RegisterEmptyScripts();
    Raid raid(7, false);
    // The shape gives every command below something to act on: room 1 has an altar in front of a
    // camp, and room 2 leads down to the level added next.
    raid.content->shapes[0] = LevelShape::Chain({{ELocation::Start}, {ELocation::Rest, ELocation::DragonAltar},
                                                 {ELocation::PassageDown}});
    raid.AddLevel(LevelShape::Chain({{ELocation::Start}, {ELocation::Rest}}))->EnterCost = 3;
    raid.Construct(7);
    raid.data->UpgradesPerDragonAltar = 1;
    raid.data->UpgradesPerCamp = 2;

    const auto& registry = ::Raid::Registry::Instance();
    // Each side gets its own copy of the options, so the client's settings below leave the
    // server's as they are. Both are declared before the serializers that take their addresses and
    // so outlive them.
    WorldSerializer::Options serverOptions = ::Raid::Registry::Options();
    WorldSerializer::Options clientOptions = ::Raid::Registry::Options();
    clientOptions.CapacityTotal = 0;
    clientOptions.EnableSnaphots = false;
    clientOptions.HoldStrongReferences = true;
    const auto resources = Tidewell::Binary::WorldSerializerHelpers::ResourceLookup(raid.manager.get());
    WorldSerializer out(raid.world, registry, resources, &serverOptions);
    LoadedWorld client(0.0f, Tidewell::EWorldFlags::None);
    WorldSerializer in(client, registry, resources, &clientOptions);
    // One collector for the whole test: a step fills it, send writes it out as a packet and clears
    // it.
    Tidewell::WorldChanges changes;

    const auto apply = [&](Bytes packet) {
        Tidewell::WorldChanges applied;
        EXPECT_TRUE(in.ApplyChanges(packet, &applied, nullptr, Tidewell::EApplyFlag::None,
                                    [&raid](const std::shared_ptr<Tidewell::WorldRootObject>& root) {
                                        // The replica gets the manager but neither proxies nor
                                        // content, and no commands are registered: it changes
                                        // through packets, not by playing.
                                        std::dynamic_pointer_cast<::Raid::Root>(root)->ConstructNoGenerate(
                                            raid.manager, nullptr, nullptr);
                                    }))
            << WorldSerializer::ToString(in.LastResult());
    };
    // The changes so far as one packet, applied to the replica.
    const auto send = [&] {
        Bytes packet;
        // The argument is worked out before resize runs, so SaveChanges fills the packet first and
        // the vector is then set to the length it returned.
        packet.resize(static_cast<std::size_t>(
            out.SaveChanges(packet, changes, Tidewell::ETrackChange::All, WorldSerializer::AllChannels)));
        // Without this the next packet would carry the old changes again, and a change that a
        // later step failed to mark could go unnoticed.
        changes.Clear();
        apply(std::move(packet));
        // Comparing after every packet is what proves the marking: a field changed in the raid but
        // not marked is absent from the packet, so the replica keeps the old value and differs at
        // that step.
        ExpectSameObjects(raid.world, client);
    };
    const auto step = [&] {
        // The order matters: DoStep records what the step did, Sync brings the serializer up to
        // date with it, and only then can the packet be written.
        raid.world.DoStep(changes);
        EXPECT_TRUE(out.Sync(changes));
        send();
    };

    auto& log = TestSupport::LogCapture::Instance();
    log.Clear();
    const auto player = raid.AddPlayer();
    raid.proxies->For(player->PlayerId());
    player->Give(raid.Asset<Res::Relic>("Horn", "EmptyRelic"), 0, false, false);
    raid.Sync();
    // The first packet comes from Resync, because the replica is still empty and needs every
    // object. Later packets come from Sync and carry a step's changes.
    ASSERT_TRUE(out.Resync(&changes));
    send();

    // Each command, then the step that carries it: joining, walking, an altar upgrade that
    // retires the altar for the camp, one of the camp's two upgrades, the passage down (the camp
    // stays behind) and the finish.
    using Command = std::function<std::shared_ptr<Tidewell::WorldCommand>()>;
    // Functions rather than finished commands, so each command is made when its turn comes, and a
    // room is looked up in the raid as it is then.
    const Command commands[] = {
        [] { return Raid::Join(); },
        [&raid] { return Raid::Move(raid.Room(1)); },
        [] { return Sys::MakeShared<::Raid::UpgradeCardCommand>(); },
        [] { return Sys::MakeShared<::Raid::UpgradeCardCommand>(); },
        [&raid] { return Raid::Move(raid.Room(2)); },
        [] {
            auto down = Sys::MakeShared<::Raid::ExecuteActionCommand>();
            down->Action = ELocation::PassageDown;
            return down;
        },
        [] { return Sys::MakeShared<::Raid::FinishRaidCommand>(); },
    };
    for (const auto& command : commands) {
        // The result is not checked, because false does not mean that nothing happened: an upgrade
        // passed on at the altar returns false and still finishes it.
        raid.Send(player, command());
        step();
    }
    // One more step after the finish, so that anything the raid still does once the player has
    // gone is sent and compared too.
    step();
    EXPECT_EQ(player->Level(), nullptr);
    EXPECT_TRUE(player->IsLeaved());
    // Read from the replica, so the end of the raid must have arrived through the packets.
    EXPECT_EQ(client.Root()->State(), ::Raid::ERaidState::Ended);
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

} // namespace
} // namespace RaidWorld
