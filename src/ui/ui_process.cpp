/*
 * Runs one game state's UI: it creates widget components from stream parameters, shows screens and
 * drives the frame. The first Update only initializes: it sends the window queries and starts the
 * credits or shows "Main". Each later frame with input reads the cursor, lets HandleFocus edit,
 * drag, hover and move the focus, and then either presses the screen's way back on Escape or runs
 * the state's logic. Every frame then places new components, logs focus changes and consumes the
 * click. HandleMessage feeds the input snapshot, the window, the pause, the score texts and the
 * values the parts read.
 */
#include "ui/ui_process.h"

#include <algorithm>
#include <utility>

#include "audio/sound_instance.h"
#include "content/object_types.h"
#include "core/game_object.h"
#include "core/globals.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "core/stream_map.h"
#include "game/input_state.h"
#include "game/shell_globals.h"
#include "graphics/video_manager.h"
#include "platform/input/keys.h"
#include "platform/system/log.h"
#include "platform/window/screen.h"
#include "ui/ui_component.h"
#include "ui/widget_graphics.h"
#include "ui/widget_lookup.h"

namespace {

constexpr u32 kGameId = HANDLER_GAME;
constexpr u32 kRendererId = HANDLER_GRAPHICS_PROCESS;
constexpr u32 kInputId = HANDLER_INPUT_CONTROLS;

// The screens that advance to the next state on any key or button.
struct IntroStep {
    const char* m_state;
    const char* m_next;
};
// RunState compares the state name against every row. The Credits row leads back to the menu
// state, and the credits music also advances in that state.
constexpr IntroStep kIntroSteps[] = {
    {"Vantrel", "Team Logo"},   {"Team Logo", "Physx Logo"},        {"Physx Logo", "Logo"},
    {"Logo", "Loading Screen"}, {"Credits", UIProcess::kMenuState},
};

} // namespace

// Members are built in declaration order, so m_messenger exists before the screens, pages and high
// scores that receive it; the graphics start as the one that writes nothing.
UIProcess::UIProcess(std::string stateName, u32 stateHandlerId, ParserProcess* options)
    : m_state_name(std::move(stateName)), m_state_handler_id(stateHandlerId), m_messenger(*this),
      m_screens(m_messenger, stateHandlerId), m_pages(m_components, options, m_messenger),
      m_highscores(m_components, options, m_messenger), m_graphics(&WidgetGraphics::None()) {}

void UIProcess::SetGraphics(WidgetGraphics* graphics) {
    m_graphics = graphics != nullptr ? graphics : &WidgetGraphics::None();
}

// ---- Components --------------------------------------------------------------------------

Component* UIProcess::CreateComponent(StreamMap* parameters) {
    ComponentHeader header;
    // A missing stream or an unreadable header creates nothing, and m_components_added stays
    // unchanged.
    if (parameters == nullptr || !header.Read(parameters)) {
        return nullptr;
    }
    const std::string& name = header.m_object_type;
    UIComponent* made = nullptr;
    switch (header.Type()) {
    case ComponentType::UIButton:
        made = m_components.Create<ButtonUIComponent>(this, name);
        break;
    case ComponentType::UICheckBox:
        made = m_components.Create<CheckBoxUIComponent>(this, name);
        break;
    case ComponentType::UISlider:
        made = m_components.Create<SliderUIComponent>(this, name);
        break;
    case ComponentType::UIText:
    case ComponentType::UIInput: {
        // The initial text follows the header; a definition without one starts empty.
        std::string text;
        parameters->ReadString(text);
        if (header.Type() == ComponentType::UIText) {
            made = m_components.Create<TextUIComponent>(this, name, text);
        } else {
            made = m_components.Create<InputUIComponent>(this, name, text);
        }
        break;
    }
    case ComponentType::UIElement:
        made = m_components.Create<UIComponent>(this, name);
        break;
    default:
        return nullptr;
    }
    // InitializeNewComponents checks this flag; setting it makes the next call place every
    // component.
    m_components_added = true;
    return made;
}

void UIProcess::RemoveComponent(Component* component) {
    // The focus and every neighbour link are cleared before the base class removes the component,
    // so none of them points at it afterwards.
    m_focus.Forget(m_components, component);
    ComponentListProcess::RemoveComponent(component);
}

UIComponent* UIProcess::FindWidget(GameObject* object) const {
    return WidgetOf(object);
}

UIComponent* UIProcess::FindComponentByObjectName(const std::string& name) const {
    return FindByObjectName(m_components, name);
}

void UIProcess::InitializeNewComponents() {
    if (!m_components_added) {
        return;
    }
    // InitializeByName runs for every component in the list, not only the new ones, so the
    // existing ones are placed again whenever any was added.
    for (std::size_t i = 0; i < m_components.Size(); ++i) {
        static_cast<UIComponent*>(m_components.At(i))->InitializeByName();
    }
    m_components_added = false;
}

// ---- Screens -----------------------------------------------------------------------------

