// The reward tiles: smallest amounts, chest amounts without the price format, the double-points
// mark, shard names, the rewards panel that fills its tiles one after another, and the
// customization tile.

#include <memory>
#include <string>
#include <vector>

#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/Transform.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Widgets/Label.h"
#include "Meta/Logic/Resources/ChestRewardData.h"
#include "Platform/Localization/Items/LocalizationHelpers.h"
#include "Platform/Localization/Items/VariableConverter.h"
#include "Platform/Localization/LStrings.h"
#include "Platform/Localization/UI/LText.h"
#include "Platform/Logic/Resources/ProtectedVariableData.h"
#include "Platform/UI/Panels/PanelController.h"
#include "Platform/UI/Panels/PanelStack.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "UI/Prices/PriceUtils.h"
#include "UI/Rewards/RewardDecorators.h"
#include "UI/Rewards/RewardsFixture.h"

namespace {

using Common::Resources::CurrencyEntry;
using Common::Resources::CurrencyReward;
using Common::Resources::ECurrency;
using Common::Resources::ECustomizationType;
using Common::Resources::ERarity;
using UI::CommonRewardDecorator;

// Registered below as the Rare colour. An image or label that ends up with exactly this value must
// have taken it from RarityColors, not kept a default of its own.
const Sys::Color RareColor{0.2f, 0.4f, 1.0f, 1.0f};

class RewardDecoratorsTest : public RewardsTest::Fixture {
protected:
    // Fills the shared context before a test body runs. goldIcon is declared further down, yet it
    // is ready here because member initialisers run before the constructor body. The template
    // stored as CommonReward is the source of the panel's tiles, so it gets the same parts as a
    // tile made directly.
    RewardDecoratorsTest()
    {
        context.entities->RarityColors = {{ERarity::Rare, RareColor}};
        context.entities->CurrenciesUiData = {{ECurrency::Gold, goldIcon}};
        tileTemplate = Engine::SceneObject::CreateTemplate("Reward", Engine::TransformKind::Rect);
        MakeTile(*tileTemplate);
        context.entities->CommonReward = tileTemplate;
    }

    // Hangs every part under the given object, so the same helper serves a live tile on the canvas
    // and the template. A new part that the decorator reads has to be added here once for both.
    static CommonRewardDecorator* MakeTile(Engine::SceneObject& object)
    {
        auto* tile = object.AddComponent<CommonRewardDecorator>();
        const auto child = [&](const char* name) { return Engine::SceneObject::CreateUI(name, object.rectTransform()); };
        tile->_contentRoot = child("Content");
        tile->_loading = child("Loading");
        tile->_icon = child("Icon")->AddComponent<Engine::Image>();
        // A probe takes the place of the shard icon: it records its calls as text and can hold a
        // set-up open until the test releases it.
        tile->_shardDecorator = child("Shards")->AddComponent<RewardsTest::ShardIconProbe>();
        tile->_name = child("Name")->AddComponent<Engine::Label>();
        tile->_count = child("Count")->AddComponent<Engine::Label>();
        tile->_x2Icon = child("X2");
        // The offset differs from zero so that the shards step can tell a moved count label,
        // expected at (4, -2), from one left at its default place.
        tile->_shardsParams = {true, {4.0f, -2.0f}};
        return tile;
    }
    CommonRewardDecorator* Tile() { return MakeTile(*Child(*canvas->sceneObject(), "Tile")); }

    // A null amounts leaves PAmount unset. That is a case of its own and differs from an empty
    // string: the tile is then expected to show 1.
    static CurrencyReward Reward(CurrencyEntry item, const char* amounts)
    {
        CurrencyReward reward;
        reward.Item = std::move(item);
        if (amounts)
            reward.PAmount = std::make_shared<Platform::Logic::Resources::PStringData>(std::string(amounts));
        return reward;
    }
    // Expected amounts pass through the price formatter too, so a change of the format does not
    // break these tests. Only the chest step compares with a literal.
    static std::string Price(std::int64_t amount) { return UI::PriceUtils::PreparePrice(amount)->ToString(); }
    // Both halves matter: a tile that shows its content while the loading mark is still on does
    // not count as loaded.
    static bool Loaded(const CommonRewardDecorator& tile)
    {
        return tile._contentRoot->activeSelf() && !tile._loading->activeSelf();
    }

