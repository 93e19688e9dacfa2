#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Battle/MakerSlot.h"

#include <string>
#include <utility>

#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/ContextSupport.h"
#include "Raid/Logic/Scripts/ItemContexts.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/Scripts/ScriptWrappers.h"
#include "Raid/Logic/World/ModifiableParam.h"
#include "Raid/Logic/World/SelfOwner.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

BattleCard::BattleCard(Sys::Blank b) noexcept : EventsUser(b) {}

BattleCard::BattleCard(Tidewell::IWorld& world) : EventsUser(world, nullptr) {}

BattleCard::BattleCard(Tidewell::IWorld& world, const std::shared_ptr<Raid::DeckCard>& deckCard,
                       std::shared_ptr<Resources::Card> data, const std::shared_ptr<PlayerFighter>& owner,
                       std::shared_ptr<BattleContext> bcontext)
    : EventsUser(world, owner), _data(std::move(data)), _upgrade(NoUpgrade), _card(deckCard)
{
    // EnergyCostBase's text, built from the deck card's cost by the parameter itself.
    _energyCostParam = _card ? Tidewell::MakeObject<ModifiableParam>(world, _card->EnergyCost())
                             : Tidewell::MakeObject<ModifiableParam>(world, EnergyCostBase());
    SetFlag(EBattleCardFlag::Allowed, true);
    // Initialize's steps, with the reads a constructor's calls would make of the card's own members
    // (no override answers them yet) taken from where they lie: every card of a battle's deck is
    // made at its deal, and each look-up of the owner takes and lets go of one.
    _bcontext = std::move(bcontext);
    if (owner == nullptr) {
        Core::Log::Error("No owner");
        return;
    }
    Bind(owner, true);
}

BattleCard::~BattleCard() = default;

void BattleCard::Initialize(std::shared_ptr<BattleContext> bcontext)
{
    _bcontext = std::move(bcontext);
    const auto owner = Owner();
    if (owner == nullptr) {
        Core::Log::Error("No owner");
        return;
    }
    Bind(owner, false);
}

void BattleCard::Bind(const std::shared_ptr<PlayerFighter>& owner, bool made)
{
    const auto self = SelfOwner(*this);
    if (_wrapper) {
        _wrapper->OnDestroy();
        _wrapper.reset();
    }
    if (_bcontext)
        _wrapper = made ? MakeCardWrapper(_bcontext, self, _card) : MakeCardWrapper(_bcontext, self);
    Tidewell::IWorld* world = World();
    // The post asked for once: a card is made at every deal of a battle's deck.
    if (Tidewell::WorldPost* post = world != nullptr && world->CanSubscribe() ? world->Post() : nullptr) {
        const auto id = static_cast<std::int32_t>(Id());
        // Bound again, the card still hears each turn end once.
        post->UnsubscribeAll(id);
        // Its turn's end marks the card's cost changed and tells the views, no more.
        post->SubscribeWeakLent<EndTurnEvent>(id, self, &BattleCard::OnEndTurn, owner);
    }
    if (_energyCostParam)
        _energyCostParam->Initialize();
    // The context is made when first asked for, below the fighter's context of now.
    _context.reset();
    if (made)
        _contextParent = owner->Context();
    else
        _contextParent = ContextSupport::ContextOf(Fighter());
    _contextDue = true;
}

const std::shared_ptr<BattleCardContext>& BattleCard::OwnContext() const
{
    if (_contextDue) {
        _contextDue = false;
        _context = Sys::MakeShared<BattleCardContext>(SelfOwner(*this), std::move(_contextParent));
        _contextParent.reset();
    }
    return _context;
}

const std::shared_ptr<Resources::Card>& BattleCard::Data() const { return _card ? _card->Data() : _data; }

std::int32_t BattleCard::Upgrade() const
{
    if (_upgrade != NoUpgrade)
        return _upgrade;
    return _card ? _card->Upgrade() : 0;
}

std::int32_t BattleCard::NextUpgrade() const { return Sys::WrappingAdd(Upgrade(), 1); }

std::int32_t BattleCard::UpgradeMax() const
{
    if (_card)
        return _card->UpgradeMax();
    const auto data = Data();
    return data ? data->MaxUpgrade : 0;
}

std::int32_t BattleCard::UpgradeAllowed() const
{
    if (_card)
        return _card->UpgradeAllowed();
    const auto data = Data();
    return data ? data->MaxUpgrade : 0;
}

bool BattleCard::IsUpgraded() const
{
    return (_card && _card->IsUpgraded()) || (_upgrade != NoUpgrade && _upgrade != 0);
}

bool BattleCard::CanUpgradeTo(std::int32_t value, bool forced) const
{
    const auto data = Data();
    if (data && HasAnyFlag(data->Flags, Resources::ECardFlag::UnlimRaidUpgrades))
        return true;
    return UpgradeMax() >= value && (forced || UpgradeAllowed() >= value);
}

