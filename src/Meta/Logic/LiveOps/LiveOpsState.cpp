/*
 * Implements the saved state of one live-ops group and the participant records that go with it. A
 * state is built from a group uid and a seed, makes its own dungeon object and destroys it when it
 * is destroyed itself; the variant with participants also holds a list that Refresh replaces. The
 * participant records form a class chain whose Equals, CopyFrom and ToString build on the parent's
 * version and add the members of their own level. Deck comparison is delegated to
 * LiveOpsMode::DeckItem, so both files share one meaning of equal decks.
 */
#include "Meta/Logic/LiveOps/LiveOpsState.h"

#include <algorithm>
#include <string>

#include "Platform/Tidewell/World/IWorld.h"
#include "Shared/Base/Runtime/Cryptography/Crc64.h"
#include "Shared/Base/Sys/Random/Random.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

SYS_DEFINE_TYPE(Meta::StandaloneDungeon, "Vorlenmark.Meta.StandaloneDungeon")
{
    t.Module("Meta.Logic").Base<Meta::DungeonBase>();
    t.Field("_data", &Meta::StandaloneDungeon::_data).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta::LiveOpsStateBase, "Vorlenmark.Meta.LiveOpsStateBase")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldObject>();
    // The uid is the only field this class serializes; a fingerprint can be computed from it again
    // through FingerPrintOf.
    t.Field("_groupUid", &Meta::LiveOpsStateBase::_groupUid).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta::LiveOpsState, "Vorlenmark.Meta.LiveOpsState")
{
    t.Module("Meta.Logic").Base<Meta::LiveOpsStateBase>();
    t.Field("_dungeon", &Meta::LiveOpsState::_dungeon).NonPublic().SerializeField();
    // What is saved is the seed derived in the constructor, not the one passed to it, so a loaded
    // state keeps its dungeon seed without repeating the derivation.
    t.Field("_seedDungeon", &Meta::LiveOpsState::_seedDungeon).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta::LiveOpsStateParticipants, "Vorlenmark.Meta.LiveOpsStateParticipants")
{
    t.Module("Meta.Logic").Base<Meta::LiveOpsState>();
    t.Field("_participants", &Meta::LiveOpsStateParticipants::_participants).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta::LiveOpsState::ParticipantInfoBase, "Vorlenmark.Meta.LiveOpsState+ParticipantInfoBase")
{
    using P = Meta::LiveOpsState::ParticipantInfoBase;
    t.Module("Meta.Logic").Serializable().DeclaringType<Meta::LiveOpsState>();
    t.Field("Nickname", &P::Nickname);
    t.Field("Level", &P::Level);
    t.Field("Flags", &P::Flags);
    t.Field("Customization", &P::Customization);
}

// This record and ParticipantInfoScoredWithDeck each declare a Deck of their own on separate
// branches below ParticipantInfoBase. Neither casts to the other, so Equals between them is false
// even when the decks match.
SYS_DEFINE_TYPE(Meta::LiveOpsState::ParticipantInfoDeckable, "Vorlenmark.Meta.LiveOpsState+ParticipantInfoDeckable")
{
    using P = Meta::LiveOpsState::ParticipantInfoDeckable;
    t.Module("Meta.Logic").Serializable().DeclaringType<Meta::LiveOpsState>().Base<Meta::LiveOpsState::ParticipantInfoBase>();
    t.Field("Deck", &P::Deck);
}

SYS_DEFINE_TYPE(Meta::LiveOpsState::ParticipantInfoScored, "Vorlenmark.Meta.LiveOpsState+ParticipantInfoScored")
{
    using P = Meta::LiveOpsState::ParticipantInfoScored;
    t.Module("Meta.Logic").Serializable().DeclaringType<Meta::LiveOpsState>().Base<Meta::LiveOpsState::ParticipantInfoBase>();
    t.Field("TimeSpent", &P::TimeSpent);
    t.Field("Score", &P::Score);
}

SYS_DEFINE_TYPE(Meta::LiveOpsState::ParticipantInfoScoredWithDeck, "Vorlenmark.Meta.LiveOpsState+ParticipantInfoScoredWithDeck")
{
    using P = Meta::LiveOpsState::ParticipantInfoScoredWithDeck;
    t.Module("Meta.Logic").Serializable().DeclaringType<Meta::LiveOpsState>().Base<Meta::LiveOpsState::ParticipantInfoScored>();
    t.Field("Deck", &P::Deck);
}

