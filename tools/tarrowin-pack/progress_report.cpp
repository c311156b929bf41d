#include "progress_report.h"

#include "platform/terminal.h"

namespace pack {

std::function<void(const PackProgress&)> terminal_progress(std::FILE* out) {
    if (!platform::is_terminal(out)) return {};
    return [out](const PackProgress& p) {
        const double megabytes = static_cast<double>(p.bytes_done) / 1e6;
        const double speed = p.seconds > 0 ? megabytes / p.seconds : 0;
        std::fprintf(out, "\rpacking: %zu of %zu files, %.1f MB, %.1f MB/s  ", p.files_done, p.files_total, megabytes,
                     speed);
        if (p.files_done == p.files_total) std::fputc('\n', out);
        std::fflush(out);
    };
}

}  // namespace pack
