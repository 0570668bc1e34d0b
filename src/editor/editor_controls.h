#pragma once
// Where the keyboard and mouse reach the editor: each frame it reads the editor's copy of
// the input and turns it into editing. Space switches the input between the editor and the
// free camera; Ctrl with a letter copies, pastes, undoes, loads, saves, groups and ungroups;
// Shift switches placing on and off; T and P the top view; in placing mode the wheel and the
// left button place; otherwise the mouse picks, selects, deletes and drags handles, and
// Tab, W, E and R choose the transform mode. While the property panel holds the keyboard or
// the mouse none of this runs.
#include "core/types.h"
#include "editor/editor_parts.h"

class GameObject;

namespace editor {

// Who shows the property window and tells whether it holds the keyboard or the mouse.
class PanelFocus {
  public:
    virtual ~PanelFocus() = default;
    virtual bool PanelWantsInput() const = 0;
};

class EditorControls {
  public:
    explicit EditorControls(const EditorParts& parts);

    // One frame: the status lines shown, then the input turned into editing.
    void Update(float dt);
    // Editing ends: the input goes back to the camera, nothing is selected, dragged or
    // placed.
    void EndEditing();

    bool EditorInputOn() const { return m_editor_input; }
    void SetPanelFocus(PanelFocus* focus) { m_panel_focus = focus; }

  private:
    bool Pressed(u32 key) const;
    bool Held(u32 key) const;
    bool CtrlHeld() const;
    bool ButtonIs(u32 button, u32 state) const;
    bool CursorInside() const;

    void ShowStatus(float dt);
    void Frame(float dt);
    bool ToggleInputRouting();
    // Escape asks to leave for the menu, and a second Escape while the question stands
    // leaves (EditorFiles::KeepAndLeave).
    void LeaveKey(float dt);
    void CtrlShortcuts();
    void ModeAndCameraKeys(float dt);
    void Modifying();
    void HoverHandles();
    void RightClickDelete();
    void DeleteSelection();
    void ModeKeys();
    void LeftClick();
    // Log lines by which a run can follow the editing: the selection, and where the first
    // selected object's handles of the current mode are seen on the screen.
    void LogSelection() const;
    void LogHandles() const;

    EditorScene& m_scene;
    StateLink& m_link;
    StatusLines& m_status;
    WindowRefresh& m_refresh;
    OverlayMarks& m_marks;
    SelectionSet& m_selection;
    const ScenePicker& m_picker;
    Manipulator& m_manipulator;
    TopViewCamera& m_camera;
    Placement& m_placement;
    ActionHistory& m_history;
    Groups& m_groups;
    EditorFiles& m_files;
    PanelFocus* m_panel_focus = nullptr;
    bool m_editor_input = false;
    bool m_panel_had_input = false;
    // Seconds the question to leave still stands; 0 when it is not asked.
    float m_leave_asked = 0.0f;
    // The level could not be kept on the last try to leave: the next one leaves without it.
    bool m_keep_failed = false;
    // The handle under the pointer when it was last logged (-1: none).
    const GameObject* m_logged_hover_object = nullptr;
    i32 m_logged_hover = -1;
};

} // namespace editor
