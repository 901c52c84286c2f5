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
//                        closing the window is the end of input (nullopt from then on),
//                        unless the session has unsaved changes: then the key loop's next
//                        read gives a Close event and the window stays
//   leave_graphics, return_to_graphics
//                        which of the two the window shows; the picture is kept meanwhile
//   present              after every command: the screen through its palette registers,
//                        the pixels of a shaded render in their true colours
//   shows_true_color     yes: the shell keeps the screen's true-colour layer for the window
//   show_progress        during long work: the same, at most every PROGRESS_INTERVAL_MS
//   read_input           for the key loop: keys, F1, the mouse over the picture, and the close
//                        button while the session has unsaved changes
//   show_session         the information line below the picture, the title, and whether
//                        closing asks first
//
// It moves pixels and keys only: every pixel comes from the Screen or from frame.cpp, which
// composes the text screen and the picture in memory. The frame is uploaded to one streaming
// ARGB texture and scaled to the window by the largest whole factor that fits, centred on
// black, without smoothing, and never below one window pixel per frame pixel: the window's
// minimum size holds the frame, the text screen or the picture with its information strip.
//
// The mouse works on the picture only: a drag with the left button, the wheel and a click
// become input events for the key loop, read in order with the keys; a read of a reply or of
// one key passes over them.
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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace sw::platform {

namespace {

inline constexpr Uint32 PROGRESS_INTERVAL_MS = 50;
// While a read waits, it wakes this often even without events (a safety net only: every key,
// expose and resize arrives as an event).
inline constexpr int WAIT_TIMEOUT_MS = 250;
// The window opens at the largest of these multiples of 640x480, with the information strip
// below, that the desktop holds.
inline constexpr int INITIAL_WIDTH = 640;
inline constexpr int INITIAL_HEIGHT = 480;
inline constexpr int INITIAL_MAX_FACTOR = 2;

// A press and release closer than this in both directions, in window pixels, is a click.
inline constexpr int CLICK_SLOP = 2;

// The keys that give a byte of their own; printable characters come as text input, with
// Shift and the keyboard layout already applied. Ctrl with a letter gives the control byte
// (Ctrl+Z 26). Every other key gives nothing.
std::optional<int> key_byte(SDL_Keycode key, Uint16 modifiers)
{
    if ((modifiers & KMOD_CTRL) && !(modifiers & (KMOD_ALT | KMOD_GUI)) && key >= SDLK_a && key <= SDLK_z)
        return static_cast<int>(key - SDLK_a) + 1;
    switch (key) {
    case SDLK_TAB: return KEY_TAB;
    case SDLK_ESCAPE: return KEY_ESCAPE;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return KEY_ENTER;
    case SDLK_BACKSPACE: return KEY_BACKSPACE;
    default: return std::nullopt;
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
    Frame composed;  // the text screen, or the picture with text over it
    Frame with_info; // the picture (with its text) and the information strip
    OverlayLines overlay;

    std::deque<InputEvent> events; // typed (or clicked) and not yet read
    bool closed = false;           // the window was closed: the input has ended
    bool close_asks = false;       // the session has unsaved changes: closing is a Close event
    bool close_pending = false;    // a close that waits for the next read to decide it

    std::string info_line;  // below the picture
    std::string scene_name; // in the title
    int min_width = 0;      // the minimum window size set last
    int min_height = 0;

    bool pressed = false; // the left button is down over the picture
    bool dragging = false;
    int press_x = 0; // where it went down, window pixels
    int press_y = 0;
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
    std::optional<InputEvent> read_input() override;
    void show_session(const SessionInfo& info) override;
    bool asks_to_save() const override { return true; }
    bool shows_true_color() const override { return true; }

private:
    void switch_to(bool graphics);
    void take_picture(const Screen& screen);
    std::optional<int> next_key();
    void pump_events();
    void handle_event(const SDL_Event& event);
    void handle_mouse(const SDL_Event& event);
    // With unsaved changes the key loop is asked (at its next read); otherwise the input ends.
    // The program still finishes what it is doing before it reads the end of input; the
    // window goes away at once. While keys typed before the close wait to be read, which may
    // change the scene, the choice waits for them (end_or_keep_close).
    void close_requested()
    {
        if (s_.closed)
            return;
        const bool keys_waiting = std::any_of(s_.events.begin(), s_.events.end(), [](const InputEvent& e) {
            return e.type == InputEvent::Type::Key;
        });
        if (s_.close_asks || keys_waiting) {
            s_.close_pending = true;
            return;
        }
        end_input();
    }
    void end_input()
    {
        s_.closed = true;
        s_.close_pending = false;
        SDL_HideWindow(s_.window);
    }
    // A read found nothing else to give and a close waits: without unsaved changes by now, the
    // input ends; with them the close stays for the key loop.
    void end_or_keep_close()
    {
        if (s_.close_pending && !s_.close_asks)
            end_input();
    }
    void push_key(int key) { s_.events.push_back(InputEvent{InputEvent::Type::Key, key}); }
    // The screen pixel under a window position; nullopt off the picture.
    std::optional<std::pair<int, int>> picture_pixel(int window_x, int window_y) const;
    void keep_minimum_size();
    void set_title();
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
            if (INITIAL_WIDTH * k <= usable.w && (INITIAL_HEIGHT + INFO_STRIP_HEIGHT) * k <= usable.h)
                factor = k;
    }
    s_.scene_name = scene_name;
    s_.window = SDL_CreateWindow("scenewright", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 INITIAL_WIDTH * factor, (INITIAL_HEIGHT + INFO_STRIP_HEIGHT) * factor,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!s_.window)
        return fail("cannot open a window");
    set_title();
    keep_minimum_size();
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

std::optional<int> WindowConsole::read_key() { return next_key(); }

std::optional<int> WindowConsole::next_key()
{
    s_.reading = true;
    if (cursor_on_view())
        s_.needs_draw = true;
    for (;;) {
        pump_events();
        // A reply or a one-key answer takes keys only.
        while (!s_.events.empty() && s_.events.front().type != InputEvent::Type::Key)
            s_.events.pop_front();
        if (!s_.events.empty()) {
            const int key = s_.events.front().key;
            s_.events.pop_front();
            s_.reading = false;
            if (cursor_on_view())
                s_.needs_draw = true;
            return key;
        }
        end_or_keep_close();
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

std::optional<InputEvent> WindowConsole::read_input()
{
    s_.reading = true;
    if (cursor_on_view())
        s_.needs_draw = true;
    for (;;) {
        pump_events();
        std::optional<InputEvent> event;
        if (s_.events.empty())
            end_or_keep_close();
        if (!s_.events.empty()) {
            event = s_.events.front();
            s_.events.pop_front();
        } else if (s_.close_pending) {
            s_.close_pending = false;
            event = InputEvent{InputEvent::Type::Close};
        }
        if (event || s_.closed) {
            s_.reading = false;
            if (cursor_on_view())
                s_.needs_draw = true;
            return event;
        }
        draw_if_needed();
        SDL_Event sdl_event;
        if (SDL_WaitEventTimeout(&sdl_event, WAIT_TIMEOUT_MS))
            handle_event(sdl_event);
    }
}

void WindowConsole::show_session(const SessionInfo& info)
{
    s_.close_asks = info.unsaved;
    if (info.line != s_.info_line) {
        s_.info_line = info.line;
        if (s_.graphics)
            s_.needs_draw = true;
    }
    if (info.scene_name != s_.scene_name) {
        s_.scene_name = info.scene_name;
        set_title();
    }
}

void WindowConsole::set_title()
{
    std::string title = "scenewright";
    if (!s_.scene_name.empty())
        title += " - " + std::filesystem::path(s_.scene_name).filename().string();
    SDL_SetWindowTitle(s_.window, title.c_str());
}

void WindowConsole::keep_minimum_size()
{
    // The larger of the text screen and the picture with its strip, in window units, which
    // are output pixels unless the display scales the window up.
    const int width = std::max(TEXT_FRAME_WIDTH, s_.picture.width);
    const int height =
        std::max(TEXT_FRAME_HEIGHT, s_.picture.height > 0 ? s_.picture.height + INFO_STRIP_HEIGHT : 0);
    if (width == s_.min_width && height == s_.min_height)
        return;
    s_.min_width = width;
    s_.min_height = height;
    SDL_SetWindowMinimumSize(s_.window, width, height);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(s_.window, &w, &h);
    if (w < width || h < height)
        SDL_SetWindowSize(s_.window, std::max(w, width), std::max(h, height));
}

std::optional<std::pair<int, int>> WindowConsole::picture_pixel(int window_x, int window_y) const
{
    if (s_.picture.width <= 0 || s_.picture.height <= 0)
        return std::nullopt;
    int window_w = 0;
    int window_h = 0;
    int out_w = 0;
    int out_h = 0;
    SDL_GetWindowSize(s_.window, &window_w, &window_h);
    SDL_GetRendererOutputSize(s_.renderer, &out_w, &out_h);
    if (window_w <= 0 || window_h <= 0)
        return std::nullopt;
    const FrameRect fit = fit_frame(out_w, out_h, s_.picture.width, s_.picture.height + INFO_STRIP_HEIGHT);
    if (fit.width <= 0)
        return std::nullopt;
    const int scale = fit.width / s_.picture.width;
    const int64_t out_x = int64_t{window_x} * out_w / window_w;
    const int64_t out_y = int64_t{window_y} * out_h / window_h;
    if (out_x < fit.x || out_y < fit.y)
        return std::nullopt;
    const int64_t x = (out_x - fit.x) / scale;
    const int64_t y = (out_y - fit.y) / scale;
    if (x >= s_.picture.width || y >= s_.picture.height)
        return std::nullopt;
    return std::pair{static_cast<int>(x), static_cast<int>(y)};
}

void WindowConsole::handle_mouse(const SDL_Event& event)
{
    if (s_.closed)
        return;
    const auto coalesce = [&](InputEvent::Type type, int dx, int dy) {
        // One drag event waiting is enough: it holds the distance from the press.
        if (!s_.events.empty() && s_.events.back().type == InputEvent::Type::Drag)
            s_.events.pop_back();
        InputEvent e{type};
        e.dx = dx;
        e.dy = dy;
        s_.events.push_back(e);
    };
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button != SDL_BUTTON_LEFT || !s_.graphics)
            break;
        s_.pressed = true;
        s_.dragging = false;
        s_.press_x = event.button.x;
        s_.press_y = event.button.y;
        break;
    case SDL_MOUSEMOTION: {
        if (!s_.pressed)
            break;
        const int dx = event.motion.x - s_.press_x;
        const int dy = event.motion.y - s_.press_y;
        if (!s_.dragging && std::abs(dx) <= CLICK_SLOP && std::abs(dy) <= CLICK_SLOP)
            break;
        s_.dragging = true;
        coalesce(InputEvent::Type::Drag, dx, dy);
        break;
    }
    case SDL_MOUSEBUTTONUP: {
        if (event.button.button != SDL_BUTTON_LEFT || !s_.pressed)
            break;
        s_.pressed = false;
        const int dx = event.button.x - s_.press_x;
        const int dy = event.button.y - s_.press_y;
        if (s_.dragging || std::abs(dx) > CLICK_SLOP || std::abs(dy) > CLICK_SLOP) {
            coalesce(InputEvent::Type::DragEnd, dx, dy);
        } else if (const auto pixel = picture_pixel(s_.press_x, s_.press_y)) {
            InputEvent e{InputEvent::Type::Click};
            e.x = pixel->first;
            e.y = pixel->second;
            s_.events.push_back(e);
        }
        s_.dragging = false;
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (!s_.graphics || event.wheel.y == 0)
            break;
        const int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        if (!s_.events.empty() && s_.events.back().type == InputEvent::Type::Wheel) {
            s_.events.back().steps += steps;
        } else {
            InputEvent e{InputEvent::Type::Wheel};
            e.steps = steps;
            s_.events.push_back(e);
        }
        break;
    }
    default: break;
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
    keep_minimum_size();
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
    case SDL_QUIT: close_requested(); break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            close_requested();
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
                push_key(byte);
        }
        break;
    case SDL_KEYDOWN:
        if (s_.closed)
            break;
        if (event.key.keysym.sym == SDLK_F1)
            s_.events.push_back(InputEvent{InputEvent::Type::Help});
        else if (const std::optional<int> byte = key_byte(event.key.keysym.sym, event.key.keysym.mod))
            push_key(*byte);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL: handle_mouse(event); break;
    default: break;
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
    } else {
        if (const std::optional<uint64_t> first = s_.overlay.first_line()) {
            s_.composed = s_.picture;
            overlay_text(s_.text, *first, s_.reading && cursor_on_view(), s_.composed);
            frame = &s_.composed;
        }
        if (frame->width > 0) {
            add_info_strip(*frame, s_.info_line, s_.with_info);
            frame = &s_.with_info;
        }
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
