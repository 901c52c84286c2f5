#include "render/render_driver.h"

#include "platform/console.h"
#include "platform/targa.h"
#include "render/renderer.h"

#include <array>
#include <atomic>

#include <algorithm>
#include <climits>
#include <exception>
#include <new>
#include <system_error>
#include <thread>
#include <tuple>
#include <vector>

namespace sw::render {

namespace {

inline constexpr int PROGRESS_MARK_COLOR = 224;

// Marks on both screen edges the rows now being rendered.
void draw_progress_marks(platform::Screen& screen, const platform::ViewportRect& viewport,
                         const BandBuffers& bands)
{
    screen.set_color(PROGRESS_MARK_COLOR);
    screen.line(viewport.left, bands.band_first_row, viewport.left, bands.band_last_row);
    screen.line(viewport.right, bands.band_first_row, viewport.right, bands.band_last_row);
}

void show_progress(const RenderRequest& request)
{
    if (request.show_progress)
        request.show_progress();
}

// The surfaces' polygons as the renderer projected and clipped them, in order, with what the
// surfaces printed and where among the polygons they printed it.
class Recording final : public PolygonRenderer {
public:
    struct Item {
        size_t first_vertex;
        int16_t count;
        uint16_t mask;
        view::Vector color;
        float low_sy; // the least and greatest sy of its vertices (screen-centred, upwards)
        float high_sy;
    };
    struct Printed {
        int64_t before_polygon;
        std::string text;
    };

    Recording(Renderer& renderer, platform::Screen* screen) : renderer_(renderer), screen_(screen)
    {
        // Room for a scene of some thousands of polygons at once: only the pages written are
        // ever mapped, where growing by copies would map every size on the way.
        items.reserve(4096);
        vertices.reserve(16384);
    }

    void begin_surface(const view::Vector& color) override
    {
        color_ = color;
        renderer_.begin_surface(color);
    }
    void render_polygon(ScanPolygon& polygon, const view::Matrix& m) override
    {
        take_printed();
        if (!renderer_.project_polygon(polygon, m))
            return;
        float low = polygon.vertices[0].sy;
        float high = low;
        for (int i = 1; i < polygon.count; ++i) {
            low = std::min(low, polygon.vertices[i].sy);
            high = std::max(high, polygon.vertices[i].sy);
        }
        items.push_back({vertices.size(), polygon.count, polygon.mask, color_, low, high});
        vertices.insert(vertices.end(), polygon.vertices, polygon.vertices + polygon.count);
        // What the surfaces draw from now on covers the shading of the polygons so far.
        if (screen_)
            screen_->set_write_stamp(static_cast<uint32_t>(2 * items.size()));
    }
    // The messages printed since the last polygon, placed before the next one.
    void take_printed()
    {
        for (std::string& text : captured)
            printed.push_back({static_cast<int64_t>(items.size()), std::move(text)});
        captured.clear();
    }

