#pragma once
// enPellworth keeps each movement's vehicle mix at 100 %: after a share entry
// the classes that follow the edited one (passenger car, bus, truck, trailer
// truck, passenger car, ...) give up the surplus or take the shortfall. The
// edited share itself never changes.

#include <array>
#include <string>

namespace weave {

constexpr int kMixClasses = 4;

struct MixBalance {
    // false: a share text of the column is no number (possible only for cells
    // filled from a case file); nothing is to be written.
    bool numeric = false;
    int badClass = -1; // the first class whose text is no number
    // The four new texts, [class]: every one written with 3 significant
    // digits, the edited one included.
    std::array<std::string, kMixClasses> texts;
    std::array<bool, kMixClasses> changed{}; // text differs from the one passed in
    bool anyChanged = false;                 // then PCEs, fhv, results and report must follow
};

// The column of one movement: its four share texts [class] and the class that
// was just entered (0..3). Pure: the caller writes the texts back.
MixBalance BalanceMixColumn(const std::array<std::string, kMixClasses>& shares, int editedClass);

} // namespace weave