bool BattleCard::SetUpgrade(std::int32_t value, bool forced, bool showBlink)
{
    if (value == Upgrade())
        return true;
    if (value != NoUpgrade && !CanUpgradeTo(value, forced))
        return false;
    _upgrade = value;
    IsDirty(true);
    Notify(showBlink);
    return true;
}

bool BattleCard::SetFlag(EBattleCardFlag flags, bool value)
{
    const EBattleCardFlag next = value ? _flags | flags : _flags & ~flags;
    if (next == _flags)
        return false;
    _flags = next;
    IsDirty(true);
    Notify(false);
    return true;
}

bool BattleCard::IsPlayable() const
{
    const auto data = Data();
    return data && data->IsPlayable() && IsAllowed() && !IsFrozen() && !IsSilenced();
}

bool BattleCard::IsVariableEnergy() const
{
    const auto data = Data();
    return data && data->IsVariableEnergy();
}

bool BattleCard::IsExhaust() const
{
    if (_card && _card->IsExhaust())
        return true;
    // Only a boolean true counts; a script may leave anything under the name. No computed name
    // of the card's answers it, so the stored value is read where it is kept: asked at every card
    // played, without a copy made and let go, and without a hash for a card that stores nothing.
    const Common::VariableMap& stored = Common::WorldVariableHost::Values();
    if (stored.Count() != 0) {
        const Sys::Box* own = stored.Find(Resources::Card::ExhaustVariableName);
        if (own && own->Is<bool>() && own->Get<bool>())
            return true;
    }
    // An empty text is false (Eval's answer for it) and most cards' texts are empty.
    const auto& data = Data();
    return data && !data->Exhaust.empty() && Eval(data->Exhaust).Bool();
}

bool BattleCard::IsInnate() const
{
    if (_card && _card->IsInnate())
        return true;
    const auto& data = Data();
    return data && !data->Innate.empty() && Eval(data->Innate).Bool();
}

std::shared_ptr<PlayerCardEntry> BattleCard::Entry() const { return Sys::MakeShared<PlayerCardEntry>(Data(), Upgrade()); }

void BattleCard::DialogChoice(std::int32_t value) { WorldObject::Set(_dialogChoice, value); }

void BattleCard::XCardBonus(std::int32_t value) { WorldObject::Set(_xBonus, value); }

std::string BattleCard::EnergyCostBase() const
{
    if (_card)
        return std::to_string(_card->EnergyCost());
    const auto data = Data();
    return data ? data->EnergyCost : std::string();
}

std::int32_t BattleCard::EnergyCost() const
{
    if (!_energyCostParam)
        return 0;
    // Without a context Eval gives false whatever the text, so only a card with one reads it.
    std::int32_t plain = 0;
    if (_energyCostParam->PlainValue(plain) && HasContext())
        return plain;
    return Eval(_energyCostParam->Value()).Int32();
}

bool BattleCard::IsEnergyCostModified() const
{
    const auto data = Data();
    return EnergyCost() != Eval(data ? data->EnergyCost : std::string()).Int32();
}

void BattleCard::SetEnergyCost(const std::string& formula, std::uint32_t turns)
{
    if (_energyCostParam)
        NotifyIf(_energyCostParam->ModifyBaseValue(formula, turns));
}

void BattleCard::ResetEnergyCost() { SetEnergyCost(std::string(), ModifiableParam::LifetimeForGood); }

void BattleCard::AddEnergyCostMultiplier(const std::string& formula, std::uint32_t turns)
{
    if (_energyCostParam)
        NotifyIf(_energyCostParam->AddMultiplier(formula, turns));
}

void BattleCard::RemoveEnergyCostMultiplier(const std::string& formula)
{
    if (_energyCostParam)
        NotifyIf(_energyCostParam->RemoveMultiplier(formula));
}

void BattleCard::OnCardUsed()
{
    if (_energyCostParam)
        NotifyIf(_energyCostParam->OnCardUsed());
}

void BattleCard::OnEndTurn(const EndTurnEvent&)
{
    if (_energyCostParam)
        NotifyIf(_energyCostParam->OnEndTurn());
    if (_wrapper)
        _wrapper->OnEndTurn();
}

std::int32_t BattleCard::StartApply(std::shared_ptr<Common::BaseContext> context, const FighterPtr& target)
{
    return _wrapper ? _wrapper->StartApply(std::move(context), target) : 0;
}

void BattleCard::Apply(FighterSequence targets)
{
    if (_wrapper)
        _wrapper->Apply(std::move(targets));
}

void BattleCard::FinishApply()
{
    if (_wrapper)
        _wrapper->FinishApply();
}

Platform::Expressions::DynamicValue BattleCard::Eval(const std::string& formula) const
{
    // An empty text is false in any context (most cards' innate and exhaust texts).
    return !formula.empty() && HasContext() ? OwnContext()->Eval(formula) : DynamicValue::False;
}