    std::shared_ptr<Engine::Sprite> goldIcon = std::make_shared<Engine::Sprite>("gold", Sys::Vector2{});
    std::shared_ptr<Engine::SceneObject> tileTemplate;
};

// One tile goes through all the steps without being rebuilt, so a later step also checks that an
// earlier one is undone. The shards step, for example, must switch off the plain icon that gold
// and the chest used.
TEST_F(RewardDecoratorsTest, ATileShowsTheSmallestAmountAChestItsPlainAmountAndShardsTheirName)
{
    CommonRewardDecorator* tile = Tile();
    struct Case {
        const char* amounts;
        std::int32_t shown;
    };
    // "5,3" has its smallest amount last and "3-5" has it first, and both must give 3, so taking
    // simply the first or the last number would fail one of them. With no amounts the tile falls
    // back to 1.
    for (const Case c : {Case{"5,3", 3}, Case{"3-5", 3}, Case{nullptr, 1}, Case{"1000", 1000}}) {
        SCOPED_TRACE(c.shown);
        auto setup = tile->SetCurrencyReward(Reward(CurrencyEntry(ECurrency::Gold, nullptr), c.amounts), &context);
        // No frame runs between the call and this check: a plain currency has nothing to load, so
        // its task must be complete on return.
        ASSERT_TRUE(setup.IsCompletedSuccessfully());
        EXPECT_TRUE(Loaded(*tile));
        EXPECT_EQ(tile->_count->text(), Price(c.shown));
        EXPECT_EQ(tile->_icon->sprite(), goldIcon);
        EXPECT_TRUE(tile->_icon->sceneObject()->activeSelf());
        EXPECT_FALSE(tile->_shardDecorator->sceneObject()->activeSelf());
    }
    EXPECT_EQ(tile->_name->text(), Platform::Localization::Items::CurrencyLocalization::GoldKey->ToString());

    // A chest: its visual's picture and name, the amount not abbreviated.
    auto chest = std::make_shared<Meta::Resources::ChestRewardData>();
    chest->Asset = std::make_shared<Platform::Logic::Resources::AssetReference>("chest");
    // The catalog calls this factory on load. It captures nothing and builds a fresh visual, so
    // the test can only learn about the load through the tile and the reference count.
    catalog.Register("chest", [](const Engine::AssetKey&) {
        auto visual = std::make_shared<UI::ChestRewardVisual>("chest");
        visual->Icon = std::make_shared<Engine::Sprite>("chest icon", Sys::Vector2{});
        visual->Name = Platform::Localization::LKey::FromPlaceholder("Big chest");
        return visual;
    });
    auto shown = tile->SetChestReward(chest, 1000);
    // The visual arrives over frames, unlike the gold icon, so the picture and name may be read
    // only after these frames and the check that the task completed.
    Frames(3);
    ASSERT_TRUE(shown.IsCompletedSuccessfully());
    EXPECT_EQ(tile->_count->text(), "1000");
    // Guards the check above: if the price format left 1000 unchanged, "1000" could not show that
    // the chest skips that format.
    EXPECT_NE(Price(1000), "1000");
    EXPECT_EQ(SpriteName(*tile->_icon), "chest icon");
    EXPECT_EQ(tile->_name->text(), Platform::Localization::LKey::FromPlaceholder("Big chest")->ToString());
    EXPECT_EQ(References("chest"), 1);

    // Shards of a research building: the shard icon, "<name> Shard" and the shards' label place.
    auto building = std::make_shared<Raid::Resources::Building>();
    building->SetName("Forge");
    auto shards = std::make_shared<Common::Resources::CurrencyRewardData>();
    shards->Currency = Reward(CurrencyEntry(ECurrency::TokenBuilding, building), "12");
    Finish(tile->Setup(shards, &context));
    // The tile still holds the chest's visual after it has moved on to shards. The count falls to
    // 0 only after the tile is destroyed at the end.
    EXPECT_EQ(References("chest"), 1);
    // The cast holds because MakeTile put a probe in this field. One entry in the list also proves
    // that the gold and chest steps never asked for a shard icon.
    const auto& calls = static_cast<RewardsTest::ShardIconProbe*>(tile->_shardDecorator.get())->calls;
    EXPECT_EQ(calls, std::vector<std::string>{"item Forge"});
    EXPECT_TRUE(tile->_shardDecorator->sceneObject()->activeSelf());
    EXPECT_FALSE(tile->_icon->sceneObject()->activeSelf());
    EXPECT_EQ(tile->_count->text(), Price(12));
    const std::string name = Platform::Localization::Items::LocalizationHelpers::GetItemName(building);
    // The key takes the item's name and the amount as arguments, so the expected text is built
    // with the same 12 that the count label shows.
    EXPECT_EQ(tile->_name->text(), (*Platform::Localization::Items::CurrencyLocalization::TokenKey)(name, 12)->ToString());
    EXPECT_EQ(tile->_count->sceneObject()->rectTransform()->anchoredPosition(), Sys::Vector2(4.0f, -2.0f));

    // Anything else is reported and shows the empty content.
    Finish(tile->Setup(std::make_shared<Common::Resources::BaseRewardData>(), &context));
    // Only the start of the message is matched, up to the opening quote, so the test does not
    // depend on how a reward without a set name is printed.
    EXPECT_TRUE(Logged(Core::ELogLevel::Error, "Unsupported reward type (name='"));

    Engine::Destroy(tile->sceneObject());
    Frame();
    EXPECT_EQ(References("chest"), 0);
}

TEST_F(RewardDecoratorsTest, TheDoublePointsMarkFollowsThePremiumHorrorPass)
{
    CommonRewardDecorator* tile = Tile();
    struct Case {
        ECurrency currency;
        bool premium;
        bool markBefore;
        bool markAfter;
    };
    // For the pass points the mark starts opposite to the expected result, so a call that left it
    // alone would fail. Silver starts once off and once on and must stay as it was, whatever the
    // premium state.
    for (const Case c : {Case{ECurrency::HorrorPassPoints, false, true, false},
                         Case{ECurrency::HorrorPassPoints, true, false, true},
                         Case{ECurrency::Silver, true, false, false}, Case{ECurrency::Silver, false, true, true}}) {
        SCOPED_TRACE(static_cast<int>(c.currency));
        context.rewards.horrorPremium = c.premium;
        tile->_x2Icon->SetActive(c.markBefore);
        tile->SetSimpleReward(CurrencyEntry(c.currency, nullptr), 50, &context);
        EXPECT_EQ(tile->_x2Icon->activeSelf(), c.markAfter);
    }
}

TEST_F(RewardDecoratorsTest, ThePanelFillsItsTilesInTurnAndStopsWhenClosed)
{
    auto* canvasComponent = canvas;
    auto root = Engine::SceneObject::CreateTemplate("Root", Engine::TransformKind::Rect);
    auto* group = root->AddComponent<Engine::CanvasGroup>();
    root->AddComponent<Platform::UI::PanelController>()->Group = Engine::WeakOf(group);
    Platform::UI::PanelStack stack(*canvasComponent, root);
    stack.SetContextRaw(&context);
    context.stack = &stack;
    auto prefab = Engine::SceneObject::CreateTemplate("Rewards", Engine::TransformKind::Rect);
    auto* panelTemplate = prefab->AddComponent<UI::YourRewardsPanel>();
    // The container is a child of the prefab, so a copy of the panel must point at its own child.
    // The check against panelTemplate's container below catches a copy that would fill the prefab
    // instead.
    panelTemplate->_container = &Engine::SceneObject::CreateUI("Container", prefab->rectTransform())->transform();
    EXPECT_TRUE(panelTemplate->_fadeOutOnBack && panelTemplate->_fadeInOnBack && panelTemplate->BackButtonEnabled);

    auto created = stack.CreatePanelFromPrefab<UI::YourRewardsPanel>(prefab, 0, 0);
    ASSERT_TRUE(created.IsCompletedSuccessfully());
    // The Ref turns false once the panel is destroyed, which the end of the test relies on. The
    // raw container pointer taken from it must not be used after that.
    Engine::Ref<UI::YourRewardsPanel> panel = created.GetResult();
    Engine::Transform* container = panel->_container.get();
    ASSERT_NE(container, nullptr);
    ASSERT_NE(container, panelTemplate->_container.get());

    auto card = std::make_shared<Raid::Resources::Card>();
    card->SetName("Strike");
    // The switch is static because the panel creates its tiles itself, so the test has no probe
    // instance to set beforehand.
    RewardsTest::ShardIconProbe::hold = true;
    // The amounts differ so that the count label tells which reward a tile was given: 2 belongs to
    // the first.
    const std::vector<CurrencyReward> rewards = {Reward(CurrencyEntry(ECurrency::TokenCard, card), "2"),
                                                 Reward(CurrencyEntry(ECurrency::TokenCard, card), "4"),
                                                 Reward(CurrencyEntry(ECurrency::TokenCard, card), "6")};
    auto setup = panel->Setup(rewards);
    // The first tile exists as soon as Setup returns, and the second must not, because the first
    // is still waiting for its shard icon.
    EXPECT_EQ(container->childCount(), 1u);
    auto* first = container->GetChild(0).sceneObject()->GetComponent<CommonRewardDecorator>();
    EXPECT_FALSE(Loaded(*first));
    // Releasing the first icon resumes the panel within this call: with no frame in between, the
    // first tile is loaded and the second one already exists.
    RewardsTest::ShardIconProbe::Release();
    EXPECT_TRUE(Loaded(*first));
    EXPECT_EQ(first->_count->text(), Price(2));
    ASSERT_EQ(container->childCount(), 2u);

    // Closed while the second tile loads: no third tile.
    Engine::Destroy(panel->sceneObject());
    Frame();
    // The order matters: the panel is gone before the second icon completes, so the resumed set-up
    // has to notice this. It must end normally, not fault or go on to the reward of 6.
    RewardsTest::ShardIconProbe::Release();
    EXPECT_TRUE(setup.IsCompletedSuccessfully());
    EXPECT_FALSE(panel);
    // A third tile would be waiting for its shard icon now.
    EXPECT_TRUE(RewardsTest::ShardIconProbe::pending.empty());
}

TEST_F(RewardDecoratorsTest, ACustomizationTileShowsItsKind)
{
    Group(ECustomizationType::Frame, {"frame"});
    Group(ECustomizationType::Title, {"title"});
    context.entities->CustomizationTypes = {
        {ECustomizationType::Frame, Platform::Localization::LKey::FromPlaceholder("Frame"), nullptr},
        {ECustomizationType::Title, Platform::Localization::LKey::FromPlaceholder("Title"), nullptr}};
    Engine::SceneObject* object = Child(*canvas->sceneObject(), "Customization");
    auto* tile = object->AddComponent<UI::CustomizationRewardDecorator>();
    tile->_content = Child(*object, "Content");
    tile->_loading = Child(*object, "Loading");
    tile->_iconRoot = Child(*object, "IconRoot");
    tile->_icon = Part<Engine::Image>(*tile->_iconRoot, "Icon");
    tile->_rarity = Part<Engine::Image>(*object, "Rarity");
    tile->_frameBackIcon = Child(*object, "FrameBack");
    tile->_titleRoot = Child(*object, "TitleRoot");
    // The Label and the LText share one object, so the colour check at the end can reach the
    // title's Label through its LText.
    const auto text = [&](Engine::SceneObject& parent, const char* name) {
        Engine::SceneObject* label = Child(parent, name);
        label->AddComponent<Engine::Label>();
        return label->AddComponent<Platform::Localization::UI::LText>();
    };
    tile->_title = text(*tile->_titleRoot, "Title");
    tile->_typeName = text(*object, "TypeName");

    struct Case {
        ECustomizationType type;
        bool iconRoot, titleRoot, frameBack;
        const char* kind;
    };
    // The two kinds need opposite parts, and the same tile takes both in turn, so the Title pass
    // also proves that the icon root and the frame back are switched off again.
    for (const Case c : {Case{ECustomizationType::Frame, true, false, true, "Frame"},
                         Case{ECustomizationType::Title, false, true, false, "Title"}}) {
        SCOPED_TRACE(c.kind);
        const auto item = context.data->GetItemsByType(c.type)[0];
        item->Rarity = ERarity::Rare;
        auto setup = tile->Setup(item, *context.data, context.entities);
        // Has to be read before any frame runs, while the visual is still on its way.
        EXPECT_TRUE(tile->_loading->activeSelf());
        Frames(3);
        ASSERT_TRUE(setup.IsCompletedSuccessfully());
        EXPECT_TRUE(tile->_content->activeSelf());
        EXPECT_FALSE(tile->_loading->activeSelf());
        EXPECT_EQ(tile->_iconRoot->activeSelf(), c.iconRoot);
        EXPECT_EQ(tile->_titleRoot->activeSelf(), c.titleRoot);
        EXPECT_EQ(tile->_frameBackIcon->activeSelf(), c.frameBack);
        EXPECT_EQ(tile->_rarity->color(), RareColor);
        EXPECT_NE(tile->_typeName->TextAsString().find(c.kind), std::string::npos);
    }
    EXPECT_NE(tile->_title->TextAsString().find("title"), std::string::npos);
    EXPECT_EQ(tile->_title->sceneObject()->GetComponent<Engine::Label>()->color(), RareColor);
    // Setting up the title gave back the frame's visual, so the tile holds only the one it shows.
    EXPECT_EQ(References("frame"), 0);
    EXPECT_EQ(References("title"), 1);

    // An item no kind holds leaves the tile loading.
    auto stray = Item("stray");
    // The item was created without being put in a Group, so its kind cannot be found. The tile
    // stops before it loads the visual, which is why no reference to "stray" is counted below.
    Finish(tile->Setup(stray, *context.data, context.entities));
    EXPECT_TRUE(tile->_loading->activeSelf());
    EXPECT_FALSE(tile->_content->activeSelf());
    EXPECT_EQ(References("stray"), 0);
}

} // namespace
