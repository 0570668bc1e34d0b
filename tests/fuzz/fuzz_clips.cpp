// The robot's animation clip files: any text gives a clip (left out, without key frames,
// when it cannot be read) whose poses are finite at every time it is played.

#include <cmath>
#include <cstdint>
#include <string>

#include "animation/animation.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const boost::shared_ptr<Animation> clip = Animation::FromText("Walk", text);
    fuzz::Check(clip != nullptr, "no clip");
    if (clip->FrameCount() == 0) {
        return 0;
    }
    const float length = clip->GetLength();
    fuzz::Check(std::isfinite(length), "a clip of no length");
    for (int step = -2; step < 12; ++step) {
        clip->SetTime(length * static_cast<float>(step) / 8.0f);
        const boost::shared_ptr<Skeleton> pose = clip->GetPose();
        for (std::size_t slot = 0; slot < pose->m_joints.size(); ++slot) {
            const AnimationJoint* joint = pose->PoseJoint(slot);
            if (joint == nullptr) {
                continue;
            }
            const Quaternion& q = joint->m_rotation;
            const Vector& p = joint->m_position;
            fuzz::Check(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) &&
                            std::isfinite(q.w) && std::isfinite(p.x) && std::isfinite(p.y) &&
                            std::isfinite(p.z) && std::isfinite(joint->m_scale),
                        "a pose left the numbers");
        }
    }
    return 0;
}
