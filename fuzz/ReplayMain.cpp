// Runs a fuzz target without a fuzzing engine: every file of the corpus folders given on the
// command line, then a fixed series of pseudo-random inputs. It serves as a test with any
// compiler (and under the sanitizers); a clang build can also link the targets with libFuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

constexpr int kRandomInputs = 3000;
constexpr std::size_t kLongestRandomInput = 600;

// xorshift: the same inputs on every run and machine.
std::uint32_t Next(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

}  // namespace

int main(int argc, char** argv) {
    int inputs = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(argv[i], error)) {
            if (!entry.is_regular_file()) {
                continue;
            }
            std::ifstream file(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                                  std::istreambuf_iterator<char>()};
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++inputs;
        }
    }
    std::uint32_t state = 0x9E3779B9u;
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < kRandomInputs; ++i) {
        bytes.resize(Next(state) % kLongestRandomInput);
        // Mostly printable text with some structure bytes, so parsers get past their first line.
        for (auto& byte : bytes) {
            const std::uint32_t pick = Next(state);
            byte = (pick & 3) == 0 ? static_cast<std::uint8_t>(pick >> 8)
                                   : static_cast<std::uint8_t>(" \n[]=\"\\#x0aZ"[(pick >> 8) % 12]);
        }
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        ++inputs;
    }
    std::printf("%d inputs, no failure\n", inputs);
    return 0;
}
