// Every screen built from the shipped object definitions: each element exists, carries the
// widget its name promises and as many sprites as the widget's looks use.
#include <gtest/gtest.h>

#include <string>

#include "content/game_object_definition_map.h"
#include "shipped_definitions.h"
#include "ui_fixture.h"

namespace {

using ui_fixture::ShippedDefinitions;

// What an element must carry: the widget component of this type, and this many Sprite components
// on its object.
struct Expected {
    ComponentType type;
    std::size_t sprites;
};

// By the suffix of the element name, as the screens name them.
Expected ExpectedFor(const std::string& name) {
    // True when the name ends in the suffix; the size test keeps the compare start from running
    // before the string's beginning.
    const auto ends = [&](const std::string& suffix) {
        return name.size() >= suffix.size() &&
               name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    if (ends("Button")) {
        return {ComponentType::UIButton, 2};
    }
    if (ends("CheckBox")) {
        // For example "DepthOfFieldCheckBox" matches here and needs a check box with four sprites,
        // while "MasterVolumeOutputText" falls through to the text case with none.
        return {ComponentType::UICheckBox, 4};
    }
    if (ends("Slider")) {
        return {ComponentType::UISlider, 4};
    }
    if (ends("Input")) {
        return {ComponentType::UIInput, 3};
    }
    if (ends("Text")) {
        return {ComponentType::UIText, 0};
    }
    // Any other name, such as "VantrelLogo", is a plain element drawn by one sprite.
    return {ComponentType::UIElement, 1};
}

class ShippedScreens : public ui_fixture::UIFixture {
  protected:
    void SetUp() override {
        shipped = ShippedDefinitions();
        // The fixture builds from this member map, so the definitions live exactly as long as the
        // test.
        definitions = &shipped;
    }

    void ExpectBuilt(const std::string& element) {
        SCOPED_TRACE(element);
        const Expected expected = ExpectedFor(element);
        UIComponent* component = ui->FindComponentByObjectName(element);
        ASSERT_NE(component, nullptr);
        GameObject* object = component->owner;
        EXPECT_NE(object->GetComponent(expected.type), nullptr);
        std::size_t sprites = 0;
        // Sprites of one object form a chain from the first Sprite component through nextOfType;
        // counting the chain gives how many the object holds.
        for (Component* s = object->GetComponent(ComponentType::Sprite); s != nullptr;
             s = s->nextOfType) {
            ++sprites;
        }
        EXPECT_EQ(sprites, expected.sprites);
    }

    GameObjectDefinitionMap shipped;
};

TEST_F(ShippedScreens, EveryScreenIsBuiltWithTheSpritesItsWidgetsNeed) {
    Start("Menu");
    for (const ScreenRecord& screen : ui->Screens()) {
        SCOPED_TRACE(screen.m_name);
        ui->ShowScreen(screen.m_name);
        Frame();
        // Equal counts mean the screen built no object beyond its listed elements.
        EXPECT_EQ(ui->ScreenObjects().size(), screen.m_elements.size());
        for (const std::string& element : screen.m_elements) {
            ExpectBuilt(element);
        }
        // A screen that names no focus is not checked for one.
        if (!screen.m_focus.empty()) {
            EXPECT_EQ(FocusName(), screen.m_focus);
        }
    }
}

TEST_F(ShippedScreens, TheIntroScreensAndTheScoreAreDefined) {
    Start("Level", 6);
    for (const char* element :
         {"VantrelLogo", "Copyright", "White", "Black", "TeamLogo", "PhysxLogo", "GameLogo",
          "Loading", "Controls", "ScoreText", "ConfigureControlsButton", "DepthOfFieldCheckBox",
          "DepthOfFieldText"}) {
        // Each element is shown on its own and given a frame to be placed before it is checked.
        ui->ShowElement(element);
        Frame();
        ExpectBuilt(element);
    }
}

TEST_F(ShippedScreens, LabelsCarryTheirTextAndReadOutsStartEmpty) {
    Start("Menu");
    ui->ShowScreen("Sound Options");
    Frame();
    auto text = [&](const char* name) {
        return static_cast<TextUIComponent*>(ui->FindComponentByObjectName(name))->Text();
    };
    EXPECT_EQ(text("MasterVolumeText"), "MASTER VOLUME");
    // A label starts with its text from the definitions, while its readout starts empty.
    EXPECT_EQ(text("MasterVolumeOutputText"), "");
}

} // namespace
