/*
 * Drives the mothership boss's base through its Spawn, Entry, Attack and Die states, and
 * implements the MothershipFamily that the base shares with its parts' states. Spawn fills the
 * family's part list from the base's children in one frame. Entry flies the base in along z while
 * fading light and exposure; Attack runs until the core part leaves the base. Die sinks the base
 * while fire, smoke and staged part kills play out. Each frame the moving states call DriveBoss,
 * whose turn, prune, place and turret order matters because turret sway is added to positions
 * PlaceParts has just reset.
 */
#include "ai/mothership_states.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "PhysX/physx_component.h"
#include "ai/ai_view_component.h"
#include "ai/ai_view_process.h"
#include "ai/mothership_kit.h"
#include "ai/state.h"
#include "ai/state_machine.h"
#include "animation/graphics_animation.h"
#include "content/object_types.h"
#include "content/particle_system_info.h"
#include "core/asset_paths.h"
#include "core/bounds.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/handler_ids.h"
#include "core/math_functions.h"
#include "core/matrix.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "core/quaternion.h"
#include "game/radial_force.h"
#include "game/sound_control.h"
#include "graphics/beam_mesh.h"
#include "graphics/graphic_component.h"
#include "graphics/light.h"
#include "platform/system/crt_rand.h"
#include "platform/system/log.h"

