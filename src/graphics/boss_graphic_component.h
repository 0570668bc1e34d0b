#pragma once
// The graphic component of the two bosses: besides the ordinary skinned hierarchy it can
// turn every bone smoothly towards one target orientation, keeping each bone's own scale
// and position, while the animations are slowed almost to a stop (the boss's death).
#include <string>
#include <vector>

#include "core/quaternion.h"
#include "graphics/graphic_component.h"

class BossGraphicComponent : public GraphicComponent {
  public:
    static constexpr u32 kPoseCount = 11;
    // The blend factor grows by this much a second.
    static constexpr float kBlendRate = 0.3f;

    BossGraphicComponent(const std::string& objectType, RenderScene* scene, gfx::Device* device,
                         const std::string& meshName, bool castsShadow, float specularPower,
                         float hdrMultiplier, bool animated, bool secondHierarchy);

    // Starts the turn towards the last pose and slows the animations to a crawl.
    void ResetAnimationPose() override;
    void UpdateSkinning(float dt) override;
    void UpdateFrameMatrices(Frame* frame, const Float4x4* parent) override;

    const std::vector<Quaternion>& Poses() const { return m_poses; }
    const Quaternion& Target() const { return m_target; }
    float BlendFactor() const { return m_blend_factor; }
    float BlendTime() const { return m_blend_time; }
    bool IsTurning() const { return m_turning; }
    bool IsRising() const { return m_rising; }
    u32 PoseIndex() const { return m_pose_index; }

  private:
    std::vector<Quaternion> m_poses;
    Quaternion m_target;
    float m_blend_time = 0.0f;
    float m_blend_factor = 0.0f;
    u32 m_pose_index = 0;
    bool m_turning = false;
    bool m_rising = false;
};
