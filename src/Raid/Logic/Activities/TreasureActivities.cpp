/*
 * Produces the loot offers of a raid room, one result per player, and lets players claim or
 * re-roll them. The base activity keeps the joined players and the shared result set, and counts
 * as finished while that set is missing or empty. The treasure room draws from the battle
 * context's generator, while the two relic offers run on a generator started from a stored seed,
 * so that a re-roll continues from state the activity keeps. Player::ReRollLoot drives a re-roll
 * from outside: it reads the price, takes the payment unless the re-roll is free, replaces the
 * offer and then counts it.
 */
#include "Raid/Logic/Activities/TreasureActivities.h"

#include <algorithm>
#include <limits>

#include "Common/Logic/Rewards/VillageData.h"
#include "Raid/Logic/Level/Level.h"
#include "Raid/Logic/Loot/BattleLoot.h"
#include "Raid/Logic/Loot/LootResults.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Random/Random.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

namespace {

constexpr float Infinity = std::numeric_limits<float>::infinity();

// A new offer for the player from the generator the stored seed starts, then the next seed.
template <class MakeOffer>
void ReRollOffer(LootingActivity& activity, const std::shared_ptr<Player>& player, std::int32_t& seed,
                 MakeOffer&& makeOffer)
{
    // The activity must still belong to a world, because the pointer is dereferenced unchecked.
    Tidewell::IWorld& world = *activity.World();
    // The generator lives for this one call, so the new offer follows from the stored seed and the
    // player's state at this moment, not from other draws in the raid.
    Sys::Random rnd(seed);
    // An activity may hold no results yet, and the offer below needs a set to go into.
    if (!activity.Results())
        activity.Results(Tidewell::MakeObject<LootResults>(world));
    activity.Results()->Set(player, makeOffer(world, rnd));
    // Drawn after the offer has used the generator. Without this step the next re-roll would start
    // from the same seed and repeat the same random sequence.
    seed = rnd.Next();
    activity.IsDirty(true);
}

// Builds the opening offers. The result set is created even for an empty player list, so the
// caller gets an empty set and not null. The callbacks here share one generator, so the order of
// the players decides which draws each one gets.
template <class MakeOffer>
std::shared_ptr<LootResults> OffersOf(Tidewell::IWorld& world, const std::vector<std::shared_ptr<Player>>& players,
                                      MakeOffer&& makeOffer)
{
    auto results = Tidewell::MakeObject<LootResults>(world);
    for (const auto& player : players)
        results->Add(player, makeOffer(player));
    return results;
}

} // namespace

// ---- LootingActivity ----

LootingActivity::LootingActivity(Sys::Blank b) noexcept : Activity(b) {}

LootingActivity::LootingActivity(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location)
    : Activity(world, location)
{
}

LootingActivity::~LootingActivity() = default;

// Missing results and fully claimed results both count as finished, so a room whose generation
// gave nothing never holds the players up.
bool LootingActivity::IsFinished() const
{
    return !_results || _results->IsEmpty();
}

bool LootingActivity::IsAllowed(const std::shared_ptr<Player>& player) const
{
    return _results && _results->IsAllowed(player);
}

// A second join of the same player returns false and leaves the activity unmarked, since nothing
// changed.
bool LootingActivity::Join(const std::shared_ptr<Player>& player)
{
    if (!_players.TryAdd(player, false))
        return false;
    IsDirty(true);
    return true;
}

// Removes the player from the joined list alone; the player's offer stays in the results. Returns
// false for a player that had not joined.
bool LootingActivity::Leave(const std::shared_ptr<Player>& player, bool)
{
    if (!_players.Remove(player))
        return false;
    IsDirty(true);
    return true;
}

// Failed covers both missing results and a refused claim. Finished describes the whole room: it is
// returned when this claim empties the set for everybody, while Pending means that something is
// left, perhaps for another player.
ELootResult LootingActivity::ClaimLoot(const std::shared_ptr<Player>& player, const std::string& location,
                                       const Sys::Array<std::int32_t>& cardIndices,
                                       const Sys::Array<std::int32_t>& potionIndices,
                                       const Sys::Array<std::int32_t>& relicIndices,
                                       const Sys::Array<std::int32_t>& tokenIndices,
                                       const Sys::Array<std::int32_t>& currencyIndices)
{
    if (!_results ||
        !_results->Claim(player, location, cardIndices, potionIndices, relicIndices, tokenIndices, currencyIndices))
        return ELootResult::Failed;
    return _results->IsEmpty() ? ELootResult::Finished : ELootResult::Pending;
}

