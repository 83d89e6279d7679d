#pragma once

#include <functional>

namespace zelk {

// "The program ends": the only way the program stops. The program quits its event loop; tests
// install a handler and observe the request instead of the test process going away.
class AppExit {
public:
    static void end();
    static bool requested();
    static int count();
    // Installs a handler in place of quitting (tests); an empty handler restores quitting.
    static void setHandler(std::function<void()> handler);
    static void reset();
};

} // namespace zelk
