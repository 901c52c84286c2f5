/*
 * Turns world-space polygons into shaded pixels of the current band: project_polygon transforms,
 * clips and divides a polygon and rejects it if no pixel-centre row falls in the band, then
 * scan_projected scans its spans into the band buffers. Each pixel nearer than the stored depth
 * has its depth written at once and waits in batch_ until shade_pending shades the batch, stores
 * its colour bytes and puts it on the screen or in the shared screen arrays. Each kind of message
 * fires once per render, or once per set_rows range; it is printed, or while sharing rows kept as
 * the earliest occurrence. Calls must come in order: start_render, setup_render_window, a band
 * selected and cleared, then polygons.
 */
#include "render/renderer.h"

#include "platform/console.h"
#include "platform/palette.h"
#include "render/clip.h"
#include "render/poly_scan.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <tuple>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sw::render {

namespace {

// Band rows far outside the picture would wrap in int16_t, so they are clamped instead: for
// example 40000 becomes 32767.
int16_t to_window_row(int32_t row)
{
    return static_cast<int16_t>(
        std::clamp<int32_t>(row, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// A shaded component as a colour byte and as a palette input: at most 1, at least 0, NaN as 0.
float limit_component(float c)
{
    if (c > 1.0f)
        return 1.0f;
    // The negated test also catches NaN, since NaN >= 0 is false, so NaN becomes 0.
    if (!(c >= 0.0f))
        return 0.0f;
    return c;
}

// A pixel of the colour blocks: blue, green, red, as the Targa file has them.
void store_color(uint8_t* bgr, float red, float green, float blue)
{
    // Bytes are truncated, so a component of 0.5 stores 127 (255 * 0.5 = 127.5).
    bgr[0] = static_cast<uint8_t>(255.0f * limit_component(blue));
    bgr[1] = static_cast<uint8_t>(255.0f * limit_component(green));
    bgr[2] = static_cast<uint8_t>(255.0f * limit_component(red));
}

std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* format, ...)
{
    // Text longer than 511 characters is cut short: vsnprintf returns the full length, which the
    // min below limits to what the buffer holds.
    char text[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // A negative result is an encoding failure and gives an empty message.
    if (n < 0)
        return {};
    return std::string(text, static_cast<size_t>(std::min<int>(n, sizeof text - 1)));
}

// The depth of the surface point (x, y, z) seen from eye; false for none (NaN).
inline bool point_depth(const view::Vector& eye, float x, float y, float z, uint16_t& depth)
{
    const view::Vector to_eye = eye - view::Vector{x, y, z};
    // The depth is ten times the distance, truncated: a distance of 3.25 gives 32.5 and so depth
    // 32.
    const float scaled = DEPTH_SCALE * std::sqrt(view::dot(to_eye, to_eye));
    if (std::isnan(scaled))
        return false;
    // Distances of 6553.5 or more, infinity included, all get FAR_DEPTH.
    depth = scaled < 65535.0f ? static_cast<uint16_t>(scaled) : FAR_DEPTH;
    return true;
}

// Whether a normal whose squared length is s can be lit (NaN cannot).
inline bool lightable(float s) { return std::fabs(static_cast<double>(s)) >= view::MIN_SQUARED_LENGTH; }

// These values index recorded_, so their order must match RENDER_MESSAGE_KINDS.
enum MessageKind : int { BAD_COORDINATE, BAD_NORMAL, BAD_VECTOR };

} // namespace

// Because rows are stored negated, screen row 10 (stored as -10) comes before screen row 5 in the
// same polygon.
bool RecordedMessage::before(const RecordedMessage& other) const
{
    // Polygons in order, each scanned bottom row first, each row left to right.
    return std::tuple(polygon, row, column) < std::tuple(other.polygon, other.row, other.column);
}

// bands_ starts at own_bands_ and only share_rows points it elsewhere.
Renderer::Renderer(platform::Screen* screen, const view::ViewState& view) : screen_(screen), view_(view) {}

void Renderer::start_render(const view::Vector& eye, std::span<const view::Vector> lights)
{
    // The lights are copied into lights_ and lighting_ views that copy, so the caller's span may
    // end after this call.
    lights_.assign(lights.begin(), lights.end());
    lighting_.eye = eye;
    lighting_.lights = lights_;
    reported_bad_normal_ = false;
    reported_bad_vector_ = false;
    reported_bad_coordinate_ = false;
    for (RecordedMessage& r : recorded_)
        r = RecordedMessage{};
}

// Clearing screen_ sends shade_pending down the shared path, and sharing_ makes emit record
// messages instead of printing them.
void Renderer::share_rows(BandBuffers& bands, const RowShare& share)
{
    bands_ = &bands;
    sharing_ = true;
    share_ = share;
    screen_ = nullptr;
}

void Renderer::setup_render_window()
{
    const int width = view_.view_width;
    const int height = view_.view_height;
    // The clip box is centred on the origin: a width of 320 gives x from -160 to 160.
    clip_box_.x0 = -static_cast<float>(width) / 2.0f;
    clip_box_.x1 = static_cast<float>(width) / 2.0f;
    clip_box_.y0 = -static_cast<float>(height) / 2.0f;
    clip_box_.y1 = static_cast<float>(height) / 2.0f;
    clip_box_.z0 = -std::numeric_limits<float>::infinity(); // no plane: the near plane is in w
    clip_box_.z1 = CLIP_FAR_Z;
    clip_box_.w0 = CLIP_NEAR_W;
    // Integer halves, so an odd width of 321 gives a window of -160..160 while the clip box
    // reaches 160.5.
    window_.x0 = static_cast<int16_t>(-width / 2);
    window_.x1 = static_cast<int16_t>(width / 2);
    window_.y0 = static_cast<int16_t>(-height / 2);
    window_.y1 = static_cast<int16_t>(height / 2);
}

void Renderer::begin_surface(const view::Vector& color) { lighting_.color = color; }

void Renderer::render_polygon(ScanPolygon& polygon, const view::Matrix& m)
{
    // A polygon gets the next number only when it passes projection, so the numbering counts
    // scanned polygons.
    if (project_polygon(polygon, m))
        scan_projected(polygon, polygon_index_ + 1);
}

bool Renderer::project_polygon(ScanPolygon& polygon, const view::Matrix& m)
{
    // A polygon with too many vertices is reported and skipped before anything is transformed.
    if (polygon.count > SCAN_MAX_VERTICES) {
        report_too_many_vertices(polygon.count);
        return false;
    }
    for (int i = 0; i < polygon.count; ++i) {
        ScanVertex& v = polygon.vertices[i];
        view::transform_homogeneous(v.x, v.y, v.z, 1.0f, m, v.sx, v.sy, v.sz, v.sw);
    }
    polygon.mask = MASK_ALL_FIELDS;
    if (clip_polygon(polygon, clip_box_) == CLIP_OUT)
        return false;

    // Inside the clip box w is never negative, and 0 only at the origin of screen space.
    float bottom = std::numeric_limits<float>::infinity();
    float top = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < polygon.count; ++i) {
        ScanVertex& v = polygon.vertices[i];
        // A w of 0, below 0 or NaN drops the whole polygon before the divide.
        if (!(v.sw > 0.0f))
            return false;
        v.sx = v.sx / v.sw;
        v.sy = v.sy / v.sw;
        v.sz = v.sz / v.sw;
        bottom = std::min(bottom, v.sy);
        top = std::max(top, v.sy);
    }

    // Screen row r is scan row half_height - r: with a height of 200 and band rows 0..49, y0 = 51
    // and y1 = 100.
    const int32_t half_height = view_.view_height / 2;
    window_.y0 = to_window_row(half_height - bands_->band_last_row);
    window_.y1 = to_window_row(half_height - bands_->band_first_row);
    // Scan rows hold pixel centres row + 0.5 between bottom and top; a polygon with no centre
    // row inside the band draws nothing in it.
    if (static_cast<double>(top) < window_.y0 + 0.5 || static_cast<double>(bottom) > window_.y1 + 0.5)
        return false;

    // After the divide w is no longer needed, so its field leaves the mask.
    polygon.mask &= static_cast<uint16_t>(~(1u << FIELD_SW));
    return true;
}

void Renderer::scan_projected(const ScanPolygon& polygon, int64_t index)
{
    // Set before scanning because the stamps and recorded messages of this polygon's pixels read
    // it.
    polygon_index_ = index;
    const int32_t half_height = view_.view_height / 2;
    int32_t first = bands_->band_first_row;
    int32_t last = bands_->band_last_row;
    // A set_rows range is active only while first <= last; it is cut to the band, so band 0..99
    // with rows 40..59 scans 40..59, and no overlap draws nothing.
    if (rows_first_ <= rows_last_) {
        first = std::max(first, rows_first_);
        last = std::min(last, rows_last_);
        if (first > last)
            return;
    }
    window_.y0 = to_window_row(half_height - last);
    window_.y1 = to_window_row(half_height - first);
    // The row cache may point into the previous band or buffers.
    forget_row();
    poly_scan_spans(
        polygon, window_,
        [this](int row, int first, int last, const ScanVertex& value, const ScanVertex& increment) {
            scan_span_pixels(row, first, last, value, increment);
        });
    // The batch is flushed before the next polygon changes polygon_index_, which shade_pending
    // stamps its pixels with.
    shade_pending();
}

void Renderer::render_pixel(int column, int row, const ScanVertex& vertex)
{
    // Forgetting and flushing around the single pixel makes it finished when the call returns.
    forget_row();
    scan_pixel(column, row, vertex);
    shade_pending();
}

void Renderer::scan_pixel(int column, int row, const ScanVertex& vertex)
{
    const int view_width = view_.view_width;
    const int view_height = view_.view_height;
    // With a width of 320 and a height of 200, column -160 is col 0, row 100 is screen row 0, and
    // row -100 is screen row 200, which is skipped.
    const int col = column + view_width / 2;
    const int screen_row = view_height / 2 - row;
    // The closed scan window admits one column and one row past the picture's edge.
    if (col == view_width || screen_row == view_height)
        return;
    if (col < 0 || col > view_width || screen_row < 0 || screen_row > view_height) {
        if (!reported_bad_coordinate_) {
            // Pixels queued before the message are shaded first, so screen output and message keep
            // their order.
            shade_pending();
            emit(BAD_COORDINATE, col, screen_row, format("Bad coordinate (%d, %d)\n", col, screen_row));
            reported_bad_coordinate_ = true;
        }
        return;
    }

    uint16_t depth;
    if (!point_depth(lighting_.eye, vertex.x, vertex.y, vertex.z, depth))
        return;
    // The depth test and the buffer writes in one: a pixel outside the band is hidden.
    if (screen_row != cached_row_)
        cache_row(screen_row);
    // A null row pointer means the row is outside the band.
    if (!cached_depths_ || col >= bands_->screen_width)
        return;
    // Only a strictly nearer depth wins: on equal depth the earlier surface keeps the pixel.
    if (!(cached_depths_[col] > depth))
        return;
    take_nearer(col, screen_row, depth, vertex.x, vertex.y, vertex.z, vertex.nx, vertex.ny, vertex.nz);
}

void Renderer::take_nearer(int col, int screen_row, uint16_t depth, float x, float y, float z, float nx,
                           float ny, float nz)
{
    const float s = view::dot({nx, ny, nz}, {nx, ny, nz});
    // A pixel with an unlightable normal is dropped without storing its depth, so a farther
    // surface can still take it.
    if (!lightable(s)) {
        if (!reported_bad_normal_) {
            shade_pending();
            emit(BAD_NORMAL, col, screen_row,
                 format("Bad normal on triangle: <%f, %f, %f> -> %f\n", nx, ny, nz, s));
            reported_bad_normal_ = true;
        }
        return;
    }

    queue_pixel(col, screen_row, depth, x, y, z, nx, ny, nz);
}

inline void Renderer::queue_pixel(int col, int screen_row, uint16_t depth, float x, float y, float z,
                                  float nx, float ny, float nz)
{
    // The depth is stored before shading so that later pixels test against it; the colour pointer
    // is kept for shade_pending.
    cached_depths_[col] = depth;
    const int i = batch_.count++;
    batch_.px[i] = x;
    batch_.py[i] = y;
    batch_.pz[i] = z;
    batch_.nx[i] = nx;
    batch_.ny[i] = ny;
    batch_.nz[i] = nz;
    pending_[i] = {static_cast<int16_t>(col), static_cast<int16_t>(screen_row), cached_colors_ + 3 * col};
    // Flushing when full keeps count within CAPACITY.
    if (batch_.count == ShadeBatch::CAPACITY)
        shade_pending();
}

void Renderer::scan_span_pixels(int row, int first, int last, ScanVertex value, const ScanVertex& increment)
{
    const int view_width = view_.view_width;
    const int view_height = view_.view_height;
    const int screen_row = view_height / 2 - row;
    const int first_col = first + view_width / 2;
    const int last_col = last + view_width / 2;
    // A span that reaches outside the picture goes pixel by pixel: scan_pixel skips or reports
    // those pixels.
    if (screen_row < 0 || screen_row >= view_height || first_col < 0 || last_col >= view_width) {
        // Fields are stepped even for skipped pixels, so each pixel keeps its own interpolated
        // value.
        for (int column = first; column <= last; ++column) {
            scan_pixel(column, row, value);
            step_all_fields(value, increment);
        }
        return;
    }
    // Pixels outside the band, or right of the buffers' width, are hidden.
    if (screen_row != cached_row_)
        cache_row(screen_row);
    if (!cached_depths_)
        return;
    // Pixels right of the buffers' width are never visited.
    const int end_col = std::min(last_col, bands_->screen_width - 1);

    // A few dozen pixels at a time: their interpolated vertices (the fields the pixels use,
    // each stepped as step_all_fields steps it), their depths, which of them are nearer than
    // what is stored (bit i for pixel col + i) and which of those have a normal too short.
    constexpr int GROUP = 64;
    // Aligned so that _mm_load_ps can read at every multiple of four.
    alignas(16) float x[GROUP], y[GROUP], z[GROUP], nx[GROUP], ny[GROUP], nz[GROUP];
    alignas(16) int32_t depth[GROUP];
    for (int col = first_col; col <= end_col;) {
        // Groups hold at most 64 pixels so that one bit each fits in uint64_t: a 150-pixel span
        // goes as 64, 64 and 22.
        const int n = std::min(GROUP, end_col - col + 1);
        for (int i = 0; i < n; ++i) {
            x[i] = value.x, y[i] = value.y, z[i] = value.z;
            nx[i] = value.nx, ny[i] = value.ny, nz[i] = value.nz;
            value.x += increment.x, value.y += increment.y, value.z += increment.z;
            value.nx += increment.nx, value.ny += increment.ny, value.nz += increment.nz;
        }
        uint64_t nearer = 0;
        uint64_t short_normal = 0;
        int i = 0;
#if defined(__SSE2__)
        // point_depth in the same float operations, four at a time.
        const __m128 eye_x = _mm_set1_ps(lighting_.eye.x);
        const __m128 eye_y = _mm_set1_ps(lighting_.eye.y);
        const __m128 eye_z = _mm_set1_ps(lighting_.eye.z);
        const __m128 scale = _mm_set1_ps(DEPTH_SCALE);
        const __m128 limit = _mm_set1_ps(65535.0f);
        const __m128i far_depth = _mm_set1_epi32(FAR_DEPTH);
        constexpr float normal_limit_float = view::float_not_below(view::MIN_SQUARED_LENGTH);
        const __m128 normal_limit = _mm_set1_ps(normal_limit_float);
        for (; i + 4 <= n; i += 4) {
            const __m128 tx = _mm_sub_ps(eye_x, _mm_load_ps(x + i));
            const __m128 ty = _mm_sub_ps(eye_y, _mm_load_ps(y + i));
            const __m128 tz = _mm_sub_ps(eye_z, _mm_load_ps(z + i));
            const __m128 squared =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(tx, tx), _mm_mul_ps(ty, ty)), _mm_mul_ps(tz, tz));
            const __m128 scaled = _mm_mul_ps(scale, _mm_sqrt_ps(squared));
            // NaN compares false here and gets far_depth, but the cmpord mask below keeps it from
            // winning.
            const __m128i below = _mm_castps_si128(_mm_cmplt_ps(scaled, limit));
            const __m128i d = _mm_or_si128(_mm_and_si128(below, _mm_cvttps_epi32(scaled)),
                                           _mm_andnot_si128(below, far_depth));
            // Four stored uint16_t depths are widened to 32 bits, so the signed comparison is
            // exact for 0..65535.
            const __m128i stored = _mm_unpacklo_epi16(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cached_depths_ + col + i)),
                _mm_setzero_si128());
            // A NaN depth is never nearer.
            const __m128 wins =
                _mm_and_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(stored, d)), _mm_cmpord_ps(scaled, scaled));
            // Every lane is stored, but only lanes with their nearer bit set are read later.
            _mm_store_si128(reinterpret_cast<__m128i*>(depth + i), d);
            // Lane k of this step sets bit i + k.
            nearer |= static_cast<uint64_t>(_mm_movemask_ps(wins)) << i;
            // lightable in four lanes: s >= normal_limit_float exactly when double(s) >=
            // MIN_SQUARED_LENGTH, and s is a sum of squares, never below 0.
            const __m128 ux = _mm_load_ps(nx + i), uy = _mm_load_ps(ny + i), uz = _mm_load_ps(nz + i);
            const __m128 length =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(ux, ux), _mm_mul_ps(uy, uy)), _mm_mul_ps(uz, uz));
            // A NaN length fails cmpge and counts as short.
            const __m128 usable = _mm_cmpge_ps(length, normal_limit);
            short_normal |= static_cast<uint64_t>(_mm_movemask_ps(_mm_andnot_ps(usable, wins))) << i;
        }
