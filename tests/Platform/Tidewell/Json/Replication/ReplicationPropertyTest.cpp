// Seeded property tests of replication: random worlds over every field kind, stepped by random
// commands, with replicas applying every step's packet, a late joiner, whole-world saves and loads
// in both forms, and damaged packets. Every failure names its seed and step; rerun one with
// VM_REPLICATION_SEEDS=<seed> and make a run longer with VM_REPLICATION_STEPS=<steps>.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Logic/Resources/IResourceManager.h"
#include "Platform/Tidewell/Binary/ChangeCompressor.h"
#include "Platform/Tidewell/Binary/FieldsInfoBinaryExtensions.h"
#include "Platform/Tidewell/Binary/Serializer.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/Binary/WorldSerializer.h"
#include "Platform/Tidewell/Binary/WorldSerializerHelpers.h"
#include "Platform/Tidewell/Binary/WorldSnapshots.h"
#include "Platform/Tidewell/Json/WorldSerializerHelpersJson.h"
#include "Platform/Tidewell/Json/WorldSerializerJson.h"
#include "Platform/Tidewell/World/World.h"
#include "Platform/Tidewell/World/WorldChanges.h"
#include "ReplicationTypes.h"
#include "Shared/Base/Sys/Core/Text.h"

namespace Replication {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Tidewell::EApplyFlag;
using Tidewell::ETrackChange;
using Tidewell::World;
using Tidewell::Binary::SerializableByteSpan;
using Tidewell::Binary::WorldSerializer;
using Tidewell::Binary::WorldSerializerHelpers;
namespace JsonHelpers = Tidewell::Json::WorldSerializerHelpersJson;

// Bit flips land anywhere in a packet: the field reader checks every element code it reads
// against the container it fills. Off, a flip is kept to the bytes that name the packet's step and
// its new and destroyed objects (for bisecting a failure).
constexpr bool kElementCodesChecked = true;

std::int32_t EnvNumber(const char* name, std::int32_t fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

std::vector<std::uint32_t> Seeds()
{
    if (const char* text = std::getenv("VM_REPLICATION_SEEDS"); text && *text)
        return {static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10))};
    return {1, 2, 3};
}

std::int32_t Steps(std::int32_t fallback) { return EnvNumber("VM_REPLICATION_STEPS", fallback); }

// The three tokens by GUID: all the worlds' resource fields can name. The world forms only look
// resources up, so the other lookups have nothing to give.
class TokenCatalog final : public Platform::Logic::Resources::IResourceManager {
public:
    std::shared_ptr<Platform::Logic::Resources::Resource> GetResource(const Sys::Guid& guid,
                                                                      const Sys::TypeInfo&) const override
    {
        return FindToken(guid);
    }
    std::optional<std::string> GetResourceName(const Sys::Guid&) const override { return std::nullopt; }
    std::optional<Platform::Logic::Resources::AssetReferenceSequence>
    GetAssetReferences(const std::shared_ptr<Platform::Logic::Resources::Resource>&,
                       Platform::Logic::Resources::ResourceAssetMask) const override
    {
        return std::nullopt;
    }
    Platform::Logic::Resources::AssetReferenceSequence
    GetAssetReferences(Platform::Logic::Resources::ResourceAssetMask) const override
    {
        return Platform::Logic::Resources::AssetReferenceSequence(std::make_shared<const NoReferences>());
    }
    void AddResource(const std::shared_ptr<Platform::Logic::Resources::Resource>&) override {}
    std::shared_ptr<Platform::Logic::Resources::Resource> GetResourceByName(std::string_view,
                                                                            const Sys::TypeInfo&) const override
    {
        return nullptr;
    }

private:
    struct NoReferences final : Platform::Logic::Resources::AssetReferenceSequence::Source {
        using Cursor = Platform::Logic::Resources::AssetReferenceSequence::Cursor;
        struct End final : Cursor {
            bool Next(std::shared_ptr<Platform::Logic::Resources::AssetReference>&) override { return false; }
        };
        std::unique_ptr<Cursor> Start() const override { return std::make_unique<End>(); }
    };
};

