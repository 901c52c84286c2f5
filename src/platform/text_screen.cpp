/*
 * TextScreen keeps a ROWS by COLUMNS grid of characters and a cursor. write interprets control
 * characters, put wraps through new_line, and new_line scrolls at the bottom row. LineEditor
 * echoes keys onto the screen and keeps reply_ matched to the cells it erases. OverlayLines
 * promotes pending lines when a frame is presented.
 */
#include "platform/text_screen.h"

namespace sw::platform {

void TextScreen::clear()
{
    for (auto& row : cells_)
        row.fill(' ');
    cursor_row_ = 0;
    cursor_column_ = 0;
    ++version_;
}

void TextScreen::new_line()
{
    cursor_column_ = 0;
    // Only on the bottom row do the rows shift up. scrolled_ counts those shifts, and version_ is
    // left for write to bump.
    if (cursor_row_ + 1 < ROWS) {
        ++cursor_row_;
        return;
    }
    for (int r = 1; r < ROWS; ++r)
        cells_[r - 1] = cells_[r];
    cells_[ROWS - 1].fill(' ');
    ++scrolled_;
}

void TextScreen::put(char c)
{
    cells_[cursor_row_][cursor_column_] = c;
    if (++cursor_column_ == COLUMNS)
        new_line();
}

void TextScreen::write(std::string_view text)
{
    if (text.empty())
        return;
    for (const char c : text) {
        switch (c) {
        case '\n': new_line(); break;
        case '\r': cursor_column_ = 0; break;
        // Backspace only moves the cursor, never wraps to the previous row, and erases nothing.
        case '\b':
            if (cursor_column_ > 0)
                --cursor_column_;
            break;
        case '\t':
            // A tab always writes at least one space: at column 3 with a TAB_WIDTH of 8, it writes
            // five.
            do
                put(' ');
            while (cursor_column_ % TAB_WIDTH != 0);
            break;
        default: put(c); break;
        }
    }
    ++version_;
}

void TextScreen::erase_back()
{
    // At the top-left corner, nothing changes and version_ stays put.
    if (cursor_column_ > 0) {
        --cursor_column_;
    } else if (cursor_row_ > 0) {
        --cursor_row_;
        cursor_column_ = COLUMNS - 1;
    } else {
        return;
    }
    cells_[cursor_row_][cursor_column_] = ' ';
    ++version_;
}

std::optional<std::string> LineEditor::key(int key)
{
    if (key == KEY_ENTER || key == '\n') {
        screen_.write("\n");
        // reply_ is not cleared here.
        return reply_;
    }
    if (key == KEY_BACKSPACE) {
        if (!reply_.empty()) {
            reply_.pop_back();
            screen_.erase_back();
        }
    } else if (key == KEY_ESCAPE) {
        for (; !reply_.empty(); reply_.pop_back())
            screen_.erase_back();
    } else if (key >= 32 && key <= 126 && reply_.size() < max_bytes_) {
        reply_.push_back(static_cast<char>(key));
        screen_.write(std::string_view(&reply_.back(), 1));
    }
    return std::nullopt;
}

bool OverlayLines::on_present(uint64_t version)
{
    const std::optional<uint64_t> before = first_line();
    // shown_ takes pending_ only after a new version or when nothing is shown. pending_ is dropped
    // either way.
    if (presented_version_ != version || !shown_)
        shown_ = pending_;
    pending_.reset();
    presented_version_ = version;
    return first_line() != before;
}

void OverlayLines::clear()
{
    shown_.reset();
    pending_.reset();
}

} // namespace sw::platform