namespace {

using mothership_kit::AnimationsOf;
using mothership_kit::Clamp01;
using mothership_kit::CreateParticles;
using mothership_kit::FamilyOf;
using mothership_kit::GraphicOf;
using mothership_kit::LightsOf;
using mothership_kit::PostEmpty;
using mothership_kit::PushRadial;

constexpr f32 kPi = 3.14159265358979f;
// Turn angles for TurnMothership, applied once per Update without dt; the dying step is about
// twelve times smaller.
constexpr f32 kTurnStep = 0.002f;
constexpr f32 kDyingTurnStep = 0.000165f;
// Height above the base of every part before the first turret.
constexpr f32 kPartsHeight = 42.065f;
// The z at which Entry stops and the attack begins.
constexpr f32 kArrivalZ = -800.0f;
// Die stops sinking once the base's y reaches this.
constexpr f32 kSunkHeight = 40.0f;
constexpr u32 kMusicGroup = 1;

// A zero vector comes back as it is instead of being divided by zero.
Vector Normalised(const Vector& v) {
    const f32 length = v.Length();
    return length > 0.0f ? v * (1.0f / length) : v;
}

void MarkMoved(GameObject& object) {
    object.positionChanged = true;
}

AIViewComponent* UnitOf(GameObject& object) {
    return dynamic_cast<AIViewComponent*>(object.GetComponent(ComponentType::AIView));
}

template <u32 Id> void PostFloat(MessageHandler& from, f32 value, u32 to) {
    MessageOf<Id> message(value);
    from.SendMessage(&message, to);
}

// Asks the sound process for an instance through the unit, which stores the answer.
SoundInstance* RequestSound(AIViewComponent& unit, const std::string& path) {
    // Cleared first so a request with no answer returns null instead of an older instance.
    unit.m_soundInstance = nullptr;
    MessageOf<MSG_GET_SOUND_INSTANCE> request(path);
    unit.SendMessage(&request, HANDLER_SOUND_PROCESS);
    return unit.m_soundInstance;
}

// Rotates an offset given in the base's frame by the base's orientation, giving a world offset
// without the position.
Vector MothershipOffset(const GameObject& base, const Vector& offset) {
    return Vector::Transform(offset, Math::MatrixRotationQuaternion(base.orientation));
}

// Turn, prune, place and sway: what every base state does first each frame.
void DriveBoss(MothershipFamily& family, GameObject& base, f32 step, float dt, GameObject* target) {
    // Turning first lets PlaceParts use this frame's orientation, and pruning before placing keeps
    // parts that left the base from being moved. UpdateTurrets comes last because it adds sway to
    // the positions PlaceParts just reset.
    TurnMothership(base, step);
    family.PruneParts(&base);
    family.PlaceParts(&base);
    family.UpdateTurrets(dt, target);
}

void FlickerBaseLights(GameObject& base, bool longForm) {
    for (Light* light : LightsOf(&base)) {
        // Each light stays on with odds of 3 in 4, drawn anew on every call.
        light->m_enabled = crt::Rand() % 4 != 0;
        if (!light->m_enabled) {
            light->m_light.m_diffuse.m_r = 1.0f;
            light->m_light.m_diffuse.m_g = 1.0f;
            light->m_light.m_diffuse.m_b = 1.0f;
            if (longForm) {
                light->m_light.m_diffuse.m_a = 1.0f;
            }
        }
    }
}

// A random point of the box around the base, drawn z, then y, then x.
Vector RandomBoxOffset() {
    Vector offset;
    // z and x fall on steps of 6 from -300 to 294; y falls from -75 down to -124.5.
    offset.z = static_cast<f32>(crt::Rand() % 100) * 6.0f - 300.0f;
    offset.y = -75.0f - static_cast<f32>(crt::Rand() % 100) * 0.5f;
    offset.x = static_cast<f32>(crt::Rand() % 100) * 6.0f - 300.0f;
    return offset;
}

// --- the base ------------------------------------------------------------------------------

class MothershipSpawn_State : public PooledState<MothershipSpawn_State> {
  public:
    // Runs for one frame: sets up the family from the base and passes to Entry.
    void Update(float dt) override {
        MothershipFamily* const family = FamilyOf(*this);
        if (family == nullptr) {
            return;
        }
        GameObject* const base = Self();
        AIViewComponent* const unit = Unit();
        if (base == nullptr || unit == nullptr) {
            return;
        }
        // Part indices follow the base's child order at this moment; PruneParts later nulls slots
        // but never shifts them.
        family->m_parts = base->childObjects;
        // The boss stays inactive through Entry, so turrets do not sway and the parts' states hold
        // back.
        family->m_inactive = true;
        family->SetUpTubes();
        TurnMothership(*base, kTurnStep);
        family->PlaceParts(base);
        family->UpdateTurrets(dt, Target());
        SwitchTo(STATE_MOTHERSHIP_ENTRY);
        MessageOf<MSG_GRAPHICS_ENABLE_SHADOWS> shadows(false);
        unit->SendMessage(&shadows, HANDLER_GRAPHICS_PROCESS);
        // Buildings may respawn no higher than 20 below the bottom of the base's box: a base at y
        // 600 with extents.y of 100 gives 480.
        f32 height = base->position.y - 20.0f;
        if (base->boundingBox != nullptr) {
            height -= base->boundingBox->m_extents.y;
        }
        PostFloat<MSG_BUILDINGS_MAX_RESPAWN_HEIGHT>(*unit, height, HANDLER_BUILDING_PROCESS);
        // Hatches start at rate 1; the gun raises it.
        family->m_hatch_spawn_rate = 1.0f;
    }
};

class MothershipEntry_State : public PooledState<MothershipEntry_State> {
  public:
    void Enter() override {
        MothershipFamily* const family = FamilyOf(*this);
        if (family == nullptr) {
            return;
        }
        if (GameObject* const base = Self()) {
            // Records where the flight starts, so the light fade can be measured as a share of the
            // path.
            family->m_entry_start_z = base->position.z;
        }
    }
    void Update(float dt) override {
        MothershipFamily* const family = FamilyOf(*this);
        if (family == nullptr) {
            return;
        }
        GameObject* const base = Self();
        AIViewComponent* const unit = Unit();
        if (base == nullptr || unit == nullptr) {
            return;
        }
        DriveBoss(*family, *base, kTurnStep, dt, Target());
        // Graphics messages go out through the AI process when the unit has one, and otherwise
        // through the unit.
        MessageHandler& view =
            unit->Process() != nullptr ? static_cast<MessageHandler&>(*unit->Process()) : *unit;
        f32& z = base->position.z;
        if (z > kArrivalZ) {
            // Speed is 1.5 times the remaining distance plus 5, capped at 300: 200 away it is 300,
            // 100 away it is 155. The +5 keeps the approach from stalling as the distance nears 0.
            const f32 speed = std::min(std::fabs(z - kArrivalZ) * 1.5f + 5.0f, 300.0f);
            z -= speed * dt;
            MarkMoved(*base);
            // t is the share of the path flown, scaled to reach 1 at 60%; light goes from 1 to
            // 0.88 and exposure from 4 to 2 with it. Starting at z 0, at z -240 the share is 0.3,
            // t is 0.5, light is 0.94 and exposure is 3.
            const f32 t = Clamp01((1.0f - (z - kArrivalZ) / (family->m_entry_start_z - kArrivalZ)) *
                                  1.6666666f);
            PostFloat<MSG_GRAPHICS_SET_LIGHT_MULTIPLIER>(view, 0.88f * t + (1.0f - t),
                                                         HANDLER_GRAPHICS_PROCESS);
            PostFloat<MSG_GRAPHICS_SET_EXPOSURE_VALUE>(view, 2.0f * t + 4.0f * (1.0f - t),
                                                       HANDLER_GRAPHICS_PROCESS);
            return;
        }
        // Arrival makes the boss active, which frees the turrets, hatches and gun, and sets the
        // final light and exposure once.
        family->m_inactive = false;
        sys::Log() << "Mothership over the city at " << base->position.x << ", " << base->position.y
                   << ", " << z << ": it attacks";
        SwitchTo(STATE_MOTHERSHIP_ATTACK);
        PostFloat<MSG_GRAPHICS_RANDOM_CAMERA_SHAKE>(view, 0.0f, HANDLER_GRAPHICS_PROCESS);
        PostFloat<MSG_GRAPHICS_MOTION_BLUR>(view, 0.0f, HANDLER_GRAPHICS_PROCESS);
        PostFloat<MSG_GRAPHICS_SET_LIGHT_MULTIPLIER>(view, 0.88f, HANDLER_GRAPHICS_PROCESS);
        PostFloat<MSG_GRAPHICS_SET_EXPOSURE_VALUE>(view, 2.0f, HANDLER_GRAPHICS_PROCESS);
    }
};

class MothershipAttack_State : public PooledState<MothershipAttack_State> {
  public:
    void Enter() override {
        // Building spawning starts on each entry into the attack.
        if (AIViewComponent* const unit = Unit()) {
            PostEmpty(*unit, MSG_BUILDING_START_SPAWNING, HANDLER_BUILDING_PROCESS);
        }
    }
    void Update(float dt) override {
        MothershipFamily* const family = FamilyOf(*this);
        if (family == nullptr) {
            return;
        }
        GameObject* const base = Self();
        if (base == nullptr) {
            return;
        }
        DriveBoss(*family, *base, kTurnStep, dt, Target());
        // The core's slot turns null once PruneParts finds it no longer a child of the base, which
        // is the only way out of Attack.
        if (family->Part(kMothershipCoreIndex) == nullptr) {
            SwitchTo(STATE_MOTHERSHIP_DIE);
        }
    }
};

// Some base lights go out; the ones out are reset to white (and full level in the long form).
class MothershipDie_State : public PooledState<MothershipDie_State> {
  public:
    void Enter() override {
        MothershipFamily* const family = FamilyOf(*this);
        if (family == nullptr) {
            return;
        }
        AIViewComponent* const unit = Unit();
        // Marked inactive before the unit check, so the parts stop even when the unit is missing.
        family->m_inactive = true;
        if (unit == nullptr) {
            return;
        }
        sys::LogLine("Mothership core destroyed: the base goes down");
        PostEmpty(*unit, MSG_BUILDING_STOP_SPAWNING, HANDLER_BUILDING_PROCESS);
        // These values drive the death sequence in Update. At 4 s the explosion centre has risen
        // from -160 to 0, the fire allowance from 1 to 2, and the radius from 0 to 20.
        family->m_death_time = 0.0f;
        family->m_fire_clock = 0.0f;
        family->m_fire_allowance = 1.0f;
        family->m_explosion_centre_offset = Vector(0.0f, -160.0f, 0.0f);
        family->m_explosion_radius = 0.0f;
        family->m_smoke_clock = 0.0f;
        family->m_smoke_allowance = 0.0f;
        family->m_sink_speed = 0.0f;
        family->m_first_stage_ended = false;
        family->PlayOneShot(*unit, asset_path::kMothershipExplosionSound);
        GameObject* const gun = family->Part(kMothershipGunIndex);
        // Any gun sound is stopped, whether or not the gun part still exists.
        family->ReleaseGunSound(gun != nullptr ? UnitOf(*gun) : nullptr);
        // Every remaining part is set to 10000 of 10000 health; KillParts expires them stage by
        // stage.
        for (GameObject* part : family->m_parts) {
            if (AIViewComponent* const partUnit = part != nullptr ? UnitOf(*part) : nullptr) {
                partUnit->m_maxHealth = 10000;
                partUnit->m_health = 10000;
            }
        }
    }