const TokenCatalog& Catalog()
{
    static const TokenCatalog catalog;
    return catalog;
}

const std::shared_ptr<Tidewell::Binary::TypeRegistry>& Registry()
{
    static const auto registry = [] {
        auto created = Tidewell::Binary::TypeRegistry::Create<Stage>();
        // Reached only as values of a Note field.
        created->RegisterComplexType(Sys::TypeOf<LongNote>());
        return created;
    }();
    return registry;
}

Tidewell::Binary::ResourceFunc Resources() { return WorldSerializerHelpers::ResourceLookup(&Catalog()); }

bool IsWeak(const Tidewell::Binary::FieldMetaInfo& field)
{
    return field.Field->Name() == "_link" || field.Field->Name() == "_peers";
}

// The object's full form, references as ids; without the weak references when `weak` is false.
Bytes FullForm(const Tidewell::WorldObject& obj, bool weak = true)
{
    const Tidewell::Binary::FieldsInfo* info = Registry()->GetFieldsByType(obj.GetType());
    if (!info)
        return {};
    static Tidewell::Binary::Serializer writer(Registry()->FieldsFunc(), Registry()->CrcFunc(), 1 << 20);
    writer.Reset();
    const void* instance = info->Type().FromObject(const_cast<Tidewell::WorldObject*>(&obj));
    for (const Tidewell::Binary::FieldMetaInfo& field : info->Fields())
        if (weak || !IsWeak(field))
            field.Write(field, info->OwnerOf(instance, field), writer);
    const auto written = writer.Written();
    return Bytes(written.begin(), written.end());
}

// The name of the first field whose written form differs between two objects of one type.
std::string FirstDifference(const Tidewell::WorldObject& a, const Tidewell::WorldObject& b)
{
    const Tidewell::Binary::FieldsInfo& info = *Registry()->GetFieldsByType(a.GetType());
    auto form = [&](const Tidewell::WorldObject& obj, const Tidewell::Binary::FieldMetaInfo& field) {
        static Tidewell::Binary::Serializer writer(Registry()->FieldsFunc(), Registry()->CrcFunc(), 1 << 20);
        writer.Reset();
        field.Write(field, info.OwnerOf(info.Type().FromObject(const_cast<Tidewell::WorldObject*>(&obj)), field), writer);
        const auto written = writer.Written();
        return Bytes(written.begin(), written.end());
    };
    for (const Tidewell::Binary::FieldMetaInfo& field : info.Fields())
        if (form(a, field) != form(b, field))
            return field.Field->Name();
    return "?";
}

// The same step, and every object live in `expected` live in `actual` under its id with its type
// and full form (container order included). With `exact`, `actual` has no other live object. A
// replica that holds strong references keeps the objects the authoritative world let go of until
// their end of life is reported, and its weak references to them with them: it is compared one
// way only and without its weak references.
::testing::AssertionResult SameWorld(const Tidewell::ISerializableWorld& expected,
                                     const Tidewell::ISerializableWorld& actual, bool exact)
{
    if (expected.Step() != actual.Step())
        return ::testing::AssertionFailure() << "step " << actual.Step() << " instead of " << expected.Step();
    std::int32_t live = 0;
    for (const auto& [id, entry] : expected.Objects()) {
        const auto obj = entry.lock();
        if (!obj)
            continue;
        ++live;
        const std::weak_ptr<Tidewell::WorldObject>* other = actual.Objects().Find(id);
        const auto copy = other ? other->lock() : nullptr;
        if (!copy)
            return ::testing::AssertionFailure() << "object " << id << " missing";
        if (&copy->GetType() != &obj->GetType())
            return ::testing::AssertionFailure() << "object " << id << " is a " << copy->GetType().Name();
        if (FullForm(*copy, exact) != FullForm(*obj, exact))
            return ::testing::AssertionFailure() << "object " << id << " (" << obj->GetType().Name() << ") differs in "
                                                 << FirstDifference(*obj, *copy);
    }
    if (exact) {
        std::int32_t copies = 0;
        for (const auto& [id, entry] : actual.Objects())
            copies += entry.lock() ? 1 : 0;
        if (copies != live)
            return ::testing::AssertionFailure() << copies << " live objects instead of " << live;
    }
    return ::testing::AssertionSuccess();
}

