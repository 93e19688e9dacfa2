/*
 * Drives a fighter's buff collection through applications, turns, hits, checksums and lookups, and
 * compares the values it holds and the events it posts with worked numbers. The fixture builds a
 * scene with nine base buffs, a hero and an empty collection. Its event listeners and the script
 * double write into one list, so a test can check the order of events and script calls together;
 * tests clear that list before the part they measure. Items flagged IsEmbedded run without a
 * script, the others get the script double. The last tests use a scene without base buffs and read
 * the log instead.
 */
#include "Raid/Logic/Battle/Buffs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../Scripts/BattleDoubles.h"
#include "Raid/Logic/Battle/BattleEvents.h"
#include "Raid/Logic/Scripts/ScriptWrappers.h"
#include "Shared/Base/Runtime/Cryptography/Crc32.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Support/LogCapture.h"

namespace BuffsTest {

using namespace Raid::Resources;
using Raid::EBuffAction;
using RaidDoubles::Scene;

// What a post delivered, by event type and target, in delivery order.
struct Heard {
    std::string type;
    Raid::WorldObjectPtr target;
    // Filled in for toggled events only; the other entries keep None.
    EBuffAction action = EBuffAction::None;
};

// A buff script that counts its applications, doubles the hits its fighter deals and adds 10 to the
// hits it takes.
class DoublingBuff final : public Raid::BuffScript {
    SYS_OBJECT(DoublingBuff)
public:
    DoublingBuff() = default;
    void OnApply() override
    {
        ++applied;
        // The entry goes into the same list as the raid's events, which is how a test sees whether
        // the script was called before or after them. The pointer is null outside a fixture.
        if (journal)
            journal->push_back({"OnApply", nullptr});
    }
    void OnDestroy() override { ++destroyed; }
    void ModifyOutcomeDamage(const Raid::WorldObjectPtr&, Raid::Damage& damage, const Raid::FighterPtr&,
                             Raid::EDamageModifier) override
    {
        damage.Amount *= 2;
    }
    void ModifyIncomeDamage(const Raid::WorldObjectPtr&, Raid::Damage& damage, Raid::EDamageModifier) override
    {
        damage.Amount += 10;
    }
    // Static because the collection makes the script objects itself and a test holds none of them.
    // The values outlive a test, so the fixture's constructor resets them.
    static inline int applied = 0;
    static inline int destroyed = 0;
    static inline std::vector<Heard>* journal = nullptr;
};

class BuffsFixture : public ::testing::Test {
protected:
    BuffsFixture()
    {
        // Script types belong to the process, not to a fixture, so the static initializer
        // registers them once, when the first fixture is built, and before any buff that needs a
        // script is applied.
        static const bool registered = [] {
            RaidDoubles::RegisterEmptyScripts();
            Common::ScriptTypes::RegisterScript(Sys::TypeOf<DoublingBuff>());
            return true;
        }();
        (void)registered;
        DoublingBuff::applied = DoublingBuff::destroyed = 0;
        DoublingBuff::journal = &heard;
        auto root = RaidDoubles::NewDataRoot();
        std::vector<std::shared_ptr<BaseBuff>> bases;
        for (EBuff type : {EBuff::Strength, EBuff::StrengthDown, EBuff::Weak, EBuff::FerociousAssault,
                           EBuff::VulnerableAddon, EBuff::Artifact, EBuff::NoWeak, EBuff::NoFrail, EBuff::Frail}) {
            auto base = Sys::MakeShared<BaseBuff>();
            base->Type = type;
            base->Flags = EBuffFlag::IsEmbedded;
            // Strength may go below zero and is dead only at exactly 0; the other base buffs die
            // at 0 and below. The tests with Strength -5 and -2 rely on this.
            base->AliveOp = type == EBuff::Strength ? EAliveOp::NonEqualZero : EAliveOp::GreaterZero;
            base->Kind = type == EBuff::Weak || type == EBuff::Frail ? EBuffKind::Debuff : EBuffKind::Buff;
            base->SetName(Sys::EnumToString(type));
            base->SetGuid(Sys::Guid::NewGuid());
            bases.push_back(base);
        }
        // The root must hold its base buffs before the Scene is built from it, since the tests
        // look them up through the scene's host.
        root->BaseBuffs = Sys::Array<std::shared_ptr<BaseBuff>>(bases.size());
        std::copy(bases.begin(), bases.end(), root->BaseBuffs.begin());
        scene = std::make_unique<Scene>(root);
        hero = scene->WithContext(scene->MakeFighter(0));
        buffs = Tidewell::MakeObject<Raid::Buffs>(scene->world.Stub(), scene->battle);
        Listen<Raid::BuffToggledEvent>("Toggled");
        Listen<Raid::BuffRemovedEvent>("Removed");
        Listen<Raid::BuffDeflectedEvent>("Deflected");
    }

