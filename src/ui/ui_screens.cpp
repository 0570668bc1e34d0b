/*
 * Builds the fixed table of UI screens and keeps the objects created for the screen on display.
 * BuildScreenTable lists each screen's name, focus element and element names, and appends the
 * twenty score rows to the two highscore screens after the list is built. UIScreens holds that
 * table for its whole lifetime, so pointers from Find stay valid. ShowElement sends one creation
 * request to the state handler and relies on NoteCreated being called during that send. Each
 * object it gets back is recorded until Hide sends a delete for each one, or Forget drops them
 * without deleting.
 */
#include "ui/ui_screens.h"

#include <algorithm>
#include <utility>

#include "content/object_types.h"
#include "core/message.h"
#include "ui/ui_messenger.h"

namespace {

// Adds all ten name rows first, then all ten value rows, so the list holds names 1..10 followed by
// values 1..10; the caller appends its own widgets after them.
void AppendHighscoreRows(std::vector<std::string>& elements) {
    elements.insert(elements.end(), HighscoreNames().begin(), HighscoreNames().end());
    elements.insert(elements.end(), HighscoreValues().begin(), HighscoreValues().end());
}

} // namespace

// Built once on the first call as a function-local static, so the returned reference stays valid
// for the program's life; Texts in widget_placements indexes it 0..9 by rank minus one.
const std::array<const char*, 10>& HighscoreNames() {
    static const std::array<const char*, 10> names = {
        object_type::kHighscoreName1Text, object_type::kHighscoreName2Text,
        object_type::kHighscoreName3Text, object_type::kHighscoreName4Text,
        object_type::kHighscoreName5Text, object_type::kHighscoreName6Text,
        object_type::kHighscoreName7Text, object_type::kHighscoreName8Text,
        object_type::kHighscoreName9Text, object_type::kHighscoreName10Text};
    return names;
}

// Same shape and rank order as HighscoreNames, so index k of both arrays belongs to one row.
const std::array<const char*, 10>& HighscoreValues() {
    static const std::array<const char*, 10> values = {
        object_type::kHighscoreValue1Text, object_type::kHighscoreValue2Text,
        object_type::kHighscoreValue3Text, object_type::kHighscoreValue4Text,
        object_type::kHighscoreValue5Text, object_type::kHighscoreValue6Text,
        object_type::kHighscoreValue7Text, object_type::kHighscoreValue8Text,
        object_type::kHighscoreValue9Text, object_type::kHighscoreValue10Text};
    return values;
}

