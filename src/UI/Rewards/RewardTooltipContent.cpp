/*
 * Fills the body of a reward tooltip for currencies, shards, items, chests, customizations,
 * mystery and premium rewards. The Prepare calls store a callback on a tooltip trigger; when it
 * runs, it finds the body under the tooltip's root and starts the matching Setup call. Each Setup
 * goes through Run, which stores the context, clears the body and raises the loading mark, and
 * then one fill method turns on just the parts it needs. The fills therefore rely on that clearing
 * and on the stored context. Those that touch the body after a wait hold it by Ref and test it
 * first, as it may be destroyed meanwhile.
 */
#include "UI/Rewards/RewardTooltipContent.h"

#include <utility>

#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/UI/Layout.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Meta/Logic/Resources/ChestRewardData.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Platform/Localization/Items/LocalizationHelpers.h"
#include "Platform/Localization/Items/VariableConverter.h"
#include "Platform/UI/Addressables/AddressableUtils.h"
#include "Platform/UI/Base/ViewLifetime.h"
#include "Platform/UI/Panels/PanelStack.h"
#include "Platform/UI/RemoteTooltip/TooltipTrigger.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/UI/PlayerItemsUiHelper.h"
#include "Shared/Base/Runtime/App/AppUtils.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "UI/Items/CardDecorator.h"
#include "UI/Rewards/PlayerCurrencyUiHelper.h"

