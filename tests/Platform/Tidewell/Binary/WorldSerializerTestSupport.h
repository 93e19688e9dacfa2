#pragma once
// An authoritative test world and its replica, each with its world serializer, and helpers to
// compare the two worlds object by object.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Tidewell/Binary/FieldsInfoBinaryExtensions.h"
#include "Platform/Tidewell/Binary/Serializer.h"
#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/Binary/WorldSerializer.h"
#include "Platform/Tidewell/World/World.h"
#include "Platform/Tidewell/World/WorldChanges.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"
#include "Support/Tidewell/WorldSerializerTestTypes.h"

namespace SerializerTest {

using Bytes = std::vector<std::uint8_t>;
using Tidewell::Binary::WorldSerializer;
using Result = WorldSerializer::EPacketResult;

inline const std::shared_ptr<Tidewell::Binary::TypeRegistry>& Registry()
{
    static const std::shared_ptr<Tidewell::Binary::TypeRegistry> registry = Tidewell::Binary::TypeRegistry::Create<Board>();
    return registry;
}

inline Bytes ToBytes(const Tidewell::Binary::SerializableByteSpan& span)
{
    const auto bytes = span.AsSpan();
    return Bytes(bytes.begin(), bytes.end());
}

inline Tidewell::Binary::SerializableByteSpan FromBytes(const Bytes& bytes)
{
    return Tidewell::Binary::SerializableByteSpan(std::make_shared<const Bytes>(bytes));
}

// The object's full form, references as ids: equal forms mean equal replicated state.
inline Bytes FullForm(const Tidewell::WorldObject& obj)
{
    const Tidewell::Binary::FieldsInfo* info = Registry()->GetFieldsByType(obj.GetType());
    EXPECT_NE(info, nullptr) << obj.GetType().FullName();
    if (!info)
        return {};
    Tidewell::Binary::Serializer writer(Registry()->FieldsFunc(), Registry()->CrcFunc(), 1 << 20);
    Tidewell::Binary::FieldsInfoBinaryExtensions::Serialize(*info, obj, writer);
    const auto written = writer.Written();
    return Bytes(written.begin(), written.end());
}

// Every live object of `expected` lives in `actual` under the same id, with the same type and the
// same field values, and `actual` has no other live object.
inline void ExpectSameObjects(const Tidewell::ISerializableWorld& expected, const Tidewell::ISerializableWorld& actual)
{
    std::int32_t live = 0;
    for (const auto& [id, entry] : expected.Objects()) {
        const auto obj = entry.lock();
        if (!obj)
            continue;
        ++live;
        const std::weak_ptr<Tidewell::WorldObject>* other = actual.Objects().Find(id);
        ASSERT_NE(other, nullptr) << "id " << id;
        const auto copy = other->lock();
        ASSERT_NE(copy, nullptr) << "id " << id;
        EXPECT_EQ(&copy->GetType(), &obj->GetType()) << "id " << id;
        EXPECT_EQ(copy->Id(), id);
        EXPECT_EQ(FullForm(*copy), FullForm(*obj)) << "id " << id;
    }
    std::int32_t liveCopies = 0;
    for (const auto& [id, entry] : actual.Objects())
        liveCopies += entry.lock() ? 1 : 0;
    EXPECT_EQ(liveCopies, live);
}

// The replicated state of a world: its step and every live object's id, type and full form.
inline std::map<std::uint32_t, std::pair<const Sys::TypeInfo*, Bytes>> StateOf(const Tidewell::ISerializableWorld& world)
{
    std::map<std::uint32_t, std::pair<const Sys::TypeInfo*, Bytes>> state;
    state[0] = {nullptr, Bytes{static_cast<std::uint8_t>(world.Step()), static_cast<std::uint8_t>(world.Step() >> 8)}};
    for (const auto& [id, entry] : world.Objects())
        if (const auto obj = entry.lock())
            state[id] = {&obj->GetType(), FullForm(*obj)};
    return state;
}

// An authoritative world of root `TRoot` with snapshots, and a replica as the clients keep it (no
// snapshots, no writer capacity, strong references), both written by `registry`.
template <class TRoot>
struct RootMatch {
    static WorldSerializer::Options ServerOptions()
    {
        WorldSerializer::Options options;
        return options;
    }
    static WorldSerializer::Options ClientOptions()
    {
        WorldSerializer::Options options;
        options.CapacityTotal = 0;
        options.EnableSnaphots = false;
        options.HoldStrongReferences = true;
        return options;
    }

    explicit RootMatch(std::shared_ptr<Tidewell::Binary::TypeRegistry> registry,
                       WorldSerializer::Options serverOptions = ServerOptions(),
                       WorldSerializer::Options clientOptions = ClientOptions())
        : registry_(std::move(registry)), serverOptions_(serverOptions), clientOptions_(clientOptions)
    {
        // The construction is folded away: the first packet is the whole world.
        server.Sync(&changes);
        changes.Clear();
    }

    std::shared_ptr<TRoot> Root() const { return server.Root(); }
    std::shared_ptr<TRoot> ClientRoot() const { return client.Root(); }

    // The whole world as the first packet of a match.
    Bytes Resync()
    {
        changes.Clear();
        EXPECT_TRUE(out.Resync(&changes));
        Bytes packet;
        packet.resize(static_cast<std::size_t>(out.SaveChanges(packet, changes, Tidewell::ETrackChange::All,
                                                               WorldSerializer::AllChannels)));
        changes.Clear();
        return packet;
    }

    // One step of the authoritative world into a packet for `channel`.
    Bytes Step(std::uint32_t channel = WorldSerializer::AllChannels)
    {
        server.DoStep(changes);
        EXPECT_TRUE(out.Sync(changes));
        Bytes packet;
        packet.resize(static_cast<std::size_t>(
            out.SaveChanges(packet, changes, Tidewell::ETrackChange::All, channel)));
        lastStepChanges = changes.Count();
        changes.Clear();
        return packet;
    }

    bool Apply(const Bytes& packet, Tidewell::EApplyFlag flags = Tidewell::EApplyFlag::None)
    {
        clientChanges.Clear();
        return in.ApplyChanges(FromBytes(packet), &clientChanges, &unapplied, flags);
    }

    void Process(const std::shared_ptr<Tidewell::WorldCommand>& cmd) { EXPECT_TRUE(server.Process(1, 0, cmd)); }

    std::shared_ptr<Tidewell::Binary::TypeRegistry> registry_;
    WorldSerializer::Options serverOptions_;
    WorldSerializer::Options clientOptions_;
    Tidewell::World<TRoot> server{0.5f, Tidewell::EWorldFlags::FullMask};
    Tidewell::World<TRoot> client{0.0f, Tidewell::EWorldFlags::None};
    WorldSerializer out{server, registry_, {}, &serverOptions_};
    WorldSerializer in{client, registry_, {}, &clientOptions_};
    Tidewell::WorldChanges changes;
    Tidewell::WorldChanges clientChanges;
    Tidewell::Binary::UnappliedUpdates unapplied;
    std::int32_t lastStepChanges = 0;
};

// The board match most tests play.
struct Match : RootMatch<Board> {
    explicit Match(WorldSerializer::Options serverOptions = ServerOptions(),
                   WorldSerializer::Options clientOptions = ClientOptions())
        : RootMatch<Board>(Registry(), serverOptions, clientOptions)
    {
    }
};

} // namespace SerializerTest