bool LootingActivity::ReRollLoot(const std::shared_ptr<Player>&, const std::shared_ptr<BattleContext>&)
{
    return false;
}

// A price of zero silver, which the relic offers also fall back on when they are asked without a
// player.
Common::Resources::PriceEntry LootingActivity::GetReRollPrice(const std::shared_ptr<Player>&) const
{
    return {Common::Resources::CurrencyEntry::Silver, 0, {}};
}

// Looks for an entry by player id in the results, not in the joined list, so a player with an
// offer is found before joining.
bool LootingActivity::FindPlayer(const Player& player) const
{
    return _results && _results->FindPlayer(player.PlayerId()) != nullptr;
}

// The result set is a world object of its own, so it is destroyed explicitly along with the
// activity.
void LootingActivity::OnDestroy()
{
    Activity::OnDestroy();
    if (_results)
        _results->Destroy();
}

// ---- TreasureRoom ----

TreasureRoom::TreasureRoom(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location,
                           const std::shared_ptr<BattleContext>& context,
                           const std::vector<std::shared_ptr<Player>>& players)
    : LootingActivity(world, location)
{
    auto [type, results] = GenerateLoot(world, location, context, players);
    _type = type;
    // May be null when no drop rate could be drawn; the room then counts as finished from the
    // start.
    Results(std::move(results));
}

std::pair<Resources::EChest, std::shared_ptr<LootResults>> TreasureRoom::GenerateLoot(
    Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>&, const std::shared_ptr<BattleContext>& context,
    const std::vector<std::shared_ptr<Player>>& players)
{
    const auto env = context ? context->Env() : nullptr;
    BattleLootGenerator chests(world, context, env ? env->DropOptions() : nullptr);
    // Without a context there is no generator to draw from, so the rate stays null and the room
    // ends up with chest type None and no results.
    const auto rate = context ? chests.GenerateDropRate(*context->Random()) : nullptr;
    if (!rate)
        return {Resources::EChest::None, nullptr};
    auto results = Tidewell::MakeObject<LootResults>(world);
    for (const auto& player : players) {
        // Dormant players get no entry at all, and no random draws are spent on them.
        if (!player || player->IsDormant())
            continue;
        // Silver is drawn before the relics from the same generator. Swapping the two would change
        // the loot that a given generator state leads to.
        const auto silver =
            BattleLootGenerator::GenerateCurrency(*context->Random(), rate->SilverDropProbability, rate->SilverRate);
        // An empty token list stands for none given: every explicit token entry is allowed.
        const auto& allowable = player->Data().AllowableTokens;
        LootGenerator generator(context->Random(), allowable.Length() > 0 ? std::optional(allowable) : std::nullopt);
        std::vector<LootTokenPtr> tokens;
        // Filled by the relic generation below, together with the tokens, so the currencies can be
        // put together only after that call.
        std::int32_t alternative = 0;
        // A copy: the priority split must not shorten the player's own pool.
        auto candidates = player->PData()->LootRelicsByRarity();
        // Captures the loop's player by reference, so it must not be kept beyond this iteration.
        const LootGenerator::CheckDuplicationCallback owned = [&player](const Resources::Relic& relic) {
            return player->HaveRelic(relic);
        };
        auto relics = generator.GenerateRelicsByPriority(*player, candidates, context.get(), rate->Relics,
                                                         rate->PossibleTokens, 1,
                                                         [](const Resources::Relic& relic) {
                                                             return LootGenerator::IsSuitableRelic(relic);
                                                         },
                                                         owned, tokens, alternative);
        std::vector<LootCurrencyPtr> currencies;
        // Each non-zero amount becomes its own entry and the two are not summed: silver 30 with
        // alternative 15 gives two entries, silver 30 with alternative 0 gives one.
        for (const auto amount : {silver, alternative})
            if (amount != 0)
                currencies.push_back(Sys::MakeShared<LootCurrency>(
                    Common::Resources::PriceEntry{Common::Resources::CurrencyEntry::Silver, amount, {}}));
        results->Add(player, Tidewell::MakeObject<LootResult>(world, LootResult::ChoicesUnlimited, Infinity,
                                                              std::vector<LootCardPtr>{}, 0,
                                                              std::vector<LootPotionPtr>{}, 0, std::move(relics), 1,
                                                              std::move(tokens), std::move(currencies)));
    }
    return {rate->Type, results};
}

// ---- The relic offers ----

