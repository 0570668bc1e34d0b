/*
 * Drives the flying units' laser attacks: pulse bursts whose projectiles the level creates, and
 * beams that are recorded in the state machine's beam list and aged on each update. FireLaserBeam
 * asks the level for a beam object, aims it with AimBeam, records it with its hit delay and tells
 * the renderer, then plays a sound and sends a walking chain of radial pushes. AdvanceLaserBeams
 * later hit-tests each record once against the robot's body parts, redraws it while it is young
 * and deletes it after kBeamLife. Robot damage goes through the level's FlyerServices, or through
 * one shared default when the level sets none.
 */
#include "ai/laser_weapons.h"

#include <algorithm>
#include <string>

#include "PhysX/physx_component.h"
#include "ai/ai_view_component.h"
#include "ai/ai_view_process.h"
#include "ai/state.h"
#include "ai/state_machine.h"
#include "ai/unit_services.h"
#include "content/object_types.h"
#include "core/asset_paths.h"
#include "core/bounds.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/handler_ids.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "core/quaternion.h"
#include "game/laser_beam_info.h"
#include "game/radial_force.h"
#include "platform/system/crt_rand.h"
#include "player/player_component.h"

namespace {

// One burst pattern: count pulses step seconds apart, starting again once the weapon timer
// has passed base.
struct PulseBurst {
    ObjectTypeId m_type; // kOther: every other unit
    i32 m_count;
    f32 m_step;
    f32 m_base;
    const char* m_projectile;
    f32 m_volume_k;
    f32 m_volume_cap;
};

// BurstOf takes the first row that matches the unit, so the kOther row must stay last to catch
// every other unit.
constexpr PulseBurst kBursts[] = {
    {ObjectTypeId::kAIBossFlyUFO, 7, 0.33f, 4.0f, object_type::kLaserPulse, 22.5f, 0.95f},
    {ObjectTypeId::kAIBossFlyMothershipTurret, 10, 0.33f, 4.0f, object_type::kLaserPulse, 19.5f,
     0.85f},
    {ObjectTypeId::kAIFlyMediumUFO, 2, 0.25f, 1.5f, object_type::kLaserPulseSmall, 16.5f, 0.75f},
    {ObjectTypeId::kOther, 4, 0.6f, 4.5f, object_type::kLaserPulseSmall, 16.5f, 0.65f},
};

// The turret stops sending pulses once its timer is this far on (and then starts over).
constexpr f32 kPulseCutoff = 19.0f;
// The damage a beam deals to the robot when its hit test, once due, finds a body part.
constexpr f32 kBeamHit = 3.5f;
// The robot's body parts are its first children.
constexpr std::size_t kRobotParts = 6;

const PulseBurst& BurstOf(const AIViewComponent& unit) {
    for (const PulseBurst& burst : kBursts) {
        if (burst.m_type == ObjectTypeId::kOther || unit.Is(burst.m_type)) {
            return burst;
        }
    }
    return kBursts[std::size(kBursts) - 1];
}

Vector RobotPosition(const State& state) {
    GameObject* const robot = state.Target();
    return robot != nullptr ? robot->position : Vector();
}

// A volume falling off with distance: k / length, capped (the cap also for no length).
f32 Falloff(f32 k, f32 length, f32 cap) {
    // Example: k 22.5 at length 45 gives 0.5; at length 10 it gives 2.25, which is capped to 0.95.
    return length > 0.0f ? std::min(k / length, cap) : cap;
}

u32 PhysicsIdOf(GameObject& object) {
    auto* const body = dynamic_cast<PhysXComponent*>(object.GetComponent(ComponentType::Physics));
    return body != nullptr ? body->GetId() : 0;
}

bool HasPhysics(GameObject& object) {
    return object.GetComponent(ComponentType::Physics) != nullptr;
}

// Id picks creation, update or deletion; every variant goes to the graphics process.
template <u32 Id> void SendBeamInfo(AIViewComponent& unit, const LaserBeamInfo& info) {
    MessageOf<Id> message(info);
    unit.SendMessage(&message, HANDLER_GRAPHICS_PROCESS);
}

LaserBeamInfo BeamInfo(const Vector& start, const Vector& end, GameObject* beam, f32 elapsed) {
    LaserBeamInfo info;
    info.m_start = start;
    info.m_end = end;
    // The renderer is handed the beam object's Graphic component, or null when there is no beam
    // object.
    info.m_beam = beam != nullptr ? beam->GetComponent(ComponentType::Graphic) : nullptr;
    info.m_elapsed = elapsed;
    info.m_duration = kBeamLife;
    info.m_width = kBeamWidth;
    return info;
}

// Whether the ray from origin along dir passes through one of the robot's body parts.
bool HitsRobot(GameObject& robot, const Vector& origin, const Vector& dir) {
    // Only the first six children are tested, and absent parts or parts without a bounding box are
    // skipped. The ray is tested against each part's oriented box.
    const std::size_t parts = std::min(robot.childObjects.size(), kRobotParts);
    for (std::size_t i = 0; i < parts; ++i) {
        GameObject* const part = robot.childObjects[i];
        if (part == nullptr || part->boundingBox == nullptr) {
            continue;
        }
        if (Math::BoxIntersect(part->position, part->boundingBox->m_extents, &part->orientation,
                               origin, dir) != 0) {
            return true;
        }
    }
    return false;
}

void Push(AIViewComponent& unit, const RadialForce& force, f32 delay) {
    MessageOf<MSG_PHYSICS_RADIAL_FORCE> push(force);
    // The delay schedules the push, which lets FireLaserBeam stagger its pushes along the beam.
    unit.SendMessage(&push, HANDLER_PHYSX_PROCESS, delay);
}

} // namespace

