/*
 * Builds a small scene by hand and compares its whole text dump with one literal, so that nesting,
 * flags, rectangles and label text are checked together. The scene is made active before any
 * object exists, because SceneObject::Create is given no scene to put the object in.
 */
#include <gtest/gtest.h>

#include "Engine/Core/EngineTest.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneDump.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"

namespace {

using namespace EngineTest;
using Engine::SceneObject;

class SceneDumpTest : public EngineFixture {};

TEST_F(SceneDumpTest, TheDumpShowsObjectsFlagsRectsAndTexts)
{
    Engine::Scene& menu = app.CreateScene("Menu");
    app.SetActiveScene(menu);
    SceneObject::Create("MenuRoot");
    auto* canvas = SceneObject::Create("Canvas")->AddComponent<Engine::Canvas>();
    SceneObject* button = SceneObject::CreateUI("Play", canvas->rectTransform());
    button->rectTransform()->SetSizeDelta({200, 100});
    button->AddComponent<Engine::Image>();
    button->AddComponent<Engine::Button>();
    SceneObject* caption = SceneObject::CreateUI("Caption", button->rectTransform());
    caption->AddComponent<Engine::Label>()->SetText("<b>Play</b>");
    // Turned off after the caption is in place: Play is off by its own flag, while Caption's own
    // flag is untouched and it is reported as off through its parent.
    button->SetActive(false);
    // Each rect is a corner and a size. Play is centred on the 1080x1920 canvas: (1080 - 200) / 2
    // = 440 and (1920 - 100) / 2 = 910. Caption keeps its initial 100x100, so its x is 440 + (200
    // - 100) / 2 = 490.
    EXPECT_EQ(Engine::DumpScene(menu), "scene 'Menu'\n"
                                       "  MenuRoot [active]\n"
                                       "  Canvas [active] rect=(0,0 1080x1920) Canvas\n"
                                       "    Play [inactive: self] rect=(440,910 200x100) Image Button\n"
                                       "      Caption [inactive: parent] rect=(490,910 100x100) Label \"<b>Play</b>\"\n");
}

} // namespace
