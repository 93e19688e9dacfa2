#include "Raid/Logic/Events/EventScripts.h"

#include "Raid/Logic/Events/Event.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/ScriptContexts.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Random/IRandom.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid::Scripts::Events {

namespace {

using Resources::EStat;
constexpr const char* LeaveFinal = "LeaveFinal";

// The services every choice uses, over a script's context.
class Choice {
public:
    explicit Choice(IEventContext& ctx) : _ctx(ctx), _event(ctx.Event()), _player(ctx.Player()) {}

    const std::shared_ptr<Raid::Player>& Player() const noexcept { return _player; }
    std::int32_t Int(const std::string& formula) const { return _ctx.Eval(formula).Int32(); }

    // Through the battle environment: a health change reaches the player as a hit.
    void ChangeThroughEnv(EStat stat, std::int32_t amount) const
    {
        if (_player)
            _ctx.ChangeStat(_player, stat, amount, _player, _event);
    }
    void ChangeDirect(EStat stat, std::int32_t amount) const
    {
        if (_player)
            _player->ChangeStat(stat, amount, _player, _event, true);
    }
    void Gain(EStat stat, const std::string& formula, bool direct) const { Change(stat, Int(formula), direct); }
    void Pay(EStat stat, const std::string& formula, bool direct) const
    {
        Change(stat, Sys::WrappingNeg(Int(formula)), direct);
    }
    void GiveCard(const std::shared_ptr<Resources::Card>& card) const
    {
        if (card && _player)
            _player->Give(card, 0, Resources::ECardPriority::NotSet, true);
    }
    void GiveRelic(const std::shared_ptr<Resources::Relic>& relic, bool sendEvent = true) const
    {
        if (relic && _player)
            _player->Give(relic, 0, sendEvent, true);
    }
    void Block(std::int32_t id) const
    {
        if (_event)
            _event->ChoicesBlockId(id);
    }
    // The event ends; a handled choice still answers true.
    bool Finish() const
    {
        _ctx.Finish();
        return true;
    }
    bool Then(std::int32_t id) const
    {
        Block(id);
        return true;
    }

private:
    void Change(EStat stat, std::int32_t amount, bool direct) const
    {
        if (direct)
            ChangeDirect(stat, amount);
        else
            ChangeThroughEnv(stat, amount);
    }

    IEventContext& _ctx;
    std::shared_ptr<Raid::Event> _event;
    std::shared_ptr<Raid::Player> _player;
};

constexpr bool Direct = true;
constexpr bool ThroughEnv = false;

// Removes the picked cards from the run deck (a card no longer there is skipped).
void RemovePicked(const Choice& choice, const std::vector<CardDialogEntry>& picked)
{
    if (!choice.Player())
        return;
    for (const auto& entry : picked)
        choice.Player()->RemoveCard(entry.Id);
}

// Keeps an amount fixed when the event starts, so a later change of the formula's inputs does not
// move it.
void FixAmount(EventScript& script, const char* variable, const std::string& formula)
{
    IEventContext& ctx = script.Ctx();
    ctx.Set(variable, Sys::Box::From(ctx.Eval(formula).Int32()));
}

// The amount FixAmount kept; 0 when the start never kept one (its hook failed).
std::int32_t FixedAmount(EventScript& script, const char* variable)
{
    const auto evt = script.Ctx().Event();
    const std::string_view name = std::string_view(variable).substr(std::string_view("event.").size());
    Sys::Box value;
    if (!evt || !evt->Get(name, value))
        return 0;
    const auto* amount = value.TryGet<std::int32_t>();
    return amount ? *amount : 0;
}

} // namespace

std::vector<const Sys::TypeInfo*> EventScriptTypes()
{
    return {&Sys::TypeOf<GoldenIdol>(),     &Sys::TypeOf<Mushrooms>(),  &Sys::TypeOf<ShiningLight>(),
            &Sys::TypeOf<TheCleric>(),      &Sys::TypeOf<TheSsssserpent>(), &Sys::TypeOf<WingStatue>(),
            &Sys::TypeOf<WorldOfGoop>()};
}

// ---- CardDialogEvent ----