// Replicated state for comparing a world with itself before and after a refused packet: the step
// (as id 0) and each live object's full form.
using State = std::map<std::uint32_t, Bytes>;

State StateOf(const Tidewell::ISerializableWorld& world)
{
    State state{{0, Bytes{static_cast<std::uint8_t>(world.Step()), static_cast<std::uint8_t>(world.Step() >> 8)}}};
    for (const auto& [id, entry] : world.Objects())
        if (const auto obj = entry.lock())
            state.emplace(id, FullForm(*obj));
    return state;
}

// The ids whose forms differ (~), or that only `expected` (-) or only `actual` (+) has.
::testing::AssertionResult SameForms(const State& expected, const State& actual, const char* what)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << what;
    for (const auto& [id, form] : expected) {
        const auto it = actual.find(id);
        if (it == actual.end())
            failure << " -" << id;
        else if (it->second != form)
            failure << " ~" << id;
    }
    for (const auto& [id, form] : actual)
        if (!expected.contains(id))
            failure << " +" << id;
    return failure;
}

::testing::AssertionResult Unchanged(const State& before, const State& after)
{
    return SameForms(before, after, "changed:");
}

// Equal world checksums; otherwise the ids whose snapshots differ or are missing on one side.
::testing::AssertionResult SameChecksum(WorldSerializer& expected, WorldSerializer& actual)
{
    if (expected.SnapshotCrc() == actual.SnapshotCrc())
        return ::testing::AssertionSuccess();
    State forms[2];
    for (int side = 0; side < 2; ++side)
        for (const auto& snapshot : (side == 0 ? expected : actual).Shapshots()->Active())
            forms[side].emplace(snapshot.Id(), Bytes(snapshot.ContentPrevious().begin(), snapshot.ContentPrevious().end()));
    const auto differ = SameForms(forms[0], forms[1], "checksums differ:");
    return differ ? ::testing::AssertionFailure() << "checksums differ over equal snapshots" : differ;
}

WorldSerializer::Options ClientOptions()
{
    WorldSerializer::Options options;
    options.CapacityTotal = 0;
    options.EnableSnaphots = false;
    options.HoldStrongReferences = true;
    return options;
}

WorldSerializer::Options PlainOptions()
{
    WorldSerializer::Options options;
    options.CapacityTotal = 0;
    return options;
}

// A replica world with its serializer.
struct Replica {
    explicit Replica(const WorldSerializer::Options& o) : options(o) {}
    WorldSerializer::Options options;
    World<Stage> world{0.0f, Tidewell::EWorldFlags::None};
    WorldSerializer in{world, Registry(), Resources(), &options};
    Tidewell::WorldChanges changes;

    bool Apply(const Bytes& packet)
    {
        changes.Clear();
        const bool applied = in.ApplyChanges(packet, &changes, nullptr, EApplyFlag::None);
        changes.Clear();
        return applied;
    }
};

// The authoritative world, stepped by random commands drawn from the seed.
struct Master {
    explicit Master(std::uint32_t seed) : rng(seed)
    {
        world.Sync(&changes);
        changes.Clear();
    }