void FlyerServices::DamageRobot(GameObject& robot, f32 amount) {
    if (auto* const player =
            dynamic_cast<PlayerComponent*>(robot.GetComponent(ComponentType::Player))) {
        player->TakeDamage(amount);
    }
}

void FlyerServices::SetCollisionEnabled(GameObject& object, bool enabled) {
    if (auto* const body =
            dynamic_cast<PhysXComponent*>(object.GetComponent(ComponentType::Physics))) {
        body->SetCollisionEnabled(enabled);
    }
}

FlyerServices& FlyerServices::Defaults() {
    // Holds nothing: every level may share it.
    static FlyerServices defaults;
    return defaults;
}

FlyerServices& AIViewProcess::Flyers() const {
    return m_flyers != nullptr ? *m_flyers : FlyerServices::Defaults();
}

FlyerServices& FlyersOf(const State& state) {
    AIViewComponent* const unit = state.Unit();
    AIViewProcess* const ai = unit != nullptr ? unit->Process() : nullptr;
    // A state without a unit, or a unit outside a process, also gets the defaults.
    return ai != nullptr ? ai->Flyers() : FlyerServices::Defaults();
}

BeamAim AimBeam(const Vector& origin, const Vector& target) {
    const Vector toTarget = target - origin;
    // Only a line that goes down from above the ground reaches y = 0, and t scales toTarget to
    // that point.
    if (toTarget.y < 0.0f && origin.y > 0.0f) {
        const f32 t = -origin.y / toTarget.y;
        // Example: an origin at y 100 and a target at y 15 give toTarget.y of -85 and t of about
        // 1.18. So the end lies past the target, and the tip, moving linearly over 0.4 s, reaches
        // the target at 1/t of the way, about 0.34 s.
        return {origin + toTarget * t, kBeamLife / t};
    }
    return {origin + toTarget * 2.0f, kBeamLife * 0.5f};
}

