/*
 * Keeps a list of option strings with one chosen index, shows the choice in a caption label and
 * builds a new list of items whenever it opens. Changes to the options end in OptionsChanged and
 * changes to the index in SetValueWithoutNotify, and both refresh the caption. A click runs Show
 * or Hide; an item's toggle calls Select, which sets the value and then closes the list. The open
 * list is a separate scene root, so Hide has to destroy it, also when the drop-down is disabled.
 */
#include <algorithm>
#include <limits>
#include <vector>

#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Engine {

namespace {

// The list's canvas goes in front of every root canvas there is when it opens; this floor keeps
// it in front of canvases that views give high orders of their own later on.
constexpr std::int32_t kListSortingOrder = 30000;

// Nested canvases count too: one that overrides sorting is placed by its order among the roots.
std::int32_t FrontMostOrder()
{
    // Gives 30000 when no canvas reaches that, and 30501 over a canvas at 30500. At the largest
    // integer the result stays there, since adding 1 would overflow.
    std::int32_t highest = kListSortingOrder - 1;
    std::vector<Canvas*> canvases;
    for (const Canvas* root : Canvas::RootCanvasesInDrawOrder()) {
        canvases.clear();
        root->sceneObject()->GetComponentsInChildren<Canvas>(canvases);
        for (const Canvas* canvas : canvases)
            highest = std::max(highest, canvas->sortingOrder());
    }
    return highest == std::numeric_limits<std::int32_t>::max() ? highest : highest + 1;
}

RectTransform& Stretch(SceneObject& object)
{
    RectTransform& rect = *object.rectTransform();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    rect.SetAnchoredPosition({0, 0});
    return rect;
}

} // namespace

Dropdown::Dropdown() noexcept = default;
Dropdown::~Dropdown() = default;

void Dropdown::SetOptions(std::vector<std::string> options)
{
    _options = std::move(options);
    OptionsChanged();
}

void Dropdown::ClearOptions()
{
    _options.clear();
    OptionsChanged();
}

void Dropdown::AddOptions(const std::vector<std::string>& options)
{
    _options.insert(_options.end(), options.begin(), options.end());
    OptionsChanged();
}

void Dropdown::AddOption(std::string option)
{
    _options.push_back(std::move(option));
    OptionsChanged();
}

void Dropdown::OptionsChanged()
{
    // Five options with index 4 chosen, cut to three, leave index 2. This correction does not
    // raise onValueChanged.
    if (_options.empty())
        _value = 0;
    else if (_value >= static_cast<std::int32_t>(_options.size()))
        _value = static_cast<std::int32_t>(_options.size()) - 1;
    RefreshShownValue();
    // The items carry their text and index from when they were built, so an open list is made
    // anew.
    if (_expanded) {
        Hide();
        Show();
    }
}

void Dropdown::SetValueWithoutNotify(std::int32_t value)
{
    // With no options even 0 throws. The check comes before the assignment, so a bad index changes
    // nothing, and SetValue raises no event for it.
    if (value < 0 || value >= static_cast<std::int32_t>(_options.size()))
        throw Sys::ArgumentOutOfRangeException("value", "No option has that index.");
    _value = value;
    RefreshShownValue();
}

void Dropdown::SetValue(std::int32_t value)
{
    const std::int32_t before = _value;
    SetValueWithoutNotify(value);
    if (before != _value)
        onValueChanged.Invoke(_value);
}

Label* Dropdown::captionText() const noexcept { return Live(_captionText); }

void Dropdown::SetCaptionText(Label* label)
{
    _captionText = WeakOf(label);
    RefreshShownValue();
}

void Dropdown::RefreshShownValue()
{
    Label* caption = captionText();
    if (!caption)
        return;
    const bool chosen = _value >= 0 && _value < static_cast<std::int32_t>(_options.size());
    caption->SetText(chosen ? _options[static_cast<std::size_t>(_value)] : std::string());
}

SceneObject* Dropdown::optionList() const noexcept { return Live(_list); }

void Dropdown::Show()
{
    if (_expanded)
        return;
    const SceneObject* self = sceneObject();
    if (!self || self->isTemplate() || !isActiveAndEnabled() || !rectTransform())
        return;
    _expanded = true;
    BuildList();
}

void Dropdown::Hide()
{
    // The flag and the reference are cleared before the destruction, so a call back into Hide
    // meanwhile finds no list to destroy twice.
    _expanded = false;
    SceneObject* list = Live(_list);
    _list.reset();
    if (list)
        DestroyImmediate(list);
}

void Dropdown::Select(std::int32_t index)
{
    // Listeners run while the list is still open. Choosing the current option raises nothing and
    // just closes the list.
    SetValue(index);
    Hide();
}

void Dropdown::OnPointerClick(PointerEventData& data)
{
    if (!IsInteractable())
        return;
    data.Use();
    if (_expanded)
        Hide();
    else
        Show();
}

void Dropdown::OnEnable()
{
    // A copy's caption is a copy of the template's label: it shows what the copy holds.
    RefreshShownValue();
}

void Dropdown::OnDisable() { Hide(); }

