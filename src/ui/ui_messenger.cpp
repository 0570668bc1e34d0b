/*
 * Asks the graphics process to use the given exposure value.
 */
#include "ui/ui_messenger.h"

#include "core/handler_ids.h"

void UIMessenger::SetExposure(f32 exposure) const {
    Send<MSG_GRAPHICS_SET_EXPOSURE_VALUE>(exposure, HANDLER_GRAPHICS_PROCESS);
}