#endif
        // Finishes the lanes past the last multiple of four, or the whole group without SSE2.
        for (; i < n; ++i) {
            uint16_t d;
            if (point_depth(lighting_.eye, x[i], y[i], z[i], d) && cached_depths_[col + i] > d) {
                depth[i] = d;
                nearer |= uint64_t{1} << i;
                if (!lightable(view::dot({nx[i], ny[i], nz[i]}, {nx[i], ny[i], nz[i]})))
                    short_normal |= uint64_t{1} << i;
            }
        }

        // The rest of scan_pixel, pixel by pixel in column order; by take_nearer, which reports,
        // where a normal is too short.
        if (short_normal != 0) {
            // With any short normal, every winner goes through take_nearer in column order, so the
            // report comes at the right pixel; this empties nearer and skips the loop below.
            for (; nearer; nearer &= nearer - 1) {
                // countr_zero finds the lowest remaining column, and nearer &= nearer - 1 clears
                // it.
                i = std::countr_zero(nearer);
                take_nearer(col + i, screen_row, static_cast<uint16_t>(depth[i]), x[i], y[i], z[i], nx[i],
                            ny[i], nz[i]);
            }
        }
        // The usual path: no normal to test, so winners are queued directly.
        for (; nearer; nearer &= nearer - 1) {
            i = std::countr_zero(nearer);
            queue_pixel(col + i, screen_row, static_cast<uint16_t>(depth[i]), x[i], y[i], z[i], nx[i], ny[i],
                        nz[i]);
        }
        // value has already been stepped n times, so it lines up with the new col.
        col += n;
    }
}

