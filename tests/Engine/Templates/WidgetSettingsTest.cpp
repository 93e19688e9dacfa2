/*
 * Loads one large JSON template that sets properties on many engine components, instantiates it,
 * runs a frame and reads the settings back through the getters. Several expectations look at
 * effects, such as a clamped amount, a wrapped line count, laid-out positions and a caption filled
 * by its drop-down, which shows that values went through the setters. Icon assets come from a
 * resolver in the fixture, and Get finds a component by its object's path. The second test loads
 * small templates with one wrong setting each and checks that the error names it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Engine/Assets/AssetKey.h"
#include "Engine/Core/EngineTest.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Templates/TemplateLoader.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Effects/Effects.h"
#include "Engine/UI/Layout.h"
#include "Engine/UI/ScrollRect.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace {

using namespace EngineTest;
using Engine::SceneObject;
using Sys::Vector2;

// Every engine widget and UI component with settings written in the template. Settings apply in
// document order: the slider's range comes before its value, the drop-down's options before its.
constexpr const char* kPanel = R"({
  "format": "engine-template/1",
  "objects": [
    {"id": "canvas", "name": "Canvas", "rect": {}, "components": [
      {"type": "Engine.Canvas", "fields": {"sortingOrder": 7, "overrideSorting": true, "planeDistance": 50}},
      {"type": "Engine.CanvasGroup", "fields": {"alpha": 0.5, "blocksRaycasts": false, "ignoreParentGroups": true}}]},
    {"id": "list", "name": "List", "parent": "canvas",
     "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 1], "anchoredPosition": [0, 1000], "sizeDelta": [300, 500]},
     "components": [{"type": "Engine.VerticalLayoutGroup", "fields": {
        "spacing": 10, "padding": {"left": 5, "top": 20}, "childAlignment": "UpperLeft",
        "childControlWidth": false, "childControlHeight": false, "childForceExpandHeight": false}}]},
    {"id": "icon", "name": "Icon", "parent": "list", "rect": {"sizeDelta": [50, 50]}, "components": [
      {"type": "Engine.Image", "fields": {"sprite": {"asset": "icons/coin"}, "color": [1, 0, 0, 1],
                                          "type": "Filled", "fillAmount": 1.5, "raycastTarget": false}},
      {"type": "Engine.GlowEffect", "fields": {"color": [0, 1, 0, 1], "strength": 2}},
      {"type": "Engine.ParticleEffect", "fields": {"rate": 25}}]},
    {"id": "title", "name": "Title", "parent": "list", "rect": {"sizeDelta": [100, 50]}, "components": [
      {"type": "Engine.Label", "fields": {"text": "<b>one two three four</b>", "fontSize": 20,
                                          "fontStyle": "Bold, Italic", "margins": {"right": 20},
                                          "lineSpacing": 1.5, "color": [0, 0, 1, 1]}}]},
    {"name": "Controls", "parent": "canvas", "rect": {}, "components": [
      {"type": "Engine.Button", "fields": {"interactable": false}},
      {"type": "Engine.Toggle", "fields": {"isOn": true}},
      {"type": "Engine.Slider", "fields": {"maxValue": 10, "minValue": 2, "wholeNumbers": true, "value": 3.6,
                                           "direction": "BottomToTop"}}]},
    {"name": "Choice", "parent": "canvas", "rect": {}, "components": [
      {"type": "Engine.Image"},
      {"type": "Engine.Dropdown", "fields": {"options": ["low", "mid", "high"], "value": 1,
                                             "captionText": {"ref": "caption"}}}]},
    {"name": "Caption", "parent": "canvas", "rect": {}, "components": [{"type": "Engine.Label", "id": "caption"}]},
    {"id": "grid", "name": "Grid", "parent": "canvas", "rect": {}, "components": [
      {"type": "Engine.GridLayoutGroup", "fields": {"cellSize": [40, 30], "startCorner": "LowerRight",
                                                    "constraint": "FixedColumnCount", "constraintCount": 3}},
      {"type": "Engine.ContentSizeFitter", "fields": {"verticalFit": "PreferredSize"}},
      {"type": "Engine.LayoutElement", "fields": {"preferredWidth": 120, "layoutPriority": 2}}]},
    {"name": "Scroll", "parent": "canvas", "rect": {}, "components": [
      {"type": "Engine.ScrollRect", "fields": {"content": {"ref": "grid"}, "horizontal": false,
                                               "movementType": "Clamped", "decelerationRate": 0.5}}]},
    {"name": "World", "parent": "canvas", "components": [
      {"type": "Engine.SpriteRenderer", "fields": {"sprite": {"asset": "icons/coin"}, "flipX": true,
                                                   "sortingOrder": -3, "color": [1, 1, 1, 0.5]}}]}
  ]
})";

class WidgetSettingsTest : public EngineFixture {
protected:
    // The same pointer is compared with the loaded sprites later, so the tests can tell a shared
    // asset from a copied one.
    std::shared_ptr<Engine::Sprite> coin = std::make_shared<Engine::Sprite>("coin", Vector2(64, 32));
    Engine::Templates::TemplateOptions options{[this](const Engine::AssetKey& key) -> std::shared_ptr<Sys::Object> {
        // Any other key gives null, which tells the loader that there is no such asset.
        return key.ToString() == "icons/coin" ? coin : nullptr;
    }};

    // Finds a component on the object at path, given as names below root joined by slashes, as in
    // "List/Icon". The empty path means root itself, which is not among its own descendants.
    template <class T>
    static T* Get(SceneObject* root, const char* path)
    {
        Engine::Transform* at = path[0] ? root->transform().Find(path) : &root->transform();
        // An EXPECT is needed because an ASSERT returns from the function without a value, which
        // does not compile in a function that returns a pointer. The next line therefore handles
        // null itself, and the failure prints the path.
        EXPECT_NE(at, nullptr) << path;
        return at ? at->sceneObject()->GetComponent<T>() : nullptr;
    }
};

// Everything is checked on the instantiated copy, so each setting has to survive both the load and
// the cloning.
TEST_F(WidgetSettingsTest, TemplatesWriteTheSettingsOfEveryEngineWidgetThroughTheirSetters)
{
    const auto root = Engine::Templates::LoadTemplate(kPanel, options);
    SceneObject* copy = Engine::Instantiate(*root);
    // Layout happens during a frame, so the positions checked further down are not final before
    // this call.
    Frame();

    // The template's first object has no parent and is the root of the copy, hence the empty path.
    auto* canvas = Get<Engine::Canvas>(copy, "");
    EXPECT_EQ(canvas->sortingOrder(), 7);
    EXPECT_TRUE(canvas->overrideSorting());
    EXPECT_EQ(canvas->planeDistance(), 50.0f);
    auto* group = Get<Engine::CanvasGroup>(copy, "");
    EXPECT_EQ(group->alpha(), 0.5f);
    EXPECT_FALSE(group->blocksRaycasts());
    EXPECT_TRUE(group->ignoreParentGroups());

    auto* image = Get<Engine::Image>(copy, "List/Icon");
    // Pointer equality: the copy shares the sprite that the resolver returned.
    EXPECT_EQ(image->sprite(), coin);
    EXPECT_TRUE(image->color().Equals(Sys::Color::red));
    EXPECT_EQ(image->type(), Engine::ImageType::Filled);
    // The template writes 1.5, above the full amount of 1. A value stored straight into the field
    // would still read 1.5.
    EXPECT_EQ(image->fillAmount(), 1.0f) << "the setter clamps";
    EXPECT_FALSE(image->raycastTarget());
    auto* glow = Get<Engine::GlowEffect>(copy, "List/Icon");
    EXPECT_TRUE(glow->color().Equals(Sys::Color::green));
    EXPECT_EQ(glow->strength(), 2.0f);
    EXPECT_EQ(Get<Engine::ParticleEffect>(copy, "List/Icon")->rate(), 25.0f);

    // The label as its setters make it: the same line count as one set up in code.
    auto* label = Get<Engine::Label>(copy, "List/Title");
    EXPECT_EQ(label->text(), "<b>one two three four</b>");
    EXPECT_EQ(label->fontSize(), 20.0f);
    // The string "Bold, Italic" names two flags, which are combined into one value.
    EXPECT_EQ(label->fontStyle(), Engine::FontStyles::Bold | Engine::FontStyles::Italic);
    // The template gives only the right margin. It is the third member here, and the other three
    // stay at 0.
    EXPECT_EQ(label->margins(), (Engine::TextMargins{0, 0, 20, 0})) << "a structure setting names only some fields";
    EXPECT_EQ(label->lineSpacing(), 1.5f);
    EXPECT_TRUE(label->color().Equals(Sys::Color::blue));
    // Builds a second label with the settings that affect wrapping, using the same 100 by 50 size.
    // Colour and font style are left out, so the comparison also relies on these not changing the
    // line count.
    SceneObject* same = SceneObject::CreateUI("Same", copy->rectTransform());
    same->rectTransform()->SetSizeDelta({100, 50});
    auto* byCode = same->AddComponent<Engine::Label>();
    byCode->SetFontSize(20);
    byCode->SetMargins({0, 0, 20, 0});
    byCode->SetLineSpacing(1.5f);
    byCode->SetText("<b>one two three four</b>");
    // No frame has run since the second label was made, so lineCount has to reflect the setters at
    // once.
    EXPECT_EQ(label->lineCount(), byCode->lineCount());
    // The width is 100 less the right margin of 20, so 80, which is 8 characters at 10 units each.
    // "one two" takes 7, "three four" would take 10 and is split, giving three lines; the bold
    // tags take no room.
    EXPECT_EQ(label->lineCount(), 3) << "8 characters a line inside the margins";

    // The layout group's settings took effect in the layout pass (setters marked it dirty).
    auto* list = Get<Engine::VerticalLayoutGroup>(copy, "List");
    EXPECT_EQ(list->spacing(), 10.0f);
    // The members are in the order left, right, top, bottom, so a left of 5 and a top of 20 give
    // {5, 0, 20, 0}. Text margins use another order, with right in third place.
    EXPECT_EQ(list->padding(), (Engine::RectOffset{5, 0, 20, 0}));
    EXPECT_FALSE(list->childControlHeight());
    const Sys::Rect iconRect = copy->transform().Find("List/Icon")->sceneObject()->rectTransform()->rect();
    const Vector2 iconAt = Vector2(copy->transform().Find("List/Icon")->localPosition());
    const Vector2 titleAt = Vector2(copy->transform().Find("List/Title")->localPosition());
    // The group does not control the height of its children, so the icon keeps the 50 from its own
    // sizeDelta.
    EXPECT_EQ(iconRect.height, 50.0f);
    // The y axis points up, so the title, being lower, has the smaller y. Both children are 50
    // high, so the distance between them is one height plus the spacing: 50 + 10 = 60.
    EXPECT_EQ(iconAt.y - titleAt.y, 50.0f + 10.0f) << "the spacing separates the children";

    auto* controls = copy->transform().Find("Controls")->sceneObject();
    EXPECT_FALSE(controls->GetComponent<Engine::Button>()->interactable());
    EXPECT_TRUE(controls->GetComponent<Engine::Toggle>()->isOn());
    auto* slider = controls->GetComponent<Engine::Slider>();
    EXPECT_EQ(slider->minValue(), 2.0f);
    EXPECT_EQ(slider->maxValue(), 10.0f);
    EXPECT_TRUE(slider->wholeNumbers());
    // 3.6 lies within the range 2 to 10 and is rounded to 4, because wholeNumbers is written
    // before value in the template.
    EXPECT_EQ(slider->value(), 4.0f);
    EXPECT_EQ(slider->direction(), Engine::SliderDirection::BottomToTop);

    auto* dropdown = Get<Engine::Dropdown>(copy, "Choice");
    EXPECT_EQ(dropdown->options(), (std::vector<std::string>{"low", "mid", "high"}));
    EXPECT_EQ(dropdown->value(), 1);
    // The caption object comes after the drop-down in the document, so this is also a reference to
    // something not yet read at that point. Comparing with the copy's label shows that cloning
    // redirected it.
    EXPECT_EQ(dropdown->captionText(), Get<Engine::Label>(copy, "Caption")) << "the copy's own caption";
    // The template gives the caption no text. "mid" is the option at index 1, so it must have been
    // written by the drop-down.
    EXPECT_EQ(dropdown->captionText()->text(), "mid");

    auto* grid = Get<Engine::GridLayoutGroup>(copy, "Grid");
    EXPECT_EQ(grid->cellSize(), Vector2(40, 30));
    // These enumerations are nested in their component classes, yet the template writes just the
    // member's name.
    EXPECT_EQ(grid->startCorner(), Engine::GridLayoutGroup::Corner::LowerRight);
    EXPECT_EQ(grid->constraint(), Engine::GridLayoutGroup::Constraint::FixedColumnCount);
    EXPECT_EQ(grid->constraintCount(), 3);
    EXPECT_EQ(Get<Engine::ContentSizeFitter>(copy, "Grid")->verticalFit(),
              Engine::ContentSizeFitter::FitMode::PreferredSize);
    EXPECT_EQ(Get<Engine::LayoutElement>(copy, "Grid")->preferredWidth(), 120.0f);
    EXPECT_EQ(Get<Engine::LayoutElement>(copy, "Grid")->layoutPriority(), 2);

    auto* scroll = Get<Engine::ScrollRect>(copy, "Scroll");
    // The reference is to the object "grid", while the setting holds a rect transform. The pointer
    // must be the one in the copy, not the template's.
    EXPECT_EQ(scroll->content(), copy->transform().Find("Grid")->sceneObject()->rectTransform())
        << "an object's id stands for its rect transform";
    EXPECT_FALSE(scroll->horizontal());
    EXPECT_EQ(scroll->movementType(), Engine::MovementType::Clamped);
    EXPECT_EQ(scroll->decelerationRate(), 0.5f);

    // This object has no "rect" in the template, unlike the others, and its renderer is still
    // found by the same path lookup.
    auto* renderer = Get<Engine::SpriteRenderer>(copy, "World");
    EXPECT_EQ(renderer->sprite(), coin);
    EXPECT_TRUE(renderer->flipX());
    // A negative number checks that the sign is kept.
    EXPECT_EQ(renderer->sortingOrder(), -3);
    EXPECT_EQ(renderer->color().a, 0.5f);
}

TEST_F(WidgetSettingsTest, ASetterThatRefusesAValueNamesThePlace)
{
    // The component string is a whole JSON component, and the message is a fragment that the error
    // text has to contain.
    struct Case {
        std::string component;
        std::string message;
    };
    // With a single option the only valid index is 0, so value 1 is refused, and the setter's own
    // sentence follows the path. The other cases cover an unknown structure field, an unknown
    // enumeration member, a reference to the wrong type and a name that cannot be set.
    const Case cases[] = {
        {R"({"type": "Engine.Dropdown", "fields": {"options": ["a"], "value": 1}})",
         "components[0].fields.value: No option has that index."},
        {R"({"type": "Engine.Label", "fields": {"fontSize": 0}})", "components[0].fields.fontSize: The font size"},
        {R"({"type": "Engine.Label", "fields": {"margins": {"middle": 1}}})",
         "fields.margins.middle: \"Engine.TextMargins\" has no field \"middle\""},
        {R"({"type": "Engine.Image", "fields": {"type": "Stretched"}})", "\"Stretched\" is not a member of Engine.ImageType"},
        {R"({"type": "Engine.Image", "fields": {"sprite": {"ref": "self"}}})", "\"self\" is a Engine.SceneObject, not a Engine.Sprite"},
        {R"({"type": "Engine.Canvas", "fields": {"isRootCanvas": true}})", "has no field \"isRootCanvas\""},
    };
    for (const Case& c : cases) {
        // Each template has one object with one component, which is why the expected paths say
        // components[0]. The id "self" exists so that the sprite case refers to something real of
        // the wrong type.
        const std::string json = R"({"format": "engine-template/1", "objects": [{"id": "self", "rect": {}, "components": [)" +
                                 c.component + "]}]}";
        try {
            Engine::Templates::LoadTemplate(json, options);
            // Runs only if the load succeeded; it marks the test as failed and lets the next case
            // run.
            ADD_FAILURE() << "no error for " << c.component;
        } catch (const Sys::FormatException& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

} // namespace
