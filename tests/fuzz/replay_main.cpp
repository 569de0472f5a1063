// Runs a fuzz target over files and folders of inputs, in name order, without libFuzzer: how the test
// suite checks every corpus and regression input in the normal builds.
//   fuzz_<target> [--suffix .plist] PATH...   (a folder: every regular file below it, with that suffix)

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_target.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::vector<fs::path> inputs;
    std::string suffix;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        if (std::string(argv[i]) == "--suffix" && i + 1 < argc) {
            suffix = argv[++i];
        } else if (fs::is_directory(argv[i], ec)) {
            for (const auto& entry : fs::recursive_directory_iterator(argv[i], ec)) {
                const std::string name = entry.path().filename().string();
                const bool matches = name.size() >= suffix.size() &&
                                     name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
                if (entry.is_regular_file() && matches) inputs.push_back(entry.path());
            }
        } else if (fs::is_regular_file(argv[i], ec)) {
            inputs.emplace_back(argv[i]);
        } else {
            std::fprintf(stderr, "no such input: %s\n", argv[i]);
            return 2;
        }
    }
    std::sort(inputs.begin(), inputs.end());
    for (const fs::path& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    }
    std::printf("replayed %zu inputs\n", inputs.size());
    return inputs.empty() ? 1 : 0;
}
