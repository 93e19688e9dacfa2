// The reward tooltip body: each kind of reward empties the body and fills it anew (chests and
// customization items after their visual loads), and a trigger fills the body of each window it
// opens.

#include <memory>
#include <string>
#include <vector>

#include "Common/Logic/Rewards/ShopData.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/Transform.h"
#include "Engine/UI/Layout.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Meta/Logic/Resources/ChestRewardData.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Platform/Localization/Items/VariableConverter.h"
#include "Platform/UI/RemoteTooltip/TooltipTrigger.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "UI/Rewards/RewardTooltipContent.h"
#include "UI/Rewards/RewardsFixture.h"

namespace {

using Common::Resources::CurrencyEntry;
using Common::Resources::ECurrency;
using Common::Resources::ECustomizationType;
using Common::Resources::ERarity;
using Platform::Localization::Items::CurrencyLocalization;
using UI::RewardTooltipContent;

// A new-item view that counts its set-ups across copies.
class NewItemProbe final : public Engine::Component, public UI::INewItemView {
    SYS_OBJECT(NewItemProbe)

public:
    // Records an empty name for a null item, so such a call still shows up in the list. The
    // completed task means that this view adds no waiting of its own to the body's set-up.
    Sys::Task<> Setup(UI::RewardsContext*, std::shared_ptr<Platform::Logic::Resources::Resource> item,
                      std::optional<std::int32_t> upgrade) override
    {
        shown.push_back(item ? item->Name() : std::string());
        EXPECT_FALSE(upgrade.has_value());
        return Sys::Task<>::CompletedTask();
    }
    // Static because the body makes its views from a template, and the test holds no pointer to
    // those copies. It outlives a single test, so the fixture clears it on construction.
    static inline std::vector<std::string> shown;
};

} // namespace

// Stands at global scope, so the unnamed namespace is closed above and opened again below. The
// class is still found by its plain name, since members of an unnamed namespace are visible in the
// scope around it.
SYS_DEFINE_TYPE(NewItemProbe, "Tests.UI.NewItemProbe")
{
    t.Base<Engine::Component>().Module("Tests");
}

namespace {

// The four colours differ from one another, so a tag that swaps its text and background colours,
// or takes the wrong rarity, cannot pass by chance.
const Sys::Color RareColor{0.2f, 0.4f, 1.0f, 1.0f};
const Sys::Color EpicColor{0.7f, 0.2f, 0.9f, 1.0f};
const Sys::Color TagColor{0.1f, 0.1f, 0.1f, 1.0f};
const Sys::Color TokensColor{0.3f, 0.0f, 0.3f, 1.0f};

// Expected texts are resolved through the keys, so the tests compare which key was used and do not
// depend on the wording behind it.
std::string TextOf(const Platform::Localization::LKeyPtr& key)
{
    return key->ToString();
}

class RewardTooltipContentTest : public RewardsTest::Fixture {
protected:
    RewardTooltipContentTest()
    {
        // Names recorded by an earlier test in the same process would otherwise be counted in this
        // one.
        NewItemProbe::shown.clear();
        context.entities->RarityColors = {{ERarity::Rare, RareColor}, {ERarity::Epic, EpicColor}};
        auto newCard = Engine::SceneObject::CreateTemplate("NewCard", Engine::TransformKind::Rect);
        // The probe sits on a child, not on the template's root, so the body has to look for the
        // item view below the root of what it spawns.
        Engine::SceneObject::CreateUI("Face", newCard->rectTransform())->AddComponent<NewItemProbe>();
        context.entities->NewCard = newCard;
        context.entities->CustomizationTypes = {
            {ECustomizationType::Avatar, Key("Avatar"), Key("Avatar description")},
            {ECustomizationType::Frame, Key("Frame"), Key("Frame description")}};
        body = MakeBody(*canvas->sceneObject());
    }

    static Platform::Localization::LKeyPtr Key(const std::string& text)
    {
        return Platform::Localization::LKey::FromPlaceholder(text);
    }