namespace UI {

namespace Items = Platform::Localization::Items;
using Common::Resources::CurrencyEntry;
using Common::Resources::ECurrency;
using Common::Resources::ECustomizationType;
using Common::Resources::ERarity;
using Items::CurrencyLocalization;
using Platform::Localization::LKeyPtr;

namespace {

// The other two overloads end up here, so the null test for scene objects is in one place.
void Show(Engine::SceneObject* object, bool active)
{
    if (object)
        object->SetActive(active);
}
// Switches the object the component sits on, which hides the component together with everything
// else on that object.
template <class T>
void Show(const Engine::Ref<T>& part, bool active)
{
    if (T* found = part.get())
        Show(found->sceneObject(), active);
}
void Show(const Engine::Ref<Engine::SceneObject>& part, bool active)
{
    Show(part.get(), active);
}

// Lets callers pass a key that may be missing: a null key becomes an empty text.
std::string TextOf(const LKeyPtr& key)
{
    return key ? key->ToString() : std::string();
}

// Callers can use the result without a null test. A missing context or database yields a
// default-built one, made once and shared by the calls in this file.
std::shared_ptr<const EntitiesDatabase> EntitiesOf(const RewardsContext* context)
{
    static const auto none = std::make_shared<const EntitiesDatabase>();
    auto entities = context ? context->Entities() : nullptr;
    return entities ? entities : none;
}

// The template copy a view found inside it belongs to: the child of `parent` above it.
Engine::SceneObject* RootUnder(Engine::Component& found, Engine::Transform& parent)
{
    Engine::Transform* at = &found.sceneObject()->transform();
    // Climbs until the next step up would be `parent`. For a view on B in parent/A/B it starts at
    // B, moves to A, sees that A's parent is `parent` and returns A. If the view is not below
    // `parent`, the climb runs out of ancestors and the result is null.
    while (at && at->parent() != &parent)
        at = at->parent();
    return at ? at->sceneObject() : nullptr;
}

} // namespace

// ---- RewardTagDecorator ----

void RewardTagDecorator::SetText(const std::string& text, const Sys::Color& textColor, const Sys::Color& backgroundColor)
{
    // Empty hides the tags, so writing a tag must also turn it on; tags that a fill does not write
    // stay hidden.
    sceneObject()->SetActive(true);
    if (Engine::Label* label = Text.get()) {
        label->SetText(text);
        label->SetColor(textColor);
    }
    if (Engine::Image* image = Background.get())
        image->SetColor(backgroundColor);
}

void RewardTagDecorator::OnCloneFrom(const Engine::Component& source, Engine::CloneContext& context)
{
    Component::OnCloneFrom(source, context);
    const auto& original = static_cast<const RewardTagDecorator&>(source);
    Text = context.Remap(original.Text.get());
    Background = context.Remap(original.Background.get());
}

// ---- RewardTooltipContent: binding ----

void RewardTooltipContent::Prepare(TooltipTrigger& trigger, std::function<Sys::Task<>(RewardTooltipContent&)> setup)
{
    // The callback owns its copy of `setup` and may run many times, once for each update the
    // trigger asks for. The body is looked up on each run, as the root is only known then.
    trigger.contentUpdate = [setup = std::move(setup)](Engine::SceneObject& tooltipRoot) {
        auto* content = tooltipRoot.GetComponentInChildren<RewardTooltipContent>(true);
        if (!content) {
            Core::Log::Warning("RewardTooltipContent not found!");
            return;
        }
        // Nobody waits for the fill here: the trigger gets control back while the body may still
        // show its loading mark.
        Core::TaskExtensions::FireAndForget(setup(*content));
    };
}

// Like the other Prepare calls it captures the context as a bare pointer, so the context must
// still exist whenever the trigger runs the callback.
void RewardTooltipContent::PrepareTooltipCurrency(TooltipTrigger& trigger, RewardsContext* context, CurrencyEntry currency)
{
    Prepare(trigger, [context, currency](RewardTooltipContent& content) { return content.SetupCurrency(context, currency); });
}

void RewardTooltipContent::PrepareTooltipResource(TooltipTrigger& trigger, RewardsContext* context, ResourcePtr reward,
                                                  bool isMystery)
{
    // The captured shared pointer keeps the reward alive for as long as the trigger holds the
    // callback. The lambda is not mutable, so each run passes on a copy and the next run still
    // finds the reward.
    Prepare(trigger, [context, reward = std::move(reward), isMystery](RewardTooltipContent& content) {
        return content.SetupResource(context, reward, isMystery);
    });
}

void RewardTooltipContent::PrepareTooltipCommonTokens(TooltipTrigger& trigger, RewardsContext* context,
                                                      ECurrency currency, ERarity rarity)
{
    Prepare(trigger, [context, currency, rarity](RewardTooltipContent& content) {
        return content.SetupCommonTokensReward(context, currency, rarity);
    });
}

void RewardTooltipContent::PrepareTooltipPremiumReward(TooltipTrigger& trigger, RewardsContext* context,
                                                       PremiumRewardViewInfo info)
{
    Prepare(trigger, [context, info = std::move(info)](RewardTooltipContent& content) {
        return content.SetupPremiumReward(context, info);
    });
}

// ---- RewardTooltipContent: set-ups ----

Sys::Task<> RewardTooltipContent::SetupCurrency(RewardsContext* context, CurrencyEntry currency)
{
    return Run(context, [currency](Self self) { return FillCurrencyEntry(std::move(self), currency); });
}

Sys::Task<> RewardTooltipContent::SetupResource(RewardsContext* context, ResourcePtr reward, bool isMystery)
{
    return Run(context, [reward = std::move(reward), isMystery](Self self) {
        return FillResource(std::move(self), reward, isMystery);
    });
}

Sys::Task<> RewardTooltipContent::SetupCommonTokensReward(RewardsContext* context, ECurrency currency, ERarity rarity)
{
    // This fill has nothing to wait for; it returns a finished task so that it can take the same
    // path through Run as the fills that load.
    return Run(context, [currency, rarity](Self self) {
        self->FillCommonTokens(currency, rarity);
        return Sys::Task<>::CompletedTask();
    });
}

Sys::Task<> RewardTooltipContent::SetupPremiumReward(RewardsContext* context, PremiumRewardViewInfo info)
{
    return Run(context, [info = std::move(info)](Self self) {
        self->FillPremium(info);
        return Sys::Task<>::CompletedTask();
    });
}

// The order matters: the context is stored first because the fills read it from the field, and the
// old item view is destroyed before the body is cleared and refilled, so two rewards are never
// shown together. As this is no coroutine, all of it is done before the caller gets the task.
Sys::Task<> RewardTooltipContent::Run(RewardsContext* context, std::function<Sys::Task<>(Self)> fill)
{
    _context = context;
    if (Engine::SceneObject* previous = _itemView.get())
        Engine::DestroyImmediate(previous);
    _itemView = nullptr;
    Empty();
    return RunSetup(Self(this), std::move(fill));
}

// `fill` is a parameter and so stays in the coroutine frame until the wait is over, which keeps
// the values captured in its lambda alive. If the fill throws, as on a failed load, the exception
// leaves at the co_await and the loading mark stays on.
Sys::Task<> RewardTooltipContent::RunSetup(Self self, std::function<Sys::Task<>(Self)> fill)
{
    Sys::Task<> filled = fill(self);
    co_await filled;
    if (self)
        Show(self->Loading, false);
}

// Brings the body back to a bare loading state. A part that some fill turns on has to be turned
// off here, or it would still be visible for the next reward.
void RewardTooltipContent::Empty()
{
    Show(Loading, true);
    for (const auto& tag : Tags)
        Show(tag, false);
    // These four parts share one type, so their addresses can go in one list; pointers avoid
    // copying the references.
    for (const auto* part : {&ItemRoot, &SimpleRoot, &Divider, &FrameBackIcon})
        Show(*part, false);
    Show(ShardDecorator, false);
    Show(Icon, false);
    Show(Description, false);
    Show(AdditionalIcon, false);
    if (Engine::Button* button = PreviewButton.get()) {
        // Handlers are removed as well as the button hidden, so one added for an earlier reward
        // cannot fire for a later one.
        button->onClick.RemoveAllListeners();
        Show(button->sceneObject(), false);
    }
    // Only the image is disabled, not its object, so whatever else is on or below that object
    // stays active.
    if (Engine::Image* background = TooltipBackground.get())
        background->SetEnabled(false);
}

// The common frame of the fills that use the narrow layout setting. FillChest does not call it,
// because it sets ChestWidth in place of SimpleWidth.
void RewardTooltipContent::ShowSimple()
{
    Show(SimpleRoot, true);
    if (Engine::Image* background = TooltipBackground.get())
        background->SetEnabled(true);
    if (Engine::LayoutElement* layout = MainLayout.get())
        layout->SetPreferredWidth(SimpleWidth);
}

// An index past the last slot is ignored, so callers may count on without knowing how many tags
// the template has. With three slots, index 2 is written and index 3 is dropped.
void RewardTooltipContent::SetTag(std::size_t index, const std::string& text, const Sys::Color& textColor,
                                  const Sys::Color& background)
{
    if (index < Tags.size()) {
        if (RewardTagDecorator* tag = Tags[index].get())
            tag->SetText(text, textColor, background);
    }
}

void RewardTooltipContent::ShowDescription(const std::string& text)
{
    if (Engine::Label* label = Description.get()) {
        Show(label->sceneObject(), true);
        label->SetText(text);
    }
}

// Unlike SetIcon and ShowDescription this does not activate the object, since Empty never hides
// the name.
void RewardTooltipContent::SetName(const std::string& text, const Sys::Color& color)
{
    if (Engine::Label* label = Name.get()) {
        label->SetText(text);
        label->SetColor(color);
    }
}

// Activates the icon too, because Empty has hidden it.
void RewardTooltipContent::SetIcon(const std::shared_ptr<Engine::Sprite>& sprite)
{
    if (Engine::Image* image = Icon.get()) {
        Show(image->sceneObject(), true);
        image->SetSprite(sprite);
    }
}

// The colour comes from the database of the context last given to Run, so this gives the
// fallback's answer while no context is set.
Sys::Color RewardTooltipContent::RarityColor(ERarity rarity) const
{
    return EntitiesOf(_context)->GetRarityColor(rarity);
}

// Null when the part is unset or does not implement the interface; callers then leave out the
// shard picture and still fill the texts.
IShardIcon* RewardTooltipContent::Shards() const
{
    return dynamic_cast<IShardIcon*>(ShardDecorator.get());
}

// Joins two separately localized words with a space: a rarity word "Rare" and a tokens word
// "Tokens" would give "Rare Tokens".
std::string RewardTooltipContent::GetRarityTokenName(ERarity rarity)
{
    return TextOf(Items::RarityLocalization::GetKey(rarity)) + " " + TextOf(CurrencyLocalization::TokensKey);
}

// ---- RewardTooltipContent: fills ----

Sys::Task<> RewardTooltipContent::FillCurrencyEntry(Self self, CurrencyEntry currency)
{
    // The token test comes first, then customization, and what is left is treated as a plain
    // currency, the one branch that needs no wait. `self` is not used after the waits, so no test
    // follows them.
    if (currency.IsToken()) {
        Sys::Task<> token = FillToken(self, currency.Bind);
        co_await token;
    } else if (currency.IsCustomization()) {
        Sys::Task<> customization =
            FillCustomization(self, std::dynamic_pointer_cast<Common::Resources::CustomizationItemData>(currency.Bind));
        co_await customization;
    } else {
        self->FillCurrency(currency);
    }
}

void RewardTooltipContent::FillCurrency(const CurrencyEntry& currency)
{
    ShowSimple();
    SetIcon(PlayerCurrencyUiHelper::GetCurrencyIconNoAsync(currency, nullptr, EntitiesOf(_context)->CurrenciesUiData));
    SetName(PlayerCurrencyUiHelper::GetCurrencyName(currency, nullptr), White);
    ShowDescription(PlayerCurrencyUiHelper::GetCurrencyDescription(currency, nullptr));
}

// The frame is shown before the shard icon is set up, and the texts follow only after that wait.
// An item that carries no rarity gets the colour of ERarity::None.
Sys::Task<> RewardTooltipContent::FillToken(Self self, ResourcePtr item)
{
    self->ShowSimple();
    const ResourcePtr raidItem = PlayerCurrencyUiHelper::GetRaidItem(item);
    if (IShardIcon* shards = self->Shards()) {
        Show(self->ShardDecorator, true);
        Sys::Task<> shown = shards->Setup(raidItem, EntitiesOf(self->_context));
        co_await shown;
        if (!self)
            co_return;
    }
    RewardTooltipContent& content = *self;
    const auto rarityItem = std::dynamic_pointer_cast<Raid::Resources::RarityItem>(raidItem);
    content.SetName(Items::LocalizationHelpers::GetItemName(raidItem),
                    content.RarityColor(rarityItem ? rarityItem->Rarity : ERarity::None));
    // The counter leaves no gap between tags: with a kind word the tokens word goes to slot 1,
    // without one it goes to slot 0.
    std::size_t tag = 0;
    // A kind without a word (none is known for it) shows the tokens word alone.
    if (const LKeyPtr kind = CurrencyLocalization::GetItemNameKey(raidItem.get()))
        content.SetTag(tag++, TextOf(kind), White, content.SimpleTagColor);
    content.SetTag(tag, TextOf(CurrencyLocalization::TokensKey), White, content.TokensTagColor);
    // Only buildings get a description here; for other items the label stays hidden as Empty left
    // it.
    if (dynamic_cast<const Raid::Resources::Building*>(raidItem.get()))
        content.ShowDescription(TextOf(BuildingTokenDescription));
}

Sys::Task<> RewardTooltipContent::FillResource(Self self, ResourcePtr reward, bool isMystery)
{
    // Tested before any type, so a mystery reward never reaches the fills that would show its real
    // name or picture.
    if (isMystery) {
        self->FillMystery(reward);
        co_return;
    }
    // The first match wins, so a new type that derives from one tested here must be tested before
    // it. The bare pointers in this chain stay valid across the waits because the `reward`
    // parameter holds the object. A type that matches nothing leaves the body empty, and RunSetup
    // then only takes away the loading mark.
    if (auto purchasable = std::dynamic_pointer_cast<Common::Resources::PurchasableItemData>(reward)) {
        Sys::Task<> filled = FillPurchasable(self, std::move(purchasable));
        co_await filled;
    } else if (const auto* research = dynamic_cast<const Meta::Resources::ResearchItemBase*>(reward.get())) {
        Sys::Task<> filled = FillItem(self, research->RaidItem());
        co_await filled;
    } else if (auto chest = std::dynamic_pointer_cast<Meta::Resources::ChestRewardData>(reward)) {
        Sys::Task<> filled = FillChest(self, std::move(chest));
        co_await filled;
    } else if (const auto* currency = dynamic_cast<const Common::Resources::CurrencyRewardData*>(reward.get())) {
        Sys::Task<> filled = FillCurrencyEntry(self, currency->Currency.Item);
        co_await filled;
    } else if (const auto* shards = dynamic_cast<const Common::Resources::DistributedShardsReward*>(reward.get())) {
        self->FillDistributedShards(*shards);
    } else if (auto item = std::dynamic_pointer_cast<Common::Resources::CustomizationItemData>(reward)) {
        Sys::Task<> filled = FillCustomization(self, std::move(item));
        co_await filled;
    }
}

Sys::Task<> RewardTooltipContent::FillPurchasable(Self self, std::shared_ptr<Common::Resources::PurchasableItemData> item)
{
    using Common::Resources::PurchasableItemType;
    // Needed for the upgrade case below: FillItem does not enable the background itself, so an
    // item reached through a research reward is shown without it.
    if (Engine::Image* background = self->TooltipBackground.get())
        background->SetEnabled(true);
    const IRewards* rewards = self->_context ? self->_context->Rewards() : nullptr;
    const auto given = rewards ? rewards->GetRewards(item, 1) : std::vector<Common::Resources::CurrencyReward>{};
    // Only the first of the given rewards is looked at. With no context, no rewards object or an
    // empty list, a default-built entry takes its place.
    const CurrencyEntry first = given.empty() ? CurrencyEntry() : given.front().Item;
    switch (item->Type) {
    // The chest is taken from the item's own reward, while the shard and upgrade cases use the
    // first given entry. The braces give each `filled` its own scope, as a later case label may
    // not jump past its initialization.
    case PurchasableItemType::Chest: {
        Sys::Task<> filled = FillChest(self, std::dynamic_pointer_cast<Meta::Resources::ChestRewardData>(item->Reward));
        co_await filled;
        break;
    }
    case PurchasableItemType::Shard: {
        Sys::Task<> filled = FillToken(self, first.Bind);
        co_await filled;
        break;
    }
    case PurchasableItemType::UpgradeLevel: {
        Sys::Task<> filled = FillItem(self, PlayerCurrencyUiHelper::GetRaidItem(first.Bind));
        co_await filled;
        break;
    }
    // Other kinds are shown only if their reward is a plain currency reward; otherwise nothing
    // more is filled.
    default:
        if (const auto* currency = dynamic_cast<const Common::Resources::CurrencyRewardData*>(item->Reward.get()))
            self->FillCurrency(currency->Currency.Item);
        break;
    }
}

Sys::Task<> RewardTooltipContent::FillItem(Self self, ResourcePtr raidItem)
{
    RewardTooltipContent& content = *self;
    Show(content.ItemRoot, true);
    // Held in a local so that the chosen prefab's database stays alive while the copy is made.
    const auto entities = EntitiesOf(content._context);
    const Engine::SceneObject* prefab = nullptr;
    if (dynamic_cast<const Raid::Resources::Card*>(raidItem.get()))
        prefab = entities->NewCard.get();
    else if (dynamic_cast<const Raid::Resources::Relic*>(raidItem.get()))
        prefab = entities->NewRelic.get();
    else if (dynamic_cast<const Raid::Resources::Potion*>(raidItem.get()))
        prefab = entities->NewPotion.get();
    Engine::SceneObject* spawnRoot = content.ItemSpawnRoot.get();
    // An item that is no card, relic or potion has no prefab; the item root is then on but holds
    // no view.
    if (!prefab || !spawnRoot)
        co_return;
    INewItemView* view = Platform::UI::PanelStack::CreateDecorator<INewItemView>(prefab, &spawnRoot->transform());
    // CreateDecorator returns the view interface, which is not itself a component, so a cast
    // across is needed to reach its scene object.
    auto* component = dynamic_cast<Engine::Component*>(view);
    if (!component)
        co_return;
    // The view may sit deeper than the top of the copied template, so the topmost object is stored
    // and Run can later destroy the whole copy. It is stored before the wait, so that a new Run
    // during the view's setup already finds it.
    content._itemView = RootUnder(*component, spawnRoot->transform());
    Sys::Task<> shown = view->Setup(content._context, raidItem, std::nullopt);
    co_await shown;
}

// The frame, divider and chest width are set before the load, so the layout is in place while the
// record is awaited. A null chest, as when a purchasable's reward is of another type, ends with
// just that frame.
Sys::Task<> RewardTooltipContent::FillChest(Self self, std::shared_ptr<Meta::Resources::ChestRewardData> chest)
{
    RewardTooltipContent& content = *self;
    if (Engine::Image* background = content.TooltipBackground.get())
        background->SetEnabled(true);
    Show(content.SimpleRoot, true);
    Show(content.Icon, true);
    Show(content.Divider, true);
    if (Engine::LayoutElement* layout = content.MainLayout.get())
        layout->SetPreferredWidth(content.ChestWidth);
    if (!chest)
        co_return;
    const auto reference = Raid::UI::PlayerItemsUiHelper::ReferenceOf(chest->Asset);
    Sys::Task<Platform::Addressables::AssetReferencePtr> load =
        Platform::Addressables::AssetHolder::Load(reference, Platform::UI::ViewLifetime::TokenOf(content));
    Platform::Addressables::AssetReferencePtr loaded = co_await load;
    if (!self) {
        // The body went while the record loaded: nobody shows it, so it is given back.
        Platform::Addressables::AddressableUtils::ReleaseAsset(loaded);
        co_return;
    }
    // Thrown only while the body still exists; a body that has gone ends quietly above. The
    // exception passes up through the awaiting fills to RunSetup.
    if (!loaded)
        throw Sys::InvalidOperationException(
            Sys::Format("Load error (asset='{0}')", reference ? reference->ToString() : std::string()));
    RewardTooltipContent& view = *self;
    // From here on the holder keeps the record, until it is given another value or the body is
    // destroyed.
    view._asset.SetValue(loaded);
    const auto visual = view._asset.Get<ChestRewardVisual>();
    if (!visual)
        co_return;
    view.SetIcon(visual->Icon);
    view.SetName(TextOf(visual->Name), view.RarityColor(chest->Rarity));
    // Each shard setting takes one slot and silver takes the next: two settings fill slots 0 and
    // 1, and silver goes to slot 2. If the template has fewer slots, SetTag drops the last ones.
    std::size_t tag = 0;
    for (const auto& setting : chest->ShardsData.ShardsSettings)
        view.SetTag(tag++, GetRarityTokenName(setting.Rarity), view.RarityColor(setting.Rarity), view.SimpleTagColor);
    view.SetTag(tag, TextOf(CurrencyLocalization::SilverKey), White, view.SimpleTagColor);
    view.ShowDescription(TextOf(visual->Description));
}

void RewardTooltipContent::ShowShards()
{
    Show(ShardDecorator, true);
}

// Only the first setting decides the rarity, so a second one changes neither the icon, the name
// nor the description. An empty list falls back to ERarity::None.
void RewardTooltipContent::FillDistributedShards(const Common::Resources::DistributedShardsReward& shards)
{
    ShowSimple();
    const auto& settings = shards.ShardsData.ShardsSettings;
    const ERarity rarity = settings.empty() ? ERarity::None : settings.front().Rarity;
    if (IShardIcon* icon = Shards()) {
        // The concrete item is not known at this point, so the icon is given an unknown state with
        // just a rarity. It is activated afterwards and so does not appear with an earlier
        // reward's picture.
        icon->SetUnknownState(*EntitiesOf(_context), rarity);
        ShowShards();
    }
    SetName(GetRarityTokenName(rarity), RarityColor(rarity));
    const std::string rarityName = TextOf(Items::RarityLocalization::GetKey(rarity));
    // The rarity word is put into the text as an argument. This key is dereferenced directly and
    // so has to be set, unlike keys that go through TextOf.
    ShowDescription((*CurrencyLocalization::DistributedShardsDescriptionKey)(rarityName)->ToString());
}

// Describes tokens by kind and rarity alone, with no item behind them, so the icon, name and tag
// are all derived from these two values.
void RewardTooltipContent::FillCommonTokens(ECurrency currency, ERarity rarity)
{
    ShowSimple();
    if (IShardIcon* icon = Shards()) {
        icon->SetupCommonItem(currency, rarity, _context);
        ShowShards();
    }
    const std::string rarityName = TextOf(Items::RarityLocalization::GetKey(rarity));
    SetName((*CurrencyLocalization::RewardTokensKey)(rarityName)->ToString(), RarityColor(rarity));
    if (const LKeyPtr kind = CurrencyLocalization::GetItemNameKey(currency))
        SetTag(0, TextOf(kind), White, SimpleTagColor);
    ShowDescription(TextOf(CurrencyLocalization::RewardTokensDescriptionKey));
}

Sys::Task<> RewardTooltipContent::FillCustomization(Self self, std::shared_ptr<Common::Resources::CustomizationItemData> item)
{
    if (!item)
        co_return;
    RewardTooltipContent& content = *self;
    content.ShowSimple();
    Show(content.Icon, true);
    // The kind can only be found through the context's customization data. Without that data, or
    // for an item it does not know, the fill stops with the simple frame and no texts written.
    const auto data = content._context ? content._context->CustomizationData() : nullptr;
    const ECustomizationType type = data ? data->GetTypeByItemData(item.get()) : ECustomizationType::None;
    if (type == ECustomizationType::None)
        co_return;
    // Lets go of the asset from an earlier fill before the new one is requested, so the old one is
    // not held during the wait.
    content._asset.SetValue(nullptr);
    const auto reference = Raid::UI::PlayerItemsUiHelper::ReferenceOf(item->Asset);
    Sys::Task<Platform::Addressables::AssetReferencePtr> load =
        Platform::Addressables::AddressableUtils::LoadAsset(content, reference);
    Platform::Addressables::AssetReferencePtr loaded = co_await load;
    if (!self) {
        Platform::Addressables::AddressableUtils::ReleaseAsset(loaded);
        co_return;
    }
    if (!loaded)
        throw Sys::InvalidOperationException(
            Sys::Format("Load error (asset='{0}')", reference ? reference->ToString() : std::string()));
    // Taken anew after the test: `content` was bound before the wait and is not used below it.
    RewardTooltipContent& view = *self;
    view._asset.SetValue(loaded);
    const auto visual = view._asset.Get<BaseCustomizationVisual>();
    if (!visual)
        co_return;
    view.SetIcon(visual->Icon);
    Show(view.FrameBackIcon, type == ECustomizationType::Frame);
    const Sys::Color color = view.RarityColor(item->Rarity);
    const auto* info = EntitiesOf(view._context)->GetCustomizationTypeInfo(type);
    const std::string typeName = info ? TextOf(info->Name) : std::string();
    // An avatar is titled with the name of its type and gets no tag. Other kinds show their own
    // name, with the type name as the tag in slot 0.
    if (type == ECustomizationType::Avatar) {
        view.SetName(typeName, color);
    } else {
        view.SetName(TextOf(visual->Name), color);
        view.SetTag(0, typeName, White, view.SimpleTagColor);
    }
    // The description belongs to the type, not to the single item. With no type info the label is
    // still shown, but with an empty text.
    view.ShowDescription(info ? TextOf(info->Description) : std::string());
}

// Starts from the general mystery picture and texts and replaces all three together if the reward
// is a card, relic or potion. A null reward fails each cast and keeps the general set. The name is
// white and not in a rarity colour, so the tooltip does not give the rarity away.
void RewardTooltipContent::FillMystery(const ResourcePtr& reward)
{
    Show(SimpleRoot, true);
    if (Engine::Image* background = TooltipBackground.get())
        background->SetEnabled(true);
    const Platform::Logic::Resources::Resource* item = reward.get();
    std::shared_ptr<Engine::Sprite> sprite = MysteryRewardSprite;
    LKeyPtr name = CurrencyLocalization::MysteryRewardKey;
    LKeyPtr description = CurrencyLocalization::MysteryRewardDescriptionKey;
    if (dynamic_cast<const Meta::Resources::Card*>(item)) {
        sprite = MysteryCardSprite;
        name = CurrencyLocalization::MysteryCardKey;
        description = CurrencyLocalization::MysteryCardDescriptionKey;
    } else if (dynamic_cast<const Meta::Resources::Relic*>(item)) {
        sprite = MysteryRelicSprite;
        name = CurrencyLocalization::MysteryRelicKey;
        description = CurrencyLocalization::MysteryRelicDescriptionKey;
    } else if (dynamic_cast<const Meta::Resources::Potion*>(item)) {
        sprite = MysteryPotionSprite;
        name = CurrencyLocalization::MysteryPotionKey;
        description = CurrencyLocalization::MysteryPotionDescriptionKey;
    }
    SetIcon(sprite);
    SetName(TextOf(name), White);
    ShowDescription(TextOf(description));
}

// The icons and text keys arrive ready in `info`, so nothing is loaded. The additional icon is
// turned on only if there is a sprite for it; otherwise it stays hidden from Empty.
void RewardTooltipContent::FillPremium(const PremiumRewardViewInfo& info)
{
    ShowSimple();
    SetIcon(info.RewardIcon);
    SetName(TextOf(info.TooltipName), White);
    ShowDescription(TextOf(info.TooltipDescription));
    if (info.OfferAdditionalIcon) {
        if (Engine::Image* image = AdditionalIcon.get()) {
            Show(image->sceneObject(), true);
            image->SetSprite(info.OfferAdditionalIcon);
        }
    }
}

// ---- RewardTooltipContent: lifetime ----

void RewardTooltipContent::OnDestroy()
{
    // Empties the holder, so a loaded record is not kept once the body is destroyed.
    _asset.SetValue(nullptr);
}

// Parts are remapped so that the copy refers to its own children, while widths, colours and
// sprites are taken over as they are, the sprites being shared with the template. The context, the
// item view and the loaded asset are not copied, so a new body starts unbound until Run is called.
void RewardTooltipContent::OnCloneFrom(const Engine::Component& source, Engine::CloneContext& context)
{
    Component::OnCloneFrom(source, context);
    const auto& original = static_cast<const RewardTooltipContent&>(source);
    TooltipBackground = context.Remap(original.TooltipBackground.get());
    Icon = context.Remap(original.Icon.get());
    AdditionalIcon = context.Remap(original.AdditionalIcon.get());
    ShardDecorator = context.Remap(original.ShardDecorator.get());
    Name = context.Remap(original.Name.get());
    // Cleared first so that a list that already has entries does not grow. One entry is added per
    // original tag in the same order, since SetTag finds tags by their index.
    Tags.clear();
    for (const auto& tag : original.Tags)
        Tags.emplace_back(context.Remap(tag.get()));
    Divider = context.Remap(original.Divider.get());
    MainLayout = context.Remap(original.MainLayout.get());
    SimpleWidth = original.SimpleWidth;
    ChestWidth = original.ChestWidth;
    Description = context.Remap(original.Description.get());
    ItemSpawnRoot = context.Remap(original.ItemSpawnRoot.get());
    ItemRoot = context.Remap(original.ItemRoot.get());
    SimpleRoot = context.Remap(original.SimpleRoot.get());
    Loading = context.Remap(original.Loading.get());
    SimpleTagColor = original.SimpleTagColor;
    TokensTagColor = original.TokensTagColor;
    MysteryCardSprite = original.MysteryCardSprite;
    MysteryRelicSprite = original.MysteryRelicSprite;
    MysteryPotionSprite = original.MysteryPotionSprite;
    MysteryRewardSprite = original.MysteryRewardSprite;
    FrameBackIcon = context.Remap(original.FrameBackIcon.get());
    PreviewButton = context.Remap(original.PreviewButton.get());
}

} // namespace UI

// Both registrations name Engine::Component, the class whose OnCloneFrom each of the two types
// calls first.
SYS_DEFINE_TYPE(UI::RewardTagDecorator, "UI.RewardTagDecorator")
{
    t.Base<Engine::Component>().Module("UI");
}

SYS_DEFINE_TYPE(UI::RewardTooltipContent, "UI.RewardTooltipContent")
{
    t.Base<Engine::Component>().Module("UI");
}
