// The component kinds of object definitions in their fixed order. The names are those written
// in game_objects.xml and the numbers are stored in files and messages, so a new kind is added
// at the end, before Invalid. This is the one list: the ComponentType values and their names
// are both made from it. Included with COMPONENT_TYPE defined; no include guard on purpose.
// clang-format off
COMPONENT_TYPE(Graphic)             // 0
COMPONENT_TYPE(ParticleSystem)      // 1
COMPONENT_TYPE(Sprite)              // 2
COMPONENT_TYPE(Light)               // 3
COMPONENT_TYPE(Physics)             // 4
COMPONENT_TYPE(Player)              // 5
COMPONENT_TYPE(PlayerChild)         // 6
COMPONENT_TYPE(AIView)              // 7
COMPONENT_TYPE(SpawnPoint)          // 8
COMPONENT_TYPE(Bullet)              // 9
COMPONENT_TYPE(Joint)               // 10
COMPONENT_TYPE(AnimationController) // 11
COMPONENT_TYPE(SoundPlayer)         // 12
COMPONENT_TYPE(UIElement)           // 13
COMPONENT_TYPE(UIButton)            // 14
COMPONENT_TYPE(UICheckBox)          // 15
COMPONENT_TYPE(UISlider)            // 16
COMPONENT_TYPE(UIDropDown)          // 17
COMPONENT_TYPE(UIInput)             // 18
COMPONENT_TYPE(UIText)              // 19
COMPONENT_TYPE(Building)            // 20
COMPONENT_TYPE(GameLogic)           // 21
COMPONENT_TYPE(Trigger)             // 22
COMPONENT_TYPE(Invalid)             // 23: no kind; last on purpose
// clang-format on
