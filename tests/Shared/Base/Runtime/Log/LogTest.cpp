#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "Shared/Base/Rt/Core/Exceptions.h"
#include "Shared/Base/Rt/Tasks/Task.h"
#include "Shared/Base/Runtime/Log/Log.h"

using namespace Core;

namespace {

struct Line {
    ELogLevel level;
    std::string module;
    std::string tail;
    bool hasException;
};

// Records rendered lines; installed once per process because sinks are never removed.
class MemorySink final : public Log::ILogger {
public:
    void Write(Log::Item& item) override
    {
        std::string tail;
        Log::AppendLogItemTail(tail, item);
        std::lock_guard lock(_mutex);
        lines.push_back({item.Level, item.Module->Name, tail, item.Exception != nullptr});
        events.push_back("write");
    }
    void Flush() override
    {
        std::lock_guard lock(_mutex);
        events.push_back("flush");
    }
    void Clear()
    {
        lines.clear();
        events.clear();
    }
    std::vector<Line> lines;
    std::vector<std::string> events;

private:
    std::mutex _mutex;
};

MemorySink& Sinks(int which)
{
    static auto first = std::make_shared<MemorySink>();
    static auto second = std::make_shared<MemorySink>();
    static bool installed = [] {
        Log::AddLogger(first);
        Log::AddLogger(second);
        return true;
    }();
    (void)installed;
    return which == 0 ? *first : *second;
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Sinks(0).Clear();
        Sinks(1).Clear();
    }
    MemorySink& sink = Sinks(0);
};

void WriteFromMember() { Log::Warning("from member"); }

} // namespace

TEST_F(LogTest, ThresholdsDecideWriteAndFlush)
{
    Log::Debug("dropped");
    EXPECT_TRUE(sink.events.empty());
    Log::Warning("kept");
    EXPECT_EQ(sink.events, (std::vector<std::string>{"write"}));
    sink.Clear();
    Log::Error("bad");
    EXPECT_EQ(sink.events, (std::vector<std::string>{"write", "flush"}));
    sink.Clear();
    Log::Write(ELogLevel::Off, "always");
    EXPECT_EQ(sink.events, (std::vector<std::string>{"write", "flush"}));
}

TEST_F(LogTest, EveryItemReachesBothSinksInOrder)
{
    Log::Message("one");
    Log::Error("two");
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(Sinks(i).lines.size(), 2u);
        EXPECT_EQ(Sinks(i).events, (std::vector<std::string>{"write", "write", "flush"}));
    }
}

TEST_F(LogTest, TailListsInnerScopeFirstAndModuleComesFromPath)
{
    {
        auto outer = Log::KeyScope("a", "1");
        auto inner = Log::KeyScope("b", "2");
        WriteFromMember();
    }
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].module, "LogTest");
    EXPECT_NE(sink.lines[0].tail.find("/WriteFromMember("), std::string::npos);
    EXPECT_TRUE(sink.lines[0].tail.ends_with("): from member | b=2; a=1; ")) << sink.lines[0].tail;
    EXPECT_EQ(KeyCtx::Current(), nullptr);

    Log::Warning("no context");
    EXPECT_EQ(sink.lines[1].tail.find(" | "), std::string::npos);
}

TEST_F(LogTest, DisposingOuterScopeFirstIsAWrongStack)
{
    auto outer = Log::KeyScope("a", "1");
    auto inner = Log::KeyScope("b", "2");
    const auto* innerCtx = inner.Ctx();
    try {
        outer.Dispose();
        FAIL() << "expected the wrong-stack error";
    } catch (const Rt::InvalidOperationException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "wrong stack: expected:(KeyCtx1)[a=1; ] != actual:(KeyCtx1)[b=2; a=1; ] (forgotten 'using'?)");
    }
    EXPECT_EQ(KeyCtx::Current().get(), innerCtx);
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0].module, "Log.KeyCtx");
    EXPECT_EQ(sink.lines[0].level, ELogLevel::Error);
    inner.Dispose();
    EXPECT_EQ(KeyCtx::Current().get(), outer.Ctx());
    outer.Dispose();
    EXPECT_EQ(KeyCtx::Current(), nullptr);
}

TEST_F(LogTest, ErrorWithExceptionRendersFullText)
{
    auto error = std::make_exception_ptr(Rt::TimeoutException());
    Log::Error(error);
    Log::Error(error, "while loading");
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_TRUE(sink.lines[0].tail.ends_with("): System.TimeoutException: The operation has timed out."));
    EXPECT_TRUE(sink.lines[1].tail.ends_with("): while loading: System.TimeoutException: The operation has timed out."));
    EXPECT_TRUE(sink.lines[1].hasException);
}

TEST_F(LogTest, ZoneWritesUnderItsName)
{
    static const Log::Zone zone("Loader");
    zone.Log("a");
    zone.Message("b");
    zone.Error("c");
    ASSERT_EQ(sink.lines.size(), 3u);
    EXPECT_EQ(sink.lines[0].level, ELogLevel::Message);
    EXPECT_EQ(sink.lines[1].level, ELogLevel::Message);
    EXPECT_EQ(sink.lines[2].level, ELogLevel::Error);
    EXPECT_EQ(sink.lines[0].module, "Loader");
    EXPECT_EQ(Log::Zone("").Module().Name, "LogTest");
}

TEST(LogModule, NamesFollowTheFileName)
{
    EXPECT_EQ(RefModule::FromPath("/src/Foo.Bar.cpp").Name, "Foo.Bar");
    EXPECT_EQ(RefModule::FromPath("Plain").Name, "Plain");
    EXPECT_EQ(Log::PrettyFormattedLevelName[3], "W ## ");
    for (auto tag : Log::PrettyFormattedLevelName)
        EXPECT_EQ(tag.size(), 5u);
}
