#include "FuzzWorld.h"

#include <cstdio>
#include <cstdlib>

#include "Platform/Tidewell/World/WorldChanges.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace FuzzWorld {

SYS_DEFINE_TYPE_OF(EKind, "FuzzWorld.EKind")
{
    t.Module("FuzzWorld").Member("Fire", EKind::Fire).Member("Ice", EKind::Ice).Member("Storm", EKind::Storm);
}

} // namespace FuzzWorld

using namespace FuzzWorld;

SYS_DEFINE_TYPE(FuzzWorld::Spot, "FuzzWorld.Spot")
{
    t.Module("FuzzWorld").Serializable();
    t.Field("X", &Spot::X);
    t.Field("Y", &Spot::Y);
}

SYS_DEFINE_TYPE(FuzzWorld::Item, "FuzzWorld.Item")
{
    t.Module("FuzzWorld").Base<Tidewell::WorldObject>();
    t.Field("hp", &Item::hp).SerializeField();
    t.Field("gold", &Item::gold).SerializeField();
    t.Field("level", &Item::level).SerializeField();
    t.Field("speed", &Item::speed).SerializeField();
    t.Field("exact", &Item::exact).SerializeField().FullPrecision().Channel(2);
    t.Field("alive", &Item::alive).SerializeField();
    t.Field("kind", &Item::kind).SerializeField();
    t.Field("name", &Item::name).SerializeField();
    t.Field("spot", &Item::spot).SerializeField();
    t.Field("position", &Item::position).SerializeField();
    t.Field("when", &Item::when).SerializeField();
    t.Field("marks", &Item::marks).SerializeField();
    t.Field("kinds", &Item::kinds).SerializeField();
    t.Field("labels", &Item::labels).SerializeField();
    t.Field("spots", &Item::spots).SerializeField();
    t.Field("nested", &Item::nested).SerializeField();
    t.Field("row", &Item::row).SerializeField();
    t.Field("ids", &Item::ids).SerializeField();
    t.Field("tags", &Item::tags).SerializeField();
    t.Field("items", &Item::items).SerializeField();
    t.Field("child", &Item::child).SerializeField();
    t.Field("parent", &Item::parent).SerializeField();
}

SYS_DEFINE_TYPE(FuzzWorld::SpawnCommand, "FuzzWorld.SpawnCommand")
{
    t.Module("FuzzWorld").Base<Tidewell::WorldCommand>();
    t.Field("hp", &SpawnCommand::hp);
    t.Field("name", &SpawnCommand::name);
    t.Field("linked", &SpawnCommand::linked);
}

SYS_DEFINE_TYPE(FuzzWorld::EditCommand, "FuzzWorld.EditCommand")
{
    t.Module("FuzzWorld").Base<Tidewell::WorldCommand>();
    t.Field("index", &EditCommand::index);
    t.Field("hp", &EditCommand::hp);
    t.Field("kind", &EditCommand::kind);
    t.Field("label", &EditCommand::label);
    t.Field("spot", &EditCommand::spot);
    t.Field("marks", &EditCommand::marks);
}

SYS_DEFINE_TYPE(FuzzWorld::MoveCommand, "FuzzWorld.MoveCommand")
{
    t.Module("FuzzWorld").Base<Tidewell::WorldCommand>();
    t.Field("from", &MoveCommand::from);
    t.Field("to", &MoveCommand::to);
}

SYS_DEFINE_TYPE(FuzzWorld::DropCommand, "FuzzWorld.DropCommand")
{
    t.Module("FuzzWorld").Base<Tidewell::WorldCommand>();
    t.Field("index", &DropCommand::index);
}

SYS_DEFINE_TYPE(FuzzWorld::ItemEvent, "FuzzWorld.ItemEvent")
{
    t.Module("FuzzWorld").Base<Tidewell::WorldEvent>();
    t.Field("amount", &ItemEvent::amount);
}

SYS_DEFINE_TYPE(FuzzWorld::Root, "FuzzWorld.Root")
{
    t.Module("FuzzWorld").Base<Tidewell::WorldRootObject>();
    t.Field("items", &Root::items).SerializeField();
    t.Field("turn", &Root::turn).SerializeField();
    t.Field("byName", &Root::byName).SerializeField();
}

