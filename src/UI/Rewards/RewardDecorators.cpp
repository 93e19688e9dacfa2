/*
 * Fills reward tiles from reward data and builds the panel that lists them. A tile's setup call
 * switches to the loading mark at once and hands over to a static coroutine, which picks the
 * plain, shard or chest path by the reward's type and shows the content at the end. The coroutines
 * hold their view through an Engine::Ref and not through `this`, because the view may be destroyed
 * during a wait; after each wait they test the Ref before they touch the view again. An asset that
 * arrives after its view has gone is released on the spot, otherwise the view's holder keeps it
 * until OnDestroy.
 */
#include "UI/Rewards/RewardDecorators.h"

#include <string>
#include <utility>

#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Meta/Logic/Resources/ChestRewardData.h"
#include "Platform/Localization/Items/LocalizationHelpers.h"
#include "Platform/Localization/Items/VariableConverter.h"
#include "Platform/Localization/UI/LText.h"
#include "Platform/UI/Addressables/AddressableUtils.h"
#include "Platform/UI/Base/ViewLifetime.h"
#include "Platform/UI/Panels/PanelStack.h"
#include "Platform/UI/RemoteTooltip/RemoteTooltip.h"
#include "Raid/UI/PlayerItemsUiHelper.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "UI/Items/CardDecorator.h"
#include "UI/Prices/PriceUtils.h"
#include "UI/Rewards/PlayerCurrencyUiHelper.h"
#include "UI/Rewards/RewardTooltipContent.h"
#include "UI/Rewards/RewardsContext.h"

