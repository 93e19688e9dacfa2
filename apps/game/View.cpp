/*
 * Shows one engine template, either live in a window or as a PNG drawn offscreen. The arguments
 * become one settings struct or an error text, and an error text ends the run with the usage line
 * before any engine object exists. Both paths then build the app, catalog, textures and fonts in
 * the same order and create the template view last, so it is destroyed before everything it was
 * given. Failures while showing arrive as exceptions and become exit code 1.
 */
#include "View.h"

#include <charconv>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "Engine/Assets/AssetCatalog.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Runtime/App.h"
#include "Engine/Sdl/CanvasRenderer.h"
#include "Engine/Sdl/Offscreen.h"
#include "Engine/Sdl/SdlSession.h"
#include "Engine/Sdl/TemplateView.h"
#include "Engine/Sdl/TextLayout.h"
#include "Engine/Sdl/TextureLibrary.h"
#include "Engine/Sdl/Window.h"

namespace {

constexpr std::string_view kUsage = "usage: vorlenmark view TEMPLATE [--size WxH] [--screenshot FILE.png]";

struct ViewArguments {
    std::filesystem::path file;
    int width = 540;
    int height = 960;
    std::optional<std::filesystem::path> screenshot;
};

// from_chars skips no spaces and takes no plus sign, and the end check refuses leftovers: "540px"
// stops at the p. The number is stored before the range is checked, so "0" returns false yet
// leaves 0 in value; Parse drops the whole struct in that case.
bool ParseSide(std::string_view text, int& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 1 && value <= 16384;
}

// The arguments, or the reason they are wrong.
std::optional<ViewArguments> Parse(int argc, char** argv, std::string& error)
{
    ViewArguments args;
    bool haveFile = false;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--size" || arg == "--screenshot") {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return std::nullopt;
            }
            const std::string_view value = argv[++i];
            if (arg == "--screenshot") {
                args.screenshot = std::filesystem::path(value);
                continue;
            }
            // Splits at the first x: "540x960" gives "540" and "960". In "1x2x3" the second part
            // is "2x3", which ParseSide refuses because it stops before its end.
            const std::size_t x = value.find('x');
            if (x == std::string_view::npos || !ParseSide(value.substr(0, x), args.width) ||
                !ParseSide(value.substr(x + 1), args.height)) {
                error = "--size: \"" + std::string(value) + "\" is not WxH with sides of 1 to 16384 pixels";
                return std::nullopt;
            }
        } else if (!arg.empty() && arg.front() != '-' && !haveFile) {
            // Only the first argument without a leading dash lands here; a second one, or an empty
            // one, is reported as unexpected.
            args.file = std::filesystem::path(arg);
            haveFile = true;
        } else {
            error = "unexpected argument \"" + std::string(arg) + "\"";
            return std::nullopt;
        }
    }
    if (!haveFile) {
        error = "no template given";
        return std::nullopt;
    }
    return args;
}

int View(const ViewArguments& args)
{
    Engine::AppOptions options;
    options.screenWidth = args.width;
    options.screenHeight = args.height;
    // Declared before the catalog, textures, window and view, so it is destroyed after all of
    // them.
    Engine::App app(options);
    Engine::AssetCatalog catalog;
    // Sprite keys are paths below the template's own folder.
    Engine::Sdl::TextureLibrary textures(args.file.parent_path().empty() ? std::filesystem::path(".")
                                                                         : args.file.parent_path());
    textures.RegisterWith(catalog);
    Engine::Sdl::FontSet fonts;

    if (args.screenshot) {
        // The session comes first so that it outlives the target and the renderer built on it.
        Engine::Sdl::SdlSession session(false);
        Engine::Sdl::OffscreenTarget target(args.width, args.height);
        Engine::Sdl::CanvasRenderer renderer(target.renderer(), textures, fonts);
        Engine::Sdl::TemplateView view(app, catalog, args.file);
        // Two frames: components start and layouts settle before the picture is taken.
        app.Step();
        app.Step();
        renderer.Draw();
        target.SavePng(*args.screenshot);
        std::cout << "view: wrote " << args.screenshot->string() << " (" << args.width << "x" << args.height << ")\n";
        return 0;
    }
    Engine::InputSystem input(app);
    Engine::Sdl::WindowOptions windowOptions;
    windowOptions.title = "Vorlenmark - " + args.file.filename().string();
    windowOptions.width = args.width;
    windowOptions.height = args.height;
    Engine::Sdl::Window window(app, input, textures, fonts, windowOptions);
    Engine::Sdl::TemplateView view(app, catalog, args.file);
    // Returns only when the app's loop ends, so the window and the view stay alive for the whole
    // run.
    app.Run();
    return 0;
}

} // namespace

int RunView(int argc, char** argv)
{
    std::string error;
    const std::optional<ViewArguments> args = Parse(argc, argv, error);
    if (!args) {
        std::cerr << "view: " << error << "\n" << kUsage << "\n";
        return 2;
    }
    try {
        return View(*args);
    } catch (const std::exception& failure) {
        std::cerr << "view: " << failure.what() << "\n";
        return 1;
    }
}
