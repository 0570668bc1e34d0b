#pragma once
// A player for end-to-end runs: keys go into the game's script file, and each step waits for
// the log line that says the game has reached the point the next keys are meant for, never
// for a time, so a slow (sanitized, loaded) build plays the same path as a fast one.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <string>

#include "app/game_run.h"

namespace game_process {

class ScriptedPlayer : public OutputCursor {
  public:
    ScriptedPlayer(GameProcess& game, const InputScriptFile& keys)
        : OutputCursor(game), m_keys(keys) {}

    // Appends script lines ("<seconds> tap <key>" and so on).
    void Send(const std::string& lines) const { m_keys.Send(lines); }

    // Appends lines and a hold: once they have taken effect the game stops, its clock standing,
    // until the next lines are sent, so what the test decides from the log next happens at the
    // same frame however quickly the test reads it. Waits for the game to stop there; false
    // when it does not.
    bool Hold(const std::string& lines) {
        Send(lines + "hold\n");
        return Reach("InputScript: hold " + std::to_string(++m_holds) + " begins\n");
    }

    // Appends lines and holds the game once it has logged `until` after them (see Hold);
    // line gets that log line, and the player's place is just after it (the rest of the frame
    // that saw it may have logged more before the game stopped).
    bool SendAndHold(const std::string& lines, const std::string& until, std::string& line) {
        // The await matches within one line: a line end closing until is left out.
        const std::string text = until.substr(0, until.find('\n'));
        if (!Hold(lines + "await " + text + "\n")) {
            return false;
        }
        const std::string& output = m_game.Output();
        const std::size_t found = output.rfind(text, m_at);
        if (found == std::string::npos) {
            return false;
        }
        const std::size_t start = output.rfind('\n', found);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        const std::size_t end = output.find('\n', found);
        line = output.substr(from, end - from);
        m_at = end + 1;
        return true;
    }
    bool SendAndHold(const std::string& lines, const std::string& until) {
        std::string line;
        return SendAndHold(lines, until, line);
    }

    // The next log line holding text after the player's place; when the game has not written
    // it yet, the game is held once it has (see SendAndHold). False when none comes.
    bool HoldAt(const std::string& text, std::string& line) {
        const std::string& output = m_game.Output();
        const std::size_t found = output.find(text, m_at);
        if (found == std::string::npos) {
            return SendAndHold("", text, line);
        }
        const std::size_t start = output.rfind('\n', found);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        line = output.substr(from, output.find('\n', found) - from);
        return Reach(text);
    }
    bool HoldAt(const std::string& text) {
        std::string line;
        return HoldAt(text, line);
    }

    // Taps key until the UI's focus lands on element, at most tries times; each tap must move
    // the focus (the UI writes every change to its log). Nothing is tapped when the focus is
    // there already.
    bool MoveFocus(const std::string& key, const std::string& element, int tries = 8) {
        for (int i = 0; i < tries && m_focus != element; ++i) {
            if (!Step(key)) {
                return false;
            }
        }
        return m_focus == element;
    }

    // On an option page: moves the focus down to the page's row of buttons, then right to its
    // CANCEL (none of this when CANCEL has the focus from the start). False when the focus
    // stops moving first.
    bool FocusCancel() {
        const auto onAButton = [this] {
            return m_focus.size() > 6 && m_focus.compare(m_focus.size() - 6, 6, "Button") == 0;
        };
        for (int tap = 0; tap < 16 && !onAButton(); ++tap) {
            if (!Step("Down")) {
                return false;
            }
        }
        return MoveFocus("Right", "CancelButton", 4);
    }

    // Lets the game play until its health lines have counted seconds of game time from the
    // first of them after here; false when the game stops writing them first.
    bool PlayForHealthSeconds(double seconds) {
        double first = -1.0;
        for (double reached = 0.0; first < 0.0 || reached - first < seconds;) {
            const std::string line = LineAfter("Health: seconds=");
            if (line.empty()) {
                return false;
            }
            reached = std::strtod(line.c_str(), nullptr);
            first = first < 0.0 ? reached : first;
        }
        return true;
    }