    std::vector<Item> items;
    std::vector<ScanVertex> vertices;
    std::vector<std::string> captured;
    std::vector<Printed> printed;

private:
    Renderer& renderer_;
    platform::Screen* screen_;
    view::Vector color_{};
};

// Rows a thread takes at a time.
inline constexpr int32_t SHADE_ROWS = 16;

// Scans every recorded polygon into the shared band, a few rows at a time, as long as there
// are rows no thread has taken (next_row, screen rows).
void shade_rows(const view::ViewState& view, const RenderRequest& request, BandBuffers& bands,
                const Recording& recording, const RowShare& share, std::atomic<int32_t>& next_row,
                RecordedMessage (&messages)[RENDER_MESSAGE_KINDS])
{
    Renderer worker(nullptr, view);
    worker.start_render(request.eye, request.lights);
    worker.setup_render_window();
    worker.share_rows(bands, share);
    const int32_t half_height = view.view_height / 2;
    ScanPolygon polygon;
    for (int32_t first; (first = next_row.fetch_add(SHADE_ROWS)) <= bands.band_last_row;) {
        const int32_t last = std::min(first + SHADE_ROWS - 1, bands.band_last_row);
        worker.set_rows(first, last);
        // The scan rows of these screen rows, a row to spare on each side: a polygon wholly
        // outside draws nothing in them.
        const float low = static_cast<float>(half_height - last - 1);
        const float high = static_cast<float>(half_height - first + 1);
        for (size_t k = 0; k < recording.items.size(); ++k) {
            const Recording::Item& item = recording.items[k];
            if (item.high_sy < low || item.low_sy > high)
                continue;
            polygon.count = item.count;
            polygon.mask = item.mask;
            std::copy_n(recording.vertices.begin() + static_cast<ptrdiff_t>(item.first_vertex), item.count,
                        polygon.vertices);
            worker.begin_surface(item.color);
            worker.scan_projected(polygon, static_cast<int64_t>(k));
        }
    }
    std::copy(std::begin(worker.recorded_messages()), std::end(worker.recorded_messages()),
              std::begin(messages));
}

// Step 4 for one band shared between threads (render_driver.h).
void render_band_threaded(platform::Screen& screen, const platform::ScreenGeometry& geometry,
                          const view::ViewState& view, const RenderRequest& request, Renderer& renderer,
                          bool on_screen)
{
    BandBuffers& bands = renderer.bands();
    select_band(bands, 0);
    if (on_screen)
        draw_progress_marks(screen, geometry.viewport, bands);

    const int thread_count = std::clamp(request.threads, 1, 64);
    const size_t screen_pixels = static_cast<size_t>(screen.width()) * static_cast<size_t>(screen.height());
    // Where the surfaces draw on the screen, and after which polygon.
    platform::WriteStamps stamps(on_screen ? screen_pixels : 0);
    Recording recording(renderer, on_screen ? &screen : nullptr);
    bool drawn = false;

    // The band is cleared by whichever threads are free, a few rows at a time: the other
    // threads start at once and clear it while this one draws the surfaces into the recording,
    // then this one helps. Prepared memory (prepare_band_memory) is clear already.
    const bool fresh_memory = !bands.mapped;
    constexpr int32_t CLEAR_ROWS = 8;
    const int32_t band_rows = bands.band_last_row - bands.band_first_row + 1;
    const bool clear = bands.colors_zero && bands.depths_clear;
    std::atomic<int32_t> next_clear{clear ? bands.band_last_row + 1 : bands.band_first_row};
    std::atomic<int32_t> rows_cleared{clear ? band_rows : 0};
    const auto clear_some = [&] {
        for (int32_t row; (row = next_clear.fetch_add(CLEAR_ROWS)) <= bands.band_last_row;) {
            const int32_t last = std::min(row + CLEAR_ROWS - 1, bands.band_last_row);
            for (int32_t r = row; r <= last; ++r)
                clear_band_row(bands, r);
            if (rows_cleared.fetch_add(last - row + 1) + (last - row + 1) == band_rows)
                rows_cleared.notify_all();
        }
        for (int32_t done; (done = rows_cleared.load()) < band_rows;)
            rows_cleared.wait(done);
    };
    // The band's rows are shaded by whichever threads are free, SHADE_ROWS at a time.
    std::atomic<int32_t> next_shade{bands.band_first_row};
    enum : int { RECORDING, RECORDED, ABANDONED };
    std::atomic<int> recorded{RECORDING};

    std::vector<std::array<RecordedMessage, RENDER_MESSAGE_KINDS>> messages(
        static_cast<size_t>(thread_count));
    std::vector<std::exception_ptr> failures(static_cast<size_t>(thread_count));
    // Mapping the band's fresh pages at once costs a fraction of faulting them in one by one:
    // the first thread to get to the clearing does it.
    std::atomic<bool> populated{!fresh_memory};
    auto run = [&](int t) {
        if (!populated.exchange(true))
            bands.memory.populate();
        clear_some();
        recorded.wait(RECORDING);
        if (recorded.load() == ABANDONED)
            return;
        RowShare share;
        if (on_screen) {
            share.screen_pixels = screen.pixel_data();
            share.true_colors = screen.true_color_data();
            share.drawn_stamps = drawn ? &stamps : nullptr;
            share.screen_width = screen.width();
            share.viewport = screen.viewport();
        }
        RecordedMessage found[RENDER_MESSAGE_KINDS];
        try {
            shade_rows(view, request, bands, recording, share, next_shade, found);
        } catch (...) {
            failures[static_cast<size_t>(t)] = std::current_exception();
        }
        std::copy(std::begin(found), std::end(found), messages[static_cast<size_t>(t)].begin());
    };
    std::vector<std::thread> threads;
    // However this function ends, the threads are told and joined.
    struct Join {
        std::vector<std::thread>& threads;
        std::atomic<int>& recorded;
        ~Join()
        {
            if (recorded.load() == RECORDING) {
                recorded.store(ABANDONED);
                recorded.notify_all();
            }
            for (std::thread& thread : threads)
                if (thread.joinable())
                    thread.join();
        }
    } join{threads, recorded};
    int started = 1;
    try {
        for (; started < thread_count; ++started)
            threads.emplace_back(run, started);
    } catch (const std::system_error&) {
        // Fewer threads than asked for: those there are take all the rows.
    }

    {
        // The surfaces draw on the screen and print as they would alone; both are undone
        // below however the drawing ends.
        struct Undo {
            platform::Screen& screen;
            ~Undo()
            {
                screen.set_write_stamps(nullptr);
                screen.set_write_stamp(0);
                platform::set_message_capture(nullptr);
            }
        } undo{screen};
        if (on_screen) {
            screen.set_write_stamp(0);
            screen.set_write_stamps(&stamps);
        }
        platform::set_message_capture(&recording.captured);
        for (const DrawSurface& draw : request.surfaces)
            draw(recording);
    }
    recording.take_printed();
    // When the surfaces drew nothing on the screen every shaded pixel shows.
    drawn = stamps.any();
    recorded.store(RECORDED);
    recorded.notify_all();

    run(0);
    for (std::thread& thread : threads)
        thread.join();
    bands.colors_zero = false;
    bands.depths_clear = false;
    bands.mapped = true;
    if (on_screen)
        screen.changed();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);

