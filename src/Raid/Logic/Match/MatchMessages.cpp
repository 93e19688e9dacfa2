/*
 * Describes the match messages, their enums and the nested player record to the runtime type
 * system, and hands out the list of message types. Each definition block receives a builder named
 * t and gives it the module, the base type where there is one, and the members. Fields are read
 * and written in the order of these calls, so a block here and its class in the header have to
 * change together. A new message needs both its own block and an entry in GetTypes.
 */
#include "Raid/Logic/Match/MatchMessages.h"

#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid::Match {

Sys::Array<const Sys::TypeInfo*> MatchCommands::GetTypes()
{
    // Position matters as much as presence: a type inserted before LoadMatchCommand would move it
    // from index 2 to index 3, and every later one with it, so both ends must build from the same
    // list. The enums and PlayerInfo are not listed, since they travel only inside the fields of
    // messages.
    return Sys::Array<const Sys::TypeInfo*>{
        &Sys::TypeOf<JoinMatchCommand>(),       &Sys::TypeOf<JoinMatchReply>(),
        &Sys::TypeOf<LoadMatchCommand>(),       &Sys::TypeOf<CreateWorldCommand>(),
        &Sys::TypeOf<LoadProgressCommand>(),    &Sys::TypeOf<LoadProgressEvent>(),
        &Sys::TypeOf<StartMatchCommand>(),      &Sys::TypeOf<PlayerStepCommand>(),
        &Sys::TypeOf<OverallChangesCommand>(),  &Sys::TypeOf<PlayerToggledCommand>(),
        &Sys::TypeOf<LoadLevelCommand>(),       &Sys::TypeOf<CountdownMatchCommand>(),
        &Sys::TypeOf<UpdateTimeScaleCommand>(), &Sys::TypeOf<UpdateTimeScaleReply>(),
        &Sys::TypeOf<MatchPingCommand>(),       &Sys::TypeOf<MatchPingReply>(),
        &Sys::TypeOf<CommandFailedEvent>(),
    };
}

SYS_DEFINE_TYPE_OF(EJoinResult, "Vorlenmark.Raid.Match.EJoinResult")
{
    using E = EJoinResult;
    t.Module("Raid.Logic");
    t.Member("Ok", E::Ok).Member("IncompatibleProtocol", E::IncompatibleProtocol);
    t.Member("TokenFailed", E::TokenFailed).Member("ChallengeFailed", E::ChallengeFailed);
    t.Member("MatchNotFound", E::MatchNotFound).Member("FailedToJoin", E::FailedToJoin);
}

SYS_DEFINE_TYPE_OF(EMatchFlags, "Vorlenmark.Raid.Match.EMatchFlags")
{
    // Marks the enum as a combinable mask, matching SYS_FLAG_ENUM in the header. None is the empty
    // mask, so new members need single bits of their own: 1, 2, 4 and so on.
    t.Module("Raid.Logic").Flags();
    t.Member("None", EMatchFlags::None);
}

SYS_DEFINE_TYPE_OF(ECommandFailReason, "Vorlenmark.Raid.Match.ECommandFailReason")
{
    using E = ECommandFailReason;
    t.Module("Raid.Logic");
    t.Member("None", E::None).Member("Buffer", E::Buffer).Member("Delay", E::Delay);
    t.Member("Flood", E::Flood).Member("Match", E::Match);
}

} // namespace Raid::Match

using namespace Raid::Match;

// The registered name is made from the class identifier by stringizing, so renaming a class also
// renames its registered type: JoinMatchReply gives a name that ends in ".Match.JoinMatchReply".
#define RAID_MATCH_TYPE(Name) SYS_DEFINE_TYPE(Raid::Match::Name, "Vorlenmark.Raid.Match." #Name)
// Works only inside a definition block, because it relies on the builder being called t there.
#define RAID_MATCH_BASE() t.Module("Raid.Logic").Base<Tidewell::WorldCommand>()

