/*
 * Checks that choose_video_mode reprints its menu for each reply outside 0 to 4, and gives no mode
 * when input ends first.
 */
#include "shell/mode_menu.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace sw::shell {
namespace {

TEST(ModeMenu, MenuAsksAgainUntilZeroToFour)
{
    // "7", an empty line, "-1" and "x" are rejected, so five menus appear before "3" is accepted.
    test::ScriptConsole console("7\n\n-1\nx\n3\n");
    EXPECT_EQ(choose_video_mode(console), 3);
    size_t menus = 0;
    for (size_t at = console.output.find("Video modes:\n"); at != std::string::npos;
         at = console.output.find("Video modes:\n", at + 1))
        ++menus;
    EXPECT_EQ(menus, 5u);
    EXPECT_NE(console.output.find("  4) 1024x768x256\n"), std::string::npos);

    test::ScriptConsole ended("9\n");
    EXPECT_EQ(choose_video_mode(ended), std::nullopt);
}

} // namespace
} // namespace sw::shell