void CardDialogEvent::OnInit(IEventContext& ctx)
{
    EventScript::OnInit(ctx);
    const Sys::Box choice = ctx.Get(ChoiceVar, Sys::Box());
    const auto* text = choice.TryGet<std::string>();
    if (text == nullptr)
        return;
    if (auto callback = GetCallback(*text))
        ctx.RestoreCardDialog(std::move(callback));
}

CardDialogCallback CardDialogEvent::GetCallback(const std::string&) { return nullptr; }

void CardDialogEvent::ShowDialog(const std::string& choice, const std::function<void(CardDialogCallback)>& open)
{
    IEventContext& ctx = Ctx();
    ctx.Set(ChoiceVar, Sys::Box::From(choice));
    if (const auto evt = ctx.Event()) {
        evt->ChoicesBlockId(Raid::Event::DialogBlockId);
        evt->CurrentChoice(choice);
    }
    open(GetCallback(choice));
}

void CardDialogEvent::ShowCardsDialog(CardDialogCallback callback, const std::vector<std::shared_ptr<DeckCard>>& cards,
                                      std::int32_t amountMin, std::int32_t amountMax)
{
    std::vector<CardDialogEntry> candidates;
    candidates.reserve(cards.size());
    for (const auto& card : cards)
        candidates.push_back(CardDialogEntry{card->Id(), card->Data(), card->Upgrade()});
    Ctx().ShowCardDialog(std::move(candidates), amountMin, amountMax, std::move(callback));
}

void CardDialogEvent::ShowDeckDialog(const std::string& choice)
{
    ShowDialog(choice, [this](CardDialogCallback callback) {
        const auto player = Ctx().Player();
        if (player)
            ShowCardsDialog(std::move(callback), player->Cards(), 0, 1);
    });
}

// ---- The scripts without card dialogs ----

bool GoldenIdol::OnChoice(const std::string& codename)
{
    const Choice choice(Ctx());
    if (codename == "Take") {
        choice.GiveRelic(Reward);
        return choice.Then(ConsequencesBlockId);
    }
    if (codename == "Leave")
        return choice.Then(LeaveBlockId);
    if (codename == "Outrun") {
        choice.GiveCard(Curse);
        return choice.Then(OutrunBlockId);
    }
    if (codename == "Smash") {
        choice.Pay(EStat::Health, SmashDamage, Direct);
        return choice.Then(SmashBlockId);
    }
    if (codename == "Hide") {
        choice.Pay(EStat::HealthMax, HideMaxHealthAddon, Direct);
        return choice.Then(HideBlockId);
    }
    if (codename == LeaveFinal)
        return choice.Finish();
    return false;
}

bool Mushrooms::OnChoice(const std::string& codename)
{
    const Choice choice(Ctx());
    if (codename == "Fight") {
        std::vector<Resources::CreatureInfo> creatures;
        if (FightCreature) {
            const std::int32_t amount = choice.Int(FightCreaturesAmount);
            const std::int32_t upgrade = choice.Int(FightCreaturesUpgrade);
            for (std::int32_t i = 0; i < amount; ++i) {
                Resources::CreatureInfo info;
                info.Data = FightCreature;
                info.Upgrade = upgrade;
                creatures.push_back(std::move(info));
            }
        }
        Ctx().StartBattle(FightKind, std::move(creatures), PossibleShards, RewardsPack);
        return true;
    }
    if (codename == "Stomp")
        return choice.Then(FightResultsBlockId);
    if (codename == "Eat") {
        choice.Gain(EStat::Health, EatHealthAmount, Direct);
        choice.GiveCard(Curse);
        choice.GiveRelic(CurseRelic, false);
        return choice.Then(EatResultsBlockId);
    }
    if (codename == LeaveFinal)
        return choice.Finish();
    return false;
}

bool ShiningLight::OnChoice(const std::string& codename)
{
    const Choice choice(Ctx());
    if (codename == "Enter") {
        choice.Pay(EStat::Health, EnterHealthAddon, ThroughEnv);
        const std::int32_t wanted = choice.Int(EnterUpgradeAmount);
        if (const auto& player = choice.Player()) {
            auto pool = player->UpgradableCards();
            Sys::IRandom& random = *Ctx().Random();
            for (std::int32_t made = 0; made < wanted && !pool.empty(); ++made) {
                const auto index = static_cast<std::size_t>(Platform::MathUtils::RandomExtensions::Range(
                    random, 0, static_cast<std::int32_t>(pool.size())));
                player->UpgradeCard(pool[index], false);
                pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
            }
        }
        return choice.Then(EnterResultsBlockId);
    }
    if (codename == "Leave")
        return choice.Then(LeaveResultsBlockId);
    if (codename == LeaveFinal)
        return choice.Finish();
    return false;
}

