/*
 * Provides services for building a level on top of game objects' components. These cover graphic
 * lookups and damage shading, switching off lights and lit windows, reading the anchored flag from
 * the parser's stored graphic definition, playing sounds through an object's SoundPlayer, and
 * attaching, tuning, fading and removing an "Objective" particle marker. Every method that takes
 * an object accepts null and then does nothing or returns a fixed fallback. The sound and
 * definition calls first check m_sound or m_parser, since either may be null.
 */
#include "app/level_building_services.h"

#include "app/particle_markers.h"

#include "audio/sound_instance.h"
#include "audio/sound_player.h"
#include "audio/sound_process.h"
#include "content/game_object_definition_map.h"
#include "content/parser_process.h"
#include "core/bounds.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "graphics/graphic_component.h"
#include "graphics/graphic_definition.h"
#include "graphics/light.h"
#include "graphics/particle_system_cpu.h"

namespace {

// Null when there is no object, no component of that type, or one of another class.
SoundPlayer* PlayerOf(GameObject* object) {
    return object != nullptr
               ? dynamic_cast<SoundPlayer*>(object->GetComponent(ComponentType::SoundPlayer))
               : nullptr;
}

constexpr const char* kMarker = "Objective";
// Advances a marker after a change so that it shows at once.
constexpr float kMarkerSettle = 0.0001f;

// Finds the marker by its name kMarker among the object's particle systems.
ParticleSystemCPU* MarkerOf(GameObject* object) {
    return object != nullptr ? particle_markers::Find(*object, kMarker) : nullptr;
}

} // namespace

GraphicComponent* LevelBuildingServices::Graphic(GameObject* object) {
    return object != nullptr
               ? dynamic_cast<GraphicComponent*>(object->GetComponent(ComponentType::Graphic))
               : nullptr;
}

// Unlike Graphic, no cast is made: any component stored under the graphic type counts.
bool LevelBuildingServices::HasGraphic(GameObject* object) {
    return object != nullptr && object->GetComponent(ComponentType::Graphic) != nullptr;
}

void LevelBuildingServices::SetDamageShade(GameObject* object, float shade) {
    if (GraphicComponent* graphic = Graphic(object)) {
        graphic->SetDamageShade(shade);
    }
}

// Handles every graphic and light component the object holds, not only the first; components of
// another class under those types are passed over by the casts.
void LevelBuildingServices::SwitchOffLights(GameObject* object) {
    if (object == nullptr) {
        return;
    }
    // The lit windows go dark with the lights.
    if (const auto graphics = object->components.find(ComponentType::Graphic);
        graphics != object->components.end()) {
        for (Component* component : graphics->second) {
            if (auto* graphic = dynamic_cast<GraphicComponent*>(component)) {
                graphic->SwitchOffWindows();
            }
        }
    }
    const auto lights = object->components.find(ComponentType::Light);
    if (lights == object->components.end()) {
        return;
    }
    for (Component* component : lights->second) {
        if (auto* light = dynamic_cast<Light*>(component)) {
            light->m_enabled = false;
        }
    }
}

// Falls back to anchored when the object, the parser, the type's definition or its graphic stream
// is missing.
bool LevelBuildingServices::IsGraphicAnchored(GameObject* object) {
    if (object == nullptr || m_parser == nullptr) {
        return true;
    }
    // The definitions the level was made from; nothing is read here.
    const GameObjectDefinitionMap* definitions = &m_parser->m_definitions;
    const auto type = definitions->find(object->name);
    if (type == definitions->end()) {
        return true;
    }
    const auto graphic = type->second.find(ComponentType::Graphic);
    if (graphic == type->second.end()) {
        return true;
    }
    // A copy, so reading moves only this stream's position and the parser's stored definition is
    // left as it was. The two leading strings are read into the same variable and thrown away
    // before the definition itself.
    StreamMap stream = graphic->second;
    stream.BeginRead();
    std::string names;
    stream.ReadString(names);
    stream.ReadString(names);
    return GraphicDefinition::Read(stream).m_anchored;
}

