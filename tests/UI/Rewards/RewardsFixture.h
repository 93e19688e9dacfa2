#pragma once
// The reward and profile views' tests: a panel context with the player's look, nickname and
// passes, a customization catalogue whose visuals the test catalogue serves (each visual's icon and
// name are its address), and object helpers.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/Logic/Rewards/Customization.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Widgets/Image.h"
#include "Platform/Localization/LString.h"
#include "Platform/Logic/Resources/AssetReference.h"
#include "Platform/UI/UiFrameworkTest.h"
#include "Raid/UI/PlayerItemsUiHelper.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"
#include "UI/Items/CardDecorator.h"
#include "UI/Rewards/RewardsContext.h"

namespace RewardsTest {

using Common::Resources::CustomizationData;
using Common::Resources::CustomizationItemData;
using Common::Resources::ECustomizationType;

// The shard icon's calls, in order; while `hold` is set its item set-ups wait for Release.
class ShardIconProbe final : public Engine::Component, public UI::IShardIcon {
    SYS_OBJECT(ShardIconProbe)

public:
    Sys::Task<> Setup(std::shared_ptr<Platform::Logic::Resources::Resource> item,
                      std::shared_ptr<const UI::EntitiesDatabase> entities) override;
    void SetupCommonItem(Common::Resources::ECurrency currency, Common::Resources::ERarity rarity,
                         UI::BasePanelContext* context) override;
    void SetUnknownState(const UI::EntitiesDatabase& entities, Common::Resources::ERarity rarity) override;
    // Ends every held set-up.
    static void Release();

    // Kept per probe, unlike the two statics below. An entry is the kind of call and its
    // arguments, with enums as numbers: currency value 2 and rarity value 3 give "common 2 3".
    std::vector<std::string> calls;
    // Static, so a test can set it before any probe exists. Clearing it does not end set-ups
    // already held; that takes Release.
    static inline bool hold = false;
    // One source for each held Setup, from all probes together, in call order.
    static inline std::vector<Sys::TaskCompletionSource<>> pending;
};

class Rewards final : public UI::IRewards {
public:
    std::vector<Common::Resources::CurrencyReward> GetRewards(
        const std::shared_ptr<Common::Resources::PurchasableItemData>&, std::int32_t amount) const override
    {
        amounts.push_back(amount);
        // The answer is the same for any item and amount, so a test fills `given` beforehand and
        // checks the request through `amounts`.
        return given;
    }
    std::vector<Common::Resources::CurrencyReward> given;
    // Mutable because GetRewards is const; it gains one entry per call.
    mutable std::vector<std::int32_t> amounts;
    bool IsPremiumPassPurchased() const override { return premium; }
    bool IsPremiumPassPurchasedAdvanced() const override { return advanced; }
    bool IsHorrorPassPremiumPurchased() const override { return horrorPremium; }
    bool premium = false, advanced = false, horrorPremium = false;
};

class Context final : public UI::RewardsContext {
public:
    Platform::UI::PanelStack* Stack() const override { return stack; }
    // The callback is dropped and never runs.
    void OnFade(std::function<bool()>) override {}
    const UI::IRewards* Rewards() const override { return &rewards; }
    std::shared_ptr<const UI::EntitiesDatabase> Entities() const override { return entities; }
    std::string Nickname() const override { return nickname; }
    Common::Resources::CustomizationMap Customization() const override { return customization; }
    std::shared_ptr<const Common::Resources::CustomizationData> CustomizationData() const override { return data; }

    // Not owned, and null until a test sets it.
    Platform::UI::PanelStack* stack = nullptr;
    RewardsTest::Rewards rewards;
    // Views receive this table as const; a test edits it through this field.
    std::shared_ptr<UI::EntitiesDatabase> entities = std::make_shared<UI::EntitiesDatabase>();
    std::string nickname;
    Common::Resources::CustomizationMap customization;
    // Created up front because Group dereferences it without a check.
    std::shared_ptr<Common::Resources::CustomizationData> data = std::make_shared<Common::Resources::CustomizationData>();
};

class Fixture : public UiFrameworkTest::Fixture {
protected:
    Fixture() { ShardIconProbe::hold = false; }
    ~Fixture() override
    {
        // This body runs before the members and the base are destroyed, so set-ups that resume
        // here still find the context and the catalogue.
        ShardIconProbe::Release();
        Raid::UI::PlayerItemsUiHelper::Forget();
    }

    // An item whose visual lives at `address` (served by the catalogue).
    std::shared_ptr<CustomizationItemData> Item(const std::string& address, std::int32_t id = 0,
                                                Common::Resources::ERarity rarity = {})
    {
        auto item = std::make_shared<CustomizationItemData>();
        item->Id = id;
        item->Rarity = rarity;
        item->Asset = std::make_shared<Platform::Logic::Resources::AssetReference>(address);
        // The address is captured by value because the loader can run after Item has returned.
        // Each run builds a new visual.
        catalog.Register(address, [address](const Engine::AssetKey&) {
            auto visual = std::make_shared<UI::BaseCustomizationVisual>(address);
            visual->Icon = std::make_shared<Engine::Sprite>(address, Sys::Vector2{8.0f, 8.0f});
            visual->Name = Platform::Localization::LKey::FromPlaceholder(address);
            return visual;
        });
        return item;
    }
    // A group of items of one kind in the context's catalogue, ids 1, 2, ...
    void Group(ECustomizationType type, const std::vector<std::string>& addresses)
    {
        CustomizationData::ItemsByType group;
        group.Type = type;
        group.Items = Sys::Array<std::shared_ptr<CustomizationItemData>>(addresses.size());
        for (std::size_t i = 0; i < addresses.size(); ++i)
            group.Items[i] = Item(addresses[i], static_cast<std::int32_t>(i + 1));
        // The array is built at a fixed size, so the groups are copied to a vector, extended and
        // written back to a larger array: two groups become three. A second call with the same
        // type adds another group and does not merge them.
        std::vector<CustomizationData::ItemsByType> groups(context.data->Items.begin(), context.data->Items.end());
        groups.push_back(std::move(group));
        context.data->Items = Sys::Array<CustomizationData::ItemsByType>(groups.size());
        std::copy(groups.begin(), groups.end(), context.data->Items.begin());
    }
    // Runs a set-up to its end.
    void Finish(Sys::Task<> setup)
    {
        // The set-up has three frames to end; one that is still waiting or has faulted fails the
        // check. The assertion returns only from Finish, so the calling test goes on.
        Frames(3);
        ASSERT_TRUE(setup.IsCompletedSuccessfully());
    }
    int References(const std::string& address) const { return catalog.ReferenceCount(Engine::AssetKey(address)); }
    // An image without a sprite gives an empty string, so a comparison fails in the test instead
    // of dereferencing null.
    static std::string SpriteName(const Engine::Image& image) { return image.sprite() ? image.sprite()->name() : ""; }

    template <class T>
    T* Part(Engine::SceneObject& parent, const char* name)
    {
        return Engine::SceneObject::CreateUI(name, parent.rectTransform())->AddComponent<T>();
    }
    Engine::SceneObject* Child(Engine::SceneObject& parent, const char* name)
    {
        return Engine::SceneObject::CreateUI(name, parent.rectTransform());
    }

    Engine::Canvas* canvas = Engine::SceneObject::CreateUI("Canvas")->AddComponent<Engine::Canvas>();
    Context context;
};

} // namespace RewardsTest
