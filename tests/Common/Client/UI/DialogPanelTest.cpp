// The village character's dialog panel on a panel stack over a raid player: which dialog is told,
// what the raid world is asked to record, the lines tap by tap and the default line.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/Client/UI/DialogPanel.h"
#include "Common/Client/UI/PanelTest.h"
#include "Common/Logic/Rewards/VillageData.h"
#include "Engine/UI/Widgets/Label.h"
#include "Platform/Localization/Items/ItemVisuals.h"
#include "Platform/Localization/UI/LText.h"
#include "Platform/Logic/Resources/AssetReference.h"
#include "Platform/Tidewell/World/World.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Player/PlayerParts.h"
#include "Raid/Logic/Resources/PlayerCreationData.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Utils/UI/OutlinedTooltip.h"

namespace {

using Common::Client::UI::DialogPanel;
using Platform::Localization::LKey;
using Platform::Localization::LKeyPtr;

// The character bubble as the dialog panel drives it.
class Bubble final : public Utils::UI::OutlinedTooltip, public Utils::UI::ICharacterBubble {
    SYS_OBJECT(Bubble)
public:
    // Runs the real Show first and then writes the call down as one string, such as "Smith: Two-a
    // (tap)". A tap key passed by the panel would add " custom"; no expected line has it, so the
    // panel must pass none.
    void Show(Engine::Button* buttonClose, const Platform::Localization::LStringPtr& characterName, bool enableContinueTap,
              const LKeyPtr& tapToContinueKey) override
    {
        OutlinedTooltip::Show(buttonClose);
        // The text is read from Content at this moment, so the panel has to set the line before it
        // calls Show; otherwise the previous text would be recorded.
        shown.push_back(characterName->ToString() + ": " + Content.lock()->TextAsString() + (enableContinueTap ? " (tap)" : "") +
                        (tapToContinueKey ? " custom" : ""));
    }
    // One entry per call, in order. The list belongs to the bubble, so a newly opened panel starts
    // with an empty one.
    std::vector<std::string> shown;
};

// The raid panel that opens the dialog.
class Opener final : public UI::CloseablePanel {
    // It has no behaviour of its own; the tests need it for its controller, from which the dialog
    // is opened.
    SYS_OBJECT(Opener)
};

// The context set on the panel stack. It supplies the dialog template and answers each request to
// record a dialog with the value of `accept`.
class RaidContext final : public UI::BasePanelContext, public Common::Client::UI::IDialogRaidContext {
public:
    explicit RaidContext(Platform::UI::PanelStack* stack) : _stack(stack) {}
    void OnFade(std::function<bool()>) override {}
    Platform::UI::PanelStack* Stack() const override { return _stack; }
    std::shared_ptr<const Engine::SceneObject> DialogPanelTemplate() const override { return view; }
    // Notes the index even when the answer will be a refusal, so a test can tell "asked and
    // refused" from "never asked". The task is already completed when it is returned, so the
    // answer is there without any waiting.
    Sys::Task<bool> ShowDialog(std::shared_ptr<Common::Resources::VillageCharacter>, std::int32_t index) override
    {
        recorded.push_back(index);
        Sys::TaskCompletionSource<bool> result;
        result.SetResult(accept);
        return result.Task();
    }
    std::shared_ptr<Engine::SceneObject> view;
    // Dialog indexes counted from 0, unlike the dialog numbers in the character's data. The list
    // collects over the whole test, so it is cleared before each new opening that is checked.
    std::vector<std::int32_t> recorded;
    bool accept = true;

private:
    Platform::UI::PanelStack* _stack;
};

} // namespace

SYS_DEFINE_TYPE(Bubble, "Tests.Common.DialogBubble")
{
    t.Base<Utils::UI::OutlinedTooltip>().Module("Tests");
}
SYS_DEFINE_TYPE(Opener, "Tests.Common.DialogOpener")
{
    t.Base<UI::CloseablePanel>().Module("Tests");
}

