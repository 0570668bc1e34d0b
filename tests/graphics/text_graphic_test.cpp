/*
 * Exercises the text path of the graphics process. The screen's TextGraphicManager turns a string
 * into one sprite per character it has an image for, logs each other character, and lays the
 * sprites out in equal cells between two corners. The fixture builds a GraphicsProcess and binds
 * it to a MessageRouter under its handler id. It also binds a recording component at id 22, so
 * tests can send the process display, undisplay and input messages. Standard output is captured
 * around the calls that load textures, since loading logs the letter images it cannot find.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/message.h"
#include "core/message_router.h"
#include "game/input_state.h"
#include "graphics/graphics_process.h"
#include "graphics/render_settings.h"
#include "graphics/screen_sprites.h"
#include "graphics/sprite_component.h"
#include "graphics/text_graphic.h"
#include "graphics/text_graphic_manager.h"
#include "platform/gfx/image.h"
#include "platform/gfx/texture.h"
#include "platform/input/keys.h"
#include "support/component_fixture.h"

namespace {

class TextGraphicTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The render settings are a global, so each test starts from the defaults whatever an
        // earlier test changed.
        g_render_settings = RenderSettings{};
        // The output is captured and then thrown away, which keeps the construction's log out of
        // the test run.
        testing::internal::CaptureStdout();
        graphics = std::make_unique<GraphicsProcess>(nullptr, nullptr, 0, 1024.0f, 3);
        testing::internal::GetCapturedStdout();
        // The recorder's messages to this id reach the process only because it is bound under its
        // own handler id.
        graphics->Bind(&router, GraphicsProcess::kHandlerId);
        asker.Bind(&router, 22);
    }
    void TearDown() override { graphics.reset(); }

    // Display with the log captured; the texture loading may log the letter images it cannot
    // find, so only the lines about the text are kept.
    TextGraphic* Display(const char* text, std::vector<std::string>& characterLines) {
        const float topLeft[2] = {100.0f, 50.0f};
        const float bottomRight[2] = {400.0f, 80.0f};
        testing::internal::CaptureStdout();
        TextGraphic* shown = graphics->Screen().TextGraphics().Display(text, topLeft, bottomRight);
        const std::string out = testing::internal::GetCapturedStdout();
        // Splits the capture into lines. A last line with no newline ends at npos, and start then
        // jumps to the end so the loop stops.
        std::size_t start = 0;
        while (start < out.size()) {
            const std::size_t end = out.find('\n', start);
            const std::string line = out.substr(start, end - start);
            // rfind from position 0 can only match at the start, so this keeps just the lines that
            // begin with one of the two text messages.
            if (line.rfind("invalid character", 0) == 0 || line.rfind("String provided", 0) == 0) {
                characterLines.push_back(line);
            }
            start = end == std::string::npos ? out.size() : end + 1;
        }
        return shown;
    }

    MessageRouter router;
    std::unique_ptr<GraphicsProcess> graphics;
    component_fixture::MessageRecorder asker;
};

TEST_F(TextGraphicTest, InvalidLettersAreLoggedAndTheRestFillEqualCells) {
    std::vector<std::string> lines;
    // Of the ten characters, c, o, r and e are logged. S, the colon, the space and the three
    // digits stay, so the 300-wide box gives six cells of 50, starting at x 100.
    TextGraphic* shown = Display("Score: 100", lines);
    ASSERT_NE(shown, nullptr);
    const std::vector<std::string> expected = {"invalid character 'c' in the string: Score: 100",
                                               "invalid character 'o' in the string: Score: 100",
                                               "invalid character 'r' in the string: Score: 100",
                                               "invalid character 'e' in the string: Score: 100"};
    EXPECT_EQ(lines, expected);
    ASSERT_EQ(shown->letters.size(), 6u);
    int i = 0;
    for (const SpriteComponent* letter : shown->letters) {
        EXPECT_FLOAT_EQ(letter->translation[0], 100.0f + 50.0f * static_cast<float>(i)) << i;
        EXPECT_FLOAT_EQ(letter->translation[1], 50.0f);
        ++i;
    }
    // The letters are screen sprites of the renderer.
    EXPECT_EQ(graphics->Screen().Sprites().size(), 6u);
}

TEST_F(TextGraphicTest, OnlyTheLowerCaseXHasAnImageOfItsOwn) {
    const TextGraphicManager& manager = graphics->Screen().TextGraphics();
    // Lower-case x maps to x_.png while upper-case X maps to X.png, and some punctuation maps to a
    // named file. A character with no image, such as y or 200, gives an empty name.
    EXPECT_EQ(manager.LetterFile('x'), "assets/art/x_.png");
    EXPECT_EQ(manager.LetterFile('X'), "assets/art/X.png");
    EXPECT_EQ(manager.LetterFile('2'), "assets/art/2.png");
    EXPECT_EQ(manager.LetterFile(':'), "assets/art/semicolon.png");
    EXPECT_EQ(manager.LetterFile('.'), "assets/art/period_formally_known_as_face.png");
    EXPECT_EQ(manager.LetterFile('y'), "");
    EXPECT_EQ(manager.LetterFile(200), "");

    std::vector<std::string> lines;
    // One lines vector collects both calls, so its staying empty shows that neither x nor X was
    // logged as invalid.
    EXPECT_EQ(Display("x2", lines)->letters.size(), 2u);
    EXPECT_EQ(Display("X2", lines)->letters.size(), 2u);
    EXPECT_TRUE(lines.empty());
}

TEST_F(TextGraphicTest, EmptyTextIsRefusedAndAllInvalidTextPlacesNothing) {
    std::vector<std::string> lines;
    // Empty text gives no TextGraphic and exactly one log line, the manager's kEmptyTextLog.
    EXPECT_EQ(Display("", lines), nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{TextGraphicManager::kEmptyTextLog});
    lines.clear();
    // Text whose characters are all invalid still returns a TextGraphic, but with no letters, and
    // it logs once per character.
    TextGraphic* none = Display("abc", lines);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->letters.empty());
    EXPECT_EQ(lines.size(), 3u);
}

TEST_F(TextGraphicTest, UndisplayingTwiceDeletesOnceAndTheMessagesDoBoth) {
    TextGraphicStruct request;
    request.text = "AB";
    request.topLeft[0] = 0.0f;
    request.bottomRight[0] = 20.0f;
    request.bottomRight[1] = 10.0f;
    testing::internal::CaptureStdout();
    // The display message carries a pointer to the request, and the process writes the created
    // TextGraphic back into its textGraphic field.
    Message<TextGraphicStruct*> display(MSG_GRAPHICS_DISPLAY_GRAPHICS_TEXT, &request);
    asker.SendMessage(&display, GraphicsProcess::kHandlerId);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(request.textGraphic, nullptr);
    EXPECT_EQ(graphics->Screen().Sprites().size(), 2u);
    EXPECT_EQ(graphics->Screen().TextGraphics().Texts().size(), 1u);

    // The second undisplay names a text that is already gone; it is expected to change nothing.
    for (int i = 0; i < 2; ++i) {
        Message<TextGraphic*> undisplay(MSG_GRAPHICS_UNDISPLAY_GRAPHICS_TEXT, request.textGraphic);
        asker.SendMessage(&undisplay, GraphicsProcess::kHandlerId);
    }
    EXPECT_TRUE(graphics->Screen().Sprites().empty());
    EXPECT_TRUE(graphics->Screen().TextGraphics().Texts().empty());
}

// A text's letters go in one pass over the screen's sprites; the other texts' letters and
// the other sprites stay, in their order.
TEST_F(TextGraphicTest, UndisplayingATextLeavesTheOtherSpritesInTheirOrder) {
    std::vector<std::string> lines;
    TextGraphic* first = Display("AB", lines);
    SpriteComponent* const own = graphics->Screen().AddSprite("assets/art/A.png");
    // A 5000-letter text sits between the others. Removing it must leave exactly the two letters
    // of AB, the added sprite and the two letters of CD, in that order.
    TextGraphic* longText = Display(std::string(5000, 'X').c_str(), lines);
    TextGraphic* last = Display("CD", lines);
    ASSERT_TRUE(first != nullptr && longText != nullptr && last != nullptr);
    std::vector<SpriteComponent*> expected(first->letters.begin(), first->letters.end());
    expected.push_back(own);
    expected.insert(expected.end(), last->letters.begin(), last->letters.end());
    graphics->Screen().TextGraphics().Undisplay(longText);
    EXPECT_EQ(graphics->Screen().Sprites(), expected);
    EXPECT_EQ(graphics->Screen().TextGraphics().Texts().size(), 2u);
}

TEST_F(TextGraphicTest, LayOutScalesEachLetterToItsCell) {
    gfx::Image image;
    image.width = 16;
    image.height = 32;
    image.pixels.assign(16 * 32 * 4, 255);
    auto texture = gfx::Texture::FromImage(image, false);
    TextGraphic text;
    SpriteComponent a(nullptr, texture.get());
    SpriteComponent b(nullptr, texture.get());
    text.letters = {&a, &b};
    const float topLeft[2] = {10.0f, 20.0f};
    const float bottomRight[2] = {74.0f, 36.0f};
    // Two letters in a box 64 wide and 16 high get cells of 32 by 16. The second letter starts at
    // 10 + 32 = 42, and a 16 by 32 texture is scaled by 32/16 = 2 across and 16/32 = 0.5 down.
    text.LayOut(topLeft, bottomRight);
    EXPECT_FLOAT_EQ(b.translation[0], 42.0f);
    EXPECT_FLOAT_EQ(b.translation[1], 20.0f);
    EXPECT_FLOAT_EQ(a.scaling[0], 2.0f);
    EXPECT_FLOAT_EQ(a.scaling[1], 0.5f);
}

TEST_F(TextGraphicTest, KeyTShowsMovesAndRemovesTheDebugText) {
    InputState input;
    input.m_keys[input::key::T] = INPUT_HELD;
    input.m_keys[input::key::Enter] = INPUT_PRESSED;
    Message<InputState> keys(MSG_GRAPHIC_INPUT, input);
    // The input is sent before the Update that acts on it. Holding T with Enter pressed shows the
    // four-letter debug text, with its first letter at (20, 40).
    asker.SendMessage(&keys, GraphicsProcess::kHandlerId);
    testing::internal::CaptureStdout();
    graphics->Update(0.0f);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(graphics->Screen().Sprites().size(), 4u); // "AABC"
    EXPECT_FLOAT_EQ(graphics->Screen().Sprites().front()->translation[0], 20.0f);
    EXPECT_FLOAT_EQ(graphics->Screen().Sprites().front()->translation[1], 40.0f);

    // Right for half a second moves both corners by 25.
    input.m_keys[input::key::Enter] = INPUT_UP;
    input.m_keys[input::key::Right] = INPUT_HELD;
    Message<InputState> right(MSG_GRAPHIC_INPUT, input);
    asker.SendMessage(&right, GraphicsProcess::kHandlerId);
    // A move of 25 in half a second is a speed of 50 units a second, taking x from 20 to 45.
    graphics->Update(0.5f);
    EXPECT_FLOAT_EQ(graphics->Screen().Sprites().front()->translation[0], 45.0f);

    input.m_keys[input::key::Right] = INPUT_UP;
    // Pressing Backspace removes the debug text and leaves no sprites.
    input.m_keys[input::key::Backspace] = INPUT_PRESSED;
    Message<InputState> erase(MSG_GRAPHIC_INPUT, input);
    asker.SendMessage(&erase, GraphicsProcess::kHandlerId);
    graphics->Update(0.0f);
    EXPECT_TRUE(graphics->Screen().Sprites().empty());
}

} // namespace
