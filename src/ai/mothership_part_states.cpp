/*
 * Runs the mothership boss's parts, each as a pooled state with Enter and a per-frame Update.
 * Hatches release medium UFOs on a staggered clock, turrets pass their fire threshold to the
 * family's links, and the gun loops through its Idle, Open, Charge, Shoot, Rest and Retract clips
 * while carrying the core below it. Every state reads the shared MothershipFamily each frame and
 * does nothing while it is null. While the family's m_inactive flag is up, the states only run
 * down lights and pause clips. After each cycle the gun raises m_hatch_spawn_rate and m_bfg_power,
 * which speeds the hatches and strengthens the next blast.
 */
#include "ai/mothership_kit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "PhysX/physx_component.h"
#include "ai/ai_view_component.h"
#include "ai/ai_view_process.h"
#include "ai/mothership_states.h"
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

// One hatch under the base: releases medium UFOs on a clock scaled by the family's spawn rate, and
// lights its first light for 1 s per release.
class MothershipHatchSpawn_State : public PooledState<MothershipHatchSpawn_State> {
  public:
    void Enter() override {
        // 100 marks the clock as not yet phased; the first active Update replaces it with the
        // hatch's staggered start.
        m_spawnClock = 100.0f;
        m_lightTimer = 0.0f;
    }

    void Update(float dt) override {
        MothershipFamily* const family = FamilyOf(*this);
        if (family == nullptr) {
            return;
        }
        GameObject* const hatch = Self();
        AIViewComponent* const unit = Unit();
        if (hatch == nullptr || unit == nullptr) {
            return;
        }
        const std::vector<Light*> lights = LightsOf(hatch);
        // The light timer runs down even while the family is inactive, so a light lit just before
        // the boss goes quiet still goes out.
        if (m_lightTimer > 0.0f) {
            m_lightTimer -= dt;
            if (m_lightTimer <= 0.0f && !lights.empty()) {
                lights.front()->m_enabled = false;
            }
        }
        if (family->m_inactive) {
            return;
        }
        // Staggered by child slot: (index - 7) % 4 picks one of four starts 8 apart, a quarter of
        // the 32-unit period each. Index 9 gives 2, so the clock starts at -16 and, at rate 1,
        // first passes 4 after 20 s. Indices below 7 give zero or negative remainders and so start
        // ahead of 0, index 5 releasing at once.
        if (std::fabs(m_spawnClock - 100.0f) < 0.00001f) {
            m_spawnClock = 0.0f;
            m_spawnClock -= static_cast<f32>((ChildIndex(*hatch) - 7) % 4) * 8.0f;
        }
        // m_hatch_spawn_rate is set to 1 by the base's spawn and raised by 0.25 per gun cycle up
        // to 3. It sets how fast the period passes: 32 s per release at rate 1, about 10.7 s at
        // rate 3.
        m_spawnClock += family->m_hatch_spawn_rate * dt;
        GraphicsAnimationMap* const clips = AnimationsOf(*hatch);
        if (m_spawnClock > 4.0f) {
            // The period is taken off whether or not a UFO is released, so a full sky costs the
            // hatch its turn rather than delaying it.
            m_spawnClock -= 32.0f;
            // Six or more medium UFOs among the AI process's units skip the release.
            if (CountMediumUfos(*unit) < 6) {
                Release(*hatch, *unit, clips);
                if (!lights.empty()) {
                    lights.front()->m_enabled = true;
                }
                m_lightTimer = 1.0f;
            }
        }
        // A stop leaves the finished flag up: Idle starts once per release, not every frame.
        if (clips != nullptr && IsAnimationFinished(*clips, "Spawn") &&
            !IsAnimationActive(*clips, "Idle")) {
            StopAllAnimations(*clips);
            PlayAnimation(*clips, "Idle", true);
            SetAnimationSpeedAll(*clips, 0.5f);
        }
    }

