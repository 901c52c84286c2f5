/*
 * Tests the text console and its helpers. TextScreen handles control bytes, wrapping, scrolling
 * and erasing on an 80-column grid. LineEditor takes keys one at a time, echoes edits onto the
 * TextScreen it was given and returns the reply on Enter. OverlayLines takes the console lines
 * noted as written and the screen versions seen at each present, and reports from which line text
 * should stay shown over the picture.
 */
#include "platform/text_screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace sw::platform {
namespace {

// Row r of the text screen with its trailing blanks dropped.
std::string row_text(const TextScreen& screen, int row)
{
    std::string text;
    for (int col = 0; col < TextScreen::COLUMNS; ++col)
        text.push_back(screen.at(row, col));
    // For an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
    // empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(TextScreen, ControlBytesMoveTheCursor)
{
    struct Case {
        const char* text;
        const char* row0;
        int cursor_row, cursor_column;
    };
    // Backspace moves left without erasing, so X overwrites b; a tab advances to the next multiple
    // of 8, putting b at column 8 after "a" and at column 16 after eight characters.
    const Case cases[] = {
        {"abc", "abc", 0, 3},        {"abc\ndef", "abc", 1, 3},
        {"abc\rX", "Xbc", 0, 1},     {"ab\bX", "aX", 0, 2},
        {"\bX", "X", 0, 1}, // no further left than column 0
        {"a\tb", "a       b", 0, 9}, {"12345678\tb", "12345678        b", 0, 17},
        {"a\x01z", "a\x01z", 0, 3}, // other control bytes take a cell (the font's box)
    };
    for (const Case& c : cases) {
        TextScreen screen;
        screen.write(c.text);
        EXPECT_EQ(row_text(screen, 0), c.row0) << c.text;
        EXPECT_EQ(screen.cursor_row(), c.cursor_row) << c.text;
        EXPECT_EQ(screen.cursor_column(), c.cursor_column) << c.text;
    }
}

TEST(TextScreen, WrapsAtTheRightEdgeAtOnce)
{
    TextScreen screen;
    // The 80th character moves the cursor to the next row at once, not past the edge.
    screen.write(std::string(80, 'a'));
    EXPECT_EQ(screen.cursor_row(), 1);
    EXPECT_EQ(screen.cursor_column(), 0);
    screen.write("b\n");
    EXPECT_EQ(row_text(screen, 0), std::string(80, 'a'));
    EXPECT_EQ(row_text(screen, 1), "b");
    EXPECT_EQ(screen.cursor_row(), 2);
    // A tab that crosses the edge ends at the start of the next row.
    screen.write(std::string(78, 'c') + "\t");
    EXPECT_EQ(screen.cursor_row(), 3);
    EXPECT_EQ(screen.cursor_column(), 0);
}

TEST(TextScreen, ScrollsUpWhenTheCursorLeavesTheBottomRow)
{
    TextScreen screen;
    for (int i = 0; i < 30; ++i)
        screen.write("line " + std::to_string(i) + "\n");
    // Lines 0 to 29 written, the cursor on a fresh line below them on the bottom row.
    EXPECT_EQ(screen.cursor_row(), TextScreen::ROWS - 1);
    EXPECT_EQ(screen.cursor_column(), 0);
    EXPECT_EQ(screen.lines_scrolled(), 6u);
    // cursor_line counts lines since the first one written: 6 scrolled plus cursor row 24 gives
    // 30.
    EXPECT_EQ(screen.cursor_line(), 30u);
    EXPECT_EQ(row_text(screen, 0), "line 6");
    EXPECT_EQ(row_text(screen, 23), "line 29");
    EXPECT_EQ(row_text(screen, 24), "");
    // Wrapping on the bottom row scrolls too.
    screen.write(std::string(81, 'w'));
    EXPECT_EQ(screen.lines_scrolled(), 7u);
    EXPECT_EQ(row_text(screen, 23), std::string(80, 'w'));
    EXPECT_EQ(row_text(screen, 24), "w");
}

TEST(TextScreen, EraseBackCrossesRowsButStopsAtTheTopLeft)
{
    TextScreen screen;
    screen.write(std::string(81, 'x'));
    // 81 x's leave the last one at row 1, column 0 with the cursor at column 1, so this erase
    // clears it and stays on row 1.
    screen.erase_back();
    EXPECT_EQ(screen.cursor_row(), 1);
    EXPECT_EQ(screen.cursor_column(), 0);
    EXPECT_EQ(row_text(screen, 1), "");
    // At column 0 erase_back steps to column 79 of the row above and blanks it.
    screen.erase_back();
    EXPECT_EQ(screen.cursor_row(), 0);
    EXPECT_EQ(screen.cursor_column(), 79);
    EXPECT_EQ(row_text(screen, 0), std::string(79, 'x'));

    TextScreen empty;
    const uint64_t version = empty.version();
    // At the top-left nothing moves or changes, so version() must stay the same.
    empty.erase_back();
    EXPECT_EQ(empty.cursor_row(), 0);
    EXPECT_EQ(empty.cursor_column(), 0);
    EXPECT_EQ(empty.version(), version);
}

TEST(LineEditor, EditsTheReplyAndItsEcho)
{
    struct Case {
        const char* name;
        std::vector<int> keys; // the last one is Enter
        std::string reply;
        std::string echo; // the prompt's row after the reply
    };
    // Backspace removes one reply character and its echo but never the prompt, Escape removes the
    // whole reply, and keys such as Tab, 200, 0 and 127 are dropped.
    const int BS = KEY_BACKSPACE, ESC = KEY_ESCAPE, CR = KEY_ENTER;
    const Case cases[] = {
        {"typed", {'2', CR}, "2", "? 2"},
        {"corrected", {'3', BS, '2', CR}, "2", "? 2"},
        {"empty", {CR}, "", "?"},
        {"backspace on nothing keeps the prompt", {BS, BS, 'a', CR}, "a", "? a"},
        {"escape takes back the whole reply", {'a', 'b', ESC, 'c', CR}, "c", "? c"},
        {"tab and other keys are ignored", {KEY_TAB, 'a', 200, 0, 127, 'B', CR}, "aB", "? aB"},
        {"line feed ends it as well", {'x', '\n'}, "x", "? x"},
    };
    for (const Case& c : cases) {
        TextScreen screen;
        screen.write("? ");
        // The reply may hold at most 100 characters; the echo starts where the cursor already is,
        // after the prompt.
        LineEditor editor(screen, 100);
        std::optional<std::string> reply;
        for (size_t i = 0; i < c.keys.size(); ++i) {
            reply = editor.key(c.keys[i]);
            // Only the last key, Enter or line feed, yields a value; each earlier key returns
            // nullopt.
            EXPECT_EQ(reply.has_value(), i + 1 == c.keys.size()) << c.name << " key " << i;
        }
        EXPECT_EQ(reply, c.reply) << c.name;
        EXPECT_EQ(row_text(screen, 0), c.echo) << c.name;
        // Ending the reply moves the cursor to the start of the next row.
        EXPECT_EQ(screen.cursor_row(), 1) << c.name;
        EXPECT_EQ(screen.cursor_column(), 0) << c.name;
    }
}

TEST(LineEditor, KeepsAtMostItsLimitAndTakesBackAcrossAWrap)
{
    TextScreen screen;
    // Typing starts at column 78, so the third reply character wraps to row 1.
    screen.write(std::string(78, '-'));
    LineEditor editor(screen, 5);
    // f and g pass the limit of 5, so they are neither kept nor echoed.
    for (const char c : std::string("abcdefg"))
        editor.key(c);
    EXPECT_EQ(editor.reply(), "abcde");
    EXPECT_EQ(row_text(screen, 0), std::string(78, '-') + "ab");
    EXPECT_EQ(row_text(screen, 1), "cde");
    // Four backspaces take back e, d, c and b, crossing back from row 1 to row 0.
    for (int i = 0; i < 4; ++i)
        editor.key(KEY_BACKSPACE);
    EXPECT_EQ(editor.reply(), "a");
    EXPECT_EQ(row_text(screen, 0), std::string(78, '-') + "a");
    EXPECT_EQ(row_text(screen, 1), "");
    EXPECT_EQ(editor.key(KEY_ENTER), "a");
}

// One step of a session in graphics mode, as the window back end drives OverlayLines.
struct OverlayStep {
    enum Kind { Write, Present } kind;
    uint64_t value; // the cursor's line for Write, the screen version for Present
    // first_line() expected after the step; nullopt means no text is kept over the picture.
    std::optional<uint64_t> first_after;
    bool changed = false; // what on_present answers
};

TEST(OverlayLines, TextStaysOverThePictureUntilItIsDrawnAgain)
{
    using S = OverlayStep;
    const struct {
        const char* name;
        std::vector<OverlayStep> steps;
    } cases[] = {
        {"nothing written", {{S::Present, 1, std::nullopt, false}, {S::Present, 2, std::nullopt, false}}},
        {"a prompt with no redraw, then a redraw",
         {{S::Present, 1, std::nullopt},
          {S::Write, 10, 10},
          {S::Present, 1, 10, false},
          {S::Present, 1, 10, false}, // an unknown key: the picture stays as it is
          {S::Present, 2, std::nullopt, true}}},
        {"a message printed while drawing shows after that command",
         {{S::Present, 1, std::nullopt},
          {S::Write, 10, 10},
          {S::Present, 5, 10, false},
          {S::Present, 9, std::nullopt, true}}},
        {"more text before a redraw extends what is shown",
         {{S::Present, 1, std::nullopt},
          {S::Write, 10, 10},
          {S::Present, 1, 10},
          {S::Write, 12, 10},
          {S::Present, 1, 10, false},
          {S::Write, 14, 10},
          {S::Present, 3, 14, true}}}, // redrawn: only what was written since stays
        {"the first present counts as a new picture",
         {{S::Write, 4, 4}, {S::Present, 0, 4, false}, {S::Present, 1, std::nullopt, true}}},
    };
    for (const auto& c : cases) {
        OverlayLines overlay;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const OverlayStep& step = c.steps[i];
            if (step.kind == S::Write) {
                overlay.note_write(step.value);
            } else {
                // on_present's answer is checked only on Present steps, first_line() after every
                // step.
                EXPECT_EQ(overlay.on_present(step.value), step.changed) << c.name << " step " << i;
            }
            EXPECT_EQ(overlay.first_line(), step.first_after) << c.name << " step " << i;
        }
    }
}

TEST(OverlayLines, ClearTakesEverythingAway)
{
    OverlayLines overlay;
    overlay.note_write(3);
    overlay.on_present(1);
    overlay.note_write(5);
    // clear() drops the noted lines, so a later present has nothing to take away and returns
    // false.
    overlay.clear();
    EXPECT_EQ(overlay.first_line(), std::nullopt);
    EXPECT_FALSE(overlay.on_present(1));
    EXPECT_EQ(overlay.first_line(), std::nullopt);
}

} // namespace
} // namespace sw::platform
