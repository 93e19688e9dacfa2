/*
 * Builds the scene a panel needs before it can open: a canvas, a root template carrying a canvas
 * group and its controller, and a PanelStack made from both. Test fixtures derive from Fixture,
 * put buttons on a view of their own and open it through Create, which expects the stack's task to
 * be complete at once. Context hands a given stack back to whoever asks the context for it.
 */
#pragma once
// The common panels' tests: a panel stack over a canvas, with a context that names it.

#include <memory>

#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Platform/UI/Panels/PanelController.h"
#include "Platform/UI/Panels/PanelStack.h"
#include "Platform/UI/UiFrameworkTest.h"
#include "UI/Panels/BasePanelContext.h"

namespace CommonUiTest {

class Context final : public UI::BasePanelContext {
public:
    explicit Context(Platform::UI::PanelStack* stack) : _stack(stack) {}
    void OnFade(std::function<bool()>) override {}
    Platform::UI::PanelStack* Stack() const override { return _stack; }

private:
    // Borrowed, so the stack has to outlive the context.
    Platform::UI::PanelStack* _stack;
};

class Fixture : public UiFrameworkTest::Fixture {
protected:
    Fixture()
    {
        auto* canvas = Engine::SceneObject::CreateUI("Canvas")->AddComponent<Engine::Canvas>();
        root = Engine::SceneObject::CreateTemplate("Root", Engine::TransformKind::Rect);
        auto* group = root->AddComponent<Engine::CanvasGroup>();
        root->AddComponent<Platform::UI::PanelController>()->Group = Engine::WeakOf(group);
        stack = std::make_unique<Platform::UI::PanelStack>(*canvas, root);
    }

    static std::shared_ptr<Engine::Button> AddButton(Engine::SceneObject& parent, const std::string& name)
    {
        Engine::SceneObject* object = Engine::SceneObject::CreateUI(name, &parent.transform());
        object->AddComponent<Engine::Image>();
        return Engine::WeakOf(object->AddComponent<Engine::Button>()).lock();
    }
    template <class T>
    Engine::Ref<T> Create(const std::shared_ptr<Engine::SceneObject>& view, std::int32_t layer = 0,
                          std::int32_t slot = 0)
    {
        auto task = stack->CreatePanelFromPrefab<T>(view, layer, slot);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return void and this function
        // returns a value.
        EXPECT_TRUE(task.IsCompleted());
        return task.GetResult();
    }

    // Declared before stack, so the stack is destroyed first and its root after it.
    std::shared_ptr<Engine::SceneObject> root;
    std::unique_ptr<Platform::UI::PanelStack> stack;
};

} // namespace CommonUiTest