bool TheSsssserpent::OnChoice(const std::string& codename)
{
    const Choice choice(Ctx());
    if (codename == "Agree") {
        choice.Gain(EStat::Silver, AgreeSilverAmount, Direct);
        choice.GiveCard(Curse);
        return choice.Then(AgreeResultsBlockId);
    }
    if (codename == "Disagree")
        return choice.Then(DisagreeResultsBlockId);
    if (codename == LeaveFinal)
        return choice.Finish();
    return false;
}

void WorldOfGoop::OnStart() { FixAmount(*this, SilverVar, LeaveSilverAmount); }

bool WorldOfGoop::OnChoice(const std::string& codename)
{
    const Choice choice(Ctx());
    if (codename == "Gather") {
        choice.Gain(EStat::Silver, GatherSilverAmount, Direct);
        choice.Pay(EStat::Health, GatherHealthAmount, Direct);
        return choice.Then(GatherResultsBlockId);
    }
    if (codename == "Leave") {
        choice.ChangeDirect(EStat::Silver, Sys::WrappingNeg(FixedAmount(*this, SilverVar)));
        return choice.Then(LeaveResultsBlockId);
    }
    if (codename == LeaveFinal)
        return choice.Finish();
    return false;
}

// ---- The card-dialog scripts ----

bool TheCleric::OnChoice(const std::string& codename)
{
    const Choice choice(Ctx());
    if (codename == "Heal") {
        choice.Pay(EStat::Silver, HealSilverAmount, Direct);
        choice.Gain(EStat::Health, HealHealthAmount, Direct);
        return choice.Then(HealResultsBlockId);
    }
    if (codename == "Purify") {
        ShowDeckDialog(codename);
        return true;
    }
    if (codename == "Leave")
        return choice.Then(LeaveResultsBlockId);
    if (codename == LeaveFinal)
        return choice.Finish();
    return false;
}

CardDialogCallback TheCleric::GetCallback(const std::string& choice)
{
    if (choice == "Purify")
        return [this](const std::vector<CardDialogEntry>& picked) { OnPurify(picked); };
    return nullptr;
}

void TheCleric::OnPurify(const std::vector<CardDialogEntry>& picked)
{
    const Choice choice(Ctx());
    if (picked.empty()) {
        choice.Block(Raid::Event::StartBlockId);
        return;
    }
    choice.Pay(EStat::Silver, PurifySilverAmount, Direct);
    RemovePicked(choice, picked);
    choice.Block(PurifyResultsBlockId);
}

void WingStatue::OnStart() { FixAmount(*this, SilverVar, DestroySilverAmount); }

bool WingStatue::OnChoice(const std::string& codename)
{
    const Choice choice(Ctx());
    if (codename == "Pray") {
        ShowDeckDialog(codename);
        return true;
    }
    if (codename == "Destroy") {
        choice.ChangeDirect(EStat::Silver, FixedAmount(*this, SilverVar));
        return choice.Then(DestroyResultsBlockId);
    }
    if (codename == "Leave")
        return choice.Then(LeaveResultsBlockId);
    if (codename == LeaveFinal)
        return choice.Finish();
    return false;
}

CardDialogCallback WingStatue::GetCallback(const std::string& choice)
{
    if (choice == "Pray")
        return [this](const std::vector<CardDialogEntry>& picked) { OnPray(picked); };
    return nullptr;
}

void WingStatue::OnPray(const std::vector<CardDialogEntry>& picked)
{
    const Choice choice(Ctx());
    if (picked.empty()) {
        choice.Block(Raid::Event::StartBlockId);
        return;
    }
    choice.Pay(EStat::Health, PrayHealthAmount, Direct);
    RemovePicked(choice, picked);
    choice.Block(PrayResultsBlockId);
}

} // namespace Raid::Scripts::Events