void FireLaserPulse(State& state, f32& pulseTimer) {
    AIViewComponent* const unit = state.Unit();
    GameObject* const self = state.Self();
    // Fires only while the pulse timer trails the unit's weapon timer, so each call fires at most
    // one pulse.
    if (unit == nullptr || self == nullptr || pulseTimer >= unit->m_weaponTimer) {
        return;
    }
    // The volume uses the length of this position vector, which is its distance from the world
    // origin, not from the unit.
    const Vector p = RobotPosition(state) + Vector(0.0f, 12.0f, 0.0f);
    AIViewProcess* const ai = unit->Process();
    UnitAudio* const audio = ai != nullptr ? ai->Audio() : nullptr;
    SoundInstance* const instance =
        audio != nullptr ? audio->PlayerInstance(*self, asset_path::kLaserSound) : nullptr;

    const PulseBurst& burst = BurstOf(*unit);
    const bool turret = unit->Is(ObjectTypeId::kAIBossFlyMothershipTurret);
    // The turret's pulses stop once its pulse timer reaches kPulseCutoff, but the sound still
    // plays.
    if ((!turret || pulseTimer < kPulseCutoff) && unit->router != nullptr) {
        MessageOf<MSG_LEVEL_CREATE_OBJECT> create(std::string(burst.m_projectile));
        unit->SendMessage(&create, HANDLER_LEVEL_STATE);
    }
    if (instance != nullptr) {
        audio->Play(instance, Falloff(burst.m_volume_k, p.Length(), burst.m_volume_cap), false);
    }
    pulseTimer += burst.m_step;
    // Example: the medium UFO's base of 1.5, step of 0.25 and count of 2 give a limit of 2.0.
    // Pulses at timers 1.5 and 1.75 then end the burst.
    const f32 limit = burst.m_base + static_cast<f32>(burst.m_count) * burst.m_step;
    if (pulseTimer >= limit) {
        if (pulseTimer >= kPulseCutoff) {
            pulseTimer = 4.0f;
            unit->m_weaponTimer = 4.0f;
        } else {
            pulseTimer = burst.m_base;
            // The weapon timer drops to between -0.99 and 0, so the next burst waits, with a
            // random lag, until it climbs past the base again.
            unit->m_weaponTimer = -static_cast<f32>(crt::Rand() % 100) * 0.01f;
        }
    }
}

void FireLaserBeam(State& state, f32 interval, f32 spreadBase) {
    AIViewComponent* const unit = state.Unit();
    GameObject* const self = state.Self();
    if (unit == nullptr || self == nullptr) {
        return;
    }
    // The create reply is read right after sending, so only an object set during SendMessage
    // becomes the beam. Clearing it first stops an earlier object from being reused.
    unit->m_createdObject = nullptr;
    if (unit->router != nullptr) {
        MessageOf<MSG_LEVEL_CREATE_OBJECT> create(std::string(object_type::kLaserBeam));
        unit->SendMessage(&create, HANDLER_LEVEL_STATE);
    }
    GameObject* const beam = unit->m_createdObject;
    if (beam != nullptr && state.m_machine != nullptr) {
        const Vector origin = self->position - Vector(0.0f, 5.0f, 0.0f);
        const Vector target = RobotPosition(state) + Vector(0.0f, 15.0f, 0.0f);
        BeamAim aim = AimBeam(origin, target);
        // Example: spreadBase 4 and a target 100 from the world origin give a spread of 1 + 2 = 3.
        // Each of x and z then moves by between -3 and 2.94.
        const f32 spread = spreadBase * 0.25f + target.Length() * 0.02f;
        aim.m_end.z += static_cast<f32>(crt::Rand() % 100) * 0.01f * 2.0f * spread - spread;
        aim.m_end.x += static_cast<f32>(crt::Rand() % 100) * 0.01f * 2.0f * spread - spread;
        state.m_machine->m_beams.push_back({beam, aim.m_end, 0.0f, aim.m_hit_delay});
        SendBeamInfo<MSG_GRAPHICS_LASER_BEAM_CREATION>(*unit,
                                                       BeamInfo(origin, aim.m_end, beam, 0.0f));

        // As with the beam object, m_soundInstance is read right after the send to the sound
        // process.
        unit->m_soundInstance = nullptr;
        MessageOf<MSG_GET_SOUND_INSTANCE> sound(std::string(asset_path::kLaserSound));
        unit->SendMessage(&sound, HANDLER_SOUND_PROCESS);
        AIViewProcess* const ai = unit->Process();
        if (unit->m_soundInstance != nullptr && ai != nullptr && ai->Audio() != nullptr) {
            ai->Audio()->Play(unit->m_soundInstance, 0.8f, false);
        }

        if (HasPhysics(*self)) {
            const u32 own = PhysicsIdOf(*self);
            // Ten pushes at k/8 of the path, each 0.05 s after the last. Push 8 reaches the end at
            // 0.4 s, as the sweep does, and push 9 lands an eighth beyond it.
            for (int k = 0; k < 10; ++k) {
                const Vector at = origin + (aim.m_end - origin) * (0.125f * static_cast<f32>(k));
                Push(*unit, RadialForce(at, 30.0f, 150.0f, 0.0f, own, 0, RadialForce::kForce),
                     0.05f * static_cast<f32>(k));
            }
        }
    }
    // Keeps half of the overrun: a timer of 2.3 with an interval of 2 becomes 0.15. This runs even
    // when no beam object came back.
    state.m_beam_timer = (state.m_beam_timer - interval) * 0.5f;
}

