// The plain tooltip body, the yes/no confirmation and the pool of hidden item views.

#include <gtest/gtest.h>

#include "Common/Client/UI/PanelTest.h"
#include "Common/Client/UI/CommonPanels.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/UI/Widgets/Label.h"
#include "Platform/Localization/UI/LText.h"

namespace {

using Common::Client::UI::CommonTooltipContent;
using Common::Client::UI::ConfirmPopup;

// Each test builds the views it needs from bare scene objects and sets their reference fields by
// hand, since no asset is loaded here.
class CommonPanelsTest : public CommonUiTest::Fixture {};

TEST_F(CommonPanelsTest, TooltipBodiesShowWhatTheyAreGiven)
{
    Engine::SceneObject* tooltip = Engine::SceneObject::CreateUI("Tooltip");
    // The object stays inactive while its content is wired up and is switched on only when every
    // field below is filled.
    tooltip->SetActive(false);
    auto* content = tooltip->AddComponent<CommonTooltipContent>();
    auto label = [&](const char* name) {
        return Engine::WeakOf(Engine::SceneObject::CreateUI(name, &tooltip->transform())->AddComponent<Engine::Label>());
    };
    content->Body = label("Body");
    content->Tittle = label("Title");
    Engine::SceneObject* row = Engine::SceneObject::CreateUI("Row", &tooltip->transform());
    // The button gets a row of its own because the row, not the button, is what the content shows
    // and hides; the checks below look at the row.
    content->Button = AddButton(*row, "Button");
    content->ButtonText = label("ButtonText");
    tooltip->SetActive(true);

    // PrepareTooltip keeps the texts and the action in a function that is applied to a tooltip
    // object later, so one result can serve several objects. The empty action decides about the
    // button: its row stays hidden although the text "Use" is given.
    CommonTooltipContent::ContentUpdate update = CommonTooltipContent::PrepareTooltip("Heals 5", "", {}, "Use");
    update(*tooltip);
    EXPECT_TRUE(content->Body.lock()->sceneObject()->activeSelf());
    EXPECT_EQ(content->Body.lock()->text(), "Heals 5");
    EXPECT_FALSE(content->Tittle.lock()->sceneObject()->activeSelf());
    EXPECT_FALSE(row->activeSelf());

    int used = 0;
    // The same content is filled a second time with the opposite choice of parts. Setup therefore
    // has to switch parts on as well as off: the body shown before must go, and the row hidden
    // before must return.
    content->Setup("", "Potion", [&] { ++used; }, "Drink");
    EXPECT_FALSE(content->Body.lock()->sceneObject()->activeSelf());
    EXPECT_TRUE(row->activeSelf());
    EXPECT_EQ(content->ButtonText.lock()->text(), "Drink");
    content->Button.lock()->Press();
    EXPECT_EQ(used, 1);

    // An object without the component is answered with a warning in the log, and the update leaves
    // it at that.
    Engine::SceneObject* plain = Engine::SceneObject::CreateUI("Plain");
    update(*plain);
    EXPECT_TRUE(Logged(Core::ELogLevel::Warning, "CommonTooltipContent not found!"));
}

TEST_F(CommonPanelsTest, EitherAnswerRunsItsActionAndClosesTheConfirmation)
{
    // The popup is wired once on the template, and each case below opens an instance of its own
    // from it.
    auto view = Engine::SceneObject::CreateTemplate("Confirm", Engine::TransformKind::Rect);
    auto* popup = view->AddComponent<ConfirmPopup>();
    popup->SetFadeOnBack(false);
    popup->_yesButton = AddButton(*view, "Yes");
    popup->_noButton = AddButton(*view, "No");
    Engine::SceneObject* text = Engine::SceneObject::CreateUI("Text", &view->transform());
    text->AddComponent<Engine::Label>();
    popup->_description = Engine::WeakOf(text->AddComponent<Platform::Localization::UI::LText>());

    struct Case {
        bool yes;
        bool withActions;
    };
    // Both answers are tried with and without actions. In {true, false} "Yes" is pressed while
    // both functions are empty: nothing may be called, and the popup must still close.
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(std::to_string(c.yes) + std::to_string(c.withActions));
        Engine::Ref<ConfirmPopup> panel = Create<ConfirmPopup>(view);
        ASSERT_TRUE(panel);
        // A list rather than a flag, so an action that runs twice, or the wrong one running along
        // with the right one, fails the comparison.
        std::vector<bool> answers;
        if (c.withActions)
            panel->Setup([&] { answers.push_back(true); }, [&] { answers.push_back(false); },
                         Platform::Localization::LString::FromString("Leave the mode?"));
        else
            panel->Setup({}, {}, Platform::Localization::LString::FromString("Leave the mode?"));
        EXPECT_EQ(panel->_description.lock()->TextAsString(), "Leave the mode?");
        (c.yes ? panel->_yesButton : panel->_noButton).lock()->Press();
        // The reference is tested after a frame has passed, when the closed panel is gone and the
        // reference reads as empty.
        Frame();
        EXPECT_FALSE(panel);
        EXPECT_EQ(answers, c.withActions ? std::vector<bool>{c.yes} : std::vector<bool>{});
    }
    EXPECT_TRUE(stack->Entries().empty());
}

TEST_F(CommonPanelsTest, PooledViewsComeBackHiddenUnderTheirNewParent)
{
    auto view = Engine::SceneObject::CreateTemplate("Row", Engine::TransformKind::Rect);
    view->AddComponent<Engine::Label>();
    Engine::SceneObject* poolParent = Engine::SceneObject::CreateUI("Pool");
    Engine::SceneObject* listA = Engine::SceneObject::CreateUI("ListA");
    Engine::SceneObject* listB = Engine::SceneObject::CreateUI("ListB");
    Common::Client::UI::SimpleUIPool pool(&poolParent->transform());

    // Nothing has been pushed yet, so this Pop has to make the view from the template.
    Engine::Label* first = pool.Pop<Engine::Label>(&listA->transform(), *view);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform()->parent(), &listA->transform());
    pool.Push(first);
    EXPECT_FALSE(first->sceneObject()->activeSelf());
    EXPECT_EQ(first->transform()->parent(), &poolParent->transform());
    // The pool counts its views by component type, so the type used to push a view is also the one
    // to ask for.
    EXPECT_EQ(pool.Count(typeid(Engine::Label)), 1u);

    // The view comes back under the new parent but still inactive; whoever pops it has to activate
    // it.
    Engine::Label* again = pool.Pop<Engine::Label>(&listB->transform(), *view);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->transform()->parent(), &listB->transform());
    EXPECT_FALSE(again->sceneObject()->activeSelf());
    // A view destroyed while pooled is skipped.
    pool.Push(again);
    // The pool still has its entry for the view at this point, so the next Pop meets a dead one
    // and must make a new view instead of returning it.
    Engine::DestroyImmediate(again->sceneObject());
    Engine::Label* fresh = pool.Pop<Engine::Label>(&listB->transform(), *view);
    ASSERT_NE(fresh, nullptr);
    // Pooled views come back inactive, so being active marks this one as newly made.
    EXPECT_TRUE(fresh->sceneObject()->activeSelf());
}

} // namespace