    void Update(float dt) override {
        MothershipFamily* const family = FamilyOf(*this);
        if (family == nullptr) {
            return;
        }
        GameObject* const base = Self();
        AIViewComponent* const unit = Unit();
        if (base == nullptr || unit == nullptr) {
            return;
        }
        // Once sunk, each frame only holds camera shake and motion blur at 0, and the rest of the
        // sequence stops.
        if (base->position.y <= kSunkHeight) {
            PostFloat<MSG_GRAPHICS_RANDOM_CAMERA_SHAKE>(*unit, 0.0f, HANDLER_GRAPHICS_PROCESS);
            PostFloat<MSG_GRAPHICS_MOTION_BLUR>(*unit, 0.0f, HANDLER_GRAPHICS_PROCESS);
            return;
        }
        DriveBoss(*family, *base, kDyingTurnStep, dt, Target());
        family->m_death_time += dt;
        const f32 t = family->m_death_time;
        // Before 4 s the explosion gathers: its centre rises 40 per second, its radius grows 5 per
        // second, and fire may run further ahead.
        if (t <= 4.0f) {
            family->m_explosion_centre_offset += Vector(0.0f, 40.0f * dt, 0.0f);
            family->m_fire_allowance += 0.25f * dt;
            family->m_explosion_radius += 5.0f * dt;
            // The first stage ends on its last frame: the one whose next step, as long as
            // this one, passes 4 s.
            if (t + dt > 4.0f && !family->m_first_stage_ended) {
                EndFirstStage(*unit, *base);
            }
        } else if (t <= 12.0f) {
            // Uneven frames can leave the stage without such a frame (or meet two): the end
            // then runs once, on the first frame past 4 s.
            if (!family->m_first_stage_ended) {
                EndFirstStage(*unit, *base);
            }
            SecondStage(*base, dt);
        } else {
            if (!family->m_first_stage_ended) {
                EndFirstStage(*unit, *base);
            }
            // Past 12 s the base lights keep flickering, with full alpha on those that go out.
            FlickerBaseLights(*base, true);
        }
        // Fire and smoke run in every stage until the base is sunk.
        Fire(*unit, *base, dt);
        Smoke(*unit, *base);
        // Sink speed grows 0.42 per second up to 10, which it reaches after about 23.8 s.
        family->m_sink_speed = std::min(10.0f, std::max(0.0f, family->m_sink_speed + 0.42f * dt));
        base->position.y -= family->m_sink_speed * dt;
        MarkMoved(*base);
    }

