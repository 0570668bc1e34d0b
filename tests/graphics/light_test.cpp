/*
 * Checks lights against the expected values. A LightDefinition is read back from a stream written
 * by the light_stream helper. A spot Light follows its owner's position and turn until it is
 * detached. A LightList builds the sun, reacts to held keys, grows and expires nuke lights, and
 * sets each light's culled flag from a callback. The list tests call CreateSunLight first, so the
 * sun is the list's first light.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/game_object.h"
#include "core/math_functions.h"
#include "core/stream_map.h"
#include "game/input_state.h"
#include "graphics/light.h"
#include "platform/input/keys.h"
#include "support/light_stream.h"

namespace {

// Returns a fresh stream holding one light definition of the given kind; the test calls BeginRead
// on it before reading it back.
StreamMap LightDefinitionStream(const std::string& kind) {
    StreamMap stream;
    light_stream::AddLightParameters(stream, kind);
    return stream;
}

TEST(Light, TheDefinitionIsReadInItsOrderAndOnlyUpperCaseSpotMakesASpotLight) {
    // Only the exact string SPOT gives a spot light; lower-case spot, POINT and the empty kind all
    // give a point light, and every other value read is the same for each kind.
    for (const auto& [kind, type] : {std::pair{"SPOT", LIGHT_SPOT}, std::pair{"spot", LIGHT_POINT},
                                     std::pair{"POINT", LIGHT_POINT}, std::pair{"", LIGHT_POINT}}) {
        StreamMap stream = LightDefinitionStream(kind);
        stream.BeginRead();
        const LightDefinition definition = ReadLightDefinition(stream);
        EXPECT_EQ(definition.m_light.m_type, type) << kind;
        EXPECT_FLOAT_EQ(definition.m_light.m_diffuse.m_g, 0.5f);
        EXPECT_FLOAT_EQ(definition.m_light.m_specular.m_a, 0.4f);
        EXPECT_FLOAT_EQ(definition.m_offset.y, 2.0f);
        EXPECT_FLOAT_EQ(definition.m_light.m_direction.z, 1.0f); // normalised
        EXPECT_FLOAT_EQ(definition.m_light.m_range, 30.0f);
        EXPECT_FLOAT_EQ(definition.m_light.m_phi, 0.8f);
        EXPECT_FLOAT_EQ(definition.m_light.m_theta, 0.4f);
        EXPECT_FLOAT_EQ(definition.m_light.m_attenuation2, 0.01f);
        EXPECT_TRUE(definition.m_enabled);
        EXPECT_FLOAT_EQ(definition.m_volumetric_amount, 0.7f);
        EXPECT_TRUE(definition.m_always_visible);
        // What the definition does not name stays zero.
        EXPECT_EQ(definition.m_light.m_ambient.m_r, 0.0f);
        EXPECT_EQ(definition.m_light.m_falloff, 0.0f);
        EXPECT_EQ(definition.m_light.m_position.x, 0.0f);
    }
}

TEST(Light, AnAttachedSpotLightFollowsItsOwnersPositionAndTurn) {
    GameObject owner("Lamp");
    owner.position = Vector(10.0f, 0.0f, 0.0f);
    // A quarter turn about y, so the light's offset along z is carried onto the x axis.
    owner.orientation = Math::QuaternionRotationMatrix(Math::MatrixRotationY(1.5707964f));
    LightRecord record;
    record.m_type = LIGHT_SPOT;
    record.m_direction = {0.0f, 0.0f, 1.0f};
    Light light(true, "Lamp", record);
    light.owner = &owner;
    light.m_offset = {0.0f, 0.0f, 2.0f};
    light.Update(0.1f);
    // The expected position is the owner's position plus the offset turned by the owner's
    // orientation. The direction (0,0,1) is turned the same way, so its x is the turned offset's x
    // halved, since the offset is two units long.
    const Float3 turned = Math::Vec3TransformNormal(
        {0.0f, 0.0f, 2.0f}, Math::MatrixRotationQuaternion(owner.orientation));
    EXPECT_NEAR(light.m_light.m_position.x, 10.0f + turned.x, 1e-5f);
    EXPECT_NEAR(light.m_light.m_position.z, turned.z, 1e-5f);
    EXPECT_NEAR(light.m_light.m_direction.x, turned.x / 2.0f, 1e-5f);

    // Once detached, the light keeps its last position even though the owner moves to x = 50.
    light.m_detached = true;
    owner.position = Vector(50.0f, 0.0f, 0.0f);
    light.Update(0.1f);
    EXPECT_NEAR(light.m_light.m_position.x, 10.0f + turned.x, 1e-5f);
}

TEST(LightList, TheSunStartsWithItsValuesAndKeepsAFloorOfAmbient) {
    LightList lights;
    Light* sun = lights.CreateSunLight();
    EXPECT_EQ(lights.MainLight(), sun);
    EXPECT_EQ(sun->m_light.m_type, LIGHT_DIRECTIONAL);
    EXPECT_FLOAT_EQ(sun->m_light.m_diffuse.m_r, 0.9f);
    EXPECT_FLOAT_EQ(sun->m_light.m_specular.m_g, 0.6f);
    EXPECT_FLOAT_EQ(sun->m_light.m_ambient.m_b, 0.4f);
    EXPECT_NEAR(Math::Vec3Length(sun->m_light.m_direction), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(sun->m_light.m_attenuation1, 0.5f);

    // Numpad minus held with C: the intensity drops by 0.01 a frame.
    InputState input;
    // Holding C with numpad minus lowers the intensity; 100 frames at 0.01 each take it down to
    // zero, and the diffuse colour follows it.
    input.m_keys[input::key::C] = INPUT_HELD;
    input.m_keys[input::key::NumpadMinus] = INPUT_HELD;
    for (int frame = 0; frame < 100; ++frame) {
        lights.Update(0.016f, input, nullptr);
    }
    EXPECT_NEAR(lights.SunIntensity(), 0.0f, 1e-4f);
    EXPECT_NEAR(sun->m_light.m_diffuse.m_r, 0.0f, 1e-4f);
    // The ambient does not follow the intensity to zero: red and green stop at a floor of 0.2.
    EXPECT_FLOAT_EQ(sun->m_light.m_ambient.m_r, 0.2f);
    EXPECT_FLOAT_EQ(sun->m_light.m_ambient.m_g, 0.2f);

    // C with the right arrow turns the sun about z.
    InputState turn;
    turn.m_keys[input::key::C] = INPUT_HELD;
    turn.m_keys[input::key::Right] = INPUT_HELD;
    lights.Update(0.016f, turn, nullptr);
    // One frame of C with right adds 0.01 to the angle. The expected direction is (2,-2,1.5)
    // normalised, turned 0.01 about z and normalised again.
    EXPECT_FLOAT_EQ(lights.SunAngle(), 0.01f);
    const Float3 expected = Math::Vec3Normalize(Math::Vec3TransformNormal(
        Math::Vec3Normalize({2.0f, -2.0f, 1.5f}), Math::MatrixRotationZ(0.01f)));
    EXPECT_NEAR(sun->m_light.m_direction.x, expected.x, 1e-6f);
    EXPECT_NEAR(sun->m_light.m_direction.y, expected.y, 1e-6f);
}

TEST(LightList, NukeLightsGrowFadeAndExpireOneAFrame) {
    LightList lights;
    lights.CreateSunLight();
    Light* nuke = lights.AddNukeLight({1.0f, 2.0f, 3.0f});
    EXPECT_FLOAT_EQ(nuke->m_light.m_range, 2.0f);
    EXPECT_FLOAT_EQ(nuke->m_light.m_falloff, 2.0f);
    EXPECT_FLOAT_EQ(nuke->m_light.m_attenuation2, 0.005f);

    const InputState input;
    lights.Update(5.25f, input, nullptr);
    // f = 1 − (7 − 5.25) / 3.5 = 0.5.
    EXPECT_NEAR(nuke->m_light.m_diffuse.m_r, 0.45f, 1e-5f);
    // The alpha takes the fade factor itself; the colour channels checked come to 0.45, which is
    // 0.9 × 0.5.
    EXPECT_NEAR(nuke->m_light.m_diffuse.m_a, 0.5f, 1e-5f);
    EXPECT_NEAR(nuke->m_light.m_specular.m_g, 0.45f, 1e-5f);
    // The range grows by 10 for each second of the update, so 5.25 s add 52.5 to the starting 2.
    EXPECT_NEAR(nuke->m_light.m_range, 2.0f + 52.5f, 1e-4f);

    // Two lights past their life in one frame: the first goes, and the update stops there
    // for the frame, so the second goes a frame later.
    lights.AddNukeLight({0.0f, 0.0f, 0.0f})->m_timer = 6.0f;
    Light* last = lights.AddNukeLight({0.0f, 0.0f, 0.0f});
    last->m_timer = 6.0f;
    // The first nuke's timer goes from 5.25 to 7.25, past its life of 7, and it is removed. The
    // two nukes set to 6 s come after it and are not updated, so four lights become three.
    lights.Update(2.0f, input, nullptr);
    ASSERT_EQ(lights.Lights().size(), 3u);
    EXPECT_FLOAT_EQ(last->m_timer, 6.0f); // not reached this frame
    // Now the second nuke reaches 7.5 s and is removed, and again the last one is left at 6.
    lights.Update(1.5f, input, nullptr);
    ASSERT_EQ(lights.Lights().size(), 2u);
    EXPECT_FLOAT_EQ(last->m_timer, 6.0f);
    // Only on the third update is the last nuke reached and removed, leaving the sun alone.
    lights.Update(1.5f, input, nullptr);
    ASSERT_EQ(lights.Lights().size(), 1u);
    EXPECT_EQ(lights.Lights()[0]->m_name, "sun");
}

TEST(LightList, EveryUpdatedLightTakesItsCulledFlagFromTheTest) {
    LightList lights;
    lights.CreateSunLight();
    auto* lamp = new Light(true, "lamp", LightRecord{});
    lights.Add(lamp);
    // The callback returns true for the sun only, yet the sun ends up not culled and the lamp
    // culled: each light's flag is set to the opposite of the callback's answer.
    lights.Update(0.1f, InputState{}, [](Light& light) { return light.m_name == "sun"; });
    EXPECT_FALSE(lights.Lights()[0]->m_culled);
    EXPECT_TRUE(lamp->m_culled);
    // Remove takes the lamp out of the list, leaving only the sun.
    lights.Remove(lamp);
    EXPECT_EQ(lights.Lights().size(), 1u);
}

} // namespace
