// The live-ops backends bundle: the present modes in their fixed order, and a disposal that
// destroys the features, disposes of every backend in that order and only then forgets them.

#include "Meta/Client/Local/LiveOpsEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Support/LogCapture.h"

namespace {

using namespace Meta::LiveOps;

// One record shared by all the fakes, so that the order between different objects can be compared.
// It outlives a single test, so each test clears it first.
std::vector<std::string> calls;

// One fake serves every kind of backend: Base is the mode's interface, and it must declare these
// three methods as virtual or the overrides do not compile. Join and FinishRaid return tasks that
// are already complete, since these tests are about disposal.
template <class Base>
class FakeBackend final : public Base {
public:
    FakeBackend(std::string name, bool fails = false) : _name(std::move(name)), _fails(fails) {}
    Sys::Task<bool> Join() override { return Sys::Task<bool>::FromResult(true); }
    Sys::Task<bool> FinishRaid(Raid::ELeave, std::string, Raid::Statistics, std::uint32_t, Meta::ILiveOpsMode::RaidDeck,
                               ILiveOpsModeBackend::Loot) override
    {
        return Sys::Task<bool>::FromResult(true);
    }
    void Dispose() override
    {
        // Recorded before the throw, so a backend that fails still appears in calls.
        calls.push_back(_name);
        if (_fails)
            throw std::runtime_error("backend " + _name + " failed to stop");
    }

private:
    std::string _name;
    bool _fails;
};

class FakeFeatures final : public IFeatureConfig {
public:
    nlohmann::json Items() const override { return nlohmann::json::object(); }
    HandlerId SubscribeChanges(ItemsHandler) override { return 1; }
    void UnsubscribeChanges(HandlerId) override {}
    // Leaves a mark in the same record as the backends, which shows whether the features went
    // before the first of them.
    void Destroy() override { calls.push_back("features"); }
};

} // namespace

TEST(LiveOpsEvents, ActiveModesInTheirOrderAndDisposal)
{
    calls.clear();
    Events events;
    EXPECT_TRUE(events.ActiveModes().empty());
    events.Dispose(); // nothing to stop
    EXPECT_TRUE(calls.empty());

    // Filled in a different order from the one expected below: shard hunt comes first here and
    // last in ActiveModes(), so the order is the bundle's own and not that of assignment.
    events.Features = std::make_shared<FakeFeatures>();
    events.ShardHunt = std::make_shared<FakeBackend<IShardHuntBackend>>("shard hunt");
    events.DailyDungeon = std::make_shared<FakeBackend<IDailyDungeonBackend>>("daily dungeon");
    events.PvpArena = std::make_shared<FakeBackend<IPvpArenaBackend>>("arena");
    const auto modes = events.ActiveModes();
    // Asserted rather than expected, because the indexing below would run past the end of a
    // shorter vector.
    ASSERT_EQ(modes.size(), 3u);
    EXPECT_EQ(modes[0], events.DailyDungeon);
    EXPECT_EQ(modes[1], events.PvpArena);
    EXPECT_EQ(modes[2], events.ShardHunt);

    // The capture is a shared instance, so it is emptied here to make the first line found below
    // one that was logged during this Dispose().
    TestSupport::LogCapture::Instance().Clear();
    events.Dispose();
    EXPECT_EQ(calls, (std::vector<std::string>{"features", "daily dungeon", "arena", "shard hunt"}));
    EXPECT_EQ(events.Features, nullptr);
    EXPECT_TRUE(events.ActiveModes().empty());
    const auto& lines = TestSupport::LogCapture::Instance().Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().content, ".");
}

TEST(LiveOpsEvents, ABackendThatFailsToStopStillLetsTheOthersStop)
{
    calls.clear();
    Events events;
    // Two failing backends followed by one that works: the first failure must not keep the second
    // from being tried, nor the second the third.
    events.DragonHeart = std::make_shared<FakeBackend<IDragonHeartBackend>>("dragon heart", true);
    events.PvpArena = std::make_shared<FakeBackend<IPvpArenaBackend>>("arena", true);
    events.Critterclash = std::make_shared<FakeBackend<ICritterclashBackend>>("cross-promotion");
    try {
        events.Dispose();
        // Reached just when Dispose() returns normally. It records the failure without leaving the
        // test, so the checks after the catch still run.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        // The error from "arena" is thrown later and does not replace this one.
        EXPECT_STREQ(e.what(), "backend dragon heart failed to stop"); // the first one
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"dragon heart", "arena", "cross-promotion"}));
    // The backends are forgotten even though Dispose() ended with an exception, so the rethrow has
    // to come after the pointers are cleared.
    EXPECT_EQ(events.DragonHeart, nullptr);
    EXPECT_TRUE(events.ActiveModes().empty());
}
