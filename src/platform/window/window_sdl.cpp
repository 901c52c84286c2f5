// The SDL2 window back end: one resizable window that shows either the 80x25 text screen or
// the picture, and whose keys are the keyboard. It is the window module (window_module.h):
// the program opens it with dlopen, and it implements:
//
//   scenewright_open_window
//                        the module's one entry point: SDL video and the window, titled
//                        "scenewright - <scene file>"; any failure gives null and one line that
//                        points to --headless
//   write                the text screen, or a few lines over the bottom of the picture
//   read_line, read_key  keys typed in the window; a line is echoed and edited (text_screen.h);
//                        closing the window is the end of input (nullopt from then on)
//   leave_graphics, return_to_graphics
//                        which of the two the window shows; the picture is kept meanwhile
//   present              after every command: the screen through its palette registers
//   show_progress        during long work: the same, at most every PROGRESS_INTERVAL_MS
//
// It moves pixels and keys only: every pixel comes from the Screen or from frame.cpp, which
// composes the text screen and the picture in memory. The frame is uploaded to one streaming
// ARGB texture and scaled to the window by the largest whole factor that fits, centred on
// black, without smoothing.
//
// Text written in graphics mode (the triangle-file prompt and its reply, messages printed
// while drawing) goes onto the text screen as well, and its last OVERLAY_ROWS lines show on
// black bands over the bottom of the picture. They stay over the picture until a present
// finds the picture redrawn after they were shown, as they would stay on a screen until the
// next clearing; leaving or returning to graphics takes them away at once.
#include "platform/window/window_module.h"

#include "platform/frame.h"
#include "platform/screen.h"
#include "platform/text_screen.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <type_traits>

namespace sw::platform {

namespace {

inline constexpr Uint32 PROGRESS_INTERVAL_MS = 50;
// While a read waits, it wakes this often even without events (a safety net only: every key,
// expose and resize arrives as an event).
inline constexpr int WAIT_TIMEOUT_MS = 250;
// The window opens at the largest of these multiples of 640x480 that the desktop holds.
inline constexpr int INITIAL_WIDTH = 640;
inline constexpr int INITIAL_HEIGHT = 480;
inline constexpr int INITIAL_MAX_FACTOR = 2;

// The keys that give a byte of their own; printable characters come as text input, with
// Shift and the keyboard layout already applied. Every other key gives nothing.
std::optional<int> key_byte(SDL_Keycode key)
{
    switch (key) {
    case SDLK_TAB:
        return KEY_TAB;
    case SDLK_ESCAPE:
        return KEY_ESCAPE;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
        return KEY_ENTER;
    case SDLK_BACKSPACE:
        return KEY_BACKSPACE;
    default:
        return std::nullopt;
    }
}

struct WindowState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int texture_width = 0;
    int texture_height = 0;

    TextScreen text;
    bool graphics = false;
    bool reading = false;      // a read waits for a key: the cursor is shown
    bool editing_line = false; // ... and it is a line read, echoed over the picture too

    Frame picture; // the screen as last taken by present or show_progress
    std::optional<uint64_t> picture_version;
    Frame composed; // the text screen, or the picture with text over it
    OverlayLines overlay;

    std::deque<int> keys; // typed and not yet read
    bool closed = false;  // the window was closed: the input has ended
    bool needs_draw = true;
    Uint32 last_shown = 0;
};

class WindowConsole final : public Console {
  public:
    ~WindowConsole() override;

    bool open(const std::string& scene_name, std::string& error);

    void write(std::string_view text) override;
    std::optional<std::string> read_line() override;
    std::optional<int> read_key() override;
    void leave_graphics() override { switch_to(false); }
    void return_to_graphics() override { switch_to(true); }
    bool in_graphics() const override { return s_.graphics; }
    void present(const Screen& screen) override;
    void show_progress(const Screen& screen) override;

  private:
    void switch_to(bool graphics);
    void take_picture(const Screen& screen);
    std::optional<int> next_key();
    void pump_events();
    void handle_event(const SDL_Event& event);
    void draw();
    // Whether the cursor is on view while a read waits.
    bool cursor_on_view() const { return !s_.graphics || s_.editing_line; }
    void draw_if_needed()
    {
        if (s_.needs_draw)
            draw();
    }

