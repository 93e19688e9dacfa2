/*
 * Follows asset loads from request to unload, frame by frame. A load hands back a handle at once,
 * completes in a later frame, and holds a reference on its key until the handle is released or the
 * load is cancelled. Loads of one key share one asset, which goes when the last reference does.
 * The fixture notes each run of its text loader and each unload, so a test can tell a shared asset
 * from one loaded twice. A second fixture adds a loader whose result the test supplies by hand, to
 * place completion before or after a cancel.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Engine/Assets/Asset.h"
#include "Engine/Assets/AssetCatalog.h"
#include "Engine/Core/EngineTest.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Tasks/Tasks.h"

namespace {

using Engine::AssetCatalog;
using Engine::AssetHandle;
using Engine::AsyncOperationStatus;
using Engine::TextAsset;

class AssetCatalogTest : public EngineTest::EngineFixture {
protected:
    // As a member of the derived fixture it is destroyed before the App and the clock of the base.
    AssetCatalog catalog;
    std::vector<std::string> loaded;   // keys, each time a loader ran
    std::vector<std::string> unloaded; // keys, each time an asset went

    AssetCatalogTest()
    {
        // Two members share the name unloaded: the one in the catalogue is the event, the one in
        // the fixture is the list that the event fills.
        catalog.unloaded.AddListener([this](const Engine::AssetKey& key) { unloaded.push_back(key.ToString()); });
    }

    // Registers a loader that notes its run and makes a new asset whose text comes from the key,
    // so "a" gives "text of a". The default mask 0 puts the key in no group.
    void RegisterText(const Engine::AssetKey& key, std::uint32_t mask = 0)
    {
        catalog.Register(
            key,
            [this](const Engine::AssetKey& k) {
                loaded.push_back(k.ToString());
                return Sys::MakeShared<TextAsset>(k.ToString(), "text of " + k.ToString());
            },
            mask);
    }

    // Answers a marker when there is no text asset, so a failed load shows up as a failed
    // comparison and not as a null dereference.
    std::string Text(const AssetHandle& handle) const
    {
        auto asset = handle.Result<TextAsset>();
        return asset ? asset->text() : "<none>";
    }
};

TEST_F(AssetCatalogTest, CompletesInTheFrameTheLatencySays)
{
    RegisterText("a");
    for (int latency : {1, 3}) {
        SCOPED_TRACE(latency);
        catalog.SetLatencyFrames(latency);
        const auto start = app.time().frameCount;
        // No frame has this number, so a callback that never ran cannot pass for one that ran in
        // time.
        std::int64_t completedIn = -1;
        auto handle = catalog.LoadAssetAsync("a");
        handle.OnCompleted([&](const AssetHandle&) { completedIn = app.time().frameCount; });
        EXPECT_FALSE(handle.IsDone());
        EXPECT_EQ(handle.Status(), AsyncOperationStatus::None);
        // Runs two frames past the due one, so a late completion is seen with its wrong number.
        // The first round starts at frame 0 and is due in 1; it ends at 3, and the second round,
        // with latency 3, is due in 6.
        Frames(latency + 2);
        EXPECT_EQ(completedIn, start + latency);
        EXPECT_EQ(handle.Status(), AsyncOperationStatus::Succeeded);
        EXPECT_EQ(Text(handle), "text of a");
        // Drops the only reference, so the next round starts with the asset unloaded.
        handle.Release();
    }
    // One frame is the least latency allowed, which fits the rule that a load does not complete
    // inside the call that starts it.
    EXPECT_THROW(catalog.SetLatencyFrames(0), Sys::ArgumentOutOfRangeException);
}

TEST_F(AssetCatalogTest, ALoadStartedEarlyInAFrameStillCompletesInALaterOne)
{
    // Update runs before the main-thread queue of the same frame.
    RegisterText("a");
    AssetHandle handle;
    std::int64_t startedIn = -1;
    std::int64_t completedIn = -1;
    app.AddPhaseHook(Engine::FramePhase::Update, [&] {
        // The hook runs in each frame, but just the first run may start a load; another would
        // overwrite the handle and the start frame.
        if (startedIn >= 0)
            return;
        startedIn = app.time().frameCount;
        handle = catalog.LoadAssetAsync("a");
        handle.OnCompleted([&](const AssetHandle&) { completedIn = app.time().frameCount; });
    });
    Frames(3);
    // A load started in Update of frame 1 must skip the queue of frame 1, which is still to run,
    // and complete in frame 2.
    EXPECT_EQ(completedIn, startedIn + 1);
}

TEST_F(AssetCatalogTest, TwoLoadsOfOneKeyShareOneCountedAsset)
{
    RegisterText("shared");
    auto first = catalog.LoadAssetAsync("shared");
    Frame();
    auto second = catalog.LoadAssetAsync("shared"); // the asset is already there: still a later frame
    EXPECT_FALSE(second.IsDone());
    Frame();
    ASSERT_TRUE(first.IsDone() && second.IsDone());
    EXPECT_EQ(first.Result(), second.Result());
    EXPECT_EQ(loaded, std::vector<std::string>{"shared"});
    EXPECT_EQ(catalog.ReferenceCount("shared"), 2);

    // A weak pointer, because a shared one would keep the asset alive and hide whether the
    // catalogue let go of it.
    std::weak_ptr<Sys::Object> asset = first.Result();
    first.Release();
    EXPECT_FALSE(first.IsValid());
    EXPECT_TRUE(catalog.IsLoaded("shared"));
    EXPECT_TRUE(unloaded.empty());
    second.Release();
    EXPECT_FALSE(catalog.IsLoaded("shared"));
    EXPECT_EQ(unloaded, std::vector<std::string>{"shared"});
    EXPECT_TRUE(asset.expired());
    // A second release of the same handle throws, so it cannot take away a reference that belongs
    // to another handle.
    EXPECT_THROW(second.Release(), Sys::InvalidOperationException);

    // Unloaded means the next load runs the loader again.
    auto again = catalog.LoadAssetAsync("shared");
    Frame();
    EXPECT_EQ(loaded.size(), 2u);
    again.Release();
}

TEST_F(AssetCatalogTest, ACancelledLoadReleasesItsHandle)
{
    RegisterText("a");
    // Leaves room for a cancel between the request and the frame of delivery.
    catalog.SetLatencyFrames(3);
    Sys::CancellationTokenSource cancel;
    auto kept = catalog.LoadAssetAsync("a");
    auto cancelled = catalog.LoadAssetAsync("a", cancel.Token());
    int callbacks = 0;
    cancelled.OnCompleted([&](const AssetHandle& h) {
        ++callbacks;
        EXPECT_EQ(h.Status(), AsyncOperationStatus::Failed);
    });
    // Taken while the handle is still valid; the task must then end together with the handle.
    auto task = cancelled.Task();
    Frame();
    // Pending loads count as references already, before there is an asset.
    EXPECT_EQ(catalog.ReferenceCount("a"), 2);

    // On the main thread the cancel takes full effect before it returns. The handle, the callback,
    // the task and the reference count are all checked below with no frame in between.
    cancel.Cancel();
    EXPECT_FALSE(cancelled.IsValid());
    EXPECT_EQ(cancelled.Status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_THROW(std::rethrow_exception(cancelled.OperationException()), Sys::OperationCanceledException);
    EXPECT_EQ(catalog.ReferenceCount("a"), 1);

    // The other load of the key is untouched; the cancelled one never completes again.
    Frames(3);
    EXPECT_EQ(kept.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(cancelled.Result(), nullptr);
    kept.Release();
    EXPECT_EQ(catalog.ReferenceCount("a"), 0);
}

TEST_F(AssetCatalogTest, CancellingTheOnlyLoadNeverRunsTheLoader)
{
    RegisterText("a");
    // Covers a token cancelled before the request and one cancelled after it; both must end in the
    // same state.
    for (bool cancelBefore : {true, false}) {
        SCOPED_TRACE(cancelBefore);
        Sys::CancellationTokenSource cancel;
        if (cancelBefore)
            cancel.Cancel();
        auto handle = catalog.LoadAssetAsync("a", cancel.Token());
        EXPECT_FALSE(handle.IsDone()); // not even an already cancelled token completes inside the call
        if (!cancelBefore)
            cancel.Cancel();
        Frames(2);
        EXPECT_FALSE(handle.IsValid());
        EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
        EXPECT_EQ(catalog.ReferenceCount("a"), 0);
    }
    EXPECT_TRUE(loaded.empty());
    // Nothing was loaded, so dropping the last reference raises no unload event.
    EXPECT_TRUE(unloaded.empty());
}

TEST_F(AssetCatalogTest, ACancelFromAnotherThreadWinsOverTheDeliveryOfThatFrame)
{
    // The delivery was queued first; the cancel still decides, since delivery checks the token.
    RegisterText("a");
    Sys::CancellationTokenSource cancel;
    auto handle = catalog.LoadAssetAsync("a", cancel.Token());
    // The join makes sure that the cancel has happened before the next frame starts, so the
    // outcome does not depend on thread timing.
    std::thread([&] { cancel.Cancel(); }).join();
    EXPECT_TRUE(handle.IsValid()); // the main thread learns of it in its next queue pump
    Frame();
    EXPECT_FALSE(handle.IsValid());
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(catalog.ReferenceCount("a"), 0);
    EXPECT_TRUE(loaded.empty());
}

TEST_F(AssetCatalogTest, ReleasingAPendingLoadCancelsIt)
{
    RegisterText("a");
    auto handle = catalog.LoadAssetAsync("a");
    bool called = false;
    handle.OnCompleted([&](const AssetHandle&) { called = true; });
    // Before completion a release acts as a cancel: the callback runs inside this call, with the
    // status already Failed.
    handle.Release();
    EXPECT_TRUE(called);
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
    // Goes past the frame in which the load was due, to show that the released load no longer
    // reaches the loader.
    Frames(2);
    EXPECT_TRUE(loaded.empty());
}

TEST_F(AssetCatalogTest, FailuresCompleteAsFailedAndKeepTheirReference)
{
    RegisterText("knob");
    // Makes loads of this key fail although it has a working loader. The loader is not run, as the
    // empty list after the loop shows.
    catalog.SetFailure("knob", true);
    // The return type has to be written out, since a body that only throws would be deduced to
    // return void.
    catalog.Register("throws", [](const Engine::AssetKey&) -> std::shared_ptr<Sys::Object> {
        throw Sys::FormatException("bad asset file");
    });
    catalog.Register("null", [](const Engine::AssetKey&) { return std::shared_ptr<Sys::Object>(); });

    // Each case pairs a key with a text that the error must contain. A loader's own exception
    // keeps its message, while in the other cases the message names the key in quotes.
    struct Case {
        const char* key;
        const char* message;
    };
    for (const Case& c : {Case{"knob", "'knob'"}, Case{"throws", "bad asset file"}, Case{"null", "'null'"},
                          Case{"unregistered", "'unregistered'"}}) {
        SCOPED_TRACE(c.key);
        auto handle = catalog.LoadAssetAsync(c.key);
        Frame();
        // Must stop the test on a mismatch, because rethrowing a null exception pointer below is
        // undefined behaviour.
        ASSERT_EQ(handle.Status(), AsyncOperationStatus::Failed);
        EXPECT_EQ(handle.Result(), nullptr);
        try {
            std::rethrow_exception(handle.OperationException());
        }
        catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // A failed load still holds its reference, unlike a cancelled one, so callers release the
        // handle after success and failure alike.
        EXPECT_TRUE(handle.IsValid());
        EXPECT_EQ(catalog.ReferenceCount(c.key), 1);
        handle.Release();
        EXPECT_EQ(catalog.ReferenceCount(c.key), 0);
    }
    EXPECT_TRUE(loaded.empty());

    // The failure is not remembered once its references are gone.
    catalog.SetFailure("knob", false);
    auto handle = catalog.LoadAssetAsync("knob");
    Frame();
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Succeeded);
    handle.Release();
}

TEST_F(AssetCatalogTest, ACallbackAddedAfterCompletionRunsAtOnce)
{
    RegisterText("a");
    auto handle = catalog.LoadAssetAsync("a");
    std::vector<std::string> order;
    handle.OnCompleted([&](const AssetHandle&) { order.push_back("early"); });
    Frame();
    // With the load already done, this callback runs inside OnCompleted; no frame passes before
    // the order is compared.
    handle.OnCompleted([&](const AssetHandle& h) { order.push_back("late " + Text(h)); });
    EXPECT_EQ(order, (std::vector<std::string>{"early", "late text of a"}));
    auto task = handle.Task();
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.GetResult(), handle.Result());
    handle.Release();
}

TEST_F(AssetCatalogTest, AnAwaitingCoroutineResumesWithTheAsset)
{
    RegisterText("a");
    std::string seen;
    // The closure is kept in a variable on purpose. A coroutine lambda reaches its captures
    // through the closure, which must therefore live until the coroutine has finished.
    auto run = [&]() -> Sys::Task<> {
        auto handle = catalog.LoadAssetAsync("a");
        auto asset = co_await handle.Task();
        seen = std::dynamic_pointer_cast<TextAsset>(asset)->text();
        handle.Release();
    };
    auto task = run();
    // The coroutine has run up to its co_await by now and waits there for the frame that delivers
    // the load.
    EXPECT_TRUE(seen.empty());
    Frame();
    EXPECT_EQ(seen, "text of a");
    EXPECT_TRUE(task.IsCompletedSuccessfully());
}

// Adds a key whose loader stays pending until the test settles it. Each run of the loader appends
// one source and one token, so the same index in both lists belongs to the same run.
class AsyncLoaderTest : public AssetCatalogTest {
protected:
    using Source = Sys::TaskCompletionSource<std::shared_ptr<Sys::Object>>;
    std::vector<Source> sources;
    std::vector<Sys::CancellationToken> tokens;

    AsyncLoaderTest()
    {
        catalog.RegisterAsync("slow", [this](const Engine::AssetKey&, const Sys::CancellationToken& token) {
            sources.emplace_back();
            tokens.push_back(token);
            return sources.back().Task();
        });
    }
};

TEST_F(AsyncLoaderTest, OperationsDueWhileItRunsCompleteWhenItDoes)
{
    auto first = catalog.LoadAssetAsync("slow");
    auto second = catalog.LoadAssetAsync("slow");
    Frame();
    ASSERT_EQ(sources.size(), 1u); // one loader run for both
    EXPECT_FALSE(first.IsDone());
    // Both loads are overdue by now, yet they go on waiting for the loader and do not fail.
    Frames(2);
    auto asset = Sys::MakeShared<TextAsset>("slow", "late");
    sources[0].SetResult(asset); // on the main thread: its awaiters complete at once
    EXPECT_EQ(first.Result(), asset);
    EXPECT_EQ(second.Result(), asset);
    EXPECT_TRUE(catalog.IsLoaded("slow"));

    // A later load finds the asset in place and does not run the loader again.
    auto third = catalog.LoadAssetAsync("slow");
    Frame();
    EXPECT_EQ(third.Result(), asset);
    EXPECT_EQ(sources.size(), 1u);
    // Goes over pointers so that the handles themselves are released and not copies of them.
    for (auto* handle : {&first, &second, &third})
        handle->Release();
    EXPECT_EQ(unloaded, std::vector<std::string>{"slow"});
}

TEST_F(AsyncLoaderTest, ACompletionOnAWorkerIsDeliveredByTheNextFrame)
{
    auto handle = catalog.LoadAssetAsync("slow");
    Frame();
    ASSERT_EQ(sources.size(), 1u);
    // The worker only settles the source. The join puts that before the next frame, and the handle
    // must stay untouched until the main thread takes the result over.
    std::thread([&] { sources[0].SetException(std::make_exception_ptr(Sys::FormatException("corrupt"))); }).join();
    EXPECT_FALSE(handle.IsDone());
    Frame();
    ASSERT_EQ(handle.Status(), AsyncOperationStatus::Failed);
    EXPECT_THROW(std::rethrow_exception(handle.OperationException()), Sys::FormatException);
    handle.Release();
    EXPECT_EQ(catalog.ReferenceCount("slow"), 0);
}

TEST_F(AsyncLoaderTest, LosingEveryReferenceCancelsTheLoader)
{
    Sys::CancellationTokenSource cancel;
    auto handle = catalog.LoadAssetAsync("slow", cancel.Token());
    // The loader starts only in this frame. Cancelling earlier would mean that it never ran and
    // got no token.
    Frame();
    ASSERT_EQ(tokens.size(), 1u);
    cancel.Cancel();
    // The cancelled load held the only reference, so nobody waits for the result and the loader is
    // told to stop.
    EXPECT_TRUE(tokens[0].IsCancellationRequested());
    EXPECT_FALSE(handle.IsValid());
    // The loader finishes in spite of the cancel. Its result must be dropped, without loading the
    // key or reaching the old handle.
    sources[0].SetResult(Sys::MakeShared<TextAsset>("slow", "too late"));
    EXPECT_FALSE(catalog.IsLoaded("slow"));
    EXPECT_EQ(handle.Result(), nullptr);

    // A new load starts afresh.
    auto again = catalog.LoadAssetAsync("slow");
    Frame();
    EXPECT_EQ(sources.size(), 2u);
    sources[1].SetResult(Sys::MakeShared<TextAsset>("slow", "fresh"));
    EXPECT_EQ(Text(again), "fresh");
    again.Release();
}

TEST_F(AssetCatalogTest, TheCatalogsEndCancelsPendingLoads)
{
    AssetHandle pending;
    AssetHandle done;
    // The handles and the task live outside the block, so they can be examined after the catalogue
    // is destroyed.
    Sys::Task<std::shared_ptr<Sys::Object>> task;
    {
        AssetCatalog local;
        local.Register("a", [](const Engine::AssetKey&) { return Sys::MakeShared<TextAsset>("a", "x"); });
        done = local.LoadAssetAsync("a");
        Frame();
        // Applies to loads started from here on. The asset is already there, but the second load
        // still waits its five frames and is pending when the block ends.
        local.SetLatencyFrames(5);
        pending = local.LoadAssetAsync("a");
        task = pending.Task();
    }
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_FALSE(pending.IsValid());
    EXPECT_EQ(done.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_NO_THROW(done.Release()); // the catalogue is gone; the handle still lets go of its asset
    EXPECT_EQ(done.Result(), nullptr);
    // Runs past the frame in which the pending load was due, to show that work left in the queue
    // does not touch the destroyed catalogue.
    Frames(6);
}

TEST_F(AssetCatalogTest, GroupsLoadAndUnloadByIntersectingMask)
{
    RegisterText("ui", 0b01);
    RegisterText("battle", 0b10);
    RegisterText("both", 0b11);
    RegisterText("none", 0);

    // A key belongs to the request if the masks share a bit: 0b11 and 0b10 share one, 0b01 and
    // 0b10 do not, and mask 0 matches no group.
    auto handles = catalog.LoadGroupAsync(0b10);
    ASSERT_EQ(handles.size(), 2u);
    Frame();
    EXPECT_EQ(loaded, (std::vector<std::string>{"battle", "both"}));

    auto ui = catalog.LoadGroupAsync(0b01);
    Frame();
    // One reference from each group request, although the asset was loaded once.
    EXPECT_EQ(catalog.ReferenceCount("both"), 2);

    catalog.UnloadGroup(0b10); // every group reference of a key in group 2, also the one taken by group 1
    EXPECT_EQ(unloaded, (std::vector<std::string>{"battle", "both"}));
    EXPECT_TRUE(catalog.IsLoaded("ui"));
    catalog.UnloadGroup(0b01);
    EXPECT_FALSE(catalog.IsLoaded("ui"));
}

TEST_F(AssetCatalogTest, GuidAndTextKeysAreDistinct)
{
    const Sys::Guid guid("0f8fad5b-d9cb-469f-a165-70867728950e");
    RegisterText(guid);
    auto byGuid = catalog.LoadAssetAsync(guid);
    // The same 32 digits as text. Both keys print alike, but only the one registered as a Guid is
    // found, so the kind of key is part of its identity.
    auto byText = catalog.LoadAssetAsync(guid.ToString("N"));
    Frame();
    EXPECT_EQ(Text(byGuid), "text of 0f8fad5bd9cb469fa16570867728950e");
    EXPECT_EQ(byText.Status(), AsyncOperationStatus::Failed);
    byGuid.Release();
    byText.Release();
}

TEST_F(AssetCatalogTest, BuiltinResourcesByPath)
{
    auto font = Sys::MakeShared<TextAsset>("font", "glyphs");
    catalog.RegisterBuiltin("Fonts/Default", font);
    // Built-in resources come back directly, with no handle and no frame to wait for.
    EXPECT_EQ(catalog.LoadBuiltin<TextAsset>("Fonts/Default"), font);
    EXPECT_EQ(catalog.LoadBuiltin("Fonts/Missing"), nullptr);
    // Null is refused at registration, so a null answer from LoadBuiltin cannot mean that null was
    // registered.
    EXPECT_THROW(catalog.RegisterBuiltin("x", nullptr), Sys::ArgumentNullException);
}

} // namespace
