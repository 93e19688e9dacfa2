/*
 * Drives the ImGui debug overlay with hand-built SDL mouse events against the 200 by 100 offscreen
 * target, without a window. The fixture's one panel fills the left half, so a test can pick a
 * point on it or beside it. HandleEvent tells whether the GUI keeps an event from the canvas, and
 * Draw runs the panel's callback, which writes the click count and the button's centre back into
 * the fixture.
 */
#include <gtest/gtest.h>

#include <imgui.h>

#include <stdexcept>

#include "Engine/Sdl/DebugGui.h"
#include "Engine/Sdl/SdlTest.h"

namespace {

using namespace EngineTest;

SDL_Event Mouse(Uint32 type, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    // Motion and button events keep their coordinates in different members of the SDL_Event union,
    // so the type decides which one is filled.
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
    }
    return event;
}

class DebugGuiTest : public OffscreenFixture {
protected:
    Engine::Sdl::DebugGui gui{target.renderer()};
    int clicks = 0;
    ImVec2 buttonCentre{};

    DebugGuiTest()
    {
        gui.SetContent([this] {
            // Fixed on every frame, so the window spans 0 to 100 on both axes: (50, 50) lies
            // inside it and (150, 50) beside it.
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(100, 100));
            ImGui::Begin("Debug");
            if (ImGui::Button("Go"))
                ++clicks;
            // These calls describe the last item submitted, so they must follow the button before
            // anything else is added.
            const ImVec2 a = ImGui::GetItemRectMin();
            const ImVec2 b = ImGui::GetItemRectMax();
            buttonCentre = ImVec2((a.x + b.x) / 2, (a.y + b.y) / 2);
            ImGui::End();
        });
    }

    // Moves the pointer there and lays out a frame, as a window's frame would.
    void HoverAndDraw(int x, int y)
    {
        gui.HandleEvent(Mouse(SDL_MOUSEMOTION, x, y));
        gui.Draw(0.016f);
    }
};

TEST_F(DebugGuiTest, TakesThePointerOverItsWindowsOnlyWhileShown)
{
    EXPECT_FALSE(gui.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 50, 50))) << "hidden, it takes nothing";
    gui.Draw(0.016f);
    EXPECT_TRUE(Rgb(target.Pixel(50, 50), 0, 0, 0)) << "and draws nothing";

    gui.SetVisible(true);
    HoverAndDraw(50, 50); // the first frame makes its window
    // ImGui looks for the hovered window among those it already knows when a frame starts, so the
    // window made in the first frame can only be hovered from the second.
    HoverAndDraw(50, 50);
    EXPECT_TRUE(gui.wantsPointer());
    EXPECT_TRUE(gui.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 50, 50)));
    EXPECT_TRUE(gui.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 50, 50)));
    EXPECT_FALSE(Rgb(target.Pixel(50, 50), 0, 0, 0)) << "its window is drawn";

    HoverAndDraw(150, 50);
    EXPECT_FALSE(gui.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 150, 50))) << "beside its window the canvas gets it";
    EXPECT_TRUE(Rgb(target.Pixel(150, 50), 0, 0, 0));
}

TEST_F(DebugGuiTest, APressAndReleaseInOneFrameClicksItsButtonOnce)
{
    gui.SetVisible(true);
    // Draws once with the pointer in the window's lower left corner, because buttonCentre stays
    // (0, 0) until the callback has run.
    HoverAndDraw(5, 95);
    const int x = static_cast<int>(buttonCentre.x);
    const int y = static_cast<int>(buttonCentre.y);
    HoverAndDraw(x, y);
    gui.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, x, y));
    gui.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, x, y));
    // ImGui may spread a press and release queued together over several frames; three draws give
    // it time and would also show a repeated click.
    for (int i = 0; i < 3; ++i)
        gui.Draw(0.016f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(DebugGuiTest, AThrowingPanelIsLoggedAndTheNextFrameDrawsAgain)
{
    gui.SetVisible(true);
    gui.SetContent([] {
        ImGui::Begin("Broken");
        // Leaves the callback between Begin and End, so the next frame works only if Draw has
        // closed what the panel left open.
        throw std::runtime_error("panel failed");
    });
    EXPECT_NO_THROW(gui.Draw(0.016f));
    EXPECT_TRUE(log.Contains("debug GUI: ")) << "logged with its context";
    gui.SetContent([] {
        ImGui::Begin("Fine");
        ImGui::Text("ok");
        ImGui::End();
    });
    EXPECT_NO_THROW(gui.Draw(0.016f));
}

TEST_F(OffscreenFixture, OnlyOneDebugGuiRunsAtATime)
{
    Engine::Sdl::DebugGui first(target.renderer());
    EXPECT_THROW(Engine::Sdl::DebugGui second(target.renderer()), Engine::Sdl::BackendError);
}

} // namespace
