#pragma once
// The high-score screens: the table shown from the stored high scores ("Highscore Display"
// in the options, "Highscore" after a game) and, after a game, the entry of the player's
// name into the "HighscoreInput" field: up to three letters or digits, ended early by
// Return or Escape, once per game. The score then goes into the table when it beats the
// lowest entry, and the game returns to the menu. A score that cannot be saved (a read-only
// save folder, a full disk) is said on the screen in place of the player's score, and the
// game returns to the menu on the next key or mouse button.
#include <string>

#include "content/object_types.h"
#include "core/types.h"

class ComponentList;
class InputSnapshot;
class InputUIComponent;
class ParserProcess;
class UIMessenger;

class HighscoreEntry {
  public:
    static constexpr const char* kInputElement = object_type::kHighscoreInput;
    // In the screen's letters (asset_path::LetterImage), and short enough to stay on the
    // screen from where the player's score stands.
    static constexpr const char* kNotSavedText = "NOT SAVED: ANY KEY";

    // options: where the table is read and saved (null: there is none).
    HighscoreEntry(const ComponentList& components, ParserProcess* options,
                   const UIMessenger& messenger);

    // A game has ended with the score; its name may be entered once.
    void Begin(f64 score);
    f64 FinalScore() const { return m_final_score; }
    // Fills the high-score rows and the player's own score.
    void Show() const;
    // The name field of the screen on display, or null.
    InputUIComponent* Field() const;
    // One frame of the name entry in the field.
    void EnterName(InputUIComponent& field, const InputSnapshot& input);

  private:
    void BackToTheMenu() const;

    const ComponentList& m_components;
    ParserProcess* const m_options;
    const UIMessenger& m_messenger;
    f64 m_final_score = 0.0;
    // The name after a game has been taken; the entry does not start again.
    bool m_name_entered = false;
    // The score could not be saved and the screen says so until a key is pressed.
    bool m_showing_unsaved = false;
};
