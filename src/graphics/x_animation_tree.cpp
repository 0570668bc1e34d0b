/*
 * Builds the animation tree of an .X file. Walk creates a node for each frame, animation set,
 * animation and animation key it meets, and ReadKeys fills the key nodes. PostProcess then folds
 * each animation's key children into the animation node itself and turns its frame reference into
 * m_target. Nodes are linked by first child and next sibling and owned through those links, so
 * deleting the root frees the whole tree.
 */
#include "graphics/x_animation_tree.h"

#include <algorithm>
#include <limits>

#include "core/math_functions.h"
#include "graphics/mesh_cache.h"
#include "platform/gfx/x_file.h"
#include "platform/system/file_report.h"

namespace {

// Prepending costs O(1) and leaves a node's children in reverse order.
void PushFront(AnimFrame* parent, AnimFrame* child) {
    child->m_next_sibling = parent->m_first_child;
    parent->m_first_child = child;
}

// Unlinks child from parent's list and deletes it (alone).
void RemoveChild(AnimFrame* parent, AnimFrame* child) {
    // Walking through the link slots unlinks the head of the list and a middle node in the same
    // way.
    for (AnimFrame** slot = &parent->m_first_child; *slot != nullptr;
         slot = &(*slot)->m_next_sibling) {
        if (*slot == child) {
            *slot = child->m_next_sibling;
            // The sibling link is cut before the delete, because the destructor also deletes
            // siblings and would otherwise free the rest of the list.
            child->m_next_sibling = nullptr;
            delete child;
            return;
        }
    }
}

// False when a number of the key list cannot be what it is read as: the node then keeps no
// keys.
bool ReadKeys(const gfx::XData& data, AnimFrame* node) {
    gfx::XNumbers numbers(data.numbers);
    node->m_key_type = numbers.Index(AnimFrame::kCombinedKeys + 1);
    const u32 count = numbers.Count();
    // Stops after the stated count or when the numbers run out, whichever comes first.
    for (u32 k = 0; k < count && !numbers.AtEnd(); ++k) {
        AnimFrameKey key;
        key.m_time = numbers.Index(std::numeric_limits<u32>::max());
        const u32 values = numbers.Count();
        // Values past the sixteenth are still read, so the stream stays aligned with the next key,
        // but they are dropped.
        float v[16] = {};
        for (u32 i = 0; i < values; ++i) {
            const float value = numbers.Float(gfx::XNumbers::kMaxCoordinate);
            if (i < 16) {
                v[i] = value;
            }
        }
        // A key whose value count does not fit its type is still added, with the default identity
        // matrix, unit scale, zero position and default rotation.
        if (node->m_key_type == AnimFrame::kMatrixKeys && values == 16) {
            std::copy(v, v + 16, key.m_matrix.m);
        } else if (node->m_key_type == AnimFrame::kScaleKeys && values == 3) {
            key.m_scale = {v[0], v[1], v[2]};
        } else if (node->m_key_type == AnimFrame::kPositionKeys && values == 3) {
            key.m_position = {v[0], v[1], v[2]};
        } else if (node->m_key_type == AnimFrame::kRotationKeys && values == 4) {
            // Example: the file's (w, x, y, z) = (1, 0, 0, 0) becomes (0, 0, 0, −1).
            key.m_rotation = Math::QuaternionNormalize({v[1], v[2], v[3], -v[0]});
        }
        node->m_keys.push_back(key);
    }
    // One bad number anywhere empties the whole list, not just the key it was in.
    if (numbers.Bad()) {
        node->m_keys.clear();
        return false;
    }
    return true;
}

void Walk(const gfx::XFile& file, const gfx::XData& data, AnimFrame* parent, int depth,
          bool& clean) {
    AnimFrame* node = nullptr;
    // Any other data type is skipped along with everything below it.
    if (data.type == "Frame") {
        node = new AnimFrame;
        node->m_kind = AnimFrame::kFrameReference;
    } else if (data.type == "AnimationSet") {
        node = new AnimFrame;
        node->m_kind = AnimFrame::kAnimationSet;
    } else if (data.type == "Animation") {
        node = new AnimFrame;
        node->m_kind = AnimFrame::kAnimation;
    } else if (data.type == "AnimationKey") {
        node = new AnimFrame;
        node->m_kind = AnimFrame::kAnimationKey;
        // ReadKeys is called before clean is tested, so it runs even after an earlier key list has
        // failed.
        clean = ReadKeys(data, node) && clean;
    } else {
        return;
    }
    node->m_name = data.name.empty() ? "Template" : data.name;
    PushFront(parent, node);
    // Frame references get no children. Nodes at depth 9 are added, but their children are not
    // walked; the top level is depth 0.
    if (node->m_kind == AnimFrame::kFrameReference || depth > 8) {
        return;
    }
    for (const gfx::XData& child : data.children) {
        // Data that Resolve returns is walked as a child. A reference it cannot resolve still gets
        // a bare node carrying the referenced name.
        if (const gfx::XData* resolved = file.Resolve(child)) {
            Walk(file, *resolved, node, depth + 1, clean);
        } else if (child.IsReference()) {
            // A frame the file names but does not hold: the name is all that is needed.
            auto* const reference = new AnimFrame;
            reference->m_kind = AnimFrame::kFrameReference;
            reference->m_name = child.reference;
            PushFront(node, reference);
        }
    }
}

void SplitMatrixKeys(AnimFrame* key) {
    for (AnimFrameKey& k : key->m_keys) {
        // Overwrites each key's scale, rotation and position with the parts of its matrix.
        Math::MatrixDecompose(k.m_matrix, k.m_scale, k.m_rotation, k.m_position);
    }
    key->m_key_type = AnimFrame::kCombinedKeys;
}

void MergeInto(AnimFrame* base, const AnimFrame* other) {
    // Example: a base of 10 keys merged with 8 keys keeps 8. The base's times are kept, and only
    // the part named by the other list's type is copied in.
    const std::size_t count = std::min(base->m_keys.size(), other->m_keys.size());
    base->m_keys.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const AnimFrameKey& from = other->m_keys[i];
        AnimFrameKey& to = base->m_keys[i];
        switch (other->m_key_type) {
        case AnimFrame::kRotationKeys:
            to.m_rotation = from.m_rotation;
            break;
        case AnimFrame::kScaleKeys:
            to.m_scale = from.m_scale;
            break;
        case AnimFrame::kPositionKeys:
            to.m_position = from.m_position;
            break;
        default:
            to.m_scale = from.m_scale;
            to.m_rotation = from.m_rotation;
            to.m_position = from.m_position;
            break;
        }
    }
    base->m_key_type = AnimFrame::kCombinedKeys;
}

