/*
 * Tests the shell's key handling on an App started on a scripted console through AppFixture. It
 * covers the fixed-width mode labels, the state and picture after start-up, dispatch_key's
 * toggles, mode cycling, clearing and quitting, key_loop's choice of when to redraw, and the
 * coloured axes. Each test builds its own fixture and reads its results from dispatch_key's
 * CommandResult, the ProgramState fields and pixels read back from the screen.
 */
#include "shell/app_fixture.h"
#include "shell/commands.h"
#include "shell/main_loop.h"

#include <gtest/gtest.h>

#include <cstring>

namespace sw::shell {
namespace {

using test::AppFixture;

TEST(ModeText, EveryModeAndTheUnknownValue)
{
    // Each known mode's label is 48 characters long, and the unknown value's label is 27. A value
    // with both the rotate-view and translate-object bits set gets the rotate-view text, and 0x40
    // matches no mode.
    const struct {
        uint16_t mode;
        const char* text;
    } cases[] = {
        {MODE_ROTATE_VIEW, "(Rotate view position, keeping the focal point) "},
        {MODE_ROTATE_OBJECT_ORIGIN, "(Rotate the current object about the origin)    "},
        {MODE_ROTATE_OBJECT_CENTER, "(Rotate the current object about its own center)"},
        {MODE_TRANSLATE_VIEW, "(Translate the view position)                   "},
        {MODE_TRANSLATE_OBJECT, "(Translate the current object position)         "},
        {MODE_ROTATE_VIEW | MODE_TRANSLATE_OBJECT, "(Rotate view position, keeping the focal point) "},
        {0x40, "(unknown option)           "},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(mode_text(c.mode), c.text);
        EXPECT_EQ(std::strlen(mode_text(c.mode)), c.mode == 0x40 ? 27u : 48u);
    }
}

// Start-up leaves an empty scene with a viewpoint, the rotate-about-origin mode and the status bar
// on. The viewpoint's aspect ratio is the screen's 640/480, about 1.333.
TEST(StartUp, InitialStateAndPicture)
{
    AppFixture f;
    const ProgramState& s = f.app.state;
    EXPECT_TRUE(s.object_list.empty());
    EXPECT_TRUE(s.light_list.empty());
    EXPECT_EQ(s.current_object, nullptr);
    ASSERT_NE(s.viewpoint, nullptr);
    EXPECT_EQ(s.edit_mode, MODE_ROTATE_OBJECT_ORIGIN);
    EXPECT_TRUE(s.status_toggle);
    EXPECT_FALSE(s.show_all);
    EXPECT_FLOAT_EQ(s.viewpoint->viewpoint_data().aspect_ratio, 640.0f / 480.0f);
    const auto& screen = f.app.screen;
    // Edge pixels such as (0, 479) and (639, 240) carry the border colour 1, and (600, 15) lies in
    // the status bar's colour 16. The centre stays 0, and palette register 1 holds {0, 0, 21}.
    EXPECT_EQ(screen.get_pixel(0, 479), 1); // border
    EXPECT_EQ(screen.get_pixel(639, 240), 1);
    EXPECT_EQ(screen.get_pixel(600, 15), 16); // status bar
    EXPECT_EQ(screen.get_pixel(320, 240), 0);
    EXPECT_EQ(screen.palette_register(1), (platform::Rgb6{0, 0, 21}));
}

TEST(DispatchKey, TogglesFlipAndAskForARedraw)
{
    AppFixture f;
    ProgramState& s = f.app.state;
    // A pointer to a bool member lets one loop check each key against its own field. Pressing the
    // key twice must flip the field and then restore it, and both presses ask for a Redraw.
    const struct {
        char key;
        bool ProgramState::*toggle;
    } cases[] = {{'A', &ProgramState::show_all},
                 {'j', &ProgramState::spare_toggle},
                 {'J', &ProgramState::axes_toggle},
                 {'k', &ProgramState::status_toggle}};
    for (const auto& c : cases) {
        const bool before = s.*c.toggle;
        EXPECT_EQ(dispatch_key(f.app, c.key), CommandResult::Redraw) << c.key;
        EXPECT_EQ(s.*c.toggle, !before) << c.key;
        EXPECT_EQ(dispatch_key(f.app, c.key), CommandResult::Redraw);
        EXPECT_EQ(s.*c.toggle, before);
    }
}

TEST(DispatchKey, ModeCyclingForwardAndBackward)
{
    AppFixture f;
    ProgramState& s = f.app.state;
    // From TRANSLATE_VIEW, five presses of 'p' visit every mode and come back to the start, and
    // 'P' walks the same ring backward. Mode changes return Stay, not Redraw.
    s.edit_mode = MODE_TRANSLATE_VIEW;
    const uint16_t forward[] = {MODE_ROTATE_VIEW, MODE_TRANSLATE_OBJECT, MODE_ROTATE_OBJECT_ORIGIN,
                                MODE_ROTATE_OBJECT_CENTER, MODE_TRANSLATE_VIEW};
    for (uint16_t expected : forward) {
        EXPECT_EQ(dispatch_key(f.app, 'p'), CommandResult::Stay);
        EXPECT_EQ(s.edit_mode, expected);
    }
    const uint16_t backward[] = {MODE_ROTATE_OBJECT_CENTER, MODE_ROTATE_OBJECT_ORIGIN, MODE_TRANSLATE_OBJECT,
                                 MODE_ROTATE_VIEW, MODE_TRANSLATE_VIEW};
    for (uint16_t expected : backward) {
        EXPECT_EQ(dispatch_key(f.app, 'P'), CommandResult::Stay);
        EXPECT_EQ(s.edit_mode, expected);
    }
    // An unknown mode value such as 0x40 is replaced by ROTATE_VIEW whichever way the cycle is
    // stepped.
    for (char key : {'p', 'P'}) {
        s.edit_mode = 0x40;
        dispatch_key(f.app, key);
        EXPECT_EQ(s.edit_mode, MODE_ROTATE_VIEW);
    }
}

TEST(DispatchKey, ModeChangeDrawsTheBarEvenWhenItIsSwitchedOff)
{
    AppFixture f;
    // 'k' switches the bar off, so a redraw leaves (600, 15) at 0. 'p' must still paint the bar at
    // once.
    dispatch_key(f.app, 'k');
    redraw(f.app);
    EXPECT_EQ(f.app.screen.get_pixel(600, 15), 0); // no bar on a redraw
    dispatch_key(f.app, 'p');
    EXPECT_EQ(f.app.screen.get_pixel(600, 15), 16); // but at once on a mode change
}

TEST(DispatchKey, UnknownKeysChangeNothing)
{
    AppFixture f;
    // Keys include the negative values -27 and -128 and zero. An unchanged screen version shows
    // nothing was drawn.
    for (int8_t key : {int8_t('a'), int8_t('e'), int8_t('0'), int8_t(-27), int8_t(-128), int8_t(0)}) {
        const uint64_t version = f.app.screen.version();
        EXPECT_EQ(dispatch_key(f.app, key), CommandResult::Stay) << int(key);
        EXPECT_EQ(f.app.screen.version(), version);
        EXPECT_FALSE(f.app.quit);
    }
}

TEST(DispatchKey, ClearAndQuit)
{
    AppFixture f;
    // 'C' clears the screen, so even the border pixel becomes 0. Both 'q' and 'Q' set quit and
    // return Stay.
    EXPECT_EQ(dispatch_key(f.app, 'C'), CommandResult::Redraw);
    EXPECT_EQ(f.app.screen.get_pixel(0, 479), 0);
    EXPECT_EQ(dispatch_key(f.app, 'q'), CommandResult::Stay);
    EXPECT_TRUE(f.app.quit);
    AppFixture g;
    dispatch_key(g.app, 'Q');
    EXPECT_TRUE(g.app.quit);
}

TEST(KeyLoop, RedrawsOnlyWhenAsked)
{
    // The fixture's script holds only "a". key_loop runs until the script ends, and the end of
    // input sets quit. The pixel 77 survives because 'a' asks for no redraw, while 'j' asks for
    // one, and the redraw clears it.
    AppFixture f(2, "a");
    f.app.screen.put_pixel(300, 300, 77); // something a redraw would clear
    key_loop(f.app);
    EXPECT_EQ(f.app.screen.get_pixel(300, 300), 77); // 'a' is not a command
    EXPECT_TRUE(f.app.quit);                         // the input ended
    AppFixture g(2, "j");
    g.app.screen.put_pixel(300, 300, 77);
    key_loop(g.app);
    EXPECT_EQ(g.app.screen.get_pixel(300, 300), 0);
}

TEST(Redraw, AxesInThreeColours)
{
    AppFixture f;
    dispatch_key(f.app, 'J');
    redraw(f.app);
    // Colours 224, 28 and 3 are counted as the x, y and z axes' pixels across the whole 640×480
    // screen.
    int red = 0, green = 0, blue = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const int c = f.app.screen.get_pixel(x, y);
            red += c == 224;
            green += c == 28;
            blue += c == 3;
        }
    EXPECT_GT(red, 100); // x from -3 to 3 spans about 380 pixels
    EXPECT_GT(green, 100);
    EXPECT_GE(blue, 1); // z runs along the line of sight
}

} // namespace
} // namespace sw::shell
