/*
 * Fills a player badge by starting one asset load per shown kind and hiding the loading indicator
 * when the loads end. Both Setup overloads meet in the one taking plain values, which drops the
 * old assets, pairs the shown kinds with items and hands the loads to RunSetup;
 * ChangeCustomizationItem does the same for a single kind through RunChange. RunLoad does the
 * drawing on all these paths and records the asset in _assetsHolder for clean-up and in
 * _assetsByType for lookup by kind. Set-ups and changes share _generation, so an older one that
 * ends late leaves the loading state alone.
 */
#include "UI/Rewards/ProfileDecorator.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Platform/Localization/LStrings.h"
#include "Platform/Localization/UI/LText.h"
#include "Raid/UI/PlayerItemsUiHelper.h"
#include "Shared/Base/Runtime/App/AppUtils.h"
#include "Shared/Base/Sys/Tasks/WhenAll.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "UI/Items/CardDecorator.h"
#include "UI/Rewards/RewardsContext.h"

namespace UI {

using Common::Resources::CustomizationMap;
using Common::Resources::ECustomizationType;

namespace {

constexpr ECustomizationType ShownKinds[] = {ECustomizationType::Avatar, ECustomizationType::Frame,
                                             ECustomizationType::Title};

// The first item of a kind in the game data; none when the data has no item of it.
ProfileDecorator::ItemPtr FirstItem(const Common::Resources::CustomizationData* data, ECustomizationType type)
{
    if (!data)
        return nullptr;
    // An InvalidOperationException from the lookup counts as an empty list, so one absent kind
    // does not stop the whole set-up.
    try {
        const auto& items = data->GetItemsByType(type);
        return items.Length() > 0 ? items[0] : nullptr;
    } catch (const Sys::InvalidOperationException&) {
        return nullptr;
    }
}

} // namespace

void ProfileDecorator::ShowLoading(bool loading)
{
    if (Engine::SceneObject* content = _mainContent.get())
        content->SetActive(!loading);
    if (Engine::SceneObject* indicator = _loading.get())
        indicator->SetActive(loading);
}

Sys::Task<> ProfileDecorator::Setup(RewardsContext* context, std::string nickname, const CustomizationMap* customization,
                                    bool isPremium, bool isAdvancedPremium, std::function<void()> onClick)
{
    // Stored before UpdatePremiumPass runs below, because that call takes the nickname colour from
    // the context.
    _context = context;
    if (Engine::Button* button = _button.get()) {
        // Only the newest set-up's callback answers the tap.
        if (_clickListener)
            button->onClick.RemoveListener(*_clickListener);
        // With no new callback the id must not linger, or the next set-up would try to remove a
        // listener that is already gone.
        _clickListener.reset();
        if (onClick)
            _clickListener = button->onClick.AddListener([onClick = std::move(onClick)] { onClick(); });
    }
    ShowLoading(true);
    UpdateNickname(nickname);
    UpdatePremiumPass(isPremium, isAdvancedPremium);
    // The holder and the map are emptied together, and before the new loads start, so that nothing
    // a new load records is wiped.
    _assetsHolder.Cleanup();
    _assetsByType.clear();

    // Kinds still waiting for an item. If the profile brings Avatar and Title, the first loop
    // starts those two loads, left shrinks to Frame, and the second loop loads the first Frame
    // item of the game data.
    std::vector<ECustomizationType> left(std::begin(ShownKinds), std::end(ShownKinds));
    std::vector<Sys::Task<>> loads;
    const Engine::Ref<ProfileDecorator> self(this);
    if (customization) {
        for (const auto& [kind, item] : *customization) {
            const auto found = std::find(left.begin(), left.end(), kind);
            // Kinds the badge has no part for, such as VillageSkin, are passed over.
            if (found == left.end())
                continue;
            left.erase(found);
            loads.push_back(RunLoad(self, kind, item));
        }
    }
    const auto data = context ? context->CustomizationData() : nullptr;
    // Without a context data is null, FirstItem gives null, and RunLoad ends without touching the
    // part.
    for (const ECustomizationType kind : left)
        loads.push_back(RunLoad(self, kind, FirstItem(data.get(), kind)));
    return RunSetup(self, std::move(loads));
}

Sys::Task<> ProfileDecorator::RunSetup(Engine::Ref<ProfileDecorator> self, std::vector<Sys::Task<>> loads)
{
    // Example: a set-up takes generation 1 and a change made during its loads takes 2. When the
    // set-up's loads end, 2 differs from 1, so the indicator stays until the change is done.
    const std::uint32_t generation = ++self->_generation;
    Sys::Task<> all = Sys::WhenAll(std::move(loads));
    co_await all;
    // The badge may have been destroyed during the wait, so self is tested before its field is
    // read.
    if (self && self->_generation == generation)
        self->ShowLoading(false);
}

Sys::Task<> ProfileDecorator::Setup(RewardsContext* context, const Common::Resources::CustomizationData& customizationData,
                                    const Meta::LiveOpsState::ParticipantInfoBase& info, bool isCurrentPlayer,
                                    std::function<void()> onClick)
{
    std::string nickname = info.Nickname;
    bool isPremium = info.IsPremium();
    bool isAdvancedPremium = info.IsAdvancedPremium();
    CustomizationMap customization;
    if (isCurrentPlayer && context) {
        // An empty own nickname keeps the one from the participant info.
        if (std::string own = context->Nickname(); !own.empty())
            nickname = std::move(own);
        // Without rewards data both premium flags become false, whatever the participant info
        // says.
        const IRewards* rewards = context->Rewards();
        isPremium = rewards && rewards->IsPremiumPassPurchased();
        isAdvancedPremium = rewards && rewards->IsPremiumPassPurchasedAdvanced();
        customization = context->Customization();
    } else {
        customization = customizationData.ParseShortFormatCustomization(
            std::span<const std::uint16_t>(info.Customization.begin(), info.Customization.end()));
    }
    // Passing the address of a local works because that overload is a plain function: it reads the
    // map and copies the item pointers into the loads before it returns. Turned into a coroutine,
    // it could read the map after this frame is gone.
    return Setup(context, std::move(nickname), &customization, isPremium, isAdvancedPremium, std::move(onClick));
}

void ProfileDecorator::UpdateNickname(const std::string& nickname)
{
    if (Engine::Label* label = _nickname.get())
        label->SetText(nickname);
}

// The two flags act separately: isAdvancedPremium affects only the nickname colour, isPremium only
// the mark. Without a context or an entities table the label keeps its colour.
void ProfileDecorator::UpdatePremiumPass(bool isPremium, bool isAdvancedPremium)
{
    const auto entities = _context ? _context->Entities() : nullptr;
    if (Engine::Label* label = _nickname.get(); label && entities)
        label->SetColor(entities->GetNicknameColor(isAdvancedPremium));
    if (Engine::SceneObject* mark = _premiumIcon.get())
        mark->SetActive(isPremium);
}

void ProfileDecorator::ChangeCustomizationItem(ECustomizationType type, ItemPtr item)
{
    // Leaves before ShowLoading, since the badge has nothing to redraw for this kind.
    if (type == ECustomizationType::VillageSkin)
        return;
    ShowLoading(true);
    // The old look is cleared at once, so a null item or a failed load leaves the part empty
    // instead of showing the previous choice.
    switch (type) {
    case ECustomizationType::Avatar:
        if (Engine::Image* image = _avatar.get())
            image->SetSprite(nullptr);
        break;
    case ECustomizationType::Frame:
        if (Engine::Image* image = _frame.get())
            image->SetSprite(nullptr);
        break;
    case ECustomizationType::Title:
        if (Platform::Localization::UI::LText* title = _title.get())
            title->Value(std::make_shared<Platform::Localization::Lprimitive>(""));
        break;
    default:
        break;
    }
    // The old reference goes before the new load starts: RunLoad writes the same map slot, after
    // which the old one could no longer be found for removal.
    if (const auto found = _assetsByType.find(type); found != _assetsByType.end()) {
        _assetsHolder.Remove(found->second);
        _assetsByType.erase(found);
    }
    Core::TaskExtensions::FireAndForget(RunChange(Engine::Ref<ProfileDecorator>(this), type, std::move(item)));
}

Sys::Task<> ProfileDecorator::RunChange(Engine::Ref<ProfileDecorator> self, ECustomizationType type, ItemPtr item)
{
    const std::uint32_t generation = ++self->_generation;
    Sys::Task<> load = RunLoad(self, type, std::move(item));
    co_await load;
    if (self && self->_generation == generation)
        self->ShowLoading(false);
}

// Unlike ChangeCustomizationItem, this touches neither the loading indicator nor the generation,
// and the current picture stays until the asset arrives.
Sys::Task<> ProfileDecorator::LoadCustomizationItem(ECustomizationType type, ItemPtr item)
{
    return RunLoad(Engine::Ref<ProfileDecorator>(this), type, std::move(item));
}

Sys::Task<> ProfileDecorator::RunLoad(Engine::Ref<ProfileDecorator> self, ECustomizationType type, ItemPtr item)
{
    if (!item)
        co_return;
    auto reference = Raid::UI::PlayerItemsUiHelper::ReferenceOf(item->Asset);
    Sys::Task<Platform::Addressables::AssetReferencePtr> load =
        Platform::Addressables::AddressableUtils::LoadAsset(*self, reference);
    Platform::Addressables::AssetReferencePtr loaded = co_await load;
    if (!loaded)
        co_return;
    if (!self) {
        // Nobody holds the visual any more.
        Platform::Addressables::AddressableUtils::ReleaseAsset(loaded);
        co_return;
    }
    ProfileDecorator& view = *self;
    // Recorded before the visual is checked, so an asset that yields no visual is still covered by
    // the next clean-up.
    view._assetsHolder.Add(loaded);
    view._assetsByType[type] = loaded;
    const auto visual = Platform::Addressables::AssetHolder::Get<BaseCustomizationVisual>(loaded);
    if (!visual)
        co_return;
    switch (type) {
    case ECustomizationType::Avatar:
        if (Engine::Image* image = view._avatar.get())
            image->SetSprite(visual->Icon);
        break;
    case ECustomizationType::Frame:
        if (Engine::Image* image = view._frame.get())
            image->SetSprite(visual->Icon);
        break;
    case ECustomizationType::Title:
        // A visual without a name leaves the title text as it was.
        if (Platform::Localization::UI::LText* title = view._title.get(); title && visual->Name)
            title->Value(visual->Name);
        break;
    default:
        break;
    }
}

Platform::Addressables::AssetReferencePtr ProfileDecorator::LoadedAsset(ECustomizationType type) const
{
    const auto found = _assetsByType.find(type);
    return found != _assetsByType.end() ? found->second : nullptr;
}

void ProfileDecorator::OnDestroy()
{
    OnDestroyed();
}

void ProfileDecorator::OnDestroyed()
{
    // An override has to call this body, as it is where the held assets are let go.
    _assetsHolder.OnDestroy();
    _assetsByType.clear();
}

} // namespace UI

SYS_DEFINE_TYPE(UI::ProfileDecorator, "UI.ProfileDecorator")
{
    t.Base<Engine::Component>().Module("UI");
}
