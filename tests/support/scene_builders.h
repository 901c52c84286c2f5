// Scenes and in-memory files for the scene-file and export tests.
#pragma once

#include "objects/scene_object.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace sw::test {

// Runs write on a temporary stream and returns every byte it wrote.
inline std::string capture_output(const std::function<void(std::FILE*)>& write)
{
    std::FILE* file = std::tmpfile();
    if (!file)
        throw std::runtime_error("tmpfile failed");
    write(file);
    std::fflush(file);
    std::string text;
    std::rewind(file);
    char block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0)
        text.append(block, n);
    std::fclose(file);
    return text;
}

// A temporary stream holding text, positioned at its start; closed on destruction.
class InputFile {
public:
    explicit InputFile(const std::string& text) : file_(std::tmpfile())
    {
        if (!file_)
            throw std::runtime_error("tmpfile failed");
        std::fwrite(text.data(), 1, text.size(), file_);
        std::rewind(file_);
    }
    ~InputFile() { std::fclose(file_); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    std::FILE* get() const { return file_; }

private:
    std::FILE* file_;
};

inline objects::SceneObject* add_object(objects::SceneList& list, int kind)
{
    return list.push_front(objects::new_scene_object(kind));
}

} // namespace sw::test
