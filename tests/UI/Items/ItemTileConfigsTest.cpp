// The village tiles' configuration records on the headless engine: the outline animation (on
// unscaled time, nothing on templates), the shard progress bar and the unlock or upgrade button.

#include <memory>
#include <string>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Platform/Localization/LString.h"
#include "Platform/Localization/UI/LText.h"
#include "Platform/UI/UiFrameworkTest.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "UI/Items/ItemTileConfigs.h"
#include "UI/Prices/PriceUtils.h"

namespace {

// Drives three configuration records by hand and checks the scene objects they change: a glow
// outline, a shard slider and an unlock button. The records are reached through TileView, a
// minimal item view that adds no behaviour of its own. Each test hangs its parts under the
// fixture's tile, wires them into a record, calls the record and reads the widgets back. The
// outline test also steps frames, since its values move with time; the other two read their
// results straight after the call. Destroying the tile at the end takes the parts with it.
class TileView final : public UI::ItemDecorator<TileView> {
    SYS_OBJECT(TileView)
public:
    TileView() { SkipPerFrameCallbacks(); }
};

} // namespace

// Used at file scope, so the anonymous namespace closes before it and opens again after it.
SYS_DEFINE_TYPE(TileView, "Tests.UI.TileView")
{
    t.Base<Engine::Component>().Module("Tests");
}

namespace {

std::shared_ptr<Engine::Sprite> MakeSprite(const char* name)
{
    return std::make_shared<Engine::Sprite>(name, Sys::Vector2{10, 10});
}

class ItemTileConfigsTest : public UiFrameworkTest::Fixture {
protected:
    // Without a parent the part goes directly under the tile, so every part ends up somewhere in
    // the tile's hierarchy.
    Engine::SceneObject* Part(const char* name, Engine::SceneObject* parent = nullptr)
    {
        return Engine::SceneObject::CreateUI(name, (parent ? parent : tile)->rectTransform());
    }

