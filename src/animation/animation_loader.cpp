// Clips read from the art package's animation text files. A file is whitespace-separated
// tokens: first frame number, a second frame number (unused), the key frame count and the
// loop word, then per key frame a label, its frame number and six joint records of name,
// weight, 3×3 rotation in row order and position.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <istream>
#include <sstream>

#include "animation/animation.h"
#include "content/file_package.h"
#include "core/asset_paths.h"
#include "core/math_functions.h"
#include "core/matrix.h"
#include "platform/system/file_report.h"
#include "platform/system/log.h"

namespace {

constexpr float kPi = 3.1415927f;
// The files count frames at 30 per second.
constexpr float kSecondsPerFrame = 0.033333335f;
// The files' positions stand 6 higher than the poses are played.
constexpr float kDrop = 6.0f;

int SlotOf(const std::string& name) {
    static const char* const kNames[Skeleton::kSlotCount] = {"Body",    "Head",     "RightArm",
                                                             "LeftArm", "RightLeg", "LeftLeg"};
    for (int slot = 0; slot < Skeleton::kSlotCount; ++slot) {
        if (name == kNames[slot]) {
            return slot;
        }
    }
    return -1;
}

// A record's matrix in the game's frame: a quarter turn about x stands it upright, then the
// turn about the vertical measured from it is mirrored (turned back by twice its angle).
Quaternion RecordRotation(const std::array<float, 9>& m) {
    Float4x4 matrix = Matrix::FromRotation(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
    matrix = Math::MatrixMultiply(Math::MatrixRotationX(kPi * -0.5f), matrix);
    const Quaternion measured = Math::QuaternionRotationMatrix(matrix);
    const double sine = 2.0 * (static_cast<double>(measured.y) * measured.w -
                               static_cast<double>(measured.x) * measured.z);
    // Rounding can carry the sine of a quarter turn just past 1.
    const double theta = std::asin(std::clamp(sine, -1.0, 1.0));
    matrix = Math::MatrixMultiply(Math::MatrixRotationY(static_cast<float>(theta * -2.0)), matrix);
    return Math::QuaternionRotationMatrix(matrix);
}

// Joint values beyond this are no pose of the robot, and would spread through its skeleton.
constexpr float kLargestValue = 1e6f;

struct Record {
    std::string name;
    float weight = 0.0f;
    std::array<float, 9> rotation{};
    Vector position;
};

bool Usable(float value) {
    return std::fabs(value) <= kLargestValue;
}

bool ReadRecord(std::istream& text, Record& record) {
    text >> record.name >> record.weight;
    for (float& value : record.rotation) {
        text >> value;
    }
    text >> record.position.x >> record.position.y >> record.position.z;
    return static_cast<bool>(text);
}

bool RecordIsFinite(const Record& record) {
    bool finite = Usable(record.weight) && Usable(record.position.x) && Usable(record.position.y) &&
                  Usable(record.position.z);
    for (const float value : record.rotation) {
        finite = finite && Usable(value);
    }
    return finite;
}

// The file as the package and the art folder hold it, in lower case, for the log.
std::string ClipFile(const std::string& name) {
    std::string path = asset_path::AnimationClipFile(name);
    std::transform(path.begin(), path.end(), path.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return path;
}

} // namespace

std::string Animation::Read(std::istream& text) {
    m_frames.clear();
    // The aim joint belonged to the frames just dropped.
    m_aim_joint = nullptr;

    int firstFrame = 0;
    int unused = 0;
    int count = 0;
    std::string loop;
    text >> firstFrame >> unused >> count >> loop;
    m_looping = loop == "true";
    if (!text) {
        m_looping = false;
        return "its header cannot be read";
    }

    // A slot that a frame does not name keeps the weight it had in the frame before; in the
    // first frame it has none.
    std::array<float, Skeleton::kSlotCount> weights{};
    for (int i = 0; i < count; ++i) {
        const auto leaveOut = [this, i, count](const std::string& why) {
            m_frames.clear();
            m_looping = false;
            return "key frame " + std::to_string(i + 1) + " of " + std::to_string(count) + " " +
                   why + "; the clip is left out";
        };
        std::string label;
        int frameNumber = 0;
        if (!(text >> label >> frameNumber)) {
            return leaveOut(text.eof() ? "is missing (the file is cut short)" : "cannot be read");
        }
        const float time =
            static_cast<float>(static_cast<long long>(frameNumber) - firstFrame) * kSecondsPerFrame;
        std::array<Vector, Skeleton::kSlotCount> positions;
        std::array<Quaternion, Skeleton::kSlotCount> rotations;
        for (int r = 0; r < Skeleton::kSlotCount; ++r) {
            Record record;
            if (!ReadRecord(text, record)) {
                return leaveOut(text.eof() ? "is cut short" : "cannot be read");
            }
            if (!RecordIsFinite(record)) {
                return leaveOut("holds a value that is no number in range");
            }
            const int slot = SlotOf(record.name);
            if (slot < 0) {
                continue;
            }
            weights[slot] = record.weight;
            rotations[slot] = RecordRotation(record.rotation);
            positions[slot] =
                Vector(record.position.x, record.position.y - kDrop, record.position.z);
        }
        Skeleton pose(true);
        for (int slot = 0; slot < Skeleton::kSlotCount; ++slot) {
            pose.AddJoint(new AnimationJoint(rotations[slot], positions[slot], weights[slot]));
        }
        AddKeyFrame(time, pose);
    }
    return "";
}

boost::shared_ptr<Animation> Animation::FromText(const std::string& name, const std::string& text) {
    boost::shared_ptr<Animation> animation(new Animation(name));
    std::istringstream stream(text);
    if (const std::string problem = animation->Read(stream); !problem.empty() && !text.empty()) {
        sys::ReportBrokenFile(ClipFile(name), problem);
    }
    if (animation->m_frames.empty()) {
        sys::LogLine("Animation: no key frames for " + name);
    }
    return animation;
}

boost::shared_ptr<Animation> Animation::Load(const std::string& name,
                                             const std::string& packagePath) {
    const std::string path = asset_path::AnimationClipFile(name);
    u32 size = 0;
    const std::unique_ptr<u8[]> bytes =
        FilePackage::Get(packagePath)->GetFile(FilePackage::SplitPath(path), size);
    if (bytes != nullptr && size == 0) {
        sys::ReportBrokenFile(ClipFile(name), "is empty");
    }
    const std::string text =
        bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes.get()), size) : "";
    return FromText(name, text);
}
