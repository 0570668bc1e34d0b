#pragma once
// The last step of every frame: the post-process chain with its bloom, which composes the
// scene onto the back buffer, and the exposure fades the messages start and stop.

#include <memory>

#include "graphics/pass_probe.h"
#include "graphics/post_process_chain.h"

namespace gfx {
class Device;
class Texture;
} // namespace gfx

class GraphicsMessageTable;

class FinalComposition {
  public:
    FinalComposition();
    ~FinalComposition();
    FinalComposition(const FinalComposition&) = delete;
    FinalComposition& operator=(const FinalComposition&) = delete;

    // The exposure fade messages (start, end, the temporary change), the exposure set from
    // outside (which cancels a delayed fade-out) and the bloom switch.
    void RegisterMessages(GraphicsMessageTable& table);
    // With a device: the chain, with its noise texture.
    void Create(gfx::Device& device, gfx::Texture* noise);

    // Null without a device.
    PostProcessChain* Chain() const { return m_post_chain.get(); }
    const ExposureFade& ExposureFades() const { return m_exposure_fade; }
    void SetPassProbe(const PassProbe& probe);

    // Around a reset of the device; the back buffer may have a new size after it.
    void OnLostDevice();
    void OnResetDevice();
    // The chain's GL objects, while the device is still there.
    void Release() { m_post_chain.reset(); }

  private:
    // Before the chain, which follows it.
    ExposureFade m_exposure_fade;
    std::unique_ptr<PostProcessChain> m_post_chain;
};
