#include "vehicles/Headings.h"

namespace {

// The floats nearest 1/sqrt(6), sqrt(1/2) and sqrt(5/6): bit patterns
// 3ED105EC, 3F3504F3 and 3F69B1E9.
constexpr float a = 0.40824830f;
constexpr float b = 0.70710677f;
constexpr float c = 0.91287094f;

} // namespace

const float headingX[16] = {0, a, b, c, 1, c, b, a, 0, -a, -b, -c, -1, -c, -b, -a};
const float headingY[16] = {-1, -c, -b, -a, 0, a, b, c, 1, c, b, a, 0, -a, -b, -c};

const MountPoint jeepGunMounts[8] = {
    {23, 28}, {15, 26}, {14, 22}, {13, 13}, {16, 10}, {28, 18}, {24, 16}, {29, 29},
};

