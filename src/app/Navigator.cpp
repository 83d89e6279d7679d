/*
 * Answers the Navigation interface by passing each request on to the form it concerns through
 * Forms, so callers of Navigation reach the hub, console, trend, batch and service windows without
 * their types. Calls made through Forms::ifLoaded act only on a console or trend window that is
 * already loaded. When that window is not loaded, they do nothing or return false, 0 or an empty
 * optional. The other calls use the form that Forms::get returns. installNavigator() hands one
 * shared instance to setNavigation.
 */
#include "app/Navigator.h"

#include "console/BatchAdvancedWindow.h"
#include "console/BatchBasicWindow.h"
#include "console/ConsoleWindow.h"
#include "hub/HubWindow.h"
#include "hub/NodeDatabase.h"
#include "hub/SurveyLogViewer.h"
#include "link/Navigation.h"
#include "platform/Forms.h"
#include "plots/TrendWindow.h"
#include "service/BatchExtrasAccessDialog.h"
#include "service/FactoryAccessDialog.h"
#include "service/FirmwareHandOffWindow.h"

namespace zelk {

namespace {

// Holds no state of its own; everything it answers comes from the forms or the node database at
// the moment of the call.
class Navigator final : public Navigation {
public:
    void showHub() override { Forms::get<HubWindow>().show(); }
    void unloadHub() override { Forms::unload<HubWindow>(); }
    void unloadSurveyLogViewer() override { Forms::unload<SurveyLogViewer>(); }

    // The returned form is not used; the call is made only for what Forms::get does to obtain it.
    void loadConsole() override { Forms::get<ConsoleWindow>(); }
    void showConsole() override { Forms::get<ConsoleWindow>().show(); }
    void unloadConsole() override { Forms::unload<ConsoleWindow>(); }
    void unlockConsoleExtras() override { Forms::get<ConsoleWindow>().unlockExtras(); }
    void resumeConsoleAfterDiagnostics() override { Forms::get<ConsoleWindow>().resumeAfterDiagnostics(); }
    void hideConsole() override {
        // Because this goes through ifLoaded, hiding a console that is not loaded does nothing.
        if (ConsoleWindow* console = Forms::ifLoaded<ConsoleWindow>())
            console->hide();
    }
    void reloadConsoleNodeList() override {
        if (ConsoleWindow* console = Forms::ifLoaded<ConsoleWindow>())
            console->reloadNodeList();
    }
    void releaseConsolePort() override {
        if (ConsoleWindow* console = Forms::ifLoaded<ConsoleWindow>())
            console->releasePort();
    }
    void pauseConsoleForFactoryDiagnostics() override {
        if (ConsoleWindow* console = Forms::ifLoaded<ConsoleWindow>())
            console->pauseForFactoryDiagnostics();
    }
    void bringConsoleToFront() override {
        if (ConsoleWindow* console = Forms::ifLoaded<ConsoleWindow>())
            console->bringToFront();
    }
    void consolePlotWindowClosed() override {
        if (ConsoleWindow* console = Forms::ifLoaded<ConsoleWindow>())
            console->plotWindowClosed();
    }
    void setConsoleAxisLimits(const AxisLimits& limits) override {
        if (ConsoleWindow* console = Forms::ifLoaded<ConsoleWindow>())
            console->setAxisLimits(limits);
    }
    bool takeConsolePlotHistoryReset(bool pending) override {
        ConsoleWindow* console = Forms::ifLoaded<ConsoleWindow>();
        // Returns false without a loaded console; the && then keeps takePlotHistoryReset from
        // being called, so pending is dropped.
        return console && console->takePlotHistoryReset(pending);
    }
    int consoleSelectedDeviceId() override {
        const ConsoleWindow* console = Forms::ifLoaded<ConsoleWindow>();
        // The answer is 0 both when no console is loaded and when the console itself returns 0;
        // callers cannot tell the two apart.
        return console ? console->selectedNodeDeviceId() : 0;
    }
    // These getters return an empty optional rather than a default value when the console is not
    // loaded, so callers can tell a missing console from a real figure.
    std::optional<AxisLimits> consoleAxisLimits() override {
        const ConsoleWindow* console = Forms::ifLoaded<ConsoleWindow>();
        return console ? std::optional(console->axisLimits()) : std::nullopt;
    }
    std::optional<float> consoleC_to_F() override {
        const ConsoleWindow* console = Forms::ifLoaded<ConsoleWindow>();
        return console ? std::optional(console->C_to_F()) : std::nullopt;
    }
    std::optional<float> consoleKPa_bar_psi() override {
        const ConsoleWindow* console = Forms::ifLoaded<ConsoleWindow>();
        return console ? std::optional(console->kPa_bar_psi()) : std::nullopt;
    }
    std::optional<int> consoleNodeCountAtLoad() override {
        const ConsoleWindow* console = Forms::ifLoaded<ConsoleWindow>();
        return console ? std::optional(console->nodeCountAtLoad()) : std::nullopt;
    }
    std::optional<QString> consoleRefreshRateText() override {
        const ConsoleWindow* console = Forms::ifLoaded<ConsoleWindow>();
        return console ? std::optional(console->refreshRateText()) : std::nullopt;
    }

