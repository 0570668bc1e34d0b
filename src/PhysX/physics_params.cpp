/*
 * Reads the record field by field in a fixed order. The unwanted vector is still read, so the
 * radius, extents and mesh name that follow line up.
 */
#include "PhysX/physics_params.h"

#include "core/stream_map.h"

PhysicsParams PhysicsParams::Read(StreamMap& stream) {
    PhysicsParams params;
    bool sleeping = false;
    if (stream.ReadBool(sleeping)) {
        params.m_sleeping = sleeping;
    }
    stream.ReadFloat(params.m_mass_divisor);
    stream.ReadFloat(params.m_reserved);
    stream.ReadFloat(params.m_damping);
    Vector dropped;
    stream.ReadVector3(dropped);
    stream.ReadFloat(params.m_radius);
    stream.ReadVector3(params.m_extents);
    stream.ReadString(params.m_collision_mesh);
    return params;
}
