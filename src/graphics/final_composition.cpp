/*
 * Owns the exposure fade state and the post-process chain, and routes graphics messages into them.
 * The handlers that RegisterMessages binds reach the fade directly, but they reach the chain only
 * once Create has built it. The probe and device-lifecycle calls pass through to the chain, and
 * they do nothing before Create or after Release.
 */
#include "graphics/final_composition.h"

#include <utility>
#include <vector>

#include "core/message.h"
#include "core/message_payloads.h"
#include "graphics/graphics_message_table.h"
#include "graphics/render_settings.h"

FinalComposition::FinalComposition() = default;

FinalComposition::~FinalComposition() = default;

void FinalComposition::RegisterMessages(GraphicsMessageTable& table) {
    constexpr const char* kPart = "post chain";
    // A start message without its payload is ignored; otherwise the payload's first and second
    // values go to FadeExposureIn.
    table.Add(MSG_GRAPHICS_EXPOSURE_CHANGE_START, kPart, [this](BaseMessage& message, u32) {
        if (const auto* fade = PayloadFor<MSG_GRAPHICS_EXPOSURE_CHANGE_START>(message)) {
            m_exposure_fade.FadeExposureIn(fade->first, fade->second);
        }
    });
    table.Add(MSG_GRAPHICS_EXPOSURE_CHANGE_END, kPart, [this](BaseMessage& message, u32) {
        // If the message carries no value, the fade-out is given 0.
        m_exposure_fade.FadeExposureOut(ValueFor<MSG_GRAPHICS_EXPOSURE_CHANGE_END>(message, 0.0f));
    });
    table.Add(MSG_GRAPHICS_EXPOSURE_TEMP_CHANGE, kPart, [this](BaseMessage& message, u32) {
        if (const auto* parameters = PayloadFor<MSG_GRAPHICS_EXPOSURE_TEMP_CHANGE>(message)) {
            m_exposure_fade.StartExposureFade(*parameters);
        }
    });
    table.Add(MSG_GRAPHICS_SET_EXPOSURE_VALUE, kPart, [this](BaseMessage& message, u32) {
        RenderSettings& settings = g_render_settings;
        // A message without a value keeps the current pending exposure, but it still flags the
        // exposure as pending and cancels a delayed fade.
        settings.m_pending_exposure =
            ValueFor<MSG_GRAPHICS_SET_EXPOSURE_VALUE>(message, settings.m_pending_exposure);
        settings.m_exposure_pending = true;
        m_exposure_fade.CancelDelayedFade();
    });
    table.Add(MSG_GRAPHICS_TOGGLE_BLOOM, kPart, [this](BaseMessage&, u32) {
        if (m_post_chain != nullptr) {
            m_post_chain->ToggleBloom();
        }
    });
}

void FinalComposition::Create(gfx::Device& device, gfx::Texture* noise) {
    // The chain keeps the address of m_exposure_fade, so the fade is declared before the chain: it
    // is built first and destroyed last. A second Create replaces the earlier chain.
    m_post_chain = std::make_unique<PostProcessChain>(device, noise, &m_exposure_fade);
}

void FinalComposition::SetPassProbe(const PassProbe& probe) {
    if (m_post_chain != nullptr) {
        m_post_chain->SetPassProbe(probe);
    }
}

void FinalComposition::OnLostDevice() {
    if (m_post_chain != nullptr) {
        m_post_chain->OnLostDevice();
    }
}

void FinalComposition::OnResetDevice() {
    if (m_post_chain != nullptr) {
        // The back buffer may have a new size.
        m_post_chain->Resize();
        m_post_chain->OnResetDevice();
    }
}