    std::uint32_t Draw(std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); }

    Bytes Resync()
    {
        changes.Clear();
        EXPECT_TRUE(out.Resync(&changes));
        return Write();
    }

    Bytes Step()
    {
        const std::size_t size = world.Root()->_items.size();
        for (std::uint32_t n = Draw(4); n > 0; --n) {
            // Spawn more while the stage is small, take away more while it is large.
            std::int32_t op = static_cast<std::int32_t>(Draw(Stage::OpCount));
            if (size < 4 && Draw(2) == 0)
                op = Stage::Spawn;
            else if (size > 24 && op == Stage::Spawn)
                op = Draw(2) == 0 ? Stage::Destroy : Stage::Drop;
            world.Process(1, 0, Sys::MakeShared<ActCommand>(op, static_cast<std::uint32_t>(rng())));
        }
        world.DoStep(changes);
        EXPECT_TRUE(out.Sync(changes));
        events = changes.Events().Count();
        return Write();
    }

    Bytes Write()
    {
        Bytes packet;
        packet.resize(static_cast<std::size_t>(out.SaveChanges(packet, changes, ETrackChange::All, WorldSerializer::AllChannels)));
        changes.Clear();
        return packet;
    }

    Bytes SaveBinary() const
    {
        const SerializableByteSpan saved = WorldSerializerHelpers::SerializeRoot(
            const_cast<World<Stage>&>(world), Registry(), &Catalog(), nullptr);
        const auto bytes = saved.AsSpan();
        return Bytes(bytes.begin(), bytes.end());
    }

    std::mt19937 rng;
    WorldSerializer::Options options;
    World<Stage> world{0.5f, Tidewell::EWorldFlags::FullMask};
    WorldSerializer out{world, Registry(), Resources(), &options};
    Tidewell::WorldChanges changes;
    std::int32_t events = 0;
};

std::unique_ptr<World<Stage>> LoadBinary(const Bytes& saved)
{
    return WorldSerializerHelpers::InstantiateRoot<Stage>(
        Registry(), &Catalog(), SerializableByteSpan(std::make_shared<const Bytes>(saved)), nullptr, PlainOptions(),
        false);
}

TEST(ReplicationProperty, TheFieldTablesCarryEveryKindOfTheTestWorld)
{
    // A kind the registry refused would silently drop out of every comparison below.
    EXPECT_FALSE(Registry()->HasErrors());
    const auto* item = Registry()->GetFieldsByType(Sys::TypeOf<Item>());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->FieldsCount(), kDeeplyNestedContainersRoundTrip ? 43 : 42);
}

TEST(ReplicationProperty, ReplicasLateJoinersAndSavesFollowTheAuthoritativeWorld)
{
    const std::int32_t steps = Steps(1000);
    for (const std::uint32_t seed : Seeds()) {
        Master master(seed);
        Replica client(ClientOptions()); // as the game's clients keep it
        Replica plain(PlainOptions());   // snapshots and no strong references: checksums compare
        std::unique_ptr<Replica> late;
        const std::int32_t joinAt = 20 + static_cast<std::int32_t>(master.Draw(200));
        const Bytes first = master.Resync();
        ASSERT_TRUE(client.Apply(first));
        ASSERT_TRUE(plain.Apply(first));

        for (std::int32_t step = 1; step <= steps; ++step) {
            SCOPED_TRACE(Sys::Format("seed={0} step={1}", seed, step));
            const Bytes packet = master.Step();
            ASSERT_TRUE(client.Apply(packet)) << WorldSerializer::ToString(client.in.LastResult());
            ASSERT_TRUE(plain.Apply(packet)) << WorldSerializer::ToString(plain.in.LastResult());
            ASSERT_TRUE(SameWorld(master.world, client.world, false));
            ASSERT_TRUE(SameWorld(master.world, plain.world, true));
            ASSERT_TRUE(SameChecksum(master.out, plain.in));
            if (late) {
                ASSERT_TRUE(late->Apply(packet)) << WorldSerializer::ToString(late->in.LastResult());
                ASSERT_TRUE(SameWorld(master.world, late->world, true));
                ASSERT_TRUE(SameChecksum(master.out, late->in));
            } else if (step == joinAt) {
                late = std::make_unique<Replica>(PlainOptions());
                ASSERT_TRUE(late->Apply(master.SaveBinary()));
                ASSERT_TRUE(SameWorld(master.world, late->world, true));
            }

            if (step % 97 == 0 || step == steps) {
                // Whole-world saves in both forms load into worlds equal to this one, and the JSON
                // form loses nothing the binary one carries.
                const Bytes binary = master.SaveBinary();
                ASSERT_FALSE(binary.empty());
                const auto fromBinary = LoadBinary(binary);
                ASSERT_NE(fromBinary, nullptr);
                ASSERT_TRUE(SameWorld(master.world, *fromBinary, true));
                const std::vector<std::uint8_t> json =
                    JsonHelpers::SerializeRoot(master.world, Registry(), &Catalog(), nullptr);
                ASSERT_FALSE(json.empty());
                const auto fromJson = JsonHelpers::InstantiateRoot<Stage>(Registry(), &Catalog(), json, nullptr, {}, false);
                ASSERT_TRUE(SameWorld(master.world, *fromJson, true));
                const SerializableByteSpan again =
                    WorldSerializerHelpers::SerializeRoot(*fromJson, Registry(), &Catalog(), nullptr);
                ASSERT_EQ(Bytes(again.AsSpan().begin(), again.AsSpan().end()), binary);
            }
        }
    }
}

