#pragma once
// The robot's effects: a particle system asked of the renderer, a system hung on an object
// (or dropped again when the object does not take it), a system taken off an object, and the
// renderer's motion blur.
#include "core/types.h"

class GameObject;
class MessageHandler;
class ParticleSystemCPU;
class Vector;

namespace player_effects {

void Attach(GameObject& object, ParticleSystemCPU* system);
void Remove(GameObject& object, ParticleSystemCPU* system);
// Asks the renderer for the particle system at the point; its answer comes back to the sender.
void Request(MessageHandler& sender, const char* name, const Vector& at);
void Blur(MessageHandler& sender, f32 amount);

} // namespace player_effects
