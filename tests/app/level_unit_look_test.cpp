// The level's look of its units over real graphic components: the flags and clips the AI
// states set, the break request, and objects without a graphic left alone.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "animation/clip_graphic.h"
#include "app/level_unit_look.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/handler_ids.h"
#include "core/message.h"
#include "core/message_router.h"
#include "support/component_fixture.h"

namespace {

// Each test gets a fresh fixture: a tank carrying a ClipGraphic with two clips, a citizen with no
// components, and two recorders on one router.
struct LevelUnitLookTest : ::testing::Test {
    ClipGraphic* graphic = new ClipGraphic("AI-Ground-Tank");
    GameObject tank{"AI-Ground-Tank"};
    GameObject bare{"AI-Ground-Citizen"};
    LevelUnitLook look;
    MessageRouter router;
    component_fixture::MessageRecorder graphics;
    component_fixture::MessageRecorder unit;

    LevelUnitLookTest() {
        graphic->AddClip("Shoot", 0.5f);
        graphic->AddClip("tred_rotation", 1.0f);
        tank.AddComponent(ComponentType::Graphic, graphic);
        graphics.Bind(&router, HANDLER_GRAPHICS_PROCESS);
        // The unit recorder sits at id 40, and the break test checks that the message it sends
        // arrives from 40.
        unit.Bind(&router, 40);
    }
    // No graphics process takes the component back: the test frees its own.
    ~LevelUnitLookTest() override {
        // The graphic must be detached before delete, because members such as tank are destroyed
        // only after this body runs and would otherwise still hold a freed pointer.
        tank.RemoveComponent(graphic, false);
        delete graphic;
    }
    // Uses at(), so asking for a clip the graphic lacks throws and fails the test instead of
    // reading through a missing entry.
    const GraphicsAnimation& Clip(const std::string& name) {
        return *graphic->Clips().m_animations.at(name);
    }
};

TEST_F(LevelUnitLookTest, FlashAndGlowGoToTheGraphicAndComeBack) {
    EXPECT_TRUE(look.HasGraphic(tank));
    EXPECT_FALSE(look.RenderRed(tank));
    look.SetRenderRed(tank, true);
    EXPECT_TRUE(look.RenderRed(tank));
    // The flag is stored on the graphic as an int, so true reads back as 1.
    EXPECT_EQ(graphic->m_render_red, 1);
    look.SetRenderRed(tank, false);
    EXPECT_FALSE(look.RenderRed(tank));
    look.SetHdrMultiplier(tank, 7.5f);
    EXPECT_FLOAT_EQ(look.HdrMultiplier(tank), 7.5f);
    EXPECT_FLOAT_EQ(graphic->GetHdrMultiplier(), 7.5f);
}

TEST_F(LevelUnitLookTest, ClipsArePlayedPausedAndHurriedByName) {
    look.PlayAnimation(tank, "Shoot");
    EXPECT_TRUE(Clip("Shoot").m_active);
    // A clip the mesh lacks changes nothing.
    look.PlayAnimation(tank, "Fly");
    look.SetAnimationPaused(tank, "Fly", true);
    EXPECT_TRUE(Clip("Shoot").m_active);
    // The map still holds two clips, so naming an unknown clip neither plays it nor adds it.
    EXPECT_EQ(graphic->Clips().m_animations.size(), 2u);

    look.SetAnimationPaused(tank, "tred_rotation", true);
    EXPECT_TRUE(Clip("tred_rotation").m_paused);
    EXPECT_FALSE(Clip("Shoot").m_paused);
    look.SetAnimationPaused(tank, "tred_rotation", false);
    EXPECT_FALSE(Clip("tred_rotation").m_paused);

    // One call sets every clip's speed, here both Shoot and tred_rotation to 3.0.
    look.SetAnimationSpeedAll(tank, 3.0f);
    EXPECT_FLOAT_EQ(Clip("Shoot").m_speed, 3.0f);
    EXPECT_FLOAT_EQ(Clip("tred_rotation").m_speed, 3.0f);
}

TEST_F(LevelUnitLookTest, BreakingAsksTheGraphicsProcessForTheWholeObject) {
    look.BreakObject(tank, unit);
    ASSERT_EQ(graphics.received.size(), 1u);
    const BaseMessage& sent = *graphics.received[0].message;
    EXPECT_EQ(sent.type, MSG_GRAPHICS_BREAK_OBJECT);
    // The payload is the graphic pointer paired with a flag, and the flag is expected to be false
    // for this call.
    const auto* payload = sent.Payload<std::pair<GraphicComponent*, bool>>();
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(payload->first, graphic);
    EXPECT_FALSE(payload->second);
    EXPECT_EQ(graphics.received[0].fromId, 40u);
    // Without a second hierarchy there is nothing to fall apart into.
    EXPECT_EQ(BreakableGraphicOf(tank), nullptr);
}

// A graphic that counts the dying poses asked of it.
class DyingGraphic : public ClipGraphic {
  public:
    using ClipGraphic::ClipGraphic;
    // Counts the calls so the test can see that the look reaches the object's own graphic through
    // this virtual method.
    void ResetAnimationPose() override { ++poses; }
    int poses = 0;
};

TEST_F(LevelUnitLookTest, TheDyingPoseIsAskedOfTheObjectsGraphic) {
    // Freed at the end of the test after being removed from ufo, the same order the fixture uses.
    DyingGraphic* boss = new DyingGraphic("AI-Boss-Fly-UFO");
    GameObject ufo("AI-Boss-Fly-UFO");
    ufo.AddComponent(ComponentType::Graphic, boss);
    look.ResetAnimationPose(ufo);
    EXPECT_EQ(boss->poses, 1);
    ufo.RemoveComponent(boss, false);
    delete boss;
}

TEST_F(LevelUnitLookTest, AnObjectWithoutAGraphicIsLeftAlone) {
    EXPECT_FALSE(look.HasGraphic(bare));
    look.SetRenderRed(bare, true);
    EXPECT_FALSE(look.RenderRed(bare));
    look.SetHdrMultiplier(bare, 4.0f);
    // With no graphic, the set is dropped and the read falls back to 1.0 rather than 4.0.
    EXPECT_FLOAT_EQ(look.HdrMultiplier(bare), 1.0f);
    look.PlayAnimation(bare, "Shoot");
    look.SetAnimationPaused(bare, "Shoot", true);
    look.SetAnimationSpeedAll(bare, 2.0f);
    look.BreakObject(bare, unit);
    look.ResetAnimationPose(bare);
    EXPECT_TRUE(graphics.received.empty());
    EXPECT_EQ(BreakableGraphicOf(bare), nullptr);
    // None of the calls attached a component to the bare object.
    EXPECT_TRUE(bare.components.empty());
}

} // namespace
