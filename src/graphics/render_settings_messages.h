#pragma once
// The messages that only read or write the process-wide render settings
// (graphics/render_settings.h): the switch of scene updates, the pending exposure and light
// multiplier, fog range, far distance, the colour fade and the options of the graphics
// options file. The getters write through the asker's pointer, or answer with a message.

class GraphicsMessageTable;
class MessageHandler;

void RegisterRenderSettingMessages(GraphicsMessageTable& table, MessageHandler& replier);
