#include "editor/selection_set.h"

#include <algorithm>

#include "editor/editor_scene.h"
#include "editor/overlay_marks.h"

namespace editor {

bool SelectionSet::Contains(const GameObject* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

void SelectionSet::Select(GameObject& object) {
    m_marks.Of(object).m_selected = 1;
    m_objects.push_back(&object);
}

void SelectionSet::Remove(const GameObject* object) {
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
        m_marks.Of(*object).m_selected = 0;
        SetSelected(*object, false);
    }
    m_objects.clear();
}

void SelectionSet::Click(GameObject* picked, bool ctrl) {
    if (picked == nullptr) {
        if (!ctrl) {
            DeselectAll();
        }
        return;
    }
    if (!ctrl) {
        for (GameObject* object : m_objects) {
            m_marks.ClearSelected(*object);
            if (object != picked) {
                SetSelected(*object, false);
            }
        }
        m_objects.clear();
    }
    if (Contains(picked)) {
        Deselect(*picked);
    } else {
        Select(*picked);
        SetSelected(*picked, true);
    }
}

void SelectionSet::SetSelected(GameObject& object, bool on) {
    // Stepping through an object's animations on selection needs the animation set, which
    // the scene does not offer; deselection stops them.
    if (!on) {
        m_scene.StopAnimations(object);
    }
}

} // namespace editor
