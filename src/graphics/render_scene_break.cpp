// Breaking a breakable object: every mesh container of its pieces hierarchy becomes a level
// object of its own, drawn with the piece's mesh where the piece was drawn.
#include "graphics/render_scene.h"

#include "content/object_types.h"
#include "core/component_type.h"
#include "core/game_object.h"
#include "core/handler_ids.h"
#include "core/math_functions.h"
#include "core/message.h"
#include "core/message_payloads.h"
#include "core/process.h"
#include "game/piece_body.h"
#include "graphics/graphic_component.h"
#include "graphics/mesh_hierarchy.h"

// Returns with nothing done when there is no component, no second hierarchy or no root frame in
// it. The flag is kept in m_break_flag until SendPieceBody copies it into each piece body's awake
// field. The frame matrices are brought up to date before the walk because BreakPiece reads every
// frame's m_combined.
void RenderScene::BreakObject(GraphicComponent* component, bool flag) {
    if (component == nullptr || component->GetSecondHierarchy() == 0 ||
        component->GetSecondRootFrame() == nullptr) {
        return;
    }
    m_break_flag = flag;
    ::UpdateFrameMatrices(component->GetSecondRootFrame(), nullptr);
    BreakFrame(component->GetSecondRootFrame(), component);
}

// Each sibling is handled in turn and each one's children by recursion, so every frame of the tree
// is visited depth first. Every mesh container chained on a frame becomes a piece of its own.
void RenderScene::BreakFrame(Frame* frame, GraphicComponent* broken) {
    for (; frame != nullptr; frame = frame->m_sibling) {
        for (MeshContainer* c = frame->m_mesh_container; c != nullptr; c = c->m_next) {
            BreakPiece(c->m_name, c, frame, broken);
        }
        BreakFrame(frame->m_first_child, broken);
    }
}

// A broken object without an owner still yields its pieces, meshed like the rest, but they are
// neither placed nor given a body.
void RenderScene::BreakPiece(const std::string& name, MeshContainer* container, Frame* frame,
                             GraphicComponent* broken) {
    GameObject* const owner = broken->owner;
    // A piece becomes a bowling ball only when its container's name holds the sphere name, an
    // owner exists and the broken object is a bowling alley; otherwise it becomes a block.
    const bool ball = Contains(name, PieceBody::kSphereName) && owner != nullptr &&
                      broken->Kind().Is(ObjectTypeId::kBuildingBowlingAlley);
    // The new object is read back through m_level_object after the send. Clearing it first means a
    // create that makes no object leaves it null, and the piece is dropped instead of reusing the
    // previous one.
    m_level_object = nullptr;
    MessageOf<MSG_LEVEL_CREATE_OBJECT> create(ball ? object_type::kBuildingBowlingBall
                                                   : object_type::kBuildingBlock);
    m_process.SendMessage(&create, HANDLER_LEVEL_STATE, 0.0f);
    GameObject* const piece = m_level_object;
    if (piece == nullptr) {
        return;
    }
    auto* const graphic =
        dynamic_cast<GraphicComponent*>(piece->GetComponent(ComponentType::Graphic));
    if (graphic != nullptr) {
        graphic->SetPieceMesh(*container, *broken);
    }
    if (owner == nullptr) {
        return;
    }
    // The piece's frame inside the broken object's drawn mesh, which was re-centred.
    const Float3& offset = broken->GetCentreOffset();
    // Row-vector order: the piece frame, then the re-centring shift, then the broken object's
    // world matrix. With identity frame and world and an offset of (1,2,3), the piece lands at
    // (-1,-2,-3).
    const Float4x4 placed = Math::MatrixMultiply(
        Math::MatrixMultiply(frame->m_combined,
                             Math::MatrixTranslation(-offset.x, -offset.y, -offset.z)),
        *broken->GetWorldMatrix());
    // The position is the translation row of the placed matrix.
    piece->SetPosition(Vector(placed.m[12], placed.m[13], placed.m[14]));
    Float3 scale;
    Quaternion turn;
    Float3 translation;
    // Only the rotation of the decomposition is used. Scale comes from the owner, and the position
    // was taken above.
    Math::MatrixDecompose(frame->m_combined, scale, turn, translation);
    piece->SetOrientation(Math::QuaternionMultiply(turn, owner->orientation));
    piece->SetScale(owner->scale);
    // The body needs the piece's graphic for its box and radius, so a piece without one gets no
    // body.
    if (graphic != nullptr) {
        SendPieceBody(*piece, *graphic, *broken, name);
    }
}

// Each box is read as min x, y, z and then max x, y, z. A piece box from (0,0,0) to (2,4,6) gives
// half extents (1,2,3). The body goes to the piece's own id.
void RenderScene::SendPieceBody(GameObject& piece, const GraphicComponent& graphic,
                                const GraphicComponent& broken, const std::string& containerName) {
    float pieceBox[6];
    float brokenBox[6];
    graphic.GetLocalBox(pieceBox);
    broken.GetLocalBox(brokenBox);
    const Vector pieceMin(pieceBox[0], pieceBox[1], pieceBox[2]);
    const Vector pieceMax(pieceBox[3], pieceBox[4], pieceBox[5]);
    PieceBody body;
    body.m_broken = broken.owner;
    body.m_volume_share =
        VolumeShare(pieceMin, pieceMax, Vector(brokenBox[0], brokenBox[1], brokenBox[2]),
                    Vector(brokenBox[3], brokenBox[4], brokenBox[5]));
    body.m_half_extents = (pieceMax - pieceMin) * 0.5f;
    body.m_radius = graphic.GetSphereRadius();
    body.m_sphere = Contains(containerName, PieceBody::kSphereName);
    body.m_awake = m_break_flag;
    MessageOf<MSG_PHYSICS_PIECE_BODY> message(body);
    m_process.SendMessage(&message, piece.id);
}
