/*
 * Builds a small tree with one deactivated UI object and compares the whole text dump, which pins
 * the indentation by depth, the state flags and the rect format.
 */
#include <gtest/gtest.h>

#include "Engine/Core/EngineTest.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneDump.h"
#include "Engine/Scene/SceneObject.h"

namespace {

using namespace EngineTest;
using Engine::SceneObject;

class SceneDumpTest : public EngineFixture {};

// This test program has no UI, so no component is described.
TEST_F(SceneDumpTest, WithoutTheUITheDumpShowsObjectsFlagsAndRects)
{
    Engine::Scene& menu = app.CreateScene("Menu");
    // New objects go to the active scene, so this must come before the first Create or the tree
    // would not be in the dumped scene.
    app.SetActiveScene(menu);
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* panel = SceneObject::CreateUI("Panel", &root->transform());
    panel->rectTransform()->SetSizeDelta({20, 10});
    SceneObject::Create("Leaf", panel->rectTransform());
    panel->SetActive(false);
    // Only the UI object gets a rect, here 20 by 10 around its pivot. The leaf was not switched
    // off itself, so its flag names the parent as the cause.
    EXPECT_EQ(Engine::DumpScene(menu), "scene 'Menu'\n"
                                       "  Root [active]\n"
                                       "    Panel [inactive: self] rect=(-10,-5 20x10)\n"
                                       "      Leaf [inactive: parent]\n");
    const auto original = SceneObject::CreateTemplate("Original");
    EXPECT_EQ(Engine::DumpObject(*original), "Original [template]\n");
}

} // namespace
