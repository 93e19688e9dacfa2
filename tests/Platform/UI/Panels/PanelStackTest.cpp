// Panels on the stack: creation by layer and slot, slot runs, the top panel, failures and fades.

#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Platform/UI/Panels/Panel.h"
#include "Platform/UI/Panels/PanelStack.h"
#include "Platform/UI/Transitions/ScreenFader.h"
#include "Platform/UI/UiFrameworkTest.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace {

// Creates panels on a stack from small templates and checks which are shown, which counts as the
// top one and what is left when they fail or close. A panel lives under a root copied from the
// root template, whose controller carries its layer, slot and activation stamp. Creation from a
// template at hand completes within the call, while creation from an address needs a frame for the
// load. Several tests also read the shared screen fader, whose loading counter must return to 0
// after success and failure alike.
class TestPanel final : public Platform::UI::Panel {
    SYS_OBJECT(TestPanel)
public:
    bool failConstruct = false;
    Sys::Task<> Construct() override
    {
        // Thrown from the call itself, before any task exists, so the stack has to cope with more
        // than a failed task.
        if (failConstruct)
            throw std::runtime_error("construct failed");
        return Sys::Task<>::CompletedTask();
    }
};

} // namespace

SYS_DEFINE_TYPE(TestPanel, "Tests.UI.TestPanel")
{
    t.Base<Engine::Component>().Module("Tests");
    // Registered so that a value set on a template reaches the panel copied from it; the failure
    // test depends on that.
    t.Field("failConstruct", &TestPanel::failConstruct);
}

namespace {

using Core::ELogLevel;
using Platform::UI::PanelController;
using Platform::UI::PanelStack;
using Platform::UI::ScreenFader;

class RecordingContext final : public Platform::UI::IPanelContext {
public:
    // Keeps only the latest function, and an empty one replaces it as well; the count tells how
    // often the stack reported.
    void OnFade(std::function<bool()> f) override { fader = std::move(f); ++calls; }
    std::function<bool()> fader;
    int calls = 0;
};

class PanelStackTest : public UiFrameworkTest::Fixture {
protected:
    PanelStackTest()
    {
        canvasObject = Engine::SceneObject::CreateUI("Canvas");
        auto* canvas = canvasObject->AddComponent<Engine::Canvas>();
        root = Engine::SceneObject::CreateTemplate("Root", Engine::TransformKind::Rect);
        auto* group = root->AddComponent<Engine::CanvasGroup>();
        // The controller needs its group linked by hand, since the root is built by code and not
        // loaded from a prefab.
        root->AddComponent<PanelController>()->Group = Engine::WeakOf(group);
        stack = std::make_unique<PanelStack>(*canvas, root);
        shop = Template("Shop");
    }
    // Without the panel component the result is a view that the stack can show but not treat as a
    // panel.
    static std::shared_ptr<Engine::SceneObject> Template(const std::string& name, bool withPanel = true)
    {
        auto view = Engine::SceneObject::CreateTemplate(name, Engine::TransformKind::Rect);
        if (withPanel)
            view->AddComponent<TestPanel>();
        return view;
    }
    // Uses the shop template when no view is given. Returns null when the creation failed, so
    // callers check before they use the result.
    TestPanel* Create(std::int32_t layer, std::int32_t slot, std::shared_ptr<Engine::SceneObject> view = nullptr)
    {
        auto task = stack->CreatePanelFromPrefab<TestPanel>(view ? view : shop, layer, slot);
        // No frame has run, so this requires a creation from a template to finish synchronously.
        EXPECT_TRUE(task.IsCompleted());
        return task.GetResult().get();
    }
    static PanelController* ControllerOf(TestPanel* panel)
    {
        return dynamic_cast<PanelController*>(panel->Controller());
    }

    Engine::SceneObject* canvasObject = nullptr;
    std::shared_ptr<Engine::SceneObject> root;
    std::shared_ptr<Engine::SceneObject> shop;
    // Declared last and therefore destroyed first, while the templates it was built from still
    // exist.
    std::unique_ptr<PanelStack> stack;
};

TEST_F(PanelStackTest, SlotRunsShowTheirLastPanelAndTheTopPanelFollowsActivation)
{
    EXPECT_EQ(stack->PanelEntryLast(), nullptr);
    EXPECT_EQ(stack->GetPanel<TestPanel>(), nullptr);

    // Both panels have slot 99 on different layers and nothing stands between them, so they form
    // one run that shows only its last.
    TestPanel* a = Create(0, 99);
    TestPanel* b = Create(1, 99);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->sceneObject()->name(), "Shop");
    EXPECT_EQ(a->sceneObject()->parent()->name(), "Root_Shop");
    EXPECT_FALSE(ControllerOf(a)->IsActive()); // one run: layers do not split it
    EXPECT_TRUE(ControllerOf(b)->IsActive());
    EXPECT_EQ(stack->PanelItemLast(), b);
    EXPECT_TRUE(ControllerOf(b)->IsInteractable());
    EXPECT_EQ(ScreenFader::Instance()->loadingCounter(), 0);

    ControllerOf(b)->Destroy();
    // Active again without a frame: the run is worked out anew as soon as its last panel goes.
    EXPECT_TRUE(ControllerOf(a)->IsActive());
    EXPECT_EQ(stack->ControllerLast(), ControllerOf(a));