  private:
    void EndFirstStage(AIViewComponent& unit, GameObject& base) {
        MothershipFamily* const family = FamilyOf(*this);
        if (family == nullptr) {
            return;
        }
        family->m_first_stage_ended = true;
        // At 4 s the centre offset has risen to about 0, so the blast starts at the base's
        // position.
        const Vector centre = base.position + family->m_explosion_centre_offset;
        PostFloat<MSG_GRAPHICS_RANDOM_CAMERA_SHAKE>(unit, 4.0f, HANDLER_GRAPHICS_PROCESS);
        MessageOf<MSG_GRAPHICS_EXPOSURE_TEMP_CHANGE> exposure(
            std::vector<float>{10.0f, 1.0f, 4.0f, 2.5f});
        unit.SendMessage(&exposure, HANDLER_GRAPHICS_PROCESS);
        // Five pushes 0.1 s apart from the centre, radius 50 to 90, strength 262.5 for the first
        // and 522.5 for the last; no body is excluded.
        for (int k = 0; k < 5; ++k) {
            const f32 i = 0.1f * static_cast<f32>(k);
            PushRadial(unit,
                       RadialForce(centre, 100.0f * i + 50.0f,
                                   750.0f - 650.0f * std::fabs(i - 0.75f), 0.1f, 0, 0,
                                   RadialForce::kMassImpulse),
                       i);
        }
        family->PlayOneShot(unit, asset_path::kDemolitionSound);
        CreateParticles(unit, "MothershipBFGFlame", centre);
        CreateParticles(unit, "MothershipBFGFlame2", centre);
    }

