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
    // Every line that cannot be read is named in the log, a line per faulty line.
    std::cout.rdbuf(nullptr);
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
            using Action = input::InputScript::Action;
            // Only the key lines name a key; a wait, an await and a hold press none.
            const bool keyed = event.action == Action::Down || event.action == Action::Up ||
                               event.action == Action::Tap;
            fuzz::Check(!keyed || event.code != 0 || event.mouseButton, "a key event of no key");
            fuzz::Check(event.action != Action::Await || !event.text.empty(),
                        "an await of no text");
            ++taken;
        }
        now += 1e6;
    }
    fuzz::Check(taken <= size, "more events than lines");
    return 0;
}
