/*
 * Implements the UnitLook interface over the renderer: each call reaches the object's graphic
 * component through a dynamic_cast of its Graphic component, or its particle systems through the
 * particle system manager and the particle_markers helpers. Every method tolerates an object with
 * no graphic component or no animation map: setters then do nothing and getters return a neutral
 * value (not red, multiplier 1). Breaking is not done here but asked of the graphics process by a
 * message. Objective markers are particle systems named kMarker, attached at most once and then
 * restyled by changing their particle life and re-simulating.
 */
#include "app/level_unit_look.h"

#include <utility>

#include "animation/graphics_animation.h"
#include "app/particle_markers.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/handler_ids.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "graphics/graphic_component.h"
#include "graphics/particle_system_cpu.h"
#include "graphics/particle_system_manager.h"

namespace {

GraphicComponent* GraphicOf(GameObject& object) {
    // The dynamic_cast gives null both when the object has no Graphic component and when that
    // component is of another class, so callers need only test for null.
    return dynamic_cast<GraphicComponent*>(object.GetComponent(ComponentType::Graphic));
}

GraphicsAnimationMap* AnimationsOf(GameObject& object) {
    GraphicComponent* const graphic = GraphicOf(object);
    // Null when there is no graphic component or it has no animation map; the clip methods below
    // also check that the clip exists.
    return graphic != nullptr ? graphic->GetAnimationMap() : nullptr;
}

// The marker's particle life and the step it is advanced by, in the menu's look and in play.
constexpr f32 kMenuMarkerLife = 0.1f;
constexpr f32 kMenuMarkerStep = 0.01f;
// In the menu a particle outlives ten steps (0.1 / 0.01); in play a single step of 0.1 is ten
// times the particle's life of 0.01.
constexpr f32 kGameMarkerLife = 0.01f;
constexpr f32 kGameMarkerStep = 0.1f;

} // namespace

GraphicComponent* BreakableGraphicOf(GameObject& object) {
    GraphicComponent* const graphic = GraphicOf(object);
    // Both parts of the broken version must be present: a zero second hierarchy or a missing
    // second root frame each give null.
    if (graphic == nullptr || graphic->GetSecondHierarchy() == 0 ||
        graphic->GetSecondRootFrame() == nullptr) {
        return nullptr;
    }
    return graphic;
}

bool LevelUnitLook::HasGraphic(GameObject& object) {
    return GraphicOf(object) != nullptr;
}

bool LevelUnitLook::RenderRed(GameObject& object) {
    GraphicComponent* const graphic = GraphicOf(object);
    // The flag is stored as an integer, so any nonzero value counts as red.
    return graphic != nullptr && graphic->m_render_red != 0;
}

void LevelUnitLook::SetRenderRed(GameObject& object, bool red) {
    if (GraphicComponent* const graphic = GraphicOf(object)) {
        graphic->m_render_red = red ? 1 : 0;
    }
}

f32 LevelUnitLook::HdrMultiplier(GameObject& object) {
    GraphicComponent* const graphic = GraphicOf(object);
    return graphic != nullptr ? graphic->GetHdrMultiplier() : 1.0f;
}

void LevelUnitLook::SetHdrMultiplier(GameObject& object, f32 multiplier) {
    if (GraphicComponent* const graphic = GraphicOf(object)) {
        graphic->SetHdrMultiplier(multiplier);
    }
}

void LevelUnitLook::SetAnimationSpeedAll(GameObject& object, f32 speed) {
    // Qualified with :: so the free function is called, not this member of the same name, which
    // would hide it.
    if (GraphicsAnimationMap* const map = AnimationsOf(object)) {
        ::SetAnimationSpeedAll(*map, speed);
    }
}

void LevelUnitLook::ResetAnimationPose(GameObject& object) {
    if (GraphicComponent* const graphic = GraphicOf(object)) {
        graphic->ResetAnimationPose();
    }
}

void LevelUnitLook::PlayAnimation(GameObject& object, const std::string& clip) {
    GraphicsAnimationMap* const map = AnimationsOf(object);
    // Clips the map does not know are ignored rather than passed on.
    if (map != nullptr && map->Find(clip) != nullptr) {
        ::PlayAnimation(*map, clip, false);
    }
}

void LevelUnitLook::BreakObject(GameObject& object, MessageHandler& sender) {
    if (GraphicComponent* const graphic = GraphicOf(object)) {
        // The component pointer travels in the message to the graphics process, which does the
        // shattering; an object without a graphic component sends nothing.
        MessageOf<MSG_GRAPHICS_BREAK_OBJECT, std::pair<GraphicComponent*, bool>> shatter(
            {graphic, false});
        sender.SendMessage(&shatter, HANDLER_GRAPHICS_PROCESS);
    }
}

void LevelUnitLook::AddObjectiveMarker(GameObject& object) {
    // Checking first keeps one marker per object: a second call finds the first system and
    // attaches nothing.
    if (particle_markers::Find(object, kMarker) == nullptr) {
        particle_markers::Attach(object, {kMarker});
    }
}

void LevelUnitLook::SetObjectiveMarkerLook(GameObject& object, bool inMenu) {
    // Does nothing until AddObjectiveMarker has attached the marker.
    if (ParticleSystemCPU* const marker = particle_markers::Find(object, kMarker)) {
        const f32 life = inMenu ? kMenuMarkerLife : kGameMarkerLife;
        // Low and high bounds are set equal, so every new particle gets exactly this life.
        marker->m_settings.m_life_initial_low = life;
        marker->m_settings.m_life_initial_high = life;
        // The level's processes run between the renderer's frames, so the manager's workers
        // are idle here.
        marker->Simulate(inMenu ? kMenuMarkerStep : kGameMarkerStep);
    }
}

void LevelUnitLook::SetAnimationPaused(GameObject& object, const std::string& clip, bool paused) {
    GraphicsAnimationMap* const map = AnimationsOf(object);
    // Same guard as PlayAnimation: a missing map or an unknown clip leaves everything as it was.
    if (map == nullptr || map->Find(clip) == nullptr) {
        return;
    }
    if (paused) {
        PauseAnimation(*map, clip);
    } else {
        ResumeAnimation(*map, clip);
    }
}

void LevelUnitLook::SetEmissionPaused(GameObject& object, bool paused) {
    // Only the component GetComponent returns is looked up, the head of the chain that
    // particle_markers::Find walks by nextOfType; later systems on the object keep their emission
    // state.
    Component* const component = object.GetComponent(ComponentType::ParticleSystem);
    if (ParticleSystemCPU* const system =
            ParticleSystemManager::Instance()->FindSystem(component)) {
        system->m_emission_stopped = paused;
    }
}

void LevelUnitLook::AddParticleSystems(GameObject& object, const std::vector<std::string>& names) {
    // The list of systems the object actually took is dropped.
    particle_markers::Attach(object, names);
}
