#include "Meta/Logic/LiveOps/LiveOpsJson.h"

#include <nlohmann/json.hpp>

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Meta::LiveOpsJson {

namespace {

using Json = nlohmann::json;

template <class T>
void Read(const Json& json, const char* key, T& value)
{
    const auto found = json.find(key);
    if (found == json.end() || found->is_null())
        return;
    try {
        value = found->get<T>();
    } catch (const Json::exception&) {
        throw Sys::FormatException(std::string("Live-ops record member '") + key + "' has the wrong type");
    }
}

template <class E>
void ReadEnum(const Json& json, const char* key, E& value)
{
    auto raw = static_cast<std::int32_t>(value);
    Read(json, key, raw);
    value = static_cast<E>(raw);
}

Json DeckToJson(const Sys::Array<LiveOpsMode::DeckItem>& deck)
{
    auto list = Json::array();
    for (const auto& item : deck)
        list.push_back(ToJson(item));
    return list;
}

void ReadDeck(const Json& json, Sys::Array<LiveOpsMode::DeckItem>& deck)
{
    const auto found = json.find("Deck");
    if (found == json.end() || found->is_null())
        return;
    if (!found->is_array())
        throw Sys::FormatException("Live-ops record member 'Deck' has the wrong type");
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
    return Json{{"Guid", item.Guid}, {"Upgrade", item.Upgrade}};
}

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
    if (const auto* withDeck = dynamic_cast<const LiveOpsState::ParticipantInfoScoredWithDeck*>(&info))
        json["Deck"] = DeckToJson(withDeck->Deck);
    if (const auto* full = dynamic_cast<const LiveOpsState::ParticipantInfo*>(&info)) {
        json["IsFinished"] = full->IsFinished;
        json["Rooms"] = full->Rooms;
    }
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

void FromJson(const Json& json, LiveOpsState::ParticipantInfoBase& info)
{
    Read(json, "Nickname", info.Nickname);
    Read(json, "Level", info.Level);
    ReadEnum(json, "Flags", info.Flags);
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
}

Json ToJson(const DragonHeartState::GroupState& state)
{
    return Json{{"SeasonIdx", state.SeasonIdx}, {"Seed", state.Seed}};
}

DragonHeartState::GroupState DragonHeartGroupStateFromJson(const Json& json)
{
    DragonHeartState::GroupState state;
    Read(json, "SeasonIdx", state.SeasonIdx);
    Read(json, "Seed", state.Seed);
    return state;
}

} // namespace Meta::LiveOpsJson
