// Runs a fuzz target without libFuzzer, so that every build (GCC included) checks its properties:
// each file of the given folders (the target's seeds) goes through LLVMFuzzerTestOneInput, then a
// short corpus made from a fixed seed: random bytes, and the seeds with bytes changed, cut and
// spliced. A property that fails aborts, and the test with it.
//
//   replay_fuzz_NAME [--generated N] [--seed S] FOLDER_OR_FILE...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Input = std::vector<std::uint8_t>;

Input read_input(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return Input(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void run(const Input& input) {
    // A copy of exactly its size, so that a read past the end is a read past an allocation.
    const Input copy = input;
    LLVMFuzzerTestOneInput(copy.empty() ? nullptr : copy.data(), copy.size());
}

// One generated input: random bytes, or a seed with a few bytes changed, inserted or removed,
// cut short, or spliced with another seed.
Input generate(std::mt19937& random, const std::vector<Input>& seeds) {
    const auto below = [&](std::size_t bound) {
        return bound == 0 ? std::size_t{0}
                          : std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    };
    if (seeds.empty() || below(4) == 0) {
        Input bytes(below(256));
        for (auto& byte : bytes) {
            byte = static_cast<std::uint8_t>(random());
        }
        return bytes;
    }
    Input bytes = seeds[below(seeds.size())];
    const std::size_t edits = 1 + below(8);
    for (std::size_t i = 0; i < edits; ++i) {
        switch (below(5)) {
            case 0:
                if (!bytes.empty()) {
                    bytes[below(bytes.size())] = static_cast<std::uint8_t>(random());
                }
                break;
            case 1:
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(below(bytes.size() + 1)),
                             static_cast<std::uint8_t>(random()));
                break;
            case 2:
                if (!bytes.empty()) {
                    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(below(bytes.size())));
                }
                break;
            case 3:
                bytes.resize(below(bytes.size() + 1));
                break;
            default: {
                const Input& other = seeds[below(seeds.size())];
                const std::size_t from = below(other.size() + 1);
                bytes.resize(below(bytes.size() + 1));
                bytes.insert(bytes.end(), other.begin() + static_cast<std::ptrdiff_t>(from),
                             other.end());
                break;
            }
        }
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t generated = 200;
    unsigned seed = 1;
    std::vector<std::filesystem::path> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--generated" || arg == "--seed") && i + 1 < argc) {
            const unsigned long value = std::strtoul(argv[++i], nullptr, 10);
            if (arg == "--generated") {
                generated = value;
            } else {
                seed = static_cast<unsigned>(value);
            }
        } else {
            paths.emplace_back(arg);
        }
    }
    std::vector<std::filesystem::path> files;
    for (const auto& path : paths) {
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path)) {
                if (entry.is_regular_file()) {
                    files.push_back(entry.path());
                }
            }
        } else if (std::filesystem::is_regular_file(path)) {
            files.push_back(path);
        } else {
            std::fprintf(stderr, "replay: no such file or folder: %s\n", path.c_str());
            return 2;
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<Input> seeds;
    for (const auto& file : files) {
        seeds.push_back(read_input(file));
        run(seeds.back());
    }
    std::mt19937 random(seed);
    for (std::size_t i = 0; i < generated; ++i) {
        run(generate(random, seeds));
    }
    std::printf("replay: %zu seeds and %zu generated inputs passed\n", seeds.size(), generated);
    return 0;
}
