#include "platform/terminal.h"

#include <unistd.h>

namespace platform {

bool is_terminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

void prepare_console() {}

void restore_console() {}

}  // namespace platform
