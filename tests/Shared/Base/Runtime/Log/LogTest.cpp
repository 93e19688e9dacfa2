/*
 * Log calls are made in the test bodies and checked through capture sinks that record events
 * ("write", "flush") and parsed lines (level, module, tail). The fixture shares two such sinks
 * across its tests and clears both before each one, so counts and indexes start from zero. Scopes
 * made with Log::KeyScope stack up in KeyCtx::Current(), which feeds the end of a line's tail.
 * Tests that open scopes also check that the context is null again afterwards, since a leftover
 * would show in later lines.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Tasks/Task.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Runtime/Log/LogIdle.h"
#include "Support/LogCapture.h"

using namespace Core;

namespace {

// Two sinks: the shared capture sink first, then a second one, so both orders can be checked.
TestSupport::LogCapture& Sinks(int which)
{
    // Function statics are initialised once, in declaration order, by the first call with either
    // index. The second sink is therefore registered a single time per process, not once per test.
    static auto& first = TestSupport::LogCapture::Instance();
    static auto second = [] {
        auto sink = std::make_shared<TestSupport::LogCapture>();
        Log::AddLogger(sink);
        return sink;
    }();
    return which == 0 ? first : *second;
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sinks outlive a test, so lines left by the previous one would shift Lines()[0] and
        // the event lists.
        Sinks(0).Clear();
        Sinks(1).Clear();
    }
    // This initialiser runs when the fixture is constructed, before SetUp, so both sinks exist
    // before a test body logs.
    TestSupport::LogCapture& sink = Sinks(0);
};

// The function's name is part of what is tested: the tail is searched for "/WriteFromMember(".
void WriteFromMember() { Log::Warning("from member"); }

} // namespace

TEST_F(LogTest, ThresholdsDecideWriteAndFlush)
{
    // What a caller asks before making a line's text agrees with what the line then does.
    EXPECT_TRUE(LogIsIdle(ELogLevel::Debug));
    EXPECT_FALSE(LogIsIdle(ELogLevel::Message));
    EXPECT_FALSE(LogIsIdle(ELogLevel::Off));
    Log::Debug("dropped");
    EXPECT_TRUE(sink.Events().empty());
    Log::Warning("kept");
    EXPECT_EQ(sink.Events(), (std::vector<std::string>{"write"}));
    sink.Clear();
    Log::Error("bad");
    EXPECT_EQ(sink.Events(), (std::vector<std::string>{"write", "flush"}));
    sink.Clear();
    // Off as a line's level does not silence the line: it is written and flushed just as an Error
    // is.
    Log::Write(ELogLevel::Off, "always");
    EXPECT_EQ(sink.Events(), (std::vector<std::string>{"write", "flush"}));
}

TEST_F(LogTest, EveryItemReachesBothSinksInOrder)
{
    Log::Message("one");
    Log::Error("two");
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(Sinks(i).Lines().size(), 2u);
        // Only the Error causes a flush, so two lines give three events, and each sink must see
        // the same sequence.
        EXPECT_EQ(Sinks(i).Events(), (std::vector<std::string>{"write", "write", "flush"}));
    }
}

TEST_F(LogTest, TailListsInnerScopeFirstAndModuleComesFromPath)
{
    {
        auto outer = Log::KeyScope("a", "1");
        auto inner = Log::KeyScope("b", "2");
        WriteFromMember();
    }
    ASSERT_EQ(sink.Lines().size(), 1u);
    EXPECT_EQ(sink.Lines()[0].module, "LogTest");
    EXPECT_NE(sink.Lines()[0].tail.find("/WriteFromMember("), std::string::npos);
    // The innermost pair comes first, and each pair ends with "; ", so the tail keeps a trailing
    // space.
    EXPECT_TRUE(sink.Lines()[0].tail.ends_with("): from member | b=2; a=1; ")) << sink.Lines()[0].tail;
    EXPECT_EQ(KeyCtx::Current(), nullptr);

    Log::Warning("no context");
    // Index 1, because the line from the scoped part is still in the sink.
    EXPECT_EQ(sink.Lines()[1].tail.find(" | "), std::string::npos);
}

TEST_F(LogTest, DisposingOuterScopeFirstIsAWrongStack)
{
    auto outer = Log::KeyScope("a", "1");
    auto inner = Log::KeyScope("b", "2");
    // Kept to show by address that the failed Dispose leaves the very same context current.
    const auto* innerCtx = inner.Ctx();
    try {
        // The outer scope is not on top, so this must throw. The message gives the context being
        // closed as expected and the current one, with its whole chain, as actual.
        outer.Dispose();
        FAIL() << "expected the wrong-stack error";
    } catch (const Sys::InvalidOperationException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "wrong stack: expected:(KeyCtx1)[a=1; ] != actual:(KeyCtx1)[b=2; a=1; ] (forgotten 'using'?)");
    }
    EXPECT_EQ(KeyCtx::Current().get(), innerCtx);
    ASSERT_EQ(sink.Lines().size(), 1u);
    EXPECT_EQ(sink.Lines()[0].module, "Log.KeyCtx");
    EXPECT_EQ(sink.Lines()[0].level, ELogLevel::Error);
    // The failed call must not use up the outer scope: once inner is gone, outer becomes current
    // and can still be disposed normally.
    inner.Dispose();
    EXPECT_EQ(KeyCtx::Current().get(), outer.Ctx());
    outer.Dispose();
    EXPECT_EQ(KeyCtx::Current(), nullptr);
}

TEST_F(LogTest, ErrorWithExceptionRendersFullText)
{
    auto error = std::make_exception_ptr(Sys::TimeoutException());
    Log::Error(error);
    Log::Error(error, "while loading");
    ASSERT_EQ(sink.Lines().size(), 2u);
    // An exception without a message of its own goes straight after the "): " of the caller part;
    // with a message, as in the next line, the two are joined by ": ".
    EXPECT_TRUE(sink.Lines()[0].tail.ends_with("): System.TimeoutException: The operation has timed out."));
    EXPECT_TRUE(sink.Lines()[1].tail.ends_with("): while loading: System.TimeoutException: The operation has timed out."));
    EXPECT_TRUE(sink.Lines()[1].hasException);
}

TEST_F(LogTest, ZoneWritesUnderItsName)
{
    static const Log::Zone zone("Loader");
    zone.Log("a");
    zone.Message("b");
    zone.Error("c");
    ASSERT_EQ(sink.Lines().size(), 3u);
    EXPECT_EQ(sink.Lines()[0].level, ELogLevel::Message);
    EXPECT_EQ(sink.Lines()[1].level, ELogLevel::Message);
    EXPECT_EQ(sink.Lines()[2].level, ELogLevel::Error);
    EXPECT_EQ(sink.Lines()[0].module, "Loader");
    EXPECT_EQ(Log::Zone("").Module().Name, "LogTest");
}

TEST(LogModule, NamesFollowTheFileName)
{
    // Only the last extension is cut, so the dot inside "Foo.Bar" survives, and a path with no
    // directory or extension is used whole.
    EXPECT_EQ(RefModule::FromPath("/src/Foo.Bar.cpp").Name, "Foo.Bar");
    EXPECT_EQ(RefModule::FromPath("Plain").Name, "Plain");
    EXPECT_EQ(Log::PrettyFormattedLevelName[3], "W ## ");
    for (auto tag : Log::PrettyFormattedLevelName)
        EXPECT_EQ(tag.size(), 5u);
}

namespace {
// The coroutine keeps its own copy of gate, but seen is a reference, so the caller's vector must
// outlive the task.
Sys::Task<> PushInsideChild(Sys::TaskCompletionSource<void> gate, std::vector<std::string>& seen)
{
    auto inherited = KeyCtx::Current();
    seen.push_back(inherited ? inherited->ToString() : "none");
    auto own = Log::KeyScope("child", "2");
    co_await gate.Task();
    seen.push_back(KeyCtx::Current()->ToString());
}
} // namespace

TEST_F(LogTest, KeyContextFlowsIntoATaskButNotBackOut)
{
    std::vector<std::string> seen;
    Sys::TaskCompletionSource<void> gate;
    Sys::Task<> child;
    {
        auto scope = Log::KeyScope("request", "1");
        // The child runs at once up to its wait on the gate, so its first entry is recorded while
        // the request scope is still open.
        child = PushInsideChild(gate, seen);
        // The child's own push, made before its first wait, stays with the child.
        EXPECT_EQ(KeyCtx::Current()->ToString(), "(KeyCtx1)[request=1; ]");
    }
    EXPECT_EQ(KeyCtx::Current(), nullptr);
    // The request scope is closed by now, yet the resumed child must still see request=1 beneath
    // its own pair.
    gate.SetResult();
    // The second entry is added only after the gate opens, so the child has to finish before seen
    // is compared.
    child.GetResult();
    EXPECT_EQ(seen, (std::vector<std::string>{"(KeyCtx1)[request=1; ]", "(KeyCtx1)[child=2; request=1; ]"}));
    EXPECT_EQ(KeyCtx::Current(), nullptr);
}