namespace UI {

namespace Items = Platform::Localization::Items;
using Common::Resources::CurrencyEntry;
using Common::Resources::ECustomizationType;
using Platform::Addressables::AddressableUtils;
using Platform::Addressables::AssetReferencePtr;

namespace {

// Chosen over the template below for Ref<SceneObject>, since a plain function wins over a template
// on an equal match. A template part that is not set is skipped, so a view may leave out parts.
void SetActive(const Engine::Ref<Engine::SceneObject>& part, bool active)
{
    if (Engine::SceneObject* object = part.get())
        object->SetActive(active);
}
// For a component part the whole scene object it sits on is switched, not just the component, so
// anything else on that object appears and disappears with it.
template <class T>
void SetActive(const Engine::Ref<T>& part, bool active)
{
    if (T* found = part.get())
        found->sceneObject()->SetActive(active);
}

// The result is never null: with no context, or a context without a database, callers get one
// shared default-built database. The static keeps that fallback alive, so a reference into it
// stays valid after the returned pointer is gone.
std::shared_ptr<const EntitiesDatabase> EntitiesOf(const RewardsContext* context)
{
    static const auto none = std::make_shared<const EntitiesDatabase>();
    auto entities = context ? context->Entities() : nullptr;
    return entities ? entities : none;
}

// Takes the first parsed amount, so it is the smallest only while ParseAmounts lists amounts in
// rising order. Amounts 5 and 10 give 5; a reward with no amounts counts as 1.
std::int32_t SmallestAmount(const Common::Resources::CurrencyReward& reward)
{
    const std::vector<std::int32_t> amounts = reward.ParseAmounts();
    return amounts.empty() ? 1 : amounts.front();
}

void SetLabel(const Engine::Ref<Engine::Label>& part, const std::string& text)
{
    if (Engine::Label* label = part.get())
        label->SetText(text);
}

} // namespace

// ---- CommonRewardDecorator ----

void CommonRewardDecorator::ShowContent(bool shown)
{
    SetActive(_contentRoot, shown);
    SetActive(_loading, !shown);
}

// The plain icon and the shard icon exclude each other, so each path calls this before it fills
// its own one. A tile reused for another kind of reward then does not keep the earlier picture.
void CommonRewardDecorator::ShowShards(bool shards)
{
    SetActive(_icon, !shards);
    SetActive(_shardDecorator, shards);
}

// Not a coroutine itself: the loading mark is up before the caller gets the task, and `this` is
// turned into a Ref before anything can suspend.
Sys::Task<> CommonRewardDecorator::Setup(std::shared_ptr<Platform::Logic::Resources::Resource> reward,
                                         RewardsContext* context)
{
    ShowContent(false);
    return RunSetup(Self(this), std::move(reward), context);
}

// The by-value parameters live in the coroutine frame, so `reward` keeps the resource alive across
// the waits and can still be given to the tooltip at the end. RunCurrencyEntry follows the same
// steps for a bare currency entry.
Sys::Task<> CommonRewardDecorator::RunSetup(Self self, std::shared_ptr<Platform::Logic::Resources::Resource> reward,
                                            RewardsContext* context)
{
    if (const auto* currency = dynamic_cast<const Common::Resources::CurrencyRewardData*>(reward.get())) {
        const CurrencyEntry ce = currency->Currency.Item;
        const std::int32_t amount = SmallestAmount(currency->Currency);
        if (ce.IsToken()) {
            Sys::Task<> shown = self->SetTokenReward(ce, amount, context);
            co_await shown;
        } else {
            self->SetSimpleReward(ce, amount, context);
        }
    } else if (auto chest = std::dynamic_pointer_cast<Meta::Resources::ChestRewardData>(reward)) {
        Sys::Task<> shown = self->SetChestReward(std::move(chest), 1);
        co_await shown;
    } else {
        // Not fatal: the tile still gets its tooltip and leaves the loading state below. A null
        // reward also lands here and is logged with an empty name.
        Core::Log::Error(Sys::Format("Unsupported reward type (name='{0}')", reward ? reward->Name() : std::string()));
    }
    if (!self)
        co_return;
    if (Platform::UI::RemoteTooltip* tooltip = self->_tooltip.get()) {
        // Only hangs a callback on the trigger; the tooltip body is filled later, when the trigger
        // runs it. The last argument says the reward is no mystery, so the tooltip may name it.
        if (auto* trigger = tooltip->Trigger())
            RewardTooltipContent::PrepareTooltipResource(*trigger, context, reward, false);
    }
    self->ShowContent(true);
}

// The item and its amount are copied out before this returns, so the caller's reward need not
// outlive the call even though the task may still be running.
Sys::Task<> CommonRewardDecorator::SetCurrencyReward(const Common::Resources::CurrencyReward& reward,
                                                     RewardsContext* context)
{
    return SetCurrencyEntry(reward.Item, SmallestAmount(reward), context);
}

Sys::Task<> CommonRewardDecorator::SetCurrencyEntry(CurrencyEntry ce, std::int32_t amount, RewardsContext* context)
{
    ShowContent(false);
    return RunCurrencyEntry(Self(this), std::move(ce), amount, context);
}

Sys::Task<> CommonRewardDecorator::RunCurrencyEntry(Self self, CurrencyEntry ce, std::int32_t amount,
                                                    RewardsContext* context)
{
    if (ce.IsToken()) {
        Sys::Task<> shown = self->SetTokenReward(ce, amount, context);
        co_await shown;
    } else {
        self->SetSimpleReward(ce, amount, context);
    }
    if (!self)
        co_return;
    if (Platform::UI::RemoteTooltip* tooltip = self->_tooltip.get()) {
        if (auto* trigger = tooltip->Trigger())
            RewardTooltipContent::PrepareTooltipCurrency(*trigger, context, ce);
    }
    self->ShowContent(true);
}

// Runs to its end without waiting, as the icon comes from the database the context already holds.
// It does not touch the loading mark; that is left to the caller, as in RunSetup and
// RunCurrencyEntry.
void CommonRewardDecorator::SetSimpleReward(const CurrencyEntry& ce, std::int32_t amount, RewardsContext* context)
{
    ShowShards(false);
    if (Engine::Image* icon = _icon.get())
        icon->SetSprite(PlayerCurrencyUiHelper::GetCurrencyIconNoAsync(ce, nullptr, EntitiesOf(context)->CurrenciesUiData));
    SetLabel(_name, PlayerCurrencyUiHelper::GetCurrencyName(ce, nullptr));
    SetLabel(_count, PriceUtils::PreparePrice(amount)->ToString());
    if (ce.IsHorrorPassPoints() && _x2Icon) {
        // With no context or no rewards object the mark is hidden, the same as when premium has
        // not been bought.
        const IRewards* rewards = context ? context->Rewards() : nullptr;
        SetActive(_x2Icon, rewards && rewards->IsHorrorPassPremiumPurchased());
    }
    SetParams(_defaultParams);
}

Sys::Task<> CommonRewardDecorator::SetTokenReward(CurrencyEntry ce, std::int32_t amount, RewardsContext* context)
{
    ShowShards(true);
    return RunToken(Self(this), std::move(ce), amount, context);
}

Sys::Task<> CommonRewardDecorator::RunToken(Self self, CurrencyEntry ce, std::int32_t amount, RewardsContext* context)
{
    // The entry's bound resource is first mapped to its raid item, and both the shard icon and the
    // name are made from that item.
    const auto item = PlayerCurrencyUiHelper::GetRaidItem(ce.Bind);
    // The part is stored as a plain component, so the interface is asked for here. If the part is
    // unset or is no IShardIcon, the picture is skipped, but the labels are still filled.
    if (auto* shards = dynamic_cast<IShardIcon*>(self->_shardDecorator.get())) {
        Sys::Task<> shown = shards->Setup(item, EntitiesOf(context));
        co_await shown;
        if (!self)
            co_return;
    }
    CommonRewardDecorator& tile = *self;
    SetLabel(tile._count, PriceUtils::PreparePrice(amount)->ToString());
    if (tile._name) {
        const std::string name = Items::LocalizationHelpers::GetItemName(item);
        // The key takes the item's name and the amount as arguments, so the amount enters this
        // text as well as the count label.
        SetLabel(tile._name, (*Items::CurrencyLocalization::TokenKey)(name, amount)->ToString());
    }
    tile.SetParams(tile._shardsParams);
}

Sys::Task<> CommonRewardDecorator::SetChestReward(std::shared_ptr<Meta::Resources::ChestRewardData> chest,
                                                  std::int32_t amount)
{
    ShowShards(false);
    return RunChest(Self(this), std::move(chest), amount);
}

Sys::Task<> CommonRewardDecorator::RunChest(Self self, std::shared_ptr<Meta::Resources::ChestRewardData> chest,
                                            std::int32_t amount)
{
    // A null chest gives a null reference; the load call is made all the same and the missing
    // visual is dealt with further down.
    const auto reference = chest ? Raid::UI::PlayerItemsUiHelper::ReferenceOf(chest->Asset) : nullptr;
    Sys::Task<AssetReferencePtr> load =
        Platform::Addressables::AssetHolder::Load(reference, Platform::UI::ViewLifetime::TokenOf(*self));
    AssetReferencePtr loaded = co_await load;
    if (!self) {
        // Nobody shows the visual any more.
        AddressableUtils::ReleaseAsset(loaded);
        co_return;
    }
    CommonRewardDecorator& tile = *self;
    tile._asset.SetValue(std::move(loaded));
    // Without a visual of this type the icon and labels keep what they had. When RunSetup is the
    // caller it still ends the loading state afterwards.
    const auto visual = tile._asset.Get<ChestRewardVisual>();
    if (!visual)
        co_return;
    if (Engine::Image* icon = tile._icon.get())
        icon->SetSprite(visual->Icon);
    SetLabel(tile._name, visual->Name ? visual->Name->ToString() : std::string());
    SetLabel(tile._count, std::to_string(amount));
    tile.SetParams(tile._defaultParams);
}

// With the flag off the label stays wherever it last was; nothing here restores an earlier
// position. The token path passes _shardsParams, the plain and chest paths _defaultParams.
void CommonRewardDecorator::SetParams(const AdditionalParams& params)
{
    if (!params.ChangeCountPosition)
        return;
    if (Engine::Label* count = _count.get()) {
        if (Engine::RectTransform* rect = count->sceneObject()->rectTransform())
            rect->SetAnchoredPosition(params.CountAnchorPosition);
    }
}

// Empties the holder so that the tile keeps no hold on its loaded asset once it is destroyed.
void CommonRewardDecorator::OnDestroy()
{
    _asset.SetValue(nullptr);
}

// References to parts must point into the new copy and not into the template, hence Remap, while
// the two position settings are plain values and are copied. _asset is left out on purpose of this
// list of parts: a copy starts with an empty holder and loads its own. A new part field needs its
// own line here.
void CommonRewardDecorator::OnCloneFrom(const Engine::Component& source, Engine::CloneContext& context)
{
    Component::OnCloneFrom(source, context);
    const auto& original = static_cast<const CommonRewardDecorator&>(source);
    _contentRoot = context.Remap(original._contentRoot.get());
    _loading = context.Remap(original._loading.get());
    _icon = context.Remap(original._icon.get());
    _shardDecorator = context.Remap(original._shardDecorator.get());
    _name = context.Remap(original._name.get());
    _count = context.Remap(original._count.get());
    _tooltip = context.Remap(original._tooltip.get());
    _defaultParams = original._defaultParams;
    _shardsParams = original._shardsParams;
    _rectTransform = context.Remap(original._rectTransform.get());
    _x2Icon = context.Remap(original._x2Icon.get());
}

// ---- YourRewardsPanel ----

YourRewardsPanel::YourRewardsPanel()
{
    _fadeOutOnBack = true;
    _fadeInOnBack = true;
    BackButtonEnabled = true;
}

Sys::Task<> YourRewardsPanel::Setup(std::vector<Common::Resources::CurrencyReward> rewards)
{
    return RunSetup(Engine::Ref<YourRewardsPanel>(this), std::move(rewards));
}

// The list is taken by value, so `reward` in the loop stays valid while a tile is awaited. The
// tiles are filled one after another: if the panel is destroyed while the second of three fills,
// the third is never created.
Sys::Task<> YourRewardsPanel::RunSetup(Engine::Ref<YourRewardsPanel> self,
                                       std::vector<Common::Resources::CurrencyReward> rewards)
{
    for (const Common::Resources::CurrencyReward& reward : rewards) {
        // Read anew for each tile: the context may end while a tile fills.
        auto* context = dynamic_cast<RewardsContext*>(self->BaseContext());
        // The local pointer keeps the database, and with it the prefab reference, alive while the
        // tile is created. A base context of another type casts to null and ends up with the
        // fallback database.
        const auto entities = EntitiesOf(context);
        CommonRewardDecorator* tile = Platform::UI::PanelStack::CreateDecorator<CommonRewardDecorator>(
            entities->CommonReward.get(), self->_container.get());
        if (tile) {
            Sys::Task<> filled = tile->SetCurrencyReward(reward, context);
            co_await filled;
        }
        // The next round starts by dereferencing `self`, so the loop has to stop here once the
        // panel is gone.
        if (!self)
            co_return;
    }
}

void YourRewardsPanel::OnCloneFrom(const Engine::Component& source, Engine::CloneContext& context)
{
    CloseablePanel::OnCloneFrom(source, context);
    _container = context.Remap(static_cast<const YourRewardsPanel&>(source)._container.get());
}

// ---- CustomizationRewardDecorator ----

Sys::Task<> CustomizationRewardDecorator::Setup(std::shared_ptr<Common::Resources::CustomizationItemData> item,
                                                const Common::Resources::CustomizationData& customization,
                                                std::shared_ptr<const EntitiesDatabase> entities)
{
    SetActive(_content, false);
    SetActive(_loading, true);
    // The kind is worked out before the coroutine starts and passed on by value, so the
    // `customization` reference is not needed after this call returns.
    const ECustomizationType type = customization.GetTypeByItemData(item.get());
    if (type == ECustomizationType::None)
        return Sys::Task<>::CompletedTask();
    // Drops the previous item's asset before the new load. The early return above comes first, so
    // an item of no known kind leaves the holder as it was.
    _asset.SetValue(nullptr);
    return RunSetup(Engine::Ref<CustomizationRewardDecorator>(this), std::move(item), type, std::move(entities));
}

Sys::Task<> CustomizationRewardDecorator::RunSetup(Engine::Ref<CustomizationRewardDecorator> self,
                                                   std::shared_ptr<Common::Resources::CustomizationItemData> item,
                                                   ECustomizationType type,
                                                   std::shared_ptr<const EntitiesDatabase> entities)
{
    const auto reference = Raid::UI::PlayerItemsUiHelper::ReferenceOf(item->Asset);
    Sys::Task<AssetReferencePtr> load = AddressableUtils::LoadAsset(*self, reference);
    AssetReferencePtr loaded = co_await load;
    if (!self) {
        AddressableUtils::ReleaseAsset(loaded);
        co_return;
    }
    CustomizationRewardDecorator& tile = *self;
    tile._asset.SetValue(std::move(loaded));
    // This reference is used to the end of the method: it points either into the parameter held by
    // the coroutine frame or into the static fallback, and both last long enough.
    const EntitiesDatabase& table = entities ? *entities : *EntitiesOf(nullptr);
    const Sys::Color color = table.GetRarityColor(item->Rarity);
    const bool isTitle = type == ECustomizationType::Title;
    if (const auto visual = tile._asset.Get<BaseCustomizationVisual>()) {
        if (Engine::Image* icon = tile._icon.get())
            icon->SetSprite(visual->Icon);
        if (Platform::Localization::UI::LText* title = tile._title.get(); title && isTitle) {
            if (visual->Name)
                title->Value(visual->Name);
            // The text component takes the key, but the colour belongs to the label on the same
            // object, so that label is looked up separately.
            if (auto* label = title->sceneObject()->GetComponent<Engine::Label>())
                label->SetColor(color);
        }
    }
    // A title is shown as coloured text in place of an icon, so exactly one of the two roots is
    // on. This runs even when no visual was found, which keeps the layout right for the kind.
    SetActive(tile._iconRoot, !isTitle);
    SetActive(tile._titleRoot, isTitle);
    SetActive(tile._frameBackIcon, type == ECustomizationType::Frame);
    if (Engine::Image* rarity = tile._rarity.get())
        rarity->SetColor(color);
    if (Platform::Localization::UI::LText* typeName = tile._typeName.get()) {
        if (const auto* info = table.GetCustomizationTypeInfo(type); info && info->Name)
            typeName->Value(info->Name);
    }
    // Comes last, so the content appears only once the colours, texts and roots are set.
    SetActive(tile._content, true);
    SetActive(tile._loading, false);
}

void CustomizationRewardDecorator::OnDestroy()
{
    _asset.SetValue(nullptr);
}

// The nine parts are remapped into the copy; the asset holder is not carried over, so each copy
// loads for itself.
void CustomizationRewardDecorator::OnCloneFrom(const Engine::Component& source, Engine::CloneContext& context)
{
    Component::OnCloneFrom(source, context);
    const auto& original = static_cast<const CustomizationRewardDecorator&>(source);
    _content = context.Remap(original._content.get());
    _loading = context.Remap(original._loading.get());
    _iconRoot = context.Remap(original._iconRoot.get());
    _icon = context.Remap(original._icon.get());
    _rarity = context.Remap(original._rarity.get());
    _frameBackIcon = context.Remap(original._frameBackIcon.get());
    _titleRoot = context.Remap(original._titleRoot.get());
    _title = context.Remap(original._title.get());
    _typeName = context.Remap(original._typeName.get());
}

} // namespace UI

// Base repeats the C++ base class from the header, so the two have to change together; the panel
// below names CloseablePanel for the same reason.
SYS_DEFINE_TYPE(UI::CommonRewardDecorator, "UI.CommonRewardDecorator")
{
    t.Base<Engine::Component>().Module("UI");
}

SYS_DEFINE_TYPE(UI::YourRewardsPanel, "UI.YourRewardsPanel")
{
    t.Base<UI::CloseablePanel>().Module("UI");
}

SYS_DEFINE_TYPE(UI::CustomizationRewardDecorator, "UI.CustomizationRewardDecorator")
{
    t.Base<Engine::Component>().Module("UI");
}