void UIProcess::ShowScreen(const std::string& name) {
    const ScreenRecord* record = m_screens.Find(name);
    if (record == nullptr) {
        return;
    }
    m_screens.SetCurrent(name);
    // The log tells a scripted player which screen its keys now reach.
    sys::Log() << "UIProcess::ShowScreen: " << name;
    // HideScreen clears the focus. After it, the focus is set only when the record's focus element
    // actually produced an object, so a screen whose focus element fails has no focus.
    HideScreen();
    for (const std::string& element : record->m_elements) {
        GameObject* made = m_screens.ShowElement(element);
        if (element == record->m_focus && made != nullptr) {
            m_focus.SetFocus(WidgetOf(made));
        }
    }
    // Neighbours are found from where the widgets sit, so the new ones are placed first.
    InitializeNewComponents();
    LinkNavigation();
}

void UIProcess::HideScreen() {
    m_screens.Hide();
    m_focus.SetFocus(nullptr);
}

void UIProcess::ShowElement(const std::string& elementName) {
    m_screens.ShowElement(elementName);
}

void UIProcess::LinkNavigation() {
    UIFocus::Link(m_screens.Objects());
}

// ---- Frame -------------------------------------------------------------------------------

void UIProcess::Initialize() {
    // Sends are synchronous, so the windowed answer and the window handle reach HandleMessage
    // before Initialize goes on.
    m_messenger.Send<MSG_GRAPHICS_CHECK_WINDOWED>(kRendererId);
    // Sent bare (NoPayload) as a request; the reply carrying the window is taken in the
    // MSG_GAME_HWND case of HandleMessage.
    m_messenger.Send<MSG_GAME_HWND, NoPayload>(kGameId);
    m_messenger.Send<MSG_GAME_SET_WINDOW_FOCUS>(kGameId);
    if (m_state_name == kCreditsState) {
        m_credits.Start(m_messenger);
    } else if (m_state_name == kMenuState) {
        ShowScreen("Main");
    }
}

void UIProcess::Update(float dt) {
    // The first frame returns before m_skip_input is cleared, so the second frame also handles no
    // input.
    if (m_first_update) {
        Initialize();
        m_first_update = false;
        ComponentListProcess::Update(dt);
        return;
    }
    if (!m_skip_input) {
        // A field that had the keyboard before this frame takes Escape itself.
        const bool fieldHadKeys = m_focus.Edited() != nullptr;
        const UIFocus::Cursor cursor = m_focus.ReadCursor();
        const bool justReleased = HandleFocus(dt, cursor);
        if (m_state_name == kMenuState && !fieldHadKeys &&
            m_focus.Input().KeyPressed(input::key::Escape)) {
            // Escape presses the screen's way back. (In a level the input process turns it
            // into a pause trigger, which TogglePause takes.)
            MenuAction(BackElement(m_screens.Current()));
        } else {
            RunState(dt, cursor, justReleased);
        }
    }
    // These steps run on skipped frames too, so components created by this frame's actions are
    // placed before the next frame.
    InitializeNewComponents();
    m_focus.LogChange();
    m_focus.Input().UseClick();
    m_skip_input = false;
}

bool UIProcess::HandleFocus(float dt, const UIFocus::Cursor& cursor) {
    bool justReleased = false;
    if (UIComponent* edited = m_focus.Edited()) {
        m_focus.DragEdited(dt, cursor);
        // Input fields never reach EndEditOnRelease: the high-score name field goes to the name
        // entry, and any other input field goes to key capture, which then deal with their own
        // input.
        if (ObjectName(edited) == HighscoreEntry::kInputElement) {
            EnterHighscoreName();
        } else if (dynamic_cast<InputUIComponent*>(edited) != nullptr) {
            CaptureKeyBinding();
        } else {
            m_focus.EndEditOnRelease(cursor);
        }
        m_pages.RefreshSliderOutput(edited);
        // True only when the edited widget went inactive during this frame; Activate then ignores
        // the same key or click, so the edit is not restarted at once.
        justReleased = !edited->IsActive();
        if (const auto* slider = dynamic_cast<const SliderUIComponent*>(edited);
            slider != nullptr && justReleased) {
            sys::Log() << "UIProcess::SliderSet: " << ObjectName(edited) << ' ' << slider->Value();
        }
    }
    // Hover and arrows run after the edit step, so a widget released above no longer blocks them
    // in this frame.
    m_focus.UpdateAndHover(m_components, dt, cursor);
    m_focus.FollowArrows();
    m_focus.HighlightIfEdited();
    return justReleased;
}

void UIProcess::RunState(float dt, const UIFocus::Cursor& cursor, bool justReleased) {
    if (m_state_name == kMenuState) {
        MenuAction(m_focus.Activate(justReleased, cursor));
        VideoManager* videos = VideoManager::Instance();
        // When the video manager's Update returns false, the intro video is restarted.
        if (!videos->Update(dt)) {
            videos->Restart(asset_path::kIntroVideo);
        }
        m_focus.Highlight();
    } else if (m_state_name == kLevelState) {
        // While the level runs unpaused, the cursor is hidden every frame.
        if (!m_paused) {
            m_messenger.Send<MSG_INPUT_DISPLAY_CURSOR>(false, kInputId);
        } else {
            RunPauseMenu(cursor, justReleased);
        }
    } else if (m_state_name == "Controls") {
        AdvanceOnInput(LevelPath);
    } else {
        for (const IntroStep& step : kIntroSteps) {
            if (m_state_name == step.m_state) {
                AdvanceOnInput(step.m_next);
            }
        }
        if (m_state_name == kCreditsState) {
            m_credits.Advance(dt);
        }
    }
}