    void SecondStage(GameObject& base, float dt) {
        MothershipFamily* const family = FamilyOf(*this);
        if (family == nullptr) {
            return;
        }
        AIViewComponent* const unit = Unit();
        // In the second stage the centre sits at -75 and the radius grows 35 per second. From
        // about 20 at 4 s, it passes 178 near 8.5 s and 275 near 11.3 s.
        family->m_explosion_centre_offset = Vector(0.0f, -75.0f, 0.0f);
        family->m_explosion_radius += 35.0f * dt;
        // Fire allowance follows the radius, about 42 at radius 20, far above the fire clock at
        // this stage.
        family->m_fire_allowance = family->m_explosion_radius * kPi * 0.6666667f;
        family->m_smoke_clock -= dt;
        family->m_smoke_allowance += 0.5f * dt;
        // Each kill is preceded by a prune, so only parts still under the base are matched; the
        // gun is killed on every frame of this stage.
        family->PruneParts(&base);
        family->KillParts(ObjectTypeId::kAIBossFlyMothershipBFG);
        // At radius 178 the turrets go and the base lights start flickering without alpha reset;
        // at 275 the hatches go.
        if (family->m_explosion_radius >= 178.0f) {
            family->PruneParts(&base);
            family->KillParts(ObjectTypeId::kAIBossFlyMothershipTurret);
            FlickerBaseLights(base, false);
        }
        if (family->m_explosion_radius >= 275.0f) {
            family->PruneParts(&base);
            family->KillParts(ObjectTypeId::kAIBossFlyMothershipHatch);
        }
        // Nine frames in ten add a light shake.
        if (crt::Rand() % 10 < 9) {
            PostFloat<MSG_GRAPHICS_RANDOM_CAMERA_SHAKE>(*unit, 0.15f, HANDLER_GRAPHICS_PROCESS);
        }
    }

