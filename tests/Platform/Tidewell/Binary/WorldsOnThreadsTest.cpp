// Independent worlds on several threads of one process: a world stepped on its own thread while
// another steps beside it ends exactly as the same world stepped alone. Commands travel in their
// binary form, the authoritative world replicates into a replica, and the commands' amounts come
// from formulas evaluated through the shared formula cache.

#include <cstdint>
#include <exception>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Tidewell/Binary/TypeSerializer.h"
#include "Shared/Base/Runtime/Expressions/IContext.h"
#include "Shared/Base/Runtime/Expressions/ParseHost.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Random/Random.h"
#include "WorldSerializerTestSupport.h"

namespace SerializerTest {
namespace {

using Platform::Expressions::DynamicValue;

// The names a formula about one piece may use.
class PieceContext final : public Platform::Expressions::IContext {
public:
    PieceContext(const Piece& piece, const Board& board) : _piece(piece), _board(board) {}

    using IContext::GetVariable;
    bool GetVariable(std::string_view path, DynamicValue& value) override
    {
        if (path == "hp")
            value = DynamicValue(_piece.hp);
        else if (path == "marks")
            value = DynamicValue(static_cast<std::int32_t>(_piece.marks.size()));
        else if (path == "turn")
            value = DynamicValue(_board.turn);
        else
            return false;
        return true;
    }
    Platform::Expressions::FunctionRoutine GetFunction(std::string_view) override { return {}; }

private:
    const Piece& _piece;
    const Board& _board;
};

// Everything a run shows of its world: each step's packet and world checksum, what the formulas
// gave, and at the end the whole world as a first packet and the replica's objects.
struct RunLog {
    std::vector<Bytes> packets;
    std::vector<std::uint32_t> checksums;
    std::vector<std::int32_t> amounts;
    Bytes resync;
    std::vector<Bytes> replica;
};

std::shared_ptr<Tidewell::WorldCommand> NextCommand(Sys::Random& random, const Board& board, std::int32_t step,
                                                    RunLog& log)
{
    const auto count = static_cast<std::int32_t>(board.pieces.size());
    const std::int32_t kind = random.Next(4);
    if (kind == 0 || count == 0)
        return Sys::MakeShared<SpawnCommand>(random.Next(5, 40), random.Next(2) == 1);
    const std::int32_t index = random.Next(count);
    if (kind == 3 && count > 3)
        return Sys::MakeShared<DropCommand>(index);
    // A handful of texts, each met first by whichever thread gets there first.
    const std::string formula = Sys::Format("(hp * {0} + marks * 3 + turn) % 11 + 1", step % 7 + 2);
    PieceContext context(*board.pieces[static_cast<std::size_t>(index)], board);
    const std::int32_t amount = Platform::Expressions::ParseHost::Eval(formula, context).ToInt32();
    log.amounts.push_back(amount);
    return Sys::MakeShared<HitCommand>(index, amount);
}

RunLog Play(std::int32_t seed, std::int32_t steps)
{
    RunLog log;
    Match m;
    EXPECT_TRUE(m.Apply(m.Resync()));
    Tidewell::Binary::TypeSerializer commands(Registry(), {});
    Sys::Random random(seed);
    for (std::int32_t step = 0; step < steps; ++step) {
        const auto command = NextCommand(random, *m.Root(), step, log);
        // As a client sends it: written, read back, then processed.
        Tidewell::Binary::Serializer writer = commands.CreateSerializer(256);
        commands.Serialize(*command, writer);
        const Bytes sent(writer.Written().begin(), writer.Written().end());
        Tidewell::Binary::Deserializer reader = commands.CreateDeserializer({});
        reader.Fill(sent, 0, static_cast<std::int32_t>(sent.size()));
        const auto received = std::dynamic_pointer_cast<Tidewell::WorldCommand>(commands.Deserialize(reader).Instance);
        EXPECT_NE(received, nullptr);
        if (!received)
            break;
        m.Process(received);
        m.Root()->turn = step;
        m.Root()->MakeDirty();
        log.packets.push_back(m.Step());
        log.checksums.push_back(m.out.SnapshotCrc());
        EXPECT_TRUE(m.Apply(log.packets.back()));
    }
    log.resync = m.Resync();
    for (const auto& [id, entry] : m.client.Objects())
        if (const auto obj = entry.lock())
            log.replica.push_back(FullForm(*obj));
    return log;
}

TEST(WorldsOnThreads, EachWorldEndsAsItDoesAlone)
{
    constexpr std::int32_t steps = 1000;
    const std::int32_t seeds[] = {11, 29};

    // Together first, so that the formula cache is filled by both threads at once.
    RunLog together[2];
    std::latch start(2);
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            try {
                together[i] = Play(seeds[i], steps);
            } catch (const std::exception& e) {
                // Off the test's thread a failure must not end the process.
                ADD_FAILURE() << "seed " << seeds[i] << ": " << e.what();
            }
        });
    for (auto& thread : threads)
        thread.join();

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(seeds[i]);
        const RunLog alone = Play(seeds[i], steps);
        ASSERT_EQ(alone.packets.size(), static_cast<std::size_t>(steps));
        EXPECT_FALSE(alone.amounts.empty());
        EXPECT_EQ(together[i].checksums, alone.checksums);
        EXPECT_EQ(together[i].amounts, alone.amounts);
        EXPECT_EQ(together[i].packets, alone.packets);
        EXPECT_EQ(together[i].resync, alone.resync);
        EXPECT_EQ(together[i].replica, alone.replica);
    }
    EXPECT_NE(together[0].resync, together[1].resync) << "two different worlds";
}

} // namespace
} // namespace SerializerTest
