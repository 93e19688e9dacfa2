// The text values: numbers, capped numbers, decorated strings, notifying strings, parameterised
// keys and their templates, durations and the naming of static keys.

#include <gtest/gtest.h>

#include <stdexcept>

#include "LocaleFixture.h"
#include "Platform/Localization/DurationFormatter.h"
#include "Platform/Localization/GlobalKeys.h"
#include "Platform/Localization/KeyCollections.h"
#include "Platform/Localization/LParamString.h"
#include "Platform/Localization/LStrings.h"
#include "Platform/Localization/StaticKeys.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Math/Color.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace LocalizationTest {
// The values jump from 1 to 7, so a member's number and its position differ for Map.
enum class ETab : std::int32_t { Shop = 0, Deck = 1, Map = 7 };
SYS_TYPE_OF(ETab);
// C++ enumerators carry no names at run time. The names registered here are what an
// enumeration-keyed collection puts into its keys, for example "Tabs.Shop".
SYS_DEFINE_TYPE_OF(ETab, "LocalizationTest.ETab")
{
    t.Module("LocalizationTest");
    t.Member("Shop", ETab::Shop).Member("Deck", ETab::Deck).Member("Map", ETab::Map);
}
} // namespace LocalizationTest

using namespace Platform::Localization;
using LocalizationTest::CountingListener;
using LocalizationTest::LocaleFixture;

