/*
 * Turns the animation tree read from an .X mesh into AnimationSets. Each child of the root that is
 * an animation set becomes one set. Each of its animations that names a target frame and has keys
 * becomes a track, with every key's tick, matrix, scale, position and rotation copied over. Both
 * lists are reversed after they are built.
 */
#include "animation/x_animation_set_source.h"

#include <algorithm>
#include <memory>

#include "core/asset_paths.h"
#include "graphics/x_animation_tree.h"

std::vector<AnimationSet> AnimationSetsFromTree(const AnimFrame& root) {
    std::vector<AnimationSet> sets;
    for (const AnimFrame* set = root.m_first_child; set != nullptr; set = set->m_next_sibling) {
        if (set->m_kind != AnimFrame::kAnimationSet) {
            continue;
        }
        AnimationSet out;
        out.name = set->m_name;
        for (const AnimFrame* animation = set->m_first_child; animation != nullptr;
             animation = animation->m_next_sibling) {
            // An animation with no target or no keys adds no track to the set.
            if (animation->m_target.empty() || animation->m_keys.empty()) {
                continue;
            }
            AnimationSetTrack track;
            track.frame = animation->m_target;
            for (const AnimFrameKey& key : animation->m_keys) {
                GraphicsAnimationKey converted;
                converted.tick = key.m_time;
                converted.matrix = key.m_matrix;
                converted.scale = key.m_scale;
                converted.translation = key.m_position;
                converted.rotation = key.m_rotation;
                track.keys.push_back(converted);
            }
            out.tracks.push_back(std::move(track));
        }
        // The tree holds its lists newest first.
        std::reverse(out.tracks.begin(), out.tracks.end());
        sets.push_back(std::move(out));
    }
    // Reversed for the same reason as the tracks, so the sets also come out in file order.
    std::reverse(sets.begin(), sets.end());
    return sets;
}

std::vector<AnimationSet> XAnimationSetSource::ReadAnimationSets(const std::string& meshName) {
    const std::unique_ptr<AnimFrame> root(LoadXAnimationTree(m_package, meshName));
    // The tree is freed once converted. When no tree is read, the empty list makes
    // LoadAnimationSets report that no sets were found.
    return root != nullptr ? AnimationSetsFromTree(*root) : std::vector<AnimationSet>{};
}
