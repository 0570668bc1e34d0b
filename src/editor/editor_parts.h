#pragma once
// The level editor's parts that its two front ends, the input (EditorControls) and the
// property window (PropertyWindow), drive. The LevelEditor owns them all.

namespace editor {

class ActionHistory;
class EditorScene;
class Groups;
class EditorFiles;
class Manipulator;
class OverlayMarks;
class Placement;
class ScenePicker;
class SelectionSet;
class StateLink;
class StatusLines;
class TopViewCamera;
class WindowRefresh;

struct EditorParts {
    EditorScene& m_scene;
    StateLink& m_link;
    StatusLines& m_status;
    WindowRefresh& m_refresh;
    OverlayMarks& m_marks;
    SelectionSet& m_selection;
    ScenePicker& m_picker;
    Manipulator& m_manipulator;
    TopViewCamera& m_camera;
    Placement& m_placement;
    ActionHistory& m_history;
    Groups& m_groups;
    EditorFiles& m_files;
};

} // namespace editor
