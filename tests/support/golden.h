// Comparing written text with an expected file under tests/data, byte for byte. With the
// environment variable SCENEWRIGHT_UPDATE_GOLDEN set the expected file is rewritten instead
// (review the difference before committing it).
#pragma once

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace sw::test {

inline void expect_golden(const std::string& actual, const std::string& relative_path)
{
    const std::filesystem::path path = std::filesystem::path(TEST_DATA_DIR) / relative_path;
    if (std::getenv("SCENEWRIGHT_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(path.parent_path());
        write_file(path, actual);
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << "missing expected file " << path;
    const std::string expected = read_file(path);
    if (expected == actual)
        return;
    size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    const size_t from = at < 80 ? 0 : at - 80;
    ADD_FAILURE() << relative_path << " differs at byte " << at << " (expected " << expected.size()
                  << " bytes, got " << actual.size() << ")\nexpected: ..." << expected.substr(from, 160)
                  << "\nactual:   ..." << actual.substr(from, 160);
}

// Splits text into lines without their line ends.
inline std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace sw::test
