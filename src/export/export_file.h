// Opening, writing and closing one export file, with the two failures told apart: a name that
// cannot be opened (the prompt says "Bad file name" and asks again) and a write or close that
// failed (one line saying so).
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace sw::exporter {

enum class ExportStatus {
    Written,
    CannotOpen,  // nothing was written; the prompt prints "Bad file name: '%s'\n" and asks again
    WriteFailed, // "Failed to write <what> file: <name> (<reason>)" was printed
};

// Opens the file for writing as text, calls write with it, closes it; the file is written
// whole or not at all (platform/output_file.h).
ExportStatus write_export_file(const std::string& name, const char* what,
                               const std::function<bool(std::FILE*)>& write);

} // namespace sw::exporter
