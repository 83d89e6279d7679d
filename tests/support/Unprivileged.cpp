#include "support/Unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zelk::test {

namespace {

// The child's exit status when it could not become nobody; work's results stay below it.
constexpr int kNotBecome = 255;

} // namespace

int asUnprivilegedUser(const std::function<int()>& work) {
    if (::geteuid() != 0)
        return work();
    const pid_t child = ::fork();
    if (child == 0) {
        // Groups first: once the user is nobody, it may no longer change them. Root's own groups
        // would otherwise still open whatever they may open.
        if (::setgroups(0, nullptr) != 0 ||
            ::setresgid(kUnprivilegedGid, kUnprivilegedGid, kUnprivilegedGid) != 0 ||
            ::setresuid(kUnprivilegedUid, kUnprivilegedUid, kUnprivilegedUid) != 0)
            ::_exit(kNotBecome);
        // _exit: the child must not run the test program's exit handlers nor flush its buffers twice.
        ::_exit(work() & 0xff);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) == kNotBecome)
        return -1;
    return WEXITSTATUS(status);
}

} // namespace zelk::test