void PostProcessAnimation(AnimFrame* animation) {
    AnimFrame* base = nullptr;
    for (AnimFrame* child = animation->m_first_child; child != nullptr;) {
        // Saved first, because RemoveChild deletes child.
        AnimFrame* const next = child->m_next_sibling;
        if (child->m_kind == AnimFrame::kFrameReference) {
            // Each frame reference overwrites the target, so the last one in the list wins. The
            // list is in reverse order, so that is the first one in the file.
            animation->m_target = child->m_name;
            RemoveChild(animation, child);
        } else if (child->m_kind == AnimFrame::kAnimationKey) {
            if (child->m_key_type == AnimFrame::kMatrixKeys) {
                SplitMatrixKeys(child);
            }
            // The first key list met becomes the base, and every later list is merged into it and
            // deleted.
            if (base == nullptr) {
                base = child;
            } else {
                MergeInto(base, child);
                RemoveChild(animation, child);
            }
        }
        child = next;
    }
    if (base != nullptr) {
        // The animation node takes on the key node's kind and key type and moves its keys out
        // before the key node is deleted.
        animation->m_kind = base->m_kind;
        animation->m_key_type = base->m_key_type;
        animation->m_keys = std::move(base->m_keys);
        if (!base->m_target.empty()) {
            animation->m_target = base->m_target;
        }
        RemoveChild(animation, base);
    }
}

void PostProcess(AnimFrame* node) {
    // Animation nodes are processed but not descended into; every other node is walked
    // recursively.
    for (AnimFrame* child = node->m_first_child; child != nullptr; child = child->m_next_sibling) {
        if (child->m_kind == AnimFrame::kAnimation) {
            PostProcessAnimation(child);
        } else {
            PostProcess(child);
        }
    }
}

} // namespace

AnimFrame::~AnimFrame() {
    // Deleting the first child frees its whole subtree, because each child deletes its own
    // siblings.
    delete m_first_child;
    // Siblings iteratively: a long list must not nest the destructors.
    AnimFrame* sibling = m_next_sibling;
    while (sibling != nullptr) {
        AnimFrame* const next = sibling->m_next_sibling;
        // The link is cut so the deleted sibling does not delete the rest of the chain again.
        sibling->m_next_sibling = nullptr;
        delete sibling;
        sibling = next;
    }
}

AnimFrame* BuildXAnimationTree(const gfx::XFile& file, bool* clean) {
    auto* const root = new AnimFrame;
    root->m_name = "$ROOT$";
    bool allRead = true;
    for (const gfx::XData& data : file.Objects()) {
        // Each top-level object is walked at depth 0 under the root.
        Walk(file, data, root, 0, allRead);
    }
    PostProcess(root);
    if (clean != nullptr) {
        *clean = allRead;
    }
    return root;
}

AnimFrame* LoadXAnimationTree(const std::string& package, const std::string& name) {
    gfx::XFile file;
    if (!ReadXFileFromPackage(package, name, file)) {
        return nullptr;
    }
    bool clean = true;
    AnimFrame* const root = BuildXAnimationTree(file, &clean);
    if (!clean) {
        // The report is made once per file, however many key lists were emptied.
        sys::ReportBrokenFile(name, "an animation key holds a value that is no number in range; "
                                    "the animation is left without it");
    }
    return root;
}