void Dropdown::BuildList()
{
    SceneObject& self = *sceneObject();
    const Canvas* own = GetComponentInParent<Canvas>();
    const Canvas* root = own ? own->rootCanvas() : nullptr;

    // A root of the drop-down's own scene, so that it goes when that scene does.
    SceneObject* list = SceneObject::CreateUI("Dropdown List", &self.transform().root());
    // With no parent, the list is out of reach of rect masks and scaling above the drop-down.
    list->transform().SetParent(nullptr, false);
    _list = WeakOf(list);
    RectTransform& listRect = *list->rectTransform();
    auto* canvas = list->AddComponent<Canvas>();
    if (root) {
        // Matching the root canvas keeps sizes and positions alike in both, so the corners
        // converted below line up with the drop-down on screen.
        canvas->SetRenderMode(root->renderMode());
        canvas->SetWorldCamera(root->worldCamera());
        canvas->SetPlaneDistance(root->planeDistance());
        canvas->SetScaleFactor(root->scaleFactor());
        if (root->renderMode() == RenderMode::WorldSpace) {
            // A world-space canvas is placed by hand: the list takes the same place.
            const RectTransform& rootRect = *root->rectTransform();
            listRect.SetPivot(rootRect.pivot());
            listRect.SetSizeDelta(rootRect.rect().size());
            listRect.SetPosition(rootRect.position());
            listRect.SetRotation(rootRect.rotation());
            // The list has no parent, so its local scale must be the root's whole scale.
            listRect.SetLocalScale(rootRect.lossyScale());
        }
    }
    canvas->SetSortingOrder(FrontMostOrder());
    // Must come before the corners are converted, as that reads the list's rect and placement.
    canvas->UpdateRootRect();

    // The listeners sit on objects outside the drop-down's own tree, so they hold a checked handle
    // rather than this.
    Ref<Dropdown> handle(this);
    SceneObject* blocker = SceneObject::CreateUI("Blocker", &listRect);
    Stretch(*blocker);
    // An invisible button filling the list's canvas: a click beside the options closes the list.
    blocker->AddComponent<Image>()->SetColor(Sys::Color::clear);
    blocker->AddComponent<Button>()->onClick.AddListener([handle] {
        if (Dropdown* dropdown = handle.get())
            dropdown->Hide();
    });

    // The drop-down's corners in the list canvas's space: the panel hangs below it.
    const auto corners = rectTransform()->GetWorldCorners();
    const Sys::Vector3 bottomLeft = listRect.InverseTransformPoint(corners[0]);
    const Sys::Vector3 topLeft = listRect.InverseTransformPoint(corners[1]);
    const Sys::Vector3 bottomRight = listRect.InverseTransformPoint(corners[3]);
    const float width = bottomRight.x - bottomLeft.x;
    const float height = topLeft.y - bottomLeft.y;
    const Sys::Rect space = listRect.rect();

    SceneObject* panel = SceneObject::CreateUI("Options", &listRect);
    RectTransform& panelRect = *panel->rectTransform();
    panelRect.SetAnchorMin({0, 0});
    panelRect.SetAnchorMax({0, 0});
    panelRect.SetPivot({0, 1});
    panelRect.SetSizeDelta({width, height * static_cast<float>(_options.size())});
    // Anchored to the list's minimum corner with its pivot at top left, the panel is placed by
    // distance from that corner: a bottom left x of -100 in a rect starting at -400 gives 300.
    panelRect.SetAnchoredPosition({bottomLeft.x - space.x, bottomLeft.y - space.y});
    panel->AddComponent<Image>();

    const Label* caption = captionText();
    for (std::size_t i = 0; i < _options.size(); ++i) {
        SceneObject* item = SceneObject::CreateUI("Item " + std::to_string(i) + ": " + _options[i], &panelRect);
        RectTransform& itemRect = *item->rectTransform();
        itemRect.SetAnchorMin({0, 1});
        itemRect.SetAnchorMax({1, 1});
        itemRect.SetPivot({0.5f, 1});
        itemRect.SetSizeDelta({0, height});
        // Items stack down from the panel's top: at height 30, item 2 sits at -60.
        itemRect.SetAnchoredPosition({0, -height * static_cast<float>(i)});
        item->AddComponent<Image>();
        auto* toggle = item->AddComponent<Toggle>();
        // Set silently and before the listener is added, so marking the current option does not
        // select it and close the list.
        toggle->SetIsOnWithoutNotify(static_cast<std::int32_t>(i) == _value);
        // Any click on an item chooses it, the chosen one included (its toggle turns off then).
        toggle->onValueChanged.AddListener([handle, index = static_cast<std::int32_t>(i)](bool) {
            if (Dropdown* dropdown = handle.get())
                dropdown->Select(index);
        });
        SceneObject* text = SceneObject::CreateUI("Item Label", &itemRect);
        Stretch(*text);
        auto* label = text->AddComponent<Label>();
        if (caption)
            label->SetFontSize(caption->fontSize());
        // Lets clicks on the text go to the item's toggle.
        label->SetRaycastTarget(false);
        label->SetText(_options[i]);
    }
    list->SetLayer(self.layer(), true);
}

void Dropdown::OnCloneFrom(const Component& source, CloneContext& context)
{
    Selectable::OnCloneFrom(source, context);
    const auto& other = static_cast<const Dropdown&>(source);
    // The caption comes through the registered field. The open state is not copied, so the copy
    // does not claim the source's list.
    _options = other._options;
    _value = other._value;
}

} // namespace Engine

SYS_DEFINE_TYPE(Engine::Dropdown, "Engine.Dropdown")
{
    using D = Engine::Dropdown;
    t.Base<Engine::Selectable>().Module("Engine");
    // A field, so that copies point at their own caption label.
    t.Field("captionText", &D::_captionText).NonPublic();
    t.Property("options", &D::options).Setter(&D::SetOptions);
    // Goes through the range check and the event, so the options must be set first.
    t.Property("value", &D::value).Setter(&D::SetValue);
}