    // Subscribes to one event type and notes each delivery under the given name. The handler
    // captures the fixture itself, so entries land in this test's list.
    template <class E>
    void Listen(std::string name)
    {
        scene->world.Stub().Post()->Subscribe<E>(-7, [this, name](const std::shared_ptr<E>& evt) {
            Heard entry{name, evt->Target};
            if constexpr (std::is_same_v<E, Raid::BuffToggledEvent>)
                entry.action = evt->Action;
            heard.push_back(entry);
        });
    }

    // Makes a new item on each call, named Own1, Own2 and so on, so buffs of one test do not stack
    // on each other by accident. The default flags leave the script out; pass flags without
    // IsEmbedded, such as None, to have DoublingBuff attached.
    std::shared_ptr<Buff> Own(EStackOp stack, EAliveOp alive, EBuffFlag flags = EBuffFlag::IsEmbedded,
                              EBuffKind kind = EBuffKind::Buff)
    {
        auto data = scene->Item<Buff>("Own" + std::to_string(++made), "DoublingBuff");
        data->StackOp = stack;
        data->AliveOp = alive;
        data->Flags = flags;
        data->Kind = kind;
        return data;
    }
    std::shared_ptr<Buff> Base(EBuff type) const { return (*scene->host)[type]; }
    // The hero is both the holder, the first argument, and the one who applies, the fourth. The
    // value is the base that the item's formula receives, not necessarily what the buff ends up
    // with.
    void Apply(const std::shared_ptr<Buff>& data, std::int32_t value)
    {
        buffs->Apply(hero, hero->Context(), data, hero, Sys::Box::From(value), nullptr);
    }
    // Gives -1000 for an absent buff, because 0 is a legal value of a held one and the tests must
    // tell the two apart.
    std::int32_t Value(const std::shared_ptr<Buff>& data) const
    {
        const auto buff = buffs->Item(data);
        return buff ? buff->Value() : -1000;
    }
    void SendTurn(bool start, const Raid::FighterPtr& who)
    {
        if (start)
            scene->world.Stub().SendEvent(Sys::MakeShared<Raid::StartTurnEvent>(who));
        else
            scene->world.Stub().SendEvent(Sys::MakeShared<Raid::EndTurnEvent>(who));
    }

    std::unique_ptr<Scene> scene;
    std::shared_ptr<RaidDoubles::Fighter> hero;
    std::shared_ptr<Raid::Buffs> buffs;
    // The static pointer would otherwise go on pointing at this fixture's list after it is gone.
    ~BuffsFixture() override { DoublingBuff::journal = nullptr; }

