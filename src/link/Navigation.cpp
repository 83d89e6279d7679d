#include "link/Navigation.h"

#include <QtGlobal>

namespace zelk {

namespace {
Navigation* installed = nullptr;
} // namespace

Navigation& navigation() {
    // A window that reached for another without the program's wiring would otherwise do nothing
    // and leave the user stranded; a test that forgot it must fail loudly.
    if (!installed)
        qFatal("No navigation between the windows is installed");
    return *installed;
}

void setNavigation(Navigation* navigation) {
    installed = navigation;
}

} // namespace zelk
