#pragma once
// What the robot and its parts read of a contact report.
#include <string>

class GameObject;
struct Collision;

namespace robot_contact {

// The object of the contact that is not the given object's own body.
GameObject* OtherObject(const Collision& contact, const GameObject* self);
// Whether the other object's type name holds the part ("GateBlocker" in "GateBlockerA").
bool NameHas(const std::string& type, const char* part);

} // namespace robot_contact