    std::vector<Heard> heard;
    int made = 0;
};

// Each case applies its values in turn to a fresh item and compares the final value and the
// toggles posted. Buffs of earlier cases stay in the collection and do not disturb the later ones.
TEST_F(BuffsFixture, ApplicationsCreateStackOrLeaveTheBuffByItsOperations)
{
    struct Case {
        const char* name;
        EStackOp stack;
        EAliveOp alive;
        EBuffFlag flags;
        std::vector<std::int32_t> values;
        std::int32_t expected; // -1000: absent
        std::vector<EBuffAction> actions;
    };
    const EBuffFlag embedded = EBuffFlag::IsEmbedded;
    const EBuffFlag big = EBuffFlag::IsEmbedded | EBuffFlag::InfinityIfVeryBig;
    // For an absent buff, Mul asks whether 0 would be alive, not whether the result would:
    // LessOrEqualZero admits 3 although 3 itself does not pass it, and GreaterZero refuses the
    // same 3. Once admitted, the first value is taken as it is, so {3, 2} gives 3 and then 3 * 2 =
    // 6. Add with {0, 2, 3} makes nothing for 0, creates at 2 and stacks to 5. With
    // InfinityIfVeryBig, 32767 stays put while 32766 + 5 gives 32771.
    const Case cases[] = {
        {"add, nothing for 0", EStackOp::Add, EAliveOp::GreaterZero, embedded, {0}, -1000, {}},
        {"add", EStackOp::Add, EAliveOp::GreaterZero, embedded, {0, 2, 3}, 5, {EBuffAction::Applied, EBuffAction::Stacked}},
        {"none is made even at 0 and never changes", EStackOp::None, EAliveOp::Always, embedded, {0, 4}, 0,
         {EBuffAction::Applied}},
        {"absent mul refused by GreaterZero", EStackOp::Mul, EAliveOp::GreaterZero, embedded, {3}, -1000, {}},
        {"absent mul admitted when 0 lives", EStackOp::Mul, EAliveOp::GreaterOrEqualZero, embedded, {3, 2}, 6,
         {EBuffAction::Applied, EBuffAction::Stacked}},
        {"absent mul admitted by LessOrEqualZero", EStackOp::Mul, EAliveOp::LessOrEqualZero, embedded, {3}, 3,
         {EBuffAction::Applied}},
        {"infinite at 32767 does not stack", EStackOp::Add, EAliveOp::GreaterZero, big, {32767, 5}, 32767,
         {EBuffAction::Applied}},
        {"32766 is not infinite", EStackOp::Add, EAliveOp::GreaterZero, big, {32766, 5}, 32771,
         {EBuffAction::Applied, EBuffAction::Stacked}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        const auto data = Own(c.stack, c.alive, c.flags);
        for (std::int32_t value : c.values)
            Apply(data, value);
        EXPECT_EQ(Value(data), c.expected);
        std::vector<EBuffAction> actions;
        for (const Heard& h : heard) {
            // The flags in the table all include IsEmbedded, so no OnApply entry may turn up among
            // the toggles.
            EXPECT_EQ(h.type, "Toggled");
            EXPECT_EQ(h.target, hero);
            actions.push_back(h.action);
        }
        EXPECT_EQ(actions, c.actions);
    }
}

TEST_F(BuffsFixture, TheValueFormulaSeesTheBaseAndARefusedStackStillReachesTheScript)
{
    const auto data = Own(EStackOp::None, EAliveOp::Always, EBuffFlag::None);
    // With a base of 4 the formula gives 4 * 2 + 1 = 9, and ValueBase holds that result rather
    // than the raw 4.
    data->Value = "base*2+1";
    Apply(data, 4);
    EXPECT_EQ(Value(data), 9);
    EXPECT_EQ(buffs->Item(data)->ValueBase(), 9);
    ASSERT_NE(buffs->Item(data)->Script(), nullptr);
    // The formula would give 15 here, but StackOp None keeps the 9. The script is called all the
    // same, so its counter reaches 2 while no second toggle is posted.
    Apply(data, 7);
    EXPECT_EQ(Value(data), 9);
    EXPECT_EQ(DoublingBuff::applied, 2);
    // The script hears of each application after the raid does; a refused stack sends nothing.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].type, "Toggled");
    EXPECT_EQ(heard[1].type, "OnApply");
    EXPECT_EQ(heard[2].type, "OnApply");

    // The script name is not registered, so applying the item throws. The message names the item,
    // Ghost, and not the script class.
    auto missing = scene->Item<Buff>("Ghost", "NoSuchBuffScript");
    try {
        Apply(missing, 1);
        FAIL() << "a buff without its script class is refused";
    } catch (const Sys::InvalidCastException& error) {
        EXPECT_STREQ(error.what(), "Missed script type (name='Ghost')");
    }
}

// A formula naming only the base takes a whole base as it is; any other base, and any other
// formula, is evaluated: each way the buff gets what the formula gives.
TEST_F(BuffsFixture, AValueThatIsTheBaseMatchesItsFormulaForEveryKindOfBase)
{
    const std::pair<const char*, Sys::Box> bases[] = {
        {"int 5", Sys::Box::From(std::int32_t{5})},     {"int -3", Sys::Box::From(std::int32_t{-3})},
        {"int 0", Sys::Box::From(std::int32_t{0})},     {"float 2.5", Sys::Box::From(2.5f)},
        {"double 3.5", Sys::Box::From(3.5)},            {"long 7", Sys::Box::From(std::int64_t{7})},
    };
    // The second formula has the same result but is more than the bare base, so the two together
    // cover both ways of getting a value.
    for (const char* formula : {"base", "base+0"}) {
        for (const auto& [name, base] : bases) {
            SCOPED_TRACE(std::string(formula) + " of " + name);
            const auto data = Own(EStackOp::None, EAliveOp::Always, EBuffFlag::None);
            data->Value = formula;
            buffs->Apply(hero, hero->Context(), data, hero, base, nullptr);
            // The expected number comes from evaluating the formula directly, so the test fixes no
            // rounding of its own for 2.5 or 3.5: it only asks that both ways agree.
            EXPECT_EQ(Value(data), hero->Context()->Eval(formula, "base", base).Int32());
        }
    }
    // A bool base is tried with the bare formula alone, outside the loop that also adds 0.
    const auto flag = Own(EStackOp::None, EAliveOp::Always, EBuffFlag::None);
    flag->Value = "base";
    buffs->Apply(hero, hero->Context(), flag, hero, Sys::Box::From(true), nullptr);
    EXPECT_EQ(Value(flag), hero->Context()->Eval("base", "base", Sys::Box::From(true)).Int32());
}

// Two guards are held: NoWeak, which stops Weak and stays, and a single Artifact, which is spent
// on the first curse.
TEST_F(BuffsFixture, ArtifactAndImmunitiesDeflectWithTheirEventsInOrder)
{
    Apply(Base(EBuff::Artifact), 1);
    Apply(Base(EBuff::NoWeak), 1);
    const auto curse = Own(EStackOp::Add, EAliveOp::GreaterZero, EBuffFlag::IsEmbedded, EBuffKind::Curse);
    // Drops the toggles of the two guards, so the list starts with the first refusal.
    heard.clear();

    Apply(Base(EBuff::Weak), 2); // NoWeak refuses it without touching the Artifact
    Apply(curse, 2);             // the Artifact takes it and is used up
    Apply(curse, 2);             // nothing guards any more
    Apply(Base(EBuff::Frail), 1); // no NoFrail held: applied

    std::vector<std::string> order;
    for (const Heard& h : heard)
        order.push_back(h.type + (h.type == "Toggled" ? std::to_string(static_cast<int>(h.action)) : ""));
    // The first Deflected is Weak stopped by NoWeak. The spent Artifact then gives three entries:
    // Removed, the toggle with action 3 for its removal, and only after these the Deflected of the
    // curse. The two toggles with action 1 are the second curse and Frail being applied.
    EXPECT_EQ(order, (std::vector<std::string>{"Deflected", "Removed", "Toggled3", "Deflected", "Toggled1", "Toggled1"}));
    EXPECT_EQ(buffs->Item(EBuff::Artifact), nullptr);
    // A value of 2 and not 4 shows that the deflected curse left nothing behind.
    EXPECT_EQ(Value(curse), 2);
    EXPECT_EQ(Value(Base(EBuff::Frail)), 1);
}

// A hit starts with a coefficient of 1.5 and is changed in place. Each case holds only its own
// base buffs, which carry no script, so the table shows the built-in rules alone; the script joins
// in at the end.
TEST_F(BuffsFixture, OutgoingHitsPassTheScriptsFirstThenTheBuiltInRules)
{
    struct Case {
        const char* name;
        std::vector<std::pair<EBuff, std::int32_t>> held;
        Raid::EDamageModifier modify;
        std::int32_t amount;
        std::int32_t expected;
        float coeff;
    };
    using M = Raid::EDamageModifier;
    // Strength adds its value and the amount stops at 0: 3 - 5 gives 0, and StrengthDown 10 on 4
    // gives 0 too. Strength acts only when the modifier has its bit, so M::Weak leaves 3 alone.
    // Ferocious Assault works even under M::None, 2 + 3 = 5, but an amount of 0 stays 0. Strength
    // comes before Weak: 3 + 3 = 6 is what Weak lowers to 4. The addon leaves the amount and
    // raises the coefficient by 0.01 a point.
    const Case cases[] = {
        {"strength -5 on 3", {{EBuff::Strength, -5}}, M::Standard, 3, 0, 1.5f},
        {"strength needs its bit", {{EBuff::Strength, 4}}, M::Weak, 3, 3, 1.5f},
        {"weak on 7", {{EBuff::Weak, 1}}, M::Standard, 7, 5, 1.5f},
        {"strength down 10 on 4", {{EBuff::StrengthDown, 10}}, M::Standard, 4, 0, 1.5f},
        {"ferocious only on a hit", {{EBuff::FerociousAssault, 3}}, M::Standard, 0, 0, 1.5f},
        {"ferocious", {{EBuff::FerociousAssault, 3}}, M::None, 2, 5, 1.5f},
        {"vulnerable addon", {{EBuff::VulnerableAddon, 30}}, M::None, 2, 2, 1.5f + 30.0f * 0.01f},
        {"strength then weak", {{EBuff::Strength, 3}, {EBuff::Weak, 1}}, M::Standard, 3, 4, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the buffs of the previous case would change the next hit as well.
        buffs->Clear();
        for (const auto& [type, value] : c.held)
            Apply(Base(type), value);
        Raid::Damage damage(c.amount, true, 1.5f);
        buffs->ModifyOutcomeDamage(nullptr, damage, nullptr, c.modify);
        EXPECT_EQ(damage.Amount, c.expected);
        // An exact comparison of floats, so the table spells the addon's result as the sum 1.5f +
        // 30.0f * 0.01f instead of a rounded literal.
        EXPECT_EQ(damage.VulnerableCoeff, c.coeff);
        Raid::Damage income(c.amount, true, 1.5f);
        buffs->ModifyIncomeDamage(nullptr, income, c.modify);
        EXPECT_EQ(income.Amount, c.amount) << "without a script the victim's side changes nothing";
    }

    buffs->Clear();
    Apply(Base(EBuff::Strength), 1);
    // No IsEmbedded here, so this buff runs DoublingBuff. Strength before the script would give (3
    // + 1) * 2 = 8 instead of 7.
    Apply(Own(EStackOp::Add, EAliveOp::GreaterZero, EBuffFlag::None), 1);
    Raid::Damage damage(3, true, 1.5f);
    buffs->ModifyOutcomeDamage(nullptr, damage, nullptr, M::Standard);
    EXPECT_EQ(damage.Amount, 7); // (3 * 2) + 1, the script before Strength
    Raid::Damage income(3, true, 1.5f);
    buffs->ModifyIncomeDamage(nullptr, income, M::Standard);
    EXPECT_EQ(income.Amount, 13); // the scripts alone: no built-in rule on the victim's side
}

// The flag UpdateOnStartTurn decides whether a buff counts down at the start or at the end of its
// owner's turn, so a full turn takes one from each buff, not two.
TEST_F(BuffsFixture, EachBuffCountsDownOncePerOwnerTurnAndDeadBuffsLeaveWithTheirScripts)
{
    const auto atStart = Own(EStackOp::Add, EAliveOp::GreaterZero, EBuffFlag::UpdateOnStartTurn);
    const auto atEnd = Own(EStackOp::Add, EAliveOp::GreaterZero, EBuffFlag::None);
    Apply(atStart, 2);
    Apply(atEnd, 1);
    // Binding again must replace the old binding, not add to it: a second turn listener would take
    // atStart from 2 to 0 in a single turn.
    buffs->Item(atStart)->Initialize(scene->battle); // bound again, as after a load
    EXPECT_EQ(DoublingBuff::destroyed, 1);           // its first script is let go
    const auto rat = scene->MakeFighter(1);
    SendTurn(true, rat); // another fighter's turn counts nothing
    SendTurn(true, hero);
    EXPECT_EQ(Value(atStart), 1);
    EXPECT_EQ(Value(atEnd), 1);
    SendTurn(false, hero);
    EXPECT_EQ(Value(atStart), 1);
    // At 0 the buff is dead but still held, otherwise Value would give -1000. The countdown does
    // not remove it; CheckBuffs does.
    EXPECT_EQ(Value(atEnd), 0);

    // Kept here because the collection lets go of the buff, and the checks below look at it after
    // its removal.
    const auto dead = buffs->Item(atEnd);
    heard.clear();
    buffs->CheckBuffs();
    ASSERT_EQ(heard.size(), 2u);
    // A removal posts two events in this order: Removed, with the buff itself as the target, then
    // a toggle with the Removed action.
    EXPECT_EQ(heard[0].type, "Removed");
    EXPECT_EQ(heard[0].target, dead);
    EXPECT_EQ(heard[1].action, EBuffAction::Removed);
    EXPECT_EQ(buffs->Item(atEnd), nullptr);
    EXPECT_TRUE(dead->IsDestroyed());
    EXPECT_EQ(dead->Script(), nullptr);
    // One for the script replaced by the second Initialize, one for the script of the removed
    // buff.
    EXPECT_EQ(DoublingBuff::destroyed, 2);
    // A destroyed buff hears no more turns, in this step or later.
    SendTurn(false, hero);
    // A buff that still listened would have gone on to -1.
    EXPECT_EQ(dead->Value(), 0);
}

TEST_F(BuffsFixture, TheChecksumFollowsIdsAndValuesLittleEndianInInsertionOrder)
{
    // Always keeps a buff alive at any value, so the -2 below can be applied and tests the bytes
    // of a negative number.
    const auto first = Own(EStackOp::Add, EAliveOp::Always);
    const auto second = Own(EStackOp::Add, EAliveOp::Always);
    Apply(first, 3);
    Apply(second, -2);
    buffs->RefreshCrc();
    // Lays out each word with its lowest byte first: 3 becomes 03 00 00 00, and -2, which is
    // 0xFFFFFFFE, becomes FE FF FF FF.
    const auto bytesOf = [](std::vector<std::uint32_t> words) {
        std::vector<std::uint8_t> bytes;
        for (std::uint32_t w : words)
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<std::uint8_t>((w >> (8 * i)) & 0xFF));
        return bytes;
    };
    const std::uint32_t a = buffs->Item(first)->Id();
    const std::uint32_t b = buffs->Item(second)->Id();
    using Platform::Security::Cryptography::Crc32;
    EXPECT_EQ(buffs->Crc(), Crc32::Compute(bytesOf({a, 3u, b, 0xFFFFFFFEu})));
    // The same words with the buffs swapped give another checksum, so the order of the items is
    // part of what it protects.
    EXPECT_NE(buffs->Crc(), Crc32::Compute(bytesOf({b, 0xFFFFFFFEu, a, 3u})));

    scene->world.Sync();
    // Change brings the checksum up to date by itself; no RefreshCrc is called between it and the
    // check.
    buffs->Change(first, 4);
    EXPECT_EQ(buffs->Crc(), Crc32::Compute(bytesOf({a, 4u, b, 0xFFFFFFFEu})));
    EXPECT_TRUE(buffs->IsDirty());
    buffs->Clear();
    EXPECT_EQ(buffs->Crc(), 0u);
    EXPECT_EQ(buffs->Items().Count(), 0);
}

// Enough buffs that their bytes pass the checksum's buffer more than once, the last part partly
// filled: the checksum is still the one CRC of all the bytes in order.
TEST_F(BuffsFixture, TheChecksumOfManyBuffsIsOneCrcOfAllTheirBytes)
{
    std::vector<std::uint8_t> bytes;
    // Each buff adds eight bytes, four of id and four of value, so 70 of them make 560. At least
    // 65 are needed to pass the 512 asserted below, which guards against a smaller loop that would
    // no longer test this.
    for (std::int32_t i = 0; i < 70; ++i) {
        const auto data = Own(EStackOp::Add, EAliveOp::Always);
        Apply(data, i + 1);
        for (const std::uint32_t word : {buffs->Item(data)->Id(), static_cast<std::uint32_t>(i + 1)})
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<std::uint8_t>(word >> shift));
    }
    buffs->RefreshCrc();
    ASSERT_GT(bytes.size(), 512u);
    EXPECT_EQ(buffs->Crc(), Platform::Security::Cryptography::Crc32::Compute(bytes));
}

// A value changed in place, where the collection does not see it, is caught by the next refresh,
// and changing it back gives the first checksum again: on both sides of the number of buffs whose
// ids and values the collection keeps from one refresh to the next.
TEST_F(BuffsFixture, ARefreshFollowsValuesChangedInPlaceAndBack)
{
    using Platform::Security::Cryptography::Crc32;
    // Carried from round to round, so the same collection grows: one buff, then seven more, then
    // the ninth. The values are 1, 2, 3 and so on.
    std::int32_t had = 0;
    for (const std::int32_t count : {1, 8, 9}) {
        SCOPED_TRACE(count);
        std::vector<std::shared_ptr<Buff>> owned;
        for (; had < count; ++had)
            Apply(Own(EStackOp::Add, EAliveOp::Always), had + 1);
        // Collected anew in the collection's own order, which is the order the checksum takes its
        // bytes in.
        for (const auto& [data, buff] : buffs->Items())
            owned.push_back(data);
        ASSERT_EQ(owned.size(), static_cast<std::size_t>(count));
        // Reads the ids and values at the moment of the call, so the same lambda gives the right
        // checksum both before and after the change below.
        const auto expected = [&] {
            std::vector<std::uint8_t> bytes;
            for (const auto& data : owned)
                for (const std::uint32_t word : {buffs->Item(data)->Id(), static_cast<std::uint32_t>(Value(data))})
                    for (int shift = 0; shift < 32; shift += 8)
                        bytes.push_back(static_cast<std::uint8_t>(word >> shift));
            return Crc32::Compute(bytes);
        };
        buffs->RefreshCrc();
        const std::uint32_t first = buffs->Crc();
        EXPECT_EQ(first, expected());

        const auto& last = buffs->Item(owned.back());
        const std::int32_t before = last->Value();
        // Goes through the buff and not through the collection's Change, which would update the
        // checksum itself and hide what the refresh has to find.
        last->ChangeValue(before + 100);
        buffs->RefreshCrc();
        EXPECT_NE(buffs->Crc(), first);
        EXPECT_EQ(buffs->Crc(), expected());

        last->ChangeValue(before);
        buffs->RefreshCrc();
        EXPECT_EQ(buffs->Crc(), first);
    }
}

} // namespace BuffsTest

