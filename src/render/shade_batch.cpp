#include "render/shade_batch.h"

#include "render/shade_lanes.h"

#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// The C library's record of the processor; its header is C (it uses _Bool), which clang does
// not take in C++: there the compiler's own check.
#if __has_include(<sys/platform/x86.h>) && !defined(__clang__)
#include <sys/platform/x86.h>
#define SCENEWRIGHT_GLIBC_CPU_FEATURES 1
#endif

namespace sw::render {

namespace {

// Four float lanes and the few operations the lighting needs; each is the IEEE operation
// lane by lane, so a lane computes what scalar code computes.
#if defined(__SSE2__)
struct Lanes {
    static constexpr int WIDTH = 4;
    __m128 v;
    static Lanes load(const float* p) { return {_mm_load_ps(p)}; }
    static void store(float* p, Lanes a) { _mm_store_ps(p, a.v); }
    static Lanes splat(float x) { return {_mm_set1_ps(x)}; }
};
inline Lanes operator+(Lanes a, Lanes b) { return {_mm_add_ps(a.v, b.v)}; }
inline Lanes operator-(Lanes a, Lanes b) { return {_mm_sub_ps(a.v, b.v)}; }
inline Lanes operator*(Lanes a, Lanes b) { return {_mm_mul_ps(a.v, b.v)}; }
inline Lanes operator/(Lanes a, Lanes b) { return {_mm_div_ps(a.v, b.v)}; }
inline Lanes square_root(Lanes a) { return {_mm_sqrt_ps(a.v)}; }
// Masks: all bits set in a lane where the comparison holds (false for NaN).
inline Lanes greater_equal(Lanes a, Lanes b) { return {_mm_cmpge_ps(a.v, b.v)}; }
inline Lanes less(Lanes a, Lanes b) { return {_mm_cmplt_ps(a.v, b.v)}; }
inline Lanes mask_and(Lanes a, Lanes b) { return {_mm_and_ps(a.v, b.v)}; }
inline Lanes mask_or(Lanes a, Lanes b) { return {_mm_or_ps(a.v, b.v)}; }
inline Lanes mask_not(Lanes a) { return {_mm_xor_ps(a.v, _mm_castsi128_ps(_mm_set1_epi32(-1)))}; }
// The lanes of a where mask is set, 0 elsewhere.
inline Lanes keep(Lanes mask, Lanes a) { return {_mm_and_ps(mask.v, a.v)}; }
inline int mask_bits(Lanes mask) { return _mm_movemask_ps(mask.v); }
#else
struct Lanes {
    static constexpr int WIDTH = 4;
    float v[4];
    static Lanes load(const float* p);
    static void store(float* p, Lanes a);
    static Lanes splat(float x);
};
template <typename F>
inline Lanes each(F f)
{
    Lanes r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = f(i);
    return r;
}
inline float from_bits(uint32_t b) { return std::bit_cast<float>(b); }
inline uint32_t to_bits(float f) { return std::bit_cast<uint32_t>(f); }
inline Lanes Lanes::load(const float* p)
{
    return each([&](int i) { return p[i]; });
}
inline void Lanes::store(float* p, Lanes a)
{
    for (int i = 0; i < 4; ++i)
        p[i] = a.v[i];
}
inline Lanes Lanes::splat(float x)
{
    return each([&](int) { return x; });
}
inline Lanes operator+(Lanes a, Lanes b)
{
    return each([&](int i) { return a.v[i] + b.v[i]; });
}
inline Lanes operator-(Lanes a, Lanes b)
{
    return each([&](int i) { return a.v[i] - b.v[i]; });
}
inline Lanes operator*(Lanes a, Lanes b)
{
    return each([&](int i) { return a.v[i] * b.v[i]; });
}
inline Lanes operator/(Lanes a, Lanes b)
{
    return each([&](int i) { return a.v[i] / b.v[i]; });
}
inline Lanes square_root(Lanes a)
{
    return each([&](int i) { return std::sqrt(a.v[i]); });
}
inline Lanes greater_equal(Lanes a, Lanes b)
{
    return each([&](int i) { return from_bits(a.v[i] >= b.v[i] ? ~0u : 0u); });
}
inline Lanes less(Lanes a, Lanes b)
{
    return each([&](int i) { return from_bits(a.v[i] < b.v[i] ? ~0u : 0u); });
}
inline Lanes mask_and(Lanes a, Lanes b)
{
    return each([&](int i) { return from_bits(to_bits(a.v[i]) & to_bits(b.v[i])); });
}
inline Lanes mask_or(Lanes a, Lanes b)
{
    return each([&](int i) { return from_bits(to_bits(a.v[i]) | to_bits(b.v[i])); });
}
inline Lanes mask_not(Lanes a)
{
    return each([&](int i) { return from_bits(~to_bits(a.v[i])); });
}
inline Lanes keep(Lanes mask, Lanes a) { return mask_and(mask, a); }
inline int mask_bits(Lanes mask)
{
    int bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<int>(to_bits(mask.v[i]) >> 31) << i;
    return bits;
}
#endif

#if defined(__SSE2__)
// specular_power(e, SPECULAR_EXPONENT) for two lanes, by the same squaring and the same test;
// lanes the test does not settle are left to the scalar function.
inline __m128 highlight_pair(__m128d e, __m128 e_float, int lanes_wanted)
{
    const __m128d e2 = _mm_mul_pd(e, e);
    const __m128d e4 = _mm_mul_pd(e2, e2);
    const __m128d e8 = _mm_mul_pd(e4, e4);
    const __m128d e16 = _mm_mul_pd(e8, e8);
    const __m128d power = _mm_mul_pd(e16, e4);
    const __m128 rounded = _mm_cvtpd_ps(power); // two floats in the low lanes
    const __m128i bits = _mm_castps_si128(rounded);
    const __m128d r = _mm_cvtps_pd(rounded);
    const __m128d below = _mm_cvtps_pd(_mm_castsi128_ps(_mm_sub_epi32(bits, _mm_set1_epi32(1))));
    const __m128d above = _mm_cvtps_pd(_mm_castsi128_ps(_mm_add_epi32(bits, _mm_set1_epi32(1))));
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d margin = _mm_mul_pd(power, _mm_set1_pd(0x1p-46));
    const __m128d off_low = _mm_andnot_pd(sign, _mm_sub_pd(power, _mm_mul_pd(half, _mm_add_pd(r, below))));
    const __m128d off_high = _mm_andnot_pd(sign, _mm_sub_pd(power, _mm_mul_pd(half, _mm_add_pd(r, above))));
    const int settled =
        _mm_movemask_pd(_mm_and_pd(_mm_cmpgt_pd(off_low, margin), _mm_cmpgt_pd(off_high, margin)));
    if ((settled & lanes_wanted) == lanes_wanted)
        return rounded;
    alignas(16) float out[4];
    alignas(16) float in[4];
    _mm_store_ps(out, rounded);
    _mm_store_ps(in, e_float);
    lanes::scalar_highlights(out, in, 2, lanes_wanted & ~settled);
    return _mm_load_ps(out);
}

// specular_power(e, SPECULAR_EXPONENT) where e > 0, else 0.
inline Lanes highlight(Lanes e)
{
    const __m128 lowest = _mm_set1_ps(0.0625f);
    const __m128 highest = _mm_set1_ps(1.5f);
    const __m128 in_range = _mm_and_ps(_mm_cmpge_ps(e.v, lowest), _mm_cmple_ps(e.v, highest));
    const __m128 positive = _mm_cmpgt_ps(e.v, _mm_setzero_ps());
    const int fast = _mm_movemask_ps(in_range);
    const int wanted = _mm_movemask_ps(positive);
    alignas(16) float out[4];
    if (fast & wanted) {
        // Lanes 0 and 1, then 2 and 3, widened to double.
        const __m128 low = highlight_pair(_mm_cvtps_pd(e.v), e.v, fast & 3);
        const __m128 high_in = _mm_movehl_ps(e.v, e.v);
        const __m128 high = highlight_pair(_mm_cvtps_pd(high_in), high_in, (fast >> 2) & 3);
        _mm_store_ps(out, _mm_movelh_ps(low, high));
    }
    alignas(16) float in[4];
    _mm_store_ps(in, e.v);
    lanes::scalar_highlights(out, in, 4, wanted & ~fast, ~wanted);
    return {_mm_load_ps(out)};
}
#else
inline Lanes highlight(Lanes e)
{
    return each([&](int i) { return e.v[i] > 0.0f ? specular_power(e.v[i], SPECULAR_EXPONENT) : 0.0f; });
}
#endif

} // namespace

int widest_shade_lanes()
{
#if SCENEWRIGHT_AVX2_KERNEL
#if SCENEWRIGHT_GLIBC_CPU_FEATURES
    // What the C library learnt of the processor when it started. The compiler's own
    // __builtin_cpu_supports would ask the processor again at every start, and in a virtual
    // machine every such question (cpuid) costs microseconds.
    static const bool avx2 = CPU_FEATURE_ACTIVE(AVX2);
#else
    static const bool avx2 = __builtin_cpu_supports("avx2");
#endif
    if (avx2)
        return 8;
#endif
    return 4;
}

ShadeReport shade_batch(const Lighting& lighting, ShadeBatch& batch, int* refused_entry, int lanes)
{
    ShadeReport first_report;
    if (refused_entry)
        *refused_entry = -1;
    const int widest = widest_shade_lanes();
    const int width = lanes == 0 || lanes >= widest ? widest : 4;
    const int count =
        batch.count < 0 ? 0 : (batch.count > ShadeBatch::CAPACITY ? ShadeBatch::CAPACITY : batch.count);
    // The unused lanes of the last group repeat entry 0, so that they compute nothing unusual.
    for (int i = count; i < ShadeBatch::CAPACITY && i % width != 0; ++i) {
        batch.px[i] = batch.px[0];
        batch.py[i] = batch.py[0];
        batch.pz[i] = batch.pz[0];
        batch.nx[i] = batch.nx[0];
        batch.ny[i] = batch.ny[0];
        batch.nz[i] = batch.nz[0];
    }
    for (int first = 0; first < count; first += width) {
#if SCENEWRIGHT_AVX2_KERNEL
        const int redo = width == 8 ? lanes::shade_eight(lighting, batch, first)
                                    : lanes::shade_lanes<Lanes>(lighting, batch, first);
#else
        const int redo = lanes::shade_lanes<Lanes>(lighting, batch, first);
#endif
        if (redo == 0)
            continue;
        for (int lane = 0; lane < width && first + lane < count; ++lane) {
            if (!(redo & (1 << lane)))
                continue;
            const int i = first + lane;
            view::Vector out;
            const ShadeReport report = shade_point(lighting, {batch.px[i], batch.py[i], batch.pz[i]},
                                                   {batch.nx[i], batch.ny[i], batch.nz[i]}, out);
            batch.red[i] = out.x;
            batch.green[i] = out.y;
            batch.blue[i] = out.z;
            if (report.skipped_lights > 0 && first_report.skipped_lights == 0) {
                first_report = report;
                if (refused_entry)
                    *refused_entry = i;
            }
        }
    }
    return first_report;
}

} // namespace sw::render
