#pragma once
// The texts an analysis window shows, one member per control. The
// calculation, the case file and the report all work on these texts; the
// window only moves them to and from its controls.

#include <array>
#include <string>

namespace weave {

constexpr int kMovements = 4; // A-C, B-D (non-weaving), A-D, B-C (weaving)
constexpr int kClasses = 4;   // passenger car, bus, truck, trailer truck

using Row4 = std::array<std::string, kMovements>;

// The movements' names, in their order.
inline constexpr std::array<const char*, kMovements> kMovementNames{"A-C", "B-D", "A-D", "B-C"};

struct CaseFields {
    int anaType = 1; // 1 = A, 2 = B, 3 = C

    // Descriptive data.
    std::string title;
    std::string anaman, compan, anatime, FD, junction, jurisdict, anayear, prodescript;
    std::string date; // the picker's date in the short date format

    // Geometry.
    std::string nlan = "2";
    std::string width = "3.75";
    std::string cross = "2.0";
    std::string wvlen = "500";
    std::string grad = "0";
    int obs = 0;  // item index of cbo_obs: 0 one side, other both sides
    int terr = 0; // item index of cbo_terr: 0 level, other grade
    std::string limit = "90";
    std::string fsp = "97.0";
    std::string fw = "1.0";

    // Demand grid.
    Row4 flow{"0", "0", "0", "0"};
    Row4 PHF{"0.9", "0.9", "0.9", "0.9"};
    Row4 p15flow{"0", "0", "0", "0"};
    std::array<Row4, kClasses> percent{{{"25", "25", "25", "25"},
                                        {"25", "25", "25", "25"},
                                        {"25", "25", "25", "25"},
                                        {"25", "25", "25", "25"}}};
    std::array<Row4, kClasses> pcu{};
    Row4 fhv{"0.535", "0.535", "0.535", "0.535"};
    Row4 eqflow{"0", "0", "0", "0"};

    // Results.
    std::string optype, wavs, nwavs, wden, nwden, wlev, nwlev, awavs;
    std::string awden = "0";
    std::string awlev;
    std::string cap15 = "0";
};

} // namespace weave
