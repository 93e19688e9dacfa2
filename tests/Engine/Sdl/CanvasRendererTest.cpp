/*
 * Renders canvases into an offscreen target and reads pixels back to check placement, texturing,
 * ordering, alpha, clipping, effects and text. Tests build a canvas, add boxes or labels, render,
 * then sample points chosen to lie clearly inside or outside an edge. At takes canvas coordinates
 * with y going up, while the target's Pixel counts rows from the top. The renderer's figures for
 * the last frame show what was drawn or skipped where pixels alone can't tell. Label layout is
 * also tested directly, without drawing.
 */
#include <gtest/gtest.h>

#include "Engine/Sdl/SdlTest.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Effects/Effects.h"
#include "Engine/UI/RectMask.h"
#include "Engine/UI/Widgets/Label.h"

namespace {

using namespace EngineTest;
using Sys::Color;

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kWhite{1, 1, 1, 1};

TEST_F(OffscreenFixture, AnImageColoursItsRectAndNothingOutside)
{
    Engine::Canvas* canvas = MakeCanvas();
    // Spans x 30..70, y 40..60.
    Box(canvas->rectTransform(), {50, 50}, {40, 20}, kRed);
    // A two-pixel texture (green left, blue right), tinted white, spans x 120..160.
    auto sprite = textures.Add("test/pair", MakeSurface(2, 1, [](int x, int) {
        return x == 0 ? Sys::Color32{0, 255, 0, 255} : Sys::Color32{0, 0, 255, 255};
    }));
    Box(canvas->rectTransform(), {140, 50}, {40, 20}, kWhite)->SetSprite(sprite);
    Render();

    EXPECT_TRUE(Rgb(At(50, 50), 255, 0, 0));
    EXPECT_TRUE(Rgb(At(31, 41), 255, 0, 0)) << "its corner";
    // The first four points lie two units beyond the left, right, bottom and top edges; the last
    // is in the gap between the two images.
    for (const auto& [x, y] : {std::pair{28, 50}, {72, 50}, {50, 38}, {50, 62}, {100, 50}})
        EXPECT_TRUE(Rgb(At(x, y), 0, 0, 0)) << x << ", " << y;
    // Each texture pixel covers 20 units, with centres at x 130 and 150. Sampling outside these
    // centres gives a pure colour even if the texture is smoothed.
    EXPECT_TRUE(Rgb(At(125, 50), 0, 255, 0)) << "the texture's left pixel on the left";
    EXPECT_TRUE(Rgb(At(155, 50), 0, 0, 255));
    EXPECT_EQ(renderer.lastFrame().images, 2);
}

TEST_F(OffscreenFixture, ARotatedImageTurnsItsTextureWithIt)
{
    Engine::Canvas* canvas = MakeCanvas();
    auto sprite = textures.Add("test/halves", MakeSurface(16, 4, [](int x, int) {
        return x < 8 ? Sys::Color32{0, 255, 0, 255} : Sys::Color32{0, 0, 255, 255};
    }));
    // 60 x 20 at (100, 50), turned a quarter anticlockwise: its left half ends up below.
    Engine::Image* box = Box(canvas->rectTransform(), {100, 50}, {60, 20}, kWhite);
    box->SetSprite(sprite);
    box->transform()->SetLocalEulerAngles({0, 0, 90});
    Render();
    // After the turn the box spans x 90..110 and y 20..80, so y 35 is the middle of its lower
    // half.
    EXPECT_TRUE(Rgb(At(100, 35), 0, 255, 0));
    EXPECT_TRUE(Rgb(At(100, 65), 0, 0, 255));
    // This point lies inside the unturned box (x 70..130), so black shows that the shape turned
    // and not just its texture.
    EXPECT_TRUE(Rgb(At(80, 50), 0, 0, 0));
}

TEST_F(OffscreenFixture, AMissingTextureDrawsThePlaceholderAndLogsItsKeyOnce)
{
    Engine::Canvas* canvas = MakeCanvas();
    Box(canvas->rectTransform(), {100, 50}, {80, 80}, kWhite)->SetSprite(std::make_shared<Engine::Sprite>(
        "ui/none", Sys::Vector2{8, 8}));
    // Drawn twice so that a report on each frame would be counted as two.
    Render();
    Render();

    // The checker's top-left cell is magenta, the next one black.
    EXPECT_TRUE(Rgb(target.Pixel(65, 15), 255, 0, 255));
    // The box spans x 60..140, and 105 is just past its middle.
    EXPECT_TRUE(Rgb(target.Pixel(65 + 40, 15), 0, 0, 0));
    int reports = 0;
    for (const auto& line : log.lines)
        reports += line.message.find("\"ui/none\"") != std::string::npos ? 1 : 0;
    EXPECT_EQ(reports, 1);
    // The count covers the last frame alone, so it is 1 after two renders, and the placeholder is
    // still drawn once its key has been logged.
    EXPECT_EQ(renderer.lastFrame().placeholders, 1);
}

TEST_F(OffscreenFixture, OverlapsFollowTheDrawOrder)
{
    Engine::Canvas* canvas = MakeCanvas();
    Engine::Image* back = Box(canvas->rectTransform(), {80, 50}, {60, 60}, kRed, "Back");
    Box(canvas->rectTransform(), {120, 50}, {60, 60}, kBlue, "Front");
    Render();
    // The boxes span x 50..110 and 90..150, so x 100 is in the shared strip.
    EXPECT_TRUE(Rgb(At(100, 50), 0, 0, 255)) << "the later sibling is in front";

    // Lifted by a nested canvas with override sorting, the earlier sibling comes to the front.
    auto* lifted = back->sceneObject()->AddComponent<Engine::Canvas>();
    lifted->SetOverrideSorting(true);
    lifted->SetSortingOrder(1);
    Render();
    EXPECT_TRUE(Rgb(At(100, 50), 255, 0, 0));
    // Outside the strip the blue box is still there; it has only moved behind.
    EXPECT_TRUE(Rgb(At(140, 50), 0, 0, 255));
}

TEST_F(OffscreenFixture, CanvasGroupAlphaMultipliesDownTheTree)
{
    struct Case {
        float outer;
        float inner;
        int grey;
    };
    // White over black makes the grey level the product of the alphas times 255: 0.5 x 1 gives
    // 127.5, shown as 128, and 0.5 x 0.5 gives 63.75, shown as 64.
    for (const Case c : {Case{1.0f, 1.0f, 255}, Case{0.5f, 1.0f, 128}, Case{0.5f, 0.5f, 64}, Case{0.0f, 1.0f, 0}}) {
        Engine::Canvas* canvas = MakeCanvas();
        canvas->sceneObject()->AddComponent<Engine::CanvasGroup>()->SetAlpha(c.outer);
        Engine::Image* box = Box(canvas->rectTransform(), {100, 50}, {50, 50}, kWhite);
        box->sceneObject()->AddComponent<Engine::CanvasGroup>()->SetAlpha(c.inner);
        Render();
        EXPECT_TRUE(Rgb(At(100, 50), c.grey, c.grey, c.grey)) << c.outer << " x " << c.inner;
        // Removed at once so that the next pass's canvas is drawn alone; a brighter box left from
        // this pass would spoil its reading.
        Engine::DestroyImmediate(canvas->sceneObject());
    }
}

TEST_F(OffscreenFixture, AMaskClipsItsSubtree)
{
    Engine::Canvas* canvas = MakeCanvas();
    // The viewport spans x 0..100; its child spans x 50..150 (the viewport's origin is its corner).
    Engine::Image* viewport = Box(canvas->rectTransform(), {50, 50}, {100, 100}, Color{0, 0, 0, 0}, "Viewport");
    auto* mask = viewport->sceneObject()->AddComponent<Engine::RectMask>();
    Box(viewport->rectTransform(), {100, 50}, {100, 40}, kRed, "Content");
    Render();
    EXPECT_TRUE(Rgb(At(75, 50), 255, 0, 0));
    EXPECT_TRUE(Rgb(At(125, 50), 0, 0, 0)) << "clipped";

    mask->SetEnabled(false);
    Render();
    EXPECT_TRUE(Rgb(At(125, 50), 255, 0, 0));

    // Content wholly outside the mask is not drawn at all.
    mask->SetEnabled(true);
    // The viewport now spans x 0..40. Its left edge has not moved, so the content still starts at
    // x 50 and no longer touches it.
    viewport->rectTransform()->SetSizeDelta({40, 100});
    viewport->rectTransform()->SetAnchoredPosition({20, 50});
    Render();
    EXPECT_EQ(renderer.lastFrame().clippedOut, 1);
}

TEST_F(OffscreenFixture, SimpleEffectsAreDrawn)
{
    Engine::Canvas* canvas = MakeCanvas();
    Engine::Image* box = Box(canvas->rectTransform(), {100, 50}, {40, 40}, kRed);
    auto* outline = box->sceneObject()->AddComponent<Engine::OutlineEffect>();
    outline->SetColor(kBlue);
    outline->SetStrength(3);
    // Added but not played, so the first render must show the box at full strength.
    auto* dissolve = box->sceneObject()->AddComponent<Engine::DissolveEffect>();
    Render();
    EXPECT_TRUE(Rgb(At(100, 50), 255, 0, 0));
    // The box's left edge is at x 80, so a strength of 3 reaches to x 77: 78 is in the outline and
    // 75 beyond it.
    EXPECT_TRUE(Rgb(At(78, 50), 0, 0, 255)) << "the outline just outside the left edge";
    EXPECT_TRUE(Rgb(At(75, 50), 0, 0, 0)) << "and no wider than its strength";

    // Half way through a dissolve the image shows at half alpha.
    dissolve->Play(1.0f);
    // Half of the one-second dissolve. Red drops to about 128, and blue stays near 0, so the
    // outline does not show through the fading image.
    Frame(500ms);
    renderer.Draw();
    EXPECT_TRUE(Rgb(At(100, 50), 128, 0, 0, 4));
}

// The ink of a label: how many lit pixels, and their bounding box (screen rows from the top).
struct Ink {
    int count = 0;
    // Starting values lie beyond any pixel on the opposite side, so the first lit pixel sets all
    // four. With no ink left stays greater than right, and the box means nothing unless count is
    // above zero.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};

Ink InkOf(const Engine::Sdl::OffscreenTarget& target)
{
    Ink ink;
    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x) {
            // Only red is tested: white text counts as ink, blue text does not. The whole target
            // is scanned, so the label must be the only thing drawn.
            if (target.Pixel(x, y).r < 128)
                continue;
            ++ink.count;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

TEST_F(OffscreenFixture, ALabelsTextLiesInsideItsRectWhereItsAlignmentPutsIt)
{
    Engine::Canvas* canvas = MakeCanvas();
    // The rect spans x 20..180 and y 10..90 from the top.
    Engine::SceneObject* object = Engine::SceneObject::CreateUI("Caption", canvas->rectTransform());
    object->rectTransform()->SetAnchorMin({0, 0});
    object->rectTransform()->SetAnchorMax({0, 0});
    object->rectTransform()->SetSizeDelta({160, 80});
    object->rectTransform()->SetAnchoredPosition({100, 50});
    auto* label = object->AddComponent<Engine::Label>();
    label->SetText("Hi");
    label->SetFontSize(20);

    Render();
    const Ink topLeft = InkOf(target);
    // Stops here if hardly anything was drawn, as the positions below would then say nothing about
    // the text.
    ASSERT_GT(topLeft.count, 20);
    EXPECT_GE(topLeft.left, 20);
    // The upper bounds leave room for the space a font keeps around its glyphs while still telling
    // this alignment from the centred one.
    EXPECT_LT(topLeft.left, 30);
    EXPECT_GE(topLeft.top, 10);
    EXPECT_LT(topLeft.top, 25);

    label->SetAlignment(Engine::TextAlignment::BottomRight);
    Render();
    const Ink bottomRight = InkOf(target);
    EXPECT_LE(bottomRight.right, 180);
    EXPECT_GT(bottomRight.right, 165);
    EXPECT_LE(bottomRight.bottom, 90);
    EXPECT_GT(bottomRight.bottom, 75);

    label->SetAlignment(Engine::TextAlignment::Center);
    Render();
    const Ink centre = InkOf(target);
    EXPECT_NEAR((centre.left + centre.right) / 2.0, 100.0, 3.0);
    EXPECT_NEAR((centre.top + centre.bottom) / 2.0, 50.0, 4.0);

    // Bold inks more; markup colours a part and is not drawn as text.
    label->SetFontStyle(Engine::FontStyles::Bold);
    Render();
    EXPECT_GT(InkOf(target).count, centre.count);
    label->SetFontStyle(Engine::FontStyles::Normal);
    label->SetText("<color=#0000FF>Hi</color>");
    Render();
    // Tags drawn as plain text would be in the label's own colour and would show up as ink. The
    // label count below shows that the text was drawn and not skipped.
    EXPECT_EQ(InkOf(target).count, 0) << "blue text has no red";
    EXPECT_EQ(renderer.lastFrame().labels, 1);

    // Text the font cannot draw is left out, not the frame.
    for (const char* odd : {"\xE2\x80\x8B", "\xFF\xFE bad", "<b></b>", "   ", "<size=-100>x</size>"}) {
        label->SetText(odd);
        EXPECT_NO_THROW(Render()) << odd;
    }
}

TEST_F(OffscreenFixture, LabelsBreakLinesAsTheirModelSays)
{
    Engine::Canvas* canvas = MakeCanvas();
    Engine::SceneObject* object = Engine::SceneObject::CreateUI("Text", canvas->rectTransform());
    auto* label = object->AddComponent<Engine::Label>();
    label->SetFontSize(20);
    // Lines just wide enough for the widest of the words "one", "two", "three", "four".
    int threeWidth = 0;
    // Measured with the same font and size as the label, so the test does not depend on a given
    // font's metrics.
    TTF_SizeUTF8(fonts.Get(false, false, 20), "three", &threeWidth, nullptr);
    // One unit of slack keeps rounding from breaking "three" itself. Each word fits on a line, but
    // no two of them do, hence four lines.
    const float oneWord = static_cast<float>(threeWidth) + 1.0f;
    struct Case {
        const char* text;
        float width;
        bool wrap;
        int lines;
    };
    const Case cases[] = {
        {"one", 200, true, 1},
        {"one\ntwo", 200, true, 2},
        {"one<br>two", 200, true, 2},
        {"one two three four", oneWord, true, 4},
        {"one two three four", oneWord, false, 1},
        {"one two three four", 1000, true, 1},
        {"threethree", oneWord, true, 2}, // a word longer than a line breaks where it must
        {"<b>bold</b> <size=40>big</size>", 400, true, 1},
    };
    for (const Case& c : cases) {
        label->SetText(c.text);
        label->SetWordWrapping(c.wrap);
        const auto layout = Engine::Sdl::LayoutLabel(*label, c.width, 100, 1.0f, fonts);
        EXPECT_EQ(layout.lineCount, c.lines) << c.text << " in " << c.width;
        // Without wrapping a line may run past the width, so the limit is set too high to matter.
        EXPECT_LE(layout.bounds.width, c.wrap ? c.width : 1e6f) << c.text;
    }
}

TEST_F(OffscreenFixture, SlantedLabelsMoveWholeLines)
{
    Engine::Canvas* canvas = MakeCanvas();
    Engine::SceneObject* object = Engine::SceneObject::CreateUI("Text", canvas->rectTransform());
    auto* label = object->AddComponent<Engine::Label>();
    label->SetFontSize(20);
    label->SetText("aa\naa\naa");
    const auto straight = Engine::Sdl::LayoutLabel(*label, 200, 200, 1.0f, fonts);
    label->SetLineSlant(0.5f);
    label->SetAlignment(Engine::TextAlignment::Left);
    const auto slanted = Engine::Sdl::LayoutLabel(*label, 200, 200, 1.0f, fonts);
    ASSERT_EQ(slanted.runs.size(), 3u);
    // All three lines hold the same text at one size, so a third of the total height is one line
    // step.
    const float step = slanted.bounds.height / 3.0f;
    // The middle line is the anchor; the others move half a line step each way.
    EXPECT_FLOAT_EQ(slanted.runs[0].x - straight.runs[0].x, -0.5f * step);
    EXPECT_FLOAT_EQ(slanted.runs[1].x, straight.runs[1].x);
    EXPECT_FLOAT_EQ(slanted.runs[2].x - straight.runs[2].x, 0.5f * step);
}

} // namespace
