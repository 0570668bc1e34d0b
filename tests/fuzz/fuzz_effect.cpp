// The effect file reader: any text either fails with a message naming the file and line, or
// reads into blocks, parameters and techniques whose passes name blocks the file has, and
// whose stages the loader can put together for GL.

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/gfx/effect_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    gfx::EffectFile file;
    std::string error;
    if (!gfx::ParseEffectFile("fuzz.fxo", text, file, &error)) {
        fuzz::Check(error.rfind("fuzz.fxo:", 0) == 0, "a text that does not read gave no place");
        return 0;
    }
    for (const gfx::EffectTechnique& technique : file.techniques) {
        fuzz::Check(file.FindTechnique(technique.name) >= 0, "a technique is not found by name");
        for (const gfx::EffectPass& pass : technique.passes) {
            const gfx::EffectBlock* vertex = file.FindVertex(pass.vertex);
            const gfx::EffectBlock* fragment = file.FindFragment(pass.fragment);
            fuzz::Check(vertex != nullptr && fragment != nullptr,
                        "a pass names a block the file does not have");
            fuzz::Check(!file.StageSource(*vertex, true).empty(), "an empty vertex stage");
            fuzz::Check(!file.StageSource(*fragment, false).empty(), "an empty fragment stage");
        }
    }
    for (const gfx::EffectParam& param : file.params) {
        fuzz::Check(file.FindParam(param.name) >= 0, "a parameter is not found by name");
        fuzz::Check(param.defaults.size() <=
                        gfx::ParamFloatCount(param.type) * param.ElementCount(),
                    "more starting values than the parameter holds");
    }
    return 0;
}
