#pragma once
// What the robot and its parts read of a contact report.

#include "content/object_types.h"

class GameObject;
class PhysXComponent;
struct Collision;

namespace robot_contact {

// The body of the contact that is not the given object's own; its Kind() tells what the
// other object is, as worked out when the body was made.
const PhysXComponent* OtherBody(const Collision& contact, const GameObject* self);
// What an object's type name tells: its body's kind, made when the body was; an object
// without a body has its name read now.
ObjectKind KindOf(const GameObject& object);

} // namespace robot_contact
