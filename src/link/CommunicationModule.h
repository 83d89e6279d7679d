#pragma once

#include "link/NodeArray.h"
#include "link/NodeRef.h"
#include "link/NodeValues.h"
#include "link/PlotSample.h"
#include "link/RegisterMap.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

namespace zelk {

// Everything the program knows about one node: its row of the node table and what the controller
// said in the survey, the settings reads and writes, and the latest status read.
struct NodeEntry {
    // Node table.
    qint16 deviceId = 0;    // as the database gave it, also when it is not one of the line's IDs
    QString databaseSerial; // the serial the database holds for the node

    // What the controller said (the cache). Texts only where the controller's words are texts.
    QString firmwareVersion;
    QString serialNumber;
    bool extTempPresent = false;
    std::optional<qint16> powerSourceWord;
    qint16 refrigerant = 0; // register 32; 0 until read
    ModeSetting mode = ModeSetting::Unread;
    Superheat targetSH;
    Superheat floodSH;
    SettingNumber gain1;
    SettingNumber gain2;
    SettingNumber sensitivity;
    SchemeSetting controlScheme = SchemeSetting::Unread;
    BootloaderType bootloaderType{}; // any word; 0 until read
    ComSettingsType comType{};       // any word

    // Console-to-plot link: the latest sample, whether the plot is yet to take it, and whether the
    // latest poll of the node failed.
    PlotSample plot;
    bool plotIsCurrent = false;
    bool commFailed = false;
};

// The state the windows share for the whole run, independent of which windows are open: the node
// table, the per-node state, the line settings in force and the texts handed from one window to
// another. Everything runs on the user-interface thread.
struct CommunicationModule {
    qint16 nodeCount = 0;
    // The node table's way back from an ID, indexed by device ID (0..248).
    NodeArray<qint16> nodeByDeviceId;

    // The entry of a node. "No node" (0) reads as a blank entry; a number beyond the table stops a
    // debug build and reads as a blank entry too.
    const NodeEntry& node(NodeNumber number) const;
    // The entry to change. For "no node", and for a number beyond the table (which stops a debug
    // build), a scratch entry that nothing reads: the write is dropped.
    NodeEntry& nodeForUpdate(NodeNumber number);

    // Line settings state.
    QString comSettings;
    qint16 configComType = 0;
    qint16 fwComType = 0;
    bool fwComTypeRequested = false;
    bool fwComTypeWritten = false;

    // The COM port number typed in the port window (1..16); it outlives that window.
    qint16 comPortNumber = 0;
    // The console's node item when the firmware window was asked for: that window's node.
    NodeItem handedOverNode;
    QString guiVersion;

    // Device ID of a node, or 0 (no node) when the node is outside 1..nodeCount or its ID is not
    // one of the line's 1..247.
    int deviceIdOfNode(int node) const;
    // The device ID the node table holds for a node, as the database gave it (it may be no ID of the
    // line); 0 for a node beyond the table.
    int rawDeviceIdOfNode(int node) const;
    // Node number of a device ID, or 0 when no node of the table has that ID (an entry of nodeByDeviceId
    // left from an earlier list does not count).
    int nodeOfDeviceId(int deviceId) const;

    // The line settings file config.txt beside the program.
    static QString configPath();
    // Reads the file's index into configComType and fwComType; a missing, empty or unreadable
    // file leaves both as they were. So does something that is no regular file (a named pipe, a
    // device, a folder), which is not read and of which a warning tells.
    void readConfigIndex();
    void loadComSettings();
    void setComSettingsByIndex(int index);
    // Write the file; on failure a message names the file, the state stays as it was and false
    // comes back.
    bool saveComSettingsIndex();
    bool writeConfigText(const QString& text);

    // Back to the start values (tests; a program run starts with them).
    void reset();

private:
    std::array<NodeEntry, NodeNumber::kMaxNodes + 1> m_nodes{}; // [0] is never used
    NodeEntry m_dropped;
};

// The one instance of the program.
CommunicationModule& mod();

} // namespace zelk
