// The 80x25 character console of the window back end, kept as cells in memory: what has been
// written, where the cursor is, and the line editing of a reply being typed. It draws nothing;
// frame.h turns it into pixels. Like a BIOS teletype it wraps at the right edge at once and
// scrolls the whole screen up by one row when the cursor leaves the bottom row.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sw::platform {

// The key bytes of the keys that have no character of their own.
inline constexpr int KEY_BACKSPACE = 8;
inline constexpr int KEY_TAB = 9;
inline constexpr int KEY_ENTER = 13;
inline constexpr int KEY_ESCAPE = 27;

class TextScreen {
public:
    static constexpr int COLUMNS = 80;
    static constexpr int ROWS = 25;
    static constexpr int TAB_WIDTH = 8;

    TextScreen() { clear(); }

    // Blanks every cell and puts the cursor at the top-left.
    void clear();

    // Writes bytes at the cursor. "\n" moves to the start of the next row, "\r" to the start of
    // this row, "\t" to the next multiple of TAB_WIDTH (blanking the cells it passes), "\b" one
    // cell left within the row without erasing. Every other byte, control bytes included, takes
    // one cell (the font shows a box for the ones it has no glyph for).
    void write(std::string_view text);

    // Moves the cursor one cell back, onto the previous row's last cell from column 0 (but not
    // above the top row), and blanks that cell: how an echoed character is taken back.
    void erase_back();

    char at(int row, int column) const { return cells_[row][column]; }
    int cursor_row() const { return cursor_row_; }
    int cursor_column() const { return cursor_column_; }

    // Rows scrolled off the top since the start. Row r of the screen is line
    // lines_scrolled() + r of everything written, which lets a caller follow a line while the
    // screen scrolls.
    uint64_t lines_scrolled() const { return scrolled_; }
    uint64_t cursor_line() const { return scrolled_ + static_cast<uint64_t>(cursor_row_); }

    // Grows with every change of a cell or of the cursor; the back end redraws when it moves.
    uint64_t version() const { return version_; }

private:
    void put(char c);
    void new_line();

    std::array<std::array<char, COLUMNS>, ROWS> cells_{};
    int cursor_row_ = 0;
    int cursor_column_ = 0;
    uint64_t scrolled_ = 0;
    uint64_t version_ = 0;
};

// The reply being typed at a line prompt, echoed on a text screen as it is typed.
//
// Printable characters (32 to 126) are added and echoed, Backspace takes the last one back,
// Esc takes back the whole reply, Enter (or "\n") ends it with a line end on the screen; every
// other key, Tab included, is ignored. At most max_bytes characters are kept: further ones are
// neither added nor echoed.
class LineEditor {
public:
    explicit LineEditor(TextScreen& screen, size_t max_bytes) : screen_(screen), max_bytes_(max_bytes) {}

    // The finished reply when this key was Enter, otherwise nullopt.
    std::optional<std::string> key(int key);

    const std::string& reply() const { return reply_; }

private:
    TextScreen& screen_;
    size_t max_bytes_;
    std::string reply_;
};

// Which lines of the text screen show over the picture while in graphics mode, by line number
// as TextScreen::cursor_line counts them. Text written in graphics mode shows at once and from
// then on; a present that finds the picture drawn again since the one before takes away what
// was shown before it and keeps only what was written since, as text printed over a picture
// stays until the picture is cleared and drawn again.
class OverlayLines {
public:
    // Text is about to be written or a reply typed in graphics mode, the cursor on this line.
    void note_write(uint64_t cursor_line)
    {
        if (!pending_)
            pending_ = cursor_line;
    }
    // The picture is presented; version is the screen's version() now. True when the lines to
    // show changed.
    bool on_present(uint64_t version);
    // Leaving or returning to graphics: nothing shows over the picture.
    void clear();
    // The first line to show; the last is the cursor's. nullopt: none.
    std::optional<uint64_t> first_line() const { return shown_ ? shown_ : pending_; }

private:
    std::optional<uint64_t> shown_;   // written before the last present
    std::optional<uint64_t> pending_; // first written since the last present
    std::optional<uint64_t> presented_version_;
};

} // namespace sw::platform