void UIProcess::RunPauseMenu(const UIFocus::Cursor& cursor, bool justReleased) {
    // On the controls display, any key or button returns to "In-Game" with the cursor hidden.
    // Elsewhere the cursor shows, and activations go through the pause action table.
    if (m_screens.Current() == "Display Controls") {
        m_messenger.Send<MSG_INPUT_DISPLAY_CURSOR>(false, kInputId);
        if (FirstPressedInput() != 0) {
            ShowScreen("In-Game");
        }
    } else {
        m_messenger.Send<MSG_INPUT_DISPLAY_CURSOR>(true, kInputId);
        InGameAction(m_focus.Activate(justReleased, cursor));
    }
    m_focus.Highlight();
}

void UIProcess::CaptureKeyBinding() {
    if (auto* field = dynamic_cast<InputUIComponent*>(m_focus.Focused())) {
        m_pages.CaptureKeyBinding(*field, m_focus.Input());
    }
}

void UIProcess::EnterHighscoreName() {
    if (auto* field = dynamic_cast<InputUIComponent*>(m_focus.Focused())) {
        m_highscores.EnterName(*field, m_focus.Input());
    }
}

// ---- Messages ----------------------------------------------------------------------------

void UIProcess::FollowWindowMode(bool windowed) {
    // Full screen takes the display size and windowed takes the render size; negative values clamp
    // to 0 before the unsigned cast. The pages receive the full-screen flag, the inverse of
    // windowed.
    if (!windowed) {
        const window::ScreenMetrics screen = window::GetScreenMetrics();
        m_window_width = static_cast<u32>(std::max(screen.width, 0));
        m_window_height = static_cast<u32>(std::max(screen.height, 0));
    } else {
        m_window_width = static_cast<u32>(std::max(g_render_width, 0));
        m_window_height = static_cast<u32>(std::max(g_render_height, 0));
    }
    m_pages.FollowWindowMode(!windowed);
}

void UIProcess::HandleMessage(BaseMessage* msg, u32) {
    switch (msg->type) {
    case MSG_GRAPHICS_WINDOWED:
        FollowWindowMode(ValueFor<MSG_GRAPHICS_WINDOWED>(*msg, true));
        break;
    case MSG_PLAYER_HEALTH:
        m_player_health = ValueFor<MSG_PLAYER_HEALTH>(*msg, m_player_health);
        break;
    case MSG_MENU_INPUT:
        // Menu input and level input both replace the same snapshot that the focus reads.
        if (const InputState* input = PayloadFor<MSG_MENU_INPUT>(*msg)) {
            m_focus.Input().Set(*input);
        }
        break;
    case MSG_INPUT_STATE:
        if (const InputState* input = PayloadFor<MSG_INPUT_STATE>(*msg)) {
            m_focus.Input().Set(*input);
        }
        break;
    case MSG_GAME_HWND:
        if (window::Window* const* window = PayloadFor<MSG_GAME_HWND, window::Window*>(*msg)) {
            m_focus.SetWindow(*window);
        }
        break;
    case MSG_PAUSE_TRIGGER:
        TogglePause(ValueFor<MSG_PAUSE_TRIGGER>(*msg, false));
        break;
    case MSG_PLAYER_XP:
        if (const f64* score = PayloadFor<MSG_PLAYER_XP>(*msg)) {
            EndOfPlay(*score);
        }
        break;
    case MSG_LEVEL_OBJECT_CREATED:
        if (GameObject* const* object = PayloadFor<MSG_LEVEL_OBJECT_CREATED>(*msg)) {
            m_screens.NoteCreated(*object);
        }
        break;
    case MSG_SOUND_INSTANCE:
        if (SoundInstance* const* instance = PayloadFor<MSG_SOUND_INSTANCE>(*msg)) {
            m_credits.NoteReply(*instance);
        }
        break;
    case MSG_GRAPHICS_EXPOSURE_VALUE:
        m_level_exposure = ValueFor<MSG_GRAPHICS_EXPOSURE_VALUE>(*msg, m_level_exposure);
        break;
    case MSG_BUILDING_COUNT:
        if (const std::string* text = PayloadFor<MSG_BUILDING_COUNT>(*msg)) {
            // Every text component whose object has the score name gets the count, so duplicates
            // all update.
            for (std::size_t i = 0; i < m_components.Size(); ++i) {
                auto* score = dynamic_cast<TextUIComponent*>(m_components.At(i));
                if (score != nullptr && ObjectName(score) == object_type::kScoreText) {
                    score->SetText(*text);
                }
            }
        }
        break;
    default:
        break;
    }
}
