/*
 * Holds one static placement table per widget class and answers lookups by element name. Each
 * entry is built from small helpers: At sets the name and centre, and Sized, Scaled and Stepped
 * overwrite size, scale or slider steps on a copy. Every field left untouched stays zero, which
 * means the class default. The tables are built once, on the first FindPlacement call, and the
 * pointers handed out stay valid until exit.
 */
#include "ui/widget_placements.h"

#include <vector>

#include "content/object_types.h"
#include "ui/ui_screens.h"

namespace {
// Menu buttons stand in one column of seven rows.
constexpr f32 kColumn = 0.87f;
// Gives row k's centre in usable heights. Row(0) is 0.30796874 and each row adds 0.1015625, so
// Row(2) is 0.51109374 and Row(6), the lowest, is 0.91734374.
constexpr f32 Row(int k) {
    return 0.30796874f + static_cast<f32>(k) * 0.1015625f;
}

// m_name keeps the pointer, not a copy, so the string passed must outlive the static tables.
WidgetPlacement At(const char* name, f32 x, f32 y, f32 z = 0.0f) {
    WidgetPlacement p{name};
    p.m_x = x;
    p.m_y = y;
    p.m_z = z;
    return p;
}

// Size and scale default to zero here, and a zero keeps the class default, so the three-argument
// form changes only the size.
WidgetPlacement Sized(WidgetPlacement p, f32 width, f32 height, f32 scaleX = 0.0f,
                      f32 scaleY = 0.0f) {
    p.m_width = width;
    p.m_height = height;
    p.m_scale_x = scaleX;
    p.m_scale_y = scaleY;
    return p;
}

WidgetPlacement Scaled(WidgetPlacement p, f32 scaleX, f32 scaleY) {
    p.m_scale_x = scaleX;
    p.m_scale_y = scaleY;
    return p;
}

WidgetPlacement Stepped(WidgetPlacement p, f32 width, i32 steps) {
    p.m_width = width;
    p.m_steps = steps;
    return p;
}

// Holds full-window pieces and logos. Black and White alone take z 1.0 and are 16 by 16, scaled
// 1024 times each way; the rest keep z 0 and set only their pixel size.
std::vector<WidgetPlacement> Elements() {
    return {
        Sized(At(object_type::kBlack, 0.5f, 0.5f, 1.0f), 16.0f, 16.0f, 1024.0f, 1024.0f),
        Sized(At(object_type::kWhite, 0.5f, 0.5f, 1.0f), 16.0f, 16.0f, 1024.0f, 1024.0f),
        Sized(At(object_type::kVantrelLogo, 0.5f, 0.4f), 984.0f, 246.0f),
        Sized(At(object_type::kCopyright, 0.5f, 0.75f), 745.0f, 41.0f),
        Sized(At(object_type::kTeamLogo, 0.5f, 0.5f), 1024.0f, 640.0f),
        Sized(At(object_type::kPhysxLogo, 0.5f, 0.5f), 400.0f, 140.0f),
        Sized(At(object_type::kGameLogo, 0.5f, 0.5f), 1024.0f, 640.0f),
        Sized(At(object_type::kControls, 0.5f, 0.5f), 1024.0f, 640.0f),
        Sized(At(object_type::kLoading, 0.5f, 0.925f), 140.0f, 40.0f),
    };
}

std::vector<WidgetPlacement> Buttons() {
    // Buttons of different screens share rows: HowToPlay (In-Game) and Play (Main) both take
    // Row(2). Apply, Default and Cancel sit at a quarter, half and three quarters of the width
    // along y 0.9.
    return {
        At(object_type::kReturnToGameButton, kColumn, Row(0)),
        At(object_type::kReturnToMenuButton, kColumn, Row(1)),
        At(object_type::kHowToPlayButton, kColumn, Row(2)),
        At(object_type::kPlayButton, kColumn, Row(2)),
        At(object_type::kFullscreenButton, kColumn, Row(3)),
        At(object_type::k3DButton, kColumn, Row(4)),
        At(object_type::kOptionsButton, kColumn, Row(5)),
        At(object_type::kQuitButton, kColumn, Row(6)),
        At(object_type::kConfirmQuitButton, kColumn, Row(5)),
        At(object_type::kDeconfirmQuitButton, kColumn, Row(6)),
        At(object_type::kPlayFeatureFilmButton, kColumn, Row(3)),
        At(object_type::kPlayEndlessButton, kColumn, Row(4)),
        At(object_type::kTutorialButton, kColumn, Row(5)),
        At(object_type::kPlayReturnButton, kColumn, Row(6)),
        At(object_type::kGraphicsOptionsButton, kColumn, Row(2)),
        At(object_type::kControlsOptionsButton, kColumn, Row(3)),
        At(object_type::kSoundOptionsButton, kColumn, Row(4)),
        At(object_type::kHighscoreButton, kColumn, Row(5)),
        At(object_type::kOptionsReturnButton, kColumn, Row(6)),
        At(object_type::kConfigureControlsButton, 0.5f, 0.4f),
        At(object_type::kApplyButton, 0.25f, 0.9f),
        At(object_type::kDefaultButton, 0.5f, 0.9f),
        At(object_type::kCancelButton, 0.75f, 0.9f),
        // The editor's entry sits below the play button's row, between it and the others.
        At(object_type::kLevelEditorButton, kColumn, Row(1)),
    };
}

// Resolution and the two shadow-map sliders snap to 6, 3 and 3 positions at width 200. Sensitivity
// and the three volumes are 400 wide and continuous (steps 0).
std::vector<WidgetPlacement> Sliders() {
    return {
        Stepped(At(object_type::kResolutionSlider, 0.7f, 0.1f), 200.0f, 6),
        Stepped(At(object_type::kShadowMapSizeSlider, 0.7f, 0.2f), 200.0f, 3),
        Stepped(At(object_type::kShadowMapCountSlider, 0.7f, 0.3f), 200.0f, 3),
        Stepped(At(object_type::kSensitivitySlider, 0.675f, 0.1f), 400.0f, 0),
        Stepped(At(object_type::kMasterVolumeSlider, 0.65f, 0.2f), 400.0f, 0),
        Stepped(At(object_type::kSoundFXVolumeSlider, 0.65f, 0.4f), 400.0f, 0),
        Stepped(At(object_type::kMusicVolumeSlider, 0.65f, 0.6f), 400.0f, 0),
    };
}

std::vector<WidgetPlacement> CheckBoxes() {
    // Each box sits right of its label from Texts on the same y; for example, ShadowsText is at x
    // 0.55 and its box at 0.9, both on y 0.4.
    return {
        At(object_type::kInvertYAxisCheckBox, 0.575f, 0.2f),
        At(object_type::kInvertXAxisCheckBox, 0.875f, 0.2f),
        At(object_type::kShadowsCheckBox, 0.9f, 0.4f),
        At(object_type::kMotionBlurCheckBox, 0.9f, 0.5f),
        At(object_type::kDepthOfFieldCheckBox, 0.9f, 0.6f),
        At(object_type::k3DCheckBox, 0.9f, 0.6f),
        At(object_type::kFullscreenCheckBox, 0.9f, 0.7f),
    };
}

std::vector<WidgetPlacement> Inputs() {
    // Scaled sets the box's own scale. The letter scale inside it has no helper, so it is set on
    // the copy before the copy joins the list.
    WidgetPlacement highscore = Scaled(At(object_type::kHighscoreInput, 0.325f, 0.85f), 1.4f, 1.0f);
    highscore.m_text_scale_x = 0.6f;
    highscore.m_text_scale_y = 0.5f;
    return {
        At(object_type::kMoveForwardInput, 0.575f, 0.35f),
        At(object_type::kMoveBackwardInput, 0.575f, 0.45f),
        At(object_type::kMoveLeftInput, 0.575f, 0.55f),
        At(object_type::kMoveRightInput, 0.575f, 0.65f),
        At(object_type::kGrabThrowInput, 0.9f, 0.35f),
        At(object_type::kPunchInput, 0.9f, 0.45f),
        At(object_type::kJumpInput, 0.9f, 0.55f),
        At(object_type::kLaserInput, 0.9f, 0.65f),
        At(object_type::kLaserAltInput, 0.9f, 0.75f),
        highscore,
    };
}

std::vector<WidgetPlacement> Texts() {
    std::vector<WidgetPlacement> texts = {
        Scaled(At(object_type::kResolutionText, 0.3f, 0.1f), 0.35f, 0.5f),
        Scaled(At(object_type::kResolutionOutputText, 0.825f, 0.1f), 0.25f, 0.4f),
        Scaled(At(object_type::kShadowMapSizeText, 0.3f, 0.2f), 0.3f, 0.5f),
        Scaled(At(object_type::kShadowMapSizeOutputText, 0.85f, 0.2f), 0.4f, 0.5f),
        Scaled(At(object_type::kShadowMapCountText, 0.3f, 0.3f), 0.29f, 0.5f),
        Scaled(At(object_type::kShadowMapCountOutputText, 0.85f, 0.3f), 0.4f, 0.5f),
        At(object_type::kShadowsText, 0.55f, 0.4f),
        At(object_type::kMotionBlurText, 0.55f, 0.5f),
        Scaled(At(object_type::kDepthOfFieldText, 0.55f, 0.6f), 0.35f, 0.5f),
        At(object_type::k3DText, 0.55f, 0.6f),
        Scaled(At(object_type::k3DWarningText, 0.54f, 0.64f), 0.2f, 0.2f),
        At(object_type::kFullscreenText, 0.55f, 0.7f),
        Scaled(At(object_type::kShadowMapWarningText, 0.24f, 0.8f), 0.25f, 0.35f),
        At(object_type::kInvertYAxisText, 0.35f, 0.2f),
        At(object_type::kInvertXAxisText, 0.65f, 0.2f),
        At(object_type::kSensitivityText, 0.2f, 0.1f),
        At(object_type::kSensitivityOutputText, 0.9f, 0.1f),
        Scaled(At(object_type::kMoveForwardText, 0.35f, 0.35f), 0.35f, 0.5f),
        Scaled(At(object_type::kMoveBackwardText, 0.35f, 0.45f), 0.3f, 0.5f),
        At(object_type::kMoveLeftText, 0.35f, 0.55f),
        At(object_type::kMoveRightText, 0.35f, 0.65f),
        Scaled(At(object_type::kGrabThrowText, 0.675f, 0.35f), 0.24f, 0.5f),
        At(object_type::kPunchText, 0.675f, 0.45f),
        At(object_type::kJumpText, 0.675f, 0.55f),
        At(object_type::kLaserText, 0.675f, 0.65f),
        Scaled(At(object_type::kLaserAltText, 0.675f, 0.75f), 0.275f, 0.5f),
        At(object_type::kMasterVolumeText, 0.4f, 0.1f),
        At(object_type::kMasterVolumeOutputText, 0.875f, 0.2f),
        At(object_type::kSoundFXVolumeText, 0.4f, 0.3f),
        At(object_type::kSoundFXVolumeOutputText, 0.875f, 0.4f),
        At(object_type::kMusicVolumeText, 0.4f, 0.5f),
        At(object_type::kMusicVolumeOutputText, 0.875f, 0.6f),
        Scaled(At(object_type::kScoreText, 0.025f, 0.05f), 0.5f, 0.625f),
        At(object_type::kHighscoreText, 0.45f, 0.85f),
    };
    // Adds ten score rows from rank 1 down at y = 0.05 + (i - 1) x 0.075. Rank 1 sits at 0.05 and
    // rank 10 at 0.725, above the name input and its label at 0.85.
    for (int i = 1; i <= 10; ++i) {
        const f32 y = 0.05f + static_cast<f32>(i - 1) * 0.075f;
        // Names at x 0.325 and values at x 0.425 share each row's y; the arrays are indexed from
        // 0, hence i - 1.
        texts.push_back(At(HighscoreNames()[i - 1], 0.325f, y));
        texts.push_back(At(HighscoreValues()[i - 1], 0.425f, y));
    }
    return texts;
}

const std::vector<WidgetPlacement>& Table(WidgetClass widgetClass) {
    // Builds one table per class, once, on first use. The order must match WidgetClass (Element,
    // Button, CheckBox, Slider, Text, Input) because the enum's value indexes the array; that is
    // why CheckBoxes comes before Sliders here.
    static const std::vector<WidgetPlacement> tables[] = {
        Elements(), Buttons(), CheckBoxes(), Sliders(), Texts(), Inputs(),
    };
    return tables[static_cast<int>(widgetClass)];
}

} // namespace

const WidgetPlacement* FindPlacement(WidgetClass widgetClass, const std::string& name) {
    // Searches linearly, and the first entry whose name equals the string wins; the pointer stays
    // valid because the tables are static.
    for (const WidgetPlacement& placement : Table(widgetClass)) {
        if (name == placement.m_name) {
            return &placement;
        }
    }
    return nullptr;
}
