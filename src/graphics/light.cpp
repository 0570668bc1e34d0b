/*
 * Makes and moves the renderer's lights. Light components follow their owner object on each
 * Update, ReadLightDefinition fills one from a stream in stored order, and two fixed records give
 * the sun and the explosion lights. LightList owns the Light pointers it holds and deletes them on
 * Remove, Clear and destruction. Its Update ages nuke lights, rebuilds the light at index 0 from a
 * saved copy of its first state and the tuning values, and has all other lights follow their
 * owners. PlaceSun and UpdateShadowMatrices put the sun behind a point and derive its shadow view
 * and projection.
 */
#include "graphics/light.h"

#include <algorithm>
#include <cmath>

#include "core/game_object.h"
#include "core/math_functions.h"
#include "core/stream_map.h"
#include "game/input_state.h"
#include "graphics/key_state.h"
#include "platform/input/keys.h"

namespace {

constexpr float kNukeGrowth = 10.0f;
constexpr float kNukeFadeStart = 3.5f;
constexpr float kNukeLifetime = 7.0f;
constexpr float kSunMinimumAmbient = 0.2f;
// Added on each Update call while the keys are held, not scaled by dt.
constexpr float kKeyStep = 0.01f;

using key_state::Held;

ColorValue ReadColor(StreamMap& stream) {
    float v[4] = {};
    stream.ReadVector4(v);
    return {v[0], v[1], v[2], v[3]};
}

Float3 ReadFloat3(StreamMap& stream) {
    float v[3] = {};
    stream.ReadVector3(v);
    return {v[0], v[1], v[2]};
}

} // namespace

Light::Light(bool enabled, const std::string& name, const LightRecord& record)
    : m_light(record), m_enabled(enabled), m_name(name), m_base_direction(record.m_direction) {}

void Light::Update(float) {
    if (m_detached || owner == nullptr) {
        return;
    }
    const Float4x4 rotation = Math::MatrixRotationQuaternion(owner->orientation);
    // The offset and direction are turned as normals, so only the rotation applies; the offset
    // then goes on the owner's position.
    const Float3 r = Math::Vec3TransformNormal(m_offset, rotation);
    if (m_light.m_type == LIGHT_SPOT) {
        // Built from the base direction each time rather than the current one, so the owner's
        // rotation is never applied twice across frames.
        m_light.m_direction =
            Math::Vec3Normalize(Math::Vec3TransformNormal(m_base_direction, rotation));
    }
    m_light.m_position = {owner->position.x + r.x, owner->position.y + r.y,
                          owner->position.z + r.z};
}

LightDefinition ReadLightDefinition(StreamMap& stream) {
    LightDefinition definition;
    LightRecord& light = definition.m_light;
    std::string kind;
    stream.ReadString(kind);
    // The test is case-sensitive: only "SPOT" gives a spot light.
    light.m_type = kind == "SPOT" ? LIGHT_SPOT : LIGHT_POINT;
    light.m_diffuse = ReadColor(stream);
    light.m_specular = ReadColor(stream);
    definition.m_offset = ReadFloat3(stream);
    light.m_direction = ReadFloat3(stream);
    // A zero direction (a point light's usual value) stays zero instead of becoming NaN.
    if (Math::Vec3Length(light.m_direction) > 0.0f) {
        light.m_direction = Math::Vec3Normalize(light.m_direction);
    }
    // The stream order is range, phi, then theta, not the order of the record's fields.
    stream.ReadFloat(light.m_range);
    stream.ReadFloat(light.m_phi);
    stream.ReadFloat(light.m_theta);
    stream.ReadFloat(light.m_attenuation0);
    stream.ReadFloat(light.m_attenuation1);
    stream.ReadFloat(light.m_attenuation2);
    stream.ReadBool(definition.m_enabled);
    stream.ReadFloat(definition.m_volumetric_amount);
    stream.ReadBool(definition.m_always_visible);
    return definition;
}

LightRecord SunLightRecord() {
    LightRecord light;
    light.m_type = LIGHT_DIRECTIONAL;
    light.m_diffuse = {0.9f, 0.9f, 0.9f, 1.0f};
    light.m_specular = {0.6f, 0.6f, 0.6f, 1.0f};
    light.m_ambient = {0.4f, 0.4f, 0.4f, 1.0f};
    light.m_position = {-1500.0f, 1500.0f, -1300.0f};
    // The vector (2, -2, 1.5) has length √10.25 ≈ 3.2, so the unit direction is about (0.62,
    // -0.62, 0.47).
    light.m_direction = Math::Vec3Normalize({2.0f, -2.0f, 1.5f});
    light.m_range = 50.0f;
    light.m_attenuation1 = 0.5f;
    return light;
}

LightRecord NukeLightRecord(const Float3& position) {
    LightRecord light;
    light.m_type = LIGHT_POINT;
    light.m_diffuse = {0.9f, 0.9f, 0.9f, 1.0f};
    light.m_specular = light.m_diffuse;
    light.m_position = position;
    // The starting range; LightList::Update grows it by 10 per second.
    light.m_range = 2.0f;
    light.m_falloff = 2.0f;
    light.m_attenuation2 = 0.005f;
    return light;
}

LightList::~LightList() {
    Clear();
}

Light* LightList::CreateSunLight() {
    auto* sun = new Light(true, Light::kSunName, SunLightRecord());
    m_lights.push_back(sun);
    m_main = sun;
    // The next Update captures this sun's record afresh as the base for its intensity and angle.
    m_saved_sun.reset();
    return sun;
}