    f32 m_spawnClock = 0.0f;
    f32 m_lightTimer = 0.0f;

  private:
    // The hatch's position among its parent's children; 0 without a parent, and the list's size if
    // the hatch is not in it.
    static i32 ChildIndex(const GameObject& hatch) {
        const GameObject* const parent = hatch.parentObject;
        if (parent == nullptr) {
            return 0;
        }
        const auto& children = parent->childObjects;
        const auto at = std::find(children.begin(), children.end(), &hatch);
        return static_cast<i32>(at - children.begin());
    }

    // Counts every medium-UFO unit of the process, not only those this hatch released; 0 when the
    // unit has no process.
    static i32 CountMediumUfos(AIViewComponent& unit) {
        AIViewProcess* const ai = unit.Process();
        if (ai == nullptr) {
            return 0;
        }
        return static_cast<i32>(
            std::count_if(ai->m_units.begin(), ai->m_units.end(), [](AIViewComponent* u) {
                return u != nullptr && u->Is(ObjectTypeId::kAIFlyMediumUFO);
            }));
    }

    static void Release(GameObject& hatch, AIViewComponent& unit, GraphicsAnimationMap* clips) {
        if (clips != nullptr) {
            StopAllAnimations(*clips);
            PlayAnimation(*clips, "Spawn", false);
            SetAnimationSpeedAll(*clips, 0.5f);
        }
        // The created object is read back through m_createdObject, and clearing it first leaves
        // null when nothing is made, which ends the release.
        unit.m_createdObject = nullptr;
        MessageOf<MSG_LEVEL_CREATE_OBJECT> create(object_type::kAIFlyMediumUFO);
        unit.SendMessage(&create, HANDLER_LEVEL_STATE);
        GameObject* const ufo = unit.m_createdObject;
        if (ufo == nullptr) {
            return;
        }
        // The new UFO is shrunk to 0.6, put 20 below the hatch, and its components are told of the
        // move; its collision is switched off when it has a PhysX body.
        ufo->SetScale(Vector(0.6f, 0.6f, 0.6f));
        ufo->position = hatch.position + Vector(0.0f, -20.0f, 0.0f);
        ufo->positionChanged = true;
        ufo->NotifyComponents();
        if (auto* body = dynamic_cast<PhysXComponent*>(ufo->GetComponent(ComponentType::Physics))) {
            body->SetCollisionEnabled(false);
        }
    }
};

// One turret: passes its fire threshold to the family's links once per frame while the boss is
// active.
class MothershipTurretAttack_State : public PooledState<MothershipTurretAttack_State> {
  public:
    void Enter() override {
        // The threshold and the unit's weapon timer both restart at 20 on each entry.
        m_fireThreshold = 20.0f;
        if (AIViewComponent* const unit = Unit()) {
            unit->m_weaponTimer = 20.0f;
        }
    }
    void Update(float) override {
        MothershipFamily* const family = FamilyOf(*this);
        if (family == nullptr) {
            return;
        }
        if (!family->m_inactive) {
            family->Links().FireLaserPulse(*this, m_fireThreshold);
        }
    }

    f32 m_fireThreshold = 0.0f;
};

// The big gun under the base. m_phase names the playing clip and picks the branch. Each branch
// sets the core's drop, the base lights and the gun lights from the clip's progress p, and when
// the clip ends it snaps them to their final values and starts the next phase.
class MothershipBFGAttack_State : public PooledState<MothershipBFGAttack_State> {
  public:
    void Enter() override {
        MothershipFamily* const family = FamilyOf(*this);
        if (family == nullptr) {
            return;
        }
        if (GameObject* const gun = Self()) {
            if (GraphicsAnimationMap* const clips = AnimationsOf(*gun)) {
                SetAnimationSpeedAll(*clips, 0.5f);
                PlayPhase(*clips, "Idle", true);
            }
        }
        m_timer = 0.0f;
        // Each entry restarts the blast power at 0.4; Shoot raises it.
        family->m_bfg_power = 0.4f;
    }