    // Ordered by layer and then slot, this one falls between the two panels of slot 99 and splits
    // their run.
    TestPanel* c = Create(0, 100);
    TestPanel* d = Create(1, 99);
    Frame();
    // a (0,99), c (0,100), d (1,99): three runs, all shown, in drawing order.
    for (TestPanel* panel : {a, c, d})
        EXPECT_TRUE(ControllerOf(panel)->IsActive());
    EXPECT_LT(ControllerOf(a)->transform()->GetSiblingIndex(), ControllerOf(c)->transform()->GetSiblingIndex());
    EXPECT_LT(ControllerOf(c)->transform()->GetSiblingIndex(), ControllerOf(d)->transform()->GetSiblingIndex());

    // A stamp of 0 is never the top panel; setting the slot it has draws nothing.
    const auto modifyId = ControllerOf(d)->ModifyId();
    ControllerOf(d)->SetSlot(99);
    EXPECT_EQ(ControllerOf(d)->ModifyId(), modifyId);
    ControllerOf(d)->SetActivationCounter(0);
    EXPECT_NE(stack->PanelItemLast(), d);

    // The predicate picks the panels to close; this one accepts them all.
    stack->ClosePanels([](Platform::UI::IPanelItem*) { return true; });
    Frame();
    EXPECT_TRUE(stack->Entries().empty());
    EXPECT_EQ(canvasObject->childCount(), 0u);
}

TEST_F(PanelStackTest, FailedCreationsGiveNullAndLeaveNoRootBehind)
{
    // A view without the panel type is entered without a panel item.
    EXPECT_EQ(Create(0, 1, Template("Plain", false)), nullptr);
    // The view still takes its place on the stack, so an entry can exist without a panel item.
    ASSERT_EQ(stack->Entries().size(), 1u);
    EXPECT_EQ(stack->PanelItemLast(), nullptr);

    auto broken = Template("Broken");
    broken->GetComponent<TestPanel>()->failConstruct = true;
    EXPECT_EQ(Create(0, 2, broken), nullptr);
    EXPECT_TRUE(Logged(ELogLevel::Error, "Broken"));
    // Still the one entry of the plain view; the broken panel's entry and root were both removed.
    EXPECT_EQ(stack->Entries().size(), 1u);
    EXPECT_EQ(canvasObject->childCount(), 1u);

    auto bareRoot = Engine::SceneObject::CreateTemplate("Bare", Engine::TransformKind::Rect);
    // Shares the canvas with the first stack, so the child count below would reveal a root left by
    // either.
    PanelStack noController(*canvasObject->GetComponent<Engine::Canvas>(), bareRoot);
    auto task = noController.CreatePanelFromPrefab<TestPanel>(shop, 0, 0);
    EXPECT_EQ(task.GetResult().get(), nullptr);
    EXPECT_EQ(canvasObject->childCount(), 1u);
    EXPECT_EQ(ScreenFader::Instance()->loadingCounter(), 0);
    EXPECT_FALSE(stack->SomePanelIsOpening());
}

TEST_F(PanelStackTest, PanelFromAnAddressOwnsItsTemplateUntilDestroyed)
{
    catalog.Register("Panels/Shop", [this](const Engine::AssetKey&) { return shop; });
    auto reference = Platform::Addressables::AssetReference::Make("Panels/Shop");
    auto task = stack->CreatePanel<TestPanel>(reference, 0, 5);
    // The load finishes only in the next frame, and until then the stack reports a panel on its
    // way.
    EXPECT_TRUE(stack->SomePanelIsOpening());
    Frame();
    ASSERT_TRUE(task.IsCompleted());
    TestPanel* panel = task.GetResult().get();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Asset(), reference);
    EXPECT_FALSE(stack->SomePanelIsOpening());
    // The panel owns the one reference its load took.
    EXPECT_EQ(reference->OperationHandle().OwnerCount(), 1);
    EXPECT_TRUE(catalog.IsLoaded("Panels/Shop"));

    int destroyed = 0;
    panel->OnDestroyEvt.AddListener([&] { ++destroyed; });
    ControllerOf(panel)->Destroy();
    // The release is checked after a frame, by which time the destruction has been carried out.
    Frame();
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(reference->IsValid());
    EXPECT_EQ(reference->OperationHandle().OwnerCount(), 0);
    EXPECT_FALSE(catalog.IsLoaded("Panels/Shop"));
}

TEST_F(PanelStackTest, StackFadesTellTheContextWhileTheScreenIsDark)
{
    RecordingContext context;
    stack->SetContextRaw(&context);
    bool ran = false;
    stack->Fade([&] { ran = true; }, false);
    ASSERT_TRUE(context.fader);
    // The function answers true while the action is still to come.
    EXPECT_TRUE(context.fader());
    // Copied because the context's own one is replaced by an empty function when the action is
    // done.
    auto fader = context.fader;
    // Five frames, 0.5 s, are not enough to reach black; the sixth runs the action.
    Frames(5);
    EXPECT_FALSE(ran);
    Frame();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(fader());
    EXPECT_FALSE(context.fader); // told with nothing once the action is done
    // One report when the fade began and one when its action was done.
    EXPECT_EQ(context.calls, 2);

    // Already black: no fade-out, the action at once, then the fade-in.
    ran = false;
    ScreenFader::Toggle(true);
    stack->Fade([&] { ran = true; }, false);
    // No frame has run since the call, so the action must have run inside it.
    EXPECT_TRUE(ran);
    EXPECT_TRUE(ScreenFader::Instance()->IsFading());

    // An immediate fade: nothing darkens and the fade-in takes no time.
    ran = false;
    stack->Fade([&] { ran = true; }, true);
    EXPECT_TRUE(ran);
    // Read without a frame, so the fade-in has to be complete when Fade returns, even though the
    // previous one was still under way.
    EXPECT_FLOAT_EQ(ScreenFader::Instance()->Alpha(), 0.0f);
}

} // namespace