namespace {

// A value that counts its hook calls and can announce a change.
class Probe final : public LMutString {
public:
    // Changing this field notifies nobody by itself; a test calls DispatchChanges afterwards.
    std::string text = "x";
    // These count hook calls, not listeners: the hooks run when the first subscription arrives and
    // when the last one leaves.
    int subscribed = 0, unsubscribed = 0;
    std::string ToString() override { return text; }
    ILKey* KeySource() override { return nullptr; }
    bool IsEmpty() const override { return false; }

protected:
    void SubscribeInternal() override { ++subscribed; }
    void UnsubscribeInternal() override { ++unsubscribed; }
};

TEST(Values, NumbersAndCaps)
{
    struct Case {
        int value;
        const char* text;
    };
    // Digits are grouped in threes from the right, with the sign outside the groups. The smallest
    // int is written as a subtraction because 2147483648 does not fit in an int; it also has no
    // positive int counterpart, so negating it before formatting would overflow.
    for (const Case& c : std::initializer_list<Case>{
             {1234567, "1 234 567"}, {-1500, "-1 500"}, {0, "0"}, {1000000, "1 000 000"}, {-42, "-42"},
             {999, "999"}, {-2147483647 - 1, "-2 147 483 648"}})
        EXPECT_EQ(Lint::FormatInt(c.value), c.text);
    // The plus sign appears when the value exceeds the cap. A value equal to it, 999 of 999, is
    // shown plainly.
    EXPECT_EQ(LintMax(1500, 999).ToString(), "999+");
    EXPECT_EQ(LintMax(999, 999).ToString(), "999");
    EXPECT_EQ(LintMax(6, 5).ToString(), "5+");
    EXPECT_EQ(LString::FromInt(0), LString::FromInt(0)) << "zero is one shared value";
    // The unsigned value is shown through its signed 32-bit reading, so the pattern with all bits
    // set prints as -1.
    EXPECT_EQ(LString::FromUInt(4294967295u)->ToString(), "-1");
}

class DecoratedTest : public LocaleFixture {};

TEST_F(DecoratedTest, CharacterChainsStayOneLevelAndFollowTheLanguage)
{
    auto english = Add({{"K", "key"}});
    auto german = Add({{"K", "Schlüssel"}}, "German", "de");
    LocaleLanguage::SetLocale(english, false);
    LStringPtr key = std::make_shared<LKey>("K", "");
    // Later suffixes go to the right of earlier ones: ")" and then "." give ").".
    auto closed = LString::Append(LString::Append(key, U')'), U'.');
    auto opened = LString::Prepend(U'(', closed);
    auto* decorated = dynamic_cast<LStringDecorated*>(opened.get());
    ASSERT_NE(decorated, nullptr);
    // Pointer equality shows that the three wrappings merged into one decoration around the key
    // itself, rather than nesting decorations inside one another.
    EXPECT_EQ(decorated->Source(), key);
    EXPECT_EQ(decorated->Prefix(), "(");
    EXPECT_EQ(decorated->Suffix(), ").");
    EXPECT_EQ(opened->ToString(), "(key).");
    LocaleLanguage::SetLocale(german, false);
    // The same object now reads German, because the source text is resolved on reading and not
    // when the decoration is made.
    EXPECT_EQ(opened->ToString(), "(Schlüssel).");
    EXPECT_EQ(opened->KeySource(), key->KeySource());
}

TEST(Values, DoubleSubscriptionNeedsTwoUnsubscriptions)
{
    Probe probe;
    CountingListener listener;
    probe.Subscribe(&listener);
    // Subscribing the same listener again is counted, not merged, so one dispatch calls it twice.
    probe.Subscribe(&listener);
    probe.DispatchChanges();
    EXPECT_EQ(listener.calls, 2);
    probe.Unsubscribe(&listener);
    // One registration is still left, so the value must stay hooked up.
    EXPECT_EQ(probe.unsubscribed, 0);
    probe.Unsubscribe(&listener);
    // A third removal finds nothing to remove and must not run the hook again; the count below
    // stays at 1.
    probe.Unsubscribe(&listener);
    EXPECT_EQ(probe.subscribed, 1);
    EXPECT_EQ(probe.unsubscribed, 1);
}

class TemplateTest : public LocaleFixture {};

TEST_F(TemplateTest, BuildsParametersFormsAndSelections)
{
    LocaleLanguage::SetLocale(Add({}), false);
    auto build = [](const std::string& text, std::vector<LocaleParam> args, const TextSelectionStyle& style) {
        struct Params final : ILocaleParamProvider {
            std::vector<LocaleParam> args;
            LocaleParam GetValue(const std::string& k) const override
            {
                // A lone argument answers to whatever name the template uses, which is why
                // "[value]" works. With several, the name must be an index: stoi throws on other
                // text and at() throws past the end.
                return args.size() == 1 ? args[0] : args.at(static_cast<std::size_t>(std::stoi(k)));
            }
            // The text "own" occurs in none of the expected results, so it would stand out if it
            // leaked into one.
            std::string OwnText() const override { return "own"; }
        } params;
        params.args = std::move(args);
        return LParamStringBuilder::Build(text, params, style);
    };
    const auto& B = TextSelectionStyle::Bold;
    const auto& N = TextSelectionStyle::None;
    struct Case {
        const char* text;
        std::vector<LocaleParam> args;
        const TextSelectionStyle* style;
        const char* expected;
    };
    // Stars switch the selection on and off, and an unclosed one leaves the start tag without an
    // end tag. With style None the stars vanish and no tags appear. A signed integer picks the
    // plural form: 5 gives "coins", while 5u and the string "5" take the first option. A bracket
    // that never closes stays as text, and a string argument keeps its own formatting, as in "1
    // 234".
    const std::vector<Case> cases = {
        {"[value]%", {15}, &B, "15%"},
        {"*[0]*/[1]", {3, 7}, &B, "<b>3</b>/7"},
        {"[0] [0|coin|coins]", {1}, &B, "1 coin"},
        {"[0] [0|coin|coins]", {5}, &B, "5 coins"},
        {"[0|coin|coins]", {5u}, &B, "coin"},
        {"[0|coin|coins]", {std::string("5")}, &B, "coin"},
        {"[0|one]", {5}, &B, "one"},
        {"plain", {1}, &B, "plain"},
        {"", {1}, &B, ""},
        {"*[0]", {1}, &B, "<b>1"},
        {"*[0]", {1}, &N, "1"},
        {"[0|*a*|b] *x*", {1}, &B, "<b>a</b> <b>x</b>"},
        {"[0", {1}, &B, "[0"},
        {"[0] of [1]", {1.5f, LString::FromInt(1234)}, &B, "1.5 of 1 234"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(build(c.text, c.args, *c.style), c.expected) << c.text;
}

TEST_F(TemplateTest, KeysReparseAfterSwitchAndInKeyMode)
{
    auto english = Add({{"Coins", "[0] [0|coin|coins]"}, {"Pair", "[0]-[1]-[x]"}});
    auto russian = AddRussian({{"Coins", "[0] [0|монета|монеты|монет]"}});
    LocaleLanguage::SetLocale(english, false);
    auto key = LKeyWith<std::int32_t>::FromPlaceholder("[0] coins");
    key->key("Coins");
    // Both strings are made once, before the language switch. They hold the key and the argument,
    // not finished text, so the later reads pick a new template and a new plural form.
    auto twentyTwo = (*key)(22);
    auto five = (*key)(5);
    EXPECT_EQ(twentyTwo->ToString(), "22 coins");
    LocaleLanguage::SetLocale(russian, false);
    // Russian uses the few form for 22, because it ends in 2 and is not 12, and the many form for
    // 5. English has one form for both.
    EXPECT_EQ(twentyTwo->ToString(), "22 монеты");
    EXPECT_EQ(five->ToString(), "5 монет");
    LocaleLanguage::ToggleKeyMode();
    // Key mode shows the key's name in place of the localized text, even in a string that was
    // already rendered.
    EXPECT_EQ(five->ToString(), "Coins");
    // The toggle flips shared state, so it is called a second time to put normal text back before
    // the checks below.
    LocaleLanguage::ToggleKeyMode();

    auto pair = LKeyWith<std::int32_t, std::int32_t>::FromPlaceholder("");
    pair->key("Pair");
    // The template's [x] names neither of the two arguments, and this ends in an exception rather
    // than a gap in the text.
    EXPECT_THROW((*pair)(1, 2)->ToString(), std::out_of_range);
    auto empty = LKeyWith<std::int32_t>::FromPlaceholder("");
    EXPECT_EQ((*empty)(3)->ToString(), "") << "no key and no placeholder: nothing to show";
}

TEST_F(TemplateTest, ChangingArgumentReachesTheListenersOfItsString)
{
    LocaleLanguage::SetLocale(Add({}), false);
    auto probe = std::make_shared<Probe>();
    auto key = LKeyWith<LStringPtr>::FromPlaceholder("<[0]>");
    auto shown = (*key)(probe);
    CountingListener listener;
    // Subscribing to the composed string makes it subscribe to its argument in turn, which the
    // probe's counter shows.
    shown->Subscribe(&listener);
    EXPECT_EQ(probe->subscribed, 1);
    probe->text = "y";
    // The change travels from the probe through the composed string to the listener. The composed
    // string then renders anew when read, giving "<y>".
    probe->DispatchChanges();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(shown->ToString(), "<y>");
    shown->Unsubscribe(&listener);
    // When its last listener leaves, the composed string lets go of its argument too.
    EXPECT_EQ(probe->unsubscribed, 1);
}

TEST(Styles, ColourAndBold)
{
    // Half intensity is 127.5 of 255 and rounds up to 128, which is 80 in hex. The alpha of 0.2
    // does not appear in the tag.
    auto plain = LocalizationStyles::Color(Sys::Color(1.0f, 0.5f, 0.0f, 0.2f), false);
    EXPECT_EQ(plain.selectionStart, "<color=#FF8000>");
    EXPECT_EQ(plain.selectionEnd, "</color>");
    auto bold = LocalizationStyles::Color(Sys::Color(0.0f, 0.0f, 1.0f, 1.0f), true);
    // Bold wraps the colour tag, so the end tags come in reverse order to keep the nesting valid.
    EXPECT_EQ(bold.selectionStart, "<b><color=#0000FF>");
    EXPECT_EQ(bold.selectionEnd, "</color></b>");
}

class DurationTest : public LocaleFixture {};

TEST_F(DurationTest, FormatsAndSmartChoice)
{
    LocaleLanguage::SetLocale(Add({}), false);
    // This is 1 hour, 2 minutes and 5 seconds, or 62 minutes and 5 seconds when minutes are the
    // largest unit.
    const auto s3725 = Sys::TimeSpan::FromSeconds(3725);
    struct Case {
        Sys::TimeSpan span;
        DurationFormat format;
        const char* text;
    };
    // The largest unit of a format is not wrapped, hence 62:05, and smaller remainders are dropped
    // rather than rounded: 90 seconds are "1m". A negative span carries the sign in each part, so
    // -90 seconds become -1 minute and -30 seconds. A format value outside the enumeration is
    // shown as minutes.
    for (const Case& c : std::initializer_list<Case>{
             {s3725, DurationFormat::Ss, "3725"},
             {s3725, DurationFormat::MmSs, "62:05"},
             {s3725, DurationFormat::HhMmSs, "1:02:05"},
             {s3725, DurationFormat::MinutesSeconds, "62m5s"},
             {s3725, DurationFormat::Minutes, "62m"},
             {s3725, DurationFormat::HoursMinutesSeconds, "1h2m5s"},
             {Sys::TimeSpan::FromSeconds(90061), DurationFormat::DaysHoursMinutes, "1d1h1m"},
             {Sys::TimeSpan::FromSeconds(90), DurationFormat::Minutes, "1m"},
             {Sys::TimeSpan::FromSeconds(-90), DurationFormat::MmSs, "-01:-30"},
             {s3725, static_cast<DurationFormat>(42), "62m"}})
        EXPECT_EQ(DurationFormatter::ToString(c.span, c.format), c.text) << static_cast<int>(c.format);
    // The pair of units follows the size: minutes and seconds below an hour, hours and minutes
    // from 3600, days and hours for 90061. One second short of a day is still "23h59m", with the
    // last 59 seconds dropped.
    for (auto [seconds, text] : std::initializer_list<std::pair<std::uint32_t, const char*>>{
             {59, "0m59s"}, {3600, "1h0m"}, {86399, "23h59m"}, {90061, "1d1h"}})
        EXPECT_EQ(DurationFormatter::FormatTimeSmart(seconds), text);
}

TEST_F(DurationTest, KeptDurationShowsTheNewLanguage)
{
    // This gives the formatter's static keys their names. It has to come first, because the tables
    // below are searched by names such as Localization.DurationFormatter.TimeM.
    StaticKeyRegistry::PerformStaticLocalization();
    auto english = Add({{"Localization.DurationFormatter.TimeM", "[0]m"}});
    auto german = Add({{"Localization.DurationFormatter.TimeM", "[0] Min."}}, "German", "de");
    LocaleLanguage::SetLocale(english, false);
    LDuration label(Sys::TimeSpan::FromSeconds(120), DurationFormat::Minutes);
    EXPECT_EQ(label.ToString(), "2m");
    LocaleLanguage::SetLocale(german, false);
    // The label keeps the span and the format, not the text, so the German template applies
    // without a new label.
    EXPECT_EQ(label.ToString(), "2 Min.");
}

TEST(StaticKeys, NamesFromClassAndField)
{
    StaticKeyRegistry::PerformStaticLocalization();
    EXPECT_EQ(UI::GlobalKeys::Ok->key(), "UI.Ok");
    EXPECT_EQ(UI::GlobalKeys::RelativeFirstSelected->key(), "UI.RelativeFirstSelected");
    EXPECT_EQ(DurationFormatter::TimeMS->key(), "Localization.DurationFormatter.TimeMS");

    // A key made through FromPair takes the generated name over its old one, while a key
    // constructed with a name, like the next one, keeps it.
    auto generated = LKey::FromPair("Old.Name", "Text");
    LKey fixed("Fixed.Name", "Text");
    LKeyList list(3);
    std::vector<LKeyPtr> array{LKey::FromPlaceholder("a"), nullptr};
    // The fields are held as raw pointers, so the keys and lists above must outlive this
    // description. The null single key is passed over: List and Array, which come after it, still
    // get their names.
    StaticKeyClass nested{"A.B.Menu", "Outer", "Inner", std::nullopt, false,
                          {{"Generated", generated.get()}, {"Fixed", &fixed}, {"Missing", static_cast<ILKey*>(nullptr)},
                           {"List", &list}, {"Array", &array}}};
    // Of the namespace, the last segment is used: A.B.Menu with Outer and Inner gives
    // "Menu.Outer.Inner.".
    EXPECT_EQ(StaticLocalization::GetLocalizationPrefix(nested), "Menu.Outer.Inner.");
    StaticLocalization::LocalizeStaticKeys(nested);
    EXPECT_EQ(generated->key(), "Menu.Outer.Inner.Generated");
    EXPECT_EQ(fixed.key(), "Fixed.Name");
    EXPECT_EQ(list.keys[2]->key(), "Menu.Outer.Inner.List.2");
    // A list's keys have no authored text, so the index serves both as the last part of the name
    // and as the placeholder.
    EXPECT_EQ(list.keys[2]->placeholder(), "2");
    EXPECT_EQ(array[0]->key(), "Menu.Outer.Inner.Array.0");

    // A prefix that is present but empty suppresses the generated one, unlike nullopt, which
    // builds the prefix from namespace and class names.
    StaticKeyClass noPrefix{"X", "", "Y", std::string(), false, {}};
    EXPECT_EQ(StaticLocalization::GetLocalizationPrefix(noPrefix), "");
    // The flag marks a generic class, for which building a prefix raises an error instead of
    // returning a name.
    StaticKeyClass generic{"X", "", "G`1", std::nullopt, true, {}};
    EXPECT_THROW(StaticLocalization::GetLocalizationPrefix(generic), Sys::InvalidOperationException);
}

TEST(StaticKeys, NullListEndsTheClass)
{
    auto before = LKey::FromPlaceholder("b");
    auto after = LKey::FromPlaceholder("a");
    // Fields are handled in the order listed. A null list stops the scan, so Before is named and
    // After is left without a name, whereas a null single key would just be skipped.
    StaticKeyClass type{"N", "", "C", std::nullopt, false,
                        {{"Before", before.get()}, {"List", static_cast<LKeyList*>(nullptr)}, {"After", after.get()}}};
    StaticLocalization::LocalizeStaticKeys(type);
    EXPECT_EQ(before->key(), "N.C.Before");
    EXPECT_EQ(after->key(), "");
}

TEST(StaticKeys, KeyCollectionsByMember)
{
    using LocalizationTest::ETab;
    // An enumeration-keyed map gets a key for every member, those it lacks with the member's name.
    LkeyCollection<ETab> tabs;
    tabs.Add(ETab::Deck, "Your deck");
    const auto authored = std::make_shared<LKey>("Kept.Name", "Map");
    tabs.Add(ETab::Map, authored);
    // Members are found by number, not by position: 10 is added first and still becomes
    // "Counts.10".
    LKeyCollection<std::int32_t, std::int32_t> counts;
    counts.Add(10, "[0] of ten");
    counts.Add(3, "[0] of three");
    EXPECT_FALSE(tabs[ETab::Shop]) << "no key before the scan";

    StaticKeyClass type{"A.Menu", "", "Panel", std::nullopt, false,
                        {{"Tabs", static_cast<ILKeyCollection*>(&tabs)},
                         {"Counts", static_cast<ILKeyCollection*>(&counts)}}};
    StaticLocalization::LocalizeStaticKeys(type);
    // The scan created this entry. An ASSERT is used because the next lines dereference it.
    ASSERT_TRUE(tabs[ETab::Shop]);
    EXPECT_EQ(tabs[ETab::Shop]->key(), "Menu.Panel.Tabs.Shop");
    EXPECT_EQ(tabs[ETab::Shop]->placeholder(), "Shop");
    EXPECT_EQ(tabs[ETab::Deck]->key(), "Menu.Panel.Tabs.Deck");
    EXPECT_EQ(tabs[ETab::Deck]->placeholder(), "Your deck");
    EXPECT_EQ(authored->key(), "Kept.Name") << "a key made with its own name keeps it";
    // Two entries were added by hand, and the scan filled in Shop.
    EXPECT_EQ(tabs.Count(), 3);
    EXPECT_EQ(counts[10]->key(), "Menu.Panel.Counts.10");
    EXPECT_EQ(counts[3]->key(), "Menu.Panel.Counts.3");
    EXPECT_FALSE(counts[4]) << "a number map names only its own members";

    LKeyList list(2);
    EXPECT_EQ(list.KeyText(list.GetKeys().at(1)), "1");
    // Comparing addresses shows that GetKey returns the list's own key, not a copy.
    EXPECT_EQ(&list.GetKey(Sys::Box::From(std::int32_t{1})), list.keys[1].get());
    // Valid indexes of a list of two are 0 and 1, so 2 is the first one refused.
    EXPECT_THROW(list.GetKey(Sys::Box::From(std::int32_t{2})), Sys::ArgumentOutOfRangeException);

    const auto after = LKey::FromPlaceholder("a");
    StaticKeyClass stops{"N", "", "C", std::nullopt, false,
                         {{"None", static_cast<ILKeyCollection*>(nullptr)}, {"After", after.get()}}};
    StaticLocalization::LocalizeStaticKeys(stops);
    EXPECT_EQ(after->key(), "") << "a missing collection ends the class";
    // The error for generic classes also comes out of a full scan, not just out of the prefix
    // call.
    StaticKeyClass generic{"X", "", "G`1", std::nullopt, true, {{"Tabs", static_cast<ILKeyCollection*>(&tabs)}}};
    EXPECT_THROW(StaticLocalization::LocalizeStaticKeys(generic), Sys::InvalidOperationException);
}

} // namespace
