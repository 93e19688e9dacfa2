// Process-wide services: plain and engine singletons, and the end of the application.

#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/SceneObject.h"
#include "Platform/UI/UiFrameworkTest.h"
#include "Platform/UI/Utils/EngineSingleton.h"
#include "Platform/UI/Utils/Singleton.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace {

// The interface through which the plain singleton is handed out. Callers get an IService pointer
// and do not see the concrete class.
class IService {
public:
    virtual ~IService() = default;
    virtual int Value() const = 0;
};

class Service final : public Sys::Object, public IService {
    SYS_OBJECT(Service)
public:
    Service() { ++constructed; }
    int Value() const override { return 7; }
    // Counts constructions across the whole process, so a test has to reset it before relying on
    // the number.
    static inline int constructed = 0;
};

class Fader final : public Platform::Utils::EngineSingleton<Fader> {
    SYS_OBJECT(Fader)
public:
    // The default of 1 differs from the 5 set on the template below, which shows whether an
    // instance came from the template.
    int speed = 1;
};

} // namespace

SYS_DEFINE_TYPE(Service, "Tests.UI.Service") {}
SYS_DEFINE_TYPE(Fader, "Tests.UI.Fader")
{
    t.Base<Engine::Component>().Module("Tests");
    t.Field("speed", &Fader::speed);
}

namespace {

using Core::ELogLevel;
using Platform::Utils::EngineSingleton;
using Platform::Utils::Singleton;

class SingletonsTest : public UiFrameworkTest::Fixture {};

TEST_F(SingletonsTest, PlainSingletonIsMadeOnceAndDroppedAtQuit)
{
    Service::constructed = 0;
    using Services = Singleton<Service, IService>;
    IService* first = Services::Instance();
    IService* second = Services::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->Value(), 7);
    EXPECT_EQ(Service::constructed, 1);
    EXPECT_EQ(CountLogged("new='Service'"), 1);

    app.Quit();
    // After quitting, even the existing instance is no longer returned. Each attempt logs its own
    // line, so two calls give a count of 2.
    EXPECT_EQ(Services::Instance(), nullptr);
    EXPECT_EQ(Services::Instance(), nullptr);
    EXPECT_EQ(CountLogged("instantiation after quitting (name='Service')"), 2);
    // Fader has not been requested in this test before, so the refusal also covers a first
    // creation.
    EXPECT_EQ(Fader::Instance(), nullptr);
    EXPECT_TRUE(Logged(ELogLevel::Error, "instantiation after quitting (name='Fader')"));
}

TEST_F(SingletonsTest, EngineSingletonComesFromItsTemplateSurvivesScenesAndIsRemadeAfterDestruction)
{
    EXPECT_EQ(Fader::WeakInstance(), nullptr);
    // A component of the type placed in a scene is not the singleton.
    Engine::SceneObject::Create("Placed")->AddComponent<Fader>();
    // WeakInstance only reports the registered instance. It neither searches the scene nor creates
    // one.
    EXPECT_EQ(Fader::WeakInstance(), nullptr);

    // The catalog has no "Fader" asset yet, so the instance is made from nothing and logged as
    // new. The template is registered only afterwards, so that the second creation takes the other
    // path.
    Fader* created = Fader::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(Logged(ELogLevel::Message, "new='Fader'"));
    EXPECT_EQ(created->name(), "Fader");
    EXPECT_TRUE(created->sceneObject()->survivesSceneChange());
    EXPECT_EQ(Fader::Instance(), created);

    auto original = Engine::SceneObject::CreateTemplate("Fader");
    original->AddComponent<Fader>()->speed = 5;
    catalog.RegisterBuiltin("Fader", original);

    // Destroying the object must clear the stored instance. Otherwise the next Instance call would
    // return a dead component instead of loading the template.
    Engine::DestroyImmediate(created->sceneObject());
    EXPECT_EQ(Fader::WeakInstance(), nullptr);
    Fader* loaded = Fader::Instance();
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(Logged(ELogLevel::Message, "asset='Fader'"));
    EXPECT_EQ(loaded->speed, 5);
    EXPECT_EQ(loaded->sceneObject()->name(), "Fader");
    EXPECT_TRUE(loaded->sceneObject()->survivesSceneChange());
}

TEST_F(SingletonsTest, DestroyingAnotherComponentOfTheTypeKeepsTheInstance)
{
    Fader* instance = Fader::Instance();
    auto* other = Engine::SceneObject::Create("Other")->AddComponent<Fader>();
    // The stored instance may be cleared only by its own destruction, not by that of another
    // component of the same type.
    Engine::DestroyImmediate(other->sceneObject());
    EXPECT_EQ(Fader::WeakInstance(), instance);
}

} // namespace