    void Fire(AIViewComponent& unit, GameObject& base, float dt) {
        MothershipFamily* const family = FamilyOf(*this);
        if (family == nullptr) {
            return;
        }
        // The fire clock falls with time and rises 0.2 per burst. A burst needs the clock at or
        // below the allowance and a coin flip, so once the clock has caught up, fire comes about 5
        // times a second at most.
        family->m_fire_clock -= dt;
        if (family->m_fire_clock > family->m_fire_allowance || crt::Rand() % 2 == 0) {
            return;
        }
        family->m_fire_clock += 0.2f;
        Vector offset = RandomBoxOffset();
        // Below radius 320 the random point is pushed onto a sphere of the current radius, so fire
        // spreads with the blast; beyond that the box point is used as drawn.
        if (family->m_explosion_radius < 320.0f) {
            offset = Normalised(offset) * family->m_explosion_radius;
        }
        const f32 length = offset.Length();
        // The bell is 1 at 175 from the centre and 0 at 0, at 350 and beyond. It lowers the point
        // by up to 25, replacing the drawn height, while the length is taken before that.
        const f32 bell = (length - 175.0f) * 0.0057142857f;
        const f32 f = std::max(0.0f, 1.0f - bell * bell);
        offset.y = -25.0f * f;
        CreateParticles(unit, "MothershipExplosionFire",
                        base.position + family->m_explosion_centre_offset +
                            MothershipOffset(base, offset));
    }

    void Smoke(AIViewComponent& unit, GameObject& base) {
        MothershipFamily* const family = FamilyOf(*this);
        if (family == nullptr) {
            return;
        }
        // Both smoke values change only in SecondStage, so at most one puff comes before it. In
        // the second stage the gap closes by 1.5 per second against 0.25 per puff, about 6 puffs a
        // second at most.
        if (family->m_smoke_allowance < family->m_smoke_clock || crt::Rand() % 2 == 0) {
            return;
        }
        family->m_smoke_clock += 0.25f;
        const Vector offset = RandomBoxOffset();
        CreateParticles(unit, "MothershipExplosionSmoke",
                        base.position + MothershipOffset(base, offset));
    }
};

} // namespace

MothershipFamily::MothershipFamily() = default;

MothershipFamily::~MothershipFamily() = default;

void MothershipFamily::SetLinks(MothershipLinks* links) {
    // A null link falls back to the family's own m_no_links, so m_links is never null after this
    // call.
    m_links = links != nullptr ? links : &m_no_links;
}

// Null for an index past the list as well as for a pruned slot.
GameObject* MothershipFamily::Part(u32 index) const {
    return index < m_parts.size() ? m_parts[index] : nullptr;
}

void MothershipFamily::SetUpTubes() {
    m_tube_beams.clear();
    for (u32 j = 0; j < kMothershipTubeCount; ++j) {
        // A mesh is pushed for every tube even when its turret or tube graphic is missing, keeping
        // m_tube_beams indexed like the turrets.
        m_tube_beams.push_back(std::make_unique<BeamMesh>());
        GameObject* const turret = Part(kMothershipFirstTurret + j);
        // The tube is the turret's second graphic.
        GraphicComponent* const tube = turret != nullptr ? GraphicOf(*turret, 1) : nullptr;
        if (tube == nullptr) {
            sys::Log() << "Mothership turret " << j << " has no tube; it hangs without one";
            continue;
        }
        // The bent tube leaves its straight box; it must never be culled.
        m_tube_beams.back()->Create(tube, 5.0f);
    }
}

void MothershipFamily::ReleaseGunSound(AIViewComponent* gun) {
    if (m_gun_sound == nullptr) {
        return;
    }
    // Stopped and marked for release through the links' sound control, when there is one.
    if (SoundControl* const sounds = m_links->Sounds()) {
        sounds->Stop(m_gun_sound);
        sounds->MarkRelease(m_gun_sound);
    }
    // The gun's own handle is cleared only if it still names this sound.
    if (gun != nullptr && gun->m_soundInstance == m_gun_sound) {
        gun->m_soundInstance = nullptr;
    }
    m_gun_sound = nullptr;
}

void MothershipFamily::PlayGunSound(AIViewComponent& gun, const std::string& path) {
    // Keeps one gun sound at a time: the previous one is released before the new one is requested.
    ReleaseGunSound(&gun);
    SoundInstance* const instance = RequestSound(gun, path);
    SoundControl* const sounds = m_links->Sounds();
    if (instance == nullptr || sounds == nullptr) {
        gun.m_soundInstance = nullptr;
        return;
    }
    // Marked persistent and kept in m_gun_sound, and left on the gun's m_soundInstance, which
    // KillParts checks so the sound is released with the gun.
    sounds->MarkPersistent(instance);
    sounds->SetGroup(instance, kMusicGroup);
    sounds->Play(instance, 1.0f, false);
    m_gun_sound = instance;
}