std::shared_ptr<LootResult> DungeonBuffActivity::GenerateLootResultFromCharacters(Tidewell::IWorld& world,
                                                                                  const std::shared_ptr<Player>& player,
                                                                                  Sys::IRandom& rnd, std::int32_t count,
                                                                                  bool negativeCharacters)
{
    // Plain pointers into the player's own data, valid only while that data is left unchanged
    // during this call.
    std::vector<const VillageCharacterInfo*> characters;
    for (const auto& info : player->Data().VillageCharacters)
        if (info && info->Character && info->Character->IsNegative == negativeCharacters)
            characters.push_back(info.get());
    std::vector<std::shared_ptr<Resources::Relic>> candidates;
    for (const auto* info : characters)
        for (const auto& resource : info->Character->Relics) {
            auto relic = std::dynamic_pointer_cast<Resources::Relic>(resource);
            // A relic listed by several characters enters the pool once, so it has no better
            // chance than the others and cannot be offered twice.
            if (!relic || player->HaveRelic(*relic) ||
                std::find(candidates.begin(), candidates.end(), relic) != candidates.end())
                continue;
            candidates.push_back(std::move(relic));
        }
    // Shuffling before the cut makes the shortened list a random choice; otherwise the first
    // characters' relics would always win.
    Platform::MathUtils::RandomExtensions::Shuffle(rnd, candidates);
    // A negative count is treated as 0. With 5 candidates, a count of 3 keeps 3 and a count of -1
    // keeps none; with 2 candidates and a count of 3 both stay, and the offer is simply shorter.
    if (static_cast<std::int64_t>(candidates.size()) > std::max(count, 0))
        candidates.resize(static_cast<std::size_t>(std::max(count, 0)));
    std::vector<LootRelicPtr> relics;
    // Finds a character for each chosen relic again, because the pool does not record where a
    // relic came from. The first character in list order that offers it is used, and the break
    // keeps one entry per relic. Enchanting takes the same generator, so it has to follow the
    // shuffle to keep the sequence.
    for (const auto& relic : candidates)
        for (const auto* info : characters) {
            const auto& offered = info->Character->Relics;
            if (std::find(offered.begin(), offered.end(), relic) != offered.end()) {
                relics.push_back(BattleLootGenerator::EnchantedRelic(rnd, *info, relic));
                break;
            }
        }
    // A result is returned even when no relic was left to offer, so the player still has an entry.
    return Tidewell::MakeObject<LootResult>(world, 1u, Infinity, std::vector<LootCardPtr>{}, 0,
                                            std::vector<LootPotionPtr>{}, 0, std::move(relics), 1,
                                            std::vector<LootTokenPtr>{}, std::vector<LootCurrencyPtr>{});
}

DungeonBuffActivity::DungeonBuffActivity(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location,
                                         const std::shared_ptr<BattleContext>& context,
                                         const std::vector<std::shared_ptr<Player>>& players, std::int32_t seed)
    : LootingActivity(world, location)
{
    // Without data the count is 0, and every player gets a result with no relics. The count is
    // copied into the activity, so later re-rolls need no context.
    const auto data = context ? context->Data() : nullptr;
    _startingRelicsCount = data ? data->StartingRelicsCount : 0;
    Sys::Random rnd(seed);
    Results(OffersOf(world, players, [&](const std::shared_ptr<Player>& player) {
        return GenerateRelics(world, player, rnd);
    }));
    // Taken after all the players' offers, so the first re-roll starts from a fresh seed and does
    // not replay the opening draws.
    _seed = rnd.Next();
}

std::shared_ptr<LootResult> DungeonBuffActivity::GenerateRelics(Tidewell::IWorld& world,
                                                                const std::shared_ptr<Player>& player,
                                                                Sys::IRandom& rnd) const
{
    return GenerateLootResultFromCharacters(world, player, rnd, _startingRelicsCount, false);
}

bool DungeonBuffActivity::ReRollLoot(const std::shared_ptr<Player>& player, const std::shared_ptr<BattleContext>&)
{
    ReRollOffer(*this, player, _seed,
                [&](Tidewell::IWorld& world, Sys::IRandom& rnd) { return GenerateRelics(world, player, rnd); });
    return true;
}

Common::Resources::PriceEntry DungeonBuffActivity::GetReRollPrice(const std::shared_ptr<Player>& player) const
{
    return player ? player->EnchantmentRerollPrice() : LootingActivity::GetReRollPrice(player);
}

DungeonDebuffActivity::DungeonDebuffActivity(Tidewell::IWorld& world, const std::shared_ptr<Raid::Location>& location,
                                             const std::vector<std::shared_ptr<Player>>& players, std::int32_t seed)
    : LootingActivity(world, location)
{
    Sys::Random rnd(seed);
    Results(OffersOf(world, players, [&](const std::shared_ptr<Player>& player) {
        return GenerateRelics(world, player, rnd);
    }));
    _seed = rnd.Next();
}

