// The message ids in their fixed order, each with the payload type its senders attach
// (Message<T>): NoPayload for a bare BaseMessage; OneOf<...> where the id carries one of a
// few types (a question and its answer, or a form passed on bare; the comment says which),
// and the typed forms name the one they mean; AnyPayload where no type is fixed, read
// through ValueOr/Payload. The numbers appear in logs and handler tables. This is the one list: the
// MessageType enum, the names and the payload types of core/message_payloads.h are all made
// from it, so a new id is added here only, at the end (after MSG_INVALID, which keeps the
// place of the original table's "Invalid" entry). Included with MESSAGE_TYPE(name, ...)
// defined (the payload type is the rest, as it may hold commas); no include guard on purpose.
// clang-format off
MESSAGE_TYPE(MSG_NULL, NoPayload)                                              // 0
// 1: the player component; sent as its base
MESSAGE_TYPE(MSG_PLAYER_COMPONENT, Component*)
// 2: nothing sends it
MESSAGE_TYPE(MSG_AI_OBJECT_COLLISION, NoPayload)
MESSAGE_TYPE(MSG_SEEK_ARRIVAL, NoPayload)                                      // 3
MESSAGE_TYPE(MSG_AI_OBJECT, GameObject*)                                       // 4
// 5: asked with the object, answered with a bool
MESSAGE_TYPE(MSG_AI_OBJECT_VALID, OneOf<GameObject*, bool>)
MESSAGE_TYPE(MSG_AI_OBJECT_TO_GRAB, std::pair<GameObject*, Vector>)            // 6
// 7: the robot sends the unit's object id, the AI process reads an object and passes it on bare
MESSAGE_TYPE(MSG_GRAB, OneOf<unsigned int, GameObject*, NoPayload>)
// 8: to the AI process with the object, passed on bare to it
MESSAGE_TYPE(MSG_THROWN, OneOf<GameObject*, NoPayload>)
// 9: to the AI process with the object, passed on bare to it
MESSAGE_TYPE(MSG_LASER_OBJ, OneOf<GameObject*, NoPayload>)
MESSAGE_TYPE(MSG_BUILDING_COUNT, std::string)                                  // 10
MESSAGE_TYPE(MSG_CITIZEN_PANIC, NoPayload)                                     // 11
MESSAGE_TYPE(MSG_AI_OBJECT_TO_LASER, std::pair<GameObject*, Vector>)           // 12
MESSAGE_TYPE(MSG_AI_OBJECT_TO_THROW_TO, std::pair<GameObject*, Vector>)        // 13
MESSAGE_TYPE(MSG_LASER_KRAID, NoPayload)                                       // 14
MESSAGE_TYPE(MSG_KILL_ALL_AI_AGENTS, NoPayload)                                // 15
// 16: nothing sends it
MESSAGE_TYPE(MSG_GRID_IS_ACTIVE, NoPayload)
MESSAGE_TYPE(MSG_ENDLESS_MODE_ON, bool)                                        // 17
MESSAGE_TYPE(MSG_OBJECT_LEVEL_SPAWN, std::string)                              // 18
MESSAGE_TYPE(MSG_AGENT_DIED, std::string)                                      // 19
MESSAGE_TYPE(MSG_BUILDING_DESTRUCTION, std::pair<std::string, bool>)           // 20
// 21: nothing sends it
MESSAGE_TYPE(MSG_RESET_OVERALL_KILL_COUNT, NoPayload)
MESSAGE_TYPE(MSG_RESET_KILL_COUNT, NoPayload)                                  // 22
MESSAGE_TYPE(MSG_PLAY_MUSIC, NoPayload)                                        // 23
MESSAGE_TYPE(MSG_PLAY_INTRO_MUSIC, NoPayload)                                  // 24
MESSAGE_TYPE(MSG_PLAY_AMBUSH_MUSIC, NoPayload)                                 // 25
MESSAGE_TYPE(MSG_PLAY_UFO_MUSIC, NoPayload)                                    // 26
MESSAGE_TYPE(MSG_PLAY_MOTHERSHIP_MUSIC, NoPayload)                             // 27
MESSAGE_TYPE(MSG_INC_AGENT_COUNT, std::string)                                 // 28
MESSAGE_TYPE(MSG_TUTORIAL_RIGHTMOUSE_OBJ_LIGHTS, NoPayload)                    // 29
MESSAGE_TYPE(MSG_TUTORIAL_LASER_OBJ_LIGHTS, NoPayload)                         // 30
MESSAGE_TYPE(MSG_TUTORIAL_GASSTATION_OBJ_LIGHTS, NoPayload)                    // 31
MESSAGE_TYPE(MSG_TURN_HEADQUARTERS_LIGHT_ON, NoPayload)                        // 32
MESSAGE_TYPE(MSG_TURN_POWER_OBJECT_ON, NoPayload)                              // 33
// 34: the record, or its fields as a pair
MESSAGE_TYPE(MSG_REMOVE_COUNT, OneOf<RemoveCount, std::pair<std::string, unsigned int>>)
MESSAGE_TYPE(MSG_PAUSE_MUSIC, NoPayload)                                       // 35
MESSAGE_TYPE(MSG_UNPAUSE_MUSIC, NoPayload)                                     // 36
MESSAGE_TYPE(MSG_SPAWN_ADD_COUNT, int)                                         // 37
MESSAGE_TYPE(MSG_SPAWN_CLEAR_COUNT, NoPayload)                                 // 38
MESSAGE_TYPE(MSG_SPAWN_CONSTANT, NoPayload)                                    // 39
MESSAGE_TYPE(MSG_SPAWN_AGENTS, SpawnStruct)                                    // 40
MESSAGE_TYPE(MSG_PLAYER_HEALTH, float)                                         // 41
MESSAGE_TYPE(MSG_PLAYER_POWERUP_LEVEL_INCREASE, NoPayload)                     // 42
MESSAGE_TYPE(MSG_PLAYER_POWER_LEVEL, NoPayload)                                // 43
MESSAGE_TYPE(MSG_PLAYER_XP, double)                                            // 44
MESSAGE_TYPE(MSG_CAMERA_BOSS_ARRIVE, NoPayload)                                // 45
MESSAGE_TYPE(MSG_CAMERA_BOSS_DIE, NoPayload)                                   // 46
MESSAGE_TYPE(MSG_CAMERA_PLAYER_WIN, NoPayload)                                 // 47
MESSAGE_TYPE(MSG_GAME_SWITCH_STATE, std::string)                               // 48
MESSAGE_TYPE(MSG_GAME_PUSH_STATE, std::string)                                 // 49
MESSAGE_TYPE(MSG_GAME_POP_STATE, NoPayload)                                    // 50
MESSAGE_TYPE(MSG_GAME_QUIT, NoPayload)                                         // 51
// 52: asked bare, answered with the window
MESSAGE_TYPE(MSG_GAME_HWND, OneOf<NoPayload, window::Window*>)
MESSAGE_TYPE(MSG_PROCESS_TIMINGS, AnyPayload)                                  // 53: any, ignored
MESSAGE_TYPE(MSG_LEVEL_EDITOR_MODE, bool)                                      // 54
MESSAGE_TYPE(MSG_GAME_SET_WINDOW_FOCUS, NoPayload)                             // 55
MESSAGE_TYPE(MSG_GAME_DT_MODIFIER, float)                                      // 56
MESSAGE_TYPE(MSG_LEVEL_CREATE_OBJECT, std::string)                             // 57
MESSAGE_TYPE(MSG_LEVEL_OBJECT_CREATED, GameObject*)                            // 58
MESSAGE_TYPE(MSG_LEVEL_DELETE_OBJECT, GameObject*)                             // 59
// 60: asked with a type name, answered with its components
MESSAGE_TYPE(MSG_COMPONENT_LIST, OneOf<std::string, std::multimap<ComponentType, StreamMap>>)
// 61: the editor names the entry it changes; a map alone changes every entry of its kind
MESSAGE_TYPE(MSG_UPDATE_COMPONENT, OneOf<std::pair<StreamMap, ComponentIndex>, StreamMap>)
MESSAGE_TYPE(MSG_ADD_COMPONENT, StreamMap)                                     // 62
MESSAGE_TYPE(MSG_REMOVE_COMPONENT, std::pair<std::string, ComponentIndex>)     // 63
// 64
MESSAGE_TYPE(MSG_ADD_GAME_OBJECT, std::pair<std::string, std::multimap<ComponentType, StreamMap>>)
MESSAGE_TYPE(MSG_REMOVE_GAME_OBJECT, std::string)                              // 65
// 66: asked bare, answered with whether the definitions were written
MESSAGE_TYPE(MSG_SAVE_XML, OneOf<NoPayload, bool>)
MESSAGE_TYPE(MSG_RESET_XML, NoPayload)                                         // 67
// 68: asked bare, answered with the definitions
MESSAGE_TYPE(MSG_PARSER_GAME_OBJECTS,
             OneOf<NoPayload,
                   std::unordered_map<std::string, std::multimap<ComponentType, StreamMap>>*>)
