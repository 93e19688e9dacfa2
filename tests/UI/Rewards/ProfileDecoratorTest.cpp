// The player badge: defaults for the kinds a profile lacks, other players' short form, the current
// player's values from the context, and one kind swapped while the rest stays.

#include <memory>
#include <string>

#include "Engine/Scene/Instantiate.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Meta/Logic/LiveOps/LiveOpsState.h"
#include "Platform/Localization/UI/LText.h"
#include "UI/Rewards/RewardsFixture.h"
#include "UI/Rewards/ProfileDecorator.h"

namespace {

using Common::Resources::ECustomizationType;
using UI::ProfileDecorator;

// The two nickname colours differ, so the text's colour alone tells whether the premium look was
// applied.
const Sys::Color DefaultColor{0.5f, 0.5f, 0.5f, 1.0f};
const Sys::Color PremiumColor{1.0f, 0.8f, 0.0f, 1.0f};

class ProfileDecoratorTest : public RewardsTest::Fixture {
protected:
    // The order inside a group matters: its first item stands in for a kind that a profile lacks.
    // Avatar, frame and title have a second item each, so that a chosen item can be told from that
    // default.
    ProfileDecoratorTest()
    {
        Group(ECustomizationType::Avatar, {"avatar1", "avatar2"});
        Group(ECustomizationType::Frame, {"frame1", "frame2"});
        Group(ECustomizationType::Title, {"title1", "title2"});
        Group(ECustomizationType::VillageSkin, {"skin1"});
        context.entities->NicknameDefaultColor = DefaultColor;
        context.entities->NicknamePremiumColor = PremiumColor;
    }

