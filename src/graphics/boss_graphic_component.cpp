/*
 * Adds a turn mode to the boss graphic. The constructor normalises the fixed pose table into
 * quaternions and aims at the last one. ResetAnimationPose starts the turn and slows the
 * animations, and UpdateSkinning raises the blend factor each frame. While turning,
 * UpdateFrameMatrices slerps every non-root bone's rotation towards the target by that factor
 * before combining it with its parent. Outside the turn the base class computes the matrices.
 */
#include "graphics/boss_graphic_component.h"

#include "core/math_functions.h"
#include "graphics/animation_map_operations.h"
#include "graphics/mesh_hierarchy.h"

namespace {

// Each row holds four quaternion components, normalised when the component is built.
constexpr float kPoseTable[BossGraphicComponent::kPoseCount][4] = {
    {0.8678f, -0.1620f, -0.4440f, -0.1537f}, {0.5696f, -0.4041f, -0.6523f, -0.2946f},
    {-0.5521f, 0.1528f, 0.8169f, -0.0673f},  {0.5542f, 0.1590f, 0.8001f, 0.1653f},
    {0.5065f, -0.5467f, -0.6079f, -0.2739f}, {-0.8662f, 0.4423f, 0.2243f, 0.0610f},
    {0.0270f, 0.6765f, 0.7353f, -0.0299f},   {-0.6288f, -0.4909f, -0.5872f, 0.1373f},
    {-0.4515f, 0.6211f, 0.6316f, 0.1072f},   {0.1586f, -0.6937f, -0.6550f, -0.2540f},
    {-0.1652f, -0.4969f, -0.8514f, -0.0320f}};

// The animations all but stop while the bones turn.
constexpr float kTurnAnimationSpeed = 0.001f;

} // namespace

BossGraphicComponent::BossGraphicComponent(const std::string& objectType, RenderScene* scene,
                                           gfx::Device* device, const std::string& meshName,
                                           bool castsShadow, float specularPower,
                                           float hdrMultiplier, bool animated, bool secondHierarchy)
    : GraphicComponent(objectType, scene, device, meshName, castsShadow, specularPower,
                       hdrMultiplier, animated, secondHierarchy, "Boss") {
    for (const auto& pose : kPoseTable) {
        // Normalised so that slerp always receives unit quaternions, whatever the rounding of the
        // table.
        m_poses.push_back(Math::QuaternionNormalize({pose[0], pose[1], pose[2], pose[3]}));
    }
    m_target = m_poses.back();
}

void BossGraphicComponent::ResetAnimationPose() {
    m_blend_time = 0.0f;
    m_turning = true;
    m_blend_factor = 0.0f;
    m_rising = true;
    m_target = m_poses.back();
    AnimationMapOperations* const operations = AnimationOperations();
    if (m_animation_map != nullptr && operations != nullptr) {
        // Set 0's time goes to 1 and every set's speed to kTurnAnimationSpeed. Without a map or
        // operations, only the blend state resets.
        operations->SetTimeAt(*m_animation_map, 0, 1.0f);
        operations->SetSpeedAll(*m_animation_map, kTurnAnimationSpeed);
    }
}

void BossGraphicComponent::UpdateSkinning(float dt) {
    if (m_turning) {
        m_blend_time += dt;
        if (m_rising) {
            // At kBlendRate 0.3 the factor passes 1 after just over 3.3 seconds, and rising stops.
            // Blend time keeps growing while turning.
            m_blend_factor += kBlendRate * dt;
            // Not clamped: the last step ends a little above 1.
            if (m_blend_factor > 1.0f) {
                m_rising = false;
            }
        }
    }
    GraphicComponent::UpdateSkinning(dt);
}

void BossGraphicComponent::UpdateFrameMatrices(Frame* frame, const Float4x4* parent) {
    if (!m_turning) {
        GraphicComponent::UpdateFrameMatrices(frame, parent);
        return;
    }
    if (frame == nullptr) {
        return;
    }
    // Without a parent the frame is the root, which keeps its transform unturned.
    if (parent == nullptr) {
        // The root keeps its own transform.
        frame->m_combined = frame->m_transformation;
    } else {
        Float3 scale;
        Quaternion rotation;
        Float3 translation;
        Math::MatrixDecompose(frame->m_transformation, scale, rotation, translation);
        // Factor 0 keeps the bone's animated rotation and 1 reaches the target. Scale and
        // translation are recomposed unchanged.
        const Quaternion turned = Math::QuaternionSlerp(rotation, m_target, m_blend_factor);
        const Float4x4 local = ComposeTransformMatrix(scale, turned, translation);
        frame->m_combined = Math::MatrixMultiply(local, *parent);
    }
    // Siblings share this parent, while children take this frame's combined matrix, so the turn
    // composes down the hierarchy.
    UpdateFrameMatrices(frame->m_sibling, parent);
    UpdateFrameMatrices(frame->m_first_child, &frame->m_combined);
}
