/*
 * Pins down the binary form of the match messages: their order in the type list, the order of
 * their fields, their checksums and the values that survive a trip through bytes. The tests share
 * a way to build a serializer from the full type list, and the round trip writes a message, reads
 * it back without naming its type and writes the copy again. A change to a message's name, place
 * or fields has to be matched in the expected table here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Tidewell/Binary/TypeRegistry.h"
#include "Platform/Tidewell/Binary/TypeSerializer.h"
#include "Raid/Logic/Match/MatchMessages.h"
#include "Shared/Base/Runtime/Cryptography/Crc32.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace {

using namespace Raid::Match;
using Tidewell::Binary::Deserializer;
using Tidewell::Binary::SerializableByteSpan;
using Tidewell::Binary::Serializer;
using Tidewell::Binary::TypeSerializer;
using Bytes = std::vector<std::uint8_t>;

TypeSerializer MakeSerializer()
{
    const auto types = MatchCommands::GetTypes();
    // Half floats on, as a connection may have them: the float fields must still come back whole.
    return TypeSerializer::Create(std::span<const Sys::TypeInfo* const>(types.begin(), types.end()));
}

Bytes Write(TypeSerializer& serializer, const Sys::Object& message)
{
    Serializer writer = serializer.CreateSerializer(1024);
    serializer.Serialize(message, writer);
    // Copied out because the writer, and the bytes it holds, end with this function.
    return {writer.Written().begin(), writer.Written().end()};
}

std::shared_ptr<Sys::Object> Read(const TypeSerializer& serializer, const Bytes& bytes)
{
    Deserializer reader = serializer.CreateDeserializer({});
    reader.Fill(bytes, 0, static_cast<std::int32_t>(bytes.size()));
    // No type is passed in, so the reader has to find it from the bytes alone; the caller gets the
    // base type and casts.
    return serializer.Deserialize(reader).Instance;
}

// Every message of the list, in list order, with its fields in declared order: the wire contract.
TEST(MatchMessages, TheTypeListHoldsTheMessagesInWireOrderWithTheirFields)
{
    using Fields = std::vector<std::string>;
    // Row i is compared with type i, so moving a message in the list fails here even when nothing
    // else about it changed.
    const std::vector<std::pair<std::string, Fields>> expected = {
        {"JoinMatchCommand", {"Version", "Challenge", "Token"}},
        {"JoinMatchReply", {"Result"}},
        {"LoadMatchCommand",
         {"MatchId", "Flags", "StepFrequency", "Seed", "RuleSet", "PlayerId", "DurationInSeconds", "Level", "Players"}},
        {"CreateWorldCommand", {"Snapshot"}},
        {"LoadProgressCommand", {"Progress"}},
        {"LoadProgressEvent", {"PlayerId", "Progress"}},
        {"StartMatchCommand", {}},
        {"PlayerStepCommand", {"ServerTime", "Command"}},
        {"OverallChangesCommand", {"Payload"}},
        {"PlayerToggledCommand", {"Id", "IsJoined"}},
        {"LoadLevelCommand", {}},
        {"CountdownMatchCommand", {"TimeInMs"}},
        {"UpdateTimeScaleCommand", {"Value"}},
        {"UpdateTimeScaleReply", {"Value"}},
        {"MatchPingCommand", {"ClientTime", "FpsAvg", "RttMean"}},
        {"MatchPingReply", {"ClientTime", "ServerTime"}},
        {"CommandFailedEvent", {"Reason"}},
    };
    auto serializer = MakeSerializer();
    const auto types = MatchCommands::GetTypes();
    // Has to stop the test on a mismatch, since the loop counts by the type list but also indexes
    // the table.
    ASSERT_EQ(types.size(), expected.size());
    for (std::size_t i = 0; i < types.size(); ++i) {
        const std::string name = "Vorlenmark.Raid.Match." + expected[i].first;
        EXPECT_EQ(types[i]->FullName(), name) << i;
        const auto* fields = serializer.GetFieldsByType(*types[i]);
        ASSERT_NE(fields, nullptr) << name;
        // The checksum covers the full type name only: renaming a message or its namespace changes
        // it, while adding a field does not.
        EXPECT_EQ(fields->Crc(), Platform::Security::Cryptography::Crc32::Compute(name)) << name;
        Fields names;
        for (const auto& entry : fields->Fields())
            names.push_back(entry.Field->Name());
        EXPECT_EQ(names, expected[i].second) << name;
    }
    EXPECT_FALSE(serializer.Errors().has_value());

    // PlayerInfo has no place of its own in the list above, being only an element of
    // LoadMatchCommand's Players, yet its fields must be registered for that list to be written.
    const auto* info = serializer.Registry()->GetFieldsByType(Sys::TypeOf<LoadMatchCommand::PlayerInfo>());
    ASSERT_NE(info, nullptr);
    // A nested type is joined to its outer type by a plus sign, not by a dot.
    EXPECT_EQ(Sys::TypeOf<LoadMatchCommand::PlayerInfo>().FullName(), "Vorlenmark.Raid.Match.LoadMatchCommand+PlayerInfo");
    Fields names;
    for (const auto& entry : info->Fields())
        names.push_back(entry.Field->Name());
    EXPECT_EQ(names, (Fields{"Id", "Team", "Nickname", "Model", "IsBot", "UserData"}));
}

// Each message with every field away from its zero value comes back equal: written again, the copy
// gives the same bytes, and the spot checks catch a field that is written but read into another.
TEST(MatchMessages, EveryMessageRoundTripsThroughTheBinaryForm)
{
    auto serializer = MakeSerializer();
    const auto bytesOf = [](std::initializer_list<std::uint8_t> bytes) { return Bytes(bytes); };

    JoinMatchCommand join;
    join.Version = "1.4";
    join.Challenge = "c-42";
    // The last character takes two bytes in UTF-8, so two characters make three bytes and a length
    // counted in characters would cut the text short.
    join.Token = "t\xc3\xa9";
    JoinMatchReply reply;
    reply.Result = EJoinResult::MatchNotFound;
    LoadMatchCommand load;
    load.MatchId = "m1";
    load.StepFrequency = 30;
    load.Seed = -7;
    load.RuleSet = "raid";
    load.PlayerId = 2;
    load.DurationInSeconds = 600;
    load.Level = "crypt";
    // Two entries that differ in each field but Model and UserData, so swapped or repeated
    // elements are noticed; the second one is the bot.
    for (std::uint32_t id : {0u, 1u}) {
        auto player = Sys::MakeShared<LoadMatchCommand::PlayerInfo>();
        player->Id = id;
        player->Team = id;
        player->Nickname = "p" + std::to_string(id);
        player->Model = "knight";
        player->IsBot = id == 1;
        player->UserData = "{}";
        load.Players.push_back(player);
    }
    CreateWorldCommand create;
    create.Snapshot = SerializableByteSpan::CopyOf(bytesOf({1, 2, 3, 255}));
    LoadProgressCommand progress;
    progress.Progress = 55;
    LoadProgressEvent progressEvent;
    progressEvent.PlayerId = 3;
    progressEvent.Progress = 100;
    PlayerStepCommand step;
    // Above 2147483647, the largest signed 32-bit value, so reading it as signed would not give
    // the same number.
    step.ServerTime = 4000000000u;
    step.Command = Sys::Array<std::uint8_t>{9, 8, 7};
    OverallChangesCommand changes;
    changes.Payload = SerializableByteSpan::CopyOf(bytesOf({0, 0, 1}));
    PlayerToggledCommand toggled;
    toggled.Id = 5;
    toggled.IsJoined = true;
    CountdownMatchCommand countdown;
    countdown.TimeInMs = 3000;
    UpdateTimeScaleCommand scale;
    // 1.1, like the 0.3 and 59.94 below, has no exact half-float form, so a field narrowed on the
    // way would come back changed. A value such as 0.5 would hide that.
    scale.Value = 1.1f;
    UpdateTimeScaleReply scaleReply;
    scaleReply.Value = 0.3f;
    MatchPingCommand ping;
    ping.ClientTime = 123456;
    ping.FpsAvg = 59.94f;
    ping.RttMean = 48;
    MatchPingReply pong;
    pong.ClientTime = 123456;
    // Negative, so a field read back as unsigned would show.
    pong.ServerTime = -1;
    CommandFailedEvent failed;
    failed.Reason = ECommandFailReason::Flood;
    // This message and LoadLevelCommand have no fields, so the round trip can only show that their
    // type survives.
    StartMatchCommand start;
    LoadLevelCommand level;

    const std::vector<const Tidewell::WorldCommand*> messages = {
        &join, &reply, &load, &create, &progress, &progressEvent, &start, &step, &changes,
        &toggled, &level, &countdown, &scale, &scaleReply, &ping, &pong, &failed};
    for (const auto* message : messages) {
        SCOPED_TRACE(message->ToString());
        const Bytes bytes = Write(serializer, *message);
        const auto copy = Read(serializer, bytes);
        ASSERT_NE(copy, nullptr);
        // Type descriptions are compared by address, which requires a single description object
        // for each type.
        EXPECT_EQ(&copy->GetType(), &message->GetType());
        EXPECT_EQ(Write(serializer, *copy), bytes);
    }

    const auto readAs = [&](const Tidewell::WorldCommand& message) { return Read(serializer, Write(serializer, message)); };
    // The unchecked casts from here on rely on Read returning the type that was written, which the
    // loop above has compared for each message.
    const auto loadCopy = std::static_pointer_cast<LoadMatchCommand>(readAs(load));
    EXPECT_EQ(loadCopy->Seed, -7);
    EXPECT_EQ(loadCopy->Level, "crypt");
    ASSERT_EQ(loadCopy->Players.size(), 2u);
    EXPECT_EQ(loadCopy->Players[1]->Nickname, "p1");
    EXPECT_TRUE(loadCopy->Players[1]->IsBot);
    EXPECT_EQ(std::static_pointer_cast<CreateWorldCommand>(readAs(create))->Snapshot, create.Snapshot);
    EXPECT_EQ(std::static_pointer_cast<PlayerStepCommand>(readAs(step))->ServerTime, 4000000000u);
    EXPECT_EQ(std::static_pointer_cast<UpdateTimeScaleCommand>(readAs(scale))->Value, 1.1f);
    EXPECT_EQ(std::static_pointer_cast<MatchPingCommand>(readAs(ping))->FpsAvg, 59.94f);
    EXPECT_EQ(std::static_pointer_cast<MatchPingReply>(readAs(pong))->ServerTime, -1);
    EXPECT_EQ(std::static_pointer_cast<CommandFailedEvent>(readAs(failed))->Reason, ECommandFailReason::Flood);
    EXPECT_EQ(std::static_pointer_cast<JoinMatchCommand>(readAs(join))->Token, "t\xc3\xa9");
}

TEST(MatchMessages, EnumValuesAndFlagTest)
{
    // The numbers themselves are pinned, because inserting an enumerator before these would shift
    // the values without breaking the build.
    EXPECT_EQ(static_cast<std::int32_t>(EJoinResult::FailedToJoin), 5);
    EXPECT_EQ(static_cast<std::int32_t>(ECommandFailReason::Match), 4);
    // The test asks whether the two masks share a bit: 0 and 0 share none, 3 and 2 share the bit
    // of value 2, and 1 and 2 share none. None is therefore never set, not even in itself.
    EXPECT_FALSE(EnumExtensions::IsAnySet(EMatchFlags::None, EMatchFlags::None));
    EXPECT_TRUE(EnumExtensions::IsAnySet(static_cast<EMatchFlags>(3), static_cast<EMatchFlags>(2)));
    EXPECT_FALSE(EnumExtensions::IsAnySet(static_cast<EMatchFlags>(1), static_cast<EMatchFlags>(2)));
}

} // namespace
