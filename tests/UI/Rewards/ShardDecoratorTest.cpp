// The shard icon on the sample content pack: which slot an item's picture takes, its rarity frame
// read through a research item, the tooltip texts, generic token pictures and the unknown state.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Widgets/Image.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Platform/Localization/Items/ItemVisuals.h"
#include "Platform/UI/RemoteTooltip/RemoteTooltip.h"
#include "Raid/UI/ItemViewFixture.h"
#include "UI/Items/CardDecorator.h"
#include "UI/Panels/BasePanelContext.h"
#include "UI/Rewards/ShardDecorator.h"

namespace {

using Common::Resources::ECurrency;
using Common::Resources::ERarity;
using UI::ShardDecorator;

// Every call makes a new sprite, so comparing pointers tells apart even two sprites with the same
// name.
std::shared_ptr<Engine::Sprite> MakeSprite(const char* name)
{
    return std::make_shared<Engine::Sprite>(name, Sys::Vector2{10, 10});
}

// Only the entities table is real here: there is no panel stack, and fade callbacks are dropped.
class Context final : public UI::BasePanelContext {
public:
    explicit Context(std::shared_ptr<const UI::EntitiesDatabase> table) : _entities(std::move(table)) {}
    void Update() override {}
    void OnFade(std::function<bool()>) override {}
    Platform::UI::PanelStack* Stack() const override { return nullptr; }
    std::shared_ptr<const UI::EntitiesDatabase> Entities() const override { return _entities; }

private:
    std::shared_ptr<const UI::EntitiesDatabase> _entities;
};

class ShardDecoratorTest : public ItemViewTest::Fixture {
protected:
    ShardDecoratorTest()
    {
        // All rarities use the same two sprite names but have their own sprite objects. The frame
        // checks therefore compare pointers; by name, a frame of the wrong rarity would pass.
        for (ERarity rarity : {ERarity::Common, ERarity::Uncommon, ERarity::Rare, ERarity::Epic})
            entities->ShardRarities.push_back({rarity, MakeSprite("Big"), MakeSprite("Big2")});
    }

    // Builds the view by hand with the parts that the set-ups fill. The generic pictures differ by
    // name, which is how the token test recognises them.
    ShardDecorator* MakeView()
    {
        Engine::SceneObject* object = Engine::SceneObject::CreateUI("Shard", canvas->rectTransform());
        auto* view = object->AddComponent<ShardDecorator>();
        const auto part = [](const char* name, Engine::SceneObject* parent) {
            return Engine::SceneObject::CreateUI(name, parent->rectTransform());
        };
        view->_iconRarity = part("Frame", object)->AddComponent<Engine::Image>();
        view->_iconRarity2 = part("Frame2", object)->AddComponent<Engine::Image>();
        // Both icons have the same name but sit under different parents, because a slot is shown
        // or hidden through its parent.
        view->_iconWithBackground = part("Icon", part("WithBackground", object))->AddComponent<Engine::Image>();
        view->_singleIcon = part("Icon", part("Single", object))->AddComponent<Engine::Image>();
        view->_unknownSprite = unknown;
        view->_commonCardSprite = MakeSprite("Card");
        view->_commonPotionSprite = MakeSprite("Potion");
        view->_commonRelicSprite = MakeSprite("Relic");
        view->_commonBuildSprite = MakeSprite("Building");
        view->_commonEquipmentSprite = MakeSprite("Equipment");
        view->_commonDefaultSprite = MakeSprite("Default");
        Engine::SceneObject* tooltip = part("Tooltip", object);
        view->_tooltipRemote = tooltip->AddComponent<Platform::UI::RemoteTooltip>();
        // The texts component shares the tooltip's object; the card test requires Localized() to
        // find it.
        tooltip->AddComponent<Platform::UI::RemoteTooltipLocalized>();
        return view;
    }
    // Reads the active flag of the slot's parent, not of the icon itself.
    static bool Shows(const Engine::Ref<Engine::Image>& icon) { return icon->sceneObject()->parent()->activeSelf(); }
    // A picture for a potion's loaded visual, served by the catalogue.
    std::shared_ptr<Engine::Sprite> PictureOf(const Raid::Resources::Potion& potion)
    {
        // Null when the potion has no visual at hand, so the test sets the potion up once before
        // calling this.
        const auto visual = Platform::Localization::Items::RaidVisualExtensions::GetVisual(&potion);
        if (!visual)
            return nullptr;
        // The visual is edited in place and the sprite is registered under the same address, so
        // the potion's next set-up can find it.
        visual->Sprite = "PotionArt";
        auto sprite = MakeSprite("PotionArt");
        catalog.RegisterBuiltin("PotionArt", sprite);
        return sprite;
    }