    void Update(float dt) override {
        MothershipFamily* const family = FamilyOf(*this);
        if (family == nullptr) {
            return;
        }
        GameObject* const gun = Self();
        AIViewComponent* const unit = Unit();
        if (gun == nullptr || unit == nullptr) {
            return;
        }
        // Runs before the inactive check, so the gun flashes with the core even while paused.
        CopyHitFlash(*gun);
        GraphicsAnimationMap* const clips = AnimationsOf(*gun);
        if (family->m_inactive) {
            if (clips != nullptr) {
                PauseAllAnimations(*clips);
            }
            return;
        }
        // Drops from the family any part that has left the base, so Part(kMothershipCoreIndex)
        // returns null for a lost core.
        family->PruneParts(gun->parentObject);
        if (clips == nullptr || m_phase.empty()) {
            return;
        }
        // Coming back from a pause: the phase's clip runs on where it stood.
        if (GraphicsAnimation* const current = clips->Find(m_phase)) {
            current->Resume();
        }
        // p runs from 0 to 1 over the clip. PhaseProgress gives 1 for a missing or zero-length
        // clip, so the end values hold.
        const f32 p = PhaseProgress(*clips);
        const bool done = IsAnimationFinished(*clips, m_phase);
        if (m_phase == "Idle") {
            MoveCore(*gun, 0.0f);
            m_timer += dt;
            // Idle lasts 10 s of update time; then the gun opens and its lights come on.
            if (m_timer >= 10.0f) {
                m_timer = 0.0f;
                PlayPhase(*clips, "Open", false);
                for (Light* light : LightsOf(gun)) {
                    light->m_enabled = true;
                }
                family->PlayGunSound(*unit, asset_path::kBfgOpenSound);
            }
        } else if (m_phase == "Open") {
            // Over Open, the base lights fall from 1 to 1/3, the core drops to -165 by p = 0.625,
            // and the gun lights drop to -100 by p = 0.3. At p = 0.5 the base lights stand at 2/3
            // and the core at -132.
            SetBaseLights(*gun, Clamp01(1.0f - (2.0f / 3.0f) * p));
            MoveCore(*gun, -165.0f * Clamp01(1.6f * p));
            SetGunLightOffset(*gun, -100.0f * Clamp01(3.3333333f * p));
            if (done) {
                PlayPhase(*clips, "Charge", false);
                // Snapping covers a last frame whose p fell short of 1.
                SetGunLightOffset(*gun, -100.0f);
                MoveCore(*gun, -165.0f);
                family->PlayGunSound(*unit, asset_path::kBfgChargeSound);
            }
        } else if (m_phase == "Charge") {
            SetBaseLights(*gun, 1.0f / 3.0f);
            MoveCore(*gun, -165.0f);
            if (done) {
                PlayPhase(*clips, "Shoot", false);
                // The blast fires once, on the frame Charge ends, not during Shoot.
                Shoot(*gun, *unit);
            }
        } else if (m_phase == "Shoot") {
            SetBaseLights(*gun, 1.0f / 3.0f);
            // During Shoot the core recoils from -165 to -140 and the gun lights move from -100 to
            // -125.
            MoveCore(*gun, 25.0f * p - 165.0f);
            SetGunLightOffset(*gun, -100.0f - 25.0f * p);
            if (done) {
                PlayPhase(*clips, "Rest", true);
                m_timer = 0.0f;
                SetGunLightOffset(*gun, -75.0f);
                MoveCore(*gun, -140.0f);
            }
        } else if (m_phase == "Rest") {
            MoveCore(*gun, -140.0f);
            m_timer += dt;
            // The base lights climb back from 1/3 and reach 1 as m_timer reaches 5 s: 5 × 0.2 ×
            // 2/3 + 1/3 = 1.
            SetBaseLights(*gun, Clamp01(m_timer * 0.2f * (2.0f / 3.0f) + 1.0f / 3.0f));
            const GraphicsAnimation* const retract = clips->Find("Retract");
            const f32 length = retract != nullptr ? retract->m_length : 0.0f;
            // q is scaled by the Retract clip's length, not Rest's; with no such clip q is 1 and
            // the gun lights sit at -115.
            const f32 q = length > 0.0f ? Clamp01(m_timer / length) : 1.0f;
            SetGunLightOffset(*gun, 10.0f * q - 125.0f);
            if (m_timer >= 5.0f) {
                // Each full cycle raises the hatches' rate by 0.25, held within 0 to 3. Spawning,
                // stopped by Shoot, starts again here.
                family->m_hatch_spawn_rate =
                    std::min(3.0f, std::max(0.0f, family->m_hatch_spawn_rate + 0.25f));
                m_timer = 0.0f;
                PlayPhase(*clips, "Retract", false);
                SetGunLightOffset(*gun, -115.0f);
                PostEmpty(*unit, MSG_BUILDING_START_SPAWNING, HANDLER_BUILDING_PROCESS);
            }
        } else if (m_phase == "Retract") {
            SetBaseLights(*gun, 1.0f);
            // Retract first drops the core and lights 10 further over the clip's first 40%, then
            // lifts them back to 0 over the rest. At p = 0.7, u = 0.5, the core is at -75 and the
            // lights at -62.5.
            if (p < 0.4f) {
                const f32 u = Clamp01(2.5f * p);
                MoveCore(*gun, -140.0f - 10.0f * u);
                SetGunLightOffset(*gun, -115.0f - 10.0f * u);
            } else {
                const f32 u = Clamp01((p - 0.4f) * 1.6666666f);
                MoveCore(*gun, 150.0f * u - 150.0f);
                SetGunLightOffset(*gun, 125.0f * u - 125.0f);
            }
            if (done) {
                PlayPhase(*clips, "Idle", true);
                m_timer = 0.0f;
                for (Light* light : LightsOf(gun)) {
                    light->m_offset = Float3{0.0f, 0.0f, 0.0f};
                    light->m_enabled = false;
                }
                MoveCore(*gun, 0.0f);
            }
        }
    }

