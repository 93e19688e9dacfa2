/*
 * Declares a component with a field or setting for many kinds of value, registers its types, and
 * checks how the template loader fills them from JSON. Document() wraps a fields object in a
 * two-object template, LoadTemplate reads it, and the fixture's resolver supplies assets by key.
 * The first test reads the values from an instantiated copy, so loading and cloning are both
 * covered; the second checks when a setting that holds references is applied. The last feeds in
 * bad values and expects a FormatException whose text names the exact place.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Assets/AssetKey.h"
#include "Engine/Core/EngineTest.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Templates/TemplateLoader.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace TemplateValues {

// The gaps between the values and the 16-bit size matter to the error cases: 3 fits the type but
// is no member, while 40000 exceeds 32767 and is out of range. The negative member checks that a
// number such as -1 is accepted.
enum class Shape : std::int16_t { Round = -1, Square = 2, Star = 7 };
SYS_TYPE_OF(Shape);
// The values are single bits, so a combination is their sum: Hot and Rare give 1 + 4 = 5. The
// lowest bit that belongs to no member is 8, which the error cases use.
enum class Marks : std::uint8_t { None = 0, Hot = 1, New = 2, Rare = 4 };
SYS_TYPE_OF(Marks);

struct Entry {
    SYS_TYPE(Entry)
    Entry() = default;
    // Leaves shape at 0, which is no member of Shape, whereas the default constructor gives
    // Square. The first test expects Square in a list element that omits its shape, so an element
    // built this way would fail it.
    explicit Entry(Sys::Blank) : shape{} {}
    std::string label;
    Shape shape = Shape::Square;
    std::vector<std::int32_t> counts;
};

class Kinds final : public Engine::Component {
    SYS_OBJECT(Kinds)

public:
    Sys::Color tint{};
    Sys::Color32 tint32{};
    Sys::Rect area{};
    Shape shape = Shape::Square;
    Marks marks = Marks::None;
    Entry entry;
    std::vector<std::int32_t> numbers;
    std::vector<bool> switches;
    std::vector<Entry> entries;
    // Holds components of the same template, written as refs. A null entry is allowed and keeps
    // its position in the list.
    std::vector<std::shared_ptr<Engine::Button>> buttons;
    // Keeps its entries in the order they were written, which the first test checks with keys that
    // are not in alphabetical order.
    Sys::Dictionary<std::string, std::int32_t> scores;
    Sys::Dictionary<std::string, std::shared_ptr<Engine::Sprite>> icons;
    std::optional<float> limit;
    Sys::Array<float> weights;
    std::shared_ptr<Engine::Sprite> sprite;
    // A weak pointer does not keep its target alive, and the error cases expect the loader to
    // refuse an asset here.
    std::weak_ptr<Engine::Sprite> weakSprite;

    // A setting (no field) that takes references: its setter runs once, with them resolved.
    const std::vector<std::shared_ptr<Engine::Button>>& targets() const { return _targets; }
    void SetTargets(std::vector<std::shared_ptr<Engine::Button>> targets)
    {
        _targets = std::move(targets);
        // Reads the member, because the parameter has been moved from. Each call adds one entry,
        // null for an empty list, so the length of targetsSet is the number of calls and its
        // contents show what was resolved at the time.
        targetsSet.push_back(_targets.empty() ? nullptr : _targets.front().get());
    }
    std::vector<Engine::Button*> targetsSet;

    // A setting whose setter refuses a value with a standard error, as game code may.
    std::int32_t strict() const { return _strict; }
    void SetStrict(std::int32_t value)
    {
        // The check comes before the assignment, so a refused value leaves the old one in place.
        if (value < 0)
            throw std::invalid_argument("strict takes no negative number");
        _strict = value;
    }

private:
    std::vector<std::shared_ptr<Engine::Button>> _targets;
    std::int32_t _strict = 0;
};

} // namespace TemplateValues

namespace TemplateValues {
// This name is the one error messages quote, as in "is not a member of TemplateValues.Shape".
SYS_DEFINE_TYPE_OF(Shape, "TemplateValues.Shape")
{
    // The strings are the spellings a template may use. A quoted number such as "7" is not among
    // them and is refused, though the bare number 7 is the value of Star.
    t.Member("Round", Shape::Round).Member("Square", Shape::Square).Member("Star", Shape::Star);
}
SYS_DEFINE_TYPE_OF(Marks, "TemplateValues.Marks")
{
    // Flags() marks the members as combinable, which the first test uses by writing "Hot, Rare" as
    // one string.
    t.Flags().Member("None", Marks::None).Member("Hot", Marks::Hot).Member("New", Marks::New).Member("Rare", Marks::Rare);
}
} // namespace TemplateValues

// The registered field names are the JSON keys. A key missing from this list, such as "size", is
// reported as an unknown field of this type.
SYS_DEFINE_TYPE(TemplateValues::Entry, "TemplateValues.Entry")
{
    using E = TemplateValues::Entry;
    t.Field("label", &E::label);
    t.Field("shape", &E::shape);
    t.Field("counts", &E::counts);
}

// Document() writes this name as the component's type, so the two strings must stay equal.
SYS_DEFINE_TYPE(TemplateValues::Kinds, "TemplateValues.Kinds")
{
    using K = TemplateValues::Kinds;
    t.Base<Engine::Component>();
    t.Field("tint", &K::tint);
    t.Field("tint32", &K::tint32);
    t.Field("area", &K::area);
    t.Field("shape", &K::shape);
    t.Field("marks", &K::marks);
    t.Field("entry", &K::entry);
    t.Field("numbers", &K::numbers);
    t.Field("switches", &K::switches);
    t.Field("entries", &K::entries);
    t.Field("buttons", &K::buttons);
    t.Field("scores", &K::scores);
    t.Field("icons", &K::icons);
    t.Field("limit", &K::limit);
    t.Field("weights", &K::weights);
    t.Field("sprite", &K::sprite);
    t.Field("weakSprite", &K::weakSprite);
    // Registered by getter and setter instead of by field, so a value from a template has to pass
    // through SetTargets. The same holds for strict and SetStrict below.
    t.Property("targets", &K::targets).Setter(&K::SetTargets);
    t.Property("strict", &K::strict).Setter(&K::SetStrict);
}

namespace {

using namespace EngineTest;
using Engine::SceneObject;
using TemplateValues::Kinds;
using TemplateValues::Marks;
using TemplateValues::Shape;

// Puts fields into the JSON as it stands, so it must be a complete object with its own braces. The
// ids give the tests something to refer to: b1 is the button on the root, b2 the button on the
// child, next to the Kinds component.
std::string Document(const std::string& fields)
{
    return R"({"format": "engine-template/1", "objects": [
      {"id": "root", "name": "Root", "rect": {}, "components": [
        {"type": "Engine.Image"}, {"type": "Engine.Button", "id": "b1"}]},
      {"id": "child", "name": "Child", "parent": "root", "rect": {}, "components": [
        {"type": "Engine.Button", "id": "b2"},
        {"type": "TemplateValues.Kinds", "fields": )" +
           fields + R"(}]}]})";
}

class TemplateValuesTest : public EngineFixture {
protected:
    std::map<std::string, std::shared_ptr<Sys::Object>> assets{
        {"icons/coin", std::make_shared<Engine::Sprite>("coin", Sys::Vector2(64, 64))},
        {"text/readme", std::make_shared<Engine::TextAsset>("readme", "hello")},
    };
    // The lambda looks in the map at each call, so it sees the assets as they are then. It
    // captures the fixture, which has to outlive every load that uses these options.
    Engine::Templates::TemplateOptions options{[this](const Engine::AssetKey& key) -> std::shared_ptr<Sys::Object> {
        // One key throws, to check that an error from the resolver reaches the caller with the
        // field and the key added to it.
        if (key.ToString() == "icons/locked")
            throw std::runtime_error("the pack is locked");
        auto it = assets.find(key.ToString());
        // Null means that the key is unknown; the loader turns it into its own "no asset has the
        // key" error.
        return it == assets.end() ? nullptr : it->second;
    }};
};

TEST_F(TemplateValuesTest, EveryKindOfFieldIsWrittenAndCopiedByInstantiate)
{
    // The values differ from the defaults, so a field that was skipped would show up. The second
    // entry names its shape, while the first leaves out both shape and counts.
    const auto root = Engine::Templates::LoadTemplate(Document(R"({
        "tint": [1, 0.5, 0.25, 0.75], "tint32": [255, 128, 0, 64], "area": [1, 2, 30, 40],
        "shape": "Star", "marks": "Hot, Rare",
        "entry": {"label": "first", "shape": -1, "counts": [1, 2]},
        "numbers": [3, 1, 4, 1, 5], "switches": [true, false, true],
        "entries": [{"label": "a"}, {"label": "b", "shape": "Round", "counts": [9]}],
        "buttons": [{"ref": "b2"}, {"ref": "b1"}, null],
        "scores": {"zeta": 1, "alpha": 2, "mid": 3},
        "icons": {"coin": {"asset": "icons/coin"}, "none": null},
        "limit": 2.5, "weights": [0.5, 1], "sprite": {"asset": "icons/coin"}})"),
                                                      options);
    // The checks below read the copy, so a value that loads correctly but is lost in cloning fails
    // too.
    SceneObject* copy = Engine::Instantiate(*root);
    SceneObject* child = copy->child(0);
    const Kinds& k = *child->GetComponent<Kinds>();
    EXPECT_TRUE(k.tint.Equals({1, 0.5f, 0.25f, 0.75f}));
    EXPECT_EQ(k.tint32, Sys::Color32(255, 128, 0, 64));
    EXPECT_EQ(k.area, Sys::Rect(1, 2, 30, 40));
    EXPECT_EQ(k.shape, Shape::Star);
    // Hot is 1 and Rare is 4, so the combined value is 5.
    EXPECT_EQ(static_cast<int>(k.marks), 5);
    EXPECT_EQ(k.entry.label, "first");
    EXPECT_EQ(k.entry.shape, Shape::Round) << "an enumeration by a member's number";
    EXPECT_EQ(k.entry.counts, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(k.numbers, (std::vector<std::int32_t>{3, 1, 4, 1, 5}));
    EXPECT_EQ(k.switches, (std::vector<bool>{true, false, true}));
    ASSERT_EQ(k.entries.size(), 2u);
    EXPECT_EQ(k.entries[0].label, "a");
    EXPECT_EQ(k.entries[0].shape, Shape::Square) << "fields not written keep their defaults";
    EXPECT_EQ(k.entries[1].shape, Shape::Round);
    EXPECT_EQ(k.entries[1].counts, (std::vector<std::int32_t>{9}));
    ASSERT_EQ(k.buttons.size(), 3u);
    // The JSON lists b2 first, and b2 is the child's own button. Comparing with the copy's buttons
    // means that a pointer left on the template's button would fail.
    EXPECT_EQ(k.buttons[0].get(), child->GetComponent<Engine::Button>()) << "list references point into the copy";
    EXPECT_EQ(k.buttons[1].get(), copy->GetComponent<Engine::Button>());
    EXPECT_EQ(k.buttons[2], nullptr);
    std::vector<std::string> keys;
    for (const auto& [key, value] : k.scores)
        keys.push_back(key + "=" + std::to_string(value));
    // Sorted keys would give alpha, mid, zeta, so this tells insertion order from sorted order.
    EXPECT_EQ(keys, (std::vector<std::string>{"zeta=1", "alpha=2", "mid=3"})) << "the document's order";
    ASSERT_EQ(k.icons.Count(), 2);
    // The same pointer as in the resolver's map is expected, in the dictionary as in the plain
    // sprite field.
    EXPECT_EQ(k.icons["coin"], assets["icons/coin"]);
    EXPECT_EQ(k.icons["none"], nullptr);
    EXPECT_EQ(k.limit, 2.5f);
    ASSERT_EQ(k.weights.Length(), 2u);
    EXPECT_EQ(k.weights[0], 0.5f);
    EXPECT_EQ(k.weights[1], 1.0f);
    EXPECT_EQ(k.sprite, assets["icons/coin"]) << "assets are shared, not copied";
}

TEST_F(TemplateValuesTest, ASettingHoldingReferencesIsAppliedOnceTheyAreResolved)
{
    // No options are passed, since these fields name no asset.
    const auto root = Engine::Templates::LoadTemplate(Document(R"({"targets": [{"ref": "b2"}, {"ref": "b1"}]})"));
    // Reads the loaded template itself, without instantiating it: the references must be resolved
    // and the setter run by the time LoadTemplate returns.
    const Kinds& k = *root->child(0)->GetComponent<Kinds>();
    auto* b2 = root->child(0)->GetComponent<Engine::Button>();
    // One entry equal to b2 proves two things at once. A second call would add another entry, and
    // a call before the references were resolved could not have recorded b2.
    EXPECT_EQ(k.targetsSet, (std::vector<Engine::Button*>{b2}));
    ASSERT_EQ(k.targets().size(), 2u);
    EXPECT_EQ(k.targets()[1].get(), root->GetComponent<Engine::Button>());
}

TEST_F(TemplateValuesTest, BadValuesNameThePlace)
{
    // The message is a fragment to look for, not the whole text, so wording around it may change
    // without breaking the case.
    struct Case {
        std::string fields;
        std::string message;
    };
    // The limits come from the field types: 256 is one above an 8-bit channel's maximum, and 1e300
    // is far above the largest float. Nested paths use dots for names and brackets for indices, so
    // a bad second count in the first entry reads entries[0].counts[1].
    const Case cases[] = {
        {R"({"tint": [1, 1, 1]})", "fields.tint: expected [r, g, b, a]"},
        {R"({"tint": "#FFFFFFFF"})", "fields.tint: expected [r, g, b, a]"},
        {R"({"tint32": [256, 0, 0, 0]})", "fields.tint32[0]: out of range"},
        {R"({"area": [1, 2, 3, "4"]})", "fields.area: expected [x, y, width, height]"},
        {R"({"shape": "Hexagon"})", "fields.shape: \"Hexagon\" is not a member of TemplateValues.Shape"},
        {R"({"shape": "7"})", "fields.shape: \"7\" is not a member"},
        {R"({"shape": 3})", "fields.shape: 3 is not a value of TemplateValues.Shape"},
        {R"({"shape": 40000})", "fields.shape: out of range"},
        {R"({"marks": 8})", "fields.marks: 8 is not a value of TemplateValues.Marks"},
        {R"({"marks": true})", "fields.marks: expected a member name"},
        {R"({"entry": {"label": "x", "size": 1}})", "fields.entry.size: \"TemplateValues.Entry\" has no field \"size\""},
        {R"({"entry": [1]})", "fields.entry: expected an object"},
        {R"({"entries": [{"counts": [1, "2"]}]})", "fields.entries[0].counts[1]: expected a whole number"},
        {R"({"numbers": 3})", "fields.numbers: expected an array"},
        {R"({"switches": [1]})", "fields.switches[0]: expected true or false"},
        {R"({"buttons": [{"ref": "root"}, {"ref": "nobody"}]})", "fields.buttons[1]: no object or component"},
        {R"({"scores": [1]})", "fields.scores: expected an object"},
        {R"({"icons": {"x": {"ref": "b1"}}})", "fields.icons.x: references to objects of the template cannot"},
        {R"({"sprite": {"asset": "icons/none"}})", "fields.sprite: no asset has the key \"icons/none\""},
        {R"({"sprite": {"asset": "text/readme"}})", "is a Engine.TextAsset, not a Engine.Sprite"},
        {R"({"sprite": {"asset": {"guid": "xyz"}}})", "fields.sprite.asset.guid: not a GUID"},
        {R"({"weakSprite": {"asset": "icons/coin"}})", "fields.weakSprite: a weak reference cannot hold an asset"},
        {R"({"limit": "2"})", "fields.limit: expected a number"},
        {R"({"limit": 1e300})", "fields.limit: out of range"},
        {R"({"strict": -1})", "fields.strict: strict takes no negative number"},
        {R"({"sprite": {"asset": "icons/locked"}})",
         "fields.sprite: the asset \"icons/locked\" could not be resolved: the pack is locked"},
    };
    for (const Case& c : cases) {
        try {
            Engine::Templates::LoadTemplate(Document(c.fields), options);
            // Reached when the load accepted the bad value. It records the failure without leaving
            // the loop, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.fields;
        } catch (const Sys::FormatException& e) {
            // Only FormatException is caught. The invalid_argument from SetStrict and the
            // runtime_error from the resolver must therefore arrive converted, with their own text
            // kept in the message.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // The key is one the fixture knows, but the options are left out, so the error has to be about
    // the absent resolver and not about the key.
    try {
        Engine::Templates::LoadTemplate(Document(R"({"sprite": {"asset": "icons/coin"}})"));
        ADD_FAILURE() << "an asset without a resolver";
    } catch (const Sys::FormatException& e) {
        EXPECT_NE(std::string(e.what()).find("no asset resolver was given"), std::string::npos) << e.what();
    }
}

} // namespace