    WindowState s_;
};

WindowConsole::~WindowConsole()
{
    if (s_.texture)
        SDL_DestroyTexture(s_.texture);
    if (s_.renderer)
        SDL_DestroyRenderer(s_.renderer);
    if (s_.window)
        SDL_DestroyWindow(s_.window);
    SDL_Quit();
}

bool WindowConsole::open(const std::string& scene_name, std::string& error)
{
    const auto fail = [&error](const std::string& what) {
        error = what + " (" + SDL_GetError() + "); run with --headless to work without a window";
        return false;
    };
    // Only the display systems that are there: SDL would otherwise fall back to a driver that
    // shows nothing (offscreen) and the program would wait for keys no one can type. A driver
    // named in SDL_VIDEODRIVER is left to SDL.
    if (!std::getenv("SDL_VIDEODRIVER")) {
        const bool x11 = std::getenv("DISPLAY") != nullptr;
        const bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr;
        if (!x11 && !wayland) {
            error = "cannot open a window: no display (DISPLAY is not set); run with --headless to "
                    "work without a window";
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : x11 ? "x11" : "wayland");
    }
    // The program installs its own signal handlers; SDL's would turn SIGINT into a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        const char* display =
            std::getenv("DISPLAY") ? std::getenv("DISPLAY") : std::getenv("WAYLAND_DISPLAY");
        return fail(display ? "cannot open a window on display " + std::string(display)
                            : "cannot open a window");
    }

    int factor = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        for (int k = INITIAL_MAX_FACTOR; k > 1 && factor == 1; --k)
            if (INITIAL_WIDTH * k <= usable.w && INITIAL_HEIGHT * k <= usable.h)
                factor = k;
    }
    std::string title = "scenewright";
    if (!scene_name.empty())
        title += " - " + std::filesystem::path(scene_name).filename().string();
    s_.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 INITIAL_WIDTH * factor, INITIAL_HEIGHT * factor,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!s_.window)
        return fail("cannot open a window");
    // Shown only once it has its renderer: an OpenGL renderer may make SDL create the
    // system's window anew, and the first one is then gone.
    s_.renderer = SDL_CreateRenderer(s_.window, -1, 0);
    if (!s_.renderer)
        return fail("cannot draw in the window");
    SDL_ShowWindow(s_.window);
    SDL_StartTextInput();
    draw();
    return true;
}

void WindowConsole::write(std::string_view text)
{
    if (text.empty())
        return;
    if (s_.graphics)
        s_.overlay.note_write(s_.text.cursor_line());
    s_.text.write(text);
    s_.needs_draw = true;
}

std::optional<std::string> WindowConsole::read_line()
{
    if (s_.graphics)
        s_.overlay.note_write(s_.text.cursor_line());
    LineEditor editor(s_.text, MAX_LINE_BYTES);
    s_.editing_line = true;
    std::optional<std::string> line;
    while (std::optional<int> key = next_key()) {
        line = editor.key(*key);
        s_.needs_draw = true;
        if (line)
            break;
    }
    s_.editing_line = false;
    return line;
}

std::optional<int> WindowConsole::read_key()
{
    return next_key();
}

std::optional<int> WindowConsole::next_key()
{
    s_.reading = true;
    if (cursor_on_view())
        s_.needs_draw = true;
    for (;;) {
        pump_events();
        if (!s_.keys.empty()) {
            const int key = s_.keys.front();
            s_.keys.pop_front();
            s_.reading = false;
            if (cursor_on_view())
                s_.needs_draw = true;
            return key;
        }
        if (s_.closed) {
            s_.reading = false;
            return std::nullopt;
        }
        draw_if_needed();
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, WAIT_TIMEOUT_MS))
            handle_event(event);
    }
}

void WindowConsole::switch_to(bool graphics)
{
    s_.graphics = graphics;
    s_.overlay.clear();
    s_.needs_draw = true;
}

void WindowConsole::take_picture(const Screen& screen)
{
    if (s_.picture_version == screen.version() && s_.picture.width == screen.width() &&
        s_.picture.height == screen.height())
        return;
    picture_to_frame(screen, s_.picture);
    s_.picture_version = screen.version();
    s_.needs_draw = true;
}

