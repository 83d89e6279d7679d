#pragma once

#include "link/NodeArray.h"

#include <QString>
#include <QtGlobal>

namespace zelk {

// The state the windows share for the whole run, independent of which windows are open: the node
// table, the per-node cache, the console-to-plot link, the line settings in force and the texts
// handed from one window to another. Everything runs on the user-interface thread.
struct CommunicationModule {
    // Node table. nodeByDeviceId is indexed by device ID, deviceIdByNode by node number (1..nodeCount),
    // serialOfNode by record position (0..nodeCount-1).
    qint16 nodeCount = 0;
    NodeArray<qint16> nodeByDeviceId;
    NodeArray<qint16> deviceIdByNode;
    NodeArray<QString> serialOfNode;

    // Per-node cache, indexed by node number - 1.
    NodeArray<QString> firmwareVersion;
    NodeArray<QString> serialNumber;
    NodeArray<bool> extTempPresent;
    NodeArray<QString> powerSource;
    NodeArray<QString> refrigerantName;
    NodeArray<QString> deviceMode;
    NodeArray<QString> targetSH;
    NodeArray<QString> floodSH;
    NodeArray<QString> gain1;
    NodeArray<QString> gain2;
    NodeArray<QString> sensitivity;
    NodeArray<QString> controlScheme;
    NodeArray<qint16> bootloaderType;
    NodeArray<qint16> comType;

    // Console-to-plot link, indexed by node number - 1.
    NodeArray<float> plotCalcSH;
    NodeArray<float> plotEvapTemp;
    NodeArray<float> plotTargetSH;
    NodeArray<float> plotPressure;
    NodeArray<float> plotPWM;
    NodeArray<float> plotExtTemp;
    NodeArray<bool> plotIsCurrent;
    NodeArray<bool> commFailed;

    // Line settings state.
    QString comSettings;
    qint16 configComType = 0;
    qint16 fwComType = 0;
    bool fwComTypeRequested = false;
    bool fwComTypeWritten = false;

    // The COM port number typed in the port window (1..16); it outlives that window.
    qint16 comPortNumber = 0;
    QString selectedNodeText;
    QString guiVersion;

    // Device ID of node k, or 0 (no node) when k is outside 1..nodeCount or its ID is not one of
    // the line's 1..247.
    int deviceIdOfNode(int node) const;
    // Node number of a device ID, or 0 when no node of the table has that ID (an entry of nodeByDeviceId
    // left from an earlier list does not count).
    int nodeOfDeviceId(int deviceId) const;

    // The line settings file config.txt beside the program.
    static QString configPath();
    // Reads the file's index into configComType and fwComType; a missing, empty or unreadable
    // file leaves both as they were.
    void ReadConfigIndex();
    void LoadComSettings();
    void SetComSettingsByIndex(int index);
    // Write the file; on failure a message names the file, the state stays as it was and false
    // comes back.
    bool SaveComSettingsIndex();
    bool WriteConfigText(const QString& text);

    // Back to the start values (tests; a program run starts with them).
    void reset();
};

// The one instance of the program.
CommunicationModule& mod();

} // namespace zelk