    // Wires a badge by hand. The content and the loading sign are separate objects because the
    // badge swaps one for the other while its items load. The title's object gets its label before
    // the localized text that goes with it.
    ProfileDecorator* MakeBadge()
    {
        Engine::SceneObject* object = Child(*canvas->sceneObject(), "Badge");
        auto* badge = object->AddComponent<ProfileDecorator>();
        badge->_mainContent = Child(*object, "Content");
        badge->_loading = Child(*object, "Loading");
        badge->_avatar = Part<Engine::Image>(*object, "Avatar");
        badge->_frame = Part<Engine::Image>(*object, "Frame");
        Engine::SceneObject* title = Child(*object, "Title");
        title->AddComponent<Engine::Label>();
        badge->_title = title->AddComponent<Platform::Localization::UI::LText>();
        badge->_nickname = Part<Engine::Label>(*object, "Nickname");
        badge->_premiumIcon = Child(*object, "Premium");
        badge->_button = Part<Engine::Button>(*object, "Button");
        return badge;
    }
    // Reads the title through its localized text. The tests look for the item's name inside the
    // result instead of comparing the whole.
    static std::string Title(const ProfileDecorator& badge) { return badge._title->TextAsString(); }
    // The index counts from 0 within the group, so 1 is "avatar2". It is not checked and must lie
    // inside the group.
    std::shared_ptr<RewardsTest::CustomizationItemData> ItemOf(ECustomizationType type, int index) const
    {
        return context.data->GetItemsByType(type)[static_cast<std::size_t>(index)];
    }
};

// The look names an avatar and a village skin but neither frame nor title, so these two come from
// the first items, "frame1" and "title1".
TEST_F(ProfileDecoratorTest, APlainProfileShowsItsItemsAndTheFirstOfEachMissingKind)
{
    ProfileDecorator* badge = MakeBadge();
    int clicks = 0;
    Common::Resources::CustomizationMap look;
    look.Add(ECustomizationType::Avatar, ItemOf(ECustomizationType::Avatar, 1));
    look.Add(ECustomizationType::VillageSkin, ItemOf(ECustomizationType::VillageSkin, 0));
    auto setup = badge->Setup(&context, "Mira", &look, true, true, [&] { ++clicks; });
    // Right after the call the content is hidden and the loading sign is up, yet the nickname, its
    // colour and the premium icon are already set: they do not wait for the items.
    EXPECT_FALSE(badge->_mainContent->activeSelf());
    EXPECT_TRUE(badge->_loading->activeSelf());
    EXPECT_EQ(badge->_nickname->text(), "Mira");
    EXPECT_EQ(badge->_nickname->color(), PremiumColor);
    EXPECT_TRUE(badge->_premiumIcon->activeSelf());
    Frames(3);
    ASSERT_TRUE(setup.IsCompletedSuccessfully());
    EXPECT_TRUE(badge->_mainContent->activeSelf());
    EXPECT_FALSE(badge->_loading->activeSelf());
    EXPECT_EQ(SpriteName(*badge->_avatar), "avatar2");
    EXPECT_EQ(SpriteName(*badge->_frame), "frame1");
    EXPECT_NE(Title(*badge).find("title1"), std::string::npos) << Title(*badge);
    // A badge has no place for a village skin, so the one in the look must not even be loaded.
    EXPECT_EQ(References("skin1"), 0);

    // A second set-up starts over: the old avatar goes, the tap runs the newest callback once.
    auto again = badge->Setup(&context, "Mira", nullptr, false, false, [&] { clicks += 10; });
    Frames(3);
    ASSERT_TRUE(again.IsCompletedSuccessfully());
    // The avatar of the first set-up is given back. The default one is held exactly once.
    EXPECT_EQ(References("avatar2"), 0);
    EXPECT_EQ(References("avatar1"), 1);
    EXPECT_EQ(badge->_nickname->color(), DefaultColor);
    EXPECT_FALSE(badge->_premiumIcon->activeSelf());
    badge->_button->Press();
    // 10 and not 11: the second callback took the place of the first instead of joining it.
    EXPECT_EQ(clicks, 10);

    Engine::Destroy(badge->sceneObject());
    Frame();
    // Destroying the badge gives back what it had loaded, the title's item included.
    for (const char* address : {"avatar1", "frame1", "title1"})
        EXPECT_EQ(References(address), 0) << address;
}

// The same record is shown twice, once as another player and once as the current one. The context
// is filled with different values, so it can be seen which of the two sources was used.
TEST_F(ProfileDecoratorTest, AParticipantShowsTheShortFormOrTheCurrentPlayersOwnValues)
{
    Meta::LiveOpsState::ParticipantInfoBase info;
    info.Nickname = "Rook";
    info.Flags = Meta::LiveOpsState::EFlags::Premium;
    // A village skin and the second frame; avatar and title fall back to the first items.
    info.Customization = {4001, 2002};
    // An empty nickname, no premium and a title but no frame: what the current player's badge has
    // to show, or has to fill in from elsewhere.
    context.nickname = "";
    context.rewards.premium = false;
    context.customization.Add(ECustomizationType::Title, ItemOf(ECustomizationType::Title, 1));
    struct Case {
        bool isCurrentPlayer;
        bool premium;
        const char* frame;
        const char* title;
    };
    // For another player the record counts: its premium flag and its second frame, with "title1"
    // as the default. For the current player the context counts: no premium, "title2", and
    // "frame1" because the context names no frame. The record's frame must not slip in there.
    for (const Case c : {Case{false, true, "frame2", "title1"}, Case{true, false, "frame1", "title2"}}) {
        SCOPED_TRACE(c.isCurrentPlayer);
        ProfileDecorator* badge = MakeBadge();
        // This form of `Setup` also takes the customization data, since the record holds ids and
        // not items.
        auto setup = badge->Setup(&context, *context.data, info, c.isCurrentPlayer, nullptr);
        Frames(3);
        ASSERT_TRUE(setup.IsCompletedSuccessfully());
        // The current player's empty nickname in the context gives way to the record's.
        EXPECT_EQ(badge->_nickname->text(), "Rook");
        EXPECT_EQ(badge->_premiumIcon->activeSelf(), c.premium);
        EXPECT_EQ(SpriteName(*badge->_avatar), "avatar1");
        EXPECT_EQ(SpriteName(*badge->_frame), c.frame);
        EXPECT_NE(Title(*badge).find(c.title), std::string::npos) << Title(*badge);
        EXPECT_EQ(References("skin1"), 0);
        // The badge goes before the next round, so the reference counts of one case do not carry
        // over into the other.
        Engine::Destroy(badge->sceneObject());
        Frame();
    }
}

// Swaps one item on a finished badge, then swaps it again and destroys the badge in the middle of
// the loading.
TEST_F(ProfileDecoratorTest, ChangingTheFrameKeepsTheRestAndReleasesOnlyTheOldFrame)
{
    ProfileDecorator* badge = MakeBadge();
    auto setup = badge->Setup(&context, "Mira", nullptr, false, false, nullptr);
    Frames(3);
    ASSERT_TRUE(setup.IsCompletedSuccessfully());
    badge->ChangeCustomizationItem(ECustomizationType::Frame, ItemOf(ECustomizationType::Frame, 1));
    // The whole content is hidden while the single item loads, not just the frame.
    EXPECT_FALSE(badge->_mainContent->activeSelf());
    EXPECT_EQ(badge->_frame->sprite(), nullptr);
    // The old frame is given back at once, before the new one has arrived. Its sprite has to leave
    // the image in the same step, or the image would show something that is no longer held.
    EXPECT_EQ(References("frame1"), 0);
    Frames(3);
    EXPECT_TRUE(badge->_mainContent->activeSelf());
    EXPECT_EQ(SpriteName(*badge->_frame), "frame2");
    EXPECT_EQ(SpriteName(*badge->_avatar), "avatar1");
    EXPECT_NE(Title(*badge).find("title1"), std::string::npos);
    // Exactly one: the avatar was neither released nor loaded a second time by the change. The
    // same goes for the title.
    EXPECT_EQ(References("avatar1"), 1);
    EXPECT_EQ(References("title1"), 1);
    // A village skin changes nothing.
    badge->ChangeCustomizationItem(ECustomizationType::VillageSkin, ItemOf(ECustomizationType::VillageSkin, 0));
    // Asked without running a frame, when a loading just begun would still have the content
    // hidden.
    EXPECT_TRUE(badge->_mainContent->activeSelf());

    // A badge destroyed while its frame loads takes no reference with it.
    badge->ChangeCustomizationItem(ECustomizationType::Frame, ItemOf(ECustomizationType::Frame, 0));
    Engine::Destroy(badge->sceneObject());
    // These frames give the load time to finish after its badge is gone. The frame that arrives
    // then has no owner left, and its count must still come back to 0.
    Frames(3);
    for (const char* address : {"avatar1", "frame1", "frame2", "title1"})
        EXPECT_EQ(References(address), 0) << address;
    EXPECT_FALSE(Logged(Core::ELogLevel::Error, ""));
}

} // namespace