bool BattleCard::EvalVariable(std::string_view name, DynamicValue& value) const
{
    Sys::Box box;
    if (!Get(name, box))
        return false;
    value = DynamicValue(box);
    return true;
}

bool BattleCard::GetEmbeddedVariable(std::string_view name, Sys::Box& value) const
{
    if (name == "upgrade") {
        value = Sys::Box::From(Upgrade());
        return true;
    }
    if (name == "is_max_upgrade") {
        const auto data = Data();
        value = Sys::Box::From(Upgrade() >= (data ? data->MaxUpgrade : 0));
        return true;
    }
    if (name == "innate") {
        value = Sys::Box::From(IsInnate());
        return true;
    }
    if (name == "exhaust") {
        value = Sys::Box::From(IsExhaust());
        return true;
    }
    if (name == "x_bonus") {
        value = Sys::Box::From(_xBonus);
        return true;
    }
    if (name == "cost") {
        value = Sys::Box::From(EnergyCost());
        return true;
    }
    if (name == "cost_base") {
        value = Eval(EnergyCostBase()).Value();
        return true;
    }
    return EventsUser::GetEmbeddedVariable(name, value);
}

namespace {

std::shared_ptr<Tidewell::WorldEvent> MakeCardUpdated(std::shared_ptr<Tidewell::WorldObject>&& card, std::uint64_t blink)
{
    auto evt = Sys::MakeShared<CardUpdatedEvent>(std::move(card));
    evt->Flags = blink != 0 ? ECardChangeFlag::ShowBlink : ECardChangeFlag::None;
    return evt;
}

} // namespace

void BattleCard::Notify(bool showBlink)
{
    // Only views hear it, and a world no one reads has none: most notices are then left unmade,
    // those sent inside a delivery (at a turn's end) too.
    if (Tidewell::IWorld* world = World())
        world->SendMade<CardUpdatedEvent>(*this, showBlink ? 1 : 0, &MakeCardUpdated);
}

void BattleCard::OnDestroy()
{
    EventsUser::OnDestroy();
    if (_energyCostParam)
        _energyCostParam->Destroy();
    if (_wrapper) {
        _wrapper->OnDestroy();
        _wrapper.reset();
    }
}

template <>
void EventsUser<PlayerFighter>::SysDescribe(Sys::TypeBuilder<EventsUser>& t)
{
    t.template Generic<PlayerFighter>("Vorlenmark.Raid.EventsUser`1").Module("Raid.Logic").Abstract();
    t.Base<Common::WorldVariableHost>();
    t.Field("_owner", &EventsUser::_owner).NonPublic().SerializeField();
}
template <>
const Sys::TypeInfo& EventsUser<PlayerFighter>::SysStaticType()
{
    return Sys::TemplateRegistration<EventsUser>();
}

SYS_DEFINE_TYPE_OF(EBattleCardFlag, "Vorlenmark.Raid.EBattleCardFlag")
{
    using E = EBattleCardFlag;
    t.Module("Raid.Logic").Flags();
    t.Member("None", E::None).Member("Allowed", E::Allowed).Member("Frozen", E::Frozen).Member("Silenced", E::Silenced);
}

BattleCard::Factory BattleCard::RegisterFactory(Factory factory) noexcept { return MakerSlot<Factory>().exchange(factory); }

std::shared_ptr<BattleCard> BattleCard::Create(Tidewell::IWorld& world, const std::shared_ptr<Raid::DeckCard>& card,
                                               const std::shared_ptr<Resources::Card>& data,
                                               const std::shared_ptr<PlayerFighter>& owner,
                                               const std::shared_ptr<BattleContext>& bcontext)
{
    if (const Factory maker = MakerSlot<Factory>().load())
        return maker(world, card, data, owner, bcontext);
    return Tidewell::MakeObject<BattleCard>(world, card, data, owner, bcontext);
}

} // namespace Raid

SYS_DEFINE_TYPE(Raid::BattleCard, "Vorlenmark.Raid.BattleCard")
{
    using Raid::BattleCard;
    t.Module("Raid.Logic").Base<Raid::EventsUser<Raid::PlayerFighter>>();
    t.Field("_data", &BattleCard::_data).NonPublic().SerializeField();
    t.Field("_upgrade", &BattleCard::_upgrade).NonPublic().SerializeField();
    t.Field("_card", &BattleCard::_card).NonPublic().SerializeField();
    t.Field("_flags", &BattleCard::_flags).NonPublic().SerializeField();
    t.Field("_dialogChoice", &BattleCard::_dialogChoice).NonPublic().SerializeField();
    t.Field("_xBonus", &BattleCard::_xBonus).NonPublic().SerializeField();
    t.Field("_energyCostParam", &BattleCard::_energyCostParam).NonPublic().SerializeField();
}