namespace {

// Wires a dialog template, a character with its look and a world once. A test then makes a raid
// player with Player, passes it to Open, and reads the outcome from the context's recorded indexes
// and the bubble's recorded lines.
class DialogPanelTest : public CommonUiTest::Fixture {
protected:
    DialogPanelTest()
    {
        // The stack gets only the address; the context remains a member of the fixture.
        stack->SetContextRaw(&context);
        context.view = Engine::SceneObject::CreateTemplate("DialogPanel", Engine::TransformKind::Rect);
        auto* panel = context.view->AddComponent<DialogPanel>();
        panel->SetFadeOnBack(false);
        panel->_btnClose = AddButton(*context.view, "Close");
        panel->_canvasGroup = Engine::WeakOf(context.view->AddComponent<Engine::CanvasGroup>());
        panel->CharacterImage = Engine::WeakOf(
            Engine::SceneObject::CreateUI("Picture", &context.view->transform())->AddComponent<Engine::Image>());
        Engine::SceneObject* bubble = Engine::SceneObject::CreateUI("Bubble", &context.view->transform());
        Engine::SceneObject* content = Engine::SceneObject::CreateUI("Content", &bubble->transform());
        content->AddComponent<Engine::Label>();
        auto* tooltip = bubble->AddComponent<Bubble>();
        tooltip->Content = Engine::WeakOf(content->AddComponent<Platform::Localization::UI::LText>());
        // The panel's field has the base type, so the bubble is stored as an OutlinedTooltip and
        // BubbleOf casts it back.
        panel->Tooltip = Engine::WeakOf<Utils::UI::OutlinedTooltip>(tooltip);

        character->Asset = std::make_shared<Platform::Logic::Resources::AssetReference>();
        // This key is the link between the character and its look: the catalog entry added below
        // uses the same string. Changing one without the other leaves the character without a
        // look.
        character->Asset->SetAssetKey("Characters/Smith");
        look->Name = LKey::FromPlaceholder("Smith");
        look->BigSprite = "SmithBig";
        look->DefaultDialog = LKey::FromPlaceholder("Hello");
        // Dialog 2 has three lines, dialog 3 one, dialog 4 none (counted from 1 in the data).
        for (auto [dialog, line, text] : {std::tuple{3, 1, "Two-a"}, {3, 2, "Two-b"}, {3, 3, "Two-c"}, {4, 1, "Three"}})
            look->DialogsIndexes.push_back({dialog, line, LKey::FromPlaceholder(text)});
        auto visuals = std::make_shared<Platform::Localization::Items::VisualCatalog>();
        // Registered under the character's asset key. The look is shared with the fixture, so the
        // tests can also question it directly.
        visuals->Add("Characters/Smith", look);
        Platform::Localization::Items::RaidVisualExtensions::SetCatalog(visuals);
        // The name has to equal the look's BigSprite, by which the picture is found. The tests
        // compare the sprite pointer, so it must be this very object.
        catalog.RegisterBuiltin("SmithBig", picture);
        world = std::make_shared<Tidewell::WorldWrapper>(0.0f, Tidewell::EWorldFlags::FullMask);
        opener = Engine::SceneObject::CreateTemplate("Opener", Engine::TransformKind::Rect);
        opener->AddComponent<Opener>();
    }
    // The catalog is static state that outlives the fixture, so it is cleared to keep this
    // character from reaching later tests.
    ~DialogPanelTest() override { Platform::Localization::Items::RaidVisualExtensions::SetCatalog(nullptr); }

    // A raid player who may hear dialogs `first` to `last` and last heard `lastShown` (-1: none).
    std::shared_ptr<Raid::Player> Player(int first, int last, int lastShown)
    {
        // The list of characters with their allowed ranges enters the player through its creation
        // data, so it has to be complete before the player is made.
        Raid::PlayerCreationData data;
        auto info = Sys::MakeShared<Raid::VillageCharacterInfo>();
        info->Character = character;
        info->AvailableDialogsRange = Sys::Vector2Int(first, last);
        data.VillageCharacters = Sys::Array<std::shared_ptr<Raid::VillageCharacterInfo>>{info};
        auto player = Tidewell::MakeObject<Raid::Player>(*world, 0u, 0u, Raid::EPlayerFlags::None, 0, 0, 0, nullptr,
                                                         data, nullptr);
        // With -1 no entry is added at all, which differs from having heard dialog 0: that index
        // passes this check and is added.
        if (lastShown >= 0)
            player->Stats()->AddShowDialog(character, lastShown);
        return player;
    }
    // Opens the panel from another panel, as the raid panels do.
    Engine::Ref<DialogPanel> Open(const std::shared_ptr<Raid::Player>& player)
    {
        // ShowDialog takes the controller of an open panel, so an Opener goes onto the stack
        // first. After a frame the dialog panel is looked up on the stack by its type, and the
        // returned reference turns empty once that panel is closed.
        Engine::Ref<Opener> from = Create<Opener>(opener, 10, 0);
        DialogPanel::ShowDialog(character, player, from->Controller());
        Frame();
        return Engine::Ref<DialogPanel>(stack->GetPanel<DialogPanel>());
    }
    Bubble& BubbleOf(const Engine::Ref<DialogPanel>& panel)
    {
        // The unchecked cast holds because the constructor puts a Bubble, and no other tooltip,
        // into the template.
        return static_cast<Bubble&>(*panel->Tooltip.lock());
    }

