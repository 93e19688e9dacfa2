/*
 * Feeds made-up cancel and pointer input into an InputSystem and checks what it reports once a
 * frame has run. Injected input takes effect in the next Frame(), so the order is inject, Frame,
 * expect.
 */
#include <gtest/gtest.h>

#include "Engine/Core/EngineTest.h"
#include "Engine/Input/HitTester.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"

namespace {

using namespace EngineTest;

class InputSystemTest : public EngineFixture {
protected:
    Engine::InputSystem input{app};
};

TEST_F(InputSystemTest, TheCancelActionIsPressedInOneFrameOnly)
{
    input.InjectCancel();
    Frame();
    EXPECT_TRUE(input.cancelAction().WasPressedThisFrame());
    // The press holds until a release is injected, while the pressed edge lasts one frame and is
    // gone after the next Frame().
    EXPECT_TRUE(input.cancelAction().IsPressed());
    Frame();
    EXPECT_FALSE(input.cancelAction().WasPressedThisFrame());
    input.InjectCancel(false);
    Frame();
    EXPECT_TRUE(input.cancelAction().WasReleasedThisFrame());
    EXPECT_FALSE(input.cancelAction().IsPressed());
}

// The core on its own (this test program has no UI): pointers are tracked, nothing is hit.
TEST_F(InputSystemTest, WithoutTheUIPointersAreTrackedAndHitNothing)
{
    Engine::SceneObject* box = Engine::SceneObject::CreateUI("Box");
    // Far larger than the points used, so an empty raycast does not come from missing the box.
    box->rectTransform()->SetSizeDelta({4000, 4000});
    EXPECT_TRUE(Engine::HitTester::RaycastAll({10, 10}).empty());
    input.InjectPress({10, 20});
    input.InjectMove({40, 20});
    // Press and move land in the same frame; the pointer then reports the last point, x = 40 and
    // not 10.
    Frame();
    ASSERT_NE(input.pointer(0), nullptr);
    EXPECT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.pointer(0)->pointerCurrentRaycast, nullptr);
    EXPECT_EQ(input.pointer(0)->worldPosition, Sys::Vector3(40, 20, 0)) << "the screen point, as for an overlay";
    input.InjectRelease({40, 20});
    Frame();
    EXPECT_TRUE(input.clickAction().WasReleasedThisFrame());
    EXPECT_EQ(input.touchCount(), 0);
}

} // namespace
