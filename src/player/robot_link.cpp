/*
 * Gives the robot's parts one route to the component they serve: its object and child body parts,
 * their physics bodies, the owning PlayerProcess and what it reports, and messages to the level's
 * processes. Queries clear a reply field, send a message, and return what the handler wrote back
 * through the Answer* setters during that send. Controls are copied once per frame by ReadInput,
 * and the robot then reads that copy.
 */
#include "player/robot_link.h"

#include <utility>

#include "PhysX/physx_component.h"
#include "core/component.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/handler_ids.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "core/message_types.h"
#include "game/controls_source.h"
#include "game/radial_force.h"
#include "player/player_effects.h"
#include "player/player_process.h"
#include "player/robot_sounds.h"

// A null object, an object without a Physics component, or one whose component is not a
// PhysXComponent all give null.
PhysXComponent* RobotLink::BodyOf(const GameObject* object) {
    return object != nullptr
               ? dynamic_cast<PhysXComponent*>(object->GetComponent(ComponentType::Physics))
               : nullptr;
}

RobotLink::RobotLink(Component& component, ControlsSource* controls)
    : m_component(component), m_input_controls(controls) {}

GameObject* RobotLink::Object() const {
    return m_component.owner;
}

// Parts are looked up by index in the owner's child list; no owner yet, or an index past the last
// child, gives null instead of reading out of range.
GameObject* RobotLink::Part(u32 k) const {
    const GameObject* const robot = m_component.owner;
    if (robot == nullptr || k >= robot->childObjects.size()) {
        return nullptr;
    }
    return robot->childObjects[k];
}

PhysXComponent* RobotLink::Body() const {
    return BodyOf(m_component.owner);
}

PhysXComponent* RobotLink::PartBody(u32 k) const {
    return BodyOf(Part(k));
}

// The process is found by downcast, so a component made by any other kind of process gives null,
// and the getters below then fall back to false, 0 or null.
PlayerProcess* RobotLink::Process() const {
    return dynamic_cast<PlayerProcess*>(m_component.process);
}

bool RobotLink::Endless() const {
    const PlayerProcess* const owning = Process();
    return owning != nullptr && owning->Endless();
}

bool RobotLink::Tutorial() const {
    const PlayerProcess* const owning = Process();
    return owning != nullptr && owning->Tutorial();
}

// Without a process the threshold is 0.
f32 RobotLink::DeathThreshold() const {
    const PlayerProcess* const owning = Process();
    return owning != nullptr ? owning->DeathThreshold() : 0.0f;
}

RobotAudio* RobotLink::Audio() const {
    const PlayerProcess* const owning = Process();
    return owning != nullptr ? owning->Audio() : nullptr;
}

void RobotLink::PlayOnce(const char* path, f32 volume) const {
    robot_sounds::PlayOnce(m_sound_player, path, volume);
}

// Without a source the previous copy is kept, so values set through SetInput or SetControl last
// into later frames; the result is the copy's play flag.
bool RobotLink::ReadInput() {
    if (m_input_controls != nullptr) {
        m_input = m_input_controls->GetBoundControls();
    }
    return m_input.m_play != 0;
}

// control indexes the record's control array directly, so it must be a valid control id.
void RobotLink::SetControl(u32 control, u8 action) {
    m_input.m_controls[control] = action;
}

void RobotLink::Send(BaseMessage& msg, u32 to, f32 delay) const {
    m_component.SendMessage(&msg, to, delay);
}

void RobotLink::SendBare(u32 type, u32 to) const {
    BaseMessage msg(type);
    Send(msg, to);
}

void RobotLink::Push(const Vector& centre, f32 radius, f32 force, f32 duration) const {
    // The robot's own body is pushed like anything else in reach: it is heavy enough that its
    // punches and landings barely move it.
    RadialForce push(centre, radius, force, duration, 0, 0, RadialForce::kImpulse);
    MessageOf<MSG_PHYSICS_RADIAL_FORCE> msg(push);
    Send(msg, HANDLER_PHYSX_PROCESS);
}

void RobotLink::Blur(f32 amount) const {
    player_effects::Blur(m_component, amount);
}

void RobotLink::Effect(const char* name, const Vector& at) const {
    player_effects::Request(m_component, name, at);
}

// The flag is cleared before the send, so a handler that does not answer reads as invalid instead
// of leaving the previous query's answer.
template <u32 Id> bool RobotLink::AskValid(GameObject* object, u32 handler) {
    m_reply_valid = false;
    MessageOf<Id, GameObject*> ask(object);
    Send(ask, handler);
    return m_reply_valid;
}
// The template body lives only here, so these ids are the only ones usable from other files.
template bool RobotLink::AskValid<MSG_AI_OBJECT_VALID>(GameObject*, u32);
template bool RobotLink::AskValid<MSG_BUILDING_VALID>(GameObject*, u32);
template bool RobotLink::AskValid<MSG_BULLET_VALID>(GameObject*, u32);

template <u32 Id>
GameObject* RobotLink::AskObject(u32 handler, GameObject* from, const Vector& aim) {
    // Same pattern: the object and aim go out as a pair, and null comes back when nothing was
    // found or no handler answered.
    m_reply_object = nullptr;
    MessageOf<Id> ask(std::make_pair(from, aim));
    Send(ask, handler);
    return m_reply_object;
}
template GameObject* RobotLink::AskObject<MSG_AI_OBJECT_TO_GRAB>(u32, GameObject*, const Vector&);
template GameObject* RobotLink::AskObject<MSG_AI_OBJECT_TO_LASER>(u32, GameObject*, const Vector&);
template GameObject* RobotLink::AskObject<MSG_AI_OBJECT_TO_THROW_TO>(u32, GameObject*,
                                                                     const Vector&);
template GameObject* RobotLink::AskObject<MSG_BUILDING_TO_GRAB>(u32, GameObject*, const Vector&);

// The level state makes the object during the send and hands it back through AnswerObject.
GameObject* RobotLink::CreateObject(const std::string& type) {
    m_reply_object = nullptr;
    MessageOf<MSG_LEVEL_CREATE_OBJECT> create(type);
    Send(create, HANDLER_LEVEL_STATE);
    return m_reply_object;
}

void RobotLink::DeleteObject(GameObject* object) const {
    MessageOf<MSG_LEVEL_DELETE_OBJECT> remove(object);
    Send(remove, HANDLER_LEVEL_STATE);
}

// The reply is cleared and read around Effect, so a particle system comes back only if the
// renderer answers through AnswerParticleSystem before Effect returns.
ParticleSystemCPU* RobotLink::CreateEffect(const char* name, const Vector& at) {
    m_reply_particle_system = nullptr;
    Effect(name, at);
    return m_reply_particle_system;
}
