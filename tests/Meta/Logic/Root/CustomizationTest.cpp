// The profile's customization over a catalogue of avatars (the first locked), frames, titles and
// village skins.

#include <gtest/gtest.h>

#include "Common/Logic/Rewards/Customization.h"
#include "Meta/Logic/MetaWorldFixture.h"
#include "Meta/Logic/Root/Customization.h"

using Common::Resources::CustomizationItemData;
using Common::Resources::ECustomizationType;
using namespace Meta;

namespace {

// Item names are the group's prefix followed by the id, such as "Avatar5", and the compensation
// test relies on that form.
struct Catalogue {
    explicit Catalogue(MetaTest::MetaContentBuilder& b) : data(b.Add<Common::Resources::CustomizationData>("Looks"))
    {
        std::vector<Common::Resources::CustomizationData::ItemsByType> groups;
        for (const auto& [type, name, ids] :
             {std::tuple{ECustomizationType::Avatar, "Avatar", std::vector<int>{3, 4, 5}},
              std::tuple{ECustomizationType::Frame, "Frame", std::vector<int>{12, 13}},
              std::tuple{ECustomizationType::Title, "Title", std::vector<int>{0}},
              std::tuple{ECustomizationType::VillageSkin, "Skin", std::vector<int>{1}}}) {
            std::vector<std::shared_ptr<CustomizationItemData>> items;
            for (const auto id : ids) {
                // Village skins have a class of their own; both branches end up as pointers to the
                // common item type so that one list can hold them.
                auto item = type == ECustomizationType::VillageSkin
                                ? b.Add<Resources::VillageSkinCustomizationItemData>(std::string(name) + std::to_string(id))
                                : b.Add<CustomizationItemData>(std::string(name) + std::to_string(id));
                item->Id = id;
                items.push_back(item);
            }
            groups.push_back({type, MetaTest::ArrayOf(std::move(items))});
        }
        data->Items = MetaTest::ArrayOf(std::move(groups));
        // Item() reads through data->Items, so locking has to wait until the groups are stored.
        // Avatars 3 and 5 end up locked and 4 stays free.
        Item(ECustomizationType::Avatar, 0)->Locked = true;
        Item(ECustomizationType::Avatar, 2)->Locked = true;
    }

    std::shared_ptr<CustomizationItemData> Item(ECustomizationType type, std::size_t index) const
    {
        // The index is the position within the group, not the item's Id: avatar 2 is the one with
        // Id 5.
        return data->GetItemsByType(type)[index];
    }

    std::shared_ptr<Common::Resources::CustomizationData> data;
};

// Member order matters: the catalogue is built with the content builder and so must follow it.
struct Looks {
    Looks() : content(MetaTest::MetaContentBuilder::Village()), catalogue(content)
    {
        // The catalogue has to be attached before the content is moved into the world. After the
        // move, tests add data through village->data and no longer through content.
        content.MetaRoot->Customization = catalogue.data;
        village = std::make_unique<MetaTest::MetaWorld>(1.0f, 7, std::move(content));
    }
    Customization& Profile() const { return *village->Root().Customization(); }

    MetaTest::MetaContentBuilder content;
    Catalogue catalogue;
    std::unique_ptr<MetaTest::MetaWorld> village;
};

} // namespace

TEST(MetaCustomization, ANewProfileWearsEveryGroupsFirstItem)
{
    Looks looks;
    const auto& current = looks.Profile().Current();
    ASSERT_EQ(current.Count(), 4);
    EXPECT_EQ(current[ECustomizationType::Avatar], looks.catalogue.Item(ECustomizationType::Avatar, 0)); // locked, still worn
    EXPECT_EQ(current[ECustomizationType::VillageSkin], looks.catalogue.Item(ECustomizationType::VillageSkin, 0));
    // Each number is a thousand per type plus the item's Id: avatar 1000 + 3, frame 2000 + 12,
    // title 3000 + 0. The village skin is worn but not part of the short form.
    EXPECT_EQ(looks.Profile().GetShortFormatCurrentCustomization(), (std::vector<std::uint16_t>{1003, 2012, 3000}));
    // A second call finds every group filled and adds nothing.
    looks.Profile().Ensure();
    EXPECT_EQ(current.Count(), 4);
}