// Where a flip may land: anywhere, or with kElementCodesChecked off only the step and the ids of
// the packet's new and destroyed objects.
std::vector<std::size_t> FlippableBytes(const Bytes& packet)
{
    std::vector<std::size_t> positions{0, 1, 2, 3};
    if (kElementCodesChecked) {
        for (std::size_t i = 4; i < packet.size(); ++i)
            positions.push_back(i);
        return positions;
    }
    const std::int32_t count = packet[4] | (packet[5] << 8);
    Tidewell::Binary::ChangeCompressor kinds;
    kinds.Parse(packet, 7, count);
    std::size_t at = 7 + static_cast<std::size_t>(Tidewell::Binary::ChangeCompressor::CalculateSize(count));
    for (std::int32_t i = 0; i < count; ++i) {
        switch (kinds.Item(i)) {
        case Tidewell::Binary::EChange::Added:
            for (std::size_t b = 0; b < 4; ++b)
                positions.push_back(at + b);
            at += 8;
            break;
        case Tidewell::Binary::EChange::Destroyed:
            for (std::size_t b = 0; b < 4; ++b)
                positions.push_back(at + b);
            at += 4;
            break;
        case Tidewell::Binary::EChange::Updated: at += 4; break;
        case Tidewell::Binary::EChange::Event: at += 12; break; // type id, value, target
        }
    }
    return positions;
}

