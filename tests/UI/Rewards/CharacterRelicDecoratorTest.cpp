// The character's relic tile on the sample content pack: level and caption colour from the
// relic's upgrade, the character's icon only for a relic that names one, the lock overlay and
// frozen clicks, and the glow.

#include <memory>
#include <string>
#include <vector>

#include "Common/Logic/Rewards/VillageData.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Raid/UI/ItemViewFixture.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "UI/Items/CardDecorator.h"
#include "UI/Items/RelicDecorator.h"
#include "UI/Rewards/CharacterRelicDecorator.h"

namespace {

// The character icon's set-ups.
class CharacterIconProbe final : public Engine::Component, public UI::IVillageCharacterIcon {
    SYS_OBJECT(CharacterIconProbe)

public:
    // Keeps the character's name and not the pointer; a null character is recorded as an empty
    // name.
    void Setup(std::shared_ptr<Common::Resources::VillageCharacter> character, float reputation) override
    {
        shown.emplace_back(character ? character->Name() : std::string(), reputation);
    }
    // One entry for each call, so an empty list means that the tile left the icon alone.
    std::vector<std::pair<std::string, float>> shown;
};

} // namespace

// Only the component base is registered. The icon interface is reached through C++ inheritance
// alone.
SYS_DEFINE_TYPE(CharacterIconProbe, "Tests.UI.CharacterIconProbe")
{
    t.Base<Engine::Component>().Module("Tests");
}

namespace {

using Common::Resources::ERarity;
using UI::CharacterRelicDecorator;

// Indexed by the relic's upgrade, 0 to 2, in the same order as the rarities Common, Uncommon and
// Rare in the table below. The three colours differ, so a wrong step shows up.
const Sys::Color UpgradeColors[] = {{0.9f, 0.9f, 0.9f, 1.0f}, {0.2f, 0.9f, 0.2f, 1.0f}, {0.2f, 0.4f, 1.0f, 1.0f}};

class CharacterRelicDecoratorTest : public ItemViewTest::Fixture {
protected:
    // Puts a tile together by hand, with one child object for each part. The glow and the canvas
    // group sit on the tile's own object instead, so the group's alpha covers the tile together
    // with its children. The character icon is a probe, which the tests may therefore cast back
    // to.
    CharacterRelicDecorator* MakeTile()
    {
        Engine::SceneObject* object = Engine::SceneObject::CreateUI("CharacterRelic", canvas->rectTransform());
        auto* tile = object->AddComponent<CharacterRelicDecorator>();
        const auto part = [&](const char* name) { return Engine::SceneObject::CreateUI(name, object->rectTransform()); };
        tile->txtCaption = part("Caption")->AddComponent<Engine::Label>();
        tile->txtCounter = part("Counter")->AddComponent<Engine::Label>();
        tile->txtDescription = part("Description")->AddComponent<Engine::Label>();
        tile->imgIcon = part("Icon")->AddComponent<Engine::Image>();
        tile->shadow = object->AddComponent<UI::GlowShadow>();
        tile->_lockRoot = part("Lock");
        tile->_villageCharacterIcon = part("Character")->AddComponent<CharacterIconProbe>();
        tile->_rootGroup = object->AddComponent<Engine::CanvasGroup>();
        return tile;
    }