    // The parent decides the use: under the canvas it gives the live body that most helpers here
    // read, under a template it gives the body that is copied into tooltip windows.
    RewardTooltipContent* MakeBody(Engine::SceneObject& parent)
    {
        Engine::SceneObject* object = Child(parent, "Body");
        auto* content = object->AddComponent<RewardTooltipContent>();
        content->TooltipBackground = object->AddComponent<Engine::Image>();
        content->MainLayout = object->AddComponent<Engine::LayoutElement>();
        content->SimpleRoot = Child(*object, "Simple");
        content->ItemRoot = Child(*object, "ItemRoot");
        // Item views are expected under this object, apart from the fixed parts, which lets a test
        // count them by its children.
        content->ItemSpawnRoot = Child(*content->ItemRoot, "Spawn");
        content->Loading = Child(*object, "Loading");
        content->Divider = Child(*object, "Divider");
        content->FrameBackIcon = Child(*object, "FrameBack");
        content->Icon = Part<Engine::Image>(*object, "Icon");
        content->AdditionalIcon = Part<Engine::Image>(*object, "Additional");
        content->Name = Part<Engine::Label>(*object, "Name");
        content->Description = Part<Engine::Label>(*object, "Description");
        content->ShardDecorator = Part<RewardsTest::ShardIconProbe>(*object, "Shards");
        content->PreviewButton = Part<Engine::Button>(*object, "Preview");
        // Four chips are one more than the largest set expected here, which is two rarities and
        // Silver. At least one is therefore left over in each case and must be hidden by the body.
        for (int i = 0; i < 4; ++i) {
            Engine::SceneObject* chip = Child(*object, "Tag");
            auto* tag = chip->AddComponent<UI::RewardTagDecorator>();
            tag->Text = Part<Engine::Label>(*chip, "Text");
            tag->Background = chip->AddComponent<Engine::Image>();
            content->Tags.emplace_back(tag);
        }
        // The two widths differ so that a test can see the body switch to the chest width and back
        // again.
        content->SimpleWidth = 300.0f;
        content->ChestWidth = 500.0f;
        content->SimpleTagColor = TagColor;
        content->TokensTagColor = TokensColor;
        content->MysteryCardSprite = std::make_shared<Engine::Sprite>("mystery card", Sys::Vector2{});
        content->MysteryRewardSprite = std::make_shared<Engine::Sprite>("mystery reward", Sys::Vector2{});
        return content;
    }

    template <class T>
    static std::shared_ptr<T> Named(const std::string& name)
    {
        auto asset = std::make_shared<T>();
        asset->SetName(name);
        return asset;
    }

    // The shown tags: text, text colour, background colour.
    struct Tag {
        std::string text;
        Sys::Color color, background;
        bool operator==(const Tag&) const = default;
    };
    // Hidden chips are skipped and the rest keep their order in the list, so a comparison with an
    // expected vector checks the order of the tags as well as their content.
    std::vector<Tag> Tags() const
    {
        std::vector<Tag> shown;
        for (const auto& tag : body->Tags) {
            if (tag->sceneObject()->activeSelf())
                shown.push_back({tag->Text->text(), tag->Text->color(), tag->Background->color()});
        }
        return shown;
    }
    bool Shown(const Engine::Component* part) const { return part->sceneObject()->activeSelf(); }
    // The cast relies on MakeBody having put a probe in ShardDecorator.
    std::vector<std::string>& ShardCalls() const { return static_cast<RewardsTest::ShardIconProbe*>(body->ShardDecorator.get())->calls; }

    // Runs a set-up to its end.
    void Finish(Sys::Task<> setup)
    {
        Frames(3);
        // A failed ASSERT leaves only this helper, not the calling test, so the checks after a
        // Finish still run. The loading mark is read from the fixture's own body, so the helper
        // does not suit a body inside a tooltip window.
        ASSERT_TRUE(setup.IsCompletedSuccessfully());
        EXPECT_FALSE(body->Loading->activeSelf());
    }