TEST(MetaCustomization, SelectingItems)
{
    Looks looks;
    auto& village = *looks.village;
    const auto frame = looks.catalogue.Item(ECustomizationType::Frame, 1);
    const auto locked = looks.catalogue.Item(ECustomizationType::Avatar, 2);
    // Stepping first keeps events from the set-up apart from the one the command raises.
    village.Step();
    EXPECT_TRUE(village.Send(Sys::MakeShared<SelectCustomizationItemCommand>(frame)));
    village.Step();
    const auto changed = village.Events<CustomizationItemChangedEvent>();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0]->Type, ECustomizationType::Frame);
    EXPECT_EQ(changed[0]->Data, frame);
    // Again, a locked item, an item of no group: refused, no event.
    EXPECT_FALSE(village.Send(Sys::MakeShared<SelectCustomizationItemCommand>(frame)));
    EXPECT_FALSE(village.Send(Sys::MakeShared<SelectCustomizationItemCommand>(locked)));
    EXPECT_FALSE(village.Send(Sys::MakeShared<SelectCustomizationItemCommand>(village.data.Add<CustomizationItemData>("Stray"))));
    village.Step();
    EXPECT_TRUE(village.Events<CustomizationItemChangedEvent>().empty());
    // Only the frame moved, from 2012 to 2013; the refused avatar left 1003 in place.
    EXPECT_EQ(looks.Profile().GetShortFormatCurrentCustomization(), (std::vector<std::uint16_t>{1003, 2013, 3000}));
}

TEST(MetaCustomization, WinningAnItemTwicePaysItsCompensation)
{
    Looks looks;
    auto& village = *looks.village;
    auto& profile = looks.Profile();
    const auto locked = looks.catalogue.Item(ECustomizationType::Avatar, 2);
    locked->Compensation = village.data.Add<Common::Resources::CurrencyRewardData>("AvatarGold");
    std::vector<std::string> paid;
    // UnlockItem calls this to pay for an item already won. The check inside would also fail if
    // another item's compensation were paid.
    const auto pay = [&](const std::shared_ptr<Common::Resources::CurrencyRewardData>& reward, const std::string& location) {
        EXPECT_EQ(reward, locked->Compensation);
        paid.push_back(location);
    };
    EXPECT_FALSE(profile.CheckRewardTaken(*locked));
    village.Step();
    EXPECT_TRUE(profile.UnlockItem(locked, pay));
    village.Step();
    ASSERT_EQ(village.Events<CustomizationItemUnlockEvent>().size(), 1u);
    EXPECT_TRUE(profile.CheckRewardTaken(*locked));
    EXPECT_TRUE(village.Root().IsItemUnlocked(locked));
    EXPECT_FALSE(profile.UnlockItem(locked, pay));
    // One entry after two wins shows that the first win paid nothing. The location is the item's
    // name with "_Compensation" added.
    EXPECT_EQ(paid, std::vector<std::string>{"Avatar5_Compensation"});
    EXPECT_EQ(profile.UnlockedItems().size(), 1u);
    // A free item is not won at all.
    EXPECT_FALSE(profile.UnlockItem(looks.catalogue.Item(ECustomizationType::Frame, 0), pay));
    // The same avatar is refused by the selection test while locked; winning it is what makes it
    // selectable.
    EXPECT_TRUE(village.Send(Sys::MakeShared<SelectCustomizationItemCommand>(locked)));

    profile.OnDebugUnlockAllItems();
    // Avatar 5 was already won, so only avatar 3 is added: free items are not entered and nothing
    // is listed twice.
    EXPECT_EQ(profile.UnlockedItems().size(), 2u);
    village.Step();
    const auto unlocked = village.Events<CustomizationItemUnlockEvent>();
    ASSERT_EQ(unlocked.size(), 1u);
    // Unlocking in bulk raises a single event without an item, so a handler of this event must
    // accept null Data.
    EXPECT_EQ(unlocked[0]->Data, nullptr);
}