void Renderer::cache_row(int row)
{
    // Columns are indexed from column 0's slot of the row, so both pointers stay null for a row
    // outside the band.
    cached_row_ = row;
    cached_depths_ = nullptr;
    cached_colors_ = nullptr;
    BandSlot slot;
    if (locate_band_pixel(*bands_, 0, row, slot)) {
        cached_depths_ = bands_->depth_blocks[slot.block] + slot.element;
        cached_colors_ = bands_->color_blocks[slot.block] + 3 * slot.element;
    }
}

void Renderer::shade_pending()
{
    const int count = batch_.count;
    if (count == 0)
        return;
    // refused stays -1 unless shade_batch names a pixel.
    int refused = -1;
    const ShadeReport report = shade_batch(lighting_, batch_, &refused);

    // Each pixel's colour bytes and palette index: limit_component, store_color and
    // platform::color_index, whose guards components limited to 0..1 never need.
    alignas(16) int32_t red_byte[ShadeBatch::CAPACITY];
    alignas(16) int32_t green_byte[ShadeBatch::CAPACITY];
    alignas(16) int32_t blue_byte[ShadeBatch::CAPACITY];
    alignas(16) int32_t index[ShadeBatch::CAPACITY];
    int i = 0;
#if defined(__SSE2__)
    // Four at a time. max(c, 0) is c > 0 ? c : 0 (NaN gives 0) and min(c, 1) is c < 1 ? c : 1:
    // limit_component, except that -0 becomes +0, which makes the same byte and index.
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    // unit limits a component to 0..1; times truncates k * c to an integer.
    const auto unit = [&](const float* c) { return _mm_min_ps(_mm_max_ps(_mm_load_ps(c), zero), one); };
    const auto times = [](float k, __m128 c) { return _mm_cvttps_epi32(_mm_mul_ps(_mm_set1_ps(k), c)); };
    for (; i + 4 <= count; i += 4) {
        const __m128 red = unit(batch_.red + i);
        const __m128 green = unit(batch_.green + i);
        const __m128 blue = unit(batch_.blue + i);
        _mm_store_si128(reinterpret_cast<__m128i*>(red_byte + i), times(255.0f, red));
        _mm_store_si128(reinterpret_cast<__m128i*>(green_byte + i), times(255.0f, green));
        _mm_store_si128(reinterpret_cast<__m128i*>(blue_byte + i), times(255.0f, blue));
        // The index is 32 * trunc(7r) + 4 * trunc(7g) + trunc(3b), so r = 1, g = 0.5, b = 0.2
        // gives 224 + 12 + 0 = 236; the largest is 255.
        const __m128i level =
            _mm_add_epi32(_mm_slli_epi32(times(7.0f, red), 5), _mm_slli_epi32(times(7.0f, green), 2));
        _mm_store_si128(reinterpret_cast<__m128i*>(index + i), _mm_add_epi32(level, times(3.0f, blue)));
    }
#endif
    for (; i < count; ++i) {
        const float red = limit_component(batch_.red[i]);
        const float green = limit_component(batch_.green[i]);
        const float blue = limit_component(batch_.blue[i]);
        red_byte[i] = static_cast<int32_t>(255.0f * red);
        green_byte[i] = static_cast<int32_t>(255.0f * green);
        blue_byte[i] = static_cast<int32_t>(255.0f * blue);
        index[i] = 32 * static_cast<int32_t>(7.0f * red) + 4 * static_cast<int32_t>(7.0f * green) +
                   static_cast<int32_t>(3.0f * blue);
    }

    for (i = 0; i < count; ++i) {
        uint8_t* color = pending_[i].color;
        // Written through the pointer saved by queue_pixel, in blue, green, red order.
        color[0] = static_cast<uint8_t>(blue_byte[i]);
        color[1] = static_cast<uint8_t>(green_byte[i]);
        color[2] = static_cast<uint8_t>(red_byte[i]);
    }
    if (screen_) {
        for (i = 0; i < count; ++i)
            screen_->put_shaded(pending_[i].column, pending_[i].row, index[i],
                                static_cast<uint8_t>(red_byte[i]), static_cast<uint8_t>(green_byte[i]),
                                static_cast<uint8_t>(blue_byte[i]));
    } else if (share_.screen_pixels) {
        // Stamps are odd, 2 * polygon + 1: polygon 5 gets 11, so a pixel the surfaces drew at
        // stamp 12 (polygon 6) keeps that drawing, while one stamped 10 is shaded over.
        const uint32_t stamp = shade_stamp(polygon_index_);
        const platform::ViewportRect& viewport = share_.viewport;
        for (i = 0; i < count; ++i) {
            const PendingPixel& p = pending_[i];
            if (p.column < viewport.left || p.column > viewport.right || p.row < viewport.top ||
                p.row > viewport.bottom)
                continue;
            // Screen pixels are row-major at screen_width per row.
            const size_t at = static_cast<size_t>(p.row) * static_cast<size_t>(share_.screen_width) +
                              static_cast<size_t>(p.column);
            if (share_.drawn_stamps && stamp <= share_.drawn_stamps->get(at))
                continue;
            share_.screen_pixels[at] = static_cast<uint8_t>(index[i]);
            if (share_.true_colors)
                share_.true_colors[at] =
                    platform::Screen::TRUE_COLOR_SET | static_cast<uint32_t>(red_byte[i]) << 16 |
                    static_cast<uint32_t>(green_byte[i]) << 8 | static_cast<uint32_t>(blue_byte[i]);
        }
    }
    // Reset before reporting; pending_ still holds the refused pixel's place for the report.
    batch_.count = 0;
    if (report.skipped_lights > 0 && refused >= 0)
        report_unnormalizable(report.refused, pending_[refused].column, pending_[refused].row);
}

