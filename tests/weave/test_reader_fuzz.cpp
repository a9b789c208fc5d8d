// A seeded, bounded mutation loop over the case-file reader and the file
// history's reader: the same inputs on every run, run in the sanitizer build.

#include "golden_case.h"
#include "reader_checks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kInputs = 20000;

// Pieces that matter to the readers' grammar.
const std::vector<std::string>& Dictionary()
{
    static const std::vector<std::string> words = {
        "  ", " ", "???", "?", "??", "\r\n", "\n", "\r", "\t", std::string(1, '\0'), "\xA4\x40", "\xBF\xF9",
        "\x80", "\xFF", "1", "2", "3", "0.9", "-", ".", "e", "e9999", "e-9999", "0.55", "/", "-", "'", "yy",
        "yyyy", "M", "d", "1\r\n", "3.75  2.0", "0.9  0.9  0.9  0.9"};
    return words;
}

std::string Mutate(std::string input, std::mt19937_64& random)
{
    auto pick = [&random](uint64_t n) { return n == 0 ? 0 : static_cast<size_t>(random() % n); };
    const int steps = 1 + static_cast<int>(random() % 4);
    for (int s = 0; s < steps; ++s) {
        const size_t at = pick(input.size() + 1);
        switch (random() % 6) {
        case 0: // flip a byte
            if (!input.empty()) input[pick(input.size())] = static_cast<char>(random() & 0xFF);
            break;
        case 1: // insert a piece of the grammar
            input.insert(at, Dictionary()[pick(Dictionary().size())]);
            break;
        case 2: // delete a run
            input.erase(at, pick(16) + 1);
            break;
        case 3: { // repeat a run
            const std::string run = input.substr(at, pick(64) + 1);
            input.insert(at, run);
            break;
        }
        case 4: // cut the end off
            input.resize(at);
            break;
        default: { // swap two lines' worth of bytes
            const size_t other = pick(input.size() + 1);
            const size_t n = std::min({pick(24) + 1, input.size() - std::max(at, other)});
            if (at != other && n > 0 && (at + n <= other || other + n <= at))
                for (size_t i = 0; i < n; ++i) std::swap(input[at + i], input[other + i]);
            break;
        }
        }
    }
    if (input.size() > 8192) input.resize(8192);
    return input;
}

} // namespace

TEST(ReaderFuzz, SeededMutationsKeepEveryProperty)
{
    std::vector<std::string> seeds;
    for (const char* name : {"new_zh", "new_en", "calc_zh", "calc_en", "odd_inputs_zh"})
        seeds.push_back(ReadBytes(std::string(PELLWORTH_GOLDEN_DIR) + "/" + name + "/expected.WEA"));
    seeds.push_back("/home/u/a.WEA?\r\n/home/u/my case.WEA?\r\n/home/u/\xBF\xF9.WEA??");
    seeds.push_back("? A?\r\n?\r\nB?? C?");
    seeds.push_back("");

    std::mt19937_64 random(20240305);
    std::vector<std::string> corpus = seeds;
    int failures = 0;
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < kInputs; ++i) {
        // Mostly from a seed, sometimes from an earlier mutant, so changes pile up.
        const std::string& base = corpus[static_cast<size_t>(random() % corpus.size())];
        std::string input = Mutate(base, random);
        const std::string broken = CheckReaders(input);
        if (!broken.empty() && ++failures <= 5) {
            ADD_FAILURE() << "input " << i << ": " << broken;
            // FUZZ_DUMP=file keeps the last failing input for a closer look.
            if (const char* dump = std::getenv("FUZZ_DUMP")) std::ofstream(dump, std::ios::binary) << input;
        }
        if (corpus.size() < 512 && random() % 8 == 0) corpus.push_back(std::move(input));
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
    std::cout << "[ fuzz     ] " << kInputs << " inputs, " << failures << " broken, " << ms << " ms\n";
    EXPECT_EQ(failures, 0);
}
