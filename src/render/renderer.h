// The depth-buffered polygon renderer of the shaded preview. Surfaces hand it small convex
// polygons in world coordinates (begin_surface, then render_polygon); it projects them with the
// view's forward matrix, clips them to the view, scan-converts them into the current band,
// keeps the nearest surface per pixel, shades it with the scene's lights, draws it on the
// screen and keeps its colour in the band buffers for the image file.
//
// render_picture (render_driver.h) makes one for each render and drives it; a renderer used
// by itself needs its buffers allocated, its render started and its window set up, and then a
// band selected and cleared before anything is drawn.
#pragma once

#include "platform/screen.h"
#include "render/band_buffers.h"
#include "render/lighting.h"
#include "render/polygon_renderer.h"
#include "render/scan.h"
#include "render/shade_batch.h"
#include "view/projection.h"
#include "view/vector.h"
#include "view/view_setup.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sw::render {

// A depth is trunc(DEPTH_SCALE * distance from the eye); smaller is nearer.
inline constexpr float DEPTH_SCALE = 10.0f;
// Points 6553.5 world units or more from the eye all get this depth, the farthest that can
// still be drawn over a cleared pixel.
inline constexpr uint16_t FAR_DEPTH = 65534;
// The near plane is the wireframe's, W = NEAR_W just in front of the eye, whatever the view's
// dist; the far bound is on screen z as a multiple of w.
inline constexpr float CLIP_NEAR_W = view::NEAR_W;
inline constexpr float CLIP_FAR_Z = 32678.0f;

// A renderer that shares another's buffers with other renderers running at once, each drawing
// the rows it is given (set_rows) and, with a screen, putting its shaded pixels there. A shaded
// pixel goes on the screen, inside the viewport, unless the surfaces drew there after its
// polygon (drawn_stamps, per screen pixel row-major; see shade_stamp; null when they drew
// nothing).
struct RowShare {
    uint8_t* screen_pixels = nullptr; // Screen::pixel_data, or null to leave the screen alone
    uint32_t* true_colors = nullptr;  // Screen::true_color_data: null while the layer is off
    const platform::WriteStamps* drawn_stamps = nullptr;
    int screen_width = 0;
    platform::ViewportRect viewport{};
};

// The first time, in the render's order, that one of the renderer's once-per-render messages
// fired: at polygon number polygon (of scan_projected), scan row row, column column.
struct RecordedMessage {
    bool fired = false;
    int64_t polygon = 0;
    int row = 0;
    int column = 0;
    std::string text;

    bool before(const RecordedMessage& other) const;
};
inline constexpr int RENDER_MESSAGE_KINDS = 3; // bad coordinate, bad normal, bad vector

// A polygon's shading stamp: odd, above the stamps (2 * polygon) of whatever the surfaces draw
// on the screen before it.
inline uint32_t shade_stamp(int64_t polygon) { return static_cast<uint32_t>(2 * polygon + 1); }

class Renderer final : public PolygonRenderer {
public:
    // screen and view are borrowed for the renderer's life; the view's view_width and
    // view_height are read as they are when each call is made. Without a screen (null) the
    // shaded pixels go into the band buffers only.
    Renderer(platform::Screen* screen, const view::ViewState& view);
    Renderer(platform::Screen& screen, const view::ViewState& view) : Renderer(&screen, view) {}
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Starts a render: the eye and the light locations (copied) used for every pixel from now
    // on, and a fresh record of the messages printed, each of which a render prints once.
    void start_render(const view::Vector& eye, std::span<const view::Vector> lights);

    // render_clip_box and render_window from the view's view_width and view_height.
    void setup_render_window();

    void begin_surface(const view::Vector& color) override;
    void render_polygon(ScanPolygon& polygon, const view::Matrix& m) override;

    // render_polygon in two halves. project_polygon projects, clips and divides, and tells
    // whether anything of the polygon may fall in the current band; scan_projected draws a
    // polygon that passed, as polygon number index of the render.
    bool project_polygon(ScanPolygon& polygon, const view::Matrix& m);
    void scan_projected(const ScanPolygon& polygon, int64_t index);

