// The option pages over stored options in a temporary save folder: what Show puts into the
// widgets, what Apply stores and tells the renderer and the sound, what Default resets; the
// key capture of the binding fields; the high-score table and the name entry after a game.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "content/parser_process.h"
#include "core/asset_paths.h"
#include "game/shell_globals.h"
#include "platform/input/keys.h"
#include "support/scoped_file_size_limit.h"
#include "support/scoped_temp_home.h"
#include "ui/highscore_entry.h"
#include "ui/option_pages.h"
#include "ui_fixture.h"

namespace {

using ui_fixture::Delivery;

// The value is cut to whole cents, not rounded: 2.999 gives $2.99 and 1234567.891 gives
// $1,234,567.89. 0.29 and 2.30 are held as doubles slightly below those values, so these cases
// also expect the cents not to slip to $0.28 or $2.29. Dollars are grouped in threes with commas,
// up to 3e9.
TEST(FormatMoney, GroupsDollarsAndCutsCents) {
    struct Case {
        f64 value;
        const char* text;
    };
    for (const Case& c :
         {Case{1234567.891, "$1,234,567.89"}, Case{1000.0, "$1,000.00"}, Case{0.5, "$0.50"},
          Case{1000000.0, "$1,000,000.00"}, Case{2.999, "$2.99"}, Case{2.30, "$2.30"},
          Case{0.29, "$0.29"}, Case{3e9, "$3,000,000,000.00"}, Case{12345.67, "$12,345.67"},
          Case{0.0, "$0.00"}}) {
        EXPECT_EQ(FormatMoney(c.value), c.text) << c.value;
    }
}

class OptionPages : public ui_fixture::OptionsFixture {
  protected:
    template <class T> T* Widget(const std::string& name) {
        // dynamic_cast yields null for a missing name or for a widget of another type. EXPECT_NE
        // records that as a failure without stopping the test, and the null is still returned for
        // the caller to check.
        auto* widget = dynamic_cast<T*>(ui->FindComponentByObjectName(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    std::string Text(const std::string& name) {
        auto* text = Widget<TextUIComponent>(name);
        // This gives an empty string when the widget was not found, so a missing name fails once
        // instead of dereferencing null.
        return text != nullptr ? text->Text() : "";
    }
    // Opens a page from the "Options" screen with the keyboard-free path of a click.
    void Open(const std::string& button) {
        ui->ShowScreen("Options");
        Frame();
        const window::Point at = CentreOf(button);
        ClickAt(at.x, at.y);
    }
};

TEST_F(OptionPages, TheSoundPageShowsAppliesAndResetsTheVolumes) {
    // The options are changed in the copy that parser holds, before Start, so the page reads these
    // values when it is shown.
    SoundOptions* stored = ParserProcess::LoadSoundOptions(&parser, true);
    stored->m_master_volume = 0.25f;
    stored->m_sound_fx_volume = 0.75f;
    stored->m_music_volume = 0.5f;
    Start("Menu");
    Open("SoundOptionsButton");
    ASSERT_EQ(ui->CurrentScreen(), "Sound Options");
    EXPECT_FLOAT_EQ(Widget<SliderUIComponent>("MasterVolumeSlider")->Value(), 0.25f);
    // A volume of 0.25 shows as 25%, 0.75 as 75% and 0.5 as 50%.
    EXPECT_EQ(Text("MasterVolumeOutputText"), "25%");
    EXPECT_EQ(Text("SoundFXVolumeOutputText"), "75%");
    EXPECT_EQ(Text("MusicVolumeOutputText"), "50%");

    // Default resets only the widgets. It sends the sound nothing and leaves the stored master
    // volume at 0.25, as the lines after it check.
    const std::size_t before = sound.received.size();
    Click("DefaultButton");
    EXPECT_EQ(sound.received.size(), before);
    EXPECT_EQ(Text("MasterVolumeOutputText"), "100%");
    EXPECT_EQ(Text("SoundFXVolumeOutputText"), "50%");
    EXPECT_FLOAT_EQ(ParserProcess::LoadSoundOptions(&parser, true)->m_master_volume, 0.25f);

    // After Default the page holds master 1.0, sound effects 0.5 and music 1.0. Only the master is
    // moved, to 0.4, before Apply.
    Widget<SliderUIComponent>("MasterVolumeSlider")->SetValue(0.4f);
    Click("ApplyButton");
    const std::vector<u32> sent = TypesFrom(sound, before);
    // Apply sends the master volume first, then one group volume for each of the two groups, in
    // that order.
    ASSERT_EQ(sent, (std::vector<u32>{MSG_SOUND_SET_MASTER_VOLUME, MSG_SOUND_SET_GROUP_VOLUME,
                                      MSG_SOUND_SET_GROUP_VOLUME}));
    EXPECT_FLOAT_EQ(*sound.received[before].message->Payload<f32>(), 0.4f);
    using Group = std::pair<u32, f32>;
    // Group 0 carries 0.5 and group 1 carries 1.0, which match the saved sound-effects and music
    // volumes below.
    EXPECT_EQ(*sound.received[before + 1].message->Payload<Group>(), Group(0u, 0.5f));
    EXPECT_EQ(*sound.received[before + 2].message->Payload<Group>(), Group(1u, 1.0f));
    // A fresh ParserProcess reads the save folder again, so these values show that Apply wrote the
    // file, not only the copy in memory.
    ParserProcess again;
    const SoundOptions* saved = ParserProcess::LoadSoundOptions(&again, true);
    EXPECT_FLOAT_EQ(saved->m_master_volume, 0.4f);
    EXPECT_FLOAT_EQ(saved->m_sound_fx_volume, 0.5f);
    EXPECT_FLOAT_EQ(saved->m_music_volume, 1.0f);
}

TEST_F(OptionPages, AVolumeSavedInOneRunIsShownInTheNext) {
    {
        // This parser saves and is destroyed inside the block before Start, so 0.7 reaches the
        // page through the saved file, as it would in a later run.
        ParserProcess earlier;
        ParserProcess::LoadSoundOptions(&earlier, true)->m_master_volume = 0.7f;
        ASSERT_TRUE(ParserProcess::SaveSoundOptions(&earlier));
    }
    Start("Menu");
    Open("SoundOptionsButton");
    EXPECT_EQ(Text("MasterVolumeOutputText"), "70%");
}

TEST_F(OptionPages, TheControlsPageShowsBindingsAndStoresTheDefaultsOnApply) {
    KeyBindings* stored = ParserProcess::LoadKeyboardControls(&parser, true);
    // Forward is set to the Up arrow and punch to 258. The page shows 258 as MOUSE 3, the same
    // text that a press of mouse button index 2 gives in the key capture tests.
    stored->m_codes[CONTROL_FORWARD] = input::key::Up;
    stored->m_codes[CONTROL_PUNCH] = 258;
    // Sensitivity is stored with its sign. 2.5 shows as 2.5 with the slider at 0.5, the negative Y
    // value checks Invert Y, and the positive X value leaves Invert X clear.
    stored->m_sensitivity_x = 2.5f;
    stored->m_sensitivity_y = -2.5f;
    Start("Menu");
    Open("ControlsOptionsButton");
    ASSERT_EQ(ui->CurrentScreen(), "Controls Options");
    EXPECT_EQ(Text("MoveForwardInput"), "UP");
    EXPECT_EQ(Text("PunchInput"), "MOUSE 3");
    EXPECT_FLOAT_EQ(Widget<SliderUIComponent>("SensitivitySlider")->Value(), 0.5f);
    EXPECT_EQ(Text("SensitivityOutputText"), "2.5");
    EXPECT_TRUE(Widget<CheckBoxUIComponent>("InvertYAxisCheckBox")->IsChecked());
    EXPECT_FALSE(Widget<CheckBoxUIComponent>("InvertXAxisCheckBox")->IsChecked());

    // Default resets the page to W, LEFT MOUSE, a sensitivity of 1.0 and no inversion. Invert X
    // alone is then checked, so Apply has one change to store.
    Click("DefaultButton");
    EXPECT_EQ(Text("MoveForwardInput"), "W");
    EXPECT_EQ(Text("GrabThrowInput"), "LEFT MOUSE");
    EXPECT_EQ(Text("SensitivityOutputText"), "1.0");
    EXPECT_FALSE(Widget<CheckBoxUIComponent>("InvertYAxisCheckBox")->IsChecked());
    Widget<CheckBoxUIComponent>("InvertXAxisCheckBox")->SetChecked(true);
    // In the end-of-level sequence below, handler 1 receives the graphics messages and handler 2
    // the sound ones. Apply on this page must send to neither.
    const std::size_t sentBefore = log.size();
    Click("ApplyButton");
    for (std::size_t i = sentBefore; i < log.size(); ++i) {
        EXPECT_NE(log[i].to, 1u) << "the controls page tells no one";
        EXPECT_NE(log[i].to, 2u);
    }

    ParserProcess again;
    const KeyBindings* saved = ParserProcess::LoadKeyboardControls(&again, true);
    // The saved bindings are the defaults, with punch and rocket punch both on 257. Checking
    // Invert X is stored as an X sensitivity of -1.0, while Y stays 1.0.
    EXPECT_EQ(saved->m_codes[CONTROL_FORWARD], input::key::W);
    EXPECT_EQ(saved->m_codes[CONTROL_JUMP], input::key::Space);
    EXPECT_EQ(saved->m_codes[CONTROL_PUNCH], 257u);
    EXPECT_EQ(saved->m_codes[CONTROL_ROCKET_PUNCH], 257u);
    EXPECT_EQ(saved->m_codes[CONTROL_LASER_ALT], input::key::Q);
    EXPECT_FLOAT_EQ(saved->m_sensitivity_x, -1.0f);
    EXPECT_FLOAT_EQ(saved->m_sensitivity_y, 1.0f);
}

TEST_F(OptionPages, TheGraphicsPageStepsTheResolutionDownToTheScreen) {
    // The stored resolution is step 1 and the render size is 1024x640, on a screen given to Start
    // as 1280 by 800.
    GraphicsOptions* stored = ParserProcess::LoadGraphicsOptions(&parser, true);
    stored->m_resolution = 1;
    stored->m_shadow_map_size = 0;
    stored->m_shadow_map_count = 2;
    stored->m_motion_blur = false;
    g_render_width = 1024;
    g_render_height = 640;
    Start("Menu", 22, 1280, 800);
    Open("GraphicsOptionsButton");
    ASSERT_EQ(ui->CurrentScreen(), "Graphics Options");
    auto* resolution = Widget<SliderUIComponent>("ResolutionSlider");
    // With five steps, the slider's value at step 1 is 1/5 = 0.2.
    EXPECT_EQ(resolution->Steps(), 5);
    EXPECT_FLOAT_EQ(resolution->Value(), 0.2f);
    EXPECT_EQ(Text("ResolutionOutputText"), "1024x640");
    EXPECT_EQ(Text("ShadowMapSizeOutputText"), "LOW");
    EXPECT_EQ(Text("ShadowMapCountOutputText"), "HIGH");
    EXPECT_FALSE(Widget<CheckBoxUIComponent>("MotionBlurCheckBox")->IsChecked());

    resolution->SetStep(5); // 1920x1200, wider than the screen
    const std::size_t before = renderer.received.size();
    Click("ApplyButton");
    std::vector<u32> sent;
    // Text display messages are dropped, leaving the settings Apply sends, whose order is checked
    // exactly.
    for (u32 type : TypesFrom(renderer, before)) {
        if (type != MSG_GRAPHICS_DISPLAY_GRAPHICS_TEXT &&
            type != MSG_GRAPHICS_UNDISPLAY_GRAPHICS_TEXT) {
            sent.push_back(type);
        }
    }
    EXPECT_EQ(sent,
              (std::vector<u32>{MSG_GRAPHICS_CHANGE_RESOLUTION, MSG_GRAPHICS_ENABLE_SHADOWS,
                                MSG_GRAPHICS_SET_MOTION_BLUR_SETTING,
                                MSG_GRAPHICS_SET_THREE_DEE_SETTING, MSG_GRAPHICS_FULLSCREEN_SET}));
    // Applying step 5 on a 1280x800 screen sets the render size to 1280x800, and the slider moves
    // back to step 2, the step showing that size.
    EXPECT_EQ(g_render_width, 1280);
    EXPECT_EQ(g_render_height, 800);
    EXPECT_EQ(resolution->GetStep(), 2);
    EXPECT_EQ(Text("ResolutionOutputText"), "1280x800");
    // The choice is stored as made; only this screen holds less.
    ParserProcess again;
    // The file keeps step 5 and the untouched shadow map count of 2, although the renderer was
    // given less.
    EXPECT_EQ(ParserProcess::LoadGraphicsOptions(&again, true)->m_resolution, 5);
    EXPECT_EQ(ParserProcess::LoadGraphicsOptions(&again, true)->m_shadow_map_count, 2);
}

// A choice made on a larger screen shows as what this screen gives of it, and applying the
// page with the slider left there keeps the choice in the file.
TEST_F(OptionPages, TheGraphicsPageKeepsAChoiceLargerThanTheScreen) {
    GraphicsOptions* stored = ParserProcess::LoadGraphicsOptions(&parser, true);
    stored->m_resolution = 5;
    g_render_width = 1280;
    g_render_height = 800;
    Start("Menu", 22, 1280, 800);
    Open("GraphicsOptionsButton");
    auto* resolution = Widget<SliderUIComponent>("ResolutionSlider");
    // Stored step 5 shows as step 2, 1280x800, the largest this screen gives.
    EXPECT_EQ(resolution->GetStep(), 2);
    EXPECT_EQ(Text("ResolutionOutputText"), "1280x800");
    Widget<CheckBoxUIComponent>("MotionBlurCheckBox")->SetChecked(false);
    const std::size_t before = renderer.received.size();
    Click("ApplyButton");
    // With the slider left where Show put it, Apply sends no resolution change. The file then
    // still holds 5 rather than the shown 2, with motion blur now off.
    for (u32 type : TypesFrom(renderer, before)) {
        EXPECT_NE(type, MSG_GRAPHICS_CHANGE_RESOLUTION);
    }
    ParserProcess again;
    EXPECT_EQ(ParserProcess::LoadGraphicsOptions(&again, true)->m_resolution, 5);
    EXPECT_FALSE(ParserProcess::LoadGraphicsOptions(&again, true)->m_motion_blur);
}

TEST_F(OptionPages, TheGraphicsDefaultsLeaveTheStoredOptions) {
    Start("Menu");
    Open("GraphicsOptionsButton");
    // Default puts the resolution at step 1, shadow maps at HIGH with shadows on, 3D off and
    // fullscreen on.
    Click("DefaultButton");
    EXPECT_EQ(Widget<SliderUIComponent>("ResolutionSlider")->GetStep(), 1);
    EXPECT_EQ(Text("ShadowMapSizeOutputText"), "HIGH");
    EXPECT_TRUE(Widget<CheckBoxUIComponent>("ShadowsCheckBox")->IsChecked());
    EXPECT_FALSE(Widget<CheckBoxUIComponent>("3DCheckBox")->IsChecked());
    EXPECT_TRUE(Widget<CheckBoxUIComponent>("FullscreenCheckBox")->IsChecked());
}

TEST_F(OptionPages, ASliderKnowsItsStepsBeforeItIsPlaced) {
    // A slider made from its name alone, outside any screen, already reports its steps: 5 for the
    // resolution and 0 for a volume.
    SliderUIComponent slider("ResolutionSlider");
    EXPECT_EQ(slider.Steps(), 5);
    SliderUIComponent volume("MasterVolumeSlider");
    EXPECT_EQ(volume.Steps(), 0);
}

// ---- Key capture -------------------------------------------------------------------------

class KeyCapture : public OptionPages {
  protected:
    void StartCapture(const std::string& field) {
        Start("Menu");
        Open("ControlsOptionsButton");
        // Default runs first so each field starts from the default bindings, Laser on E and Jump
        // on Space, whatever is stored.
        Click("DefaultButton");
        const window::Point at = CentreOf(field);
        // Clicking the field both focuses it and makes it active, which is the state in which it
        // waits for a key.
        ClickAt(at.x, at.y);
        ASSERT_EQ(FocusName(), field);
        ASSERT_TRUE(ui->Focus()->IsActive());
    }
};

TEST_F(KeyCapture, AKeyTakenByAnotherActionLeavesIt) {
    StartCapture("LaserInput");
    // Space is Jump's default, so taking it for Laser empties the Jump field. One key ends the
    // capture.
    Press(input::key::Space);
    EXPECT_EQ(Text("LaserInput"), "SPACE");
    EXPECT_EQ(Text("JumpInput"), "");
    EXPECT_FALSE(ui->Focus()->IsActive());
}

TEST_F(KeyCapture, EscapeKeepsTheBinding) {
    StartCapture("LaserInput");
    // Escape ends the capture without a change: the field keeps E and stops waiting.
    Press(input::key::Escape);
    EXPECT_EQ(Text("LaserInput"), "E");
    EXPECT_FALSE(ui->Focus()->IsActive());
}

// The keys whose work is fixed (the screenshot, the pause's controls page, the console, the
// backspace, Alt of Alt+Enter) are passed over: the field waits on and takes the next key.
TEST_F(KeyCapture, TheFixedKeysAreNotTaken) {
    StartCapture("LaserInput");
    // Each fixed key is pressed in turn while the field stays active and keeps E. L, an ordinary
    // key, then ends the capture.
    for (const u8 fixed : {input::key::PrintScreen, input::key::F1, input::key::Grave,
                           input::key::Backspace, input::key::LeftAlt, input::key::RightAlt}) {
        SCOPED_TRACE(static_cast<int>(fixed));
        Press(fixed);
        EXPECT_TRUE(ui->Focus()->IsActive());
        EXPECT_EQ(Text("LaserInput"), "E");
    }
    Press(input::key::L);
    EXPECT_EQ(Text("LaserInput"), "L");
    EXPECT_FALSE(ui->Focus()->IsActive());
}

// Escape, which the field takes, leaves the page where it is.
TEST_F(KeyCapture, EscapeWhileTakingAKeyStaysOnThePage) {
    StartCapture("JumpInput");
    // The field takes Escape, so the capture ends while the current screen stays Controls Options.
    Press(input::key::Escape);
    EXPECT_FALSE(ui->Focus()->IsActive());
    EXPECT_EQ(ui->CurrentScreen(), "Controls Options");
}

TEST_F(KeyCapture, AMouseButtonIsCaptured) {
    StartCapture("JumpInput");
    Frame(); // nothing pressed: still waiting
    EXPECT_TRUE(ui->Focus()->IsActive());
    InputState snapshot;
    // Mouse button index 2 is pressed through a hand-built input snapshot and shows as MOUSE 3,
    // the same text that stored code 258 gave above.
    snapshot.m_mouse_buttons[2] = INPUT_PRESSED;
    Frame(snapshot);
    EXPECT_EQ(Text("JumpInput"), "MOUSE 3");
    EXPECT_FALSE(ui->Focus()->IsActive());
}

// ---- High scores -------------------------------------------------------------------------

class EndOfPlay : public OptionPages {
  protected:
    void EndLevel(f64 score) {
        // The end of a level reaches the UI as MSG_PLAYER_XP carrying the score, sent from the
        // logic handler to UIProcess's handler id.
        Message<f64> msg(MSG_PLAYER_XP, score);
        logic.SendMessage(&msg, UIProcess::kHandlerId);
    }
    void Type(std::initializer_list<u8> keys) {
        // Each key is followed by a frame, so the UI handles it before the next key comes.
        for (u8 key : keys) {
            Press(key);
            Frame();
        }
    }
    std::string HighscoresFile() const {
        // This reads highscores.xml from the temporary save folder as text. A missing file reads
        // as an empty string.
        std::ifstream in(home.SaveFolder() + "highscores.xml");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // This replaces the stored table with one OLD entry per score, in the order given, and saves
    // it, so each test starts from a known table.
    void Fill(std::initializer_list<f64> scores) {
        HighscoreTable* table = ParserProcess::LoadHighscores(&parser, true);
        table->m_names.clear();
        table->m_values.clear();
        for (f64 s : scores) {
            table->m_names.push_back("OLD");
            table->m_values.push_back(s);
        }
        ParserProcess::SaveHighscores(&parser);
    }
};

TEST_F(EndOfPlay, TheGameStopsTheDisplayGoesAndTheNameEntryStarts) {
    Start("Level");
    ui->ShowElement("ScoreText");
    Frame();
    const std::size_t from = log.size();
    EndLevel(12345.67);
    std::vector<Delivery> sequence;
    for (std::size_t i = from; i < log.size(); ++i) {
        const u32 t = log[i].type;
        // Object creation and text display are left out, so only the order of the remaining
        // messages is pinned down.
        if (t != MSG_LEVEL_CREATE_OBJECT && t != MSG_GRAPHICS_DISPLAY_GRAPHICS_TEXT &&
            t != MSG_GRAPHICS_UNDISPLAY_GRAPHICS_TEXT) {
            sequence.push_back(log[i]);
        }
    }
    // The order is checked exactly: the level processes are unpaused then paused, input is
    // switched to pause, the game's time step is changed, two sound groups are muted, the exposure
    // is read before the score object is deleted and set after it, and the music is paused.
    const std::vector<Delivery> expected = {{22, MSG_LEVEL_UNPAUSE_PROCESSES},
                                            {22, MSG_LEVEL_PAUSE_PROCESSES},
                                            {3, MSG_INPUT_SWITCH_PAUSE},
                                            {0, MSG_GAME_DT_MODIFIER},
                                            {2, MSG_SOUND_MUTE_GROUP},
                                            {2, MSG_SOUND_MUTE_GROUP},
                                            {1, MSG_GRAPHICS_GET_EXPOSURE_VALUE},
                                            {22, MSG_LEVEL_DELETE_OBJECT},
                                            {1, MSG_GRAPHICS_SET_EXPOSURE_VALUE},
                                            {16, MSG_PAUSE_MUSIC}};
    EXPECT_EQ(sequence, expected);
    for (GameObject* object : state->objects) {
        EXPECT_NE(object->name, "ScoreText");
    }
    EXPECT_EQ(ui->CurrentScreen(), "Highscore");
    EXPECT_TRUE(ui->IsPaused());
    // The score is shown in FormatMoney's form, the table on screen has VAN at the top, and the
    // name field holds focus, active.
    EXPECT_EQ(Text("HighscoreText"), "$12,345.67");
    EXPECT_EQ(Text("HighscoreName1Text"), "VAN");
    EXPECT_EQ(FocusName(), "HighscoreInput");
    EXPECT_TRUE(ui->Focus()->IsActive());

    // A pause trigger now changes nothing.
    Message<bool> pause(MSG_PAUSE_TRIGGER, false);
    // Once the entry has started, a pause trigger from input neither leaves the Highscore screen
    // nor unpauses.
    input.SendMessage(&pause, UIProcess::kHandlerId);
    EXPECT_EQ(ui->CurrentScreen(), "Highscore");
    EXPECT_TRUE(ui->IsPaused());
}

TEST_F(EndOfPlay, ThreeCharactersEndTheEntryAndTheScoreIsSaved) {
    // 12345.67 falls between the two stored scores.
    Fill({20000.0, 100.0});
    Start("Level");
    EndLevel(12345.67);
    Frame();
    // Space is not taken as a character, so A, 7 and C are the three that end the entry. The third
    // one saves the table and sends the game a time-step change and then a switch to Menu.
    Type({input::key::A, input::key::Digit7, input::key::Space, input::key::C});
    EXPECT_EQ(Text("HighscoreInput"), "A7C");
    const std::string file = HighscoresFile();
    EXPECT_NE(file.find("A7C"), std::string::npos) << file;
    EXPECT_NE(file.find("12345.67"), std::string::npos) << file;
    ASSERT_GE(game.received.size(), 2u);
    EXPECT_EQ(game.Types()[game.Types().size() - 2], MSG_GAME_DT_MODIFIER);
    EXPECT_EQ(game.Types().back(), MSG_GAME_SWITCH_STATE);
    EXPECT_EQ(*game.received.back().message->Payload<std::string>(), "Menu");
    // The entry happens once.
    Press(input::key::Enter);
    Type({input::key::X, input::key::Y, input::key::Z});
    ParserProcess again;
    const HighscoreTable* table = ParserProcess::LoadHighscores(&again, true);
    EXPECT_EQ(std::count(table->m_names.begin(), table->m_names.end(), "A7C"), 1);
    EXPECT_EQ(std::count(table->m_names.begin(), table->m_names.end(), "XYZ"), 0);
}

// A score that cannot be saved, on a full disk or where the table's file is a folder (no
// write replaces it, as none goes into a read-only folder), is said on the screen in place of
// the player's score, with the table showing the entry; the game stays there until a key,
// then goes back to the menu.
class UnsavedScore : public EndOfPlay {
  protected:
    // Plays to the end with the score and enters NEW, the disk full for the last letter;
    // the entry shows in the row.
    void ExpectItSaidUntilAKey(f64 score, bool fullDisk, const std::string& row) {
        Start("Level");
        EndLevel(score);
        Frame();
        // Two letters are typed with no limit. Only W, the third letter, which ends the entry and
        // saves, meets the limit when fullDisk is set.
        Type({input::key::N, input::key::E});
        {
            // The table is several times the size of the lines logged meanwhile.
            const ScopedFileSizeLimit disk(fullDisk ? 64 : RLIM_INFINITY);
            Press(input::key::W);
        }
        // The failure message takes the place of the score text. The row still shows NEW, and the
        // field stays active on the Highscore screen.
        EXPECT_EQ(Text("HighscoreText"), HighscoreEntry::kNotSavedText);
        EXPECT_EQ(Text(row), "NEW");
        EXPECT_EQ(ui->CurrentScreen(), "Highscore");
        EXPECT_TRUE(ui->Focus()->IsActive());
        const std::size_t sentBefore = game.received.size();
        // Thirty frames without a key must not leave the screen.
        for (int frame = 0; frame < 30; ++frame) {
            Frame();
        }
        EXPECT_EQ(game.received.size(), sentBefore) << "the screen waits for the player";
        // The next key, X, ends the screen instead of adding a letter. The game receives the same
        // two messages as after a saved entry, and the field goes inactive.
        Type({input::key::X});
        EXPECT_EQ(Text("HighscoreInput"), "NEW") << "the name is entered once";
        ASSERT_EQ(game.received.size(), sentBefore + 2);
        EXPECT_EQ(game.Types()[sentBefore], MSG_GAME_DT_MODIFIER);
        EXPECT_EQ(game.Types().back(), MSG_GAME_SWITCH_STATE);
        EXPECT_EQ(*game.received.back().message->Payload<std::string>(), "Menu");
        EXPECT_FALSE(ui->Focus()->IsActive());
        // A further key after that sends nothing more.
        Type({input::key::Y});
        EXPECT_EQ(game.received.size(), sentBefore + 2);
    }
};

TEST(UnsavedScoreText, IsMadeOfTheScreensLetters) {
    // Every character of the not-saved text needs a letter image. An empty path from LetterImage
    // marks a character the screen cannot show.
    for (const char c : std::string(HighscoreEntry::kNotSavedText)) {
        EXPECT_NE(asset_path::LetterImage(static_cast<unsigned char>(c)), "") << c;
    }
}

TEST_F(UnsavedScore, OnAFullDisk) {
    // 250 falls between 300 and 200, so NEW shows in the second row, while the limited write
    // leaves both OLD entries in the file.
    Fill({300.0, 200.0});
    ExpectItSaidUntilAKey(250.0, true, "HighscoreName2Text");
    ParserProcess again;
    EXPECT_EQ(ParserProcess::LoadHighscores(&again, true)->m_names,
              (std::vector<std::string>{"OLD", "OLD"}))
        << "the file as it was";
}

TEST_F(UnsavedScore, WhereTheFileIsAFolder) {
    // A folder where highscores.xml should be makes the save fail with no size limit set. Stdout
    // is captured to find the line logged on the failure.
    std::filesystem::create_directories(home.SaveFolder() + "highscores.xml");
    testing::internal::CaptureStdout();
    // Read, the folder gives the default table, whose lowest score is 39,062.50.
    ExpectItSaidUntilAKey(50000.0, false, "HighscoreName10Text");
    const std::string said = testing::internal::GetCapturedStdout();
    // The logged line names the entry and gives the score in FormatMoney's form.
    EXPECT_NE(said.find("UIProcess::HighscoreNotSaved: NEW $50,000.00\n"), std::string::npos)
        << said;
}

TEST_F(EndOfPlay, AltEnterDoesNotEndTheEntryButEnterDoes) {
    // With these three scores, 250 will fall second.
    Fill({300.0, 200.0, 100.0});
    Start("Level");
    EndLevel(250.0);
    Frame();
    Type({input::key::B});
    // Enter held together with LeftAlt in one frame is Alt+Enter, which neither ends the entry nor
    // adds a character.
    Frame(Keys({input::key::Enter, input::key::LeftAlt}));
    EXPECT_TRUE(ui->Focus()->IsActive());
    EXPECT_EQ(Text("HighscoreInput"), "B");
    Frame();
    // A plain Enter ends the entry after a single character, so B is saved in the second place
    // between 300 and 200.
    Press(input::key::Enter);
    EXPECT_FALSE(ui->Focus()->IsActive());
    ParserProcess again;
    const HighscoreTable* table = ParserProcess::LoadHighscores(&again, true);
    EXPECT_EQ(table->m_names, (std::vector<std::string>{"OLD", "B", "OLD", "OLD"}));
    EXPECT_EQ(table->m_values, (std::vector<f64>{300.0, 250.0, 200.0, 100.0}));
}

TEST_F(EndOfPlay, AFullTableKeepsTenAndTakesNoScoreEqualToItsLowest) {
    // Ten scores fill the table. 1.0 equals its lowest, so no new row is stored and the last one
    // stays OLD with 1.0.
    Fill({10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
    Start("Level");
    EndLevel(1.0);
    Frame();
    Type({input::key::L, input::key::O, input::key::W});
    {
        ParserProcess again;
        EXPECT_EQ(ParserProcess::LoadHighscores(&again, true)->m_values.back(), 1.0);
        EXPECT_EQ(ParserProcess::LoadHighscores(&again, true)->m_names.back(), "OLD");
    }
}

TEST_F(EndOfPlay, ALowScoreFillsAFreePlaceAtTheEnd) {
    // With two places filled, 0.5 is below both and is added after them.
    Fill({10, 9});
    Start("Level");
    EndLevel(0.5);
    Frame();
    Type({input::key::L, input::key::O, input::key::W});
    ParserProcess again;
    const HighscoreTable* table = ParserProcess::LoadHighscores(&again, true);
    EXPECT_EQ(table->m_names, (std::vector<std::string>{"OLD", "OLD", "LOW"}));
}

TEST_F(EndOfPlay, AHighScoreGoesBeforeTheFirstSmallerOneAndTenAreKept) {
    // 7.5 goes before 7, the first smaller value, at index 3. The table is cut back to ten, so 1
    // drops off and 2 becomes the last value.
    Fill({10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
    Start("Level");
    EndLevel(7.5);
    Frame();
    Type({input::key::N, input::key::E, input::key::W});
    ParserProcess again;
    const HighscoreTable* table = ParserProcess::LoadHighscores(&again, true);
    ASSERT_EQ(table->m_values.size(), 10u);
    EXPECT_EQ(table->m_names[3], "NEW");
    EXPECT_EQ(table->m_values[3], 7.5);
    EXPECT_EQ(table->m_values.back(), 2.0);
}

TEST_F(OptionPages, TheHighscoreDisplayShowsNamesAndMoney) {
    // The table shown here is the default one, with VAN first at $20,000,000.00 and $39,062.50 in
    // the tenth row.
    Start("Menu");
    Open("HighscoreButton");
    ASSERT_EQ(ui->CurrentScreen(), "Highscore Display");
    EXPECT_EQ(Text("HighscoreName1Text"), "VAN");
    EXPECT_EQ(Text("HighscoreValue1Text"), "$20,000,000.00");
    EXPECT_EQ(Text("HighscoreValue10Text"), "$39,062.50");
}

} // namespace
