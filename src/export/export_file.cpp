/*
 * Maps the platform's whole-file write onto the export statuses, printing the failure line only
 * for a failed write; a name that cannot be opened gets no message here.
 */
#include "export/export_file.h"

#include "platform/console.h"
#include "platform/output_file.h"

#include <cstring>

namespace sw::exporter {

ExportStatus write_export_file(const std::string& name, const char* what,
                               const std::function<bool(std::FILE*)>& write)
{
    int error = 0;
    switch (platform::write_whole_file(name, "w", write, &error)) {
    case platform::WriteStatus::Written: return ExportStatus::Written;
    case platform::WriteStatus::CannotOpen: return ExportStatus::CannotOpen;
    case platform::WriteStatus::WriteFailed: break;
    }
    // error holds the error number the platform write reported, which strerror turns into the
    // reason.
    platform::message("Failed to write %s file: %s (%s)\n", what, name.c_str(), std::strerror(error));
    return ExportStatus::WriteFailed;
}

} // namespace sw::exporter
