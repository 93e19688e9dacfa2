// The view pool, version texts, and the scene-object and set extensions.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Scene/Instantiate.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Platform/UI/UiFrameworkTest.h"
#include "Platform/UI/Utils/AssetPool.h"
#include "Platform/UI/Utils/SceneObjectExtensions.h"
#include "Platform/UI/Utils/VersionUtils.h"
#include "Shared/Base/Sys/Collections/HashSet.h"

namespace {

using Platform::Utils::AssetPool;
using Platform::Utils::Version;
using Platform::Utils::VersionUtils;

// The template is built by a member initialiser, so it is made after the base fixture has been
// constructed and each test gets one of its own. The tests ask the pool for copies and never hand
// out the template itself.
class PoolAndExtensionsTest : public UiFrameworkTest::Fixture {
protected:
    std::shared_ptr<Engine::SceneObject> tile = [] {
        auto made = Engine::SceneObject::CreateTemplate("Tile", Engine::TransformKind::Rect);
        made->AddComponent<Engine::Image>();
        return made;
    }();
};

TEST_F(PoolAndExtensionsTest, ReleasedCopiesComeBackLastInFirstOutAndActive)
{
    AssetPool pool;
    std::int32_t templateId = 0;
    // An empty pool yields null, yet the id is still filled in. It is the template's instance id,
    // so two templates with the same name do not share copies.
    EXPECT_EQ(pool.TryAcquire(*tile, templateId), nullptr);
    EXPECT_EQ(templateId, tile->GetInstanceID());

    // Nothing is released between these two calls, so the pool has to make two different copies.
    Engine::SceneObject* first = pool.Acquire(*tile);
    Engine::SceneObject* second = pool.Acquire(*tile);
    ASSERT_NE(first, second);
    EXPECT_TRUE(first->activeSelf());
    pool.Release(first);
    pool.Release(second);
    // If the repeated release were stored again, both of the next two acquisitions would return
    // second, and two callers would share one object.
    pool.Release(second); // kept once
    EXPECT_FALSE(second->activeSelf());
    // The pool now holds first and then second. The last one in comes out first and is switched on
    // again, since releasing had deactivated it.
    EXPECT_EQ(pool.Acquire(*tile), second);
    EXPECT_TRUE(second->activeSelf());
    EXPECT_EQ(pool.Acquire(*tile), first);
    // Both kept copies are out again, so this call has to make a third one.
    EXPECT_NE(pool.Acquire(*tile), first);

    // A pooled copy destroyed meanwhile (a scene change) is passed over.
    pool.Release(first);
    // The pool still has an entry for first, but its object is gone. TryAcquire has to skip the
    // dead entry and report an empty pool instead of returning a dangling pointer.
    Engine::DestroyImmediate(first);
    EXPECT_EQ(pool.TryAcquire(*tile, templateId), nullptr);

    // A copy the pool never handed out.
    Engine::SceneObject* stranger = Engine::Instantiate(*tile);
    // The reference is taken before the release because the raw pointer can't be examined once the
    // object is destroyed. The reference turns false instead.
    Engine::Ref<Engine::SceneObject> strangerRef(stranger);
    pool.Release(stranger);
    // A copy unknown to the pool is reported and destroyed rather than kept. The frame gives that
    // destruction time to take effect.
    Frame();
    EXPECT_TRUE(Logged(Core::ELogLevel::Error, "Pool not found"));
    EXPECT_FALSE(strangerRef);
}

TEST_F(PoolAndExtensionsTest, AsynchronousAcquisitionsArePooledToo)
{
    AssetPool pool;
    // An inactive template tells the two paths apart: a fresh asynchronous copy stays inactive,
    // while one taken from the pool is switched on.
    tile->SetActive(false);
    auto pending = pool.AcquireAsync(*tile);
    // With nothing pooled the copy has to be made, which finishes only after a frame. Further
    // down, a pooled copy completes the task at once.
    EXPECT_FALSE(pending.IsCompleted());
    Frame();
    ASSERT_TRUE(pending.IsCompletedSuccessfully());
    Engine::SceneObject* made = pending.GetResult().get();
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->activeSelf()) << "keeps the template's active state";

    pool.Release(made);
    // The absence of the error shows that the asynchronous path recorded the copy's template,
    // which Release needs to find the right pool.
    EXPECT_FALSE(Logged(Core::ELogLevel::Error, "Pool not found"));
    auto pooled = pool.AcquireAsync(*tile);
    ASSERT_TRUE(pooled.IsCompletedSuccessfully());
    EXPECT_EQ(pooled.GetResult().get(), made);
    EXPECT_TRUE(made->activeSelf());
}

