#include "ui/ui_screens.h"

#include <algorithm>
#include <utility>

#include "core/message.h"
#include "ui/ui_messenger.h"

namespace {

void AppendHighscoreRows(std::vector<std::string>& elements) {
    elements.insert(elements.end(), HighscoreNames().begin(), HighscoreNames().end());
    elements.insert(elements.end(), HighscoreValues().begin(), HighscoreValues().end());
}

} // namespace

const std::array<const char*, 10>& HighscoreNames() {
    static const std::array<const char*, 10> names = {
        "HighscoreName1Text", "HighscoreName2Text", "HighscoreName3Text", "HighscoreName4Text",
        "HighscoreName5Text", "HighscoreName6Text", "HighscoreName7Text", "HighscoreName8Text",
        "HighscoreName9Text", "HighscoreName10Text"};
    return names;
}

const std::array<const char*, 10>& HighscoreValues() {
    static const std::array<const char*, 10> values = {
        "HighscoreValue1Text", "HighscoreValue2Text", "HighscoreValue3Text", "HighscoreValue4Text",
        "HighscoreValue5Text", "HighscoreValue6Text", "HighscoreValue7Text", "HighscoreValue8Text",
        "HighscoreValue9Text", "HighscoreValue10Text"};
    return values;
}

std::vector<ScreenRecord> BuildScreenTable() {
    std::vector<ScreenRecord> screens = {
        {"In-Game",
         "ReturnToGameButton",
         {"ReturnToGameButton", "ReturnToMenuButton", "HowToPlayButton", "FullscreenButton",
          "3DButton", "OptionsButton", "QuitButton"}},
        {"In-Game Quit", "DeconfirmQuitButton", {"ConfirmQuitButton", "DeconfirmQuitButton"}},
        // The level editor is entered from the main screen too.
        {"Main",
         "PlayButton",
         {"PlayButton", "FullscreenButton", "3DButton", "OptionsButton", "QuitButton",
          "LevelEditorButton"}},
        {"Options",
         "GraphicsOptionsButton",
         {"GraphicsOptionsButton", "ControlsOptionsButton", "SoundOptionsButton", "HighscoreButton",
          "OptionsReturnButton"}},
        {"Graphics Options",
         "ResolutionSlider",
         {"ResolutionText",
          "ResolutionSlider",
          "ResolutionOutputText",
          "ShadowMapSizeText",
          "ShadowMapSizeSlider",
          "ShadowMapSizeOutputText",
          "ShadowMapCountText",
          "ShadowMapCountSlider",
          "ShadowMapCountOutputText",
          "ShadowsText",
          "ShadowsCheckBox",
          "MotionBlurText",
          "MotionBlurCheckBox",
          "3DText",
          "3DWarningText",
          "3DCheckBox",
          "FullscreenText",
          "FullscreenCheckBox",
          "ShadowMapWarningText",
          "ApplyButton",
          "DefaultButton",
          "CancelButton"}},
        {"Controls Options",
         "InvertYAxisCheckBox",
         {"InvertYAxisText",
          "InvertYAxisCheckBox",
          "InvertXAxisText",
          "InvertXAxisCheckBox",
          "SensitivityText",
          "SensitivitySlider",
          "SensitivityOutputText",
          "MoveForwardText",
          "MoveForwardInput",
          "MoveBackwardText",
          "MoveBackwardInput",
          "MoveLeftText",
          "MoveLeftInput",
          "MoveRightText",
          "MoveRightInput",
          "GrabThrowText",
          "GrabThrowInput",
          "PunchText",
          "PunchInput",
          "JumpText",
          "JumpInput",
          "LaserText",
          "LaserInput",
          "LaserAltText",
          "LaserAltInput",
          "ApplyButton",
          "DefaultButton",
          "CancelButton"}},
        {"Sound Options",
         "MasterVolumeSlider",
         {"MasterVolumeText", "MasterVolumeSlider", "MasterVolumeOutputText", "SoundFXVolumeText",
          "SoundFXVolumeSlider", "SoundFXVolumeOutputText", "MusicVolumeText", "MusicVolumeSlider",
          "MusicVolumeOutputText", "ApplyButton", "DefaultButton", "CancelButton"}},
        {"Main Quit", "DeconfirmQuitButton", {"ConfirmQuitButton", "DeconfirmQuitButton"}},
        {"Main Play",
         "PlayFeatureFilmButton",
         {"PlayFeatureFilmButton", "PlayEndlessButton", "TutorialButton", "PlayReturnButton"}},
        // The controls picture has no widget: any key leaves it.
        {"Display Controls", "", {"Controls"}},
        // The name field and the way back take the keyboard as the tables show.
        {"Highscore", "HighscoreInput", {}},
        {"Highscore Display", "CancelButton", {}},
    };
    std::vector<std::string>& entry = screens[10].m_elements;
    AppendHighscoreRows(entry);
    entry.push_back("HighscoreInput");
    entry.push_back("HighscoreText");
    std::vector<std::string>& display = screens[11].m_elements;
    AppendHighscoreRows(display);
    display.push_back("CancelButton");
    return screens;
}

UIScreens::UIScreens(const UIMessenger& messenger, u32 stateHandlerId)
    : m_messenger(messenger), m_state_handler_id(stateHandlerId), m_table(BuildScreenTable()) {}

const ScreenRecord* UIScreens::Find(const std::string& name) const {
    const auto record = std::find_if(m_table.begin(), m_table.end(),
                                     [&](const ScreenRecord& r) { return r.m_name == name; });
    return record != m_table.end() ? &*record : nullptr;
}

GameObject* UIScreens::ShowElement(const std::string& elementName) {
    m_last_created = nullptr;
    // The state answers with MSG_LEVEL_OBJECT_CREATED before the send returns.
    m_messenger.Send(MSG_LEVEL_CREATE_OBJECT, elementName, m_state_handler_id);
    if (m_last_created != nullptr) {
        m_objects.push_back(m_last_created);
    }
    return m_last_created;
}

void UIScreens::Hide() {
    const std::vector<GameObject*> objects = std::move(m_objects);
    m_objects.clear();
    for (GameObject* object : objects) {
        m_messenger.Send(MSG_LEVEL_DELETE_OBJECT, object, m_state_handler_id);
    }
}
