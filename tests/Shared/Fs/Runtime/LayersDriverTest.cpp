/*
 * Checks how a layered driver picks the source of a read: the highest-numbered layer that listed
 * the name, then lower ones, then the host. Fake drivers hold a different text for the same name,
 * so the returned text tells who answered, and their counters tell who was asked. The name
 * listings are gathered on the first read and reused, so several tests depend on the sequence of
 * reads. Where log events matter, a recording hook captures them.
 */
#include <gtest/gtest.h>

#include "FsTestSupport.h"
#include "Shared/Fs/Runtime/LayersDriver.h"

using namespace Core::Fs;
using namespace FsTest;

namespace {

// Set up the fakes first, then call Build, then Read; the driver pointer is null until Build. The
// fakes stay shared with the driver, so a test can make one fail between reads.
struct Stack {
    std::shared_ptr<FakeDriver> host = std::make_shared<FakeDriver>("Core.Fs.CacheDriver");
    std::vector<std::shared_ptr<FakeDriver>> layers;
    std::shared_ptr<LayersDriver> driver;

    explicit Stack(int layerCount)
    {
        for (int i = 0; i < layerCount; ++i)
            layers.push_back(std::make_shared<FakeDriver>("Tests.Layer" + std::to_string(i)));
    }
    LayersDriver& Build()
    {
        // A vector of FakeDriver pointers doesn't convert to a vector of IDriver pointers, so the
        // range constructor converts them one by one, keeping the order.
        driver = std::make_shared<LayersDriver>(host, std::vector<std::shared_ptr<IDriver>>(layers.begin(), layers.end()));
        return *driver;
    }
    std::string Read(const std::string& name) { return Text(driver->Read(name, Options(), {}).GetResult().Bytes); }
};

} // namespace

TEST(LayersDriverTest, NoLayersReadsFromTheHost)
{
    // Must exist before Build, because the constructor event is logged while the driver is being
    // created.
    HookScope hook;
    Stack stack(0);
    stack.host->Add("a", "host a");
    stack.Build();
    EXPECT_EQ(stack.Read("a"), "host a");
    EXPECT_TRUE(hook->Of("read", static_cast<int>(DriverReadEvent::ReadHit)).empty());
    const auto ctor = hook->Of("driver", static_cast<int>(DriverEvent::Ctor));
    ASSERT_EQ(ctor.size(), 1u);
    // With no layers the list after the separator is empty, which leaves the trailing space.
    EXPECT_EQ(ctor[0].message, "Core.Fs.CacheDriver; ");
    EXPECT_EQ(FailureOf(stack.driver->GetNames({})).message, "LayersDriver doesn't support EnumerateNames");
}

TEST(LayersDriverTest, FallsThroughListingLayersThenTheHost)
{
    HookScope hook;
    Stack stack(3);
    stack.layers[0]->Add("n", "layer 0");
    stack.layers[1]->Add("n", "layer 1", false); // holds it without listing it
    stack.layers[2]->Add("n", "layer 2");
    stack.host->Add("n", "host");
    auto& driver = stack.Build();
    EXPECT_EQ(hook->Of("driver", static_cast<int>(DriverEvent::Ctor))[0].message,
              "Core.Fs.CacheDriver; Tests.Layer0,Tests.Layer1,Tests.Layer2");

    EXPECT_EQ(stack.Read("n"), "layer 2");

    // Layer 2 still lists the name but now fails to read it, so the driver moves down. Layer 1 is
    // passed over without a read because it never listed the name.
    stack.layers[2]->failing.insert("n");
    EXPECT_EQ(stack.Read("n"), "layer 0");
    EXPECT_EQ(stack.layers[1]->Reads(), 0);
    const auto layerErrors = hook->Of("read", static_cast<int>(DriverReadEvent::Exception));
    ASSERT_EQ(layerErrors.size(), 1u);
    EXPECT_EQ(layerErrors[0].message, "Layer exception @ Layer2 IOException: fake failure n");
    EXPECT_EQ(layerErrors[0].level, Core::ELogLevel::Debug);
    EXPECT_EQ(layerErrors[0].source, stack.layers[2].get());
    // The map now points at layer 0: layer 2 is not asked again.
    EXPECT_EQ(stack.Read("n"), "layer 0");
    // Two reads: the first success and the failure that removed it from the map.
    EXPECT_EQ(stack.layers[2]->Reads(), 2);

    stack.layers[0]->failing.insert("n");
    EXPECT_EQ(stack.Read("n"), "host");
    // Removed from the map: later reads go straight to the host.
    EXPECT_EQ(stack.Read("n"), "host");
    // Layer 0 was asked three times: as fallback for layer 2, as the mapped layer, and when it
    // failed. The host's two reads are that last fallback and the direct one after it.
    EXPECT_EQ(stack.layers[0]->Reads(), 3);
    EXPECT_EQ(stack.host->Reads(), 2);
    // Only the first layer tried logs a hit, once per read that found the name mapped.
    EXPECT_EQ(hook->Of("read", static_cast<int>(DriverReadEvent::ReadHit)).size(), 4u);
    // Five reads of "n" share a single validation.
    EXPECT_EQ(hook->Of("driver", static_cast<int>(DriverEvent::Validate)).size(), 1u);

    // Host failures reach the caller unchanged.
    EXPECT_EQ(FailureOf(driver.Read("missing", Options(), {})).type, "System.IO.FileNotFoundException");
}

