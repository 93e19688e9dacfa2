/*
 * Checks the template loader from JSON text to a working menu, and the errors it gives for text it
 * can't use. A test component with registered fields lets the JSON set values and references by
 * name. The menu test loads a template, instantiates it, steps a frame for the layout and then
 * taps the button, while the error tests run tables of bad texts and compare the messages.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Engine/Core/EngineTest.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Templates/TemplateLoader.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace TemplateTest {

// Has fields of several kinds a template can fill: numbers, a flag, text, a vector, and references
// to a component and to an object.
class Mover final : public Engine::Component {
    SYS_OBJECT(Mover)

public:
    float speed = 1.0f;
    std::int32_t steps = 0;
    bool loop = false;
    std::string caption;
    Sys::Vector2 offset{};
    // Weak references don't keep their targets alive, so they are read through Engine::Live.
    std::weak_ptr<Engine::Button> button;
    std::weak_ptr<Engine::SceneObject> target;
};

} // namespace TemplateTest

// The names given here are the keys accepted under "fields" in the JSON; one that isn't
// registered, such as "nope" below, is an error.
SYS_DEFINE_TYPE(TemplateTest::Mover, "TemplateTest.Mover")
{
    t.Base<Engine::Component>();
    t.Field("speed", &TemplateTest::Mover::speed);
    t.Field("steps", &TemplateTest::Mover::steps);
    t.Field("loop", &TemplateTest::Mover::loop);
    t.Field("caption", &TemplateTest::Mover::caption);
    t.Field("offset", &TemplateTest::Mover::offset);
    t.Field("button", &TemplateTest::Mover::button);
    t.Field("target", &TemplateTest::Mover::target);
}

namespace {

using namespace EngineTest;
using Engine::SceneObject;
using TemplateTest::Mover;

// A parent is named by its id and has to come earlier in the list. Ids may sit on components too,
// so the "button" reference reaches the Engine.Button itself, while "target" reaches the Panel
// object. The button is anchored at the middle of its panel with no offset, so it ends up at the
// panel's own position.
constexpr const char* kMenu = R"({
  "format": "engine-template/1",
  "objects": [
    {"id": "canvas", "name": "Canvas", "rect": {}, "components": [{"type": "Engine.Canvas"}]},
    {"id": "panel", "name": "Panel", "parent": "canvas",
     "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [540, 960], "sizeDelta": [800, 800]},
     "components": [{"type": "Engine.Image"}]},
    {"id": "button", "name": "Button", "parent": "panel", "layer": 5,
     "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [200, 100]},
     "components": [{"type": "Engine.Image"}, {"type": "Engine.Button", "id": "buttonComponent"},
                    {"type": "TemplateTest.Mover", "enabled": false,
                     "fields": {"speed": 2.5, "steps": 3, "loop": true, "caption": "go", "offset": [1, 2],
                                "button": {"ref": "buttonComponent"}, "target": {"ref": "panel"}}}]},
    {"name": "Hidden", "parent": "canvas", "active": false}
  ]
})";

class TemplateLoaderTest : public EngineFixture {};

TEST_F(TemplateLoaderTest, ALoadedMenuTemplateIsInstantiatedAndItsButtonClickedByATap)
{
    Engine::InputSystem input{app};
    std::shared_ptr<SceneObject> menu = Engine::Templates::LoadTemplate(kMenu);
    ASSERT_TRUE(menu->isTemplate());
    SceneObject* copy = Engine::Instantiate(*menu);
    // Find walks the objects' names below the canvas, not their ids, hence "Panel/Button" and not
    // "panel/button".
    SceneObject* button = copy->transform().Find("Panel/Button")->sceneObject();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->layer(), 5);
    EXPECT_FALSE(copy->transform().Find("Hidden")->sceneObject()->activeSelf());

    auto* mover = button->GetComponent<Mover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_FALSE(mover->enabled());
    EXPECT_EQ(mover->speed, 2.5f);
    EXPECT_EQ(mover->steps, 3);
    EXPECT_TRUE(mover->loop);
    EXPECT_EQ(mover->caption, "go");
    EXPECT_EQ(mover->offset, Sys::Vector2(1, 2));
    // The template has a button and a panel of its own, so the copied references must have been
    // redirected to their counterparts in the copy.
    EXPECT_EQ(Engine::Live(mover->button), button->GetComponent<Engine::Button>()) << "references point into the copy";
    EXPECT_EQ(Engine::Live(mover->target), copy->transform().Find("Panel")->sceneObject());

    int clicks = 0;
    button->GetComponent<Engine::Button>()->onClick.AddListener([&] { ++clicks; });
    // The rects are laid out by a frame, so the position is read only after it; (540, 960) is the
    // panel's anchoredPosition.
    Frame();
    const Sys::Vector3 at = button->transform().position();
    EXPECT_EQ(at, Sys::Vector3(540, 960, 0));
    input.InjectTap({at.x, at.y});
    // Leaves the tap several frames to be played out, and would expose a second click.
    Frames(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(TemplateLoaderTest, MalformedTemplatesNameThePlace)
{
    struct Case {
        std::string json;
        std::string message;
    };
    // Ends after the complete object "a" with the array and the outer object still open, so each
    // case adds a second object and closes both with "]}".
    const std::string head = R"({"format": "engine-template/1", "objects": [{"id": "a", "name": "A"})";
    // Each message is a fragment that must occur somewhere in the error, mostly the path to the
    // faulty value. For instance, "B" without a parent is the second object, and only the first
    // may be a root, so the error names objects[1].parent.
    const Case cases[] = {
        {"{", "template: not JSON"},
        {R"({"format": "other", "objects": []})", "format: expected"},
        {R"({"format": "engine-template/1", "objects": []})", "objects: expected a non-empty array"},
        {head + R"(, {"name": "B"}]})", "objects[1].parent"},
        {head + R"(, {"name": "B", "parent": "zz"}]})", "no earlier object has the id \"zz\""},
        {head + R"(, {"id": "a", "parent": "a"}]})", "the id \"a\" is used twice"},
        {R"({"format": "engine-template/1", "objects": [{"components": [{"type": "No.Such"}]}]})",
         "objects[0].components[0].type: no registered type"},
        {R"({"format": "engine-template/1", "objects": [{"components": [{"type": "TemplateTest.Mover",
           "fields": {"steps": 1.5}}]}]})", "fields.steps: expected a whole number"},
        {R"({"format": "engine-template/1", "objects": [{"components": [{"type": "TemplateTest.Mover",
           "fields": {"nope": 1}}]}]})", "has no field \"nope\""},
        {R"({"format": "engine-template/1", "objects": [{"components": [{"type": "TemplateTest.Mover",
           "fields": {"button": {"ref": "missing"}}}]}]})", "no object or component has the id \"missing\""},
        {R"({"format": "engine-template/1", "objects": [{"id": "o", "components": [{"type": "TemplateTest.Mover",
           "fields": {"button": {"ref": "o"}}}]}]})", "\"o\" is a Engine.SceneObject, not a Engine.Button"},
        {R"({"format": "engine-template/1", "objects": [{"rect": {"width": 3}}]})", "objects[0].rect.width"},
    };
    for (const Case& c : cases) {
        try {
            Engine::Templates::LoadTemplate(c.json);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const Sys::FormatException& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(TemplateLoaderTest, TextTheJsonReaderRefusesIsAFormatErrorOfTheTemplate)
{
    // Stops right where the number belongs; a case adds the number and then "}}]}]}", which closes
    // the fields, the component, its array, the object, its array and the template.
    const std::string speed =
        R"({"format": "engine-template/1", "objects": [{"components": [{"type": "TemplateTest.Mover", "fields": {"speed": )";
    // A double ends near 1.8e308, so 1e400, its negative and a number of 400 nines are all out of
    // range. The others include text after a complete template and the byte 0xff, which never
    // occurs in UTF-8.
    const std::string cases[] = {
        "[1e400]",
        speed + "-1e400}}]}]}",
        speed + std::string(400, '9') + "}}]}]}",
        speed + "1}}]}]} and more",
        "\xff",
        "",
    };
    for (const std::string& text : cases) {
        try {
            Engine::Templates::LoadTemplate(text);
            ADD_FAILURE() << "no error for " << text;
        } catch (const Sys::FormatException& e) {
            // Searching backwards from position 0 can match only at the start, so the message must
            // begin with this text, not merely contain it.
            EXPECT_EQ(std::string(e.what()).rfind("template: not JSON (", 0), 0u) << e.what();
        } catch (const std::exception& e) {
            // An exception of another type, such as one of the JSON reader's own, lands here and
            // fails its case without ending the loop.
            ADD_FAILURE() << "not the loader's error for " << text << ": " << e.what();
        }
    }
}

} // namespace
