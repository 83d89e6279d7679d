#pragma once

namespace zelk {

// Installs the program's navigation between the windows (link/Navigation.h). The program does it
// before its first window; so do the tests' fixtures, whose windows must find each other as the
// program's do. Installing again changes nothing.
void installNavigator();

} // namespace zelk
