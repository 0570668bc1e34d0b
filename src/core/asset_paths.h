#pragma once
// Every path of the game folder's assets, named once. The game runs with its folder as the
// working directory; paths keep the exact spelling the game logs and looks them up by
// (some with a leading "./", some without). Here in core because the content layer's
// loaders and core's default level need them as much as the subsystems do.

#include <string>

namespace asset_path {

// Packages.
inline constexpr const char* kArtPackage = "./assets/packages/art.kzp";
inline constexpr const char* kShaderPackage = "./assets/packages/shaders.kzp";
inline constexpr const char* kParticlesPackage = "./assets/packages/particles.kzp";
inline constexpr const char* kSoundsPackage = "./assets/packages/sounds.kzp";
inline constexpr const char* kLevelsPackage = "./assets/packages/levels.kzp";

// Levels and object definitions.
inline constexpr const char* kLevelsFolder = "./assets/levels";
inline constexpr const char* kGameObjectDefinitions = "./assets/levels/game_objects.xml";
inline constexpr const char* kDefaultLevel = "./assets/levels/ubergold.lua";
inline constexpr const char* kMenuLevel = "./assets/levels/menu_level.lua";
inline constexpr const char* kEndlessLevel = "./assets/levels/endless_mode.lua";
inline constexpr const char* kTutorialLevel = "./assets/levels/tutorial_extended.lua";
// Where the level editor's quick save and load keep the level.
inline constexpr const char* kQuickLevel = "./assets/levels/level_temp.lua";

// Loose sound effects, films and music.
inline constexpr const char* kSoundFolder = "./assets/sound fx/";
inline constexpr const char* kLogoVideo = "assets/video/kelmorvideo.avi";
inline constexpr const char* kIntroVideo = "./assets/video/introscreen.avi";
inline constexpr const char* kFilmLeaderVideo = "./assets/video/FilmLeader.avi";
inline constexpr const char* kCreditsVideo = "./assets/video/Credits.avi";
inline constexpr const char* kFilmLeaderSound = "assets/music/FilmLeader.wav";
inline constexpr const char* kMenuMusic = "./assets/music/Gramophone_Stars_And_Stripes.mp3";
inline constexpr const char* kCreditsMusic = "./assets/music/credits_music.mp3";

// Sound effects. The sound process finds a sound by its path without the leading "./", so the
// two spellings of one file (as preloaded and as played) name the same sound.
inline constexpr const char* kTankShotSound = "./assets/sound fx/tank_shot.mp3";
inline constexpr const char* kTankShotSoundUnprefixed = "assets/sound fx/tank_shot.mp3";
inline constexpr const char* kTankLoopSound = "./assets/sound fx/tank.mp3";
inline constexpr const char* kHelicopterShotSound = "./assets/sound fx/helicopter_shot.mp3";
inline constexpr const char* kHelicopterShotSoundUnprefixed = "assets/sound fx/helicopter_shot.mp3";
inline constexpr const char* kHelicopterLoopSound = "./assets/sound fx/helicopter.mp3";
inline constexpr const char* kMinigunSound = "assets/sound fx/minigun_5shot.mp3";
inline constexpr const char* kLaserSound = "./assets/sound fx/laser.mp3";
inline constexpr const char* kDemolitionSound = "./assets/sound fx/building_demolition_2.mp3";
inline constexpr const char* kDemolitionSoundUnprefixed =
    "assets/sound fx/building_demolition_2.mp3";
inline constexpr const char* kMediumExplosionSound = "./assets/sound fx/medium_explosion.mp3";
inline constexpr const char* kMediumExplosionSoundUnprefixed =
    "assets/sound fx/medium_explosion.mp3";
inline constexpr const char* kElectricalExplosionSound = "assets/sound fx/electrical_explosion.mp3";
inline constexpr const char* kPunchImpactSound = "assets/sound fx/punch_impact.mp3";
inline constexpr const char* kPunchSound = "./assets/sound fx/punch.mp3";
inline constexpr const char* kPunchSoundUnprefixed = "assets/sound fx/punch.mp3";
inline constexpr const char* kWalkSound = "./assets/sound fx/walk.mp3";
inline constexpr const char* kHumSound = "./assets/sound fx/hum.mp3";
inline constexpr const char* kBfgOpenSound = "./assets/sound fx/bfg_open.mp3";
inline constexpr const char* kBfgChargeSound = "./assets/sound fx/bfg_charge.mp3";
inline constexpr const char* kBfgShotSound = "./assets/sound fx/bfg_shot.mp3";
inline constexpr const char* kMothershipExplosionSound =
    "./assets/sound fx/mothership_explosion.mp3";
inline constexpr unsigned kBuildingImpactSoundCount = 3;
// A building's impact sound, number 1 to kBuildingImpactSoundCount.
inline std::string BuildingImpactSound(unsigned number) {
    return "assets/sound fx/building_impact" + std::to_string(number) + ".mp3";
}
// A burning citizen's cry, number 1 or 2.
inline std::string CitizenFireSound(unsigned number) {
    return "assets/sound fx/citizen_fire" + std::to_string(number) + ".mp3";
}

// The level's music.
inline constexpr const char* kGameIntroMusic = "./assets/music/Game Intro [in game].mp3";
inline constexpr const char* kRobotMusic = "./assets/music/A Robot's Afoot [in game].mp3";
inline constexpr const char* kAmbushMusic = "./assets/music/Attack The City [in game].mp3";
inline constexpr const char* kUFOMusic = "./assets/music/Flight Of The UFO [in game].mp3";
inline constexpr const char* kMothershipMusic = "./assets/music/Mothership [in game].mp3";
inline constexpr const char* kEndlessMusic = "./assets/music/music.mp3";
inline constexpr const char* kUFOIntroMusic = "./assets/music/UFO Intro [in game].mp3";
inline constexpr const char* kMothershipIntroMusic =
    "./assets/music/UFO Boom and Mothership Intro [in game].mp3";

// Particle scripts.
inline constexpr const char* kNukeParticleScript = "./assets/particles/nuke.lua";

// The robot's animation clip of a name ("walk": "./assets/art/animation_walk.txt").
inline std::string AnimationClipFile(const std::string& name) {
    return "./assets/art/animation_" + name + ".txt";
}

// The art folder: a mesh's materials name their textures inside it, and the on-screen text
// its letters' pictures.
inline constexpr const char* kArtFolder = "assets/art/";

// The renderer's own art: the sky's environment, the lighting and grain noise, the old-film
// overlays, the screen font and the lit windows with their dark twins.
inline constexpr const char* kEnvironmentCube = "assets/art/grassenvmap512.dds";
inline constexpr const char* kNoiseVolume = "assets/art/noise.dds";
inline constexpr const char* kNoiseTexture = "assets/art/noise.bmp";
inline constexpr const char* kFilmDustImage = "assets/art/filmdust2.png";
inline constexpr const char* kFilmBurnImage = "assets/art/filmburnwhite2.png";
inline constexpr const char* kScratchLineImage = "assets/art/whitesquare.bmp";
inline constexpr const char* kScreenFont = "assets/art/fonts/dejavusans.ttf";
inline constexpr const char* kLitWindows = "assets/art/windows.png";
inline constexpr const char* kDarkWindows = "assets/art/windows_dark.png";

// Art the level and the particle systems load by name.
inline constexpr const char* kDefaultParticleTexture = "assets/art/smoke.dds";
inline constexpr const char* kTubeMeshes[] = {"assets/art/tube0.X", "assets/art/tube1.X",
                                              "assets/art/tube2.X", "assets/art/tube3.X",
                                              "assets/art/tube4.X"};
inline constexpr unsigned kMothershipTubeMeshCount = 6;
// The mesh of the mothership's tube number index.
inline std::string MothershipTubeMesh(unsigned index) {
    return "assets/art/mothership_tube" + std::to_string(index) + ".X";
}

// The renderer's effect files, as the renderer names them (the shaders package holds each
// under its lowercased base name with "o" appended).
inline constexpr const char* kPhongEffect = "graphics/shaders/phongLighting2.fx";
inline constexpr const char* kBumpEffect = "graphics/shaders/bumpMapping2.fx";
inline constexpr const char* kNoDepthEffect = "graphics/shaders/nodepth.fx";
inline constexpr const char* kFoggedEffect = "graphics/shaders/fogged_objects.fx";
inline constexpr const char* kSimpleEffect = "graphics/shaders/simple_objects.fx";
inline constexpr const char* kDepthBufferEffect = "graphics/shaders/depth_buffer.fx";
inline constexpr const char* kDefaultParticleEffect = "graphics/shaders/particle_default.fx";
inline constexpr const char* kObjectiveLightEffect = "graphics/shaders/particle_objective_light.fx";
inline constexpr const char* kSkyEffect = "graphics/shaders/sky.fx";
inline constexpr const char* kDeferredSkyEffect = "graphics/shaders/sky2.fx";
inline constexpr const char* kShadowMappingEffect = "graphics/shaders/shadowMapping.fx";
// The deferred lighting pass for two, three or four shadow splits (index 0 to 2).
inline constexpr const char* kDeferredLightingEffects[] = {"graphics/shaders/deferredlighting2.fx",
                                                           "graphics/shaders/deferredlighting3.fx",
                                                           "graphics/shaders/deferredlighting4.fx"};
inline constexpr const char* kPostProcessingEffect = "graphics/shaders/postProcessing.fx";
inline constexpr const char* kFinalPassEffect = "graphics/shaders/finalPass.fx";
inline constexpr const char* kThreeDeeEffect = "graphics/shaders/threedee.fx";
inline constexpr const char* kMotionBlurEffect = "graphics/shaders/motionblur.fx";
inline constexpr const char* kDepthOfFieldEffect = "graphics/shaders/depthoffield.fx";
inline constexpr const char* kGaussianBlurEffect = "graphics/shaders/gaussianblur.fx";
inline constexpr const char* kNoiseTextureEffect = "graphics/shaders/noisetexture.fx";

// The picture of a character of the on-screen text (capitals, digits and a few signs), or an
// empty string for a character that has none.
inline std::string LetterImage(unsigned char c) {
    std::string file;
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        file = std::string(1, static_cast<char>(c)) + ".png";
    } else {
        switch (c) {
        case ' ':
            file = "space.png";
            break;
        case 'x':
            file = "x_.png";
            break;
        case '.':
            file = "period_formally_known_as_face.png";
            break;
        case '%':
            file = "%_.png";
            break;
        case '_':
            file = "__.png";
            break;
        case '/':
            file = "slash.png";
            break;
        case ',':
            file = "comma.png";
            break;
        case '$':
            file = "$.png";
            break;
        case ':':
            file = "semicolon.png";
            break;
        case '(':
            file = "left_par.png";
            break;
        case ')':
            file = "right_par.png";
            break;
        default:
            return std::string();
        }
    }
    return kArtFolder + file;
}

} // namespace asset_path