// Names the type in full from outside the namespace, which is closed for this line and opened
// again below.
RAID_DOUBLE_TYPE(BuffsTest::DoublingBuff, "BuffsTest.DoublingBuff", Raid::BuffScript)

namespace BuffsTest {

// The statistics belong to a player, and only the champion has one here. They add up the amounts
// applied, not the number of applications, and keep enemies apart from the champion itself.
TEST_F(BuffsFixture, AHeroApplyingABuffCountsItOnEnemiesOrOnItself)
{
    const auto player = scene->MakePlayer();
    const auto champion = scene->WithContext(scene->MakePlayerFighter(player, 0));
    auto own = Tidewell::MakeObject<Raid::Buffs>(scene->world.Stub(), scene->battle);
    const auto data = Own(EStackOp::Add, EAliveOp::GreaterZero);
    buffs->Apply(hero, nullptr, data, champion, Sys::Box::From(std::int32_t{2}), nullptr); // on an enemy
    buffs->Apply(hero, nullptr, data, champion, Sys::Box::From(std::int32_t{1}), nullptr); // stacked: counted
    own->Apply(champion, nullptr, data, champion, Sys::Box::From(std::int32_t{1}), nullptr); // on itself
    buffs->Apply(hero, nullptr, data, hero, Sys::Box::From(std::int32_t{1}), nullptr);       // not the hero's
    buffs->Apply(hero, nullptr, data, champion, Sys::Box::From(std::int32_t{0}), nullptr);   // stacked by 0
    const auto& stats = player->Stats()->Value();
    // 2 + 1 + 0 from the champion's three applications on the hero. The hero's own application of
    // 1 went to the same buff but is not counted.
    EXPECT_EQ(stats.BuffsAppliedOnEnemies.GetValueOrDefault(data), 3);
    EXPECT_EQ(stats.BuffsAppliedOnSelf.GetValueOrDefault(data), 1);
    // Destroying the collection destroys its buffs but does not empty it: the item can still be
    // found, marked as destroyed.
    own->Destroy();
    EXPECT_TRUE(own->Items().Count() == 1 && own->Item(data)->IsDestroyed()); // destroyed with its collection
}

} // namespace BuffsTest

