// Reference counting of addressable loads through the asset owners.

#include "Platform/UI/Addressables/AssetHolders.h"
#include "Platform/UI/Addressables/BaseAssetLoader.h"
#include "Platform/UI/UiFrameworkTest.h"
#include "Platform/UI/Base/ViewLifetime.h"
#include "Engine/Scene/Instantiate.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Tasks/Cancellation.h"

#include <map>

namespace {

using namespace Platform::Addressables;
using Core::ELogLevel;

// Fixture with three text assets registered under the keys a, b and c. A new load stays pending
// until Frame runs, so tests can act between the request and its completion.
class AssetLoadingTest : public UiFrameworkTest::Fixture {
protected:
    AssetLoadingTest()
    {
        for (const char* key : {"a", "b", "c"})
            RegisterText(key);
    }
    // Makes a new reference on each call, even for the same key. Tests that load and release
    // through one reference must keep it in a variable.
    AssetReferencePtr Ref(const char* key) { return AssetReference::Make(Engine::AssetKey(key)); }
};

TEST_F(AssetLoadingTest, BatchWithOneFailureCompletesAfterTheLastLoadAndKeepsTheOthers)
{
    catalog.SetFailure("b", true);
    AssetReferences refs{Ref("a"), Ref("b"), Ref("c")};
    auto batch = AddressableUtils::LoadAssets(refs, {}, true);
    EXPECT_FALSE(batch.IsCompleted());
    Frame();
    ASSERT_TRUE(batch.IsCompleted());
    // One failed load makes the whole batch answer false, although the other two assets are loaded
    // and stay held.
    EXPECT_FALSE(batch.GetResult());
    EXPECT_TRUE(Logged(ELogLevel::Message, "Assets loaded (count=3 succeeded=2 init="));
    EXPECT_TRUE(catalog.IsLoaded("a"));
    EXPECT_TRUE(catalog.IsLoaded("c"));
    // A failure holds nothing: the asset behind it can unload and load again.
    EXPECT_EQ(catalog.ReferenceCount("b"), 0);

    TestSupport::LogCapture::Instance().Clear();
    // The logged count is 3 although just two loads succeeded, so it follows the references passed
    // in and not the assets held.
    AddressableUtils::UnloadAssets(refs, true);
    EXPECT_FALSE(catalog.IsLoaded("a"));
    EXPECT_TRUE(Logged(ELogLevel::Message, "Assets released (count=3 time="));

    // Nothing loaded any more: nothing to release, nothing logged.
    TestSupport::LogCapture::Instance().Clear();
    AddressableUtils::UnloadAssets(refs, true);
    EXPECT_EQ(UiFrameworkTest::Fixture::CountLogged("Assets released"), 0);
}

TEST_F(AssetLoadingTest, LoadedOrInvalidReferencesCompleteAtOnceAndEachLoadedOneGainsAReference)
{
    auto a = Ref("a");
    auto first = AddressableUtils::LoadAsset(a);
    Frame();
    ASSERT_TRUE(first.GetResult());
    EXPECT_EQ(a->OperationHandle().OwnerCount(), 1);

    TestSupport::LogCapture::Instance().Clear();
    // The loaded a gains an owner, going from 1 to 2, while the empty key and the null are passed
    // over without failing the batch. Nothing has to be waited for, so no Frame is needed and no
    // load message appears.
    auto batch = AddressableUtils::LoadAssets({a, Ref(""), nullptr}, {}, true);
    ASSERT_TRUE(batch.IsCompleted());
    EXPECT_TRUE(batch.GetResult());
    EXPECT_EQ(a->OperationHandle().OwnerCount(), 2);
    EXPECT_EQ(UiFrameworkTest::Fixture::CountLogged("Assets loaded"), 0);
}

TEST_F(AssetLoadingTest, HolderReleasesOnlyOnReplacementAndTheAssetUnloadsWithTheLastOwner)
{
    auto a = Ref("a");
    // Each Load takes one reference on the asset, so two are held before the holders come in.
    // SetValue adds none of its own: it takes over a reference that was already loaded.
    auto first = AssetHolder::Load(a);
    Frame();
    auto second = AssetHolder::Load(a);
    ASSERT_EQ(first.GetResult(), a);
    ASSERT_EQ(second.GetResult(), a);

    AssetHolder one;
    AssetHolder two;
    one.SetValue(a);
    one.SetValue(a); // the same reference: no release
    two.SetValue(a);
    EXPECT_TRUE(one.IsValid());
    EXPECT_EQ(one.Get<Engine::TextAsset>()->text(), "a");

    // Gives back one of the two references, so the asset stays loaded. The second holder's release
    // below is the last one and unloads it.
    one.SetValue(nullptr);
    EXPECT_TRUE(catalog.IsLoaded("a"));
    two.SetValue(nullptr);
    EXPECT_FALSE(catalog.IsLoaded("a"));
    EXPECT_FALSE(a->IsValid());
}

TEST_F(AssetLoadingTest, AssetsHolderReleasesItsEntriesOnceAndIgnoresStrangers)
{
    auto a = Ref("a");
    auto b = Ref("b");
    auto loads = AddressableUtils::LoadAssets({a, b});
    Frame();
    ASSERT_TRUE(loads.GetResult());

    AssetsHolder holder;
    // The list is null until something is added, and null again after OnDestroy.
    EXPECT_EQ(holder.Items(), nullptr);
    holder.Add(a);
    holder.Add(nullptr);
    holder.AddRange({b});
    holder.Remove(Ref("a")); // equal key, other reference: not in the list
    EXPECT_TRUE(catalog.IsLoaded("a"));
    holder.Remove(a);
    EXPECT_FALSE(catalog.IsLoaded("a"));
    // Only b is left in the list, so this releases b and does not release a a second time.
    holder.OnDestroy();
    EXPECT_FALSE(catalog.IsLoaded("b"));
    EXPECT_EQ(holder.Items(), nullptr);
}

TEST_F(AssetLoadingTest, LoadTFaultsWithTheKeyAndACancelledOneGivesItsLoadBack)
{
    catalog.SetFailure("b", true);
    auto failed = AssetHolder::LoadT(Ref("b"));
    Sys::CancellationTokenSource cancel;
    auto cancelled = AssetHolder::LoadT(Ref("c"), cancel.Token());
    // An empty key is no error here: the task completes successfully with a holder that is not
    // valid, whereas a failed load faults.
    auto invalid = AssetHolder::LoadT(Ref(""));
    // Cancelling before Frame catches the load of c while it is still pending.
    cancel.Cancel();
    Frame();

    ASSERT_TRUE(failed.IsFaulted());
    try {
        failed.GetResult();
        // Reached only if GetResult did not throw, so a missing exception fails the test.
        FAIL();
    } catch (const Sys::Exception& e) {
        EXPECT_EQ(e.Message(), "Load error (asset='b' status=Failed)");
    }
    EXPECT_TRUE(cancelled.IsCanceled());
    EXPECT_EQ(catalog.ReferenceCount("c"), 0);
    ASSERT_TRUE(invalid.IsCompletedSuccessfully());
    EXPECT_FALSE(invalid.GetResult().IsValid());
}

TEST_F(AssetLoadingTest, CancelledBatchReleasesOnlyTheLoadsItWaitedFor)
{
    auto a = Ref("a");
    // Gives a its first owner before the batch starts. The batch then adds a second at once and
    // has only b to wait for.
    auto warm = AddressableUtils::LoadAsset(a);
    Frame();
    ASSERT_TRUE(warm.GetResult());

    Sys::CancellationTokenSource cancel;
    auto b = Ref("b");
    auto batch = AddressableUtils::LoadAssets({a, b}, cancel.Token());
    cancel.Cancel();
    Frame();
    ASSERT_TRUE(batch.IsCompleted());
    // A cancelled batch still completes with a plain false, so the caller can read the result
    // without catching anything.
    EXPECT_FALSE(batch.GetResult());
    EXPECT_EQ(catalog.ReferenceCount("b"), 0);
    EXPECT_EQ(a->OperationHandle().OwnerCount(), 2); // taken on an asset loaded before: kept
}

TEST_F(AssetLoadingTest, LoaderLoadsGroupsByMaskOnce)
{
    int asked = 0;
    std::map<std::uint32_t, AssetReferencePtr> groups{{1u, Ref("a")}, {2u, Ref("b")}};
    BaseAssetLoader loader([&](std::uint32_t mask) {
        ++asked;
        AssetReferences refs;
        for (auto& [bit, ref] : groups) {
            // Each group is one bit, so mask 3 selects both a and b, and mask 1 selects a alone.
            if (mask & bit)
                refs.push_back(ref);
        }
        return refs;
    });
    auto first = loader.LoadAssetsInternal(3);
    Frame();
    // The second value holds the bits this call had to load: the requested mask without those
    // already loaded. Here that is 3, for the repeated request below it is 0, and the callback is
    // not asked again.
    ASSERT_EQ(first.GetResult(), (std::pair<bool, std::uint32_t>{true, 3}));
    EXPECT_EQ(asked, 1);

    auto again = loader.LoadAssetsInternal(1);
    ASSERT_TRUE(again.IsCompleted());
    EXPECT_EQ(again.GetResult(), (std::pair<bool, std::uint32_t>{true, 0}));
    EXPECT_EQ(asked, 1);

    // Bit 4 was never loaded, so nothing is unloaded and the mask stays 3. Unloading bit 1 then
    // leaves 2, which is b.
    EXPECT_EQ(loader.UnloadAssetsInternal(4), 0u);
    EXPECT_EQ(loader.maskLoaded(), 3u);
    EXPECT_EQ(loader.UnloadAssetsInternal(1), 1u);
    EXPECT_FALSE(catalog.IsLoaded("a"));
    EXPECT_TRUE(catalog.IsLoaded("b"));

    catalog.SetFailure("a", true);
    auto failed = loader.LoadAssetsInternal(1);
    Frame();
    EXPECT_EQ(failed.GetResult(), (std::pair<bool, std::uint32_t>{false, 1}));
    // The failed group is not recorded, so the mask still shows just b.
    EXPECT_EQ(loader.maskLoaded(), 2u);
}

TEST_F(AssetLoadingTest, ViewLoadRunsToItsEndAndLeavesItsReferenceToTheCaller)
{
    auto* view = Engine::SceneObject::Create("View");
    auto* component = view->AddComponent<Platform::UI::ViewLifetime>();
    auto a = Ref("a");
    auto load = AddressableUtils::LoadAsset(*component, a);
    // Destroys the view while the load is still pending, before any Frame has run.
    Engine::DestroyImmediate(view);
    Frame();
    ASSERT_TRUE(load.IsCompleted());
    // The load itself ran to its end; the reference it took is the caller's to give back.
    EXPECT_EQ(load.GetResult(), a);
    AddressableUtils::ReleaseAsset(a);
    EXPECT_FALSE(catalog.IsLoaded("a"));
}

TEST_F(AssetLoadingTest, ReleasingAReferenceGivesBackItsOwnLoadOnce)
{
    // Both functions have the same signature and must pass the same steps, so the loop takes them
    // as pointers. Each round makes a fresh reference and ends with the asset unloaded, so the
    // second starts from the same state.
    for (bool (*release)(const AssetReferencePtr&) : {&AddressableUtils::ReleaseAsset, &AddressableUtils::UnloadAsset}) {
        EXPECT_FALSE(release(nullptr));
        auto a = Ref("a");
        EXPECT_FALSE(release(a)) << "nothing loaded through it yet";
        auto load = AddressableUtils::LoadAsset(a);
        Frame();
        ASSERT_TRUE(load.GetResult());
        EXPECT_TRUE(release(a));
        EXPECT_FALSE(catalog.IsLoaded("a"));
    }
}

} // namespace
