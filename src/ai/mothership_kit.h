#pragma once
// What the mothership's base states and its parts' states share: finding the boss's values,
// an object's looks and lights, and the messages both send.
#include <algorithm>
#include <string>
#include <vector>

#include "core/types.h"
#include "core/vector.h"

class GameObject;
class GraphicComponent;
class GraphicsAnimationMap;
class Light;
class MessageHandler;
class MothershipFamily;
class State;
struct RadialForce;

namespace mothership_kit {

inline f32 Clamp01(f32 v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The boss's shared values, kept by the unit's AI process; null for a unit outside one.
MothershipFamily* FamilyOf(const State& state);
// The object's graphic of that index among its graphics; null when it has none.
GraphicComponent* GraphicOf(GameObject& object, u32 which = 0);
GraphicsAnimationMap* AnimationsOf(GameObject& object);
// Every light the object carries; none for null.
std::vector<Light*> LightsOf(GameObject* object);

void PostEmpty(MessageHandler& from, u32 type, u32 to);
void CreateParticles(MessageHandler& from, const std::string& name, const Vector& at,
                     f32 delay = 0.0f);
void PushRadial(MessageHandler& from, const RadialForce& force, f32 delay);

// The parts' states' factories, from the one list of states.
void RegisterMothershipPartStates();

} // namespace mothership_kit
