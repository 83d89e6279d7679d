#pragma once

#include <sys/resource.h>

namespace zelk::test {

// While it lives, no file of the process grows beyond the given size: a write past it fails with
// "File too large" as a write to a full disk fails, for every user, root included. The kernel's
// signal for such a write ends the process unless the program ignores it, as it does from the start
// (TestEnv does the same), so a test under this limit fails by its end when the program does not.
// Keep the scope to the call under test: the test log cannot grow either.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_previous); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
};

} // namespace zelk::test
