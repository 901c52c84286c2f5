// Helpers for the DKB writer tests.
#pragma once

#include "export/dkb_writer.h"

#include "support/golden.h"
#include "support/scene_builders.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace sw::exporter {

inline std::string dkb_of(const objects::SceneObject& obj)
{
    return test::capture_output([&](std::FILE* f) { EXPECT_TRUE(write_dkb_object(obj, f)); });
}

// An object of the kind whose frame is the one the placement dialog builds from rotations
// 0, 0, 0: local z along world z, local y along world y, so every reference angle is 0.
inline std::unique_ptr<objects::SceneObject> unrotated(int kind)
{
    auto obj = objects::new_scene_object(kind);
    obj->direction = {0, 0, 1};
    obj->up = {0, 1, 0};
    obj->right = {1, 0, 0};
    return obj;
}

inline std::vector<std::string> lines_starting(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& line : test::split_lines(text))
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
    return out;
}

// The numbers of a line, in order ("<", ">" and words skipped).
inline std::vector<float> numbers_of(const std::string& line)
{
    std::vector<float> out;
    const char* p = line.c_str();
    while (*p) {
        char* end = nullptr;
        const float v = std::strtof(p, &end);
        if (end != p && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '-' || *p == '.')) {
            out.push_back(v);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

inline size_t count_of(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace sw::exporter
