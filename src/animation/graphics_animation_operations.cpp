/*
 * Serves the renderer's AnimationMapOperations interface by forwarding each call to the free
 * functions of graphics_animation.h. Load and Copy release their new map as a raw pointer, and the
 * caller holds it until it hands it back to Release, which empties and deletes it. The source
 * given at creation is kept, not owned, and is used for every Load.
 */
#include "animation/graphics_animation_operations.h"

#include "animation/graphics_animation.h"
#include "graphics/animation_map_operations.h"

namespace {

class Operations final : public AnimationMapOperations {
  public:
    explicit Operations(AnimationSetSource* source) : m_source(source) {}

    GraphicsAnimationMap* Load(const std::string& meshName) override {
        // Ownership of the new map passes to the caller, who must return it through Release.
        return LoadAnimationSets(meshName, m_source).release();
    }
    bool HasAnimations(const GraphicsAnimationMap& map) const override {
        return map.m_hasAnimations;
    }
    GraphicsAnimationMap* Copy(const GraphicsAnimationMap& map) override {
        return CopyAnimations(map).release();
    }
    void Update(GraphicsAnimationMap& map, float dt) override { UpdateAnimations(map, dt); }
    bool IsAnyPlaying(const GraphicsAnimationMap& map) const override {
        return IsAnyAnimationPlaying(map);
    }
    void ApplyPoses(GraphicsAnimationMap& map) override { ApplyAnimationPoses(map); }
    bool Blend(const GraphicsAnimationMap& map, const std::string& frameName,
               Float4x4& matrix) const override {
        return BlendAnimations(map, frameName, matrix);
    }
    void Release(GraphicsAnimationMap* map) override {
        // A null map is ignored, so releasing a mesh that never loaded does nothing.
        if (map != nullptr) {
            ReleaseAnimations(*map);
            delete map;
        }
    }
    void Play(GraphicsAnimationMap& map, const std::string& name, bool loop) override {
        PlayAnimation(map, name, loop);
    }
    void PlayAt(GraphicsAnimationMap& map, u32 n) override { PlayAnimationAt(map, n); }
    void SetTimeAt(GraphicsAnimationMap& map, u32 n, float t) override {
        SetAnimationTimeAt(map, n, t);
    }
    void SetSpeedAll(GraphicsAnimationMap& map, float speed) override {
        SetAnimationSpeedAll(map, speed);
    }
    void SpeedUpFirst(GraphicsAnimationMap& map) override { SpeedUpFirstAnimation(map); }
    void PauseSecond(GraphicsAnimationMap& map) override { PauseSecondAnimation(map); }

  private:
    AnimationSetSource* const m_source;
};

} // namespace

std::unique_ptr<AnimationMapOperations>
MakeGraphicsAnimationOperations(AnimationSetSource* source) {
    return std::make_unique<Operations>(source);
}
