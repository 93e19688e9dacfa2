#pragma once
// The live-ops exchange records in the backends' JSON: season records, deck items and the
// participant chain, under the field names the servers use. Reading is lenient about absent
// members (they keep their defaults) and strict about types: a member of the wrong type is a
// Sys::FormatException naming the member.

#include <nlohmann/json_fwd.hpp>

#include "Meta/Logic/LiveOps/DragonHeart.h"
#include "Meta/Logic/LiveOps/LiveOpsState.h"
#include "Meta/Logic/LiveOps/PvpArenaState.h"

namespace Meta::LiveOpsJson {

nlohmann::json ToJson(const LiveOpsMode::SeasonInfoBrief& info);
nlohmann::json ToJson(const LiveOpsMode::DeckItem& item);
// Every member of the record's class chain, base members first.
nlohmann::json ToJson(const LiveOpsState::ParticipantInfoBase& info);

LiveOpsMode::SeasonInfoBrief SeasonInfoFromJson(const nlohmann::json& json);
LiveOpsMode::DeckItem DeckItemFromJson(const nlohmann::json& json);
// Fills the members of the record's own class chain.
void FromJson(const nlohmann::json& json, LiveOpsState::ParticipantInfoBase& info);

nlohmann::json ToJson(const DragonHeartState::GroupState& state);
DragonHeartState::GroupState DragonHeartGroupStateFromJson(const nlohmann::json& json);
// The PvP arena's records. A battle log entry's enemy is read as a ParticipantInfoPvp.
nlohmann::json ToJson(const PvpArenaState::BattleLogItem& item);
nlohmann::json ToJson(const PvpArenaState::ParticipantInfoCopy& info);
nlohmann::json ToJson(const PvpArenaState::GroupState& state);
nlohmann::json ToJson(const PvpArenaState::GroupStateTotal& state);
PvpArenaState::BattleLogItem BattleLogItemFromJson(const nlohmann::json& json);
PvpArenaState::ParticipantInfoCopy ParticipantInfoCopyFromJson(const nlohmann::json& json);
PvpArenaState::GroupState PvpGroupStateFromJson(const nlohmann::json& json);
PvpArenaState::GroupStateTotal PvpGroupStateTotalFromJson(const nlohmann::json& json);

} // namespace Meta::LiveOpsJson