    std::string m_phase;
    f32 m_timer = 0.0f;

  private:
    // The phase is set before the clip starts, so the next Update branches on the new phase.
    void PlayPhase(GraphicsAnimationMap& clips, const std::string& name, bool loop) {
        m_phase = name;
        StopAllAnimations(clips);
        PlayAnimation(clips, name, loop);
    }

    f32 PhaseProgress(const GraphicsAnimationMap& clips) const {
        const GraphicsAnimation* const clip = clips.Find(m_phase);
        if (clip == nullptr || clip->m_length <= 0.0f) {
            return 1.0f;
        }
        return clip->m_time / clip->m_length;
    }

    // Copies the core's red flag and HDR multiplier onto the gun's first graphic, so a hit on the
    // core shows on the gun too; does nothing when either graphic or the core is gone.
    void CopyHitFlash(GameObject& gun) {
        MothershipFamily* const family = FamilyOf(*this);
        if (family == nullptr) {
            return;
        }
        GameObject* const core = family->Part(kMothershipCoreIndex);
        GraphicComponent* const coreLook = core != nullptr ? GraphicOf(*core) : nullptr;
        GraphicComponent* const gunLook = GraphicOf(gun);
        if (coreLook != nullptr && gunLook != nullptr) {
            gunLook->m_render_red = coreLook->m_render_red;
            gunLook->SetHdrMultiplier(coreLook->GetHdrMultiplier());
        }
    }