    // Makes this renderer one of several sharing bands (allocated, band selected and cleared
    // by their owner, who outlives this renderer): it puts its pixels as share says and
    // records its messages instead of printing them.
    void share_rows(BandBuffers& bands, const RowShare& share);
    // From now on scan_projected draws only screen rows first to last of the band (the whole
    // band again when first > last). Each range reports its own first messages again: a
    // sharing renderer keeps the earliest of all, in whatever order the ranges come.
    void set_rows(int32_t first, int32_t last)
    {
        rows_first_ = first;
        rows_last_ = last;
        reported_bad_normal_ = false;
        reported_bad_vector_ = false;
        reported_bad_coordinate_ = false;
    }
    const RecordedMessage (&recorded_messages() const)[RENDER_MESSAGE_KINDS] { return recorded_; }

    // The pixel procedure: column and row screen-centred (row upwards), vertex interpolated
    // with world position and world normal. The pixel is finished (shaded, on the screen, in
    // the buffers) when the call returns.
    void render_pixel(int column, int row, const ScanVertex& vertex);

    // Screen columns and rows (0 = top). depth_read gives 0 outside the band; color_write does
    // nothing there. Columns outside the buffers' screen width count as outside too.
    uint16_t depth_read(int column, int row) const;
    // Stores trunc(255 * c) of each component c, with c limited to 0..1.
    void color_write(int column, int row, float red, float green, float blue);

    BandBuffers& bands() { return *bands_; }
    const BandBuffers& bands() const { return *bands_; }
    const ClipBox& render_clip_box() const { return clip_box_; }
    const ScanWindow& render_window() const { return window_; }

private:
    // render_pixel up to the shading: the depth test and the depth are done at once, the
    // shading waits in the batch until shade_pending (at the latest at the end of the polygon;
    // before any message, so that messages keep their order).
    void scan_pixel(int column, int row, const ScanVertex& vertex);
    // scan_pixel for every pixel of a span (poly_scan_spans): the depths are computed and
    // tested several at a time, the rest pixel by pixel in column order.
    void scan_span_pixels(int row, int first, int last, ScanVertex value, const ScanVertex& increment);
    // The end of scan_pixel for a pixel (col, screen_row: screen columns and rows) nearer than
    // what the band holds there: its normal tested, its depth stored, its shading queued.
    void take_nearer(int col, int screen_row, uint16_t depth, float x, float y, float z, float nx, float ny,
                     float nz);
    // The end of take_nearer: the depth stored, the shading queued.
    void queue_pixel(int col, int screen_row, uint16_t depth, float x, float y, float z, float nx, float ny,
                     float nz);
    // Points the row cache at screen row (no buffers there: null). Band and buffers must not
    // change while the cache is in use: it is forgotten at the start of every polygon.
    void cache_row(int row);
    void forget_row() { cached_row_ = -1; }
    void shade_pending();
    void report_unnormalizable(const view::Vector& v, int column, int screen_row);
    // Prints the message, or while sharing rows records it as fired at the pixel.
    void emit(int kind, int column, int screen_row, const std::string& text);

    platform::Screen* screen_;
    const view::ViewState& view_;
    BandBuffers own_bands_;
    BandBuffers* bands_ = &own_bands_;
    bool sharing_ = false;
    RowShare share_{};
    int32_t rows_first_ = 0; // set_rows: while first > last, the whole band
    int32_t rows_last_ = -1;
    int64_t polygon_index_ = 0;
    RecordedMessage recorded_[RENDER_MESSAGE_KINDS];
    ClipBox clip_box_{};
    ScanWindow window_{};
    std::vector<view::Vector> lights_;
    Lighting lighting_{};
    // Pixels waiting for their shading: the batch, and where each goes.
    struct PendingPixel {
        int16_t column;
        int16_t row;
        uint8_t* color; // in the colour blocks
    };
    int cached_row_ = -1;
    uint16_t* cached_depths_ = nullptr; // column 0 of cached_row_
    uint8_t* cached_colors_ = nullptr;
    ShadeBatch batch_;
    PendingPixel pending_[ShadeBatch::CAPACITY];
    // Messages already printed in this render.
    bool reported_bad_normal_ = false;
    bool reported_bad_vector_ = false;
    bool reported_bad_coordinate_ = false;
};

} // namespace sw::render