    Engine::Canvas* canvas = Engine::SceneObject::CreateUI("Canvas")->AddComponent<Engine::Canvas>();
    std::shared_ptr<UI::EntitiesDatabase> entities = std::make_shared<UI::EntitiesDatabase>();
    std::shared_ptr<Engine::Sprite> unknown = MakeSprite("Unknown");
};

// One view takes a card, a research item and a potion in turn, so each later step starts from what
// the one before left in the slots and frames.
TEST_F(ShardDecoratorTest, CardsTakeTheBackgroundSlotAndResearchItemsTheSingleOneWithTheSameFrame)
{
    const auto strike = Named<Raid::Resources::Card>("Strike");
    ASSERT_NE(strike, nullptr);
    auto research = Sys::MakeShared<Meta::Resources::Card>();
    // Only Item is filled in, so the expected frame is the one for the wrapped card's rarity.
    research->Item = strike;
    const auto* frame = entities->GetShardRarityInfo(strike->Rarity);
    ASSERT_NE(frame, nullptr);

    ShardDecorator* view = MakeView();
    auto setup = view->Setup(strike, entities);
    // The set-up loads the visual over frames, so the task has to be complete before the slots are
    // read.
    Frames(6);
    ASSERT_TRUE(setup.IsCompleted());
    EXPECT_TRUE(Shows(view->_iconWithBackground));
    EXPECT_FALSE(Shows(view->_singleIcon));
    EXPECT_EQ(view->_iconRarity->sprite(), frame->BigIcon);
    EXPECT_EQ(view->_iconRarity2->sprite(), frame->BigIcon2);
    const auto* texts = view->_tooltipRemote->Localized();
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(texts->title(), Platform::Localization::Items::LocalizationHelpers::GetItemName(strike));
    EXPECT_FALSE(texts->title().empty());
    EXPECT_EQ(texts->body().back(), '\n');

    // The card and the research item share one frame. Without clearing it, the check below would
    // pass on the sprite left by the first set-up.
    view->_iconRarity->SetSprite(nullptr);
    auto again = view->Setup(research, entities);
    Frames(6);
    ASSERT_TRUE(again.IsCompleted());
    EXPECT_FALSE(Shows(view->_iconWithBackground));
    EXPECT_TRUE(Shows(view->_singleIcon));
    EXPECT_EQ(view->_iconRarity->sprite(), frame->BigIcon);

    // A potion's own picture goes into the single slot.
    const auto potion = Named<Raid::Resources::Potion>("HealingDraught");
    ASSERT_NE(potion, nullptr);
    // This set-up is there to get the visual loaded for PictureOf; its picture is not checked. The
    // fourth one runs after the address is in place and has to show that sprite.
    auto third = view->Setup(potion, entities);
    Frames(6);
    ASSERT_TRUE(third.IsCompleted());
    const auto picture = PictureOf(*potion);
    ASSERT_NE(picture, nullptr);
    auto fourth = view->Setup(potion, entities);
    Frames(6);
    ASSERT_TRUE(fourth.IsCompleted());
    EXPECT_EQ(view->_singleIcon->sprite(), picture);

    // A view destroyed while the visual loads stops after the load.
    ShardDecorator* gone = MakeView();
    auto dropped = gone->Setup(strike, entities);
    // Destroyed before any frame has run, so the set-up resumes with its view gone. It still has
    // to complete, and without a fault.
    Engine::Destroy(gone->sceneObject());
    Frames(6);
    EXPECT_TRUE(dropped.IsCompleted());
    EXPECT_FALSE(dropped.IsFaulted());
    Engine::Destroy(view->sceneObject());
    Frame();
}

// One view runs through all the token kinds and then goes back to the unknown state.
TEST_F(ShardDecoratorTest, GenericTokensAndTheUnknownState)
{
    ShardDecorator* view = MakeView();
    Context context(entities);
    Platform::UI::Tooltips::TooltipTrigger* trigger = view->_tooltipRemote->Trigger();
    ASSERT_NE(trigger, nullptr);
    struct Case {
        ECurrency kind;
        const char* picture;
    };
    // The context token and gold have no picture of their own and fall back to the default one.
    const Case cases[] = {
        {ECurrency::TokenCard, "Card"},           {ECurrency::TokenPotion, "Potion"},
        {ECurrency::TokenRelic, "Relic"},         {ECurrency::TokenBuilding, "Building"},
        {ECurrency::TokenEquipment, "Equipment"}, {ECurrency::TokenCardContext, "Default"},
        {ECurrency::Gold, "Default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        // Starts each case from the opposite state, with the background slot on and the Rare
        // frame, so SetupCommonItem has to switch the slot and bring in the Epic frame itself.
        view->SetUnknownState(entities.get(), ERarity::Rare);
        // Cleared so that a callback left by the case before cannot satisfy the check below.
        trigger->contentUpdate = nullptr;
        view->SetupCommonItem(c.kind, ERarity::Epic, &context);
        // The reward tooltip's common-tokens body fills the window when it opens.
        EXPECT_TRUE(trigger->contentUpdate);
        EXPECT_FALSE(Shows(view->_iconWithBackground));
        EXPECT_TRUE(Shows(view->_singleIcon));
        ASSERT_NE(view->_singleIcon->sprite(), nullptr);
        // Compared by name because MakeView creates these sprites and the test keeps no pointer to
        // them.
        EXPECT_EQ(view->_singleIcon->sprite()->name(), c.picture);
        EXPECT_EQ(view->_iconRarity->sprite(), entities->GetShardRarityInfo(ERarity::Epic)->BigIcon);
    }

    // The last case left the single slot on with the Epic frame, so this call has to switch the
    // slot back and replace the frame.
    view->SetUnknownState(entities.get(), ERarity::Uncommon);
    EXPECT_TRUE(Shows(view->_iconWithBackground));
    EXPECT_FALSE(Shows(view->_singleIcon));
    EXPECT_EQ(view->_iconWithBackground->sprite(), unknown);
    EXPECT_EQ(view->_iconRarity2->sprite(), entities->GetShardRarityInfo(ERarity::Uncommon)->BigIcon2);
    Engine::Destroy(view->sceneObject());
    Frame();
}

} // namespace
