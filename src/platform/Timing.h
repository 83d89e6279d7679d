#pragma once

#include <functional>

class QRect;
class QTimer;

namespace zelk {

// Every fixed wait and timer interval of the program passes through here, so tests can run the
// program's clock faster without changing what it does.
class Timing {
public:
    // 1.0 in the program; tests set e.g. 0.01 so that a 4000 ms tick takes 40 ms.
    static void setScale(double scale);
    static double scale();

    // The interval to give a timer for a nominal interval. 0 stays 0 (a timer of interval 0 never
    // fires); any other interval stays at least 1 ms.
    static int interval(int nominalMs);

    // Sets a timer's interval the way the windows expect: interval 0 stops it, and changing the
    // interval of a running timer does not restart a timer that keeps its interval.
    static void setInterval(QTimer& timer, int nominalMs);

    // A fixed wait on the user-interface thread. Pending repaints are delivered, and the areas that
    // closed windows left are repainted (below), so the windows stay painted; but no user input and
    // no timer tick runs meanwhile, as with a blocking sleep.
    static void wait(int nominalMs);

    // Lets a test see every fixed wait, with its nominal length, as it begins: what a wait is for
    // shows only in what comes before and after it. The program installs none; an empty function
    // removes it.
    using WaitObserver = std::function<void(int nominalMs)>;
    static void setWaitObserver(WaitObserver observer);
    // An area of the screen (global coordinates) that a window just closed has left: every widget
    // under it repaints its part at once and throughout the waits that come before the event loop
    // runs again. A wait delivers no window-system events, and a window manager removes the closed
    // window's frame at a moment of its own, so a single repaint at the close may come too early.
    static void repaintDuringWaits(const QRect& area);
};

} // namespace zelk
