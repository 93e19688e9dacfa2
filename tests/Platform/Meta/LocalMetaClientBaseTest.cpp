/*
 * Runs commands through a client that owns a replica of a backend world and checks that both
 * worlds stay in step. A command goes in with references to replica objects, is copied by
 * serialization so that it names backend objects, runs there in one step, and the resulting
 * changes come back expressed in the replica's objects. The fixture prepares the backend and each
 * test creates its own runner on it. Object ids are the link between the worlds: the same id
 * stands for two separate instances.
 */
#include "Platform/Meta/LocalMetaClientBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Tidewell/Binary/Serializer.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/Binary/TypeSerializer.h"
#include "Platform/Tidewell/World/World.h"
#include "Platform/Tidewell/World/WorldChanges.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Support/LogCapture.h"
#include "Support/TestVillage.h"

namespace {

using namespace TestWorld;

using Runner = Platform::Meta::LocalMetaClientBase<Village>;
using VillageWorld = Tidewell::World<Village>;

// Built on first use and then shared by the runners and by the serializer that computes an
// expected size, so both write a command the same way. NoteCommand is added by hand on top of what
// Create gathers for Village.
const std::shared_ptr<Tidewell::Binary::TypeRegistry>& Registry()
{
    static const std::shared_ptr<Tidewell::Binary::TypeRegistry> registry = [] {
        auto r = Tidewell::Binary::TypeRegistry::Create<Village>({}, false);
        r->RegisterSimpleType(Sys::TypeOf<NoteCommand>());
        return r;
    }();
    return registry;
}

// The world keeps weak entries, so an id can still be listed after its object is gone. An unknown
// id and an expired entry both give null.
std::shared_ptr<Tidewell::WorldObject> Live(const Tidewell::ISerializableWorld& world, std::uint32_t id)
{
    const std::weak_ptr<Tidewell::WorldObject>* entry = world.Objects().Find(id);
    return entry ? entry->lock() : nullptr;
}

// Also gives null when the object is alive but of another class.
template <class T>
std::shared_ptr<T> LiveAs(const Tidewell::ISerializableWorld& world, std::uint32_t id)
{
    return std::dynamic_pointer_cast<T>(Live(world, id));
}

// Every object a change set names must be the replica's own, under its id.
void ExpectReplicaObjects(const Tidewell::WorldChanges& changes, const Runner& runner)
{
    for (const auto& obj : changes.Added()) {
        EXPECT_EQ(Live(runner.World(), obj->Id()), obj) << obj->Id();
        // Handing out the backend's instance would pass a check on ids alone, hence the comparison
        // of pointers.
        EXPECT_NE(Live(runner.WorldBackend(), obj->Id()), obj) << obj->Id();
    }
    for (const auto& obj : changes.Updated()) {
        EXPECT_EQ(Live(runner.World(), obj->Id()), obj) << obj->Id();
        EXPECT_NE(Live(runner.WorldBackend(), obj->Id()), obj) << obj->Id();
    }
}

class LocalMetaClientBaseTest : public ::testing::Test {
protected:
    // A backend that has lived a little: a house built (id 4) and the mill demolished (id 3).
    void SetUp() override
    {
        backend = std::make_shared<VillageWorld>(1.0f, Tidewell::EWorldFlags::FullMask);
        backend->Process(0, 0, Sys::MakeShared<BuildCommand>(7));
        // Index 1 is the mill, behind the hall with id 2. Removing it leaves a gap in the ids (1,
        // 2, 4), so a replica that numbered its objects afresh would be noticed.
        backend->Process(0, 0, Sys::MakeShared<DemolishCommand>(backend->Root()->buildings[1]));
        // Folds the two commands into a finished step before a runner copies the world.
        backend->DoStep(nullptr);
    }

    std::unique_ptr<Runner> MakeRunner(const Runner::LoadCallback& callback = {})
    {
        return std::make_unique<Runner>(backend, Registry(), Tidewell::Binary::ResourceFunc{}, callback);
    }

