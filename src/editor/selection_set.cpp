/*
 * Keeps the ordered list of selected objects and the selection marks that go with it, and turns
 * selection changes into animation changes. Click is the entry point for user clicks and uses
 * IsSelected to decide whether to select or deselect. Select and Remove change the list, and
 * Select also sets the mark. SetSelected and StepAnimations drive the object's animation map,
 * which they get from the scene.
 */
#include "editor/selection_set.h"

#include <algorithm>

#include "animation/graphics_animation.h"
#include "content/object_types.h"
#include "core/game_object.h"
#include "editor/editor_scene.h"
#include "editor/overlay_marks.h"

namespace editor {

bool SelectionSet::IsSelected(const GameObject* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

void SelectionSet::Select(GameObject& object) {
    m_marks.Of(object).m_selected = true;
    // There is no duplicate check here; Click calls this only for an object it found unselected.
    m_objects.push_back(&object);
}

void SelectionSet::Remove(const GameObject* object) {
    // Removes every entry of the object.
    m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), object), m_objects.end());
}

void SelectionSet::RemoveIf(const std::function<bool(const GameObject*)>& doomed) {
    m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(), doomed), m_objects.end());
}

void SelectionSet::Replace(GameObject* from, GameObject* to) {
    std::replace(m_objects.begin(), m_objects.end(), from, to);
}

void SelectionSet::Deselect(GameObject& object) {
    m_marks.ClearSelected(object);
    SetSelected(object, false);
    Remove(&object);
}

void SelectionSet::DeselectAll() {
    for (GameObject* object : m_objects) {
        m_marks.ClearSelected(*object);
        SetSelected(*object, false);
    }
    m_objects.clear();
}

void SelectionSet::ReleaseAll() {
    for (GameObject* object : m_objects) {
        // Only the selected flag is reset here, whereas DeselectAll goes through ClearSelected.
        m_marks.Of(*object).m_selected = false;
        SetSelected(*object, false);
    }
    m_objects.clear();
}

void SelectionSet::Click(GameObject* picked, bool ctrl) {
    // An empty click clears the selection unless Ctrl is held, in which case the selection is left
    // untouched.
    if (picked == nullptr) {
        if (!ctrl) {
            DeselectAll();
        }
        return;
    }
    if (!ctrl) {
        for (GameObject* object : m_objects) {
            m_marks.ClearSelected(*object);
            // The picked object keeps its animations running, so a plain click on an object
            // already selected steps it to its next animation rather than restarting it.
            if (object != picked) {
                SetSelected(*object, false);
            }
        }
        m_objects.clear();
    }
    // After a plain click the list is empty, so this always selects. With Ctrl it toggles:
    // Ctrl-clicking a selected object deselects it and stops its animations.
    if (IsSelected(picked)) {
        Deselect(*picked);
    } else {
        Select(*picked);
        SetSelected(*picked, true);
    }
}

void SelectionSet::SetSelected(GameObject& object, bool on) {
    GraphicsAnimationMap* const animations = m_scene.Animations(object);
    if (object.name == object_type::kTiny) {
        // Selected it shows each of its animations in turn, then stands still like
        // deselected: the pose is reset either way.
        if (animations != nullptr) {
            if (on) {
                for (u32 n = 0; n < animations->m_animations.size(); ++n) {
                    PlayAnimationAt(*animations, n);
                }
            } else {
                StopAllAnimations(*animations);
            }
        }
        // The pose is reset even when the object has no animation map.
        m_scene.ResetPose(object);
        return;
    }
    if (animations == nullptr) {
        return;
    }
    if (!on) {
        StopAllAnimations(*animations);
        return;
    }
    StepAnimations(*animations);
}

void SelectionSet::StepAnimations(GraphicsAnimationMap& animations) {
    // Each selection plays the next animation from where the last one was, pauses them all
    // after the last, and starts over at the first.
    if (animations.m_animations.empty()) {
        return;
    }
    const u32 current = animations.m_currentIndex;
    const u32 last = static_cast<u32>(animations.m_animations.size()) - 1;
    // Example with three animations: if index 0 is not playing, it starts. If index 1 is playing
    // and not paused, only 2 plays, from 1's time. If index 2 is playing, all pause. If the
    // current one is paused, only 0 plays again, from the last one's time.
    if (!IsAnimationActiveAt(animations, current)) {
        PlayAnimationAt(animations, current);
    } else if (IsAnimationPausedAt(animations, current)) {
        const float t = GetAnimationTimeAt(animations, last);
        PlayOnlyAnimationAt(animations, 0);
        SetAnimationTimeAt(animations, 0, t);
    } else if (current >= last) {
        PauseAllAnimations(animations);
    } else {
        const float t = GetAnimationTimeAt(animations, current);
        PlayOnlyAnimationAt(animations, current + 1);
        SetAnimationTimeAt(animations, current + 1, t);
    }
}

} // namespace editor