    // Built from the base fixture's stack, which exists before the members of this class are
    // initialised.
    RaidContext context{stack.get()};
    std::shared_ptr<Common::Resources::VillageCharacter> character = Sys::MakeShared<Common::Resources::VillageCharacter>();
    std::shared_ptr<Common::Client::UI::VillageCharacterUiData> look =
        std::make_shared<Common::Client::UI::VillageCharacterUiData>();
    std::shared_ptr<Engine::Sprite> picture = std::make_shared<Engine::Sprite>("SmithBig", Sys::Vector2{10, 10});
    std::shared_ptr<Tidewell::WorldWrapper> world;
    std::shared_ptr<Engine::SceneObject> opener;
};

TEST_F(DialogPanelTest, TheDialogFollowsTheAllowedRangeAndTheLastOneTold)
{
    struct Case {
        const char* name;
        int first, last, lastShown;
        std::vector<std::int32_t> recorded;
        std::string line;
        int dialog;
    };
    // The next dialog is the first of the range if none was told, otherwise the last told plus
    // one; past the end of the range there is none. With range 2 to 4 and 2 told last, dialog 3 is
    // recorded and shown. With 3 told last, the index becomes 4, but that dialog has no lines, so
    // the default line appears and nothing is recorded.
    const Case cases[] = {
        {"no dialogs allowed", -1, -1, -1, {}, "Smith: Hello (tap)", -1},
        {"all told", 2, 4, 4, {}, "Smith: Hello (tap)", -1},
        {"first of the range", 2, 4, -1, {2}, "Smith: Two-a (tap)", 2},
        {"after the last told", 2, 4, 2, {3}, "Smith: Three (tap)", 3},
        {"a dialog without lines", 2, 4, 3, {}, "Smith: Hello (tap)", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The context is shared by all cases, so the indexes of the previous one have to go.
        context.recorded.clear();
        Engine::Ref<DialogPanel> panel = Open(Player(c.first, c.last, c.lastShown));
        ASSERT_TRUE(panel);
        EXPECT_EQ(context.recorded, c.recorded);
        EXPECT_EQ(BubbleOf(panel).shown, std::vector<std::string>{c.line});
        EXPECT_EQ(panel->DialogIndex(), c.dialog);
        EXPECT_EQ(panel->CharacterImage.lock()->sprite(), picture);
        EXPECT_FLOAT_EQ(BubbleOf(panel).RestartTime(), 5.0f);
        // The panel fades in.
        EXPECT_LT(panel->_canvasGroup.lock()->alpha(), 1.0f);
        // The fade takes some frames: the alpha is below 1 right after opening and has to reach 1
        // within these six.
        Frames(6);
        EXPECT_FLOAT_EQ(panel->_canvasGroup.lock()->alpha(), 1.0f);
        // Dialog 2 is the only one in the table that shows more than one line, so it needs its own
        // sequence of taps.
        if (c.dialog != 2) {
            // A default or single line: one tap closes.
            panel->OnNext();
            Frame();
            EXPECT_FALSE(panel);
        } else {
            // The first line is already showing, so two taps bring up the second and third, and
            // only the tap after the last line closes the panel.
            panel->OnNext();
            panel->OnNext();
            EXPECT_EQ(BubbleOf(panel).shown,
                      (std::vector<std::string>{"Smith: Two-a (tap)", "Smith: Two-b (tap)", "Smith: Two-c (tap)"}));
            panel->OnNext();
            Frame();
            EXPECT_FALSE(panel);
        }
        // Each Open leaves an Opener on the stack. Closing everything here keeps the panels of one
        // case out of the next.
        stack->ClosePanels([](Platform::UI::IPanelItem*) { return true; });
        Frame();
    }
}

TEST_F(DialogPanelTest, ARefusedDialogClosesAndAMissingLookShowsNothing)
{
    // The panel asks for dialog 2 to be recorded and is told no, so it closes by itself without a
    // tap.
    context.accept = false;
    Engine::Ref<DialogPanel> refused = Open(Player(2, 4, -1));
    Frame();
    EXPECT_EQ(context.recorded, std::vector<std::int32_t>{2});
    EXPECT_FALSE(refused);

    context.recorded.clear();
    // No look is registered under this key. The panel still opens but has nothing to tell: it
    // requests no recording, shows no line and waits for its close button.
    character->Asset->SetAssetKey("Characters/Unknown");
    Engine::Ref<DialogPanel> empty = Open(Player(2, 4, -1));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(context.recorded.empty());
    EXPECT_TRUE(BubbleOf(empty).shown.empty());
    empty->_btnClose.lock()->Press();
    Frame();
    EXPECT_FALSE(empty);

    // GetText counts dialogs and lines from 0 while the data counts from 1, so (2, 0) finds the
    // entry {3, 1}. A negative dialog, or one without entries such as 4, gives null.
    const Common::Client::UI::VillageCharacterUiData& data = *look;
    EXPECT_EQ(data.GetText(2, 0)->ToString(), "Two-a");
    EXPECT_EQ(data.GetText(-1, 0), nullptr);
    EXPECT_EQ(data.GetText(4, 0), nullptr);
}

} // namespace
