/*
 * Makes the whole process ignore SIGXFSZ from now on.
 */
#include "platform/FileSizeSignal.h"

#include <csignal>

namespace zelk {

void ignoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace zelk
