#pragma once
// What the renderer draws on the screen over the picture: the "Sprite" components, the
// letters of displayed texts (and the debug text of key T), drawn every frame larger depth
// first, and the status line in the large screen font.

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "graphics/screen_fonts.h"

namespace gfx {
class Device;
}

class Component;
class ComponentProcess;
class GraphicsMessageTable;
class RendererResources;
class SpriteBatch;
class SpriteComponent;
class StreamMap;
class TextGraphic;
class TextGraphicManager;
struct InputState;

class ScreenSprites {
  public:
    // process: the owner the sprites are handed back to.
    ScreenSprites(ComponentProcess& process, RendererResources& resources);
    ~ScreenSprites();
    ScreenSprites(const ScreenSprites&) = delete;
    ScreenSprites& operator=(const ScreenSprites&) = delete;

    // MSG_BUILDING_COUNT (the status line), MSG_GRAPHICS_DISPLAY_GRAPHICS_TEXT and
    // MSG_GRAPHICS_UNDISPLAY_GRAPHICS_TEXT.
    void RegisterMessages(GraphicsMessageTable& table);
    // The fonts from the art package; the game goes on without them.
    void LoadFonts();

    // A "Sprite" component with the texture the stream names.
    SpriteComponent* CreateSpriteComponent(StreamMap* stream);
    // Takes a sprite into the list drawn every frame; RemoveSprite deletes it again.
    void AddSprite(SpriteComponent* sprite);
    // A new sprite of the cached texture, taken into the list.
    SpriteComponent* AddSprite(const std::string& textureFile);
    // False when the component is no sprite of this list.
    bool RemoveSprite(Component* component);
    // Deletes those of the sprites that are in the list, in one pass over it, and returns the
    // others (not deleted).
    std::vector<SpriteComponent*> RemoveSprites(const std::list<SpriteComponent*>& sprites);
    const std::vector<SpriteComponent*>& Sprites() const { return m_sprites; }
    TextGraphicManager& TextGraphics();

    // The batch the sprites and the film overlays are drawn with.
    SpriteBatch& Batch();
    // The frame's screen-sprite step: every sprite, larger depth first.
    void DrawSprites();
    // The status line; nothing while it is empty.
    void DrawStatusText(gfx::Device& device, bool windowed);
    const std::string& StatusText() const { return m_status_text; }
    const ScreenFonts& Fonts() const { return m_fonts; }

    // Key T: shows, moves and removes a test text.
    void UpdateDebugText(const InputState& input, float dt);

    // The texts, then the sprites and the batch, then the fonts (GL objects: while the device
    // is still there).
    void Release();

  private:
    ComponentProcess& m_process;
    RendererResources& m_resources;
    std::vector<SpriteComponent*> m_sprites;
    std::unique_ptr<SpriteBatch> m_sprite_batch;
    std::unique_ptr<TextGraphicManager> m_text_graphics;
    ScreenFonts m_fonts;
    std::string m_status_text;
    // The debug text of key T and its corners.
    TextGraphic* m_debug_text = nullptr;
    bool m_debug_text_placed = false;
    float m_debug_text_corners[2][2] = {{20.0f, 40.0f}, {50.0f, 70.0f}};
};
