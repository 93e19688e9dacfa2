/*
 * Describes the village's types to the type system and gives the root its behaviour. The
 * constructor makes two buildings, then registers one handler per command and subscribes the step
 * counter. A handler changes the buildings, marks what it changed as dirty and returns true, or
 * returns false when its target cannot be used. NoteCommand is described but gets no handler here.
 */
#include "Support/TestVillage.h"

#include <algorithm>

#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(TestWorld::Building, "TestWorld.Building")
{
    t.Module("TestWorld").Base<Tidewell::WorldObject>();
    t.Field("level", &Building::level).SerializeField();
    t.Field("name", &Building::name).SerializeField();
    t.Field("output", &Building::output).SerializeField();
}

SYS_DEFINE_TYPE(TestWorld::BuildCommand, "TestWorld.BuildCommand")
{
    t.Module("TestWorld").Base<Tidewell::WorldCommand>();
    t.Field("level", &BuildCommand::level);
}

SYS_DEFINE_TYPE(TestWorld::UpgradeCommand, "TestWorld.UpgradeCommand")
{
    t.Module("TestWorld").Base<Tidewell::WorldCommand>();
    t.Field("target", &UpgradeCommand::target);
    t.Field("levels", &UpgradeCommand::levels);
}

SYS_DEFINE_TYPE(TestWorld::DemolishCommand, "TestWorld.DemolishCommand")
{
    t.Module("TestWorld").Base<Tidewell::WorldCommand>();
    t.Field("target", &DemolishCommand::target);
}

SYS_DEFINE_TYPE(TestWorld::StrayCommand, "TestWorld.StrayCommand")
{
    t.Module("TestWorld").Base<Tidewell::WorldCommand>();
}

SYS_DEFINE_TYPE(TestWorld::NoteCommand, "TestWorld.NoteCommand")
{
    t.Module("TestWorld").Base<Tidewell::WorldCommand>();
    t.Field("data", &NoteCommand::data);
}

SYS_DEFINE_TYPE(TestWorld::VillageEvent, "TestWorld.VillageEvent")
{
    // Abstract, because it only groups the village's events; UpgradedEvent is the concrete one.
    t.Module("TestWorld").Base<Tidewell::WorldEvent>().Abstract();
}

SYS_DEFINE_TYPE(TestWorld::UpgradedEvent, "TestWorld.UpgradedEvent")
{
    t.Module("TestWorld").Base<VillageEvent>();
    t.Field("levels", &UpgradedEvent::levels);
}

SYS_DEFINE_TYPE(TestWorld::Village, "TestWorld.Village")
{
    t.Module("TestWorld").Base<Tidewell::WorldRootObject>();
    t.Field("buildings", &Village::buildings).SerializeField();
    t.Field("ticks", &Village::ticks).SerializeField();
    t.Field("stray", &Village::stray).NonSerialized();
    t.Field("initialized", &Village::initialized).NonSerialized();
}

namespace TestWorld {

Village::Village(Tidewell::IWorld& world) : WorldRootObject(world)
{
    // Creation order gives the hall id 2 and the mill id 3, so an object made before them would
    // shift both.
    buildings.push_back(Tidewell::MakeObject<Building>(world, 1, "hall"));
    buildings.push_back(Tidewell::MakeObject<Building>(world, 2, "mill"));
    buildings.back()->output = 0.1f;
    // The handlers capture this as a raw pointer, so they must not run once the village is gone.
    world.RegisterCommand<BuildCommand>([this](std::uint32_t, std::uint32_t, const std::shared_ptr<BuildCommand>& cmd) {
        buildings.push_back(Tidewell::MakeObject<Building>(*World(), cmd->level, "house"));
        MakeDirty();
        return true;
    });
    world.RegisterCommand<UpgradeCommand>(
        [this](std::uint32_t, std::uint32_t, const std::shared_ptr<UpgradeCommand>& cmd) {
            // The target may be missing or already destroyed by an earlier command; the check must
            // come before the first use of it.
            if (!cmd->target || cmd->target->IsDestroyed())
                return false;
            // An upgrade of the mill by 3 takes its level from 2 to 5, and the event carries the
            // 3, not the new level.
            cmd->target->level += cmd->levels;
            cmd->target->MakeDirty();
            World()->SendEvent(Sys::MakeShared<UpgradedEvent>(cmd->target, cmd->levels));
            return true;
        });
    world.RegisterCommand<DemolishCommand>(
        [this](std::uint32_t, std::uint32_t, const std::shared_ptr<DemolishCommand>& cmd) {
            // Compares pointers, not contents, so a building already demolished is no longer found
            // and a repeated command returns false.
            const auto it = std::find(buildings.begin(), buildings.end(), cmd->target);
            if (it == buildings.end())
                return false;
            (*it)->Destroy();
            // Erased after Destroy, because erasing invalidates the iterator that Destroy is
            // called through.
            buildings.erase(it);
            MakeDirty();
            return true;
        });
    world.RegisterCommand<StrayCommand>([this](std::uint32_t, std::uint32_t, const std::shared_ptr<StrayCommand>&) {
        // A second command replaces the first object in this field.
        stray = Tidewell::MakeObject<Stray>(*World());
        return true;
    });
    Subscribe(&Village::OnStep, 0);
}

bool Village::OnStep(float)
{
    ++ticks;
    MakeDirty();
    return true;
}

const Sys::TypeInfo* Village::EventsParentType() const
{
    return &Sys::TypeOf<VillageEvent>();
}

} // namespace TestWorld
