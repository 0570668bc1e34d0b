// The scripted-keys file: any text is read line by line as it would be while the game
// follows it; lines that cannot be read are skipped, and every event taken holds a key,
// a button or a place, with a delay that ends.

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/input/input_script.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every line that cannot be read is reported on stderr, where the run's own report goes.
    std::cerr.rdbuf(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::InputFile(data, size, "keys.txt");
    input::InputScript script(path);
    double now = 0.0;
    std::size_t taken = 0;
    for (int reading = 0; reading < 64; ++reading) {
        for (const input::InputScript::Event& event : script.TakeDue(now)) {
            fuzz::Check(std::isfinite(event.delay) && event.delay >= 0.0, "an endless delay");
            fuzz::Check(event.action == input::InputScript::Action::Cursor ||
                            event.action == input::InputScript::Action::Move || event.code != 0 ||
                            event.mouseButton,
                        "an event of no key");
            ++taken;
        }
        now += 1e6;
    }
    fuzz::Check(taken <= size, "more events than lines");
    return 0;
}
