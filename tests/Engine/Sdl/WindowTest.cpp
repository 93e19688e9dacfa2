/*
 * Checks the SDL window from both sides: a real one that takes events and saves its picture, and
 * the headless fallback when SDL's video can't start. The first test pushes events into SDL's own
 * queue instead of calling the input system, so each App::Step has to carry them through the
 * window to the engine. The second swaps an environment variable of the whole process and has to
 * put it back.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdlib>

#include "Engine/Input/InputSystem.h"
#include "Engine/Sdl/SdlTest.h"
#include "Engine/Sdl/Window.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Support/TempFolder.h"

namespace {

using namespace EngineTest;

SDL_Event Button(Uint32 type, Uint32 window, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    // Ties the event to one window, as SDL does for real clicks.
    event.button.windowID = window;
    event.button.which = 0;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    return event;
}

TEST(WindowTest, AClickFromSdlsQueueRunsTheButtonOnceAndTheWindowIsCaptured)
{
    // Without a display the test is skipped, unless VM_REQUIRE_DISPLAY says one was expected; then
    // a skip would hide a broken setup, so it fails.
    if (!std::getenv("DISPLAY")) {
        if (std::getenv("VM_REQUIRE_DISPLAY"))
            FAIL() << "no display, although the test was started to open a window";
        GTEST_SKIP() << "no display: ctest runs this test under xvfb-run as engine_sdl_window_under_xvfb";
    }
    Sys::ManualClock clock;
    Engine::App app(Options(clock));
    Engine::InputSystem input(app);
    Engine::Sdl::TextureLibrary textures;
    Engine::Sdl::FontSet fonts;
    Engine::Sdl::WindowOptions options;
    options.title = "window test";
    options.width = 320;
    options.height = 240;
    options.resizable = false;
    Engine::Sdl::Window window(app, input, textures, fonts, options);
    EXPECT_EQ(Engine::Screen::width(), 320);
    EXPECT_EQ(Engine::Screen::height(), 240);

    // A red button in the middle of the window.
    auto* canvas = Engine::SceneObject::Create("Canvas")->AddComponent<Engine::Canvas>();
    Engine::SceneObject* object = Engine::SceneObject::CreateUI("Button", canvas->rectTransform());
    // With both anchors in the canvas's bottom left corner, the position counts pixels from there:
    // 100 by 50 around (160, 120) covers x 110 to 210 and y 95 to 145. The point is the exact
    // middle of 320 by 240, so it is the same whether y is counted from the top or the bottom.
    object->rectTransform()->SetAnchorMin({0, 0});
    object->rectTransform()->SetAnchorMax({0, 0});
    object->rectTransform()->SetSizeDelta({100, 50});
    object->rectTransform()->SetAnchoredPosition({160, 120});
    object->AddComponent<Engine::Image>()->SetColor({1, 0, 0, 1});
    int clicks = 0;
    object->AddComponent<Engine::Button>()->onClick.AddListener([&] { ++clicks; });
    // Lays out the canvas first, so the button has its place on screen before the click arrives.
    app.Step(std::chrono::milliseconds(16));

    const Uint32 id = SDL_GetWindowID(window.window());
    SDL_Event down = Button(SDL_MOUSEBUTTONDOWN, id, 160, 120);
    SDL_Event up = Button(SDL_MOUSEBUTTONUP, id, 160, 120);
    // SDL copies the event into its queue and returns 1 when it was added, 0 when a filter dropped
    // it.
    ASSERT_EQ(SDL_PushEvent(&down), 1);
    ASSERT_EQ(SDL_PushEvent(&up), 1);
    app.Step(std::chrono::milliseconds(16));
    EXPECT_EQ(clicks, 1) << "handled in the frame that took the events";
    app.StepFrames(3, std::chrono::milliseconds(16));
    EXPECT_EQ(clicks, 1);

    TestSupport::TempFolder folder;
    const std::string path = folder / "window.png";
    window.SaveScreenshot(path);
    Engine::Sdl::SurfacePtr shot(IMG_Load(path.c_str()));
    ASSERT_TRUE(shot) << IMG_GetError();
    EXPECT_EQ(shot->w, 320);
    EXPECT_EQ(shot->h, 240);
    // A loaded PNG may have another pixel layout; RGBA32 puts the bytes in the order red, green,
    // blue, alpha on any machine.
    Engine::Sdl::SurfacePtr pixels(SDL_ConvertSurfaceFormat(shot.get(), SDL_PIXELFORMAT_RGBA32, 0));
    // Rows are pitch bytes apart, which may exceed 320 * 4 = 1280, so row 120 is found by pitch;
    // column 160 starts 640 bytes into it.
    const auto* centre = static_cast<const std::uint8_t*>(pixels->pixels) + 120 * pixels->pitch + 160 * 4;
    EXPECT_TRUE(Rgb({centre[0], centre[1], centre[2], centre[3]}, 255, 0, 0));

    // The back key and quitting reach the engine in the frame that takes them.
    SDL_Event escape{};
    escape.type = SDL_KEYDOWN;
    escape.key.windowID = id;
    escape.key.keysym.sym = SDLK_ESCAPE;
    escape.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    ASSERT_EQ(SDL_PushEvent(&escape), 1);
    app.Step(std::chrono::milliseconds(16));
    // Has to be asked before the next Step, since it speaks of the current frame only.
    EXPECT_TRUE(input.cancelAction().WasPressedThisFrame());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    app.Step(std::chrono::milliseconds(16));
    EXPECT_TRUE(app.isQuitting());
}

TEST(WindowFallbackTest, WithoutAVideoDriverACallerMayRunHeadless)
{
    const char* before = std::getenv("SDL_VIDEODRIVER");
    // Copied because setenv may invalidate the pointer from getenv; afterwards `before` is only
    // compared with null.
    const std::string kept = before ? before : "";
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    Sys::ManualClock clock;
    Engine::App app(Options(clock));
    Engine::InputSystem input(app);
    LogCapture log;
    Engine::Sdl::TextureLibrary textures;
    Engine::Sdl::FontSet fonts;
    const auto window = Engine::Sdl::Window::OpenOrHeadless(app, input, textures, fonts);
    // Restored before the checks, because a failing ASSERT returns at once and would leave the bad
    // driver set for later tests. A variable that was unset is removed again, not set to empty
    // text.
    if (before)
        setenv("SDL_VIDEODRIVER", kept.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(window, nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].message.find("could not start SDL's video: "), std::string::npos) << log.lines[0].message;
    EXPECT_NE(log.lines[0].message.find("running without a window"), std::string::npos);
    app.Step(std::chrono::milliseconds(16)); // the engine runs on
}

} // namespace
