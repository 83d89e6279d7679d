#pragma once

#include <QString>

namespace zelk {

class ModbusMaster;

// What the console's two settings pages need of the console around them: its master and port, the
// node selected and the node it works on, the units chosen, the status line, the controls outside
// the page and the other pages. The console implements it; a page knows nothing else of the window.
class SettingsPageHost {
public:
    // The tab control's pages.
    static constexpr int kStatusPage = 0;
    static constexpr int kConfigurationPage = 1;
    static constexpr int kAdvancedPage = 2;

    // The console's master; its port is opened and closed only through the calls below.
    virtual ModbusMaster& settingsMaster() = 0;
    // Every settings read starts on a freshly opened port: closes it, waits, opens it again; whether
    // it opened.
    virtual bool reopenPort() = 0;
    virtual void openPortIfClosed() = 0;

    // The device ID of the item chosen in the node selector, 0 for none (not checked against the
    // node table).
    virtual int selectedItemDeviceId() const = 0;
    // The node the console works on (its last status read, settings read or write).
    virtual int consoleNode() const = 0;
    virtual void setConsoleNode(int node) = 0;
    // A write makes the selected item's node the console's node; its device ID.
    virtual int takeSelectedNodeForWrite() = 0;
    // Register 33 of a node as read, kept by the console for its data logs.
    virtual void recordFrequency(int node, const QString& text) = 0;

    // A settings read stops both polls, with the paused marker on.
    virtual void pauseForSettingsRead() = 0;
    // The units: their choice shown, the choice applied again, and what it is.
    virtual void showUnitsChoice() = 0;
    virtual void applyChosenUnits() = 0;
    virtual bool imperialUnits() const = 0;
    virtual float displayCToF() const = 0;

    // The status line.
    virtual void configurationReadFailed() = 0;
    virtual void valvePwmReadFailed() = 0;
    virtual void advancedReadFailed() = 0;
    virtual void settingsWriteFailed(const QString& lineError) = 0;
    virtual void settingsWritten() = 0;

    // The Status page's texts that a write changes.
    virtual void setTargetSuperheatText(const QString& text) = 0;
    virtual void setFloodSuperheatFText(const QString& text) = 0;

    // The controls outside the page.
    virtual void setDiagnosticsEnabled(bool enabled) = 0;
    virtual void showRefreshRateChoice(bool shown) = 0;
    virtual void setPageAvailable(int page, bool available) = 0;
    virtual void setCurrentPage(int page) = 0;
    virtual bool extrasUnlocked() const = 0;
    // A sensor has no advanced settings: the extra items lock again and hide.
    virtual void lockExtras() = 0;

protected:
    ~SettingsPageHost() = default;
};

} // namespace zelk
