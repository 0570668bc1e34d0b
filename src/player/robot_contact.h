#pragma once
// What the robot and its parts read of a contact report.
class GameObject;
struct Collision;

namespace robot_contact {

// The object of the contact that is not the given object's own body.
GameObject* OtherObject(const Collision& contact, const GameObject* self);

} // namespace robot_contact