    // A chest whose visual lives at "chest".
    std::shared_ptr<Meta::Resources::ChestRewardData> Chest(std::vector<ERarity> shardRarities)
    {
        auto chest = Named<Meta::Resources::ChestRewardData>("Chest");
        // Epic is the chest's own rarity and gives the name its colour, apart from the rarities of
        // its shard settings, which give the tags.
        chest->Rarity = ERarity::Epic;
        chest->Asset = std::make_shared<Platform::Logic::Resources::AssetReference>("chest");
        for (const ERarity rarity : shardRarities)
            chest->ShardsData.ShardsSettings.push_back({rarity, 3, {}});
        // Key is a static member, so the factory can call it without capturing the fixture.
        catalog.Register("chest", [](const Engine::AssetKey&) {
            auto visual = std::make_shared<UI::ChestRewardVisual>("chest");
            visual->Name = Key("Epic chest");
            visual->Description = Key("Opens with a bang");
            visual->Icon = std::make_shared<Engine::Sprite>("chest icon", Sys::Vector2{});
            return visual;
        });
        return chest;
    }

    RewardTooltipContent* body = nullptr;
};

TEST_F(RewardTooltipContentTest, AChestShowsARarityTagPerShardSettingAndTheSilverTag)
{
    // Two shard settings must give three tags: Rare, Epic, then Silver. The loading mark is
    // checked before Finish, because Finish runs the frames that take it away.
    auto setup = body->SetupResource(&context, Chest({ERarity::Rare, ERarity::Epic}), false);
    EXPECT_TRUE(body->Loading->activeSelf());
    Finish(std::move(setup));
    EXPECT_EQ(SpriteName(*body->Icon), "chest icon");
    EXPECT_EQ(body->Name->text(), TextOf(Key("Epic chest")));
    EXPECT_EQ(body->Name->color(), EpicColor);
    EXPECT_EQ(body->MainLayout->preferredWidth(), 500.0f);
    EXPECT_TRUE(body->Divider->activeSelf());
    EXPECT_TRUE(body->TooltipBackground->enabled());
    // A rarity tag carries the rarity in its text colour over the common tag background, while the
    // Silver tag keeps white text.
    const std::vector<Tag> expected = {
        {RewardTooltipContent::GetRarityTokenName(ERarity::Rare), RareColor, TagColor},
        {RewardTooltipContent::GetRarityTokenName(ERarity::Epic), EpicColor, TagColor},
        {TextOf(CurrencyLocalization::SilverKey), RewardTooltipContent::White, TagColor}};
    EXPECT_EQ(Tags(), expected);
    EXPECT_EQ(body->Description->text(), TextOf(Key("Opens with a bang")));
    EXPECT_EQ(References("chest"), 1);

    // A distributed-shards reward afterwards empties the chest's tags and shows the unknown icon.
    auto shards = std::make_shared<Common::Resources::DistributedShardsReward>();
    shards->ShardsData.ShardsSettings.push_back({ERarity::Rare, 2, {}});
    // The same body is filled again on purpose: three tags and the width of 500 are left from the
    // chest, so an empty tag list and a width of 300 show that the set-up cleared them.
    Finish(body->SetupResource(&context, shards, false));
    EXPECT_EQ(Tags(), std::vector<Tag>{});
    EXPECT_EQ(ShardCalls(), std::vector<std::string>{"unknown 3"});
    EXPECT_EQ(body->Name->text(), RewardTooltipContent::GetRarityTokenName(ERarity::Rare));
    EXPECT_EQ(body->MainLayout->preferredWidth(), 300.0f);

    // The body gives the chest's record back when it goes.
    Engine::Destroy(body->sceneObject());
    // The count is read a frame after the destruction, when the body has had the chance to give
    // its reference back.
    Frame();
    EXPECT_EQ(References("chest"), 0);
}

TEST_F(RewardTooltipContentTest, AChestWhoseVisualFailsFaultsAndKeepsTheLoadingMark)
{
    auto chest = Chest({});
    // Chest has registered a working visual at this address, so the failure has to be set after
    // that call.
    catalog.SetFailure("chest", true);
    auto setup = body->SetupResource(&context, chest, false);
    // Finish cannot be used here, as it demands a successful task and a hidden loading mark, and
    // this set-up must end with neither.
    Frames(3);
    EXPECT_TRUE(setup.IsFaulted());
    EXPECT_TRUE(body->Loading->activeSelf());
}

TEST_F(RewardTooltipContentTest, APurchasableItemFillsByItsType)
{
    const auto goldIcon = std::make_shared<Engine::Sprite>("gold", Sys::Vector2{});
    context.entities->CurrenciesUiData = {{ECurrency::Gold, goldIcon}};
    auto gold = std::make_shared<Common::Resources::CurrencyRewardData>();
    gold->Currency.Item = CurrencyEntry(ECurrency::Gold, nullptr);

    const auto item = Named<Common::Resources::PurchasableItemData>("Pack");
    item->Type = Common::Resources::PurchasableItemType::Gold;
    // Currency reward data shows the currency; anything else only the emptied frame.
    for (const bool isCurrency : {true, false}) {
        SCOPED_TRACE(isCurrency);
        item->Reward = isCurrency ? std::static_pointer_cast<Common::Resources::BaseRewardData>(gold)
                                  : std::make_shared<Common::Resources::BaseRewardData>();
        Finish(body->SetupResource(&context, item, false));
        // The background must stay on in both passes, so even a reward with no content of its own
        // leaves a visible frame.
        EXPECT_TRUE(body->TooltipBackground->enabled());
        EXPECT_EQ(Shown(body->Icon.get()), isCurrency);
        EXPECT_EQ(body->SimpleRoot->activeSelf(), isCurrency);
        EXPECT_EQ(Shown(body->Description.get()), isCurrency);
        if (isCurrency) {
            EXPECT_EQ(body->Icon->sprite(), goldIcon);
            EXPECT_EQ(body->Name->text(), TextOf(CurrencyLocalization::GoldKey));
            EXPECT_EQ(body->Name->color(), RewardTooltipContent::White);
            EXPECT_EQ(body->Description->text(), TextOf(CurrencyLocalization::GoldDescriptionKey));
        }
    }

    // A shard item shows the shards of the first reward's item: a building's with its text.
    auto building = Named<Raid::Resources::Building>("Forge");
    building->Rarity = ERarity::Rare;
    // The research building only wraps the raid building. The icon call "item Forge" and the Rare
    // name colour below show that the wrapped item is used, not "ForgeResearch".
    auto researchBuilding = Named<Meta::Resources::Building>("ForgeResearch");
    researchBuilding->Item = building;
    // The shard item takes its content from this list, not from item->Reward, which still holds
    // the plain reward data of the last loop pass.
    context.rewards.given = {Common::Resources::CurrencyReward{}};
    context.rewards.given.front().Item = CurrencyEntry(ECurrency::TokenBuilding, researchBuilding);
    item->Type = Common::Resources::PurchasableItemType::Shard;
    Finish(body->SetupResource(&context, item, false));
    EXPECT_EQ(ShardCalls(), std::vector<std::string>{"item Forge"});
    EXPECT_TRUE(Shown(body->ShardDecorator.get()));
    EXPECT_EQ(body->Name->color(), RareColor);
    // The second tag alone has the tokens background, which tells shards of a building from the
    // building itself.
    const std::vector<Tag> tokenTags = {{TextOf(CurrencyLocalization::BuildingKey), RewardTooltipContent::White, TagColor},
                                        {TextOf(CurrencyLocalization::TokensKey), RewardTooltipContent::White, TokensColor}};
    EXPECT_EQ(Tags(), tokenTags);
    EXPECT_EQ(body->Description->text(), TextOf(RewardTooltipContent::BuildingTokenDescription));
    // Three set-ups of the purchasable item, two in the loop and one as a shard item, leave three
    // recorded amounts of 1.
    EXPECT_EQ(context.rewards.amounts, (std::vector<std::int32_t>{1, 1, 1}));
}

TEST_F(RewardTooltipContentTest, CustomizationItemsShowTheirKindAsNameOrTag)
{
    Group(ECustomizationType::Avatar, {"avatar"});
    Group(ECustomizationType::Frame, {"frame"});
    const auto avatar = context.data->GetItemsByType(ECustomizationType::Avatar)[0];
    const auto frame = context.data->GetItemsByType(ECustomizationType::Frame)[0];
    avatar->Rarity = frame->Rarity = ERarity::Rare;

    // The avatar comes in through a currency entry and the frame below as a plain resource, so
    // both ways into the body are covered. The avatar shows its kind as the name and so needs no
    // tag.
    Finish(body->SetupCurrency(&context, CurrencyEntry(ECurrency::Customization, avatar)));
    EXPECT_EQ(SpriteName(*body->Icon), "avatar");
    EXPECT_EQ(body->Name->text(), TextOf(Key("Avatar")));
    EXPECT_EQ(body->Name->color(), RareColor);
    EXPECT_EQ(Tags(), std::vector<Tag>{});
    EXPECT_FALSE(body->FrameBackIcon->activeSelf());
    EXPECT_EQ(body->Description->text(), TextOf(Key("Avatar description")));

    // A frame shows its own name, so its kind moves to a tag and the back piece appears. Both were
    // off for the avatar, which this same body showed just before.
    Finish(body->SetupResource(&context, frame, false));
    EXPECT_EQ(body->Name->text(), TextOf(Key("frame")));
    EXPECT_TRUE(body->FrameBackIcon->activeSelf());
    EXPECT_EQ(Tags(), (std::vector<Tag>{{TextOf(Key("Frame")), RewardTooltipContent::White, TagColor}}));
    // One visual held at a time.
    EXPECT_EQ(References("avatar"), 0);
    EXPECT_EQ(References("frame"), 1);
}

TEST_F(RewardTooltipContentTest, MysteryCommonTokensAndPremiumRewards)
{
    auto card = Named<Meta::Resources::Card>("Strike");
    // With the last argument true the card's name must not show: the body uses the mystery picture
    // and texts, although it was given the real card.
    Finish(body->SetupResource(&context, card, true));
    EXPECT_EQ(SpriteName(*body->Icon), "mystery card");
    EXPECT_EQ(body->Name->text(), TextOf(CurrencyLocalization::MysteryCardKey));
    EXPECT_EQ(body->Description->text(), TextOf(CurrencyLocalization::MysteryCardDescriptionKey));
    // A null resource is accepted when the reward is a mystery, and gives the general reward
    // picture in place of the card one.
    Finish(body->SetupResource(&context, nullptr, true));
    EXPECT_EQ(SpriteName(*body->Icon), "mystery reward");
    EXPECT_EQ(body->Name->text(), TextOf(CurrencyLocalization::MysteryRewardKey));

    // Common tokens belong to no single item, so the rarity is passed in and colours the name.
    // There is one tag, for the kind of item, and no separate tokens tag as the building's shards
    // have.
    Finish(body->SetupCommonTokensReward(&context, ECurrency::TokenPotion, ERarity::Epic));
    EXPECT_EQ(ShardCalls(), std::vector<std::string>{"common 101 8"});
    EXPECT_EQ(body->Name->color(), EpicColor);
    EXPECT_EQ(Tags(), (std::vector<Tag>{{TextOf(CurrencyLocalization::PotionKey), RewardTooltipContent::White, TagColor}}));
    EXPECT_EQ(body->Description->text(), TextOf(CurrencyLocalization::RewardTokensDescriptionKey));

    UI::PremiumRewardViewInfo info{std::make_shared<Engine::Sprite>("pass", Sys::Vector2{}), nullptr, Key("Pass"),
                                   Key("Pass description")};
    // The body still shows the potion tag and the shard icon at this point, so this set-up has to
    // remove both.
    Finish(body->SetupPremiumReward(&context, info));
    EXPECT_EQ(Tags(), std::vector<Tag>{});
    EXPECT_FALSE(Shown(body->ShardDecorator.get()));
    EXPECT_FALSE(Shown(body->AdditionalIcon.get()));
    EXPECT_EQ(SpriteName(*body->Icon), "pass");
    // Only the additional icon changes between the two calls, so the part that was hidden a moment
    // ago must now be switched on by it.
    info.OfferAdditionalIcon = std::make_shared<Engine::Sprite>("extra", Sys::Vector2{});
    Finish(body->SetupPremiumReward(&context, info));
    EXPECT_EQ(SpriteName(*body->AdditionalIcon), "extra");
}

TEST_F(RewardTooltipContentTest, ATriggerFillsEachWindowsBodyAndAnItemViewIsReplaced)
{
    auto raidCard = Named<Raid::Resources::Card>("Strike");
    auto card = Named<Meta::Resources::Card>("StrikeResearch");
    card->Item = raidCard;
    auto bodyTemplate = Engine::SceneObject::CreateTemplate("Tooltip", Engine::TransformKind::Rect);
    MakeBody(*bodyTemplate);
    auto* view = Child(*canvas->sceneObject(), "RewardIcon");
    auto* trigger = view->AddComponent<Platform::UI::Tooltips::TooltipTrigger>();
    trigger->SetTooltipStyle(std::make_shared<Platform::UI::Tooltips::TooltipStyle>());
    trigger->tooltipStyle->content = bodyTemplate;
    // Preparing only stores what to show. The probe's list, checked below after two fills of the
    // fixture's body, has just two names, so no item view was made at this point.
    RewardTooltipContent::PrepareTooltipResource(*trigger, &context, card, false);

    // The same body filled twice: the first item view goes before the second is made.
    Finish(body->SetupResource(&context, card, false));
    Engine::SceneObject* first = body->ItemView();
    ASSERT_NE(first, nullptr);
    // Taken before the second fill, because the raw pointer cannot tell whether its object still
    // exists, while the Ref turns false when it is destroyed.
    const Engine::Ref<Engine::SceneObject> firstView(first);
    EXPECT_TRUE(body->ItemRoot->activeSelf());
    Finish(body->SetupResource(&context, card, false));
    EXPECT_FALSE(firstView);
    // One child after two fills means that the first view has really left the spawn root and is
    // not merely hidden beside the second.
    EXPECT_EQ(body->ItemSpawnRoot->transform().childCount(), 1u);
    EXPECT_EQ(NewItemProbe::shown, (std::vector<std::string>{"Strike", "Strike"}));

    trigger->Popup(5.0f);
    // The window's body is filled after the popup and needs these frames before its loading mark
    // and item view can be checked.
    Frames(3);
    ASSERT_NE(trigger->WindowObject(), nullptr);
    // The window holds a copy of the template's body, so the checks have to go through this
    // pointer and not through the fixture's body.
    auto* opened = trigger->WindowObject()->GetComponentInChildren<RewardTooltipContent>(true);
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(opened->Loading->activeSelf());
    EXPECT_NE(opened->ItemView(), nullptr);
    // Two names came from the fixture's body, and the third is from the window.
    EXPECT_EQ(NewItemProbe::shown.size(), 3u);

    // A window without the body warns and shows what it has.
    trigger->ForceHideTooltip();
    // The trigger keeps what it was prepared with, but the next window has no body to fill. This
    // must end in a warning and not stop the popup.
    trigger->tooltipStyle->content = nullptr;
    trigger->Popup(5.0f);
    EXPECT_TRUE(Logged(Core::ELogLevel::Warning, "RewardTooltipContent not found!"));
    EXPECT_FALSE(Logged(Core::ELogLevel::Error, ""));
}

} // namespace
