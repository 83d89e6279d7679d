#pragma once

#include "console/StatusDecode.h"
#include "units/DisplayUnits.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// What the console's Status page shows for one node, in the chosen display units: the latest decoded
// status together with what the console knows about the node from the survey and the settings reads.
namespace zelk {

// The eighteen value fields of the Status page, by the names of their controls.
struct StatusPage {
    QString controlStateLabel;        // control state
    QString pressureLabel;            // gauge pressure
    QString evapTempLabel;            // evaporator temperature
    QString calculatedSuperheatLabel; // calculated superheat
    QString valvePwmLabel;            // valve PWM
    QString systemStateLabel;         // system state, screen wording
    QString alarmLabel;               // long alarm text
    QString refrigerantLabel;         // refrigerant
    QString powerSourceLabel;         // power source
    QString serialNumberBox;          // serial number
    QString firmwareVersionBox;       // firmware version
    QString deviceModeLabel;          // device mode
    QString hardwareVersionBox;       // hardware version
    QString setPointLabel;            // superheat set point
    QString externalTempLabel;        // external temperature
    QString bootloaderTypeLabel;      // bootloader type
    QString lineSettingsLabel;        // line settings, short form
    QString controlSchemeLabel;       // control scheme

    bool operator==(const StatusPage&) const = default;
};

// The per-node cache entries the page shows.
struct NodeInfoView {
    bool extTempPresent = false;
    QString refrigerantName;
    QString powerSource;
    QString serialNumber;
    QString firmwareVersion;
    ModeSetting mode = ModeSetting::Unread;
    QString controlScheme;
    qint16 bootloaderType = 0;
    qint16 comType = 0;

    // The entry of node number `node` (1..nodeCount) in the module's cache.
    static NodeInfoView of(const CommunicationModule& m, int node);
};

struct StatusPageView {
    StatusPage page;
    bool advancedPageAvailable = true; // a sensor has no advanced settings
};

// The page after a successful read of the selected node in the units chosen: IMP and SI2 convert,
// SI1 and no units at all show the metric values as decoded.
StatusPageView statusPageOf(const NodeStatus& status, const NodeInfoView& node,
                            std::optional<UnitSystem> units);

// The page after a missed poll: "-" in every field.
StatusPage clearedStatusPage();

// The Status page's wording of the cached bootloader type and line settings type.
QString bootloaderKindText(qint16 bootloaderType);
QString comPortSettingsText(qint16 comType);

} // namespace zelk