// The end of the longest branch: ParticipantInfoBase, then Scored, then ScoredWithDeck, then this
// record. Base has to name the direct parent, as the inherited members are described there and not
// repeated here.
SYS_DEFINE_TYPE(Meta::LiveOpsState::ParticipantInfo, "Vorlenmark.Meta.LiveOpsState+ParticipantInfo")
{
    using P = Meta::LiveOpsState::ParticipantInfo;
    t.Module("Meta.Logic")
        .Serializable()
        .DeclaringType<Meta::LiveOpsState>()
        .Base<Meta::LiveOpsState::ParticipantInfoScoredWithDeck>();
    t.Field("IsFinished", &P::IsFinished);
    t.Field("Rooms", &P::Rooms);
}

namespace Meta {

SYS_DEFINE_TYPE_OF(LiveOpsState::EFlags, "Vorlenmark.Meta.LiveOpsState+EFlags")
{
    using E = LiveOpsState::EFlags;
    // Flags marks the enum as a bit set, so one participant can carry several of these values at
    // once. EPromote below is described without it and holds a single value.
    t.DeclaringType<LiveOpsState>().Flags();
    t.Member("None", E::None).Member("Premium", E::Premium).Member("PremiumPvpBattlePass", E::PremiumPvpBattlePass);
    t.Member("EmblemReserved0", E::EmblemReserved0).Member("PremiumAdvanced", E::PremiumAdvanced);
}

SYS_DEFINE_TYPE_OF(LiveOpsState::EPromote, "Vorlenmark.Meta.LiveOpsState+EPromote")
{
    using E = LiveOpsState::EPromote;
    t.DeclaringType<LiveOpsState>();
    t.Member("Pending", E::Pending).Member("Stay", E::Stay).Member("Up", E::Up).Member("Down", E::Down);
}

StandaloneDungeon::StandaloneDungeon(Tidewell::IWorld& world, std::shared_ptr<Resources::Dungeon> data)
    : DungeonBase(world), _data(std::move(data))
{
}

// A pure function of the uid's bytes: the same uid gives the same number each time. The empty uid
// is answered with 0 before any checksum is computed.
std::uint64_t LiveOpsStateBase::FingerPrintOf(std::string_view groupUid)
{
    if (groupUid.empty())
        return 0;
    return Platform::Security::Cryptography::Crc64Iso::Compute(
        std::span(reinterpret_cast<const std::uint8_t*>(groupUid.data()), groupUid.size()));
}

LiveOpsState::LiveOpsState(Tidewell::IWorld& world, std::string groupUid, std::int32_t seed,
                           std::shared_ptr<Resources::Dungeon> dungeonData)
    : LiveOpsStateBase(world, std::move(groupUid))
{
    // The generator is local and only its first number is used, so the dungeon seed depends on the
    // seed argument alone. Drawing another number before this one would give the same group a
    // different dungeon seed.
    Sys::Random random(seed);
    _seedDungeon = random.Next();
    _dungeon = Tidewell::MakeObject<StandaloneDungeon>(world, std::move(dungeonData));
}

void LiveOpsState::OnDestroy()
{
    LiveOpsStateBase::OnDestroy();
    // The dungeon is a world object of its own, created in the constructor, so it has to be
    // destroyed explicitly along with its state. The check covers a state that holds no dungeon.
    if (_dungeon)
        _dungeon->Destroy();
}

// A non-null list replaces the stored one entirely; nothing is merged, and an empty list clears
// it. Null means no new list: the old participants stay, though the object is marked dirty all the
// same.
void LiveOpsStateParticipants::Refresh(const Participants* participants)
{
    IsDirty(true);
    if (participants)
        _participants = *participants;
}

// ---- Participant records ----

namespace {

// Order and length both count: 1, 2 differs from 2, 1 and from 1, 2, 3.
bool SameCustomization(const Sys::Array<std::uint16_t>& a, const Sys::Array<std::uint16_t>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

bool SameDeck(const Sys::Array<LiveOpsMode::DeckItem>& a, const Sys::Array<LiveOpsMode::DeckItem>& b)
{
    return LiveOpsMode::DeckItem::AreEqual(std::span(a.data(), a.size()), std::span(b.data(), b.size()));
}

} // namespace

// Copies just the members of this level, even if the other record is of a derived class. The
// overload in ParticipantInfoScored calls this one and then adds its own members.
void LiveOpsState::ParticipantInfoBase::CopyFrom(const ParticipantInfoBase& other)
{
    Nickname = other.Nickname;
    Level = other.Level;
    Flags = other.Flags;
    Customization = other.Customization;
}

// Does not look at the other record's class: a derived record with the same four members compares
// equal here. The overrides further down add the class check.
bool LiveOpsState::ParticipantInfoBase::Equals(const ParticipantInfoBase& other) const
{
    return Nickname == other.Nickname && Level == other.Level && Flags == other.Flags &&
           SameCustomization(Customization, other.Customization);
}

std::string LiveOpsState::ParticipantInfoBase::ToString() const
{
    // The nickname is left out of the text, and the customization appears only as its element
    // count.
    return "level=" + std::to_string(Level) + " flags=" + Sys::EnumToString(Flags) +
           " customization=" + std::to_string(Customization.size());
}

// The other record must be of this class or one derived from it; otherwise the cast gives null and
// the answer is false before any member is read. The qualified base call runs the parent's
// comparison directly, without virtual dispatch back to this override.
bool LiveOpsState::ParticipantInfoDeckable::Equals(const ParticipantInfoBase& other) const
{
    const auto* deckable = dynamic_cast<const ParticipantInfoDeckable*>(&other);
    return deckable && ParticipantInfoBase::Equals(other) && SameDeck(Deck, deckable->Deck);
}

std::string LiveOpsState::ParticipantInfoDeckable::ToString() const
{
    return ParticipantInfoBase::ToString() + " deck=" + std::to_string(Deck.size());
}

// Adds in unsigned arithmetic, where wrapping is well defined, and then reads the result as
// signed. Score 100 with delta -150 gives -50 and is returned as 0; with delta -30 it gives 70.
// Sums above 2147483647 also read as negative and become 0, so the result stays between 0 and
// 2147483647.
std::uint32_t LiveOpsState::ParticipantInfoScored::AddScoreStatic(std::uint32_t score, std::int32_t delta) noexcept
{
    const auto sum = static_cast<std::int32_t>(score + static_cast<std::uint32_t>(delta));
    return sum < 0 ? 0u : static_cast<std::uint32_t>(sum);
}

void LiveOpsState::ParticipantInfoScored::CopyFrom(const ParticipantInfoScored& other)
{
    // The base part must be copied explicitly, since this overload replaces the base version for
    // scored records instead of extending it.
    ParticipantInfoBase::CopyFrom(other);
    TimeSpent = other.TimeSpent;
    Score = other.Score;
}

// Time and score must both match; two records with equal scores but different times are unequal.
bool LiveOpsState::ParticipantInfoScored::Equals(const ParticipantInfoBase& other) const
{
    const auto* scored = dynamic_cast<const ParticipantInfoScored*>(&other);
    return scored && ParticipantInfoBase::Equals(other) && TimeSpent == scored->TimeSpent && Score == scored->Score;
}

std::string LiveOpsState::ParticipantInfoScored::ToString() const
{
    return ParticipantInfoBase::ToString() + " time=" + std::to_string(TimeSpent) + " score=" + std::to_string(Score);
}

// Checks the class again although the parent does so too, because the parent would accept a scored
// record without a deck, and the cast pointer is needed to reach Deck.
bool LiveOpsState::ParticipantInfoScoredWithDeck::Equals(const ParticipantInfoBase& other) const
{
    const auto* withDeck = dynamic_cast<const ParticipantInfoScoredWithDeck*>(&other);
    return withDeck && ParticipantInfoScored::Equals(other) && SameDeck(Deck, withDeck->Deck);
}

std::string LiveOpsState::ParticipantInfoScoredWithDeck::ToString() const
{
    return ParticipantInfoScored::ToString() + " deck=" + std::to_string(Deck.size());
}

// Compares the whole chain: the parent calls cover the base members, time, score and deck, leaving
// the finished flag and the room count for this level.
bool LiveOpsState::ParticipantInfo::Equals(const ParticipantInfoBase& other) const
{
    const auto* info = dynamic_cast<const ParticipantInfo*>(&other);
    return info && ParticipantInfoScoredWithDeck::Equals(other) && IsFinished == info->IsFinished && Rooms == info->Rooms;
}

// Appends to the parent's text, so the fields come out in chain order; a finished run of 5 rooms
// ends in rooms=5 finished=True.
std::string LiveOpsState::ParticipantInfo::ToString() const
{
    return ParticipantInfoScoredWithDeck::ToString() + " rooms=" + std::to_string(Rooms) +
           " finished=" + (IsFinished ? "True" : "False");
}

} // namespace Meta