std::shared_ptr<LootResult> DungeonDebuffActivity::GenerateRelics(Tidewell::IWorld& world,
                                                                  const std::shared_ptr<Player>& player,
                                                                  Sys::IRandom& rnd) const
{
    // Shares the selection of the other relic offer, but the last argument picks the characters
    // marked as negative.
    return DungeonBuffActivity::GenerateLootResultFromCharacters(world, player, rnd, _count, true);
}

bool DungeonDebuffActivity::ReRollLoot(const std::shared_ptr<Player>& player, const std::shared_ptr<BattleContext>&)
{
    ReRollOffer(*this, player, _seed,
                [&](Tidewell::IWorld& world, Sys::IRandom& rnd) { return GenerateRelics(world, player, rnd); });
    return true;
}

Common::Resources::PriceEntry DungeonDebuffActivity::GetReRollPrice(const std::shared_ptr<Player>& player) const
{
    return player ? player->HexReRollPrice() : LootingActivity::GetReRollPrice(player);
}

// A member of Player (Player/Player.h), defined beside the looting activities it re-rolls.
bool Player::ReRollLoot(bool isFree)
{
    // The cast also gives null when the player is in no activity, so that case is refused here
    // too.
    const auto activity = std::dynamic_pointer_cast<LootingActivity>(_activity);
    if (!activity)
        return false;
    const auto self = SharedFromThisAs<Player>();
    const Common::Resources::PriceEntry price = activity->GetReRollPrice(self);
    // A free re-roll skips both checks. Otherwise the balance is compared first, so with 40 held
    // and a price of 50 no payment is attempted, and a failed payment leaves the offer and the
    // counters as they were.
    if (!isFree && (Item(price.Currency) < price.Amount || !Pay(price, nullptr)))
        return false;
    activity->ReRollLoot(self, _bcontext);
    // Free and paid re-rolls are counted apart, and other looting activities are not counted. The
    // price was read before this point, so a re-roll never affects its own price. The wrapping add
    // keeps an overflow at the upper limit well defined.
    if (std::dynamic_pointer_cast<DungeonBuffActivity>(activity)) {
        if (isFree)
            _status->FreeEnchantmentsReRolls(Sys::WrappingAdd(_status->FreeEnchantmentsReRolls(), 1));
        else
            _status->EnchantmentsReRolls(Sys::WrappingAdd(_status->EnchantmentsReRolls(), 1));
    } else if (std::dynamic_pointer_cast<DungeonDebuffActivity>(activity)) {
        if (isFree)
            _status->FreeHexReRolls(Sys::WrappingAdd(_status->FreeHexReRolls(), 1));
        else
            _status->HexReRolls(Sys::WrappingAdd(_status->HexReRolls(), 1));
    }
    return true;
}

} // namespace Raid

using namespace Raid;

// Registered as abstract, so the concrete rooms below name it as their base. The players and
// results registered here are the state they share.
SYS_DEFINE_TYPE(Raid::LootingActivity, "Vorlenmark.Raid.LootingActivity")
{
    t.Module("Raid.Logic").Base<Activity>().Implements<IJoinableActivity>().Abstract();
    t.Field("_players", &LootingActivity::_players).NonPublic().SerializeField();
    t.Field("_results", &LootingActivity::_results).NonPublic().SerializeField();
}
SYS_DEFINE_TYPE(Raid::TreasureRoom, "Vorlenmark.Raid.TreasureRoom")
{
    t.Module("Raid.Logic").Base<LootingActivity>();
    t.Field("_type", &TreasureRoom::_type).NonPublic().SerializeField();
}
SYS_DEFINE_TYPE(Raid::DungeonBuffActivity, "Vorlenmark.Raid.DungeonBuffActivity")
{
    // The count and the seed are serialized along with the base's fields because a re-roll after a
    // load needs both to build the next offer.
    t.Module("Raid.Logic").Base<LootingActivity>();
    t.Field("_startingRelicsCount", &DungeonBuffActivity::_startingRelicsCount).NonPublic().SerializeField();
    t.Field("_seed", &DungeonBuffActivity::_seed).NonPublic().SerializeField();
}
SYS_DEFINE_TYPE(Raid::DungeonDebuffActivity, "Vorlenmark.Raid.DungeonDebuffActivity")
{
    t.Module("Raid.Logic").Base<LootingActivity>();
    t.Field("_count", &DungeonDebuffActivity::_count).NonPublic().SerializeField();
    t.Field("_seed", &DungeonDebuffActivity::_seed).NonPublic().SerializeField();
}
