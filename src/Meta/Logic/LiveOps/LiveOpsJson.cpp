/*
 * Converts the live-ops records to JSON and back: season information, decks, participants, and the
 * group states of the PvP arena and the dragon heart. The writers build whole objects, while the
 * readers start from a default or given record and overwrite what the JSON holds, so most absent
 * or null members keep their earlier value. A member of the wrong type ends the read with a
 * FormatException. Participants are handled through their base class, and the real type of the
 * object decides which members travel. Writer and reader share nothing but the key strings, so a
 * key must change on both sides at once.
 */
#include "Meta/Logic/LiveOps/LiveOpsJson.h"

#include <nlohmann/json.hpp>

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Meta::LiveOpsJson {

namespace {

using Json = nlohmann::json;

// Leaves the value alone when the key is absent or null, which is how the defaults of the records
// survive. On JSON that is not an object, find reports nothing found, so the value stays then too.
template <class T>
void Read(const Json& json, const char* key, T& value)
{
    const auto found = json.find(key);
    if (found == json.end() || found->is_null())
        return;
    // Text where a number is expected throws, but the library converts between kinds of numbers:
    // 2.7 read into an integer gives 2.
    try {
        value = found->get<T>();
    } catch (const Json::exception&) {
        // Turns the library's exception into the one the deck and log checks also throw, so
        // callers have a single type to catch, and adds the key to the message.
        throw Sys::FormatException(std::string("Live-ops record member '") + key + "' has the wrong type");
    }
}

// Enums travel as 32-bit numbers. The raw number starts from the current value, so an absent key
// casts back to the same enumerator.
template <class E>
void ReadEnum(const Json& json, const char* key, E& value)
{
    auto raw = static_cast<std::int32_t>(value);
    Read(json, key, raw);
    value = static_cast<E>(raw);
}

Json DeckToJson(const Sys::Array<LiveOpsMode::DeckItem>& deck)
{
    // Starts as an array so that an empty deck is written as [] and not as null; the reader treats
    // the two differently.
    auto list = Json::array();
    for (const auto& item : deck)
        list.push_back(ToJson(item));
    return list;
}

// An absent or null deck keeps the one already held, while [] replaces it with an empty one.
void ReadDeck(const Json& json, Sys::Array<LiveOpsMode::DeckItem>& deck)
{
    const auto found = json.find("Deck");
    if (found == json.end() || found->is_null())
        return;
    if (!found->is_array())
        throw Sys::FormatException("Live-ops record member 'Deck' has the wrong type");
    // Filled aside and moved in at the end, so an item that throws leaves the old deck whole.
    Sys::Array<LiveOpsMode::DeckItem> items(found->size());
    for (std::size_t i = 0; i < found->size(); ++i)
        items[i] = DeckItemFromJson((*found)[i]);
    deck = std::move(items);
}

} // namespace

Json ToJson(const LiveOpsMode::SeasonInfoBrief& info)
{
    return Json{{"State", static_cast<std::int32_t>(info.State)}, {"EndTime", info.EndTime},   {"Current", info.Current},
                {"RotationTime", info.RotationTime},              {"Seed", info.Seed},         {"Version", info.Version}};
}

Json ToJson(const LiveOpsMode::DeckItem& item)
{
    // The library makes an object of such a list because each element is a pair that begins with a
    // string.
    return Json{{"Guid", item.Guid}, {"Upgrade", item.Upgrade}};
}

// The casts are independent tests, not alternatives: a record gets the members of every listed
// type it derives from. The pointer form of the cast yields null for the others instead of
// throwing.
Json ToJson(const LiveOpsState::ParticipantInfoBase& info)
{
    Json json{{"Nickname", info.Nickname},
              {"Level", info.Level},
              {"Flags", static_cast<std::int32_t>(info.Flags)},
              {"Customization", std::vector<std::uint16_t>(info.Customization.begin(), info.Customization.end())}};
    if (const auto* deckable = dynamic_cast<const LiveOpsState::ParticipantInfoDeckable*>(&info))
        json["Deck"] = DeckToJson(deckable->Deck);
    if (const auto* scored = dynamic_cast<const LiveOpsState::ParticipantInfoScored*>(&info)) {
        json["TimeSpent"] = scored->TimeSpent;
        json["Score"] = scored->Score;
    }
    // Uses the same "Deck" key as the deckable participants above, so the reader needs no hint
    // about which of the two types wrote it.
    if (const auto* withDeck = dynamic_cast<const LiveOpsState::ParticipantInfoScoredWithDeck*>(&info))
        json["Deck"] = DeckToJson(withDeck->Deck);
    if (const auto* full = dynamic_cast<const LiveOpsState::ParticipantInfo*>(&info)) {
        json["IsFinished"] = full->IsFinished;
        json["Rooms"] = full->Rooms;
    }
    if (const auto* pvp = dynamic_cast<const PvpArenaState::ParticipantInfoPvp*>(&info)) {
        json["ScoreGroup"] = pvp->ScoreGroup;
        json["BattlesGroup"] = pvp->BattlesGroup;
        json["DeckId"] = pvp->DeckId;
        json["AttackDeckId"] = pvp->AttackDeckId;
        json["LeagueIdx"] = pvp->LeagueIdx;
        json["DayUid"] = pvp->DayUid;
        json["DefensesAvailable"] = pvp->DefensesAvailable;
    }
    if (const auto* reply = dynamic_cast<const PvpArenaState::FindEnemyReply*>(&info))
        json["UserUid"] = reply->UserUid;
    return json;
}

LiveOpsMode::SeasonInfoBrief SeasonInfoFromJson(const Json& json)
{
    LiveOpsMode::SeasonInfoBrief info;
    ReadEnum(json, "State", info.State);
    Read(json, "EndTime", info.EndTime);
    Read(json, "Current", info.Current);
    Read(json, "RotationTime", info.RotationTime);
    Read(json, "Seed", info.Seed);
    Read(json, "Version", info.Version);
    return info;
}

LiveOpsMode::DeckItem DeckItemFromJson(const Json& json)
{
    LiveOpsMode::DeckItem item;
    Read(json, "Guid", item.Guid);
    Read(json, "Upgrade", item.Upgrade);
    return item;
}

// Fills an object the caller has already created. The JSON carries no type mark, so the caller's
// choice of class decides which members are read; the tests mirror those of the writer.
void FromJson(const Json& json, LiveOpsState::ParticipantInfoBase& info)
{
    Read(json, "Nickname", info.Nickname);
    Read(json, "Level", info.Level);
    ReadEnum(json, "Flags", info.Flags);
    // Unlike the other members, this one is always replaced: the temporary list starts empty, so
    // an absent or null key clears the customization.
    std::vector<std::uint16_t> customization;
    Read(json, "Customization", customization);
    info.Customization = Sys::Array<std::uint16_t>(customization.size());
    std::copy(customization.begin(), customization.end(), info.Customization.begin());
    if (auto* deckable = dynamic_cast<LiveOpsState::ParticipantInfoDeckable*>(&info))
        ReadDeck(json, deckable->Deck);
    if (auto* scored = dynamic_cast<LiveOpsState::ParticipantInfoScored*>(&info)) {
        Read(json, "TimeSpent", scored->TimeSpent);
        Read(json, "Score", scored->Score);
    }
    if (auto* withDeck = dynamic_cast<LiveOpsState::ParticipantInfoScoredWithDeck*>(&info))
        ReadDeck(json, withDeck->Deck);
    if (auto* full = dynamic_cast<LiveOpsState::ParticipantInfo*>(&info)) {
        Read(json, "IsFinished", full->IsFinished);
        Read(json, "Rooms", full->Rooms);
    }
    if (auto* pvp = dynamic_cast<PvpArenaState::ParticipantInfoPvp*>(&info)) {
        Read(json, "ScoreGroup", pvp->ScoreGroup);
        Read(json, "BattlesGroup", pvp->BattlesGroup);
        Read(json, "DeckId", pvp->DeckId);
        Read(json, "AttackDeckId", pvp->AttackDeckId);
        Read(json, "LeagueIdx", pvp->LeagueIdx);
        Read(json, "DayUid", pvp->DayUid);
        Read(json, "DefensesAvailable", pvp->DefensesAvailable);
    }
    if (auto* reply = dynamic_cast<PvpArenaState::FindEnemyReply*>(&info))
        Read(json, "UserUid", reply->UserUid);
}

// The enemy goes through the participant writer, which adds its PvP members by its real type. No
// enemy is written as null, which the reader takes as none.
Json ToJson(const PvpArenaState::BattleLogItem& item)
{
    return Json{{"Time", item.Time},
                {"Enemy", item.Enemy ? ToJson(*item.Enemy) : Json()},
                {"ScoreDelta", item.ScoreDelta},
                {"DeckId", item.DeckId}};
}

Json ToJson(const PvpArenaState::ParticipantInfoCopy& info)
{
    return Json{{"LeagueIdx", info.LeagueIdx},
                {"DefensesAvailable", info.DefensesAvailable},
                {"ScoreGroup", info.ScoreGroup},
                {"Score", info.Score},
                {"DayUid", info.DayUid}};
}

Json ToJson(const PvpArenaState::GroupState& state)
{
    // An object from the start, so an empty log is written as {} and not as null.
    auto log = Json::object();
    // An id without an item is still written, with null, so that the id is not lost on the way
    // back.
    for (const auto& [id, item] : state.BattleLogItems)
        log[std::string(id)] = item ? ToJson(*item) : Json();
    return Json{{"SeasonIdx", state.SeasonIdx},
                {"Seed", state.Seed},
                {"KeysAvailable", state.KeysAvailable},
                {"DefenseBattlesCount", state.DefenseBattlesCount},
                {"DefenseWinsCount", state.DefenseWinsCount},
                {"BattleLogItems", std::move(log)},
                {"Participant", ToJson(state.Participant)}};
}

Json ToJson(const PvpArenaState::GroupStateTotal& state)
{
    return Json{{"SeasonIdx", state.SeasonIdx}, {"Seed", state.Seed}, {"DayIdx", state.DayIdx}};
}

PvpArenaState::BattleLogItem BattleLogItemFromJson(const Json& json)
{
    PvpArenaState::BattleLogItem item;
    Read(json, "Time", item.Time);
    if (const auto enemy = json.find("Enemy"); enemy != json.end() && !enemy->is_null()) {
        // Checked here because the participant reader would find no members in a number or text
        // and quietly leave an enemy made of defaults.
        if (!enemy->is_object())
            throw Sys::FormatException("Live-ops record member 'Enemy' has the wrong type");
        // Created as the PvP type before reading, since that type is what makes the reader take
        // the league, deck and score group members.
        item.Enemy = Sys::MakeShared<PvpArenaState::ParticipantInfoPvp>();
        FromJson(*enemy, *item.Enemy);
    }
    Read(json, "ScoreDelta", item.ScoreDelta);
    Read(json, "DeckId", item.DeckId);
    return item;
}

PvpArenaState::ParticipantInfoCopy ParticipantInfoCopyFromJson(const Json& json)
{
    PvpArenaState::ParticipantInfoCopy info;
    Read(json, "LeagueIdx", info.LeagueIdx);
    Read(json, "DefensesAvailable", info.DefensesAvailable);
    Read(json, "ScoreGroup", info.ScoreGroup);
    Read(json, "Score", info.Score);
    Read(json, "DayUid", info.DayUid);
    return info;
}

PvpArenaState::GroupState PvpGroupStateFromJson(const Json& json)
{
    PvpArenaState::GroupState state;
    Read(json, "SeasonIdx", state.SeasonIdx);
    Read(json, "Seed", state.Seed);
    Read(json, "KeysAvailable", state.KeysAvailable);
    Read(json, "DefenseBattlesCount", state.DefenseBattlesCount);
    Read(json, "DefenseWinsCount", state.DefenseWinsCount);
    if (const auto log = json.find("BattleLogItems"); log != json.end() && !log->is_null()) {
        // The ids are the object's keys; iterating an array instead would give its positions as
        // ids.
        if (!log->is_object())
            throw Sys::FormatException("Live-ops record member 'BattleLogItems' has the wrong type");
        // A null item keeps its id with a null pointer, matching the writer. One malformed item
        // throws and no state is returned at all.
        for (const auto& [id, item] : log->items())
            state.BattleLogItems.Set(id, item.is_null() ? nullptr
                                                        : Sys::MakeShared<PvpArenaState::BattleLogItem>(BattleLogItemFromJson(item)));
    }
    // Without a participant the state keeps its default copy, so the caller cannot tell it from
    // one sent with default values.
    if (const auto participant = json.find("Participant"); participant != json.end() && !participant->is_null())
        state.Participant = ParticipantInfoCopyFromJson(*participant);
    return state;
}

PvpArenaState::GroupStateTotal PvpGroupStateTotalFromJson(const Json& json)
{
    PvpArenaState::GroupStateTotal state;
    Read(json, "SeasonIdx", state.SeasonIdx);
    Read(json, "Seed", state.Seed);
    Read(json, "DayIdx", state.DayIdx);
    return state;
}

Json ToJson(const DragonHeartState::GroupState& state)
{
    return Json{{"SeasonIdx", state.SeasonIdx}, {"Seed", state.Seed}};
}

// Absent members stay 0, as the record declares them: {"SeasonIdx": 4} gives season 4 with seed 0.
DragonHeartState::GroupState DragonHeartGroupStateFromJson(const Json& json)
{
    DragonHeartState::GroupState state;
    Read(json, "SeasonIdx", state.SeasonIdx);
    Read(json, "Seed", state.Seed);
    return state;
}

} // namespace Meta::LiveOpsJson
