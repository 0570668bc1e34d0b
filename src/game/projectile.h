#pragma once
// What the robot needs of a projectile it launches (its own arm, its own head): the mark that
// it was fired, and a handle to it that the projectile process clears when it deletes it. The
// projectile component lives in a layer above the robot.
#include "game/object_handle.h"

class Projectile {
  public:
    virtual ~Projectile() = default;
    virtual void SetFired() = 0;
    // The handle reads null once the projectile is gone.
    virtual void Track(const ObjectHandle& handle) = 0;
};
