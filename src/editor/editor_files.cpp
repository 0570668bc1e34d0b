#include "editor/editor_files.h"

#include "core/message.h"
#include "core/message_payloads.h"
#include "editor/editor_scene.h"
#include "editor/state_link.h"
#include "editor/status_lines.h"

namespace editor {

void EditorFiles::LoadLevel(bool quick) {
    std::string path = kQuickLevel;
    if (!quick) {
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
    m_last_save_path = path;
    // The state answers with whether the file was written (OnSaved).
    MessageOf<MSG_EDITOR_SAVE, std::string> request(path);
    m_link.Send(request);
}

void EditorFiles::OnSaved(bool saved) {
    m_status.Add((saved ? "Saved: " : "Save failed: ") + m_last_save_path, kFileStatusSeconds);
}

} // namespace editor