void MothershipFamily::PlayOneShot(AIViewComponent& unit, const std::string& path) {
    SoundInstance* const instance = RequestSound(unit, path);
    if (instance != nullptr && m_links->Sounds() != nullptr) {
        m_links->Sounds()->Play(instance, 1.0f, false);
    }
    // The one-shot is forgotten: clearing the unit's handle keeps KillParts and ReleaseGunSound
    // from taking it for the gun sound.
    unit.m_soundInstance = nullptr;
}

void TurnMothership(GameObject& base, f32 step) {
    // Turns about the world up axis by step on each call.
    Quaternion::Integrate(base.orientation, Vector(0.0f, 1.0f, 0.0f), step);
    base.orientationChanged = true;
}

void MothershipFamily::PruneParts(GameObject* base) {
    // Slots are nulled, never removed, so part indices stay fixed; a null base empties every slot.
    for (GameObject*& part : m_parts) {
        if (part == nullptr) {
            continue;
        }
        if (base == nullptr || std::find(base->childObjects.begin(), base->childObjects.end(),
                                         part) == base->childObjects.end()) {
            part = nullptr;
        }
    }
}

void MothershipFamily::PlaceParts(GameObject* base) {
    if (base == nullptr) {
        return;
    }
    const Vector p = base->position;
    const Quaternion q = base->orientation;
    const Float4x4 r = Math::MatrixRotationQuaternion(q);
    const f32 pi = std::atan(1.0f) * 4.0f;
    // Only the first kMothershipPartCount slots are placed, each repositioned from scratch on
    // every call.
    for (u32 k = 0; k < m_parts.size() && k < kMothershipPartCount; ++k) {
        GameObject* const part = m_parts[k];
        if (part == nullptr) {
            continue;
        }
        if (k < kMothershipFirstTurret) {
            // Parts before the turrets sit straight above the base in world space, not along a
            // rotated offset.
            part->position = p + Vector(0.0f, kPartsHeight, 0.0f);
            part->orientation = q;
        } else if (k < kMothershipFirstHatch) {
            const f32 j = static_cast<f32>(k - kMothershipFirstTurret);
            // Turret j sits at angle (j/3 + 1/6)π: 30° for the first, then every 60°, 188.634 out
            // and 113.464 down in the base's frame.
            const f32 a = (j * (1.0f / 3.0f) + 1.0f / 6.0f) * pi;
            const Vector offset(-188.634f * std::cos(a), -113.464f, -188.634f * std::sin(a));
            part->position = p + Vector::Transform(offset, r);
            part->orientation = q;
        } else {
            const f32 m = static_cast<f32>(k - kMothershipFirstHatch);
            // Hatch m sits at (m + 1) × 30°, 285.832 out and 72 down, turned by its angle about y
            // so each faces along its own direction.
            const f32 a = (m + 1.0f) * pi * (1.0f / 6.0f);
            const Vector offset(-285.832f * std::cos(a), -72.0f, -285.832f * std::sin(a));
            part->position = p + Vector::Transform(offset, r);
            part->orientation = Math::QuaternionMultiply(
                q, Math::QuaternionRotationMatrix(Math::MatrixRotationY(a)));
        }
        part->positionChanged = true;
        part->orientationChanged = true;
    }
}