void AdvanceLaserBeams(State& state, float dt) {
    AIViewComponent* const unit = state.Unit();
    GameObject* const self = state.Self();
    if (unit == nullptr || self == nullptr || state.m_machine == nullptr) {
        return;
    }
    std::list<BeamRecord>& beams = state.m_machine->m_beams;
    for (auto it = beams.begin(); it != beams.end();) {
        BeamRecord& beam = *it;
        beam.m_age += dt;
        // Setting m_hit_delay to -1 afterwards keeps the hit test to once per beam. The ray runs
        // from under the unit's current position toward the beam's end.
        if (beam.m_hit_delay > 0.0f && beam.m_age >= beam.m_hit_delay) {
            const Vector origin = self->position - Vector(0.0f, 5.0f, 0.0f);
            GameObject* const robot = state.Target();
            if (robot != nullptr && HitsRobot(*robot, origin, beam.m_end - origin)) {
                FlyersOf(state).DamageRobot(*robot, kBeamHit);
            }
            beam.m_hit_delay = -1.0f;
        }
        // Once a beam is older than its sweep, its graphic and level object are deleted and a
        // stronger push of 400 strikes its end before the record is erased.
        if (beam.m_age > kBeamLife) {
            SendBeamInfo<MSG_GRAPHICS_LASER_BEAM_DELETION>(
                *unit, BeamInfo(Vector(), Vector(), beam.m_beam, 0.0f));
            MessageOf<MSG_LEVEL_DELETE_OBJECT> remove(beam.m_beam);
            unit->SendMessage(&remove, HANDLER_LEVEL_STATE);
            if (HasPhysics(*self)) {
                Push(*unit,
                     RadialForce(beam.m_end, 30.0f, 400.0f, 0.0f, PhysicsIdOf(*self), 0,
                                 RadialForce::kForce),
                     0.0f);
            }
            it = beams.erase(it);
        } else {
            UpdateLaserBeamGraphic(state, beam);
            ++it;
        }
    }
}

void UpdateLaserBeamGraphic(State& state, const BeamRecord& beam) {
    AIViewComponent* const unit = state.Unit();
    GameObject* const self = state.Self();
    if (unit == nullptr || self == nullptr) {
        return;
    }
    Vector origin = self->position - Vector(0.0f, 5.0f, 0.0f);
    if (unit->Is(ObjectTypeId::kAIBossFlyFlythra)) {
        // The flying boss fires from its mouth.
        origin = self->position + state.Facing() * 39.0f + Vector(0.0f, 33.0f, 0.0f);
    }
    SendBeamInfo<MSG_GRAPHICS_LASER_BEAM_UPDATE>(
        *unit, BeamInfo(origin, beam.m_end, beam.m_beam, beam.m_age));
}

void RemoveLaserBeams(State& state) {
    if (AIViewComponent* const unit = state.Unit()) {
        unit->RemoveLaserBeams();
    }
}
