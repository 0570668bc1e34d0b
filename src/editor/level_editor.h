#pragma once
// The level editor process (handler 8): turns the editor's copy of keyboard and mouse into
// editing. It places objects of a chosen type, picks, selects, moves, turns and scales them
// by their handles, groups them under "Group" objects, copies and pastes, deletes, undoes,
// and loads and saves the level. It never creates or deletes objects itself: it asks the
// level editor state (handler 7), whose creation answer arrives before the send returns.
//
// The process owns its parts and runs them once a frame: the input (EditorControls), the
// selection and the marks shown for it, placement, the handles and their drags, the top
// view, the undo records and clipboard, groups, the level files, and the property window
// with its pages.
#include <memory>
#include <string>
#include <vector>

#include "core/handler_ids.h"
#include "core/process.h"
#include "editor/action_history.h"
#include "editor/editor_controls.h"
#include "editor/editor_files.h"
#include "editor/groups.h"
#include "editor/manipulator.h"
#include "editor/overlay_marks.h"
#include "editor/placement.h"
#include "editor/property_window.h"
#include "editor/scene_picker.h"
#include "editor/selection_set.h"
#include "editor/state_link.h"
#include "editor/status_lines.h"
#include "editor/top_view_camera.h"
#include "editor/window_refresh.h"

class GameObject;

class LevelEditor : public Process {
  public:
    static constexpr u32 kHandlerId = HANDLER_LEVEL_EDITOR;
    static constexpr u32 kStateId = HANDLER_LEVEL_EDITOR_STATE;
    static constexpr const char* kQuickLevel = editor::kQuickLevel;
    using EditorActionKind = editor::EditorActionKind;
    using EditorAction = editor::EditorAction;
    using enum editor::PropertyControlId;

    // The scene and the dialogs stay the caller's. While the editor lives the scene shows
    // its marks and handles.
    LevelEditor(editor::EditorScene& scene, editor::FileDialogService* dialogs);
    ~LevelEditor() override;
    LevelEditor(const LevelEditor&) = delete;
    LevelEditor& operator=(const LevelEditor&) = delete;

    void Initialize() override;
    void Update(float dt) override;
    void HandleMessage(BaseMessage* msg, u32 fromId) override;

    // The selection, in selection order.
    const std::vector<GameObject*>& Selection() const { return m_selection.Objects(); }
    void Select(GameObject& object) { m_selection.Select(object); }
    void DeselectAll() { m_selection.DeselectAll(); }

    // Undo records, oldest first, and the clipboard.
    const std::vector<std::unique_ptr<EditorAction>>& Actions() const {
        return m_history.Actions();
    }
    const EditorAction* Clipboard() const { return m_history.Clipboard(); }
    void RecordAction(u32 kind) { m_history.RecordAction(kind); }
    void Undo() { m_history.Undo(); }
    void ApplyGroupTransform() { m_groups.ApplyGroupTransform(); }

    void AddStatus(const std::string& text, float seconds) { m_status.Add(text, seconds); }
    const std::vector<editor::StatusLine>& StatusLines() const { return m_status.Lines(); }

    bool Placing() const { return m_placement.Placing(); }
    GameObject* PreviewObject() const { return m_placement.Preview(); }
    const std::string& ObjectType() const { return m_placement.ObjectType(); }
    const std::vector<std::string>& TypeNames() const { return m_placement.TypeNames(); }
    u32 TransformMode() const { return m_manipulator.TransformMode(); }
    bool TopView() const { return m_camera.Active(); }
    bool EditorInputOn() const { return m_controls.EditorInputOn(); }

    void LoadLevel(bool quick) { m_files.LoadLevel(quick); }
    void SaveLevel(bool quick) { m_files.SaveLevel(quick); }

    // The panel that shows the property window, and where its dialogs run.
    void SetDialogService(editor::DialogService* dialogs) { m_window.SetDialogService(dialogs); }
    void SetPanelFocus(editor::PanelFocus* focus) { m_controls.SetPanelFocus(focus); }
    editor::PropertyWindow& Properties() { return m_window; }

  private:
    editor::EditorParts Parts();

    editor::EditorScene& m_scene;
    editor::StatusLines m_status;
    editor::WindowRefresh m_refresh;
    editor::OverlayMarks m_marks;
    editor::SelectionSet m_selection;
    editor::ScenePicker m_picker;
    editor::Manipulator m_manipulator;
    editor::StateLink m_link;
    editor::TopViewCamera m_camera;
    editor::ActionHistory m_history;
    editor::Groups m_groups;
    editor::Placement m_placement;
    editor::EditorFiles m_files;
    editor::EditorControls m_controls;
    editor::PropertyWindow m_window;
    bool m_first_update = true;
};