    // Places the core straight above or below the gun by y in world space; the core's own state
    // never moves it.
    void MoveCore(GameObject& gun, f32 y) {
        MothershipFamily* const family = FamilyOf(*this);
        if (family == nullptr) {
            return;
        }
        if (GameObject* const core = family->Part(kMothershipCoreIndex)) {
            core->SetPosition(gun.position + Vector(0.0f, y, 0.0f));
            core->positionChanged = true;
        }
    }

    // The base's lights are those of the gun's parent; all four diffuse channels, alpha included,
    // take v.
    static void SetBaseLights(GameObject& gun, f32 v) {
        for (Light* light : LightsOf(gun.parentObject)) {
            light->m_light.m_diffuse = ColorValue{v, v, v, v};
        }
    }

    static void SetGunLightOffset(GameObject& gun, f32 y) {
        for (Light* light : LightsOf(&gun)) {
            light->m_offset = Float3{0.0f, y, 0.0f};
        }
    }

    // Stops building spawning, pushes 15 radial impulses from a point 10 up beneath the gun,
    // damages the target robot by distance, then raises the power for the next shot.
    void Shoot(GameObject& gun, AIViewComponent& unit) {
        MothershipFamily* const family = FamilyOf(*this);
        if (family == nullptr) {
            return;
        }
        PostEmpty(unit, MSG_BUILDING_STOP_SPAWNING, HANDLER_BUILDING_PROCESS);
        const Vector centre(gun.position.x, 10.0f, gun.position.z);
        auto* const body = dynamic_cast<PhysXComponent*>(gun.GetComponent(ComponentType::Physics));
        // The gun's own physics body is excluded from the pushes; the id is 0 when it has none.
        const u32 excluded = body != nullptr ? body->GetId() : 0;
        for (int k = 0; k < 15; ++k) {
            // i is both the push's step and its delay in seconds, so pushes go out 0.2 s apart
            // over 2.8 s. Radius runs (175i + 25) from 25 to 515 and strength peaks at i = 2, both
            // times power. At power 0.4 the first push has radius 10 and strength 160.
            const f32 i = 0.2f * static_cast<f32>(k);
            PushRadial(unit,
                       RadialForce(centre, (175.0f * i + 25.0f) * family->m_bfg_power,
                                   (1200.0f - 400.0f * std::fabs(i - 2.0f)) * family->m_bfg_power,
                                   0.2f, excluded, 0, RadialForce::kMassImpulse),
                       i);
        }
        if (GameObject* const robot = unit.m_target) {
            Vector d = robot->position - gun.position;
            // Height counts a tenth, so damage falls mostly with ground distance: 25 at the gun,
            // none at 250. A robot 100 across and 200 down is 102 away and takes about 14.8.
            d.y *= 0.1f;
            const f32 damage = 25.0f * std::max(0.0f, 1.0f - 0.004f * d.Length());
            family->Links().DamageRobot(*robot, damage);
        }
        sys::Log() << "Mothership gun fires with power " << family->m_bfg_power;
        // Power goes 0.4, 0.475, 0.55 and on by 0.075 per shot, capped at 0.8 from the seventh
        // shot on.
        family->m_bfg_power = std::min(0.8f, std::max(0.0f, family->m_bfg_power + 0.075f));
        CreateParticles(unit, "LaserSystem", gun.position + Vector(0.0f, -175.0f, 0.0f));
        CreateParticles(unit, "LaserSystem2", Vector(gun.position.x, 0.0f, gun.position.z), 0.1f);
        family->PlayGunSound(unit, asset_path::kBfgShotSound);
    }
};

// The gun moves the core; the core only takes hits.
class MothershipBFGCore_State : public PooledState<MothershipBFGCore_State> {};

} // namespace

// Each entry of the shared state list that uses REGISTER_MOTHERSHIP_PART_STATE becomes a factory
// registration for that class.
void mothership_kit::RegisterMothershipPartStates() {
#define REGISTER_MOTHERSHIP_PART_STATE(id, cls) RegisterStateFactory(id, &MakeStateOf<cls>);
#include "ai/state_family_registration.h"
}
