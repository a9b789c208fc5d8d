#include "weave/MixBalance.h"

#include "platform/core/Convert.h"

#include <cmath>

namespace weave {

MixBalance BalanceMixColumn(const std::array<std::string, kMixClasses>& shares, int editedClass)
{
    MixBalance r;
    const int c = ((editedClass % kMixClasses) + kMixClasses) % kMixClasses;

    // Every working value is a single-precision number.
    float v[kMixClasses];
    for (int k = 0; k < kMixClasses; ++k) {
        long double x = 0;
        // A value beyond single precision would spread infinities through
        // the column: it counts as no number.
        if (!platform::TryStrToFloat(shares[k], x) || !std::isfinite(static_cast<float>(x))) {
            r.badClass = k;
            return r;
        }
        v[k] = static_cast<float>(x);
    }

    // w[0] is the edited share, w[1..3] the classes after it.
    float w[kMixClasses];
    for (int j = 0; j < kMixClasses; ++j) w[j] = v[(c + j) % kMixClasses];
    float sum = 0.0f;
    for (float x : w) sum += x;
    float d = sum - 100.0f;

    if (d >= 0) {
        // Surplus: taken from the following classes in turn.
        for (int k = 1; k < kMixClasses && d != 0; ++k) {
            if (w[k] > d) {
                w[k] -= d;
                d = 0;
            } else {
                d -= w[k];
                w[k] = 0;
            }
        }
    } else {
        // Shortfall: given whole to the first following class that stays
        // within 100 with it.
        for (int k = 1; k < kMixClasses && d != 0; ++k) {
            if (d + 100.0f >= w[k]) {
                w[k] -= d;
                d = 0;
            }
        }
    }

    r.numeric = true;
    for (int j = 0; j < kMixClasses; ++j) {
        const int k = (c + j) % kMixClasses;
        r.texts[k] = platform::FormatG(w[j], 3);
        r.changed[k] = r.texts[k] != shares[k];
        r.anyChanged = r.anyChanged || r.changed[k];
    }
    return r;
}

} // namespace weave
