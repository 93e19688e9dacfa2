/*
 * Copies object trees with Instantiate and InstantiateAsync and checks what the copy gets, what it
 * shares with the source and which callbacks run. Fields are copied through the type registrations
 * at the end, so a field or type not registered there behaves differently, and some tests rely on
 * that. Sources are mostly templates, which run no callbacks, so the names in g_awake come from
 * the copies. Awake appends to that list and the fixture empties it before each test.
 */
#include <string>
#include <vector>

#include "Engine/Core/EngineTest.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneObject.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeCatalog.h"

namespace EngineTests {

using Engine::SceneObject;
using Engine::Transform;

// Global because Awake has no access to the fixture; it would carry names from one test into the
// next if it were not cleared.
std::vector<std::string> g_awake;

// Data shared by every copy (not an engine object).
class CardData : public Sys::Object {
    SYS_OBJECT(CardData)

public:
    std::string id;
};

// A plain structure held by value inside CardView. It shows that references are redirected in
// nested data as well as in direct fields.
struct Anchor {
    SYS_TYPE(Anchor)
    std::weak_ptr<SceneObject> target;
    float offset = 0.0f;
};

class Icon : public Engine::Component {
    SYS_OBJECT(Icon)

public:
    std::int32_t frame = 0;

protected:
    void Awake() override { g_awake.push_back(name()); }
};

// Each kind of field stands for one copy rule: plain values, weak references into and out of the
// tree, a list of owning pointers, a structure, shared data and unregistered values.
class CardView : public Engine::Component {
    SYS_OBJECT(CardView)

public:
    std::int32_t count = 0;
    std::string title;
    std::weak_ptr<Transform> body;
    std::weak_ptr<Transform> outside;
    std::vector<std::shared_ptr<Icon>> icons;
    Anchor anchor;
    std::shared_ptr<CardData> data;
    // Left out of the registration below, so a copy starts with 7 whatever the source holds.
    std::int32_t runtimeOnly = 7;
    // Not registered either; it is written by OnCloneFrom, and 0 would mean that the hook did not
    // run.
    std::int32_t clonedFrom = 0;

protected:
    void Awake() override { g_awake.push_back(name()); }
    // Called on the copy with the component it was made from. The ID of the source proves that the
    // right pair was matched.
    void OnCloneFrom(const Component& source, Engine::CloneContext&) override
    {
        clonedFrom = source.GetInstanceID();
    }
};

// Has no type registration, which makes Instantiate refuse it. Registering it would defeat the
// test that uses it.
class Unregistered : public Engine::Component {};

class InstantiateTest : public EngineTest::EngineFixture {
protected:
    // The fixture is built anew for each test, so clearing here gives each one an empty list.
    InstantiateTest() { g_awake.clear(); }
};

TEST_F(InstantiateTest, CopiesTheTreeWithFieldsAndReferencesInsideIt)
{
    SceneObject* elsewhere = SceneObject::Create("Elsewhere");
    auto card = SceneObject::CreateTemplate("Card");
    SceneObject* body = SceneObject::Create("Body", &card->transform());
    SceneObject* iconA = SceneObject::Create("IconA", &body->transform());
    SceneObject* iconB = SceneObject::Create("IconB", &body->transform());
    // The object is switched off here, while further down the component on it is disabled. The
    // copy has to carry over both states, and each is checked.
    iconB->SetActive(false);
    auto* view = card->AddComponent<CardView>();
    auto* a = iconA->AddComponent<Icon>();
    auto* b = iconB->AddComponent<Icon>();
    b->SetEnabled(false);
    a->frame = 3;
    view->count = 5;
    view->title = "Fireball";
    view->body = Engine::WeakOf(&body->transform());
    view->outside = Engine::WeakOf(&elsewhere->transform());
    view->icons = {std::static_pointer_cast<Icon>(a->SharedFromThis()), std::static_pointer_cast<Icon>(b->SharedFromThis())};
    view->anchor.target = Engine::WeakOf(iconB);
    view->anchor.offset = 2.5f;
    view->data = Sys::MakeShared<CardData>();
    // Set to something other than the default so that the copy's 7 can be told from a copied
    // value.
    view->runtimeOnly = 99;
    EXPECT_TRUE(g_awake.empty()) << "a template runs no callbacks";

    SceneObject* copy = Engine::Instantiate(*card);
    ASSERT_NE(copy, nullptr);
    // The copy's root gets the suffix "(Clone)", while the children keep their names and can be
    // found by them.
    EXPECT_EQ(copy->name(), "Card(Clone)");
    EXPECT_EQ(copy->scene(), &app.activeScene());
    Transform* copyBody = copy->transform().Find("Body");
    ASSERT_NE(copyBody, nullptr);
    Transform* copyB = copyBody->Find("IconB");
    ASSERT_NE(copyB, nullptr);
    EXPECT_FALSE(copyB->sceneObject()->activeSelf());

    auto* copyView = copy->GetComponent<CardView>();
    ASSERT_NE(copyView, nullptr);
    EXPECT_NE(copyView, view);
    EXPECT_EQ(copyView->count, 5);
    EXPECT_EQ(copyView->title, "Fireball");
    EXPECT_EQ(Engine::Live(copyView->body), copyBody) << "a reference inside the tree points at the copy";
    EXPECT_EQ(Engine::Live(copyView->outside), &elsewhere->transform()) << "one outside keeps its target";
    ASSERT_EQ(copyView->icons.size(), 2u);
    // The list holds new icons from the copied tree, in the same order, and not the template's
    // own.
    EXPECT_EQ(copyView->icons[0]->sceneObject(), copyBody->Find("IconA")->sceneObject());
    EXPECT_EQ(copyView->icons[0]->frame, 3);
    EXPECT_FALSE(copyView->icons[1]->enabled());
    EXPECT_EQ(Engine::Live(copyView->anchor.target), copyB->sceneObject()) << "also inside a structure";
    EXPECT_EQ(copyView->anchor.offset, 2.5f);
    // Compares the pointers: both views hold the same CardData, so a change through one is seen
    // through the other.
    EXPECT_EQ(copyView->data, view->data) << "data that is not part of the tree is shared";
    EXPECT_EQ(copyView->runtimeOnly, 7) << "unregistered fields keep their defaults";
    EXPECT_EQ(copyView->clonedFrom, view->GetInstanceID());
    // Awake in tree order on the active objects; the inactive icon wakes when it is activated.
    EXPECT_EQ(g_awake, (std::vector<std::string>{"Card(Clone)", "IconA"}));
}

TEST_F(InstantiateTest, KeepsLocalOrWorldPlacementUnderTheParent)
{
    auto original = SceneObject::CreateTemplate("Piece");
    original->transform().SetLocalPosition({10.0f, 0.0f, 0.0f});
    original->transform().SetLocalScale({2.0f, 2.0f, 2.0f});
    SceneObject* parent = SceneObject::Create("Parent");
    parent->transform().SetLocalPosition({100.0f, 0.0f, 0.0f});
    parent->transform().SetLocalScale({0.5f, 0.5f, 0.5f});

    SceneObject* local = Engine::Instantiate(*original, &parent->transform(), false);
    EXPECT_TRUE(local->transform().localPosition().Equals({10.0f, 0.0f, 0.0f}));
    // The parent at 100 with scale 0.5 turns the local 10 into 100 + 10 * 0.5 = 105.
    EXPECT_TRUE(local->transform().position().Equals({105.0f, 0.0f, 0.0f}));

    SceneObject* world = Engine::Instantiate(*original, &parent->transform(), true);
    EXPECT_TRUE(world->transform().position().Equals({10.0f, 0.0f, 0.0f}));
    // To stay at world 10 the local position must be (10 - 100) / 0.5 = -180, and to keep the
    // world scale of 2 the local one must be 2 / 0.5 = 4.
    EXPECT_TRUE(world->transform().localPosition().Equals({-180.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(world->transform().localScale().Equals({4.0f, 4.0f, 4.0f}));
    EXPECT_EQ(world->parent(), parent);
}

TEST_F(InstantiateTest, CopiesRectTransformsAndTheCounterpartOfAComponent)
{
    auto original = SceneObject::CreateTemplate("Button", Engine::TransformKind::Rect);
    auto* rect = original->rectTransform();
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({1.0f, 0.5f});
    rect->SetSizeDelta({-20.0f, 40.0f});
    rect->SetPivot({0.0f, 1.0f});
    rect->SetAnchoredPosition({5.0f, -5.0f});
    auto* icon = original->AddComponent<Icon>();

    // Given a component, Instantiate copies the object it sits on and returns the matching
    // component of the copy, so the caller need not search for it.
    Icon* copied = Engine::Instantiate(*icon);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, icon);
    auto* copyRect = copied->rectTransform();
    // The copy has a rect transform as well, not a plain one, so the kind of transform is carried
    // over with its values.
    ASSERT_NE(copyRect, nullptr);
    EXPECT_TRUE(copyRect->anchorMax().Equals({1.0f, 0.5f}));
    EXPECT_TRUE(copyRect->sizeDelta().Equals({-20.0f, 40.0f}));
    EXPECT_TRUE(copyRect->pivot().Equals({0.0f, 1.0f}));
    EXPECT_TRUE(copyRect->anchoredPosition().Equals({5.0f, -5.0f}));
}

TEST_F(InstantiateTest, AnUnregisteredComponentTypeIsRefusedBeforeAnythingIsMade)
{
    auto original = SceneObject::CreateTemplate("Broken");
    // Placed on a child and not on the root, so looking at the root's components alone would not
    // find it.
    SceneObject::Create("Child", &original->transform())->AddComponent<Unregistered>();
    const std::size_t roots = app.activeScene().rootCount();
    EXPECT_THROW(Engine::Instantiate(*original), Sys::InvalidOperationException);
    // The same number of roots as before shows that the refused call left no half-made copy in the
    // scene.
    EXPECT_EQ(app.activeScene().rootCount(), roots);
}

TEST_F(InstantiateTest, CopiesOfLiveObjectsAndUnderTemplatesStayApart)
{
    SceneObject* live = SceneObject::Create("Live");
    live->AddComponent<Icon>()->frame = 9;
    // The live icon woke when it was added, so its name is dropped here. Any name found later
    // would come from the copy.
    g_awake.clear();
    auto holder = SceneObject::CreateTemplate("Holder");
    // A copy placed under a template becomes part of that template: it is inactive and does not
    // wake, although its source is live.
    SceneObject* inTemplate = Engine::Instantiate(*live, &holder->transform());
    EXPECT_TRUE(inTemplate->isTemplate());
    EXPECT_FALSE(inTemplate->activeInHierarchy());
    EXPECT_TRUE(g_awake.empty());
    EXPECT_EQ(inTemplate->GetComponent<Icon>()->frame, 9);
}

TEST_F(InstantiateTest, AsynchronousCopiesAreMadeInTheNextUpdatePhase)
{
    auto original = SceneObject::CreateTemplate("Tile");
    original->AddComponent<Icon>()->frame = 4;
    auto pending = Engine::InstantiateAsync(*original);
    auto orphaned = Engine::InstantiateAsync(*original, &SceneObject::Create("Gone")->transform());
    // The parent goes after the request but before the frame that makes the copies. The request
    // then ends with an empty list and not with an exception, so a caller has to check the size.
    Engine::DestroyImmediate(app.activeScene().FindRoot("Gone"));
    // Nothing is made at the call; the result may be read once a frame has run.
    EXPECT_FALSE(pending.IsCompleted());
    Frame();
    ASSERT_TRUE(pending.IsCompletedSuccessfully());
    const auto made = pending.GetResult();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->GetComponent<Icon>()->frame, 4);
    EXPECT_TRUE(orphaned.GetResult().empty()) << "the parent went away meanwhile";
}

// Uses no fixture because it reads the type catalog and needs no running app. Validate returns its
// complaints as text, so a failure prints them.
TEST(EngineTypes, RegistrationTablesAreSound)
{
    EXPECT_EQ(Sys::TypeCatalog::Validate(), std::vector<std::string>{});
}

} // namespace EngineTests

SYS_DEFINE_TYPE(EngineTests::CardData, "EngineTests.CardData")
{
    t.Field("id", &CardData::id);
}
// Registering target is what lets a copy of CardView redirect the reference inside its anchor.
SYS_DEFINE_TYPE(EngineTests::Anchor, "EngineTests.Anchor")
{
    t.Field("target", &Anchor::target);
    t.Field("offset", &Anchor::offset);
}
SYS_DEFINE_TYPE(EngineTests::Icon, "EngineTests.Icon")
{
    t.Base<Engine::Component>();
    t.Field("frame", &Icon::frame);
}
// The copy test depends on this list: runtimeOnly and clonedFrom are absent, and adding
// runtimeOnly would give the copy 99 where 7 is expected. A new field that copies should carry
// needs a line here.
SYS_DEFINE_TYPE(EngineTests::CardView, "EngineTests.CardView")
{
    t.Base<Engine::Component>();
    t.Field("count", &CardView::count);
    t.Field("title", &CardView::title);
    t.Field("body", &CardView::body);
    t.Field("outside", &CardView::outside);
    t.Field("icons", &CardView::icons);
    t.Field("anchor", &CardView::anchor);
    t.Field("data", &CardView::data);
}
