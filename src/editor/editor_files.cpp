/*
 * Sends load and save requests for the level to the level editor state and reports the outcomes on
 * the status lines. The quick forms use kQuickLevel; the others take their path from the file
 * dialogs. Saving and leaving record the target path before sending, so OnSaved can name it when
 * the state answers. KeepAndLeave relies on that answer arriving during Send.
 */
#include "editor/editor_files.h"

#include "core/globals.h"
#include "core/handler_ids.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "editor/editor_scene.h"
#include "editor/level_editor_state.h"
#include "editor/state_link.h"
#include "editor/status_lines.h"

namespace editor {

void EditorFiles::LoadLevel(bool quick) {
    std::string path = kQuickLevel;
    if (!quick) {
        // Without dialogs, or when a dialog returns no path, the path is empty and nothing is
        // sent.
        path = m_dialogs != nullptr ? m_dialogs->Open() : std::string();
    }
    if (path.empty()) {
        return;
    }
    MessageOf<MSG_EDITOR_LOAD> request(path);
    m_link.Send(request);
    m_status.Add("Loaded: " + path, kFileStatusSeconds);
}

void EditorFiles::SaveLevel(bool quick) {
    std::string path = kQuickLevel;
    if (!quick) {
        path = m_dialogs != nullptr ? m_dialogs->Save() : std::string();
    }
    if (path.empty()) {
        return;
    }
    // The path is stored before sending, so the "Saved" or "Save failed" line from OnSaved names
    // it.
    m_last_save_path = path;
    // The state answers with whether the file was written (OnSaved).
    MessageOf<MSG_EDITOR_SAVE, std::string> request(path);
    m_link.Send(request);
}

void EditorFiles::OnSaved(bool saved) {
    m_last_saved = saved;
    m_status.Add((saved ? "Saved: " : "Save failed: ") + m_last_save_path, kFileStatusSeconds);
}

void EditorFiles::OnDefinitionsSaved(bool saved) {
    if (!saved) {
        m_status.Add(std::string("Save failed: ") + asset_path::kGameObjectDefinitions,
                     kFileStatusSeconds);
    }
}

void EditorFiles::OnTestRun(bool started) {
    if (!started) {
        m_status.Add("Test run not started: " + LevelEditorState::TempPath(LevelPath) +
                         " could not be written",
                     kFileStatusSeconds);
    }
}

bool EditorFiles::KeepAndLeave(bool anyway) {
    // m_last_saved is cleared first, so if OnSaved is not called during Send, the level counts as
    // not kept.
    m_last_save_path = LevelEditorState::TempPath(LevelPath);
    m_last_saved = false;
    // The state answers at once (OnSaved).
    MessageOf<MSG_EDITOR_SAVE, std::string> request(m_last_save_path);
    m_link.Send(request);
    // With anyway set, the game goes back to the menu even when the copy was not written, and the
    // status line says so.
    if (!m_last_saved && !anyway) {
        return false;
    }
    m_status.Add(m_last_saved
                     ? "Back to the menu; the level as it stood is kept in " + m_last_save_path
                     : std::string("Back to the menu; the level was not kept"),
                 kFileStatusSeconds);
    MessageOf<MSG_GAME_SWITCH_STATE> menu(std::string("Menu"));
    m_link.SendTo(menu, HANDLER_GAME);
    return true;
}

} // namespace editor