Light* LightList::AddNukeLight(const Float3& position) {
    auto* nuke = new Light(true, Light::kNukeName, NukeLightRecord(position));
    m_lights.push_back(nuke);
    return nuke;
}

void LightList::Add(Light* light) {
    if (light != nullptr) {
        m_lights.push_back(light);
    }
}

void LightList::Remove(Light* light) {
    const auto found = std::find(m_lights.begin(), m_lights.end(), light);
    if (found == m_lights.end()) {
        return;
    }
    m_lights.erase(found);
    if (light == m_main) {
        m_main = nullptr;
    }
    // A light not in the list is left alone and stays the caller's to delete.
    delete light;
}

void LightList::Clear() {
    for (Light* light : m_lights) {
        delete light;
    }
    m_lights.clear();
    m_main = nullptr;
    m_saved_sun.reset();
}

void LightList::Update(float dt, const InputState& input, const VisibilityTest& isVisible) {
    const bool tuning = Held(input, input::key::C);
    if (tuning && Held(input, input::key::NumpadPlus)) {
        m_sun_intensity += kKeyStep;
    }
    if (tuning && Held(input, input::key::NumpadMinus)) {
        m_sun_intensity -= kKeyStep;
    }
    // Index 0 counts as the sun whatever it is, unless it is named "nuke"; m_main is not
    // consulted.
    for (std::size_t i = 0; i < m_lights.size(); ++i) {
        Light* light = m_lights[i];
        LightRecord& record = light->m_light;
        if (light->m_name == Light::kNukeName) {
            light->m_timer += dt;
            record.m_range += dt * kNukeGrowth;
            if (light->m_timer > kNukeFadeStart) {
                // f runs from 0 at the fade start to 1 at the lifetime. At age 5.25, f = 1 - 1.75
                // / 3.5 = 0.5, so the colour is 0.45 with alpha 0.5.
                const float f = 1.0f - (kNukeLifetime - light->m_timer) * (1.0f / kNukeFadeStart);
                const float level = 0.9f - 0.9f * f;
                record.m_diffuse = {level, level, level, 1.0f - f};
                record.m_specular = record.m_diffuse;
            }
            if (light->m_timer > kNukeLifetime) {
                m_lights.erase(m_lights.begin() + static_cast<std::ptrdiff_t>(i));
                delete light;
                // The erase shifts later lights down one slot, so carrying on with ++i would skip
                // one; returning avoids that.
                return;
            }
            light->m_base_direction = record.m_direction;
        } else if (i == 0) {
            if (!m_saved_sun) {
                // Taken once, so each frame scales the original colours and direction instead of
                // compounding the last frame's values.
                m_saved_sun = record;
            }
            const LightRecord& saved = *m_saved_sun;
            const float k = m_sun_intensity;
            record.m_diffuse = {saved.m_diffuse.m_r * k, saved.m_diffuse.m_g * k,
                                saved.m_diffuse.m_b * k, record.m_diffuse.m_a};
            record.m_specular = {saved.m_specular.m_r * k, saved.m_specular.m_g * k,
                                 saved.m_specular.m_b * k, record.m_specular.m_a};
            // Each ambient channel is floored at 0.2: an intensity of 0.25 gives 0.4 * 0.25 = 0.1,
            // which is raised to 0.2. The intensity itself has no bound.
            record.m_ambient = {std::max(saved.m_ambient.m_r * k, kSunMinimumAmbient),
                                std::max(saved.m_ambient.m_g * k, kSunMinimumAmbient),
                                std::max(saved.m_ambient.m_b * k, kSunMinimumAmbient),
                                record.m_ambient.m_a};
            if (tuning && Held(input, input::key::Left)) {
                m_sun_angle -= kKeyStep;
            }
            if (tuning && Held(input, input::key::Right)) {
                m_sun_angle += kKeyStep;
            }
            // Turned about z from the saved direction, so the angle is absolute rather than added
            // every frame.
            record.m_direction = Math::Vec3Normalize(
                Math::Vec3TransformNormal(saved.m_direction, Math::MatrixRotationZ(m_sun_angle)));
            light->m_base_direction = record.m_direction;
        } else {
            light->Update(dt);
        }
        // Without a test, every light counts as visible.
        light->m_culled = isVisible ? !isVisible(*light) : false;
    }
}

void Light::PlaceSun(const Float3& point) {
    constexpr float kSunDistance = 18200.0f;
    const Float3& d = m_light.m_direction;
    m_light.m_position = {point.x - d.x * kSunDistance, point.y - d.y * kSunDistance,
                          point.z - d.z * kSunDistance};
    // Must follow the position change, since the view is built from the position.
    UpdateShadowMatrices();
}

void Light::UpdateShadowMatrices() {
    const Float3& p = m_light.m_position;
    const Float3& d = m_light.m_direction;
    m_shadow_view = Math::MatrixLookAtLH(p, {p.x + d.x, p.y + d.y, p.z + d.z}, {0.0f, 1.0f, 0.0f});
    // Height of the frustum at the far distance. With the defaults, 2 * tan(45°) * 400 = 800, and
    // the width is 800 times the aspect.
    const float h = 2.0f * std::tan(m_shadow_fov * 0.5f) * m_shadow_far;
    m_shadow_projection = Math::MatrixOrthoLH(h * m_shadow_aspect, h, m_shadow_near, m_shadow_far);
}