// 69: asked with a GameObjectDefinitionMap, answered with whether it was written
MESSAGE_TYPE(MSG_PARSER_SAVE_GAME_OBJECTS,
             OneOf<std::unordered_map<std::string, std::multimap<ComponentType, StreamMap>>,
                   bool>)
MESSAGE_TYPE(MSG_LEVEL_PAUSE_PROCESSES, std::vector<unsigned int>)             // 70
MESSAGE_TYPE(MSG_LEVEL_UNPAUSE_PROCESSES, std::vector<unsigned int>)           // 71
MESSAGE_TYPE(MSG_LEVEL_GET_OCTREE, NoPayload)                                  // 72
// 73: nothing sends it
MESSAGE_TYPE(MSG_LEVEL_OCTREE, NoPayload)
MESSAGE_TYPE(MSG_PAUSE_COMPONENT_UPDATE, NoPayload)                            // 74
MESSAGE_TYPE(MSG_UNPAUSE_COMPONENT_UPDATE, NoPayload)                          // 75
MESSAGE_TYPE(MSG_LEVEL_LOADING_COMPLETE, NoPayload)                            // 76
MESSAGE_TYPE(MSG_LEVEL_INITIALIZE_OCTREE, NoPayload)                           // 77
MESSAGE_TYPE(MSG_LEVEL_PROCESS_UPDATE_ONCE, float)                             // 78
MESSAGE_TYPE(MSG_LEVEL_FILM_LEAD_STARTED, NoPayload)                           // 79
MESSAGE_TYPE(MSG_LEVEL_FILM_LEAD_ENDED, NoPayload)                             // 80
MESSAGE_TYPE(MSG_LEVEL_TOWER_SIZE, Vector)                                     // 81
MESSAGE_TYPE(MSG_LEVEL_TOWER_LOCATION, Vector)                                 // 82
// 83: asked with a component type, answered with the names
MESSAGE_TYPE(MSG_GET_OBJECT_NAMES_WITH_TYPE, OneOf<ComponentType, std::vector<std::string>>)
MESSAGE_TYPE(MSG_PAUSE_TRIGGER, bool)                                          // 84
// 85: asked with the object, answered with a bool
MESSAGE_TYPE(MSG_BULLET_VALID, OneOf<GameObject*, bool>)
// 86: nothing sends it
MESSAGE_TYPE(MSG_INPUT, NoPayload)
MESSAGE_TYPE(MSG_PLAYER_CAMERA, PlayerInfo)                                    // 87
MESSAGE_TYPE(MSG_CONSOLE, ConsoleCmd)                                          // 88
MESSAGE_TYPE(MSG_GRAPHIC_INPUT, InputState)                                    // 89
MESSAGE_TYPE(MSG_EDITOR_INPUT, InputState)                                     // 90
MESSAGE_TYPE(MSG_MENU_INPUT, InputState)                                       // 91
MESSAGE_TYPE(MSG_INPUT_SWITCH_EDITOR, NoPayload)                               // 92
MESSAGE_TYPE(MSG_INPUT_SWITCH_MENU, NoPayload)                                 // 93
MESSAGE_TYPE(MSG_INPUT_SWITCH_GAME, NoPayload)                                 // 94
MESSAGE_TYPE(MSG_INPUT_SWITCH_PAUSE, NoPayload)                                // 95
MESSAGE_TYPE(MSG_INPUT_SWITCH_INTRO, NoPayload)                                // 96
MESSAGE_TYPE(MSG_INPUT_FORCE_UPDATE, NoPayload)                                // 97
MESSAGE_TYPE(MSG_INPUT_DISPLAY_CURSOR, bool)                                   // 98
MESSAGE_TYPE(MSG_INPUT_DISABLE_MENU, NoPayload)                                // 99
MESSAGE_TYPE(MSG_INPUT_ENABLE_MENU, NoPayload)                                 // 100
MESSAGE_TYPE(MSG_INPUT_GET_INPUT_STATE, NoPayload)                             // 101
MESSAGE_TYPE(MSG_INPUT_STATE, InputState)                                      // 102
MESSAGE_TYPE(MSG_DISABLE_AI, NoPayload)                                        // 103
MESSAGE_TYPE(MSG_DISABLE_DEALTH, NoPayload)                                    // 104
MESSAGE_TYPE(MSG_DISABLE_OBJECTIVE, NoPayload)                                 // 105
// 106: nothing sends it
MESSAGE_TYPE(MSG_RUMBLE_EVENT, NoPayload)
MESSAGE_TYPE(MSG_SETUP_CONTROLS_KEYBOARD, KeyBindings)                         // 107
// 108: nothing sends it
MESSAGE_TYPE(MSG_SETUP_CONTROLS_XBOX, NoPayload)
MESSAGE_TYPE(MSG_SET_DEFAULT_CONTROLS, unsigned int)                           // 109
MESSAGE_TYPE(MSG_INPUT_SET_X_SENSITIVITY, float)                               // 110
MESSAGE_TYPE(MSG_INPUT_SET_Y_SENSITIVITY, float)                               // 111
// 112: nothing sends it
MESSAGE_TYPE(MSG_CHECK_FOR_ANY_KEY, NoPayload)
MESSAGE_TYPE(MSG_CREATE_PARTICLE_SYSTEM, ParticleSystemInfo)                   // 113
MESSAGE_TYPE(MSG_PARTICLE_SYSTEM, ParticleSystemCPU*)                          // 114
MESSAGE_TYPE(MSG_GRAPHICS_CHECK_WINDOWED, NoPayload)                           // 115
MESSAGE_TYPE(MSG_GRAPHICS_WINDOWED, bool)                                      // 116
MESSAGE_TYPE(MSG_GRAPHICS_MOTION_BLUR, float)                                  // 117
MESSAGE_TYPE(MSG_GRAPHICS_LASER_BEAM_CREATION, LaserBeamInfo)                  // 118
MESSAGE_TYPE(MSG_GRAPHICS_LASER_BEAM_UPDATE, LaserBeamInfo)                    // 119
MESSAGE_TYPE(MSG_GRAPHICS_LASER_BEAM_DELETION, LaserBeamInfo)                  // 120
MESSAGE_TYPE(MSG_GRAPHICS_SAVE_SCREENSHOT, NoPayload)                          // 121
MESSAGE_TYPE(MSG_GRAPHICS_EXPOSURE_CHANGE_START, std::pair<float, float>)      // 122
MESSAGE_TYPE(MSG_GRAPHICS_EXPOSURE_CHANGE_END, float)                          // 123
MESSAGE_TYPE(MSG_GRAPHICS_EXPOSURE_TEMP_CHANGE, std::vector<float>)            // 124
MESSAGE_TYPE(MSG_GRAPHICS_FULLSCREEN_SWITCH, NoPayload)                        // 125
MESSAGE_TYPE(MSG_GRAPHICS_FULLSCREEN_SET, bool)                                // 126
MESSAGE_TYPE(MSG_GRAPHICS_RANDOM_CAMERA_SHAKE, float)                          // 127
// 128: a bare component breaks as with false
MESSAGE_TYPE(MSG_GRAPHICS_BREAK_OBJECT,
             OneOf<std::pair<GraphicComponent*, bool>, GraphicComponent*>)