TEST(LayersDriverTest, CancellationPropagatesAtOnce)
{
    Stack stack(2);
    stack.layers[0]->Add("n", "layer 0");
    stack.layers[1]->Add("n", "layer 1");
    // The return type must be spelled out: a lambda that only throws would be deduced as returning
    // void and wouldn't fit onRead. Layer 1 is tried first, so zero reads on layer 0 and the host
    // show that cancellation, unlike an I/O error, doesn't fall through.
    stack.layers[1]->onRead = [](std::string, ReadOptions, Sys::CancellationToken) -> Sys::Task<ReadResult> {
        throw Sys::OperationCanceledException();
    };
    stack.host->Add("n", "host");
    stack.Build();
    EXPECT_EQ(FailureOf(stack.driver->Read("n", Options(), {})).type, "System.OperationCanceledException");
    EXPECT_EQ(stack.layers[0]->Reads(), 0);
    EXPECT_EQ(stack.host->Reads(), 0);

    // A cancelled validation is not a validation: the next read runs it.
    Stack fresh(1);
    fresh.layers[0]->Add("n", "layer 0");
    fresh.Build();
    EXPECT_TRUE(FailureOf(fresh.driver->Read("n", Options(), Sys::CancellationToken::Canceled())));
    EXPECT_EQ(fresh.Read("n"), "layer 0");
}

TEST(LayersDriverTest, ListingFailures)
{
    // A listing refused when asked for: logged once, that layer holds nothing, validation succeeds.
    for (const auto mode : {FakeDriver::Listing::ThrowAtOnce, FakeDriver::Listing::FaultedAtOnce}) {
        // Created inside the loop so that each mode starts with no recorded events. One mode
        // throws from the call itself, the other returns a failed task; both must end the same
        // way.
        HookScope hook;
        Stack stack(2);
        stack.layers[0]->Add("n", "layer 0");
        stack.layers[1]->Add("n", "layer 1");
        stack.layers[1]->listing = mode;
        stack.Build();
        // Layer 1 would win had its listing succeeded, so this answer shows that none of its names
        // were mapped.
        EXPECT_EQ(stack.Read("n"), "layer 0");
        const auto failed = hook->Of("driver", static_cast<int>(DriverEvent::GetNamesFailed));
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed[0].level, Core::ELogLevel::Error);
        EXPECT_EQ(failed[0].message, "Layer1: GetNames failed listing refused");
    }

    // A listing that fails later fails the validation and the read; the next read validates again
    // from empty tables, so nothing of the failed attempt is kept.
    Stack stack(2);
    stack.layers[0]->Add("a", "layer 0 a");
    stack.layers[1]->Add("b", "layer 1 b");
    stack.layers[1]->listing = FakeDriver::Listing::FailLater;
    // Only attempt 0 fails, about 50 ms after the call; attempt 1 succeeds.
    stack.layers[1]->listingFailures = 1;
    // The host holds both names too, so a layer lost from the tables would show up as host text.
    stack.host->Add("a", "host a").Add("b", "host b");
    stack.Build();
    EXPECT_EQ(FailureOf(stack.driver->Read("a", Options(), {})).message, "listing failed later");
    EXPECT_EQ(stack.Read("b"), "layer 1 b");
    EXPECT_EQ(stack.Read("a"), "layer 0 a");
    // One listing in the failed validation and one in the repeat; the third read adds none.
    EXPECT_EQ(stack.layers[0]->listings.load(), 2);
}

TEST(LayersDriverTest, DisposeReleasesLayersOnlyWhenOwner)
{
    Stack stack(2);
    stack.layers[0]->Add("n", "layer 0");
    // Stack still holds the driver after Dispose, so the read below reaches a live object that
    // refuses it.
    stack.Build().Dispose();
    EXPECT_EQ(stack.layers[0]->disposals.load(), 0);
    EXPECT_EQ(FailureOf(stack.driver->Read("n", Options(), {})).type, "System.ObjectDisposedException");

    Stack owned(2);
    auto& driver = owned.Build();
    driver.SetOwner(true);
    driver.Dispose();
    EXPECT_EQ(owned.layers[0]->disposals.load(), 1);
    EXPECT_EQ(owned.layers[1]->disposals.load(), 1);
    // Ownership covers the layers but not the host, which stays undisposed even here.
    EXPECT_EQ(owned.host->disposals.load(), 0);
}
