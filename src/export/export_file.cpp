#include "export/export_file.h"

#include "platform/console.h"

#include <cerrno>
#include <cstring>

namespace sw::exporter {

ExportStatus write_export_file(const std::string& name, const char* what,
                               const std::function<bool(std::FILE*)>& write)
{
    std::FILE* file = std::fopen(name.c_str(), "w");
    if (!file)
        return ExportStatus::CannotOpen;
    errno = 0;
    int error = 0;
    if (!write(file))
        error = errno != 0 ? errno : EIO;
    if (std::fclose(file) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    if (error == 0)
        return ExportStatus::Written;
    platform::message("Failed to write %s file: %s (%s)\n", what, name.c_str(), std::strerror(error));
    return ExportStatus::WriteFailed;
}

} // namespace sw::exporter