    // Must stay declared before the tile: members are initialised in declaration order, and the
    // tile's initialiser uses the canvas.
    Engine::Canvas* canvas = Engine::SceneObject::CreateUI("Canvas")->AddComponent<Engine::Canvas>();
    Engine::SceneObject* tile = Engine::SceneObject::CreateUI("Tile", canvas->rectTransform());
};

TEST_F(ItemTileConfigsTest, OutlineAnimatesOnUnscaledTimeAndStops)
{
    auto* view = tile->AddComponent<TileView>();
    view->_itemGlowBackground = Part("Glow")->AddComponent<UI::GlowShadow>();
    // The config is never handed this component, only the view on the same object. Its playing
    // state tells the two modes apart: idle while unlocking, running while upgrading.
    auto* animation = tile->AddComponent<UI::UpgradeAnimation>();
    TileView::ShadowConfig<TileView> config;
    config.Size = 40;
    config.SizeMin = 10;
    config.SpreadMin = 0.3f;
    config.SpreadMax = 0.6f;
    config.AnimationDuration = 1.0f;
    config.AnimationCurve = Sys::AnimationCurve::Linear(0, 0, 1, 1);
    UI::GlowShadow& glow = *view->_itemGlowBackground;
    const Sys::Color32 outline(10, 200, 30, 255);

    // A template is left alone, and stopping it changes nothing either.
    config.AnimateSpread(*view, outline, true, true);
    // Stopping a running animation scales the glow to zero, as checked further down, so a scale of
    // one here shows that the template call started nothing.
    config.StopAnimation();
    EXPECT_EQ(glow.size, 25.0f);
    EXPECT_TRUE(EngineTest::Near(glow.transform()->localScale(), Sys::Vector3::one));

    // Unlocking: the glow restarts its pulse and the tile grows, even with the game paused.
    app.SetTimeScale(0.0f);
    config.AnimateSpread(*view, outline, false, true);
    EXPECT_EQ(glow.size, 10.0f);
    EXPECT_FLOAT_EQ(glow.spread, 0.3f);
    EXPECT_EQ(Sys::Color32(glow.color), outline);
    // Five frames cover half of the 1 s duration. With the linear curve the size is 10 + 0.5 * 30
    // = 25 and the spread 0.3 + 0.5 * 0.3 = 0.45.
    Frames(5);
    EXPECT_NEAR(glow.size, 25.0f, 0.5f);
    EXPECT_NEAR(glow.spread, 0.45f, 0.01f);
    EXPECT_GT(tile->transform().localScale().x, 1.01f);
    EXPECT_FALSE(animation->isPlaying());

    // Upgrading: a new animation discards the old one, goes back and forth and plays the tile's own.
    config.AnimateSpread(*view, outline, false, false);
    EXPECT_TRUE(animation->isPlaying());
    // Fifteen frames are 1.5 s: one second out to size 40, then half a second back to 25.
    Frames(15);
    EXPECT_NEAR(glow.size, 25.0f, 0.5f);

    config.StopAnimation();
    EXPECT_TRUE(EngineTest::Near(glow.transform()->localScale(), Sys::Vector3::zero));
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_TRUE(EngineTest::Near(tile->transform().localScale(), Sys::Vector3::one));
    // Sampled after the stop and compared exactly three frames later, so a tween that was still
    // alive would show up.
    const float size = glow.size;
    Frames(3);
    EXPECT_EQ(glow.size, size);
    // Put back before the last frame, because the outline checks ran with the app's time scale at
    // 0.
    app.SetTimeScale(1.0f);
    Engine::Destroy(tile);
    Frame();
}

TEST_F(ItemTileConfigsTest, ShardBarIsFullAtOrPastTheGoal)
{
    TileView::ShardsPanelConfig bar;
    bar.ShardsPanel = Part("Shards");
    Engine::SceneObject* sliderObject = Part("Slider", bar.ShardsPanel.get());
    bar.shardsSlider = sliderObject->AddComponent<Engine::Slider>();
    // This image sits on the slider object itself and is not wired into the bar, yet the bar turns
    // it off when full and on again when not.
    auto* own = sliderObject->AddComponent<Engine::Image>();
    bar.sliderFill = Part("Fill", sliderObject)->AddComponent<Engine::Image>();
    bar.shardsCountLabel = Part("Count", bar.ShardsPanel.get())->AddComponent<Engine::Label>();
    bar.fullSliderSprite = MakeSprite("Full");
    bar.defaultSliderSprite = MakeSprite("Default");
    struct Case {
        int current, max;
        bool enable, full;
    };
    // Full means current >= max, so 5/5 and 7/5 are full and 4/5 is not. The third row is full but
    // hidden, which shows that the two flags are independent; the last one has a count large
    // enough for digit grouping.
    const Case cases[] = {{4, 5, true, false}, {5, 5, true, true}, {7, 5, false, true}, {1500, 2000, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + "/" + std::to_string(c.max));
        bar.SetShardsValue(c.current, c.max, c.enable);
        EXPECT_EQ(bar.ShardsPanel->activeSelf(), c.enable);
        EXPECT_EQ(bar.shardsSlider->maxValue(), static_cast<float>(c.max));
        EXPECT_EQ(own->enabled(), !c.full);
        EXPECT_EQ(bar.sliderFill->sprite(), c.full ? bar.fullSliderSprite : bar.defaultSliderSprite);
        EXPECT_NE(bar.shardsCountLabel->text().find(UI::PriceUtils::GroupDigits(c.current) + "/"), std::string::npos)
            << bar.shardsCountLabel->text();
    }
    // The last row leaves the slider at the raw count, 1500 of 2000, not at a fraction between 0
    // and 1.
    EXPECT_FLOAT_EQ(bar.shardsSlider->value(), 1500.0f);
    bar.Activate(false);
    EXPECT_FALSE(bar.ShardsPanel->activeSelf());
    Engine::Destroy(tile);
    Frame();
}

TEST_F(ItemTileConfigsTest, UpgradeButtonLooksAndTexts)
{
    TileView::UpPanelConfig up;
    up.ButtonsParent = Part("Buttons");
    Engine::SceneObject* buttonObject = Part("Unlock", up.ButtonsParent.get());
    up.UnlockButton = buttonObject->AddComponent<Engine::Button>();
    auto* buttonImage = buttonObject->AddComponent<Engine::Image>();
    // Label and LText share one object, which is how the colour check below gets from the cost
    // text to its label.
    const auto text = [&](const char* name) {
        Engine::SceneObject* object = Part(name, buttonObject);
        object->AddComponent<Engine::Label>();
        return object->AddComponent<Platform::Localization::UI::LText>();
    };
    up.CostButtonText = text("Cost");
    up.UnlockButtonText = text("UnlockText");
    up.CoinImage = Part("Coin", buttonObject);
    up.LockedFullPanel = Part("Locked");
    up.availableButton = MakeSprite("Available");
    up.hostUpgradeButton = MakeSprite("Host");
    up.shardsButton = MakeSprite("Shards");

    struct Case {
        bool needUpgrade, noShards;
        const char* sprite;
    };
    // Missing shards take precedence over a needed upgrade: with both flags set the sprite is
    // still "Shards".
    const Case cases[] = {{false, false, "Available"}, {true, false, "Host"}, {false, true, "Shards"}, {true, true, "Shards"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        // Each row starts from a hidden, non-interactable button, so the checks after
        // ActivateButton can't pass on what the previous row left behind.
        up.DisableButton();
        EXPECT_FALSE(buttonObject->activeSelf());
        EXPECT_FALSE(up.UnlockButton->interactable());
        // A tint other than white, so that the white expected below proves ActivateButton resets
        // the colour.
        up.SetButtonTextColor(Sys::Color32(200, 0, 0, 255));
        up.ActivateButton(c.needUpgrade, true, c.noShards, Common::Resources::PriceEntry{});
        EXPECT_TRUE(buttonObject->activeSelf());
        EXPECT_TRUE(up.UnlockButton->interactable());
        EXPECT_FALSE(up.LockedFullPanel->activeSelf());
        EXPECT_EQ(buttonImage->sprite()->name(), c.sprite);
        EXPECT_EQ(Sys::Color32(up.CostButtonText->GetComponent<Engine::Label>()->color()), Sys::Color32(255, 255, 255, 255));
    }

    const auto price = Platform::Localization::LKey::FromPlaceholder("120");
    // Starting from the shards sprite makes the difference visible: passing true keeps the current
    // sprite, passing false swaps in the available one and moves the text from the cost label to
    // the unlock label.
    buttonImage->SetSprite(up.shardsButton);
    up.SetButtonText(price, true);
    EXPECT_TRUE(up.CoinImage->activeSelf());
    EXPECT_TRUE(up.CostButtonText->sceneObject()->activeSelf());
    EXPECT_FALSE(up.UnlockButtonText->sceneObject()->activeSelf());
    EXPECT_EQ(buttonImage->sprite(), up.shardsButton);
    up.SetButtonText(price, false);
    EXPECT_FALSE(up.CoinImage->activeSelf());
    EXPECT_FALSE(up.CostButtonText->sceneObject()->activeSelf());
    EXPECT_TRUE(up.UnlockButtonText->sceneObject()->activeSelf());
    EXPECT_EQ(up.UnlockButtonText->Value(), price);
    EXPECT_EQ(buttonImage->sprite(), up.availableButton);

    up.FullLocked(false);
    EXPECT_FALSE(buttonObject->activeSelf());
    EXPECT_TRUE(up.LockedFullPanel->activeSelf());
    up.FullLocked(true);
    int clicks = 0;
    up.SetButtonHandler([&] { clicks += 10; });
    // Setting a handler replaces the earlier one: a single click gives 1, where both handlers
    // together would give 11.
    up.SetButtonHandler([&] { ++clicks; });
    EXPECT_FALSE(up.LockedFullPanel->activeSelf());
    up.UnlockButton->onClick.Invoke();
    EXPECT_EQ(clicks, 1);
    Engine::Destroy(tile);
    Frame();
}

} // namespace