namespace BuffsTest {

TEST_F(BuffsFixture, ChangesByTypeRemoveWhatDiesAndActivationsAreReported)
{
    Apply(Base(EBuff::Strength), 3);
    const auto strength = buffs->Item(EBuff::Strength);
    std::vector<std::shared_ptr<Raid::ItemAppliedEvent>> activations;
    scene->world.Stub().Post()->Subscribe<Raid::ItemAppliedEvent>(
        -8, [&activations](const std::shared_ptr<Raid::ItemAppliedEvent>& evt) { activations.push_back(evt); });
    const auto rat = scene->MakeFighter(1);
    // One activation posts a single event whatever the number of targets: the buff is its Target,
    // the holder its Owner, and the list keeps the order given here.
    strength->Activate(std::vector<Raid::WorldObjectPtr>{rat, hero});
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0]->Target, strength);
    EXPECT_EQ(activations[0]->Owner, hero);
    ASSERT_EQ(activations[0]->Targets.size(), 2u);
    EXPECT_EQ(activations[0]->Targets[0], rat);

    buffs->Change(EBuff::Strength, -2); // Strength lives while it is not 0
    EXPECT_EQ(strength->Value(), -2);
    heard.clear();
    // Unlike the countdown at a turn, a change that kills the buff removes it at once, with the
    // usual two events and no CheckBuffs.
    buffs->Change(EBuff::Strength, 0);
    EXPECT_EQ(buffs->Item(EBuff::Strength), nullptr);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(buffs->Crc(), 0u); // the checksum of no buffs: CRC-32 of nothing
}