    std::shared_ptr<VillageWorld> backend;
};

TEST_F(LocalMetaClientBaseTest, ReplicaStartsAsACopyOfEveryLiveBackendObject)
{
    // The 99 is a marker: the vector can be empty later only if the callback ran and overwrote it.
    std::vector<std::uint32_t> initializedAtLoad{99};
    std::shared_ptr<Tidewell::WorldRootObject> loadedRoot;
    std::int32_t loads = 0;
    auto runner = MakeRunner([&](const std::shared_ptr<Tidewell::WorldRootObject>& root) {
        ++loads;
        loadedRoot = root;
        initializedAtLoad = std::static_pointer_cast<Village>(root)->initialized;
    });

    const Village& copy = *runner->World().Root();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(loadedRoot.get(), &copy);
    EXPECT_TRUE(initializedAtLoad.empty()) << "the callback runs before the objects are initialised";
    EXPECT_EQ(copy.Id(), 1u);
    EXPECT_NE(&copy, backend->Root().get());
    // Id 3 is missing because the demolished mill is not copied; the others are initialised once
    // each, in ascending order.
    EXPECT_EQ(copy.initialized, (std::vector<std::uint32_t>{1, 2, 4}));
    EXPECT_EQ(copy.ticks, backend->Root()->ticks);
    EXPECT_EQ(runner->World().Step(), backend->Step());

    // Entries whose object has expired are left out on both sides, since only live objects are
    // expected in the replica.
    std::vector<std::uint32_t> backendIds;
    for (const auto& [id, entry] : backend->Objects())
        if (entry.lock())
            backendIds.push_back(id);
    std::vector<std::uint32_t> replicaIds;
    for (const auto& [id, entry] : runner->World().Objects())
        if (entry.lock())
            replicaIds.push_back(id);
    EXPECT_EQ(replicaIds, backendIds);

    ASSERT_EQ(copy.buildings.size(), 2u);
    for (std::size_t i = 0; i < copy.buildings.size(); ++i) {
        const Building& original = *backend->Root()->buildings[i];
        const Building& replica = *copy.buildings[i];
        EXPECT_EQ(replica.Id(), original.Id());
        EXPECT_EQ(replica.level, original.level);
        EXPECT_EQ(replica.name, original.name);
        EXPECT_EQ(replica.output, original.output);
        // The building in the list and the one the replica world finds by id must be one instance,
        // not two equal copies.
        EXPECT_EQ(LiveAs<Building>(runner->World(), replica.Id()).get(), &replica);
    }
    // The replica's objects live through the runner although its world holds them weakly.
    EXPECT_EQ(copy.buildings[1]->name, "house");
}

TEST_F(LocalMetaClientBaseTest, TransferGivesTheBackendItsOwnCopyWithBackendReferences)
{
    auto runner = MakeRunner();
    const auto replicaHouse = LiveAs<Building>(runner->World(), 4);
    ASSERT_NE(replicaHouse, nullptr);
    const auto cmdIn = Sys::MakeShared<UpgradeCommand>(replicaHouse, 3);
    const std::uint32_t step = backend->Step();

    TestSupport::LogCapture& log = TestSupport::LogCapture::Instance();
    // Cleared after the runner was created, so lines logged during its construction do not count
    // below.
    log.Clear();
    const std::shared_ptr<Tidewell::WorldCommand> cmd = runner->Transfer(*cmdIn);

    ASSERT_NE(cmd, nullptr);
    EXPECT_NE(cmd.get(), cmdIn.get());
    ASSERT_EQ(&cmd->GetType(), &Sys::TypeOf<UpgradeCommand>());
    const auto& copy = static_cast<const UpgradeCommand&>(*cmd);
    // The input pointed to the replica's house; the copy must point to the backend object with the
    // same id 4.
    EXPECT_EQ(copy.target, LiveAs<Building>(*backend, 4));
    EXPECT_EQ(copy.levels, 3);
    EXPECT_EQ(backend->Step(), step) << "a transfer does not step";

    // Serializes the same command independently to learn the size the log line should report, so
    // the test does not depend on a fixed byte count.
    Tidewell::Binary::TypeSerializer commands(Registry(), {});
    Tidewell::Binary::Serializer writer = commands.CreateSerializer(1024);
    const std::int32_t size = commands.Serialize(*cmdIn, writer);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Core::ELogLevel::Message);
    EXPECT_EQ(lines[0].module, "LocalMetaClientBase");
    EXPECT_EQ(lines[0].content, "type='UpgradeCommand' size=" + std::to_string(size));
}

// Sends an upgrade, a build and a demolition through one runner, which covers updated, added and
// destroyed objects in turn.
TEST_F(LocalMetaClientBaseTest, CommandsRunOneBackendStepAndReachTheReplicaAsItsOwnChanges)
{
    auto runner = MakeRunner();
    // Held here for the whole test, which keeps the object alive after its demolition so that
    // IsDestroyed can still be asked.
    const auto replicaHall = LiveAs<Building>(runner->World(), 2);

    const auto upgraded = runner->ApplyCommand(UpgradeCommand(replicaHall, 2));
    EXPECT_TRUE(upgraded.Handled);
    // The command named the replica's hall, yet the backend's hall must have changed; the replica
    // follows through the change set.
    EXPECT_EQ(LiveAs<Building>(*backend, 2)->level, 3);
    EXPECT_EQ(replicaHall->level, 3);
    EXPECT_EQ(upgraded.Changes->Step, backend->Step());
    EXPECT_EQ(runner->World().Step(), backend->Step());
    ASSERT_EQ(upgraded.Changes->Events().Count(), 1);
    const auto& evt = upgraded.Changes->Events()[0];
    ASSERT_EQ(&evt->GetType(), &Sys::TypeOf<UpgradedEvent>());
    EXPECT_EQ(static_cast<const UpgradedEvent&>(*evt).levels, 2);
    EXPECT_EQ(evt->Target, replicaHall) << "the event names the replica's object";
    // Searched instead of indexed, because other objects may be updated in the same step and their
    // order is not fixed here.
    bool hallUpdated = false;
    for (const auto& obj : upgraded.Changes->Updated())
        hallUpdated = hallUpdated || obj == replicaHall;
    EXPECT_TRUE(hallUpdated);
    ExpectReplicaObjects(*upgraded.Changes, *runner);

    const auto built = runner->ApplyCommand(BuildCommand(5));
    EXPECT_TRUE(built.Handled);
    ASSERT_EQ(built.Changes->Added().Count(), 1);
    const auto& added = built.Changes->Added()[0];
    EXPECT_EQ(added->Id(), backend->Root()->buildings.back()->Id());
    EXPECT_EQ(runner->World().Root()->buildings.back(), added);
    ExpectReplicaObjects(*built.Changes, *runner);

    const auto demolished = runner->ApplyCommand(DemolishCommand(replicaHall));
    EXPECT_TRUE(demolished.Handled);
    ASSERT_EQ(demolished.Changes->Destroyed().Count(), 1);
    // Destroyed objects are reported by id, not as pointers as in Added and Updated.
    EXPECT_EQ(demolished.Changes->Destroyed()[0], 2u);
    EXPECT_TRUE(replicaHall->IsDestroyed());
    // Hall, house and the newly built one made three; without the hall two remain.
    EXPECT_EQ(runner->World().Root()->buildings.size(), 2u);
    ExpectReplicaObjects(*demolished.Changes, *runner);

    // Every command has its own change set: the earlier ones keep their records.
    EXPECT_EQ(upgraded.Changes->Events().Count(), 1);
    EXPECT_EQ(built.Changes->Added().Count(), 1);
}