std::vector<ScreenRecord> BuildScreenTable() {
    std::vector<ScreenRecord> screens = {
        {"In-Game",
         object_type::kReturnToGameButton,
         {object_type::kReturnToGameButton, object_type::kReturnToMenuButton,
          object_type::kHowToPlayButton, object_type::kFullscreenButton, object_type::k3DButton,
          object_type::kOptionsButton, object_type::kQuitButton}},
        {"In-Game Quit",
         object_type::kDeconfirmQuitButton,
         {object_type::kConfirmQuitButton, object_type::kDeconfirmQuitButton}},
        // The level editor is entered from the main screen too.
        {"Main",
         object_type::kPlayButton,
         {object_type::kPlayButton, object_type::kFullscreenButton, object_type::k3DButton,
          object_type::kOptionsButton, object_type::kQuitButton, object_type::kLevelEditorButton}},
        {"Options",
         object_type::kGraphicsOptionsButton,
         {object_type::kGraphicsOptionsButton, object_type::kControlsOptionsButton,
          object_type::kSoundOptionsButton, object_type::kHighscoreButton,
          object_type::kOptionsReturnButton}},
        {"Graphics Options",
         object_type::kResolutionSlider,
         {object_type::kResolutionText,
          object_type::kResolutionSlider,
          object_type::kResolutionOutputText,
          object_type::kShadowMapSizeText,
          object_type::kShadowMapSizeSlider,
          object_type::kShadowMapSizeOutputText,
          object_type::kShadowMapCountText,
          object_type::kShadowMapCountSlider,
          object_type::kShadowMapCountOutputText,
          object_type::kShadowsText,
          object_type::kShadowsCheckBox,
          object_type::kMotionBlurText,
          object_type::kMotionBlurCheckBox,
          object_type::k3DText,
          object_type::k3DWarningText,
          object_type::k3DCheckBox,
          object_type::kFullscreenText,
          object_type::kFullscreenCheckBox,
          object_type::kShadowMapWarningText,
          object_type::kApplyButton,
          object_type::kDefaultButton,
          object_type::kCancelButton}},
        {"Controls Options",
         object_type::kInvertYAxisCheckBox,
         {object_type::kInvertYAxisText,
          object_type::kInvertYAxisCheckBox,
          object_type::kInvertXAxisText,
          object_type::kInvertXAxisCheckBox,
          object_type::kSensitivityText,
          object_type::kSensitivitySlider,
          object_type::kSensitivityOutputText,
          object_type::kMoveForwardText,
          object_type::kMoveForwardInput,
          object_type::kMoveBackwardText,
          object_type::kMoveBackwardInput,
          object_type::kMoveLeftText,
          object_type::kMoveLeftInput,
          object_type::kMoveRightText,
          object_type::kMoveRightInput,
          object_type::kGrabThrowText,
          object_type::kGrabThrowInput,
          object_type::kPunchText,
          object_type::kPunchInput,
          object_type::kJumpText,
          object_type::kJumpInput,
          object_type::kLaserText,
          object_type::kLaserInput,
          object_type::kLaserAltText,
          object_type::kLaserAltInput,
          object_type::kApplyButton,
          object_type::kDefaultButton,
          object_type::kCancelButton}},
        {"Sound Options",
         object_type::kMasterVolumeSlider,
         {object_type::kMasterVolumeText, object_type::kMasterVolumeSlider,
          object_type::kMasterVolumeOutputText, object_type::kSoundFXVolumeText,
          object_type::kSoundFXVolumeSlider, object_type::kSoundFXVolumeOutputText,
          object_type::kMusicVolumeText, object_type::kMusicVolumeSlider,
          object_type::kMusicVolumeOutputText, object_type::kApplyButton,
          object_type::kDefaultButton, object_type::kCancelButton}},
        {"Main Quit",
         object_type::kDeconfirmQuitButton,
         {object_type::kConfirmQuitButton, object_type::kDeconfirmQuitButton}},
        {"Main Play",
         object_type::kPlayFeatureFilmButton,
         {object_type::kPlayFeatureFilmButton, object_type::kPlayEndlessButton,
          object_type::kTutorialButton, object_type::kPlayReturnButton}},
        // The controls picture has no widget: any key leaves it.
        {"Display Controls", "", {object_type::kControls}},
        // The name field and the way back take the keyboard as the tables show.
        {"Highscore", object_type::kHighscoreInput, {}},
        {"Highscore Display", object_type::kCancelButton, {}},
    };
    // Indices 10 and 11 are the "Highscore" and "Highscore Display" records, counted from
    // "In-Game" as 0. Adding or reordering a screen before them points these at the wrong record.
    // Their lists start empty because the score rows come from the shared arrays.
    std::vector<std::string>& entry = screens[10].m_elements;
    AppendHighscoreRows(entry);
    // The entry screen ends with 22 elements: 10 names, 10 values, then the name input and its
    // label.
    entry.push_back(object_type::kHighscoreInput);
    entry.push_back(object_type::kHighscoreText);
    std::vector<std::string>& display = screens[11].m_elements;
    AppendHighscoreRows(display);
    // The display screen ends with 21: the 20 rows and the way back.
    display.push_back(object_type::kCancelButton);
    return screens;
}

UIScreens::UIScreens(const UIMessenger& messenger, u32 stateHandlerId)
    : m_messenger(messenger), m_state_handler_id(stateHandlerId), m_table(BuildScreenTable()) {}

// Searches linearly in table order, and the first record with the name wins. The returned pointer
// points into m_table, which is const and so never changes after construction.
const ScreenRecord* UIScreens::Find(const std::string& name) const {
    const auto record = std::find_if(m_table.begin(), m_table.end(),
                                     [&](const ScreenRecord& r) { return r.m_name == name; });
    return record != m_table.end() ? &*record : nullptr;
}

GameObject* UIScreens::ShowElement(const std::string& elementName) {
    // Cleared first, so a request the state cannot satisfy leaves null here instead of the
    // previous element's object, which would otherwise be recorded twice.
    m_last_created = nullptr;
    // The state answers with MSG_LEVEL_OBJECT_CREATED before the send returns.
    m_messenger.Send<MSG_LEVEL_CREATE_OBJECT>(elementName, m_state_handler_id);
    // Only objects that actually came back are tracked, so Hide never sends a delete for null.
    if (m_last_created != nullptr) {
        m_objects.push_back(m_last_created);
    }
    return m_last_created;
}

void UIScreens::Hide() {
    // The list is moved out and emptied before any delete goes out. Iteration then runs over a
    // local copy that no send can change, and m_objects is already empty while the deletes run.
    // clear() is needed because a moved-from vector is only guaranteed valid, not empty.
    const std::vector<GameObject*> objects = std::move(m_objects);
    m_objects.clear();
    for (GameObject* object : objects) {
        m_messenger.Send<MSG_LEVEL_DELETE_OBJECT>(object, m_state_handler_id);
    }
}