void Renderer::report_unnormalizable(const view::Vector& v, int column, int screen_row)
{
    // Once per render, or per set_rows range.
    if (reported_bad_vector_)
        return;
    reported_bad_vector_ = true;
    // The squares are recomputed in float only to print them.
    const float x2 = v.x * v.x;
    const float y2 = v.y * v.y;
    const float z2 = v.z * v.z;
    const float s = x2 + y2 + z2;
    emit(BAD_VECTOR, column, screen_row,
         format("Bad vector: <%f, %f, %f> -> %f in VecNormalize\n", v.x, v.y, v.z, s) +
             format("x^2 = %f, y^2 = %f, z^2 = %f\n", x2, y2, z2));
}

void Renderer::emit(int kind, int column, int screen_row, const std::string& text)
{
    // A lone renderer prints at once; only sharing renderers record.
    if (!sharing_) {
        platform::message("%s", text.c_str());
        return;
    }
    // Scan rows grow upwards: the bottom screen row is scanned first. Row ranges may be drawn
    // in any order: the earliest message of all is kept.
    RecordedMessage candidate{true, polygon_index_, -screen_row, column, text};
    RecordedMessage& r = recorded_[kind];
    // The earliest message is kept whatever order the row ranges ran in, so the one printed at the
    // end is the one a single thread would have printed first.
    if (!r.fired || candidate.before(r))
        r = std::move(candidate);
}

uint16_t Renderer::depth_read(int column, int row) const
{
    BandSlot slot;
    // locate_band_pixel rejects rows outside the band and columns beyond the buffers.
    if (!locate_band_pixel(*bands_, column, row, slot))
        return 0;
    return bands_->depth_blocks[slot.block][slot.element];
}

void Renderer::color_write(int column, int row, float red, float green, float blue)
{
    BandSlot slot;
    if (!locate_band_pixel(*bands_, column, row, slot))
        return;
    // Each pixel takes three bytes of its colour block.
    store_color(bands_->color_blocks[slot.block] + 3 * slot.element, red, green, blue);
}

} // namespace sw::render
