// The lighting eight points at a time, in the 256-bit lanes of AVX2. This file alone is
// compiled for AVX2 (CMakeLists.txt); shade_batch calls it only where the processor has it.
// Every operation is the one shade_batch.cpp does four lanes at a time, on eight.
//
// Compiled for AVX2, any function this file shares with others (an inline function of a
// header, a template instantiated with the same types) could be the copy the linker keeps for
// all of them, and run where there is no AVX2. So it uses only its own code, the lane templates
// instantiated with its own lane type, what shade_lanes.h keeps in its unnamed namespace, and
// specular_power, which is compiled elsewhere.
#include "render/shade_lanes.h"

#if defined(__AVX2__)

#include <immintrin.h>

namespace sw::render::lanes {

namespace {

struct Lanes8 {
    static constexpr int WIDTH = 8;
    __m256 v;
    static Lanes8 load(const float* p) { return {_mm256_load_ps(p)}; }
    static void store(float* p, Lanes8 a) { _mm256_store_ps(p, a.v); }
    static Lanes8 splat(float x) { return {_mm256_set1_ps(x)}; }
};
inline Lanes8 operator+(Lanes8 a, Lanes8 b) { return {_mm256_add_ps(a.v, b.v)}; }
inline Lanes8 operator-(Lanes8 a, Lanes8 b) { return {_mm256_sub_ps(a.v, b.v)}; }
inline Lanes8 operator*(Lanes8 a, Lanes8 b) { return {_mm256_mul_ps(a.v, b.v)}; }
inline Lanes8 operator/(Lanes8 a, Lanes8 b) { return {_mm256_div_ps(a.v, b.v)}; }
inline Lanes8 square_root(Lanes8 a) { return {_mm256_sqrt_ps(a.v)}; }
// Masks: all bits set in a lane where the comparison holds (false for NaN).
inline Lanes8 greater_equal(Lanes8 a, Lanes8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_GE_OQ)}; }
inline Lanes8 less(Lanes8 a, Lanes8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ)}; }
inline Lanes8 mask_and(Lanes8 a, Lanes8 b) { return {_mm256_and_ps(a.v, b.v)}; }
inline Lanes8 mask_or(Lanes8 a, Lanes8 b) { return {_mm256_or_ps(a.v, b.v)}; }
inline Lanes8 mask_not(Lanes8 a) { return {_mm256_xor_ps(a.v, _mm256_castsi256_ps(_mm256_set1_epi32(-1)))}; }
// The lanes of a where mask is set, 0 elsewhere.
inline Lanes8 keep(Lanes8 mask, Lanes8 a) { return {_mm256_and_ps(mask.v, a.v)}; }
inline int mask_bits(Lanes8 mask) { return _mm256_movemask_ps(mask.v); }

// specular_power(e, SPECULAR_EXPONENT) for four lanes, by the squaring and the test of
// shade_batch.cpp's pairs; lanes the test does not settle are left to the scalar function.
inline __m128 highlight_quad(__m128 e_float, int lanes_wanted)
{
    const __m256d e = _mm256_cvtps_pd(e_float);
    const __m256d e2 = _mm256_mul_pd(e, e);
    const __m256d e4 = _mm256_mul_pd(e2, e2);
    const __m256d e8 = _mm256_mul_pd(e4, e4);
    const __m256d e16 = _mm256_mul_pd(e8, e8);
    const __m256d power = _mm256_mul_pd(e16, e4);
    const __m128 rounded = _mm256_cvtpd_ps(power);
    const __m128i bits = _mm_castps_si128(rounded);
    const __m256d r = _mm256_cvtps_pd(rounded);
    const __m256d below = _mm256_cvtps_pd(_mm_castsi128_ps(_mm_sub_epi32(bits, _mm_set1_epi32(1))));
    const __m256d above = _mm256_cvtps_pd(_mm_castsi128_ps(_mm_add_epi32(bits, _mm_set1_epi32(1))));
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d margin = _mm256_mul_pd(power, _mm256_set1_pd(0x1p-46));
    const __m256d off_low =
        _mm256_andnot_pd(sign, _mm256_sub_pd(power, _mm256_mul_pd(half, _mm256_add_pd(r, below))));
    const __m256d off_high =
        _mm256_andnot_pd(sign, _mm256_sub_pd(power, _mm256_mul_pd(half, _mm256_add_pd(r, above))));
    const int settled = _mm256_movemask_pd(_mm256_and_pd(_mm256_cmp_pd(off_low, margin, _CMP_GT_OQ),
                                                         _mm256_cmp_pd(off_high, margin, _CMP_GT_OQ)));
    if ((settled & lanes_wanted) == lanes_wanted)
        return rounded;
    alignas(16) float out[4];
    alignas(16) float in[4];
    _mm_store_ps(out, rounded);
    _mm_store_ps(in, e_float);
    scalar_highlights(out, in, 4, lanes_wanted & ~settled);
    return _mm_load_ps(out);
}

// specular_power(e, SPECULAR_EXPONENT) where e > 0, else 0.
inline Lanes8 highlight(Lanes8 e)
{
    const __m256 in_range = _mm256_and_ps(_mm256_cmp_ps(e.v, _mm256_set1_ps(0.0625f), _CMP_GE_OQ),
                                          _mm256_cmp_ps(e.v, _mm256_set1_ps(1.5f), _CMP_LE_OQ));
    const __m256 positive = _mm256_cmp_ps(e.v, _mm256_setzero_ps(), _CMP_GT_OQ);
    const int fast = _mm256_movemask_ps(in_range);
    const int wanted = _mm256_movemask_ps(positive);
    alignas(32) float out[8];
    if (fast & wanted) {
        const __m128 low = highlight_quad(_mm256_castps256_ps128(e.v), fast & 15);
        const __m128 high = highlight_quad(_mm256_extractf128_ps(e.v, 1), (fast >> 4) & 15);
        _mm256_store_ps(out, _mm256_set_m128(high, low));
    }
    alignas(32) float in[8];
    _mm256_store_ps(in, e.v);
    scalar_highlights(out, in, 8, wanted & ~fast, ~wanted);
    return {_mm256_load_ps(out)};
}

} // namespace

int shade_eight(const Lighting& lighting, ShadeBatch& batch, int first)
{
    return shade_lanes<Lanes8>(lighting, batch, first);
}

} // namespace sw::render::lanes

#endif
