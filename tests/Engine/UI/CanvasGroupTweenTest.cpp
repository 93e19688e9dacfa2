/*
 * Runs tweens against a scene object and checks how they end: through the death of their object,
 * or through a kill aimed at their target. Tweens that die with the object report a kill and no
 * completion, while a kill by target can jump to the end value first.
 */
#include <gtest/gtest.h>

#include "Engine/Core/EngineTest.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Tweens/Tweens.h"
#include "Engine/UI/CanvasGroup.h"

namespace {

using namespace EngineTest;
using Engine::SceneObject;
namespace Tweens = Engine::Tweens;
using Sys::Vector3;

class TweenTest : public EngineFixture {};

TEST_F(TweenTest, TweensOnObjectsDieWithThemWithoutCompleting)
{
    SceneObject* object = SceneObject::CreateUI("Badge");
    auto* group = object->AddComponent<Engine::CanvasGroup>();
    int completed = 0;
    int killed = 0;
    auto move = Tweens::LocalMove(object->transform(), {10, 0, 0}, 1.0f);
    move->OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    auto fade = Tweens::Fade(*group, 0.0f, 1.0f);
    float linked = 0.0f;
    auto generic = Tweens::Virtual(0.0f, 1.0f, 1.0f, [&](float v) { linked = v; });
    // A virtual tween is given no target, so the link is what makes it die with the object.
    generic->SetLink(*object);
    EXPECT_TRUE(Tweens::IsTweening(object->transform()));
    Frame();
    Engine::DestroyImmediate(object);
    Frame();
    EXPECT_FALSE(move->IsActive());
    EXPECT_FALSE(fade->IsActive());
    EXPECT_FALSE(generic->IsActive());
    EXPECT_EQ(completed, 0);
    // Three tweens died, but move alone carries the callbacks.
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, KillByTarget)
{
    SceneObject* object = SceneObject::Create("Head");
    auto scale = Tweens::Scale(object->transform(), 2.0f, 1.0f);
    // A widget's own shortcut: a tween of its value tied to it.
    auto* group = object->AddComponent<Engine::CanvasGroup>();
    auto widget = Tweens::ToTarget<float>(
        *group, [group] { return group->alpha(); }, [group](const float& a) { group->SetAlpha(a); }, 0.0f, 1.0f);
    Tweens::Start(widget); // starting twice changes nothing
    EXPECT_EQ(Tweens::ActiveCount(), 2);
    EXPECT_EQ(Tweens::Kill(*group), 1);
    float value = 0.0f;
    // Started without a target, so the kill aimed at the transform below must leave it running.
    auto other = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
    // The true argument completes the tween before killing it: no frame has run, yet the scale is
    // already at its end value.
    EXPECT_EQ(Tweens::Kill(object->transform(), true), 1);
    EXPECT_EQ(object->transform().localScale(), Vector3(2.0f, 2.0f, 2.0f));
    EXPECT_TRUE(other->IsActive());
}

} // namespace
