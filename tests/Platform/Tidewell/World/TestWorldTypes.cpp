/*
 * Describes the world test types to the type system and gives the test root its behaviour. The
 * descriptions set the base type of each class and, for the card and the root, which fields are
 * serialized. The root's constructor creates two cards and registers handlers for two commands,
 * which work on the same card list when the world runs them.
 */
#include "TestWorldTypes.h"

#include "Shared/Base/Sys/Types/TypeBuilder.h"

// Level, power and child are part of the saved state. The parent link and the counters are
// described but marked as not serialized, so they are absent from a saved card.
SYS_DEFINE_TYPE(WorldTest::Card, "WorldTest.Card")
{
    t.Module("WorldTest").Base<Tidewell::WorldObject>().Serializable();
    t.Field("level", &Card::level).SerializeField();
    t.Field("power", &Card::power).SerializeField();
    t.Field("child", &Card::child).SerializeField();
    t.Field("parent", &Card::parent).NonSerialized();
    t.Field("destroyCalls", &Card::destroyCalls).NonSerialized();
    t.Field("disposeCalls", &Card::disposeCalls).NonSerialized();
    t.Field("steps", &Card::steps).NonSerialized();
    t.Field("keepStepping", &Card::keepStepping).NonSerialized();
}

SYS_DEFINE_TYPE(WorldTest::BrokenCard, "WorldTest.BrokenCard")
{
    t.Module("WorldTest").Base<Card>();
}

SYS_DEFINE_TYPE(WorldTest::PlayCommand, "WorldTest.PlayCommand")
{
    t.Module("WorldTest").Base<Tidewell::WorldCommand>();
    t.Field("cardIndex", &PlayCommand::cardIndex);
}

SYS_DEFINE_TYPE(WorldTest::LatePlayCommand, "WorldTest.LatePlayCommand")
{
    t.Module("WorldTest").Base<PlayCommand>();
}

SYS_DEFINE_TYPE(WorldTest::SpawnCommand, "WorldTest.SpawnCommand")
{
    t.Module("WorldTest").Base<Tidewell::WorldCommand>();
}

// Abstract, since it serves as the common base: HitEvent derives from it and HealEvent from
// HitEvent, so both count as its kind.
SYS_DEFINE_TYPE(WorldTest::TestEvent, "WorldTest.TestEvent")
{
    t.Module("WorldTest").Base<Tidewell::WorldEvent>().Abstract();
}

SYS_DEFINE_TYPE(WorldTest::HitEvent, "WorldTest.HitEvent")
{
    t.Module("WorldTest").Base<TestEvent>();
    t.Field("amount", &HitEvent::amount);
}

SYS_DEFINE_TYPE(WorldTest::HealEvent, "WorldTest.HealEvent")
{
    t.Module("WorldTest").Base<HitEvent>();
}

// Only the card list is saved; the records of what the handlers did stay with the instance that
// ran them.
SYS_DEFINE_TYPE(WorldTest::Root, "WorldTest.Root")
{
    t.Module("WorldTest").Base<Tidewell::WorldRootObject>().Serializable();
    t.Field("cards", &Root::cards).SerializeField();
    t.Field("initialized", &Root::initialized).NonSerialized();
    t.Field("handled", &Root::handled).NonSerialized();
    t.Field("stopped", &Root::stopped).NonSerialized();
}

SYS_DEFINE_TYPE(WorldTest::BlankOnlyRoot, "WorldTest.BlankOnlyRoot")
{
    t.Module("WorldTest").Base<Tidewell::WorldRootObject>();
}

namespace WorldTest {

// Both handlers capture `this`, so they may run only while this root is alive.
Root::Root(Tidewell::IWorld& world) : WorldRootObject(world)
{
    cards.push_back(Tidewell::MakeObject<Card>(world, 1));
    cards.push_back(Tidewell::MakeObject<Card>(world, 2));
    world.RegisterCommand<PlayCommand>(
        [this](std::uint32_t playerId, std::uint32_t delayInMs, const std::shared_ptr<PlayCommand>& cmd) {
            // The bounds are tested when the command runs. With the first two cards, 0 and 1 are
            // accepted, while -1 and 2 return false and leave no record; after one spawn, 2 is
            // valid as well.
            if (cmd->cardIndex < 0 || cmd->cardIndex >= static_cast<std::int32_t>(cards.size()))
                return false;
            // Player 1 with a delay of 50 on card 0 is recorded as "play 1 50 0".
            handled.push_back("play " + std::to_string(playerId) + " " + std::to_string(delayInMs) + " " +
                              std::to_string(cmd->cardIndex));
            cards[static_cast<std::size_t>(cmd->cardIndex)]->SetLevel(cards[static_cast<std::size_t>(cmd->cardIndex)]->level + 1);
            return true;
        });
    world.RegisterCommand<SpawnCommand>([this](std::uint32_t, std::uint32_t, const std::shared_ptr<SpawnCommand>&) {
        // The constructor's `world` parameter is not captured, so the handler reaches the world
        // through the root itself.
        cards.push_back(Tidewell::MakeObject<Card>(*World(), 1));
        return true;
    });
}

const Sys::TypeInfo* Root::EventsParentType() const
{
    return &Sys::TypeOf<TestEvent>();
}

} // namespace WorldTest
