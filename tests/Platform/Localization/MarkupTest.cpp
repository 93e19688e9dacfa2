// Condition and plural markup evaluated in an expression context, and the language tables read
// from their JSON documents.

#include <gtest/gtest.h>

#include <map>

#include "LocaleFixture.h"
#include "Platform/Localization/EvalHelpers.h"
#include "Platform/Localization/LocaleTables.h"
#include "Shared/Base/Runtime/Expressions/IContext.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Support/TempFolder.h"
#include "Shared/Base/Sys/IO/File.h"
#include "Shared/Base/Sys/IO/Path.h"

using namespace Platform::Localization;
using LocalizationTest::LocaleFixture;
using Platform::Expressions::DynamicValue;

namespace {

// Answers variable lookups from a plain map, so a test decides which names exist and which type
// they hold. An unknown name returns false and leaves the output value untouched, and function
// lookups yield an empty routine.
class MapContext final : public Platform::Expressions::IContext {
public:
    using IContext::GetVariable;
    bool GetVariable(std::string_view path, DynamicValue& value) override
    {
        ++lookups;
        auto it = variables.find(std::string(path));
        if (it == variables.end())
            return false;
        value = it->second;
        return true;
    }
    Platform::Expressions::FunctionRoutine GetFunction(std::string_view) override { return {}; }
    std::map<std::string, DynamicValue> variables;
    int lookups = 0;
};

class MarkupTest : public LocaleFixture {
protected:
    MapContext context;
    void SetUp() override
    {
        LocaleFixture::SetUp();
        // The types matter: the booleans feed the condition tags, the integers are counts for the
        // plural tags, and "word" is a value that cannot be counted.
        context.variables = {{"yes", true}, {"no", false}, {"one", 1}, {"three", 3}, {"five", 5}, {"word", "w"}};
    }
    // The result depends on the current language as well as on the context, because plural tags
    // pick their form by its rule. A test therefore sets a locale before calling this.
    std::string Eval(const std::string& text) { return LocalizationEvalHelpers::Evaluate(text, context); }
};

TEST_F(MarkupTest, ConditionsAndPluralsInEnglish)
{
    LocaleLanguage::SetLocale(Add({}), false);
    struct Case {
        const char* text;
        const char* expected;
    };
    // Tag names ignore case, blanks around the equals sign are accepted and a body may span lines.
    // A bracket without a bar, such as [value] or [only], is no option list and stays as written.
    // A plural over text keeps its whole markup. In the nested case the false condition takes
    // [x|y] away, and 3 then picks "b" from [a|b].
    for (const Case& c : std::initializer_list<Case>{
             {"x", "x"},
             {"plain text", "plain text"},
             {"a<condition=\"yes\">b</condition>c", "abc"},
             {"a<condition = \"no\" >b</condition>c", "ac"},
             {"a<CONDITION=\"yes\">b\nc</Condition>d", "ab\ncd"},
             {"<condition=\"yes\">k</condition>-<condition=\"yes\">k</condition>", "k-k"},
             {"<plural_type=\"one\">[card|cards]</plural_type>", "card"},
             {"<plural_type=\"three\">[card|cards]</plural_type>.", "cards."},
             {"<plural_type=\"three\">[value] [card|cards]</plural_type>", "[value] cards"},
             {"<plural_type=\"word\">[card|cards]</plural_type>", "<plural_type=\"word\">[card|cards]</plural_type>"},
             {"<plural_type=\"three\"><condition=\"no\">[x|y]</condition>[a|b]</plural_type>", "b"},
             {"<condition=\"yes\"><plural_type=\"one\">[a|b]</plural_type></condition>", "a"},
             {"<plural_type=\"three\">[only]</plural_type>", "[only]"},
         })
        EXPECT_EQ(Eval(c.text), c.expected) << c.text;
}

TEST_F(MarkupTest, PluralFormsFollowTheLanguageRule)
{
    LocaleLanguage::SetLocale(AddRussian({}), false);
    // Russian has separate forms for 3 and 5: 3 takes the second option and 5 the third, where
    // English would use one form for both.
    EXPECT_EQ(Eval("<plural_type=\"three\">[a|b|c]</plural_type>"), "b");
    EXPECT_EQ(Eval("<plural_type=\"five\">[a|b|c]</plural_type>"), "c");
    // Welsh: 3 is Few, index 3, past the two options given: the first.
    LocaleLanguage::SetLocale(Add({}, "Unknown", "cy"), false);
    EXPECT_EQ(Eval("<plural_type=\"three\">[a|b]</plural_type>"), "a");
}

TEST_F(MarkupTest, EvaluatorErrorsReachTheCaller)
{
    LocaleLanguage::SetLocale(Add({}), false);
    // The name is absent from the map, so GetVariable returns false. The failure has to surface as
    // an exception instead of turning into an empty or false condition.
    EXPECT_ANY_THROW(Eval("<condition=\"missing_name\">x</condition>"));
}

TEST(PluralOptions, Selection)
{
    // The second argument is a zero-based index into the options between the bars. An empty option
    // still counts as one, so index 1 of "a||c" is the empty text, and an index past the end, such
    // as 5 of two, falls back to the first option.
    EXPECT_EQ(LocalizationEvalHelpers::SelectPluralOption("", 1), "");
    EXPECT_EQ(LocalizationEvalHelpers::SelectPluralOption("a||c", 1), "");
    EXPECT_EQ(LocalizationEvalHelpers::SelectPluralOption("a|b|c", 2), "c");
    EXPECT_EQ(LocalizationEvalHelpers::SelectPluralOption("a|b", 5), "a");
}

TEST(LocaleTables, ReadsAndRefusesWithThePlace)
{
    auto table = ReadLocaleTable(R"({"$format": 1, "$type": "RussianLocale", "name": "Russian", "isoCode": "ru",
        "cultureName": "ru-RU", "key": {"key": "Misc.Locale.Russian", "placeholder": "Русский"},
        "locale": [{"key": "UI.Ok", "value": "Ок"}, {"key": "UI.Ok", "value": "Да"}]})",
                                 "Russian.json");
    // The $type field picks the concrete class, which the cast confirms. This is an ASSERT because
    // the lines below dereference the table.
    ASSERT_NE(dynamic_cast<RussianLocale*>(table.get()), nullptr);
    // A repeated key is not refused: both entries stay in the list, and the lookup below returns
    // the first one, "Ок".
    EXPECT_EQ(table->locale.size(), 2u);
    EXPECT_EQ(table->PluralRule(), 6);
    EXPECT_EQ(table->key->key(), "Misc.Locale.Russian");
    EXPECT_EQ(table->SlowLocalize("UI.Ok"), "Ок");

    struct Case {
        const char* text;
        const char* message;
    };
    // Each message opens with the source name passed in, followed for field errors by the path to
    // the field, as in locale[0].value for the first entry. These inputs must fail instead of
    // yielding a partly filled table.
    for (const Case& c : std::initializer_list<Case>{
             {"[", "T.json: not JSON"},
             {R"({"name": "English", "isoCode": "en", "locale": [{"key": "a", "value": 3}]})",
              "T.json: locale[0].value: expected a text"},
             {R"({"name": "English", "isoCode": "en", "colour": 1})", "T.json: colour: unknown field"},
             {R"({"name": "Klingon", "isoCode": "kl"})", "T.json: name: 'Klingon' is not a language name"},
             {R"({"name": "English"})", "T.json: isoCode: missing"},
             {R"({"$type": "Other", "name": "English", "isoCode": "en"})", "T.json: $type: unknown table kind"},
         }) {
        try {
            ReadLocaleTable(c.text, "T.json");
            // Reached when nothing was thrown. Without it, a document that is wrongly accepted
            // would pass unnoticed.
            ADD_FAILURE() << c.text;
        } catch (const Sys::FormatException& e) {
            // rfind with position 0 tests for a prefix, so a message may go on with further detail
            // after the checked part.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST(LocaleTables, FolderSourceKeepsOneTableAndRefusesOtherPaths)
{
    TestSupport::TempFolder temp;
    // Load paths start with "Locales/" and are resolved against the root handed to the source, so
    // the files have to sit in this subfolder.
    const std::string locales = Sys::Path::Combine(temp.Path(), "Locales");
    Sys::Directory::CreateDirectory(locales);
    Sys::File::WriteAllText(Sys::Path::Combine(locales, "English.json"),
                            R"({"name": "English", "isoCode": "en", "locale": []})");
    // The file name and the language name inside disagree, which Load reports below with a
    // FormatException, while a file that is absent gives null.
    Sys::File::WriteAllText(Sys::Path::Combine(locales, "German.json"),
                            R"({"name": "French", "isoCode": "fr", "locale": []})");
    FolderLocaleSource source(temp.Path());
    auto english = source.Load("Locales/English");
    ASSERT_NE(english, nullptr);
    // Compares identity, not content: the second load hands back the table kept from the first.
    EXPECT_EQ(source.Load("Locales/English"), english);
    EXPECT_EQ(source.Load("Locales/Dutch"), nullptr);
    // A path with a parent step, or one outside the Locales folder, gives null just as a missing
    // file does, so callers handle one kind of "not there".
    EXPECT_EQ(source.Load("Locales/../English"), nullptr);
    EXPECT_EQ(source.Load("Other/English"), nullptr);
    EXPECT_THROW(source.Load("Locales/German"), Sys::FormatException);
    // The listing goes by file name: German appears although its table says French and cannot be
    // loaded.
    EXPECT_EQ(source.AvailableLanguages(), (std::vector<std::string>{"English", "German"}));
}

} // namespace
