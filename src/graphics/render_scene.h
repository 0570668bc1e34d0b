#pragma once
// What the renderer draws and the records it keeps of it: the graphic components (bump-mapped
// first, then by mesh record), the lights with the sun first, the fading ground quads, the
// shared citizen hierarchy, and the last level object the level made. The scene makes and
// removes its components, re-applies edited definitions, updates and skins them every frame
// and breaks breakable objects into pieces.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/vector.h"
#include "graphics/fading_quads.h"
#include "graphics/light.h"

namespace gfx {
class Device;
}

class Component;
class ComponentProcess;
class GameObject;
class GraphicComponent;
class GraphicsMessageTable;
class RendererInput;
class RendererResources;
class StreamMap;
class WorkerPool;
struct Frame;
struct MeshContainer;
struct PhysicsInfo;

// The request of MSG_GRAPHICS_GET_COLLISION_MESH_DATA: where the records go, then the mesh
// file and the object.
using CollisionMeshRequest =
    std::pair<std::vector<PhysicsInfo>*, std::pair<std::string, GameObject*>>;

class RenderScene {
  public:
    // process: the owner the components are handed back to; it also sends the scene's
    // messages.
    RenderScene(ComponentProcess& process, RendererResources& resources,
                const RendererInput& input);
    ~RenderScene();
    RenderScene(const RenderScene&) = delete;
    RenderScene& operator=(const RenderScene&) = delete;

    // MSG_LEVEL_OBJECT_CREATED, MSG_GRAPHICS_BREAK_OBJECT and
    // MSG_GRAPHICS_GET_COLLISION_MESH_DATA.
    void RegisterMessages(GraphicsMessageTable& table);

    // An empty light list with the sun; the nuke's flash lights the city around it.
    void CreateLights();
    Component* CreateGraphicComponent(const std::string& objectType, StreamMap* stream);
    Component* CreateLightComponent(StreamMap& stream, const std::string& objectType);
    // False when the component is none of the scene's graphic components or lights.
    bool RemoveGraphicComponent(Component* component);
    bool RemoveLight(Component* component);
    // Re-applies an edited "Graphic" or "Light" definition to every live component of its
    // object type (the stream read up to the parameters).
    void UpdateGraphicComponents(const std::string& objectType, StreamMap* stream);
    void UpdateLightComponents(const std::string& objectType, StreamMap& stream);
    void DeleteGraphicComponents();

    // The frame's component steps: every component's update on the worker threads, the
    // animation maps advanced, then the skinning of what is drawn this frame.
    void UpdateComponentsParallel(float dt);
    void AdvanceAnimations(float dt);
    void UpdateSkinning(float dt);
    // Poses and skins one component now (a building just split).
    void UpdateSkinningOf(GraphicComponent* component);

    // Message 128: each mesh container of the component's pieces hierarchy becomes a level
    // object ("BuildingBlock", or "BuildingBowlingBall" for the bowling alley's ball) placed
    // where the piece was drawn. Nothing for a component that is not breakable.
    void BreakObject(GraphicComponent* component, bool flag);
    // Message 145: one record per mesh container of the named mesh file; with no file name
    // (empty, "true" or "false"), of the object's graphic component: its broken pieces when
    // it has them, else its own mesh file.
    void GetCollisionMeshData(std::vector<PhysicsInfo>& out, const std::string& meshName,
                              GameObject* object);
    // The short-lived light of a nuclear explosion.
    Light* AddNukeLight(const Vector& position);
    // Once the level is loaded: the recorded citizen becomes the level object and stands
    // aside as the one that drives the citizens' shared animation: no shadow and no skinning
    // of its own, held still by `hold` (its body, thinking and sounds: the shell's part),
    // at the origin, unturned and at scale 1. Nothing without a recorded citizen.
    void ResetRecordedCitizen(const std::function<void(GameObject&)>& hold);

    // Bump-mapped first, then by mesh record number (descending).
    const std::vector<GraphicComponent*>& GraphicComponents() const { return m_graphic_components; }
    LightList& Lights() { return m_lights; }
    FadingQuads& FadingQuadGroups() { return m_fading_quads; }
    // The first citizen's component, whose hierarchy all citizens share; null when none.
    GraphicComponent* CitizenComponent() const { return m_citizen_component; }
    bool CitizenMeshBuilt() const { return m_citizen_mesh_built; }
    void SetCitizenMeshBuilt(bool built) { m_citizen_mesh_built = built; }
    GameObject* LevelObject() const { return m_level_object; }
    // The flag of the last break, for the pieces' physics.
    bool LastBreakFlag() const { return m_break_flag; }
    bool LevelEditorMode() const;
    RendererResources& Resources() const { return m_resources; }

  private:
    WorkerPool& ComponentPool();
    void SortGraphicComponents();
    // Visible to the camera or in a shadow split: its skinning shows this frame.
    bool IsDrawnThisFrame(const GraphicComponent& component) const;
    // shared: the citizens' hierarchy, skinned whatever the component's own flags.
    void SkinComponent(GraphicComponent& component, float dt, bool shared = false);
    void BreakFrame(Frame* frame, GraphicComponent* broken);
    void BreakPiece(const std::string& name, MeshContainer* container, Frame* frame,
                    GraphicComponent* broken);
    // Tells the piece's physics what it takes over from the broken object.
    void SendPieceBody(GameObject& piece, const GraphicComponent& graphic,
                       const GraphicComponent& broken, const std::string& containerName);

    ComponentProcess& m_process;
    RendererResources& m_resources;
    const RendererInput& m_input;
    std::vector<GraphicComponent*> m_graphic_components;
    GraphicComponent* m_citizen_component = nullptr;
    bool m_citizen_mesh_built = false;
    LightList m_lights;
    FadingQuads m_fading_quads;
    GameObject* m_level_object = nullptr;
    bool m_break_flag = false;
    std::unique_ptr<WorkerPool> m_component_pool;
};