TEST(ReplicationProperty, DamagedPacketsAreRefusedWholeOrApplied)
{
    const std::int32_t steps = Steps(1000) / 2;
    for (const std::uint32_t seed : Seeds()) {
        Master master(seed + 1000);
        Replica replica(ClientOptions());
        Replica checked(PlainOptions());
        const Bytes first = master.Resync();
        ASSERT_TRUE(replica.Apply(first));
        ASSERT_TRUE(checked.Apply(first));
        Bytes previous = first;
        std::int32_t refused = 0;
        for (std::int32_t step = 1; step <= steps; ++step) {
            SCOPED_TRACE(Sys::Format("seed={0} step={1}", seed + 1000, step));
            const Bytes packet = master.Step();
            bool resync = false;
            for (Replica* r : {&replica, &checked}) {
                const auto before = StateOf(r->world);
                Bytes damaged;
                std::string fault;
                switch (master.Draw(4)) {
                case 0:
                    fault = "truncated";
                    damaged.assign(packet.begin(), packet.begin() + master.Draw(static_cast<std::uint32_t>(packet.size())));
                    break;
                case 1: {
                    fault = "flipped";
                    damaged = packet;
                    const std::vector<std::size_t> positions = FlippableBytes(packet);
                    damaged[positions[master.Draw(static_cast<std::uint32_t>(positions.size()))]] ^=
                        static_cast<std::uint8_t>(1u << master.Draw(8));
                    break;
                }
                case 2:
                    // A repeat of what the replica applied last (not after a resync: the replica
                    // never saw that packet).
                    fault = previous.empty() ? "none" : "repeated";
                    damaged = previous;
                    break;
                default:
                    fault = "none";
                    break;
                }
                if (fault != "none") {
                    const bool applied = r->Apply(damaged);
                    refused += applied ? 0 : 1;
                    if (!applied || fault == "repeated")
                        ASSERT_TRUE(Unchanged(before, StateOf(r->world))) << fault;
                    else if (fault == "flipped")
                        resync = true; // applied, perhaps to other objects: only a whole world says
                    else
                        FAIL() << "a truncated packet applied";
                }
            }
            if (resync) {
                const Bytes whole = master.SaveBinary();
                ASSERT_TRUE(replica.Apply(whole));
                ASSERT_TRUE(checked.Apply(whole));
                // The checked replica's snapshots now come from the whole world; the authoritative
                // ones still hold the objects that ended this step without being reported yet.
                checked.in.Shapshots()->ResetCrc();
            } else {
                ASSERT_TRUE(replica.Apply(packet)) << WorldSerializer::ToString(replica.in.LastResult());
                ASSERT_TRUE(checked.Apply(packet)) << WorldSerializer::ToString(checked.in.LastResult());
            }
            ASSERT_TRUE(SameWorld(master.world, replica.world, false));
            ASSERT_TRUE(SameWorld(master.world, checked.world, true));
            previous = resync ? Bytes() : packet;
        }
        EXPECT_GT(refused, steps / 4);
    }
}

TEST(ReplicationProperty, AnObjectMovedBetweenHoldersSurvivesEveryForm)
{
    // One stage, one step: item A hands its child to item B, both marked, the child unchanged.
    Master master(7);
    World<Stage>& world = master.world;
    auto& items = world.Root()->_items;
    for (int i = 0; i < 2; ++i)
        items.push_back(Tidewell::MakeObject<Item>(world.Stub()));
    items[0]->_child = Tidewell::MakeObject<Item>(world.Stub());
    world.Sync();
    Replica plain(PlainOptions());
    ASSERT_TRUE(plain.Apply(master.Resync()));
    const std::vector<std::uint8_t> before = JsonHelpers::SerializeRoot(world, Registry(), &Catalog(), nullptr);

    items[1]->_child = std::move(items[0]->_child);
    items[0]->MakeDirty();
    items[1]->MakeDirty();
    world.DoStep(master.changes);
    ASSERT_TRUE(master.out.Sync(master.changes));
    // The same step as a JSON document of updates, applied to a world loaded from the JSON form.
    Tidewell::Json::WorldSerializerJson json(world, Registry(), Resources());
    std::vector<std::uint8_t> document;
    document.resize(static_cast<std::size_t>(
        json.SaveChanges(document, master.changes, ETrackChange::All, Tidewell::Json::WorldSerializerJson::AllChannels)));
    ASSERT_TRUE(plain.Apply(master.Write()));
    EXPECT_TRUE(SameWorld(world, plain.world, true));

    const auto loaded = JsonHelpers::InstantiateRoot<Stage>(Registry(), &Catalog(), before, nullptr, {}, false);
    Tidewell::Json::WorldSerializerJson reader(*loaded, Registry(), Resources());
    reader.ApplyChanges(document, nullptr, EApplyFlag::None, nullptr);
    EXPECT_TRUE(SameWorld(world, *loaded, true));
    ASSERT_NE(loaded->Root()->_items[1]->_child, nullptr);
}

} // namespace
} // namespace Replication