    // Taps key once and waits for the focus to move; false if it did not.
    bool Step(const std::string& key) {
        Send("0.1 tap " + key + "\n");
        return WaitForFocus();
    }

    // Waits for the next focus line; the focused element is then Focus().
    bool WaitForFocus() {
        m_focus = LineAfter("UIProcess::Focus: ");
        return !m_focus.empty();
    }

    // Taps Return on the focused element and waits for what it shows.
    bool Activate(const std::string& expected) {
        Send("0.1 tap Return\n");
        return Reach(expected);
    }

    // From the menu's first screen into a level: PLAY, then the play screen's button at
    // focus (its first, the feature film, when empty); true once the level's play starts.
    // With hold the game is held there (see SendAndHold) until the next lines are sent.
    bool StartLevel(const std::string& focus = "", bool hold = false) {
        if (!(WaitForFocus() && Activate("UIProcess::ShowScreen: Main Play\n") && WaitForFocus() &&
              (focus.empty() || MoveFocus("Down", focus)))) {
            return false;
        }
        return hold ? SendAndHold("0.1 tap Return\n", "LevelState::StartPlay: ")
                    : Activate("LevelState::StartPlay: ");
    }

    // From a level's play to the menu: Escape opens the pause screen on RESUME, and MAIN MENU
    // is below it. True once the menu is pushed; the player's place is then just after that.
    bool LeaveForTheMenu() {
        Send("0.1 tap Escape\n");
        return Reach("UIProcess::ShowScreen: In-Game\n") && WaitForFocus() &&
               MoveFocus("Down", "ReturnToMenuButton") && Activate("Game::PushState: Menu\n");
    }

    // From the menu's main screen, its place at or before the screen's first focus: QUIT, then
    // REALLY QUIT above the focused STAY. Each key waits for the focus line of the one before
    // it, so the walk takes a few frames in every build. Returns the game's exit status; a
    // game the keys do not lead out is killed, and the failure says where the walk stopped.
    int QuitFromTheMenu() {
        // A game held at the menu (see Hold) goes on first: its focus line may be yet to come.
        Send("0 wait\n");
        const bool walked = WaitForFocus() && MoveFocus("Down", "QuitButton") &&
                            Activate("UIProcess::ShowScreen: Main Quit\n") && WaitForFocus() &&
                            MoveFocus("Up", "ConfirmQuitButton");
        if (walked) {
            Send("0.1 tap Return\n");
        } else {
            ADD_FAILURE() << "the menu's keys did not reach REALLY QUIT; the focus was at \""
                          << m_focus << "\"";
            m_game.Signal(SIGKILL);
        }
        return m_game.Finish();
    }

    // A screenshot taken `after` seconds from now (a script line's delay).
    bool Screenshot(ScreenshotImage& image, const std::string& after = "0.1") {
        Send(after + " tap PrintScreen\n");
        return TakeScreenshot(m_game, &m_at, image);
    }

    // The same, the game held once the frame is saved (see SendAndHold); lines go in first,
    // the delay counting from the last of them.
    bool HeldScreenshot(ScreenshotImage& image, const std::string& after = "0.1",
                        const std::string& lines = "") {
        std::size_t at = m_at;
        return SendAndHold(lines + after + " tap PrintScreen\n", "Screenshot saved to: ") &&
               TakeScreenshot(m_game, &at, image);
    }

    // The next screenshot of keys already sent; before gets what the game wrote since the last
    // thing waited for, up to that screenshot.
    bool NextScreenshot(ScreenshotImage& image, std::string& before) {
        const std::size_t from = m_at;
        if (!TakeScreenshot(m_game, &m_at, image)) {
            return false;
        }
        before = m_game.Output().substr(from, m_at - from);
        return true;
    }

    const std::string& Focus() const { return m_focus; }
    const std::string& Output() const { return m_game.Output(); }

  private:
    const InputScriptFile& m_keys;
    std::string m_focus;
    // The holds this player has sent.
    int m_holds = 0;
};

} // namespace game_process