    // This and the table below are made by member initialisers, after the base fixture has been
    // built.
    Engine::Canvas* canvas = Engine::SceneObject::CreateUI("Canvas")->AddComponent<Engine::Canvas>();
    std::shared_ptr<UI::EntitiesDatabase> entities = [] {
        auto table = std::make_shared<UI::EntitiesDatabase>();
        table->RarityColors = {{ERarity::Common, UpgradeColors[0]},
                               {ERarity::Uncommon, UpgradeColors[1]},
                               {ERarity::Rare, UpgradeColors[2]}};
        return table;
    }();
};

// Sets up one tile for a relic without a character and one for a relic that names one, and checks
// each while it loads and after that.
TEST_F(CharacterRelicDecoratorTest, LevelCaptionColourAndCharacterComeFromTheLootRelic)
{
    const auto whetstone = Named<Raid::Resources::Relic>("Whetstone");
    auto keeper = std::make_shared<Common::Resources::VillageCharacter>();
    keeper->SetName("Keeper");
    struct Case {
        std::int32_t upgrade;
        bool withCharacter;
        const char* counter;
    };
    // The counter shows the level counted from 1: upgrade 2 reads "3" and upgrade 0 reads "1".
    for (const Case c : {Case{2, false, "3"}, Case{0, true, "1"}}) {
        SCOPED_TRACE(c.upgrade);
        CharacterRelicDecorator* tile = MakeTile();
        // The lock is switched on beforehand, so finding the tile unlocked below proves that
        // `Setup` takes it off.
        tile->_lockRoot->SetActive(true);
        auto relic = std::make_shared<Raid::LootRelic>(whetstone, c.upgrade, c.withCharacter ? keeper : nullptr, 0.25f);
        auto setup = tile->Setup(entities, std::make_shared<UI::RelicSource>(whetstone, c.upgrade), relic, nullptr);
        // Hidden while its visual loads (the second time it is loaded already).
        EXPECT_EQ(tile->_rootGroup->alpha(), c.withCharacter ? 1.0f : 0.0f);
        Frames(3);
        ASSERT_TRUE(setup.IsCompletedSuccessfully());
        EXPECT_EQ(tile->_rootGroup->alpha(), 1.0f);
        EXPECT_EQ(tile->LootRelic, relic);
        EXPECT_EQ(tile->GetReward()->Type(), UI::Reward::EType::RelicBuff);
        // The tile is set up by itself and not as part of a list, and -1 is what it reports then.
        EXPECT_EQ(tile->Index(), -1);
        EXPECT_EQ(tile->AmountText(), c.counter);
        EXPECT_EQ(tile->txtCaption->color(), UpgradeColors[c.upgrade]);
        // The caption may hold more than the name, so the name is looked for inside it.
        EXPECT_NE(tile->txtCaption->text().find("Whetstone"), std::string::npos) << tile->txtCaption->text();
        EXPECT_FALSE(tile->txtDescription->text().empty());
        EXPECT_FALSE(tile->IsLocked());
        EXPECT_EQ(tile->_villageCharacterIcon->sceneObject()->activeSelf(), c.withCharacter);
        const auto& shown = static_cast<CharacterIconProbe*>(tile->_villageCharacterIcon.get())->shown;
        // Without a character the icon is hidden and not set up at all, rather than set up with
        // null.
        EXPECT_EQ(shown.size(), c.withCharacter ? 1u : 0u);
        if (c.withCharacter) {
            // An exact comparison of the float is fine: 0.25 has an exact binary form and is
            // passed on without arithmetic.
            EXPECT_EQ(shown.front(), std::make_pair(std::string("Keeper"), 0.25f));
        }
    }
}

// The lock overlay and the freezing of clicks are two states. `SetBlock` turns both on, and
// `ToggleFreeze(false)` takes back the clicks alone. The tile is never set up here, so these calls
// have to work on a bare one.
TEST_F(CharacterRelicDecoratorTest, TheLockStaysWhenClicksAreLetThroughAgain)
{
    CharacterRelicDecorator* tile = MakeTile();
    int clicks = 0;
    tile->OnPointerClickEvt = [&](UI::RewardDecorator&, Engine::PointerEventData&) { ++clicks; };
    Engine::PointerEventData data;
    tile->SetBlock();
    EXPECT_TRUE(tile->IsLocked());
    tile->OnPointerClick(data);
    // The click was swallowed by the tile; the handler had been set before the lock.
    EXPECT_EQ(clicks, 0);
    tile->ToggleFreeze(false);
    EXPECT_TRUE(tile->IsLocked());
    tile->OnPointerClick(data);
    // The tile still looks locked but reports clicks again, so a handler cannot take a click as
    // proof that the tile is open.
    EXPECT_EQ(clicks, 1);

    // The glow: on with the template's colour, off again; a dissolve without a dissolver does nothing.
    tile->_highlightColor = {0.5f, 0.2f, 0.1f, 1.0f};
    tile->ToggleHighlight(true, false, true, 1.0f);
    // The selection holds as soon as the call returns, while the colour of the glow is read a few
    // frames later.
    EXPECT_TRUE(tile->IsSelected());
    Frames(3);
    EXPECT_EQ(tile->shadow->color, tile->_highlightColor);
    tile->ToggleHighlight(false, false, true, 1.0f);
    EXPECT_FALSE(tile->IsSelected());
    bool finished = false;
    tile->Dissolve(0.1f, [&] { finished = true; });
    Frames(10);
    // The callback is dropped and not called at once, so code that waits for it would wait for
    // good on a tile without a dissolver.
    EXPECT_FALSE(finished);
    // The tile goes away with its glow used and a dissolve asked for, and neither may log an error
    // on the way out.
    Engine::Destroy(tile->sceneObject());
    Frame();
    EXPECT_FALSE(Logged(Core::ELogLevel::Error, ""));
}

} // namespace
