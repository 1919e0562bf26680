/** @file replay_main.cpp Runs a fuzz target over its corpus and deterministic mutations, for the tests. */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Drives a fuzz target without a fuzzing engine: `main` loads the corpus, runs each input
// unchanged, then runs mutated copies picked by the generator. The target's return value is
// ignored, so a failed check shows only by ending the process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// A small fixed generator: the replay must be the same on every run and machine.
struct mix_generator {
    uint64_t state;
    uint32_t next() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The multiplication wraps modulo 2^64. The low bits of such a generator repeat quickly,
        // so the top 31 are returned and results stay below 2^31.
        return static_cast<uint32_t>(state >> 33);
    }
};

std::vector<uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void mutate(std::vector<uint8_t>& bytes, mix_generator& gen) {
    // One to eight edits, each working on the result of the last; an earlier cut may have left
    // nothing, hence the empty checks, which also keep the modulo from dividing by zero.
    const uint32_t edits = 1 + gen.next() % 8;
    for (uint32_t e = 0; e < edits; ++e) {
        switch (gen.next() % 5) {
        case 0:  // flip a byte
            if (!bytes.empty()) bytes[gen.next() % bytes.size()] = static_cast<uint8_t>(gen.next());
            break;
        case 1:  // insert a byte
            bytes.insert(bytes.begin() + (bytes.empty() ? 0 : gen.next() % (bytes.size() + 1)),
                         static_cast<uint8_t>(gen.next()));
            break;
        case 2:  // cut the tail
            // The new length is always below the old one, so a one-byte input becomes empty.
            if (!bytes.empty()) bytes.resize(gen.next() % bytes.size());
            break;
        case 3:  // duplicate a run
            if (!bytes.empty() && bytes.size() < 65536) {
                const size_t from = gen.next() % bytes.size();
                // The run stops at the end of the input: with 10 bytes, `from` 7 and 20 wanted, it
                // is 3 long.
                const size_t len = std::min<size_t>(bytes.size() - from, 1 + gen.next() % 64);
                // Copied out first, because a vector cannot insert a range of its own elements.
                std::vector<uint8_t> run(bytes.begin() + from, bytes.begin() + from + len);
                bytes.insert(bytes.begin() + gen.next() % (bytes.size() + 1), run.begin(), run.end());
            }
            break;
        default:  // interesting values
            if (!bytes.empty()) {
                static const uint8_t values[] = {0, 1, 0x1A, 0x7F, 0x80, 0xC0, 0xFF, '\n', '\r', ',', '@', '%'};
                bytes[gen.next() % bytes.size()] = values[gen.next() % sizeof(values)];
            }
            break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s corpus-dir [mutations]\n", argv[0]);
        return 2;
    }
    const long mutations = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 1000;
    std::vector<std::vector<uint8_t>> corpus;
    std::error_code ec;
    if (std::filesystem::is_directory(argv[1], ec)) {
        std::vector<std::filesystem::path> paths;
        for (const auto& entry : std::filesystem::directory_iterator(argv[1], ec))
            if (entry.is_regular_file()) paths.push_back(entry.path());
        // Directory order is unspecified, and mutations pick inputs by index, so the order has to
        // be fixed here.
        std::sort(paths.begin(), paths.end());
        for (const auto& p : paths) corpus.push_back(read_file(p));
    }
    // A missing or empty folder still gives one empty input, which keeps the modulo below from
    // dividing by zero.
    if (corpus.empty()) corpus.push_back({});
    for (const auto& input : corpus) LLVMFuzzerTestOneInput(input.data(), input.size());
    mix_generator gen{0x5eed};
    for (long i = 0; i < mutations; ++i) {
        std::vector<uint8_t> input = corpus[gen.next() % corpus.size()];
        mutate(input, gen);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("replayed %zu corpus inputs and %ld mutations\n", corpus.size(), mutations);
    return 0;
}
