/*
 * Describes the camp world's types to the type system, with the fields that are serialized, and
 * gives a new camp its two tents.
 */
#include "ProgressTestTypes.h"

#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(ProgressTest::Tent, "ProgressTest.Tent")
{
    t.Module("ProgressTest").Base<Tidewell::WorldObject>();
    t.Field("size", &Tent::size).SerializeField();
    t.Field("name", &Tent::name).SerializeField();
}

SYS_DEFINE_TYPE(ProgressTest::Stray, "ProgressTest.Stray")
{
    t.Module("ProgressTest").Base<Tidewell::WorldObject>();
}

SYS_DEFINE_TYPE(ProgressTest::Camp, "ProgressTest.Camp")
{
    t.Module("ProgressTest").Base<Tidewell::WorldRootObject>();
    t.Field("tents", &Camp::tents).SerializeField();
    t.Field("gold", &Camp::gold).SerializeField();
    // Kept out of the serialized fields, unlike the two above.
    t.Field("stray", &Camp::stray).NonSerialized();
}

namespace ProgressTest {

Camp::Camp(Tidewell::IWorld& world) : WorldRootObject(world)
{
    // The order of these calls decides the ids: the scout's tent gets 2, the smith's 3.
    tents.push_back(Tidewell::MakeObject<Tent>(world, 2, "scout"));
    tents.push_back(Tidewell::MakeObject<Tent>(world, 4, "smith"));
}

} // namespace ProgressTest