using namespace Raid::Scripts::Events;

#define RAID_EVENT_SCRIPT(Name, BaseClass)                                                                             \
    SYS_DEFINE_TYPE(Raid::Scripts::Events::Name, "Vorlenmark.Raid.Scripts.Events." #Name)                              \
    {                                                                                                                  \
        t.Module("Raid.Logic").Base<BaseClass>();                                                                      \
        Describe##Name(t);                                                                                             \
    }
#define RAID_EVENT_FIELD(Name, F) t.Field(#F, &Name::F).SerializeField()

namespace {

void DescribeGoldenIdol(Sys::TypeBuilder<GoldenIdol>& t)
{
    RAID_EVENT_FIELD(GoldenIdol, SmashDamage);
    RAID_EVENT_FIELD(GoldenIdol, HideMaxHealthAddon);
    RAID_EVENT_FIELD(GoldenIdol, Reward);
    RAID_EVENT_FIELD(GoldenIdol, Curse);
}
void DescribeMushrooms(Sys::TypeBuilder<Mushrooms>& t)
{
    RAID_EVENT_FIELD(Mushrooms, FightKind);
    RAID_EVENT_FIELD(Mushrooms, EatHealthPercent);
    RAID_EVENT_FIELD(Mushrooms, EatHealthAmount);
    RAID_EVENT_FIELD(Mushrooms, Curse);
    RAID_EVENT_FIELD(Mushrooms, CurseRelic);
    RAID_EVENT_FIELD(Mushrooms, FightCreature);
    RAID_EVENT_FIELD(Mushrooms, FightCreaturesAmount);
    RAID_EVENT_FIELD(Mushrooms, FightCreaturesUpgrade);
    RAID_EVENT_FIELD(Mushrooms, RewardsPack);
    RAID_EVENT_FIELD(Mushrooms, PossibleShards);
}
void DescribeShiningLight(Sys::TypeBuilder<ShiningLight>& t)
{
    RAID_EVENT_FIELD(ShiningLight, EnterUpgradeAmount);
    RAID_EVENT_FIELD(ShiningLight, EnterHealthAddon);
}
void DescribeTheCleric(Sys::TypeBuilder<TheCleric>& t)
{
    RAID_EVENT_FIELD(TheCleric, HealSilverAmount);
    RAID_EVENT_FIELD(TheCleric, HealHealthAmount);
    RAID_EVENT_FIELD(TheCleric, PurifySilverAmount);
}
void DescribeTheSsssserpent(Sys::TypeBuilder<TheSsssserpent>& t)
{
    RAID_EVENT_FIELD(TheSsssserpent, AgreeSilverAmount);
    RAID_EVENT_FIELD(TheSsssserpent, Curse);
}
void DescribeWingStatue(Sys::TypeBuilder<WingStatue>& t)
{
    RAID_EVENT_FIELD(WingStatue, PrayHealthAmount);
    RAID_EVENT_FIELD(WingStatue, DestroySilverAmount);
}
void DescribeWorldOfGoop(Sys::TypeBuilder<WorldOfGoop>& t)
{
    RAID_EVENT_FIELD(WorldOfGoop, GatherHealthAmount);
    RAID_EVENT_FIELD(WorldOfGoop, GatherSilverAmount);
    RAID_EVENT_FIELD(WorldOfGoop, LeaveSilverAmount);
}

} // namespace

SYS_DEFINE_TYPE(Raid::Scripts::Events::CardDialogEvent, "Vorlenmark.Raid.Scripts.Events.CardDialogEvent")
{
    t.Module("Raid.Logic").Base<Raid::EventScript>().Abstract();
}
RAID_EVENT_SCRIPT(GoldenIdol, Raid::EventScript)
RAID_EVENT_SCRIPT(Mushrooms, Raid::EventScript)
RAID_EVENT_SCRIPT(ShiningLight, Raid::EventScript)
RAID_EVENT_SCRIPT(TheCleric, CardDialogEvent)
RAID_EVENT_SCRIPT(TheSsssserpent, Raid::EventScript)
RAID_EVENT_SCRIPT(WingStatue, CardDialogEvent)
RAID_EVENT_SCRIPT(WorldOfGoop, Raid::EventScript)
