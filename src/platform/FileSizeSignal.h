#pragma once

namespace zelk {

// Past the process's file-size limit (ulimit -f) the system stops a write with SIGXFSZ, which would end
// the program at once, with no message and a log line cut in two. Ignored, the signal leaves the write
// to fail with "File too large", as a write to a full disk fails, and the program handles it as one.
// The program calls this first thing; so do the tests, which then rely on it as the program does.
void ignoreFileSizeSignal();

} // namespace zelk