RAID_MATCH_TYPE(JoinMatchCommand)
{
    RAID_MATCH_BASE();
    // These three members are all strings, so swapping two of the calls would still compile, and a
    // peer using the old order would take the token for the challenge.
    t.Field("Version", &JoinMatchCommand::Version);
    t.Field("Challenge", &JoinMatchCommand::Challenge);
    t.Field("Token", &JoinMatchCommand::Token);
}
RAID_MATCH_TYPE(JoinMatchReply)
{
    RAID_MATCH_BASE();
    t.Field("Result", &JoinMatchReply::Result);
}
// Spelled out without the two macros: the record is a plain object and not a world command, and
// its name joins the outer and inner class with a plus sign, which stringizing cannot produce.
SYS_DEFINE_TYPE(Raid::Match::LoadMatchCommand::PlayerInfo, "Vorlenmark.Raid.Match.LoadMatchCommand+PlayerInfo")
{
    using Info = LoadMatchCommand::PlayerInfo;
    t.DeclaringType<LoadMatchCommand>().Module("Raid.Logic").Serializable();
    t.Field("Id", &Info::Id);
    t.Field("Team", &Info::Team);
    t.Field("Nickname", &Info::Nickname);
    t.Field("Model", &Info::Model);
    t.Field("IsBot", &Info::IsBot);
    t.Field("UserData", &Info::UserData);
}
RAID_MATCH_TYPE(LoadMatchCommand)
{
    RAID_MATCH_BASE();
    t.Field("MatchId", &LoadMatchCommand::MatchId);
    t.Field("Flags", &LoadMatchCommand::Flags);
    t.Field("StepFrequency", &LoadMatchCommand::StepFrequency);
    t.Field("Seed", &LoadMatchCommand::Seed);
    t.Field("RuleSet", &LoadMatchCommand::RuleSet);
    t.Field("PlayerId", &LoadMatchCommand::PlayerId);
    t.Field("DurationInSeconds", &LoadMatchCommand::DurationInSeconds);
    t.Field("Level", &LoadMatchCommand::Level);
    t.Field("Players", &LoadMatchCommand::Players);
}
RAID_MATCH_TYPE(CreateWorldCommand)
{
    RAID_MATCH_BASE();
    t.Field("Snapshot", &CreateWorldCommand::Snapshot);
}
RAID_MATCH_TYPE(LoadProgressCommand)
{
    RAID_MATCH_BASE();
    t.Field("Progress", &LoadProgressCommand::Progress);
}
RAID_MATCH_TYPE(LoadProgressEvent)
{
    RAID_MATCH_BASE();
    t.Field("PlayerId", &LoadProgressEvent::PlayerId);
    t.Field("Progress", &LoadProgressEvent::Progress);
}
// No fields, so the arrival of the type id is the whole message.
RAID_MATCH_TYPE(StartMatchCommand) { RAID_MATCH_BASE(); }
RAID_MATCH_TYPE(PlayerStepCommand)
{
    RAID_MATCH_BASE();
    t.Field("ServerTime", &PlayerStepCommand::ServerTime);
    // The inner command travels as raw bytes, so reading this message does not yet decode it; that
    // is a separate step for the receiver.
    t.Field("Command", &PlayerStepCommand::Command);
}
RAID_MATCH_TYPE(OverallChangesCommand)
{
    RAID_MATCH_BASE();
    t.Field("Payload", &OverallChangesCommand::Payload);
}
RAID_MATCH_TYPE(PlayerToggledCommand)
{
    RAID_MATCH_BASE();
    t.Field("Id", &PlayerToggledCommand::Id);
    t.Field("IsJoined", &PlayerToggledCommand::IsJoined);
}
RAID_MATCH_TYPE(LoadLevelCommand) { RAID_MATCH_BASE(); }
RAID_MATCH_TYPE(CountdownMatchCommand)
{
    RAID_MATCH_BASE();
    t.Field("TimeInMs", &CountdownMatchCommand::TimeInMs);
}
RAID_MATCH_TYPE(UpdateTimeScaleCommand)
{
    RAID_MATCH_BASE();
    // A half float has 11 significant bits, so a scale of 0.1 would come back as about 0.09998.
    t.Field("Value", &UpdateTimeScaleCommand::Value).FullPrecision();
}
RAID_MATCH_TYPE(UpdateTimeScaleReply)
{
    RAID_MATCH_BASE();
    t.Field("Value", &UpdateTimeScaleReply::Value).FullPrecision();
}
RAID_MATCH_TYPE(MatchPingCommand)
{
    RAID_MATCH_BASE();
    t.Field("ClientTime", &MatchPingCommand::ClientTime);
    t.Field("FpsAvg", &MatchPingCommand::FpsAvg).FullPrecision();
    t.Field("RttMean", &MatchPingCommand::RttMean);
}
RAID_MATCH_TYPE(MatchPingReply)
{
    RAID_MATCH_BASE();
    t.Field("ClientTime", &MatchPingReply::ClientTime);
    // Signed here, while PlayerStepCommand carries its ServerTime unsigned; comparing the two
    // needs a deliberate conversion.
    t.Field("ServerTime", &MatchPingReply::ServerTime);
}
RAID_MATCH_TYPE(CommandFailedEvent)
{
    RAID_MATCH_BASE();
    t.Field("Reason", &CommandFailedEvent::Reason);
}
