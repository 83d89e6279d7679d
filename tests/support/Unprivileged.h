#pragma once

#include <functional>
#include <sys/types.h>

namespace zelk::test {

// The user and group a test takes on to meet the refusals that root never meets (a file it may not
// write, a terminal held exclusive): nobody and nogroup, as Debian numbers them.
constexpr uid_t kUnprivilegedUid = 65534;
constexpr gid_t kUnprivilegedGid = 65534;

// Runs work as a user without privileges and returns what it returned (0..254). A process that is
// not root's runs it itself; root runs it in a child process that has first dropped every group and
// become nobody, so what work changes in memory is lost with the child: it must tell the test all
// it needs in its result (or leave it on disk). -1 when the child could not be started, could not
// become nobody, or ended without exiting.
int asUnprivilegedUser(const std::function<int()>& work);

} // namespace zelk::test