void WindowConsole::present(const Screen& screen)
{
    pump_events();
    take_picture(screen);
    if (s_.overlay.on_present(screen.version()))
        s_.needs_draw = true;
    s_.last_shown = SDL_GetTicks();
    draw_if_needed();
}

void WindowConsole::show_progress(const Screen& screen)
{
    const Uint32 now = SDL_GetTicks();
    if (!SDL_TICKS_PASSED(now, s_.last_shown + PROGRESS_INTERVAL_MS))
        return;
    s_.last_shown = now;
    pump_events();
    take_picture(screen);
    draw_if_needed();
}

void WindowConsole::pump_events()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handle_event(event);
}

void WindowConsole::handle_event(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        // The program still finishes what it is doing before it reads the end of input;
        // the window goes away at once.
        s_.closed = true;
        SDL_HideWindow(s_.window);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            s_.closed = true;
            SDL_HideWindow(s_.window);
        } else {
            s_.needs_draw = true; // exposed, resized, shown, restored: draw again
        }
        break;
    case SDL_TEXTINPUT:
        if (s_.closed)
            break;
        // UTF-8: only the ASCII printable characters are keys; the bytes of other
        // characters are all 128 or more and are dropped.
        for (const char* p = event.text.text; *p; ++p) {
            const auto byte = static_cast<unsigned char>(*p);
            if (byte >= 32 && byte <= 126)
                s_.keys.push_back(byte);
        }
        break;
    case SDL_KEYDOWN:
        if (s_.closed)
            break;
        if (const std::optional<int> byte = key_byte(event.key.keysym.sym))
            s_.keys.push_back(*byte);
        break;
    default:
        break;
    }
}

void WindowConsole::draw()
{
    s_.needs_draw = false;
    if (s_.closed)
        return;
    const Frame* frame = &s_.picture;
    if (!s_.graphics) {
        text_screen_to_frame(s_.text, s_.reading && cursor_on_view(), s_.composed);
        frame = &s_.composed;
    } else if (const std::optional<uint64_t> first = s_.overlay.first_line()) {
        s_.composed = s_.picture;
        overlay_text(s_.text, *first, s_.reading && cursor_on_view(), s_.composed);
        frame = &s_.composed;
    }

    SDL_SetRenderDrawColor(s_.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s_.renderer);
    if (frame->width > 0 && frame->height > 0) {
        if (!s_.texture || s_.texture_width != frame->width || s_.texture_height != frame->height) {
            if (s_.texture)
                SDL_DestroyTexture(s_.texture);
            s_.texture = SDL_CreateTexture(s_.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                           frame->width, frame->height);
            s_.texture_width = s_.texture ? frame->width : 0;
            s_.texture_height = s_.texture ? frame->height : 0;
            if (s_.texture)
                SDL_SetTextureScaleMode(s_.texture, SDL_ScaleModeNearest);
        }
        int out_width = 0;
        int out_height = 0;
        SDL_GetRendererOutputSize(s_.renderer, &out_width, &out_height);
        const FrameRect fit = fit_frame(out_width, out_height, frame->width, frame->height);
        if (s_.texture && fit.width > 0 &&
            SDL_UpdateTexture(s_.texture, nullptr, frame->pixels.data(), frame->width * 4) == 0) {
            const SDL_Rect target{fit.x, fit.y, fit.width, fit.height};
            SDL_RenderCopy(s_.renderer, s_.texture, nullptr, &target);
        }
    }
    SDL_RenderPresent(s_.renderer);
}

} // namespace

} // namespace sw::platform

// The module is built with hidden visibility: this is the one symbol it exports.
extern "C" __attribute__((visibility("default"))) sw::platform::Console*
scenewright_open_window(const char* scene_name, char* error, size_t error_size)
{
    static_assert(std::is_same_v<decltype(&scenewright_open_window), sw::platform::WindowModuleEntry>);
    auto console = std::make_unique<sw::platform::WindowConsole>();
    std::string why;
    if (console->open(scene_name ? scene_name : "", why))
        return console.release();
    if (error && error_size > 0)
        std::snprintf(error, error_size, "%s", why.c_str());
    return nullptr;
}
