// libFuzzer entry over the readers' properties (clang only, not in CI):
//   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DPELLWORTH_BUILD_UI=OFF -DPELLWORTH_FUZZ=ON
//   cmake --build build-fuzz --target fuzz_readers && build-fuzz/tests/fuzz/fuzz_readers -max_total_time=60

#include "reader_checks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string broken = CheckReaders(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!broken.empty()) {
        std::fprintf(stderr, "broken: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