MESSAGE_TYPE(MSG_GRAPHICS_SET_EXPOSURE_VALUE, float)                           // 129
MESSAGE_TYPE(MSG_GRAPHICS_GET_EXPOSURE_VALUE, NoPayload)                       // 130
MESSAGE_TYPE(MSG_GRAPHICS_EXPOSURE_VALUE, float)                               // 131
MESSAGE_TYPE(MSG_GRAPHICS_SET_LIGHT_MULTIPLIER, float)                         // 132
MESSAGE_TYPE(MSG_GRAPHICS_SET_FOG_RANGE, float)                                // 133
MESSAGE_TYPE(MSG_GRAPHICS_SET_FDIST, float)                                    // 134
MESSAGE_TYPE(MSG_GRAPHICS_PLAY_FILM_LEAD, NoPayload)                           // 135
MESSAGE_TYPE(MSG_GRAPHICS_STOP_FILM_LEAD, NoPayload)                           // 136
MESSAGE_TYPE(MSG_GRAPHICS_FADE_IN, float)                                      // 137
MESSAGE_TYPE(MSG_GRAPHICS_FADE_OUT, float)                                     // 138
MESSAGE_TYPE(MSG_GRAPHICS_PLAY_CREDITS, NoPayload)                             // 139
MESSAGE_TYPE(MSG_GRAPHICS_STOP_CREDITS, NoPayload)                             // 140
MESSAGE_TYPE(MSG_GRAPHICS_GET_GRAPHICS_ANIMATION, std::string)                 // 141
MESSAGE_TYPE(MSG_GRAPHICS_GRAPHICS_ANIMATION, GraphicsAnimationMap*)           // 142
// 143: asked with the system, answered with a bool
MESSAGE_TYPE(MSG_GRAPHICS_PARTICLE_SYSTEM_VALID, OneOf<ParticleSystemCPU*, bool>)
MESSAGE_TYPE(MSG_GRAPHICS_INITIALIZE, NoPayload)                               // 144
// 145
MESSAGE_TYPE(MSG_GRAPHICS_GET_COLLISION_MESH_DATA,
             std::pair<std::vector<PhysicsInfo>*, std::pair<std::string, GameObject*>>)
