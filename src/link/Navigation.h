#pragma once

#include "link/NodeRef.h"
#include "units/DisplayUnits.h"

#include <QList>
#include <QString>
#include <optional>

namespace zelk {

// A node as the node database lists it.
struct ListedNode {
    int deviceId = 0;
    QString remark;
};

// Everything a window asks of a window in another folder, and the node list the console and the
// batch windows read from the hub's database. The hub, the console, the plots and the service windows
// never include one another, and the link below them includes none of them, so the folders build
// apart and a window can change without the others noticing; the program (src/app) implements this
// where every window is known, and installs it before the first window opens.
//
// Each call does at once what the window's own method does, so the order of what happens on the
// screen and on the line is the asker's. A call that names a window loads it when it is not loaded,
// unless it says it acts on a loaded window only.
class Navigation {
public:
    virtual ~Navigation() = default;

    // The hub and its survey log viewer.
    virtual void showHub() = 0;
    virtual void unloadHub() = 0;
    virtual void unloadSurveyLogViewer() = 0;

    // The console.
    virtual void loadConsole() = 0;
    virtual void showConsole() = 0;
    virtual void unloadConsole() = 0;
    virtual void unlockConsoleExtras() = 0;
    virtual void resumeConsoleAfterDiagnostics() = 0;
    // A loaded console only.
    virtual void hideConsole() = 0;
    virtual void reloadConsoleNodeList() = 0;
    virtual void releaseConsolePort() = 0;
    virtual void pauseConsoleForFactoryDiagnostics() = 0;
    virtual void bringConsoleToFront() = 0;
    virtual void consolePlotWindowClosed() = 0;
    virtual void setConsoleAxisLimits(const AxisLimits& limits) = 0;
    // False while the console is not loaded.
    virtual bool takeConsolePlotHistoryReset(bool pending) = 0;
    // 0 while the console is not loaded.
    virtual int consoleSelectedDeviceId() = 0;
    // Nothing while the console is not loaded.
    virtual std::optional<AxisLimits> consoleAxisLimits() = 0;
    virtual std::optional<float> consoleC_to_F() = 0;
    virtual std::optional<float> consoleKPa_bar_psi() = 0;
    virtual std::optional<int> consoleNodeCountAtLoad() = 0;
    virtual std::optional<QString> consoleRefreshRateText() = 0;

    // The trend window.
    virtual void showTrend() = 0;
    virtual void hideTrend() = 0;
    virtual void unloadTrend() = 0;
    virtual bool trendVisible() = 0;
    virtual void clearTrendNodes() = 0;
    virtual void addTrendNode(const NodeItem& item) = 0;
    virtual void fillTrendNodes(const QList<NodeItem>& items) = 0;
    virtual void selectTrendNode(const NodeItem& item) = 0;
    virtual void clearTrendHistoriesOnNextActivation() = 0;
    // Shows the units, then takes the sample still waiting, before the next status read publishes one.
    virtual void showUnitsOnTrend(const UnitsView& units) = 0;
    // A loaded trend window only.
    virtual void hideLoadedTrend() = 0;

    // The batch windows.
    virtual void showBatchBasicFromHub() = 0;
    virtual void hideBatchBasic() = 0;
    virtual void showBatchAdvancedFromHub() = 0;
    virtual void showBatchAdvanced() = 0;
    virtual void hideBatchAdvanced() = 0;
    virtual void unlockBatchAdvancedExtras() = 0;

    // The service windows; an access dialog opens with an empty code box.
    virtual void showFirmwareHandOff() = 0;
    virtual void showFactoryAccess() = 0;
    virtual void showBatchExtrasAccess() = 0;

    // The node database's records in their stored order; none when it cannot be read (the hub
    // reports that, the readers of this list do not).
    virtual QList<ListedNode> databaseNodes() = 0;
};

// The installed navigation. Using it before one is installed ends the program with a message.
Navigation& navigation();
void setNavigation(Navigation* navigation);

} // namespace zelk
