// The draw order of canvases and their elements, which the hit tester walks front to back.

#include <algorithm>
#include <cstddef>

#include "Engine/Runtime/App.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Canvas.h"

namespace Engine {

namespace {

Canvas* EnabledCanvasOn(const SceneObject& object)
{
    for (const auto& component : object.components()) {
        auto* canvas = dynamic_cast<Canvas*>(component.get());
        if (canvas && canvas->isActiveAndEnabled())
            return canvas;
    }
    return nullptr;
}

// One piece of the draw order: a root canvas or a nested one that overrides sorting, and the
// objects it draws in tree order.
struct Piece {
    Canvas* canvas;
    std::vector<SceneObject*> objects;
};

void Visit(SceneObject& object, std::ptrdiff_t piece, bool withObjects, std::vector<Piece>& pieces)
{
    if (!object.activeInHierarchy())
        return;
    if (Canvas* canvas = EnabledCanvasOn(object); canvas && (piece < 0 || canvas->overrideSorting())) {
        pieces.push_back({canvas, {}});
        piece = static_cast<std::ptrdiff_t>(pieces.size()) - 1;
    }
    if (piece >= 0 && withObjects)
        pieces[static_cast<std::size_t>(piece)].objects.push_back(&object);
    for (std::size_t i = 0; i < object.childCount(); ++i)
        Visit(*object.child(i), piece, withObjects, pieces);
}

// Back to front: by sorting order, equal orders in tree order (scenes in the order they were made,
// the persistent scene last).
std::vector<Piece> Pieces(bool withObjects)
{
    std::vector<Piece> pieces;
    App* app = App::TryCurrent();
    if (!app)
        return pieces;
    std::vector<Scene*> scenes = app->scenes();
    scenes.push_back(&app->persistentScene());
    for (Scene* scene : scenes) {
        for (SceneObject* root : scene->GetRootObjects())
            Visit(*root, -1, withObjects, pieces);
    }
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        return a.canvas->sortingOrder() < b.canvas->sortingOrder();
    });
    return pieces;
}

} // namespace

Canvas* Canvas::sortingCanvas() const
{
    const Canvas* topmost = this;
    const SceneObject* owner = sceneObject();
    if (!_overrideSorting && owner) {
        for (const SceneObject* o = owner->parent(); o; o = o->parent()) {
            Canvas* canvas = EnabledCanvasOn(*o);
            if (!canvas)
                continue;
            if (canvas->overrideSorting())
                return canvas;
            topmost = canvas;
        }
    }
    return const_cast<Canvas*>(topmost);
}

std::vector<Canvas*> Canvas::CanvasesInDrawOrder()
{
    std::vector<Canvas*> result;
    for (const Piece& piece : Pieces(false))
        result.push_back(piece.canvas);
    return result;
}

std::vector<CanvasDrawItem> Canvas::DrawOrder()
{
    std::vector<CanvasDrawItem> items;
    for (const Piece& piece : Pieces(true)) {
        for (SceneObject* object : piece.objects)
            items.push_back({object, piece.canvas});
    }
    return items;
}

} // namespace Engine
