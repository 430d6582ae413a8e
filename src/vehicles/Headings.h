#pragma once

// Direction vectors of the 16 headings, 0 pointing up and growing clockwise.
// Every entry has length 1; the odd headings lie about 24.1 degrees off the
// nearest axis (they are built from 1/sqrt(6) and sqrt(5/6)), not 22.5.
// An 8-way direction k is entry 2k.
extern const float headingX[16];
extern const float headingY[16];

struct MountPoint {
    int x;
    int y;
};

// Where the middle of a jeep's gun sits on the jeep's image, for each of its
// 8 headings, in pixels from the image's top-left corner. A constant table:
// nothing may draw a jeep before it holds its values.
extern const MountPoint jeepGunMounts[8];
