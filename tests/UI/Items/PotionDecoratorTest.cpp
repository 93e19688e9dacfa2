// The potion view on the sample content pack: an empty slot, a bound potion and its upgrade, and
// the use effect that a new set-up finishes at once.

#include <memory>
#include <string>

#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Platform/UI/RemoteTooltip/RemoteTooltip.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/UI/ItemViewFixture.h"
#include "UI/Items/CardDecorator.h"
#include "UI/Items/PotionDecorator.h"

namespace {

using UI::PotionDecorator;

class PotionDecoratorTest : public ItemViewTest::Fixture {
protected:
    PotionDecorator* MakeView()
    {
        Engine::SceneObject* object = Engine::SceneObject::CreateUI("Potion", canvas->rectTransform());
        object->SetActive(false);
        auto* view = object->AddComponent<PotionDecorator>();
        const auto part = [&](const char* name) { return Engine::SceneObject::CreateUI(name, object->rectTransform()); };
        view->Item = part("Icon")->AddComponent<Engine::Image>();
        view->Name = part("Name")->AddComponent<Engine::Label>();
        view->Description = part("Description")->AddComponent<Engine::Label>();
        object->AddComponent<Platform::UI::RemoteTooltipLocalized>();
        object->AddComponent<Platform::UI::Tooltips::TooltipTrigger>();
        object->SetActive(true);
        return view;
    }
    bool Bind(PotionDecorator& view, const std::shared_ptr<Raid::Resources::Potion>& data, int upgrade)
    {
        auto setup = view.Setup(data, upgrade, entities, nullptr);
        Frames(3);
        return setup.IsCompleted() && setup.GetResult();
    }

    Engine::Canvas* canvas = Engine::SceneObject::CreateUI("Canvas")->AddComponent<Engine::Canvas>();
    std::shared_ptr<UI::EntitiesDatabase> entities = [] {
        auto table = std::make_shared<UI::EntitiesDatabase>();
        table->DummyPotion = std::make_shared<Engine::Sprite>("Dummy", Sys::Vector2{10, 10});
        table->DefaultColor = {0.5f, 0.5f, 0.5f, 1.0f};
        return table;
    }();
};

TEST_F(PotionDecoratorTest, EmptySlotsBoundPotionsAndTheUseEffect)
{
    PotionDecorator* view = MakeView();
    auto* trigger = view->GetComponent<Platform::UI::Tooltips::TooltipTrigger>();

    // An empty slot: the dummy picture and the dummy texts in the default colour.
    ASSERT_TRUE(Bind(*view, nullptr, 0));
    EXPECT_EQ(view->Item->sprite(), entities->DummyPotion);
    EXPECT_NE(trigger->Text("TitleText").find("POTION"), std::string::npos);
    EXPECT_NE(trigger->Text("BodyText").find("Find potions and concoctions to help in the Run."), std::string::npos);
    EXPECT_EQ(trigger->headerColor, entities->DefaultColor);

    // A potion: its name, description and tooltip; a second SetData of it changes only the upgrade.
    const auto draught = Named<Raid::Resources::Potion>("HealingDraught");
    ASSERT_TRUE(Bind(*view, draught, 0));
    ASSERT_NE(view->Visual(), nullptr);
    EXPECT_NE(view->Name->text().find("Healing Draught"), std::string::npos);
    EXPECT_NE(view->Description->text().find("25"), std::string::npos) << view->Description->text();
    EXPECT_NE(trigger->Text("TitleText").find("Healing Draught"), std::string::npos);
    const auto entry = view->Entry();
    const auto visual = view->Visual();
    auto again = view->SetData(draught, 2);
    EXPECT_TRUE(again.IsCompleted());
    EXPECT_EQ(view->Entry(), entry);
    EXPECT_EQ(view->Upgrade(), 2);
    EXPECT_EQ(view->Visual(), visual);

    // No upgrades: the name keeps its mark.
    draught->MaxUpgrade = 0;
    view->Name->SetText("Healing Draught II");
    view->UpdateUpgrade(3);
    EXPECT_EQ(view->Name->text(), "Healing Draught II");

    // The use effect shrinks the view; a new set-up ends it at once, restoring the picture.
    view->Item->transform()->SetLocalScale({2.0f, 2.0f, 2.0f});
    PotionDecorator* used = nullptr;
    view->Disappear([&](PotionDecorator& gone) { used = &gone; });
    Frame();
    EXPECT_LT(view->transform()->localScale().x, 1.0f);
    view->Item->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
    ASSERT_TRUE(Bind(*view, draught, 0));
    EXPECT_EQ(used, view);
    EXPECT_EQ(view->Item->transform()->localScale().x, 2.0f);

    // Destroyed during the use effect: the effect completes with the view.
    used = nullptr;
    view->Disappear([&](PotionDecorator& gone) { used = &gone; });
    Frame();
    Engine::Destroy(view->sceneObject());
    Frame();
    EXPECT_NE(used, nullptr);
    EXPECT_FALSE(Logged(Core::ELogLevel::Error, ""));
    EXPECT_FALSE(log.Contains("xception"));
}

} // namespace
