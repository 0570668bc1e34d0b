// The menus built from object definitions: any game_objects.xml is read as the game reads
// it, and the menu's process shows its screens from what was read, creating the widgets of
// every type it names and laying them out, for a few frames. An input may stand for a long or
// deeply nested file (fuzz::Expanded).

#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "content/game_object_definition_map.h"
#include "content/parser_process.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/message_router.h"
#include "fuzz/fuzz_support.h"
#include "game/game_state.h"
#include "game/handler_id.h"
#include "ui/ui_process.h"

namespace {

// The menu state without renderer, sound or input: widgets get their UI components and no
// looks.
class MenuOfDefinitions : public GameState {
  public:
    MenuOfDefinitions(ParserProcess* parser, MessageRouter* root)
        : GameState("Menu", nullptr, nullptr, nullptr, nullptr, parser, root) {
        SetStateId(TakeScreenStateId());
    }
};

constexpr const char* kScreens[] = {
    "Main",          "Options",   "Graphics Options", "Controls Options",
    "Sound Options", "Main Play", "In-Game",          "Highscore Display"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Widgets whose looks have no process are reported; here that is every one.
    GameObject::SetReporter([](const char*) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ParserProcess parser;
    const std::string text = fuzz::Expanded(data, size, fuzz::kPastDefinitionsLimit);
    ReadGameObjectDefinitions(text.data(), text.size(), parser.m_definitions);
    MessageRouter root;
    MenuOfDefinitions menu(&parser, &root);
    menu.m_definitions = parser.m_definitions;
    const boost::shared_ptr<UIProcess> ui(new UIProcess("Menu", menu.m_state_id, &parser));
    menu.AddProcess(ui, HANDLER_UI_PROCESS);
    for (const ComponentType type :
         {ComponentType::UIElement, ComponentType::UIButton, ComponentType::UICheckBox,
          ComponentType::UISlider, ComponentType::UIDropDown, ComponentType::UIText,
          ComponentType::UIInput}) {
        menu.SetComponentProcess(type, ui.get());
    }
    for (const char* screen : kScreens) {
        ui->ShowScreen(screen);
        menu.UpdateAllProcesses(0.05f);
        menu.UpdateAllProcesses(0.05f);
    }
    menu.DestroyObjects();
    menu.RemoveAllProcesses();
    return 0;
}