TEST(VersionUtilsTest, ParsingComparingAndFormatting)
{
    // An empty optional marks a text that both parsers must refuse.
    struct Case {
        const char* text;
        std::optional<Version> parsed;
    };
    // Exactly three parts are required. Each may have spaces around it and a sign, so " 1. +2 .-3"
    // reads as 1, 2, -3, while 99999999999 is refused because it does not fit 32 bits.
    const Case cases[] = {
        {"1.2.3", Version{1, 2, 3}}, {" 1. +2 .-3", Version{1, 2, -3}}, {"1.2", std::nullopt},
        {"1.2.3.4", std::nullopt},   {"1..3", std::nullopt},            {"a.b.c", std::nullopt},
        {"", std::nullopt},          {"1.2.99999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        // The sevens show that the outputs are written even on failure: a refused text must leave
        // the values of a default Version, not what the caller had there.
        std::int32_t major = 7, minor = 7, patch = 7;
        EXPECT_EQ(VersionUtils::ParseProtocolVersion(c.text, major, minor, patch), c.parsed.has_value()) << c.text;
        EXPECT_EQ(VersionUtils::ParseVersion(c.text), c.parsed) << c.text;
        const Version out{major, minor, patch};
        EXPECT_EQ(out, c.parsed.value_or(Version{})) << c.text;
    }

    EXPECT_TRUE(VersionUtils::IsProtocolCompatible("", Version{2, 5, 1}));
    // Compatibility looks at the major number: 2.0.0 goes with 2.5.1, but 1.9.9 does not go with
    // 2.0.0. "2.0" does not parse and so is incompatible, although its major number agrees.
    EXPECT_TRUE(VersionUtils::IsProtocolCompatible("2.0.0", Version{2, 5, 1}));
    EXPECT_FALSE(VersionUtils::IsProtocolCompatible("1.9.9", Version{2, 0, 0}));
    EXPECT_FALSE(VersionUtils::IsProtocolCompatible("2.0", Version{2, 0, 0}));
    EXPECT_TRUE(VersionUtils::IsProtocolCompatible(2, Version{2, 0, 0}));

    // The answer is true for a difference in either direction, 2.0.0 against 1.5.0 as well as
    // 1.4.12 against 1.4.13. Equal numbers give false.
    EXPECT_TRUE(VersionUtils::IsVersionUpgraded(Version{2, 0, 0}, 1, 5, 0));
    EXPECT_TRUE(VersionUtils::IsVersionUpgraded(Version{1, 4, 12}, 1, 4, 13));
    EXPECT_FALSE(VersionUtils::IsVersionUpgraded(Version{1, 4, 12}, 1, 4, 12));
    EXPECT_EQ(VersionUtils::GetVersion(Version{1, 4, 12}), "1.4.12");
}

TEST_F(PoolAndExtensionsTest, SceneObjectExtensions)
{
    using Platform::Utils::SceneObjectExtensions;
    using Platform::Utils::TransformExtensions;

    // The tree is Root, Panel, Hidden, Title, each the child of the one before. Hidden is
    // inactive, so whatever reaches Title must pass through an inactive parent.
    Engine::SceneObject* root = Engine::SceneObject::CreateUI("Root");
    Engine::SceneObject* panel = Engine::SceneObject::CreateUI("Panel", &root->transform());
    Engine::SceneObject* hidden = Engine::SceneObject::CreateUI("Hidden", &panel->transform());
    Engine::SceneObject* deep = Engine::SceneObject::CreateUI("Title", &hidden->transform());
    hidden->SetActive(false);

    // Without the recursive flag only the root changes, so Panel stays on layer 0. The second call
    // descends and reaches Title.
    TransformExtensions::SetLayer(root->transform(), 5, false);
    EXPECT_EQ(panel->layer(), 0);
    SceneObjectExtensions::SetLayer(*root, 5, true);
    EXPECT_EQ(deep->layer(), 5);

    EXPECT_EQ(TransformExtensions::FindRecursively(root->transform(), "Panel/Hidden"), &hidden->transform());
    EXPECT_EQ(TransformExtensions::FindRecursively(root->transform(), "Title"), &deep->transform());
    // Hidden is not a direct child of Root, so a path that fails at the top must be tried again
    // from deeper levels.
    EXPECT_EQ(TransformExtensions::FindRecursively(root->transform(), "Hidden/Title"), &deep->transform());
    EXPECT_EQ(TransformExtensions::FindRecursively(root->transform(), "Nothing"), nullptr);

    Engine::Label* label = SceneObjectExtensions::CreateSceneObject<Engine::Label>("Caption", &panel->transform());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->name(), "Caption");
    EXPECT_EQ(label->transform()->parent(), &panel->transform());

    Engine::Label* found = nullptr;
    // The label sits on Caption, two levels below Root, so looking at the object and its direct
    // children would not be enough.
    EXPECT_TRUE(SceneObjectExtensions::TryGetComponentWithChildren(*root, found));
    EXPECT_EQ(found, label);
    Engine::Component* byType = nullptr;
    EXPECT_TRUE(SceneObjectExtensions::TryGetComponentWithChildren(*root, Sys::TypeOf<Engine::Label>(), byType));
    EXPECT_EQ(byType, label);
    // byType still points to the label from the search before. A failed search must reset it to
    // null, or the caller would keep a stale result.
    EXPECT_FALSE(SceneObjectExtensions::TryGetComponentWithChildren(*root, Sys::TypeOf<Engine::Image>(), byType));
    EXPECT_EQ(byType, nullptr);
}

TEST(HashSetExtensionsTest, AddRangeTellsWhetherAnythingWasNew)
{
    Sys::HashSet<int> set{1, 2};
    // Both values are already in the set and the repeated 2 changes nothing, so the answer is
    // false.
    const std::vector<int> known{2, 1, 2};
    EXPECT_FALSE(Platform::Utils::HashSetExtensions::AddRange(set, known));
    EXPECT_EQ(set.Count(), 2);
    // One new value is enough for true. The 2 is known and the second 3 is a duplicate, so the
    // count goes from 2 to 3.
    const std::vector<int> some{2, 3, 3};
    EXPECT_TRUE(Platform::Utils::HashSetExtensions::AddRange(set, some));
    EXPECT_EQ(set.Count(), 3);
}

} // namespace