namespace FuzzWorld {

namespace {

// The item at `index` of `items`, or null.
std::shared_ptr<Item> At(const std::vector<std::shared_ptr<Item>>& items, std::int32_t index)
{
    return index >= 0 && index < static_cast<std::int32_t>(items.size()) ? items[static_cast<std::size_t>(index)]
                                                                         : nullptr;
}

} // namespace

Root::Root(Tidewell::IWorld& world) : WorldRootObject(world)
{
    auto first = Tidewell::MakeObject<Item>(world, 10);
    first->name = "first";
    first->child = Tidewell::MakeObject<Item>(world, 5);
    first->child->parent = first;
    items.push_back(first);
    items.push_back(Tidewell::MakeObject<Item>(world, 20));
    byName.Add(first->name, first);

    world.RegisterCommand<SpawnCommand>([this](std::uint32_t, std::uint32_t, const std::shared_ptr<SpawnCommand>& cmd) {
        auto item = Tidewell::MakeObject<Item>(*World(), cmd->hp);
        item->name = cmd->name;
        if (cmd->linked) {
            item->child = Tidewell::MakeObject<Item>(*World(), cmd->hp / 2);
            item->child->parent = item;
        }
        items.push_back(item);
        byName.Set(cmd->name, item);
        ++turn;
        MakeDirty();
        return true;
    });
    world.RegisterCommand<EditCommand>([this](std::uint32_t, std::uint32_t, const std::shared_ptr<EditCommand>& cmd) {
        const auto item = At(items, cmd->index);
        if (!item)
            return false;
        item->hp = cmd->hp;
        item->gold += cmd->hp;
        item->level = static_cast<std::uint8_t>(cmd->hp);
        item->speed = static_cast<float>(cmd->spot.Y);
        item->exact = cmd->spot.Y / 3.0;
        item->alive = cmd->hp > 0;
        item->kind = cmd->kind;
        item->spot = cmd->spot;
        item->position = {cmd->spot.Y, static_cast<float>(cmd->spot.X), 1.5f};
        item->when = Sys::DateTime(2024, 5, 1).AddSeconds(cmd->spot.X & 0xFFFF);
        item->marks = cmd->marks;
        item->kinds.push_back(cmd->kind);
        item->labels.push_back(cmd->label);
        item->spots.push_back(cmd->spot);
        item->nested.push_back(cmd->marks);
        item->row = Sys::Array<std::int32_t>(cmd->marks.size());
        for (std::size_t i = 0; i < cmd->marks.size(); ++i)
            item->row[i] = cmd->marks[i];
        item->ids.Add(cmd->hp);
        item->ids.Remove(cmd->spot.X);
        item->tags.Set(cmd->hp, cmd->label);
        item->MakeDirty();
        World()->SendEvent(Sys::MakeShared<ItemEvent>(item, cmd->hp));
        return true;
    });
    world.RegisterCommand<MoveCommand>([this](std::uint32_t, std::uint32_t, const std::shared_ptr<MoveCommand>& cmd) {
        const auto item = At(items, cmd->from);
        const auto holder = At(items, cmd->to);
        if (!item || !holder || item == holder)
            return false;
        items.erase(items.begin() + cmd->from);
        holder->items.push_back(item);
        holder->MakeDirty();
        MakeDirty();
        return true;
    });
    world.RegisterCommand<DropCommand>([this](std::uint32_t, std::uint32_t, const std::shared_ptr<DropCommand>& cmd) {
        const auto item = At(items, cmd->index);
        if (!item)
            return false;
        item->Destroy();
        items.erase(items.begin() + cmd->index);
        MakeDirty();
        return true;
    });
}

const Sys::TypeInfo* Root::EventsParentType() const { return &Sys::TypeOf<ItemEvent>(); }

const std::shared_ptr<Tidewell::Binary::TypeRegistry>& Registry()
{
    static const std::shared_ptr<Tidewell::Binary::TypeRegistry> registry = [] {
        auto created = Tidewell::Binary::TypeRegistry::Create<Root>();
        // A field kind the serializers refuse would leave the targets fuzzing nothing.
        if (const auto errors = created->Errors()) {
            for (const auto& error : *errors)
                std::fprintf(stderr, "fuzz world type error: %s.%s: %s\n", error.Type ? error.Type->FullName().c_str() : "?",
                             error.Field ? error.Field->Name().c_str() : "?", error.Reason.c_str());
            std::abort();
        }
        return created;
    }();
    return registry;
}

std::unique_ptr<Tidewell::World<Root>> SampleWorld()
{
    auto world = std::make_unique<Tidewell::World<Root>>(0.5f, Tidewell::EWorldFlags::FullMask);
    Tidewell::WorldChanges changes;
    world->Sync(&changes);
    changes.Clear();
    auto spawn = Sys::MakeShared<SpawnCommand>();
    spawn->hp = 7;
    spawn->name = "third";
    spawn->linked = true;
    auto edit = Sys::MakeShared<EditCommand>();
    edit->index = 1;
    edit->hp = 42;
    edit->kind = EKind::Storm;
    edit->label = "edited";
    edit->spot = {3, 0.25f};
    edit->marks = {1, -2, 3};
    auto move = Sys::MakeShared<MoveCommand>();
    move->from = 2;
    move->to = 0;
    for (const std::shared_ptr<Tidewell::WorldCommand>& cmd :
         std::initializer_list<std::shared_ptr<Tidewell::WorldCommand>>{spawn, edit, move}) {
        world->Process(0, 0, cmd);
        world->DoStep(changes);
        changes.Clear();
    }
    return world;
}

} // namespace FuzzWorld