TEST_F(BuffsFixture, AValueIsAskedAsTheBuffFoundByTypeHoldsIt)
{
    // The number and the answer GetBuff's buff gives, with nothing left over from the ask before.
    const auto agree = [this](EBuff type, bool held, std::int32_t expected) {
        // Starts from a number no buff here has, so an answer of 0 for an absent buff shows that
        // the variable was really overwritten.
        std::int32_t value = 12345;
        std::shared_ptr<Raid::BattleBuff> buff;
        EXPECT_EQ(buffs->GetBuffValue(type, value), held);
        EXPECT_EQ(value, expected);
        EXPECT_EQ(buffs->GetBuff(type, buff), held);
        EXPECT_EQ(buff ? buff->Value() : 0, expected);
    };
    agree(EBuff::Strength, false, 0);
    Apply(Base(EBuff::Strength), 3);
    agree(EBuff::Strength, true, 3);
    buffs->Change(EBuff::Strength, -2);
    agree(EBuff::Strength, true, -2);
    // Asked right after Strength gave -2: an absent buff must not repeat the last one's value.
    agree(EBuff::Weak, false, 0);
    buffs->Change(EBuff::Strength, 0);
    agree(EBuff::Strength, false, 0);
}

// A raid whose data has no base buffs, the log cleared.
class BuffsWithoutBaseBuffs : public ::testing::Test {
protected:
    // The body runs after the members below are built, so lines logged while making the scene are
    // dropped and each test counts only its own. The scene stands first because the hero and the
    // collection are made from it.
    BuffsWithoutBaseBuffs() { log.Clear(); }
    RaidDoubles::Scene scene;
    const std::shared_ptr<Raid::Fighter> hero = scene.MakeFighter(0);
    std::shared_ptr<Raid::Buffs> buffs = Tidewell::MakeObject<Raid::Buffs>(scene.world.Stub(), scene.battle);
    TestSupport::LogCapture& log = TestSupport::LogCapture::Instance();
};