TEST_F(LocalMetaClientBaseTest, UnhandledCommandStillStepsBothWorlds)
{
    // A world whose construction was never folded: the runner folds it before copying.
    backend = std::make_shared<VillageWorld>(1.0f, Tidewell::EWorldFlags::FullMask);
    auto runner = MakeRunner();
    // Read after the runner was created, so a step taken while folding the construction does not
    // disturb the differences checked below.
    const std::uint32_t step = backend->Step();

    const auto result = runner->ApplyCommand(NoteCommand());
    EXPECT_FALSE(result.Handled);
    EXPECT_EQ(backend->Step(), step + 1);
    EXPECT_EQ(runner->World().Step(), step + 1);
    EXPECT_EQ(runner->World().Root()->ticks, backend->Root()->ticks);
    EXPECT_EQ(result.Changes->Added().Count(), 0) << "the construction is not reported again";
    // Only the root changed, through its tick count, so a step without a handled command still
    // produces an update.
    ASSERT_EQ(result.Changes->Updated().Count(), 1);
    EXPECT_EQ(result.Changes->Updated()[0], runner->World().Root());

    // A reference the backend cannot use is the handler's business, not an error.
    const auto stale = runner->ApplyCommand(UpgradeCommand(nullptr, 1));
    EXPECT_FALSE(stale.Handled);
    // Two commands were sent since step was read, both unhandled, and each advanced the worlds by
    // one.
    EXPECT_EQ(runner->World().Step(), step + 2);
}

TEST_F(LocalMetaClientBaseTest, FailuresSurfaceAndLeaveTheWorldsInStep)
{
    auto runner = MakeRunner();
    const std::uint32_t step = backend->Step();

    // Too large for the command writer: nothing runs.
    NoteCommand huge;
    // 30000 bytes of payload do not fit into the command writer, so the failure comes before the
    // backend sees the command.
    huge.data.assign(30000, 7);
    EXPECT_ANY_THROW(runner->ApplyCommand(huge));
    EXPECT_EQ(backend->Step(), step);
    EXPECT_EQ(runner->World().Step(), step);

    // The writer starts over afterwards.
    EXPECT_TRUE(runner->ApplyCommand(BuildCommand(1)).Handled);
    // A build that works right after the failure shows that no remains of the oversized command
    // are left in the writer.
    EXPECT_EQ(runner->World().Root()->buildings.size(), backend->Root()->buildings.size());

    // A step that cannot be carried to the replica is an error, never a silent divergence.
    try {
        runner->ApplyCommand(StrayCommand());
        FAIL() << "no error";
    } catch (const Sys::InvalidOperationException& e) {
        // Only a fragment is compared: the message must say at which step the worlds parted, while
        // the rest of its wording stays free.
        EXPECT_NE(std::string(e.what()).find("step="), std::string::npos) << e.what();
    }
}

// Each call leaves out one argument and supplies the other, so neither check can hide behind the
// other.
TEST(LocalMetaClientBase, RefusesMissingWorldOrRegistry)
{
    EXPECT_THROW(Runner(nullptr, Registry(), {}), Sys::ArgumentNullException);
    EXPECT_THROW(Runner(std::make_shared<VillageWorld>(1.0f, Tidewell::EWorldFlags::FullMask), nullptr, {}),
                 Sys::ArgumentNullException);
}

// Repeats the catalog check in this test file, where the village types and commands are registered
// as well.
TEST(RunnerTypes, RegistrationTablesAreSound)
{
    EXPECT_EQ(Sys::TypeCatalog::Validate(), std::vector<std::string>{});
}

} // namespace
