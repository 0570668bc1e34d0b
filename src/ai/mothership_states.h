#pragma once
// The mothership boss: the base's states (spawn, entry, attack, death) and its parts'
// (hatches, turrets, the main gun and its core). The base drives the whole boss; the parts
// find each other through the family's registry, filled from the base's child list.
#include <memory>
#include <string>
#include <vector>

#include "content/object_types.h"
#include "core/types.h"
#include "core/vector.h"

class AIViewComponent;
class BeamMesh;
class GameObject;
class SoundControl;
class SoundInstance;
class State;

// What the boss needs of the subsystems above the AI. The level hands an implementation to its
// AI process; without one the robot takes no blast damage, the turrets do not fire and the gun
// is silent.
class MothershipLinks {
  public:
    virtual ~MothershipLinks() = default;
    // Hurts the robot through its "Player" component; false when it has none.
    virtual bool DamageRobot(GameObject& robot, f32 amount) { return false; }
    // One step of the flying units' pulse weapon for the turret's state, with its timer.
    virtual void FireLaserPulse(State& turret, f32& threshold) {}
    // What the gun and the death sequence may do with the sound instances they are handed.
    virtual SoundControl* Sounds() { return nullptr; }
};

// Registry indices of the parts, in the order the creator hangs them on the base.
inline constexpr u32 kMothershipGunIndex = 0;
inline constexpr u32 kMothershipCoreIndex = 1;
inline constexpr u32 kMothershipFirstTurret = 2;
inline constexpr u32 kMothershipFirstHatch = 8;
inline constexpr u32 kMothershipPartCount = 20;
inline constexpr u32 kMothershipTubeCount = 6;

// The values the boss's states share: the parts' registry, filled from the base's child list,
// the tubes, the gun's power and the death sequence's clocks. The level's AI process keeps one
// (AIViewProcess::Mothership), so one mothership exists at a time and a new level starts with
// the values of program start.
class MothershipFamily {
  public:
    MothershipFamily();
    ~MothershipFamily();
    MothershipFamily(const MothershipFamily&) = delete;
    MothershipFamily& operator=(const MothershipFamily&) = delete;

    // Not owned; null puts back the do-nothing links.
    void SetLinks(MothershipLinks* links);
    MothershipLinks& Links() const { return *m_links; }

    // The registered part at an index; null once it is gone or beyond the registry.
    GameObject* Part(u32 index) const;
    // Forgets the parts no longer hung on the base (all of them without a base).
    void PruneParts(GameObject* base);
    // Places every part on its ring under the base, turned with it.
    void PlaceParts(GameObject* base);
    // Sways the turrets toward the target (not while the boss is inactive) and bends their
    // tubes after them.
    void UpdateTurrets(float dt, GameObject* target);
    // Finishes every part of the type, with its flames unless it is the gun.
    void KillParts(ObjectTypeId type);
    // A bent tube for each turret, from its second graphic.
    void SetUpTubes();

    // The gun's sound: requested persistent and held until the next one or the death.
    void PlayGunSound(AIViewComponent& gun, const std::string& path);
    void ReleaseGunSound(AIViewComponent* gun);
    // A one-shot the unit does not keep: the sound process frees it when it ends.
    void PlayOneShot(AIViewComponent& unit, const std::string& path);

    std::vector<GameObject*> m_parts;
    bool m_inactive = false;
    f32 m_entry_start_z = 0.0f;
    std::vector<std::unique_ptr<BeamMesh>> m_tube_beams;
    f32 m_hatch_spawn_rate = 1.0f;
    f32 m_bfg_power = 0.4f;
    f32 m_death_time = 0.0f;
    f32 m_explosion_radius = 0.0f;
    Vector m_explosion_centre_offset;
    f32 m_fire_clock = 0.0f;
    f32 m_fire_allowance = 0.0f;
    f32 m_smoke_clock = 0.0f;
    f32 m_smoke_allowance = 0.0f;
    f32 m_sink_speed = 0.0f;
    // Whether the end of the death sequence's first stage has run.
    bool m_first_stage_ended = false;

  private:
    MothershipLinks m_no_links;
    MothershipLinks* m_links = &m_no_links;
    // Requested persistent, so the sound process never frees it while it is held here.
    SoundInstance* m_gun_sound = nullptr;
};

// The base's turn of one frame about the world's up.
void TurnMothership(GameObject& base, f32 step);

// Registers the eight classes under their ids.
void RegisterMothershipStates();