// 146: where the asker wants the setting, of either signedness
MESSAGE_TYPE(MSG_GRAPHICS_GET_THREE_DEE_SETTING, OneOf<int*, unsigned int*>)
MESSAGE_TYPE(MSG_GRAPHICS_SET_THREE_DEE_SETTING, int)                          // 147
MESSAGE_TYPE(MSG_GRAPHICS_SET_MOTION_BLUR_SETTING, bool)                       // 148
MESSAGE_TYPE(MSG_GRAPHICS_GET_MOTION_BLUR_SETTING, bool*)                      // 149
MESSAGE_TYPE(MSG_GRAPHICS_CHANGE_RESOLUTION, NoPayload)                        // 150
MESSAGE_TYPE(MSG_GRAPHICS_ENABLE_SHADOWS, bool)                                // 151
MESSAGE_TYPE(MSG_GRAPHICS_GET_USE_NORMAL_DEFERRED_SHADER_QUALITY, bool*)       // 152
MESSAGE_TYPE(MSG_GRAPHICS_SET_USE_NORMAL_DEFERRED_SHADER_QUALITY, bool)        // 153
MESSAGE_TYPE(MSG_GRAPHICS_DISPLAY_GRAPHICS_TEXT, TextGraphicStruct*)           // 154
MESSAGE_TYPE(MSG_GRAPHICS_UNDISPLAY_GRAPHICS_TEXT, TextGraphic*)               // 155
MESSAGE_TYPE(MSG_PHYSICS_COLLISION, Collision)                                 // 156
MESSAGE_TYPE(MSG_PHYSICS_RADIAL_FORCE, RadialForce)                            // 157
MESSAGE_TYPE(MSG_PHYSICS_FORCE, float)                                         // 158
// 159: nothing sends it
MESSAGE_TYPE(MSG_PHYSICS_PAUSE, NoPayload)
MESSAGE_TYPE(MSG_PHYSICS_GET_OCTREE, NoPayload)                                // 160
// 161: nothing sends it
MESSAGE_TYPE(MSG_PHYSICS_OCTREE, NoPayload)
// 162: nothing sends it
MESSAGE_TYPE(MSG_PHYSICS_FOCUS_POSITION, NoPayload)
// 163: nothing sends it
MESSAGE_TYPE(MSG_PHYSICS_FOCUS_DIRECTION, NoPayload)
MESSAGE_TYPE(MSG_PHYSICS_UPDATE, NoPayload)                                    // 164
// 165
MESSAGE_TYPE(MSG_PHYSICS_SET_OBJECTS_COLLIDABLE,
             std::pair<std::pair<GameObject*, GameObject*>, bool>)
