// Loading an item's visual with the visuals of the items its texts name, on the sample content
// pack; icons, rarity effects and the reward flight.

#include <memory>
#include <string>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Platform/Localization/Items/ItemVisuals.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Effects/Effects.h"
#include "Raid/UI/ItemViewFixture.h"

namespace {

using Platform::Localization::LocaleLanguage;
using Raid::UI::PlayerItemsUiHelper;

class PlayerItemsUiHelperTest : public ItemViewTest::Fixture {
protected:
    // Texts that name other items, one of them back in a circle.
    void UseNamingTexts()
    {
        auto table = std::make_shared<LocaleLanguage>();
        table->name = "English";
        table->isoCode = "en";
        table->locale = {
            {"Card.Bash.Description", "Apply {Buff/Vulnerable}, drink {Potion/HealingDraught}, again {Card/Bash}"},
            {"Buff.Vulnerable.Description", "Worse after {Card/Bash}, like {Buff/Weak}"},
        };
        LocaleLanguage::SetLocale(table, true);
    }
    // The loads taken of the item's visual (its reference object's owners).
    int References(const char* item)
    {
        const auto reference = PlayerItemsUiHelper::GetItemAsset(Named(item));
        return reference ? reference->OperationHandle().OwnerCount() : 0;
    }
};

TEST_F(PlayerItemsUiHelperTest, AVisualLoadsWithTheItemsItsTextsNameEachOnce)
{
    UseNamingTexts();
    auto load = PlayerItemsUiHelper::LoadRaidItem(Named("Bash"));
    Frames(3);
    ASSERT_TRUE(load.IsCompleted());
    ASSERT_NE(load.GetResult(), nullptr);
    EXPECT_EQ(load.GetResult()->RuntimeKey().ToString(), "Visuals/Cards/Bash");
    for (const char* item : {"Bash", "Vulnerable", "HealingDraught", "Weak"})
        EXPECT_EQ(References(item), 1) << item;
    EXPECT_EQ(References("Strength"), 0);

    // A second view of the card shares the reference object and takes one more load of it and of
    // each item its texts name.
    auto again = PlayerItemsUiHelper::LoadRaidItem(Named<Raid::Resources::Card>("Bash"));
    Frames(2);
    ASSERT_TRUE(again.IsCompleted());
    EXPECT_EQ(again.GetResult(), load.GetResult());
    for (const char* item : {"Bash", "Vulnerable", "HealingDraught", "Weak"})
        EXPECT_EQ(References(item), 2) << item;

    // A named item without a visual is passed over quietly; an item of no listed kind is an error.
    const auto weakReference = PlayerItemsUiHelper::GetItemAsset(Named("Weak"));
    Named<Raid::Resources::Buff>("Weak")->Asset = nullptr;
    auto vulnerable = PlayerItemsUiHelper::LoadRaidItem(Named("Vulnerable"));
    Frames(2);
    ASSERT_TRUE(vulnerable.IsCompleted());
    EXPECT_NE(vulnerable.GetResult(), nullptr);
    EXPECT_EQ(References("Vulnerable"), 3);
    EXPECT_EQ(References("Bash"), 3);
    EXPECT_EQ(weakReference->OperationHandle().OwnerCount(), 2);
    EXPECT_FALSE(Logged(Core::ELogLevel::Error, ""));
    auto root = PlayerItemsUiHelper::LoadRaidItem(assets.front());
    ASSERT_TRUE(root.IsCompleted());
    EXPECT_EQ(root.GetResult(), nullptr);
    EXPECT_TRUE(Logged(Core::ELogLevel::Error, "name='" + assets.front()->Name() + "'"));
    auto none = PlayerItemsUiHelper::LoadRaidItem(std::shared_ptr<Platform::Logic::Resources::Resource>());
    EXPECT_TRUE(Logged(Core::ELogLevel::Error, "name=''"));

    // Icons are the visuals' sprites; a creature has none here.
    EXPECT_EQ(PlayerItemsUiHelper::GetItemIcon(Named("Strike")),
              Platform::Localization::Items::RaidVisualExtensions::GetVisual(Named<Raid::Resources::Card>("Strike").get())
                  ->Sprite);
    EXPECT_EQ(PlayerItemsUiHelper::GetItemIcon(Named("Rat")), "");
}

TEST_F(PlayerItemsUiHelperTest, EnumAssetsStartsEachLoadWhenItReachesItAndPassesOverItemsWithoutVisuals)
{
    // The data root has no visual; each card's load starts only with its own step.
    auto loads = PlayerItemsUiHelper::EnumAssets({Named("Strike"), Named("Bash"), assets.front()});
    Frames(2);
    EXPECT_EQ(References("Strike") + References("Bash"), 0);
    auto first = loads.Next();
    ASSERT_TRUE(first);
    Frames(2);
    EXPECT_EQ(References("Strike") + References("Bash"), 1);
    auto second = loads.Next();
    ASSERT_TRUE(second);
    Frames(2);
    EXPECT_EQ(References("Strike"), 1);
    EXPECT_EQ(References("Bash"), 1);
    EXPECT_FALSE(loads.Next());
    EXPECT_FALSE(loads.Next()) << "the walk does not start over";
    ASSERT_TRUE(first->IsCompleted() && second->IsCompleted());
    EXPECT_NE(first->GetResult(), second->GetResult());
}

TEST_F(PlayerItemsUiHelperTest, RarityEffectsAndTheRewardFlight)
{
    auto* canvas = Engine::SceneObject::CreateUI("Canvas")->AddComponent<Engine::Canvas>();
    Engine::SceneObject* holder = Engine::SceneObject::CreateUI("Effects", canvas->rectTransform());
    Raid::UI::RarityParticles particles;
    Engine::ParticleEffect* effects[4];
    for (auto*& effect : effects)
        effect = Engine::SceneObject::CreateUI("Vfx", holder->rectTransform())->AddComponent<Engine::ParticleEffect>();
    particles = {effects[0], effects[1], effects[2], effects[3]};
    using Common::Resources::ERarity;
    const std::pair<ERarity, int> picks[] = {
        {ERarity::None, 0}, {ERarity::Common, 0}, {ERarity::Uncommon, 1}, {ERarity::Rare, 2}, {ERarity::Epic, 3}};
    for (const auto& [rarity, index] : picks)
        EXPECT_EQ(PlayerItemsUiHelper::GetRarityVFX(particles, rarity), effects[index]);

    Engine::SceneObject* counter = Engine::SceneObject::CreateUI("Counter", canvas->rectTransform());
    PlayerItemsUiHelper::PlayTrailVFX(*effects[1], counter->transform());
    EXPECT_EQ(effects[1]->transform()->parent(), &counter->transform());
    EXPECT_EQ(effects[1]->transform()->GetSiblingIndex(), 0u);
    EXPECT_TRUE(effects[1]->isPlaying());

    // Grows to 1.2 at once, shrinks toward 0.66 while it flies for 1.3 s, then collapses in 0.25 s.
    Engine::SceneObject* reward = Engine::SceneObject::CreateUI("Reward", canvas->rectTransform());
    int landed = 0;
    auto flight = PlayerItemsUiHelper::MoveTo(*reward, {300.0f, 400.0f, 0.0f}, [&] { ++landed; });
    EXPECT_NEAR(reward->transform().localScale().x, 1.2f, 1e-4f);
    Frames(6);
    EXPECT_NEAR(reward->transform().localScale().x, 0.66f, 1e-4f);
    Frames(7);
    EXPECT_TRUE(EngineTest::Near(reward->transform().position(), {300.0f, 400.0f, 0.0f}));
    EXPECT_EQ(landed, 0);
    Frames(3);
    EXPECT_EQ(landed, 1);
    ASSERT_TRUE(flight.IsCompleted());
    EXPECT_NEAR(reward->transform().localScale().x, 0.0f, 1e-4f);

    // A reward destroyed in flight ends its task without the callback.
    Engine::SceneObject* lost = Engine::SceneObject::CreateUI("Lost", canvas->rectTransform());
    auto cut = PlayerItemsUiHelper::MoveTo(*lost, {0.0f, 0.0f, 0.0f}, [&] { ++landed; });
    Frame();
    Engine::Destroy(lost);
    Frames(20);
    EXPECT_TRUE(cut.IsCompleted());
    EXPECT_EQ(landed, 1);
}

} // namespace
