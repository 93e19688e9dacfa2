/*
 * Registers the reflected fields of a small test world and gives its root the behaviour that tests
 * drive through commands. The field tables mark what a piece and the board serialize, and what
 * they keep to themselves. Building a board on a world makes two pieces and registers one handler
 * per command. Each handler changes the pieces, marks the changed object dirty and returns whether
 * it accepted the command; a hit also sends an event.
 */
#include "Support/Tidewell/WorldSerializerTestTypes.h"

#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(SerializerTest::Piece, "SerializerTest.Piece")
{
    t.Module("SerializerTest").Base<Tidewell::WorldObject>();
    t.Field("hp", &Piece::hp).SerializeField();
    t.Field("speed", &Piece::speed).SerializeField();
    t.Field("exact", &Piece::exact).SerializeField().FullPrecision().Channel(2);
    t.Field("name", &Piece::name).SerializeField();
    t.Field("marks", &Piece::marks).SerializeField();
    t.Field("child", &Piece::child).SerializeField();
    t.Field("parent", &Piece::parent).SerializeField();
    t.Field("scratch", &Piece::scratch).NonSerialized();
}

SYS_DEFINE_TYPE(SerializerTest::Stray, "SerializerTest.Stray")
{
    t.Module("SerializerTest").Base<Tidewell::WorldObject>();
}

SYS_DEFINE_TYPE(SerializerTest::SpawnCommand, "SerializerTest.SpawnCommand")
{
    t.Module("SerializerTest").Base<Tidewell::WorldCommand>();
    t.Field("hp", &SpawnCommand::hp);
    t.Field("linked", &SpawnCommand::linked);
}

SYS_DEFINE_TYPE(SerializerTest::HitCommand, "SerializerTest.HitCommand")
{
    t.Module("SerializerTest").Base<Tidewell::WorldCommand>();
    t.Field("index", &HitCommand::index);
    t.Field("amount", &HitCommand::amount);
}

SYS_DEFINE_TYPE(SerializerTest::DropCommand, "SerializerTest.DropCommand")
{
    t.Module("SerializerTest").Base<Tidewell::WorldCommand>();
    t.Field("index", &DropCommand::index);
}

SYS_DEFINE_TYPE(SerializerTest::BoardEvent, "SerializerTest.BoardEvent")
{
    t.Module("SerializerTest").Base<Tidewell::WorldEvent>().Abstract();
}

SYS_DEFINE_TYPE(SerializerTest::HitEvent, "SerializerTest.HitEvent")
{
    t.Module("SerializerTest").Base<BoardEvent>();
    t.Field("amount", &HitEvent::amount);
}

SYS_DEFINE_TYPE(SerializerTest::Board, "SerializerTest.Board")
{
    t.Module("SerializerTest").Base<Tidewell::WorldRootObject>();
    t.Field("pieces", &Board::pieces).SerializeField();
    t.Field("turn", &Board::turn).SerializeField();
    t.Field("stray", &Board::stray).NonSerialized();
    t.Field("initialized", &Board::initialized).NonSerialized();
}

namespace SerializerTest {

// The handlers capture this board by its raw pointer, so they may run only while it lives. A board
// made with the Blank constructor registers none and starts without pieces.
Board::Board(Tidewell::IWorld& world) : WorldRootObject(world)
{
    pieces.push_back(Tidewell::MakeObject<Piece>(world, 10));
    pieces.push_back(Tidewell::MakeObject<Piece>(world, 20));
    world.RegisterCommand<SpawnCommand>([this](std::uint32_t, std::uint32_t, const std::shared_ptr<SpawnCommand>& cmd) {
        auto piece = Tidewell::MakeObject<Piece>(*World(), cmd->hp);
        // The child gets half the hp by integer division, so 15 gives 7. Its link back is weak, so
        // parent and child do not keep each other alive.
        if (cmd->linked) {
            piece->child = Tidewell::MakeObject<Piece>(*World(), cmd->hp / 2);
            piece->child->parent = piece;
        }
        pieces.push_back(piece);
        MakeDirty();
        return true;
    });
    world.RegisterCommand<HitCommand>([this](std::uint32_t, std::uint32_t, const std::shared_ptr<HitCommand>& cmd) {
        // A negative index or one past the end is refused before anything changes. With two
        // pieces, 0 and 1 pass and 2 fails.
        if (cmd->index < 0 || cmd->index >= static_cast<std::int32_t>(pieces.size()))
            return false;
        const std::shared_ptr<Piece>& piece = pieces[static_cast<std::size_t>(cmd->index)];
        piece->hp -= cmd->amount;
        piece->marks.push_back(cmd->amount);
        // Only the piece is marked, since the board's own fields stay as they were. Spawn and drop
        // change the list and so mark the board.
        piece->MakeDirty();
        World()->SendEvent(Sys::MakeShared<HitEvent>(piece, cmd->amount));
        return true;
    });
    world.RegisterCommand<DropCommand>([this](std::uint32_t, std::uint32_t, const std::shared_ptr<DropCommand>& cmd) {
        if (cmd->index < 0 || cmd->index >= static_cast<std::int32_t>(pieces.size()))
            return false;
        // Destroy comes first because erase gives up the board's reference. Later pieces then move
        // down by one: after dropping 0, the old piece 1 answers to index 0.
        pieces[static_cast<std::size_t>(cmd->index)]->Destroy();
        pieces.erase(pieces.begin() + cmd->index);
        MakeDirty();
        return true;
    });
}

const Sys::TypeInfo* Board::EventsParentType() const
{
    return &Sys::TypeOf<BoardEvent>();
}

} // namespace SerializerTest