void MothershipFamily::UpdateTurrets(float dt, GameObject* target) {
    const Vector down(0.0f, -1.0f, 0.0f);
    for (u32 j = 0; j < kMothershipTubeCount; ++j) {
        GameObject* const turret = Part(kMothershipFirstTurret + j);
        if (turret == nullptr) {
            continue;
        }
        // The sway lives in the vector after the position, which turrets use for nothing else.
        Vector& s = turret->lastPosition;
        // While inactive, the sway is frozen and the placed position is left as is, but the tube
        // is still updated below.
        if (!m_inactive) {
            const Vector p = turret->position;
            const Vector d =
                target != nullptr ? Normalised(target->position - p) : Vector(0.0f, 0.0f, 0.0f);
            // The sway is pulled toward the target at 6 per second within length 20 and at 10 past
            // it, then held at length 20. With no target, d is zero and the sway keeps its value.
            const f32 gain = s.LengthSquared() <= 400.0f ? 6.0f : 10.0f;
            s += d * (gain * dt);
            if (s.LengthSquared() > 400.0f) {
                s = Normalised(s) * 20.0f;
            }
            // Added to the position PlaceParts just set, so the offset does not pile up from frame
            // to frame.
            turret->position = p + s;
            turret->positionChanged = true;
            if (s.Length() > 0.0f) {
                // The turret tilts by the angle between the sway and straight down, about their
                // cross product, by rotating the identity rows.
                const Vector n = Normalised(s.Cross(down));
                const f32 angle = -std::acos(std::clamp(Normalised(s).Dot(down), -1.0f, 1.0f));
                Vector rows[3] = {Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 1.0f, 0.0f),
                                  Vector(0.0f, 0.0f, 1.0f)};
                const Vector origin(0.0f, 0.0f, 0.0f);
                for (Vector& row : rows) {
                    Matrix::FromAxisAngle(row, origin, n, angle);
                }
                const Float4x4 tilt =
                    Matrix::FromRotation(rows[0].x, rows[0].y, rows[0].z, rows[1].x, rows[1].y,
                                         rows[1].z, rows[2].x, rows[2].y, rows[2].z);
                turret->orientation = Math::QuaternionRotationMatrix(tilt);
                turret->orientationChanged = true;
            }
        }
        if (j >= m_tube_beams.size() || m_tube_beams[j] == nullptr) {
            continue;
        }
        const Float4x4 m =
            Math::MatrixRotationQuaternion(Math::QuaternionInverse(turret->orientation));
        // Tube points are in the turret's local frame: two run up the turret, and two are moved
        // back by the sway and rotated by the inverse orientation, so the tube bends from the
        // swaying turret toward its unswayed spot.
        const std::vector<Vector> points = {Vector(0.0f, 3.0f, 0.0f), Vector(0.0f, 20.0f, 0.0f),
                                            Vector::Transform(-s + Vector(0.0f, 20.0f, 0.0f), m),
                                            Vector::Transform(-s + Vector(0.0f, 30.0f, 0.0f), m)};
        m_tube_beams[j]->SetControlPoints(points);
        m_tube_beams[j]->Update();
    }
}

void MothershipFamily::KillParts(ObjectTypeId type) {
    // Parts are matched by object name against the type's name.
    const bool gun = type == ObjectTypeId::kAIBossFlyMothershipBFG;
    const char* const typeName = ObjectTypeName(type);
    for (GameObject* part : m_parts) {
        if (part == nullptr || part->name != typeName) {
            continue;
        }
        AIViewComponent* const unit = UnitOf(*part);
        if (unit == nullptr) {
            continue;
        }
        // A part that holds the gun sound releases it before expiring.
        if (unit->m_soundInstance != nullptr && unit->m_soundInstance == m_gun_sound) {
            ReleaseGunSound(unit);
        }
        unit->Expire();
        // Every part but the gun gets fire and flame at its position.
        if (!gun) {
            CreateParticles(*unit, "MothershipExplosionFire2", part->position);
            CreateParticles(*unit, "MothershipFlame", part->position);
        }
    }
}

void RegisterMothershipStates() {
#define REGISTER_MOTHERSHIP_STATE(id, cls) RegisterStateFactory(id, &MakeStateOf<cls>);
#include "ai/state_family_registration.h"
    // The parts' factories are registered after the base's.
    mothership_kit::RegisterMothershipPartStates();
}
