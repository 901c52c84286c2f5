// Clipping in homogeneous coordinates and scan conversion of convex polygons. Both stages
// work on one record, ScanPolygon, whose mask says which vertex fields take part. The scan
// converter knows nothing of shading: it calls the caller's pixel procedure once per covered
// pixel with the interpolated vertex.
#pragma once

#include <cstdint>
#include <limits>

namespace sw::render {

// Ten floats; field k is the k-th of them (ScanField) and bit k of a mask selects it.
struct ScanVertex {
    float sx = 0.0f; // screen x: homogeneous until divided by sw, then screen-centred pixels
    float sy = 0.0f; // screen y, the same way; +y is up
    float sz = 0.0f; // screen z
    float sw = 1.0f; // homogeneous w
    float x = 0.0f;  // world position of the surface point
    float y = 0.0f;
    float z = 0.0f;
    float nx = 0.0f; // world normal
    float ny = 0.0f;
    float nz = 0.0f;

    // The surface fields: world position and world normal; the screen fields are the
    // renderer's to fill.
    void set_surface(float px, float py, float pz, float normal_x, float normal_y, float normal_z)
    {
        x = px, y = py, z = pz;
        nx = normal_x, ny = normal_y, nz = normal_z;
    }

    // Field k (a ScanField) by number, for the loops that treat every masked field alike.
    float& field(int k);
    float field(int k) const { return const_cast<ScanVertex&>(*this).field(k); }
};

enum ScanField : int {
    FIELD_SX,
    FIELD_SY,
    FIELD_SZ,
    FIELD_SW,
    FIELD_X,
    FIELD_Y,
    FIELD_Z,
    FIELD_NX,
    FIELD_NY,
    FIELD_NZ,
    SCAN_FIELD_COUNT
};

inline float& ScanVertex::field(int k)
{
    switch (k) {
    case FIELD_SX: return sx;
    case FIELD_SY: return sy;
    case FIELD_SZ: return sz;
    case FIELD_SW: return sw;
    case FIELD_X: return x;
    case FIELD_Y: return y;
    case FIELD_Z: return z;
    case FIELD_NX: return nx;
    case FIELD_NY: return ny;
    default: return nz;
    }
}
inline constexpr uint16_t MASK_ALL_FIELDS = (1u << SCAN_FIELD_COUNT) - 1;
inline constexpr int SCAN_MAX_VERTICES = 32;

struct ScanPolygon {
    int16_t count = 0; // vertices in use
    uint16_t mask = 0; // bit k: field k is carried through clipping and interpolated
    ScanVertex vertices[SCAN_MAX_VERTICES];
};

// The accepted ranges of sx, sy and sz as multiples of sw, and the least sw accepted (a plane
// just in front of the eye). A bound of plus or minus infinity is no plane at all.
struct ClipBox {
    float x0, x1, y0, y1, z0, z1;
    float w0 = -std::numeric_limits<float>::infinity();
};

// Inclusive range of pixel columns and scan rows, screen-centred, rows growing upwards.
struct ScanWindow {
    int16_t x0, y0, x1, y1;
};

enum ClipResult : int { CLIP_OUT = 0, CLIP_PARTIAL = 1, CLIP_IN = 2 };

} // namespace sw::render
