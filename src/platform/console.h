// The text console and keyboard as the program sees them, and the one interface that every
// front end implements. The headless back end reads standard input and writes standard output;
// the window back end draws an 80x25 text screen and the picture in an SDL2 window.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sw::platform {

class Screen;

// What the key loop reads: a key, or from a back end with a window and a pointer, the help key,
// the mouse and the window's close button. A headless console gives keys only.
struct InputEvent {
    enum class Type : uint8_t {
        Key,     // key: a byte, as read_key gives it
        Help,    // the help key (F1)
        Drag,    // the left button held and moved: dx, dy window pixels from where it was pressed
        DragEnd, // ... and let go, dx, dy from where it was pressed
        Wheel,   // steps of the wheel, positive turned away from the user
        Click,   // the left button pressed and let go without a drag: x, y the screen pixel
        Close,   // the window's close button, while the session has unsaved changes
    };
    Type type = Type::Key;
    int key = 0;
    int dx = 0;
    int dy = 0;
    int steps = 0;
    int x = 0;
    int y = 0;
};

// What a back end with room beside the picture shows about the session.
struct SessionInfo {
    std::string line;       // one line: the current object, the edit mode, 'A', the scene file
    std::string scene_name; // the scene file's name; empty while untitled
    bool unsaved = false;   // while set, the window's close button asks first (InputEvent::Close)
                            // instead of ending the input
};

// No reply the program asks for is longer than a few hundred characters; a line read keeps at
// most this many bytes of a longer line and discards the rest of it.
inline constexpr size_t MAX_LINE_BYTES = 4096;

class Console {
public:
    virtual ~Console() = default;

    // Prints text on the console (the text screen, or over the picture while in graphics mode).
    virtual void write(std::string_view text) = 0;
    // Reads one whole line; the line end ("\n" or "\r\n") is dropped. An empty line gives "";
    // only the end of input gives nullopt.
    virtual std::optional<std::string> read_line() = 0;
    // Reads one key without echo: a byte value 0..255, or nullopt at the end of input.
    virtual std::optional<int> read_key() = 0;

    // Switches to the text screen; the picture is kept and comes back on return.
    virtual void leave_graphics() = 0;
    // Switches back to the picture.
    virtual void return_to_graphics() = 0;
    virtual bool in_graphics() const = 0;

    // Called after every command: show the screen as it now is.
    virtual void present(const Screen& screen) = 0;
    // Called often during long work (a shaded render); a back end shows the screen at most as
    // often as it likes.
    virtual void show_progress(const Screen& screen) = 0;

    // The key loop's read: the next key or other input event; nullopt at the end of input.
    virtual std::optional<InputEvent> read_input();
    // The session's state after every command, for a back end that shows it.
    virtual void show_session(const SessionInfo&) {}
    // Whether the user is asked before unsaved changes are dropped (quitting, opening another
    // scene, starting anew): the window asks, a scripted headless session never does.
    virtual bool asks_to_save() const { return false; }
    // Whether the back end shows the screen's true colours (Screen::keep_true_color) in place
    // of the palette's: the window does; a headless console leaves the layer off.
    virtual bool shows_true_color() const { return false; }

    // printf into write(); formats in the "C" locale.
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void vprintf(const char* format, va_list args);
};

// Messages printed from deep inside the drawing and the geometry ("Degenerate 1", "Bad length
// in Torus Normaler", ...) go to the console installed here, or to standard output when none is.
void set_message_console(Console* console);
void message(const char* format, ...) __attribute__((format(printf, 1, 2)));
// While a capture is installed, message() appends each message's text to it instead of
// printing it (a threaded render prints them later, in their place among its own). Null
// prints again. For the thread that renders only.
void set_message_capture(std::vector<std::string>* capture);

} // namespace sw::platform