TEST_F(BuffsWithoutBaseBuffs, AValueOfAMissingBaseBuffIsLoggedAndZero)
{
    // Must come back as 0 along with false, not keep the 5. The lookup failure itself is reported
    // once.
    std::int32_t value = 5;
    EXPECT_FALSE(buffs->GetBuffValue(EBuff::Artifact, value));
    EXPECT_EQ(value, 0);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].content, "Buff not found (type='Artifact')");
}

TEST_F(BuffsWithoutBaseBuffs, AMissingBaseBuffIsLoggedAndCountsAsAbsent)
{
    EXPECT_EQ(buffs->FindBuff(EBuff::Artifact), nullptr);
    // A curse is what an Artifact would deflect, so CanApply depends on a base buff that this raid
    // lacks. It has to answer yes, as if no Artifact were held, while a null item is still
    // refused.
    auto curse = scene.Item<Buff>("Hex");
    curse->Flags = EBuffFlag::IsEmbedded;
    curse->Kind = EBuffKind::Curse;
    EXPECT_TRUE(buffs->CanApply(curse));
    EXPECT_FALSE(buffs->CanApply(nullptr));
    const auto lines = log.Lines();
    // Three calls leave exactly two lines, the first of them from FindBuff.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, Core::ELogLevel::Error);
    EXPECT_EQ(lines[0].content, "Buff not found (type='Artifact')");
}

} // namespace BuffsTest
