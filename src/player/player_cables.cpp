// The body's five cables: tube meshes bent every frame from two points on the body to two
// points riding on a limb's joint.
#include <array>

#include "animation/animation_controller.h"
#include "animation/joint.h"
#include "animation/skeleton.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/math_functions.h"
#include "graphics/beam_mesh.h"
#include "graphics/graphic_component.h"
#include "player/player_component.h"

namespace {

// One cable's path: the joint slot in the robot's rig whose object carries the limb end, and two
// control points at each end.
struct CableRoute {
    // An index into the skeleton's joint list, checked against its size before use.
    int m_joint;
    // Body-local, then joint-local: the control points in the order they are handed over.
    std::array<Vector, 2> m_body;
    // Given in the limb's own frame and carried into the body's frame each Update, so all four
    // control points end up body-local.
    std::array<Vector, 2> m_limb;
};

// Left leg, right leg, left arm, right arm, head.
const std::array<CableRoute, PlayerChildComponent::kCableCount> kRoutes = {{
    {Skeleton::kLeftLeg,
     {Vector(2.15f, -4.5f, 0.0f), Vector(2.15f, -5.5f, 0.0f)},
     {Vector(0.25f, 4.25f, 1.0f), Vector(0.25f, 3.25f, 1.0f)}},
    {Skeleton::kRightLeg,
     {Vector(-2.15f, -4.5f, 0.0f), Vector(-2.15f, -5.5f, 0.0f)},
     {Vector(-0.25f, 4.25f, 1.0f), Vector(-0.25f, 3.25f, 1.0f)}},
    {Skeleton::kLeftArm,
     {Vector(3.75f, 2.25f, 0.0f), Vector(4.25f, 1.75f, 0.0f)},
     {Vector(0.0f, 3.0f, 0.0f), Vector(0.0f, 2.0f, 0.0f)}},
    {Skeleton::kRightArm,
     {Vector(-3.75f, 2.25f, 0.0f), Vector(-4.25f, 1.75f, 0.0f)},
     {Vector(0.0f, 3.0f, 0.0f), Vector(0.0f, 2.0f, 0.0f)}},
    {Skeleton::kHead,
     {Vector(0.0f, 3.0f, 0.0f), Vector(0.0f, 3.5f, 0.0f)},
     {Vector(0.0f, -1.75f, 0.0f), Vector(0.0f, -1.5f, 0.0f)}},
}};

// The object a joint of the robot's rig moves, or null.
const GameObject* JointObject(const GameObject* robot, int slot) {
    // The rig comes from the robot's animation controller; a null robot or one without a
    // controller gives null.
    const auto* controller = robot != nullptr
                                 ? dynamic_cast<const AnimationController*>(
                                       robot->GetComponent(ComponentType::AnimationController))
                                 : nullptr;
    // A missing skeleton, or a slot at or past the joint count, also gives null, so a smaller rig
    // leaves those cables where they were.
    if (controller == nullptr || controller->m_skeleton == nullptr ||
        controller->m_skeleton->m_joints.size() <= static_cast<std::size_t>(slot)) {
        return nullptr;
    }
    const auto* joint =
        dynamic_cast<const JointComponent*>(controller->m_skeleton->m_joints[slot].get());
    // The joint's owner is the limb object whose position and orientation the cable follows.
    return joint != nullptr ? joint->owner : nullptr;
}

} // namespace

PlayerChildComponent::PlayerChildComponent(std::string objectType)
    : DefinitionComponent(std::move(objectType)), m_kind(m_object_type) {}

PlayerChildComponent::~PlayerChildComponent() = default;

void PlayerChildComponent::Initialize() {
    // Cleared first so that a second Initialize does not add a second set of meshes. Only the
    // robot body gets cables; any other part keeps none, and its Update returns at once.
    m_cables.clear();
    if (!m_kind.Is(ObjectTypeId::kRobotBody) || owner == nullptr) {
        return;
    }
    const auto found = owner->components.find(ComponentType::Graphic);
    if (found == owner->components.end()) {
        return;
    }
    const std::vector<Component*>& graphics = found->second;
    // Starts at index 1, so the graphic at index 0 is never made a cable. Each later
    // GraphicComponent becomes a cable in order, up to kCableCount, so the i-th tube follows
    // kRoutes[i]. Components that are not GraphicComponents are skipped without using up a route.
    for (std::size_t i = 1; i < graphics.size() && m_cables.size() < kCableCount; ++i) {
        auto* tube = dynamic_cast<GraphicComponent*>(graphics[i]);
        if (tube == nullptr) {
            continue;
        }
        m_cables.push_back(std::make_unique<BeamMesh>());
        m_cables.back()->Create(tube, kCableBoxScale);
    }
}

void PlayerChildComponent::Update(float /*dt*/) {
    if (m_cables.empty() || owner == nullptr) {
        return;
    }
    const GameObject& body = *owner;
    // The inverse of the body's turn, used to bring world points into the body's frame.
    const Quaternion toBody = Math::QuaternionInverse(body.orientation);
    // The four control points: the route's two body points, then its two limb points.
    std::vector<Vector> points(4);
    for (std::size_t i = 0; i < m_cables.size(); ++i) {
        const CableRoute& route = kRoutes[i];
        const GameObject* const limb = JointObject(body.parentObject, route.m_joint);
        // A rig without this joint leaves the cable where it last was.
        if (limb == nullptr) {
            continue;
        }
        points[0] = route.m_body[0];
        points[1] = route.m_body[1];
        for (std::size_t k = 0; k < 2; ++k) {
            // The limb-local point is rotated by the limb's orientation and offset by its
            // position, then moved relative to the body and turned back. For example, an unturned
            // limb at (0,10,0) and an unturned body at the origin put the left leg's first limb
            // point (0.25,4.25,1) at (0.25,14.25,1).
            const Vector world =
                limb->position + Math::RotateByQuaternion(route.m_limb[k], limb->orientation);
            points[2 + k] = Math::RotateByQuaternion(world - body.position, toBody);
        }
        // The points are set before Update so that the mesh is built from this frame's pose.
        m_cables[i]->SetControlPoints(points);
        m_cables[i]->Update();
    }
}

void PlayerChildComponent::SetBulge(f32 amplitude, f32 centre, f32 spread) {
    BeamMesh* const cable = Cable(kHeadCable);
    // Only the head cable bulges. A call with the values it already has returns early, so the
    // method can be called every frame without marking the mesh each time.
    if (cable == nullptr || (cable->BulgeAmplitude() == amplitude &&
                             cable->BulgeCentre() == centre && cable->BulgeSpread() == spread)) {
        return;
    }
    cable->SetBulge(amplitude, centre, spread);
    // The bulge changes the shape though no point moved.
    cable->MarkChanged();
}

BeamMesh* PlayerChildComponent::Cable(u32 index) const {
    // Null for an index past the cables made, for example on a part that is not the body.
    return index < m_cables.size() ? m_cables[index].get() : nullptr;
}
