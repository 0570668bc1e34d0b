/*
 * The single process-wide RenderSettings record that the header declares extern.
 */
#include "graphics/render_settings.h"

RenderSettings g_render_settings;