// The bounds are symmetric about the object: extents (2, 1, 3) give min (-2, -1, -3) and max (2,
// 1, 3). With no box, min and max are left unwritten.
bool LevelBuildingServices::GetMeshBounds(GameObject* object, Vector* min, Vector* max) {
    // The object's own box stands in for its mesh's until graphics keep mesh bounds.
    if (object == nullptr || object->boundingBox == nullptr) {
        return false;
    }
    *max = object->boundingBox->m_extents;
    *min = *max * -1.0f;
    return true;
}

void LevelBuildingServices::PreloadSound(const std::string& path) {
    if (m_sound != nullptr) {
        m_sound->LoadSound(path, false);
    }
}

void LevelBuildingServices::PlayInstanceAt(SoundInstance* instance, const Vector& at,
                                           float volume) {
    if (instance != nullptr) {
        instance->PlayAt(volume, at);
    }
}

bool LevelBuildingServices::HasSoundPlayer(GameObject* object) {
    return PlayerOf(object) != nullptr;
}

// The sound is looked up first and loaded only when it is missing; it plays only if the player
// hands back an instance for it.
void LevelBuildingServices::PlaySound(GameObject* object, const std::string& path, float volume) {
    SoundPlayer* player = PlayerOf(object);
    if (player == nullptr || m_sound == nullptr) {
        return;
    }
    Sound* sound = m_sound->FindSound(path);
    if (sound == nullptr) {
        sound = m_sound->LoadSound(path, false);
    }
    if (SoundInstance* instance = player->GetSoundInstance(sound)) {
        instance->Play(volume, false);
    }
}

bool LevelBuildingServices::HasObjectiveMarker(GameObject* object) {
    return MarkerOf(object) != nullptr;
}

// Attaches a new marker under kMarker without checking for one already there.
void LevelBuildingServices::AddObjectiveMarker(GameObject* object) {
    if (object != nullptr) {
        particle_markers::Attach(*object, {kMarker});
    }
}

void LevelBuildingServices::RemoveObjectiveMarker(GameObject* object) {
    if (ParticleSystemCPU* const marker = MarkerOf(object)) {
        particle_markers::Remove(*object, marker);
    }
}

// The level's processes run between the renderer's frames, so the particle workers are idle
// while a marker is advanced here.
void LevelBuildingServices::SetObjectiveOffset(GameObject* object, const Vector& offset) {
    // Sets all three offset axes, then advances the marker by kMarkerSettle.
    if (ParticleSystemCPU* const marker = MarkerOf(object)) {
        marker->m_settings.m_offset_position[0] = offset.x;
        marker->m_settings.m_offset_position[1] = offset.y;
        marker->m_settings.m_offset_position[2] = offset.z;
        marker->Simulate(kMarkerSettle);
    }
}

// The low and high initial life get the same value, so every new particle starts with exactly that
// life; the marker then advances by dt.
void LevelBuildingServices::SetObjectiveLife(GameObject* object, float life, float dt) {
    if (ParticleSystemCPU* const marker = MarkerOf(object)) {
        marker->m_settings.m_life_initial_low = life;
        marker->m_settings.m_life_initial_high = life;
        marker->Simulate(dt);
    }
}

// Both final colour ranges become white with alpha 0, so the particles fade to transparent over a
// fixed 2 s life. The marker stays attached; RemoveObjectiveMarker takes it off.
void LevelBuildingServices::FadeObjectiveMarker(GameObject* object, float dt) {
    if (ParticleSystemCPU* const marker = MarkerOf(object)) {
        for (float* colour :
             {marker->m_settings.m_color_final_low, marker->m_settings.m_color_final_high}) {
            colour[0] = 1.0f;
            colour[1] = 1.0f;
            colour[2] = 1.0f;
            colour[3] = 0.0f;
        }
        marker->m_settings.m_life_initial_low = 2.0f;
        marker->m_settings.m_life_initial_high = 2.0f;
        marker->Simulate(dt);
    }
}