MESSAGE_TYPE(MSG_BUILDING_TO_GRAB, std::pair<GameObject*, Vector>)             // 166
MESSAGE_TYPE(MSG_BUILDING, GameObject*)                                        // 167
// 168: asked with the object, answered with a bool
MESSAGE_TYPE(MSG_BUILDING_VALID, OneOf<GameObject*, bool>)
MESSAGE_TYPE(MSG_DAMAGE_BUILDING, std::pair<GameObject*, float>)               // 169
MESSAGE_TYPE(MSG_BUILDING_DAMAGE_MULTIPLIER, float)                            // 170
MESSAGE_TYPE(MSG_BUILDING_STOP_SPAWNING, NoPayload)                            // 171
MESSAGE_TYPE(MSG_BUILDING_START_SPAWNING, NoPayload)                           // 172
MESSAGE_TYPE(MSG_BUILDING_OBJECTIVE_IN_MENU, NoPayload)                        // 173
MESSAGE_TYPE(MSG_BUILDING_OBJECTIVE_IN_GAME, NoPayload)                        // 174
MESSAGE_TYPE(MSG_BUILDING_GET_BUILDINGS, NoPayload)                            // 175
// 176: the building process's quadtree, or an index of the AI's own in its place
MESSAGE_TYPE(MSG_BUILDINGS, OneOf<Quadtree<BuildingComponent*>*, BuildingIndex*>)
MESSAGE_TYPE(MSG_BUILDINGS_MAX_RESPAWN_HEIGHT, float)                          // 177
MESSAGE_TYPE(MSG_LOAD_SOUND, std::string)                                      // 178
MESSAGE_TYPE(MSG_LOAD_SOUND_STREAM, std::string)                               // 179
MESSAGE_TYPE(MSG_GET_SOUND_INSTANCE, std::string)                              // 180
MESSAGE_TYPE(MSG_GET_SOUND_STREAM_INSTANCE, std::string)                       // 181
MESSAGE_TYPE(MSG_RELEASE_SOUND_INSTANCE, SoundInstance*)                       // 182
MESSAGE_TYPE(MSG_SOUND_INSTANCE, SoundInstance*)                               // 183
MESSAGE_TYPE(MSG_SOUND_LISTENER_POSITION, Vector)                              // 184
MESSAGE_TYPE(MSG_SOUND_SET_MASTER_VOLUME, float)                               // 185
MESSAGE_TYPE(MSG_SOUND_SET_GROUP_VOLUME, std::pair<unsigned int, float>)       // 186
MESSAGE_TYPE(MSG_SOUND_MUTE_GROUP, unsigned int)                               // 187
MESSAGE_TYPE(MSG_SOUND_UNMUTE_GROUP, unsigned int)                             // 188
// 189: asked with the path, answered with whether it was saved
MESSAGE_TYPE(MSG_EDITOR_SAVE, OneOf<std::string, bool>)
MESSAGE_TYPE(MSG_EDITOR_LOAD, std::string)                                     // 190
// 191: asked bare, answered with whether the run starts (its copy was written)
MESSAGE_TYPE(MSG_EDITOR_TEST, OneOf<NoPayload, bool>)
MESSAGE_TYPE(MSG_EDITOR_DISABLE_PLACEMENT, NoPayload)                          // 192
MESSAGE_TYPE(MSG_SCRIPTING_CREATE_LUA_STATE, NoPayload)                        // 193
MESSAGE_TYPE(MSG_SCRIPTING_LUA_STATE, unsigned int)                            // 194
MESSAGE_TYPE(MSG_SCRIPTING_DELETE_LUA_STATE, unsigned int)                     // 195
MESSAGE_TYPE(MSG_SCRIPTING_SWITCH_LUA_STATE, unsigned int)                     // 196
MESSAGE_TYPE(MSG_SCRIPTING_LOAD_SCRIPT, std::string)                           // 197
MESSAGE_TYPE(MSG_SCRIPTING_RUN_SCRIPT, std::string)                            // 198
MESSAGE_TYPE(MSG_SCRIPTING_DO_SCRIPT, std::string)                             // 199
MESSAGE_TYPE(MSG_SCRIPTING_CALL_FUNCTION, std::string)                         // 200
MESSAGE_TYPE(MSG_SCRIPTING_CALL_FUNCTION_FLOAT_ARG, std::pair<std::string, float>) // 201
MESSAGE_TYPE(MSG_SCRIPTING_CALL_FUNCTION_VECTOR_ARG, std::pair<std::string, Vector>) // 202
// 203
MESSAGE_TYPE(MSG_SCRIPTING_CALL_FUNCTION_GAME_OBJECT_ARG, std::pair<std::string, GameObject*>)
MESSAGE_TYPE(MSG_PARTICLE_SYSTEM_SCRIPT_CREATE_SCRIPT_VECTOR, std::pair<std::string, Vector>) // 204
// 205
MESSAGE_TYPE(MSG_PARTICLE_SYSTEM_SCRIPT_CREATE_SCRIPT_GAME_OBJECT,
             std::pair<std::string, GameObject*>)
MESSAGE_TYPE(MSG_PARTICLE_SYSTEM_SCRIPT_KILL, NoPayload)                       // 206
MESSAGE_TYPE(MSG_TRIGGERS_ACTIVATE, NoPayload)                                 // 207
MESSAGE_TYPE(MSG_ANIMATION_REINITIALIZE, NoPayload)                            // 208
// 209: the end of the game's own table, whose name reads "Invalid"; no message carries it.
// The ids this game adds follow it.
MESSAGE_TYPE(MSG_INVALID, NoPayload)
MESSAGE_TYPE(MSG_PHYSICS_PIECE_BODY, PieceBody)                                // 210
MESSAGE_TYPE(MSG_GRAPHICS_TOGGLE_BLOOM, NoPayload)                             // 211
// 212: the Lua handler's answer to MSG_SCRIPTING_DO_SCRIPT of a script it could not read
MESSAGE_TYPE(MSG_SCRIPTING_SCRIPT_UNREADABLE, std::string)
// 213: the level loader to the level, in place of MSG_LEVEL_LOADING_COMPLETE, with the script
MESSAGE_TYPE(MSG_LEVEL_LOADING_FAILED, std::string)
// clang-format on