    void showTrend() override { Forms::get<TrendWindow>().show(); }
    void hideTrend() override { Forms::get<TrendWindow>().hide(); }
    void unloadTrend() override { Forms::unload<TrendWindow>(); }
    // This goes through Forms::get rather than ifLoaded, as do the other trend calls up to
    // selectTrendNode; only hideLoadedTrend checks whether the trend window is loaded.
    bool trendVisible() override { return Forms::get<TrendWindow>().isVisible(); }
    void clearTrendNodes() override { Forms::get<TrendWindow>().clearNodes(); }
    void addTrendNode(const NodeItem& item) override { Forms::get<TrendWindow>().addNode(item); }
    void fillTrendNodes(const QList<NodeItem>& items) override { Forms::get<TrendWindow>().fillNodes(items); }
    void selectTrendNode(const NodeItem& item) override { Forms::get<TrendWindow>().selectNode(item); }
    void clearTrendHistoriesOnNextActivation() override {
        Forms::get<TrendWindow>().clearHistoriesOnNextActivation();
    }
    void showUnitsOnTrend(const UnitsView& units) override {
        TrendWindow& trend = Forms::get<TrendWindow>();
        trend.showUnits(units);
        trend.catchUp();
    }
    void hideLoadedTrend() override {
        if (TrendWindow* trend = Forms::ifLoaded<TrendWindow>())
            trend->hide();
    }

    // Batch windows are opened from the hub through showFromHub and otherwise through show.
    void showBatchBasicFromHub() override { Forms::get<BatchBasicWindow>().showFromHub(); }
    void hideBatchBasic() override { Forms::get<BatchBasicWindow>().hide(); }
    void showBatchAdvancedFromHub() override { Forms::get<BatchAdvancedWindow>().showFromHub(); }
    void showBatchAdvanced() override { Forms::get<BatchAdvancedWindow>().show(); }
    void hideBatchAdvanced() override { Forms::get<BatchAdvancedWindow>().hide(); }
    void unlockBatchAdvancedExtras() override { Forms::get<BatchAdvancedWindow>().unlockExtras(); }

    void showFirmwareHandOff() override { Forms::get<FirmwareHandOffWindow>().show(); }
    void showFactoryAccess() override { Forms::get<FactoryAccessDialog>().showCleared(); }
    void showBatchExtrasAccess() override { Forms::get<BatchExtrasAccessDialog>().showCleared(); }

    QList<ListedNode> databaseNodes() override {
        // Opens the node database on each call and closes it before the list is built. A failed
        // open and a failed read (records() empty) both give an empty list, so an empty answer
        // does not say which happened. Each record becomes one ListedNode of its device ID and
        // remarks, in the order records() gives.
        NodeDatabase db;
        if (!db.open())
            return {};
        const std::optional<QList<NodeRecord>> records = db.records();
        db.close();
        QList<ListedNode> nodes;
        for (const NodeRecord& record : records.value_or(QList<NodeRecord>()))
            nodes.append({record.deviceId, record.remarks});
        return nodes;
    }
};

} // namespace

void installNavigator() {
    // A function-local static, built on the first call and kept until the program ends, so the
    // pointer given to setNavigation stays valid; calling again passes the same object.
    static Navigator navigator;
    setNavigation(&navigator);
}

} // namespace zelk