    // The messages in the order of one thread: the surfaces' own before the polygon they came
    // before, each of the renderer's at the first pixel that fired it.
    struct Line {
        int64_t polygon;
        int row;
        int column;
        const std::string* text;
    };
    std::vector<Line> lines;
    for (const Recording::Printed& p : recording.printed)
        lines.push_back({p.before_polygon, INT_MIN, INT_MIN, &p.text});
    for (int kind = 0; kind < RENDER_MESSAGE_KINDS; ++kind) {
        const RecordedMessage* first = nullptr;
        for (const auto& found : messages)
            if (found[static_cast<size_t>(kind)].fired &&
                (!first || found[static_cast<size_t>(kind)].before(*first)))
                first = &found[static_cast<size_t>(kind)];
        if (first)
            lines.push_back({first->polygon, first->row, first->column, &first->text});
    }
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        return std::tuple(a.polygon, a.row, a.column) < std::tuple(b.polygon, b.row, b.column);
    });
    for (const Line& line : lines)
        platform::message("%s", line.text->c_str());
}

} // namespace

RenderStatus render_picture(platform::Screen& screen, const platform::ScreenGeometry& geometry,
                            const view::ViewState& view, const RenderRequest& request)
{
    const RenderTarget& target = request.target;
    const bool on_screen =
        target.output == RenderOutput::Screen || target.output == RenderOutput::ScreenAndFile;
    const bool to_file = target.output == RenderOutput::File || target.output == RenderOutput::ScreenAndFile;

    // The buffers live as long as the renderer: to the end of this call.
    Renderer renderer(on_screen ? &screen : nullptr, view);
    BandBuffers& bands = renderer.bands();
    // A render shared between threads maps the band's pages in them (render_band_threaded).
    if (!allocate_band_buffers(bands, geometry.screen_width, geometry.screen_height, request.block_limit,
                               request.threads <= 1))
        return RenderStatus::NoBuffers;

    platform::TargaFile file;
    if (to_file && !file.open(target.file_name, geometry.screen_width, geometry.screen_height)) {
        platform::message("Failed to open Targa file: %s\n", target.file_name.c_str());
        return RenderStatus::CannotOpenFile;
    }

    renderer.start_render(request.eye, request.lights);
    renderer.setup_render_window();
    const int32_t count = band_count(bands);
    const bool threaded = count == 1 && request.threads > 1;
    if (threaded) {
        render_band_threaded(screen, geometry, view, request, renderer, on_screen);
        if (to_file) {
            const std::span<const uint8_t> rows = band_pixel_rows(bands);
            file.write(rows.data(), rows.size());
        }
        if (request.take_band)
            request.take_band(bands);
        show_progress(request);
    }
    for (int32_t band = 0; !threaded && band < count; ++band) {
        select_band(bands, band);
        if (on_screen)
            draw_progress_marks(screen, geometry.viewport, bands);
        clear_band(bands);
        for (const DrawSurface& draw : request.surfaces) {
            draw(renderer);
            show_progress(request);
        }
        if (to_file) {
            const std::span<const uint8_t> rows = band_pixel_rows(bands);
            file.write(rows.data(), rows.size());
        }
        if (request.take_band)
            request.take_band(bands);
        show_progress(request);
    }

    if (to_file && !file.close()) {
        platform::message("Failed to write Targa file: %s\n", target.file_name.c_str());
        return RenderStatus::CannotWriteFile;
    }
    return RenderStatus::Done;
}

} // namespace sw::render
