// A fighter's buff collection as the client's replica receives it: every step's delta packet brings
// the buffs, their values, their removal and the checksum, and the two worlds' checksums agree.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "../Scripts/BattleDoubles.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/World/WorldChanges.h"
#include "Platform/Tidewell/Binary/WorldSerializer.h"
#include "Platform/Tidewell/Binary/WorldSerializerHelpers.h"
#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Battle/Buffs.h"
#include "Raid/Logic/Root/RaidRegistry.h"
#include "Support/LogCapture.h"

namespace BuffsReplicaTest {

using namespace Raid::Resources;
using Tidewell::Binary::WorldSerializer;

// A root that holds one fighter and its buffs, with the raid's events.
class Arena final : public Tidewell::WorldRootObject {
    SYS_OBJECT(Arena)
public:
    explicit Arena(Sys::Blank b) noexcept : WorldRootObject(b) {}
    explicit Arena(Tidewell::IWorld& world) : WorldRootObject(world) {}
    const Sys::TypeInfo* EventsParentType() const override { return &Sys::TypeOf<Raid::RaidEvent>(); }

    // Both hang on the root and are serialized with it: each replicated buff refers to its
    // fighter, and the loop below expects that reference to lead to the client's own copy of this
    // one.
    std::shared_ptr<Raid::Fighter> _fighter;
    std::shared_ptr<Raid::Buffs> _buffs;
};

// Each round changes the server's collection, steps the world, writes the delta and applies it to
// the client, then compares the two sides. Both serializers find buff data through one resource
// lookup, so the replica can be searched with the server's data pointers.
TEST(BuffsReplica, EveryStepOfTheBuffsReachesTheReplicaAndTheChecksumsAgree)
{
    RaidDoubles::Scene scene; // the raid's services and assets
    Tidewell::World<Arena> world(0, Tidewell::EWorldFlags::FullMask);
    Tidewell::World<Arena> client(0, Tidewell::EWorldFlags::None);
    auto registry = Tidewell::Binary::TypeRegistry::Create(world, {}, Raid::Registry::Options().HalfFloatPrecision);
    ASSERT_FALSE(registry->HasErrors());
    WorldSerializer::Options serverOptions = Raid::Registry::Options();
    WorldSerializer::Options clientOptions = Raid::Registry::Options();
    clientOptions.CapacityTotal = 0;
    clientOptions.HoldStrongReferences = true;
    const auto resources = Tidewell::Binary::WorldSerializerHelpers::ResourceLookup(scene.manager.get());
    WorldSerializer out(world, registry, resources, &serverOptions);
    WorldSerializer in(client, registry, resources, &clientOptions);
    Tidewell::WorldChanges changes;

    const auto arena = world.Root();
    const auto hero = Tidewell::MakeObject<RaidDoubles::Fighter>(world.Stub());
    arena->_fighter = hero;
    arena->_buffs = Tidewell::MakeObject<Raid::Buffs>(world.Stub(), scene.battle);
    arena->IsDirty(true);
    // IsEmbedded lets an item be applied without a script class; a buff that needs a script is
    // refused with an exception when its class is missing.
    const auto own = [&scene](const char* name, EStackOp stack) {
        auto data = scene.Item<Buff>(name);
        data->Flags = EBuffFlag::IsEmbedded;
        data->StackOp = stack;
        return data;
    };
    const auto plated = own("Plated", EStackOp::Add);
    const auto spikes = own("Spikes", EStackOp::Add);

    world.Sync();
    auto& log = TestSupport::LogCapture::Instance();
    log.Clear();
    const bool resynced = out.Resync(&changes);
    // Read before the assertion, so that whatever Resync logged is shown even when it fails; a
    // logged line is a failure by itself.
    for (const auto& line : log.Lines())
        ADD_FAILURE() << line.content;
    ASSERT_TRUE(resynced);
    const auto send = [&] {
        std::vector<std::uint8_t> packet;
        packet.resize(static_cast<std::size_t>(
            out.SaveChanges(packet, changes, Tidewell::ETrackChange::All, WorldSerializer::AllChannels)));
        // Emptied once written, so the next packet carries the next step alone.
        changes.Clear();
        Tidewell::WorldChanges applied;
        ASSERT_TRUE(in.ApplyChanges(packet, &applied, nullptr, Tidewell::EApplyFlag::None, nullptr))
            << WorldSerializer::ToString(in.LastResult());
    };
    // The client's world starts empty: this first packet carries the state Resync gathered, and
    // the later deltas build on it.
    send();

    auto& buffs = *arena->_buffs;
    const auto apply = [&](const std::shared_ptr<Buff>& data, std::int32_t value) {
        buffs.Apply(hero, nullptr, data, hero, Sys::Box::From(value), nullptr);
    };
    // The steps build on each other: Plated 2; Plated 2 + 3 = 5 with Spikes 1; the hero's end of
    // turn takes one from each and leaves Spikes held at 0; CheckBuffs drops it; Clear leaves
    // nothing.
    const std::function<void()> steps[] = {
        [&] { apply(plated, 2); },
        [&] { apply(spikes, 1); apply(plated, 3); },
        [&] { world.Stub().SendEvent(Sys::MakeShared<Raid::EndTurnEvent>(hero)); }, // 4 and 0
        [&] { buffs.CheckBuffs(); },                                                // Spikes leaves
        [&] { buffs.Clear(); },
    };
    for (const auto& stepChange : steps) {
        stepChange();
        // Done before DoStep gathers the changes, so the checksum travels with the values it
        // covers.
        buffs.RefreshCrc();
        world.DoStep(&changes);
        ASSERT_TRUE(out.Sync(changes));
        send();
        const auto replica = client.Root();
        ASSERT_NE(replica->_buffs, nullptr);
        EXPECT_EQ(replica->_buffs->Crc(), buffs.Crc());
        // The loop walks the server's buffs only, so the count is what catches a buff the replica
        // failed to drop; after Clear it is the whole comparison of items.
        ASSERT_EQ(replica->_buffs->Items().Count(), buffs.Items().Count());
        for (const auto& [data, buff] : buffs.Items()) {
            const auto copy = replica->_buffs->Item(data);
            ASSERT_NE(copy, nullptr) << data->Name();
            EXPECT_EQ(copy->Value(), buff->Value());
            EXPECT_EQ(copy->Id(), buff->Id());
            EXPECT_EQ(copy->Fighter(), replica->_fighter);
        }
        EXPECT_EQ(in.SnapshotCrc(), out.SnapshotCrc());
    }
}

} // namespace BuffsReplicaTest

// The hero is a RaidDoubles::Fighter behind a Raid::Fighter pointer, so the double is registered
// here beside the two serialized fields.
SYS_DEFINE_TYPE(BuffsReplicaTest::Arena, "BuffsReplicaTest.Arena")
{
    using BuffsReplicaTest::Arena;
    t.Module("RaidDoubles").Base<Tidewell::WorldRootObject>().RegisterImplicitTypes<RaidDoubles::Fighter, RaidDoubles::Buffs>();
    t.Field("_fighter", &Arena::_fighter).SerializeField();
    t.Field("_buffs", &Arena::_buffs).SerializeField();
}
