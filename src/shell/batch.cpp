/*
 * Runs one batch job: run_batch installs a console that prints to standard error and wipes the
 * progress bar first, loads the scene into an App, then goes through the outputs in order. Each
 * output's extension picks one of three kinds: scene file, export format or picture. The picture
 * is rendered at most once, and its result is kept in picture_made for every later picture output.
 * Scene, export and picture files all go through a whole-file writer, and each failure prints one
 * line. Progress is counted in units shared by the loop and the render callback.
 */
#include "shell/batch.h"

#include "export/export_formats.h"
#include "objects/transforms.h"
#include "platform/output_file.h"
#include "platform/targa.h"
#include "render/png.h"
#include "render/video.h"
#include "scenefile/scene_file.h"
#include "shell/main_loop.h"
#include "shell/render_commands.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

namespace sw::shell {

namespace {

// The size of the screen the scene is loaded on: the viewpoint a scene file does not set gets
// this screen's aspect ratio, as in a session in the 1024x768 mode.
constexpr int16_t LOAD_MODE = 4;

// Compares only the last suffix.size() characters, lowering each as an unsigned char so bytes
// above 127 are valid input to tolower; "OUT.PNG" matches ".png".
bool ends_with_ignoring_case(std::string_view name, std::string_view suffix)
{
    // Also keeps remove_prefix from being given a count larger than the name.
    if (name.size() < suffix.size())
        return false;
    name.remove_prefix(name.size() - suffix.size());
    return std::equal(name.begin(), name.end(), suffix.begin(), suffix.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

enum class PictureFormat { Png, Targa };

struct PictureExtension {
    const char* extension;
    PictureFormat format;
    const char* what; // "Failed to write <what> file: ..."
};

// This order is the order batch_extensions lists them in and the order picture_for_file tries
// them.
constexpr PictureExtension picture_extensions[] = {
    {".png", PictureFormat::Png, "PNG"},
    {".tga", PictureFormat::Targa, "Targa"},
};

constexpr const char* SCENE_EXTENSION = ".val";

// Returns a pointer into the static table, so it stays valid for the whole run; nullptr when no
// picture extension matches.
const PictureExtension* picture_for_file(std::string_view name)
{
    for (const PictureExtension& picture : picture_extensions)
        if (ends_with_ignoring_case(name, picture.extension))
            return &picture;
    return nullptr;
}

// A bar on standard error while the work goes on, when that is a terminal: shown once the work
// has lasted half a second, redrawn at most ten times a second, wiped when done or before any
// message.
class ProgressBar {
public:
    // total is at least 1, so show never divides by zero.
    explicit ProgressBar(double total_units)
        : enabled_(::isatty(STDERR_FILENO) == 1), total_(std::max(total_units, 1.0)), start_(Clock::now())
    {}
    ~ProgressBar() { wipe(); }

    void show(double done_units, std::string_view label)
    {
        if (!enabled_)
            return;
        const Clock::time_point now = Clock::now();
        // Nothing draws for the first 500 ms. Once a bar is on screen, redraws closer than 100 ms
        // apart are skipped.
        if (now - start_ < std::chrono::milliseconds(500) ||
            (shown_ > 0 && now - last_ < std::chrono::milliseconds(100)))
            return;
        last_ = now;
        constexpr int BAR = 30;
        const double fraction = std::clamp(done_units / total_, 0.0, 1.0);
        // With 1.5 of 3 units done, fraction is 0.5: 15 of 30 cells are filled and the percent
        // reads " 50% ".
        const int filled = static_cast<int>(fraction * BAR);
        std::string line = "\r[" + std::string(static_cast<size_t>(filled), '#') +
                           std::string(static_cast<size_t>(BAR - filled), ' ') + "] ";
        char percent[8];
        std::snprintf(percent, sizeof percent, "%3d%% ", static_cast<int>(fraction * 100.0));
        line += percent;
        line += label.substr(0, 40);
        // The width leaves out the leading '\r'. A line shorter than the widest one drawn so far
        // is padded with spaces, so no tail of an older, longer label is left behind.
        const size_t width = line.size() - 1;
        if (width < shown_)
            line += std::string(shown_ - width, ' ');
        shown_ = std::max(shown_, width);
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
    }

    void wipe()
    {
        if (shown_ == 0)
            return;
        // Spaces over the whole bar, then a carriage return, leave the cursor at column 0. Setting
        // shown_ back to 0 makes a second wipe, such as the destructor's, do nothing.
        std::fprintf(stderr, "\r%s\r", std::string(shown_, ' ').c_str());
        std::fflush(stderr);
        shown_ = 0;
    }

private:
    using Clock = std::chrono::steady_clock;
    bool enabled_;
    double total_;
    Clock::time_point start_;
    Clock::time_point last_{};
    size_t shown_ = 0; // width of the bar on the terminal now; 0 when none shows
};

// The console of a batch run: everything printed goes to standard error; there is no input.
class BatchConsole : public platform::Console {
public:
    explicit BatchConsole(ProgressBar& bar) : bar_(bar) {}

    // The bar is wiped first so the message starts at column 0 on a clean line; the next show
    // draws the bar again below it.
    void write(std::string_view text) override
    {
        bar_.wipe();
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }
    std::optional<std::string> read_line() override { return std::nullopt; }
    std::optional<int> read_key() override { return std::nullopt; }
    void leave_graphics() override { graphics_ = false; }
    void return_to_graphics() override { graphics_ = true; }
    bool in_graphics() const override { return graphics_; }
    void present(const platform::Screen&) override {}
    // on_progress is set by run_batch only while a picture renders, so progress reports at other
    // times are ignored.
    void show_progress(const platform::Screen&) override
    {
        if (on_progress)
            on_progress();
    }

    std::function<void()> on_progress;

private:
    ProgressBar& bar_;
    bool graphics_ = true;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // row by row from the top; red, green, blue
};

// Reads the scene into the app; false after one line saying why.
bool load_scene_file(App& app, const std::string& name)
{
    // A directory is refused before fopen and reported as EISDIR.
    struct stat st;
    if (::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        platform::message("Failed to read scene file: %s (%s)\n", name.c_str(), std::strerror(EISDIR));
        return false;
    }
    std::FILE* file = std::fopen(name.c_str(), "r");
    if (!file) {
        platform::message("Failed to read scene file: %s (%s)\n", name.c_str(), std::strerror(errno));
        return false;
    }
    ProgramState& state = app.state;
    // errno is cleared so an error left from earlier is not blamed on this read. If the stream
    // failed without setting errno, EIO is reported.
    errno = 0;
    scenefile::SceneFileContents contents = scenefile::read_scene_file(file, *state.viewpoint);
    const bool read_failed = std::ferror(file) != 0;
    // Taken before fclose, which may itself change errno.
    const int read_error = errno != 0 ? errno : EIO;
    std::fclose(file);
    if (read_failed) {
        platform::message("Failed to read scene file: %s (%s)\n", name.c_str(), std::strerror(read_error));
        return false;
    }
    // On a bad kind, apply_scene is never called, so nothing read from the file reaches the
    // program state.
    if (contents.status == scenefile::SceneFileContents::Status::BadKind) {
        platform::message("Failed to read scene file: %s (Bad object type: %d)\n", name.c_str(),
                          contents.bad_kind);
        return false;
    }
    scenefile::apply_scene(std::move(contents), *state.viewpoint, state.object_list, state.light_list,
                           state.current_object);
    return true;
}

// Renders the picture the options ask for on a screen of its size; false when the viewpoint
// gives no view or the buffers can't be had (the reason was printed).
bool make_picture(App& app, const BatchOptions& options, Picture& picture)
{
    const int width = options.width;
    const int height = options.height;
    // The screen is rebuilt at the picture's size. The aspect ratio is changed only in the local
    // camera value, so 1024x768 gives 1.333 for this render and the viewpoint record is not
    // touched.
    app.video =
        render::init_picture_video(app.screen, static_cast<int16_t>(width), static_cast<int16_t>(height));
    app.view.screen_width = static_cast<int16_t>(width);
    app.view.screen_height = static_cast<int16_t>(height);
    view::Camera camera = objects::camera_of(*app.state.viewpoint);
    camera.aspect_ratio = static_cast<float>(width) / static_cast<float>(height);
    if (!view::setup_view(app.view, camera))
        return false;

    picture.width = width;
    picture.height = height;
    // The wireframe picture is the screen as redraw leaves it, with every object shown and the
    // status bar and axes off.
    if (options.wireframe) {
        ProgramState& state = app.state;
        state.show_all = true;
        state.status_toggle = false;
        state.axes_toggle = false;
        redraw(app);
        picture.rgb = platform::screen_rgb(app.screen);
        return true;
    }

    // Zero-filled, so any row a band does not cover stays black.
    picture.rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
    app.band_block_limit = render::ONE_BAND_BLOCKS;
    const render::RenderStatus status = render_scene_bands(app, [&](const render::BandBuffers& bands) {
        const std::span<const uint8_t> rows = render::band_pixel_rows(bands); // blue, green, red
        // A band starts band_first_row rows down, each row width*3 bytes. Each pixel's bytes are
        // swapped from blue, green, red to red, green, blue: (10,20,30) becomes (30,20,10). The i
        // + 2 bound skips a trailing partial pixel.
        uint8_t* target = picture.rgb.data() + static_cast<size_t>(bands.band_first_row) * width * 3;
        for (size_t i = 0; i + 2 < rows.size(); i += 3) {
            target[i + 0] = rows[i + 2];
            target[i + 1] = rows[i + 1];
            target[i + 2] = rows[i + 0];
        }
    });
    // Any status other than Done means the picture is not used.
    return status == render::RenderStatus::Done;
}

void report(const char* what, const std::string& name, int error)
{
    platform::message("Failed to write %s file: %s (%s)\n", what, name.c_str(), std::strerror(error));
}

bool write_picture(const PictureExtension& kind, const std::string& name, const Picture& picture)
{
    int error = 0;
    const platform::WriteStatus status = platform::write_whole_file(
        name, "wb",
        [&](std::FILE* file) {
            if (kind.format == PictureFormat::Png)
                return render::write_png(file, picture.width, picture.height, picture.rgb);
            return platform::write_targa(file, picture.width, picture.height, picture.rgb);
        },
        &error);
    if (status == platform::WriteStatus::Written)
        return true;
    // error is the one filled in by write_whole_file.
    report(kind.what, name, error);
    return false;
}

// Writes one output that is not a picture; false after one line saying why.
bool write_scene_output(App& app, const std::string& name)
{
    const ProgramState& state = app.state;
    if (ends_with_ignoring_case(name, SCENE_EXTENSION)) {
        // Cleared so a CannotOpen reports the errno of the failed open, or EIO if the open set
        // none.
        errno = 0;
        switch (scenefile::save_scene(name, *state.viewpoint, state.object_list.head(),
                                      state.light_list.head())) {
        case scenefile::SaveStatus::Saved: return true;
        case scenefile::SaveStatus::CannotOpen: report("scene", name, errno != 0 ? errno : EIO); return false;
        case scenefile::SaveStatus::WriteFailed: return false; // the save said so
        }
        return false;
    }
    const exporter::ExportFormat* format = exporter::format_for_file(name);
    if (!format)
        return false; // the command line refuses such a name
    errno = 0;
    const exporter::SceneRef scene{*state.viewpoint, state.light_list.head(), state.object_list.head()};
    switch (exporter::export_scene(*format, name, scene)) {
    case exporter::ExportStatus::Written: return true;
    case exporter::ExportStatus::CannotOpen:
        report(format->what, name, errno != 0 ? errno : EIO);
        return false;
    case exporter::ExportStatus::WriteFailed: return false; // the writer said so
    }
    return false;
}

} // namespace

bool parse_picture_size(std::string_view text, int& width, int& height)
{
    // The text is split at the first 'x' or 'X': "1024x768" gives "1024" and "768".
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos)
        return false;
    auto number = [](std::string_view digits, int& value) {
        // At most five digits keeps the value within int, so from_chars cannot overflow and its
        // result need not be checked. The range check then refuses, for example, "12", which is
        // below 16.
        if (digits.empty() || digits.size() > 5 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return value >= PICTURE_MIN_SIDE && value <= PICTURE_MAX_SIDE;
    };
    int w = 0;
    int h = 0;
    if (!number(text.substr(0, x), w) || !number(text.substr(x + 1), h))
        return false;
    // The caller's values change only when both sides parse.
    width = w;
    height = h;
    return true;
}

bool batch_writes(std::string_view name)
{
    // Any one of the three output kinds qualifies.
    return picture_for_file(name) || ends_with_ignoring_case(name, SCENE_EXTENSION) ||
           exporter::format_for_file(name) != nullptr;
}

std::string batch_extensions()
{
    std::string list;
    for (const PictureExtension& picture : picture_extensions)
        list += std::string(list.empty() ? "" : " ") + picture.extension;
    list += std::string(" ") + SCENE_EXTENSION;
    for (const exporter::ExportFormat& format : exporter::export_formats())
        list += std::string(" ") + format.extension;
    return list;
}

int run_batch(const BatchOptions& options)
{
    // Progress in units: one for the picture's render, when there is one, and one for each output.
    const bool any_picture =
        std::any_of(options.outputs.begin(), options.outputs.end(),
                    [](const std::string& name) { return picture_for_file(name) != nullptr; });
    // For outputs a.png, b.tga and c.val: three outputs plus one render gives 4 units.
    const double total = static_cast<double>(options.outputs.size()) + (any_picture ? 1.0 : 0.0);
    ProgressBar bar(total);
    BatchConsole console(bar);
    // Restore's destructor clears the message console on every return, including the early return
    // after a failed load.
    platform::set_message_console(&console);
    struct Restore {
        ~Restore() { platform::set_message_console(nullptr); }
    } restore;

    App app(console);
    app.threads = options.threads;
    // Only a shaded picture needs the render set up; the wireframe path draws through redraw.
    if (any_picture && !options.wireframe)
        prepare_render(app, options.width, options.height); // while the scene loads
    app.video = render::init_video(app.screen, LOAD_MODE);
    set_defaults(app);
    // A scene that can't be read ends the run with 1 before any output is written.
    if (!load_scene_file(app, options.scene_file))
        return 1;

    double done = 0.0;
    // Empty until the first picture output; after that it holds whether the render succeeded, and
    // every later picture output reuses the result.
    std::optional<bool> picture_made;
    Picture picture;
    bool all_written = true;
    for (const std::string& name : options.outputs) {
        bar.show(done, name);
        const PictureExtension* kind = picture_for_file(name);
        if (!kind) {
            // The write comes before && so it still runs after an earlier failure.
            all_written = write_scene_output(app, name) && all_written;
            done += 1.0;
            continue;
        }
        if (!picture_made) {
            // The render's progress: a step after each surface and after the band.
            const double steps = static_cast<double>(app.state.object_list.size()) + 1.0;
            double step = 0.0;
            console.on_progress = [&] {
                step += 1.0;
                bar.show(done + std::min(step / steps, 1.0), name);
            };
            picture_made = make_picture(app, options, picture);
            console.on_progress = nullptr;
            // The render's unit. Together with the unit added after writing, the first picture
            // output counts two units, which matches total.
            done += 1.0;
        }
        if (!*picture_made) {
            platform::message("Failed to write %s file: %s (no picture could be rendered)\n", kind->what,
                              name.c_str());
            all_written = false;
        } else {
            all_written = write_picture(*kind, name, picture) && all_written;
        }
        done += 1.0;
    }
    // The destructor wipes again afterwards, which then does nothing.
    bar.wipe();
    return all_written ? 0 : 1;
}

} // namespace sw::shell
