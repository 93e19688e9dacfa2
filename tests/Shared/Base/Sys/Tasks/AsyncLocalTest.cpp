#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AsyncFixture.h"

using namespace Sys;
using TaskTests::AsyncFixture;

namespace {

class AsyncLocalTest : public AsyncFixture {};

AsyncLocal<std::string> g_scope;

// Reads the inherited value, changes it, and reads again after a suspension.
Task<std::vector<std::string>> Child(Task<> suspendOn, std::string change)
{
    std::vector<std::string> seen{g_scope.Value()};
    g_scope.SetValue(change);
    co_await suspendOn;
    seen.push_back(g_scope.Value());
    co_return seen;
}

} // namespace

TEST_F(AsyncLocalTest, ValueFlowsIntoAChildButItsChangesStayThere)
{
    g_scope.SetValue("parent");
    TaskCompletionSource<> gate;
    Task<std::vector<std::string>> child = Child(gate.Task(), "child");
    // The child changed the value before its first suspension, on this very thread.
    EXPECT_EQ(g_scope.Value(), "parent");

    g_scope.SetValue("parent, later"); // not seen by the child, which captured its flow earlier
    gate.SetResult();
    EXPECT_EQ(child.GetResult(), (std::vector<std::string>{"parent", "child"}));
    EXPECT_EQ(g_scope.Value(), "parent, later");

    // A child that completes synchronously does not leak its change either.
    Task<std::vector<std::string>> sync = Child(Task<>::CompletedTask(), "sync child");
    EXPECT_EQ(sync.GetResult(), (std::vector<std::string>{"parent, later", "sync child"}));
    EXPECT_EQ(g_scope.Value(), "parent, later");
}

TEST_F(AsyncLocalTest, ValueFollowsTheFlowAcrossPoolHopsAndBack)
{
    ThreadPool pool(2);
    auto flow = [](ThreadPool& p) -> Task<std::vector<std::string>> {
        std::vector<std::string> seen;
        g_scope.SetValue("request");
        co_await p.Schedule();
        seen.push_back(g_scope.Value()); // on a worker
        std::string inner = co_await p.Run([] {
            std::string inherited = g_scope.Value();
            g_scope.SetValue("inner"); // stays in the pool work item
            return inherited;
        });
        seen.push_back(inner);
        seen.push_back(g_scope.Value());
        co_return seen;
    };
    g_scope.SetValue("main");
    Task<std::vector<std::string>> task = flow(pool);
    EXPECT_EQ(g_scope.Value(), "main");
    EXPECT_EQ(task.GetResult(), (std::vector<std::string>{"request", "request", "request"}));
    // Worker threads hold no leftover flow: fresh work sees only what it inherits.
    EXPECT_EQ(pool.Run([] { return g_scope.Value(); }).GetResult(), "main");
}

TEST_F(AsyncLocalTest, InterleavedFlowsOnOneThreadKeepTheirOwnValues)
{
    TaskCompletionSource<> tick;
    auto flow = [](std::string name, Task<> wait) -> Task<std::string> {
        g_scope.SetValue(name);
        co_await wait;
        std::string first = g_scope.Value();
        co_await Yield();
        co_return first + "/" + g_scope.Value();
    };
    Task<std::string> a = flow("a", tick.Task());
    Task<std::string> b = flow("b", tick.Task());
    tick.SetResult(); // resumes both on this thread, one after the other
    main.Pump();
    EXPECT_EQ(a.GetResult(), "a/a");
    EXPECT_EQ(b.GetResult(), "b/b");
    EXPECT_EQ(g_scope.Value(), "");
}

TEST_F(AsyncLocalTest, CallbacksAndPostedWorkRunWithTheValuesOfTheirRegistration)
{
    std::vector<std::string> seen;
    CancellationTokenSource source;
    g_scope.SetValue("registered");
    auto registration = source.Token().Register([&] { seen.push_back(g_scope.Value()); });
    main.Post([&] { seen.push_back(g_scope.Value()); });
    TaskCompletionSource<> done;
    done.Task().OnCompleted([&] { seen.push_back(g_scope.Value()); });
    g_scope.SetValue("cancelling");
    source.Cancel();
    main.Pump();
    done.SetResult();
    EXPECT_EQ(seen, (std::vector<std::string>{"registered", "registered", "registered"}));
    EXPECT_EQ(g_scope.Value(), "cancelling");
}
