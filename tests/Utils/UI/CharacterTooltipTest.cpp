// The character's speech bubble: its name, and the continue line shown only when the player may
// tap on, with the default line when no key is given.

#include <gtest/gtest.h>

#include <string>

#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Platform/Localization/LStrings.h"
#include "Platform/Localization/UI/LText.h"
#include "Platform/UI/UiFrameworkTest.h"
#include "Utils/UI/CharacterTooltip.h"

namespace {

using Platform::Localization::LKey;
using Utils::UI::CharacterTooltip;

class CharacterTooltipTest : public UiFrameworkTest::Fixture {};

// Builds the tooltip as a template, copies it and shows the copy three times with different
// continue settings.
TEST_F(CharacterTooltipTest, TheNameAndTheContinueLine)
{
    auto original = Engine::SceneObject::CreateTemplate("Host", Engine::TransformKind::Rect);
    Engine::SceneObject* bubble = Engine::SceneObject::CreateUI("Bubble", original->rectTransform());
    bubble->AddComponent<Engine::CanvasGroup>();
    const auto text = [&](const char* name) {
        Engine::SceneObject* object = Engine::SceneObject::CreateUI(name, bubble->rectTransform());
        object->AddComponent<Engine::Label>();
        // The tooltip's fields hold weak references, which do not keep the parts alive; the
        // template's object tree does. Engine::Live turns them back into pointers below.
        return Engine::WeakOf(object->AddComponent<Platform::Localization::UI::LText>());
    };
    auto* authored = original->AddComponent<CharacterTooltip>();
    authored->Root = Engine::WeakOf(bubble);
    authored->Content = text("Content");
    authored->CharacterName = text("Name");
    authored->TapToContinue = text("Continue");
    // The bubble is a template copy: the name and the line come with it.
    auto* tooltip = Engine::Instantiate(*authored);
    tooltip->Setup(0.0f);
    auto* name = Engine::Live(tooltip->CharacterName);
    auto* line = Engine::Live(tooltip->TapToContinue);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(line, nullptr);
    // The copy's reference has to lead to its own name object. If it still led to the template's,
    // the checks below would read the template and not the bubble on show.
    ASSERT_NE(name, Engine::Live(authored->CharacterName));

    const auto mira = std::make_shared<Platform::Localization::Lprimitive>("Mira");
    const auto key = LKey::FromPlaceholder("Tap, tap");
    struct Case {
        bool enable;
        Platform::Localization::LKeyPtr key;
        std::string shown;
    };
    // No key gives the default line and a key gives its own text. In the last case the line is
    // off, so its empty text only labels the trace and is not compared.
    for (const Case& c : {Case{true, nullptr, CharacterTooltip::TapToContinueDefault->ToString()},
                          Case{true, key, key->ToString()}, Case{false, key, ""}}) {
        SCOPED_TRACE(c.shown);
        // The same tooltip is reused, so the last case has to hide a line that the two before it
        // had shown.
        tooltip->Show(nullptr, mira, c.enable, c.key);
        Frame();
        EXPECT_TRUE(Engine::Live(tooltip->Root)->activeSelf());
        EXPECT_EQ(name->TextAsString(), "Mira");
        EXPECT_EQ(line->sceneObject()->activeSelf(), c.enable);
        if (c.enable) {
            EXPECT_EQ(line->TextAsString(), c.shown);
        }
    }
    // The first case compares the default line only with itself; this check pins its wording.
    EXPECT_NE(CharacterTooltip::TapToContinueDefault->ToString().find("Tap to continue"), std::string::npos);
}

} // namespace
