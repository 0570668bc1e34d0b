// The hold the renderer puts on the citizen whose animations all citizens share, once the
// level is loaded: its body stays out of the way and the unit neither thinks nor sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysX/physics_level_fixture.h"
#include "app/game.h"
#include "core/component.h"
#include "core/component_type.h"
#include "core/process.h"
#include "platform/physics/actor.h"
#include "platform/physics/types.h"

namespace {

class TaggedComponent : public Component {
  public:
    explicit TaggedComponent(std::string tag) : m_tag(std::move(tag)) {}
    void Update(float) override {}
    std::string m_tag;
};

// Owns the unit's other components and records which it is asked to remove.
class RecordingProcess : public ComponentProcess {
  public:
    void Update(float) override {}
    Component* CreateComponent(StreamMap*) override { return nullptr; }
    void RemoveComponent(Component* component) override {
        m_removed.push_back(static_cast<TaggedComponent*>(component)->m_tag);
        delete component;
    }
    Component* Make(const std::string& tag) {
        auto* component = new TaggedComponent(tag);
        component->process = this;
        return component;
    }
    std::vector<std::string> m_removed;
};

class CitizenHold : public physics_level::Level {};

TEST_F(CitizenHold, TheBodyIsFrozenOutOfTheWayAndTheThinkingAndSoundsGo) {
    RecordingProcess others;
    // In the air, where gravity would take a body that is not held.
    GameObject* citizen = Make("AI-Ground-Citizen", {}, Vector(3.0f, 50.0f, 4.0f));
    auto* body = dynamic_cast<PhysXComponent*>(citizen->GetComponent(ComponentType::Physics));
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->GetActor(), nullptr);
    citizen->AddComponent(ComponentType::AIView, others.Make("AIView"));
    citizen->AddComponent(ComponentType::SoundPlayer, others.Make("SoundPlayer"));
    Component* const graphic = others.Make("Graphic");
    citizen->AddComponent(ComponentType::Graphic, graphic);
    ASSERT_FALSE(body->IsKinematic());
    ASSERT_TRUE(body->IsCollisionEnabled());

    HoldRecordedCitizen(*citizen);

    const physics::Actor& actor = *body->GetActor();
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_TRUE(actor.IsKinematic());
    EXPECT_FALSE(body->IsCollisionEnabled());
    EXPECT_EQ(actor.BodyFlags() & physics::body_flag::kFrozen, physics::body_flag::kFrozen);
    // It stays where it is, pushed or not.
    citizen->MovePhysics(Vector(0.0f, 30.0f, 30.0f));
    Step(30);
    EXPECT_FLOAT_EQ(citizen->position.y, 50.0f);
    EXPECT_FLOAT_EQ(citizen->position.z, 4.0f);
    EXPECT_EQ(others.m_removed, (std::vector<std::string>{"AIView", "SoundPlayer"}));
    EXPECT_EQ(citizen->GetComponent(ComponentType::AIView), nullptr);
    EXPECT_EQ(citizen->GetComponent(ComponentType::SoundPlayer), nullptr);
    // Its look stays: the renderer skins every citizen from it.
    EXPECT_EQ(citizen->GetComponent(ComponentType::Graphic), graphic);
    // A second hold (the renderer's start-up runs again for the next level) finds nothing
    // more to remove.
    HoldRecordedCitizen(*citizen);
    EXPECT_EQ(others.m_removed.size(), 2u);
    citizen->RemoveComponent(graphic, true);
}

} // namespace
