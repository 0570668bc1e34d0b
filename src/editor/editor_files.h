#pragma once
// Loading and saving the level from the editor: the quick form on the temporary level, the
// other through the file dialogs. The level editor state does the reading and writing.
#include <string>

#include "core/asset_paths.h"

namespace editor {

class FileDialogService;
class StateLink;
class StatusLines;

// The level the quick load and save use.
inline constexpr const char* kQuickLevel = asset_path::kQuickLevel;

class EditorFiles {
  public:
    // Without dialogs only the quick forms do anything.
    EditorFiles(StateLink& link, StatusLines& status, FileDialogService* dialogs)
        : m_link(link), m_status(status), m_dialogs(dialogs) {}

    void LoadLevel(bool quick);
    void SaveLevel(bool quick);
    // The state's answer to a save.
    void OnSaved(bool saved);
    // The state's answers to saving the object types and to a test run: a file that could
    // not be written is named on the status lines.
    void OnDefinitionsSaved(bool saved);
    void OnTestRun(bool started);
    // Leaving for the menu: the level as it stands is written to the level's "_temp" copy
    // (the one a test run plays), so no change is lost and the level file itself is left as
    // the user last saved it; then the game goes back to the menu. When the copy cannot be
    // written the editor stays (false), unless anyway.
    bool KeepAndLeave(bool anyway);
    const std::string& KeptPath() const { return m_last_save_path; }
    const std::string& LastSavePath() const { return m_last_save_path; }

  private:
    StateLink& m_link;
    StatusLines& m_status;
    FileDialogService* m_dialogs;
    std::string m_last_save_path;
    bool m_last_saved = false;
};

} // namespace editor
