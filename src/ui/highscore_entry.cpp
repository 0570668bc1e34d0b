/*
 * Runs the high-score screen after a game and when the table is only shown. Begin records the
 * final score and resets the entry flags. Show fills the text widgets from the stored table and
 * the player's score. EnterName, called with the name field and the frame's input, builds the name
 * from pressed keys. When the name ends it is inserted into the table and saved, and the game goes
 * back to the menu; after a failed save, the not-saved text stays until a key or mouse button.
 */
#include "ui/highscore_entry.h"

#include <algorithm>

#include "content/object_types.h"
#include "content/parser_process.h"
#include "core/component_list.h"
#include "core/handler_ids.h"
#include "core/message.h"
#include "platform/input/key_names.h"
#include "platform/input/keys.h"
#include "platform/system/log.h"
#include "ui/input_snapshot.h"
#include "ui/option_pages.h"
#include "ui/ui_component.h"
#include "ui/ui_messenger.h"
#include "ui/widget_lookup.h"

namespace {

// Once the field holds this many characters the entry ends: "AB" plus "C" gives "ABC", size 3, so
// done. A field that already holds more than this is started over from the new letter.
constexpr std::size_t kLongestName = 3;
// The state name sent with MSG_GAME_SWITCH_STATE in BackToTheMenu.
constexpr const char* kMenuState = "Menu";

// The row number N of "<prefix>N<suffix>", or 0 when the name has none.
std::size_t RowNumber(const std::string& name, const std::string& prefix) {
    // Only the first occurrence of the prefix is read, so "HighscoreName12" gives 12 and a bare
    // "HighscoreName" gives 0.
    const std::size_t at = name.find(prefix);
    if (at == std::string::npos) {
        return 0;
    }
    std::size_t n = 0;
    // Reading stops at the first non-digit or once n reaches 1000, so the result stays below 10000
    // however long the digit run is.
    for (std::size_t i = at + prefix.size();
         i < name.size() && name[i] >= '0' && name[i] <= '9' && n < 1000; ++i) {
        n = n * 10 + static_cast<std::size_t>(name[i] - '0');
    }
    return n;
}

// Only one-character key names count, so multi-character names such as "SPACE" or "ENTER" never
// reach the name.
bool IsNameCharacter(const std::string& keyName) {
    if (keyName.size() != 1) {
        return false;
    }
    const char c = keyName[0];
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A null options keeper gives a null table, so Show only writes the player's score and EnterName
// skips the insert but still returns to the menu.
HighscoreTable* Stored(ParserProcess* options, bool useCache) {
    return options != nullptr ? ParserProcess::LoadHighscores(options, useCache) : nullptr;
}

} // namespace

HighscoreEntry::HighscoreEntry(const ComponentList& components, ParserProcess* options,
                               const UIMessenger& messenger)
    : m_components(components), m_options(options), m_messenger(messenger) {}

// Clearing both flags lets a new game's name be entered even after the previous entry ended or
// failed to save.
void HighscoreEntry::Begin(f64 score) {
    m_final_score = score;
    m_name_entered = false;
    m_showing_unsaved = false;
}

InputUIComponent* HighscoreEntry::Field() const {
    return FindByObjectNameAs<InputUIComponent>(m_components, kInputElement);
}

void HighscoreEntry::Show() const {
    const HighscoreTable* table = Stored(m_options, true);
    if (table != nullptr) {
        // The rows as the table shows them, best first.
        sys::Log log;
        log << "UIProcess::ShowHighscores:";
        // The row count is the shorter of the two lists, so a table with unequal lists never reads
        // past either.
        for (std::size_t n = 0; n < std::min(table->m_names.size(), table->m_values.size()); ++n) {
            log << ' ' << table->m_names[n] << ' ' << FormatMoney(table->m_values[n]) << ';';
        }
    }
    for (std::size_t i = 0; i < m_components.Size(); ++i) {
        auto* text = dynamic_cast<TextUIComponent*>(m_components.At(i));
        // Input fields are text widgets too; skipping them keeps the name being typed from being
        // overwritten.
        if (text == nullptr || dynamic_cast<InputUIComponent*>(text) != nullptr) {
            continue;
        }
        const std::string& name = ObjectName(text);
        if (name == object_type::kHighscoreText) {
            text->SetText(FormatMoney(m_final_score));
            continue;
        }
        if (table == nullptr) {
            continue;
        }
        if (Contains(name, "HighscoreName")) {
            const std::size_t n = RowNumber(name, "HighscoreName");
            // Rows are 1-based: "HighscoreName1" shows m_names[0]. A number of 0 or past the table
            // leaves the widget's text as it was.
            if (n >= 1 && n <= table->m_names.size()) {
                text->SetText(table->m_names[n - 1]);
            }
        } else if (Contains(name, "HighscoreValue")) {
            const std::size_t n = RowNumber(name, "HighscoreValue");
            if (n >= 1 && n <= table->m_values.size()) {
                text->SetText(FormatMoney(table->m_values[n - 1]));
            }
        }
    }
}

void HighscoreEntry::EnterName(InputUIComponent& field, const InputSnapshot& input) {
    if (m_name_entered) {
        // The score is in; the game is on its way back to the menu, or waits for a key
        // while the screen says that the score could not be saved.
        if (!m_showing_unsaved || input.FirstPressedInput() != 0) {
            // Without the not-saved notice the field is closed every frame. With it, the field
            // stays open until the first key or mouse button of a frame.
            field.Deactivate();
        }
        // A field that is already inactive also ends the notice, so the return to the menu happens
        // on the same frame as the deactivation.
        if (m_showing_unsaved && !field.IsActive()) {
            m_showing_unsaved = false;
            BackToTheMenu();
        }
        return;
    }
    const i32 key = input.FirstPressedKey();
    // Alt with Enter is left to the window-mode switch, so it does not end the name. This mirrors
    // InputSnapshot::EnterPressed, but it works on the single first key pressed.
    bool done = key == input::key::Escape ||
                ((key == input::key::Enter || key == input::key::NumpadEquals) &&
                 !input.KeyDown(input::key::LeftAlt) && !input.KeyDown(input::key::RightAlt));
    if (!done && key != 0) {
        const std::string letter = input::KeyNameFromCode(static_cast<u32>(key));
        if (IsNameCharacter(letter)) {
            const std::string& text = field.Text();
            field.SetText(text.size() <= kLongestName ? text + letter : letter);
            done = field.Text().size() >= kLongestName;
        }
    }
    if (!done) {
        return;
    }
    // The flag is set before the insert, so a later frame cannot insert the same score twice.
    m_name_entered = true;
    sys::Log() << "UIProcess::HighscoreName: " << field.Text();
    bool saved = true;
    if (HighscoreTable* table = Stored(m_options, false)) {
        // A negative result from Insert means the score did not enter the table. Nothing is
        // written then, and saved stays true.
        if (table->Insert(field.Text(), m_final_score) >= 0) {
            saved = ParserProcess::SaveHighscores(m_options);
        }
    }
    if (!saved) {
        // The log has said why; the player, who would otherwise find the score gone at the
        // next start, reads it on the screen and goes on with any key. The table keeps the
        // score while the game runs, so a later save may still write it.
        sys::Log() << "UIProcess::HighscoreNotSaved: " << field.Text() << ' '
                   << FormatMoney(m_final_score);
        // Show fills the rows and the player's score. The score text is then replaced by the
        // notice, so the notice takes the score's place on the screen.
        Show();
        if (auto* text =
                FindByObjectNameAs<TextUIComponent>(m_components, object_type::kHighscoreText)) {
            text->SetText(kNotSavedText);
        }
        m_showing_unsaved = true;
        return;
    }
    field.Deactivate();
    BackToTheMenu();
}

void HighscoreEntry::BackToTheMenu() const {
    // The time modifier is set back to 1.0 before the state switch is sent, and both go to the
    // game handler.
    m_messenger.Send<MSG_GAME_DT_MODIFIER>(1.0f, HANDLER_GAME);
    m_messenger.Send<MSG_GAME_SWITCH_STATE>(std::string(kMenuState), HANDLER_GAME);
}
