#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <bitset>
#include <cstdint>
#include <span>
#include <vector>

struct _modbus;

namespace zelk {

// The Modbus RTU master that each window owns: one serial port, functions 3, 6 and 16,
// synchronous requests on the calling thread, and the result codes and texts the windows show.
// The port is used exclusively: while one master holds it open no other master can open it.
// A reply counts only when it answers the request in every field the frame carries (device ID,
// function, byte count, echo). No request takes longer than its transmit time (the frame at the
// line's speed) plus receiveTimeout, and, when an earlier request on the line went wrong less than
// kLineDrainMs before, the rest of that drain period first.
//
// libmodbus opens, configures and closes the port (and sets kernel RS-485 mode); the master builds,
// sends and reads the frames itself on that descriptor, since libmodbus's request calls cannot give
// what the windows rely on: a drain after a failed request, kept per line so the next window's
// master honours it too, and bytes nobody asked for dropped before a request; one deadline for the
// whole reply rather than a time-out restarted by every byte; a reply checked in every field against
// its request, with the program's own result codes for each way it can fail; and a device that goes
// away (a USB adapter pulled) told apart from a silent one, closing the port.
//
// What keeps a request from taking another one's reply, and where that ends. A frame does not name
// the request it answers, so every RTU master meets these limits; this one does not try to pass them.
// - The flush before a request drops what is in whole by then (a device's second copy of an earlier
//   reply, noise, a late reply), nothing that arrives later. A second copy that comes 2 ms or more
//   after the first, or after the request has left, is read as its reply, and taken when it has the
//   request's shape: from the same device ID, a read of as many registers (the values are the
//   earlier block's), a write echo of the same register and value (function 6) or of the same start
//   and quantity (function 16, whose echo carries no values), an exception reply to the same
//   function. The request's own reply is then left over for the next one. A request of another shape
//   refuses the copy and fails.
// - The drain (kLineDrainMs) keeps out a late reply that is in whole within its period, nothing later:
//   a reply after the period is judged like any reply.
// - A flush, or the end of a drain, that lands while a frame is arriving drops its head; its rest is
//   read as the start of the reply. The rest fails the request unless, from its first byte, it holds
//   a whole frame that answers the request in every field, CRC included (the register data of a late
//   read reply can hold one).
class ModbusMaster {
public:
    // Result codes of the requests and port operations; 0 is success.
    enum Result : quint16 {
        NoError = 0,
        IllegalFunction = 1,
        IllegalDataAddress = 2,
        IllegalDataValue = 3,
        SlaveDeviceFailure = 4,
        Acknowledge = 5,
        SlaveDeviceBusy = 6,
        NegativeAcknowledge = 7,
        MemoryParityError = 8,
        ReceiveTimeout = 9,
        TransmitTimeout = 10,
        CrcError = 11,
        IllegalCommPortNumber = 20,
        CantOpenCommPort = 21,
        CantCloseCommPort = 22,
        IllegalParity = 23,
        IllegalBaudRate = 24,
        IllegalStopBits = 25,
        IllegalDataBits = 26,
        IllegalTimeoutPeriod = 28,
        IllegalDelayPeriod = 29,
        IllegalControlValue = 30,
        // Codes of our own; they read as "Unknown Error" like any code outside the table.
        // A function 3 reply with another byte count than 2 x numRegs, a reply with another function
        // code, or a request for a register count the function cannot carry.
        WrongRegisterCount = 100,
        IllegalDeviceId = 101, // 0 (broadcast) or above 247: never sent
        PortNotOpen = 102,
        // A reply from another device ID, an exception code outside 1..8, or a frame under the ID of
        // a device that stayed silent that does not add up (CRC, function, a byte count no read reply
        // can have), which leaves no telling where it ends.
        BadReply = 103,
        // A write echo naming another register, value, start or quantity than the request: the
        // controller may have done something else than was asked.
        WrongEcho = 104,
        // The device went away under the open port (adapter unplugged); the port is closed.
        DeviceLost = 105,
    };

    // After a request that went wrong on the line (time-out, CRC, a reply that does not answer it),
    // whatever arrives on that line within this period is discarded before the next request goes
    // out, by this master or the next one to open the port (nominal ms, through Timing). When the
    // device did not answer at all, only the next request to the same device ID waits: a request
    // to another ID goes out at once and skips that device's late reply, a whole frame under its ID,
    // or fails with BadReply on one that does not add up. A reply later than the period is taken by
    // a request to its own ID that it has the shape of (above); every other request refuses it.
    static constexpr int kLineDrainMs = 250;

    ModbusMaster(int rcvTimeoutMs, int xmtTimeoutMs);
    ~ModbusMaster();
    ModbusMaster(const ModbusMaster&) = delete;
    ModbusMaster& operator=(const ModbusMaster&) = delete;

    static QString resultText(int code);

    int comPort() const { return m_commPort; }
    // Changing the port number while the port is open closes it and opens the new one.
    void setComPort(int comNumber);

    QString lineSettings() const { return m_settings; }
    // "baud,parity,data,stop", e.g. "9600,n,8,2". A string the master rejects leaves the previous
    // one in force and sets the code of the fault (23..26, 29, 30).
    void setLineSettings(const QString& settings);

    bool isOpen() const { return m_ctx != nullptr; }
    // Opens the port; a port already open stays as it is (NoError). The result is lastErrorCode().
    Result open();
    // Closes the port; a port already closed stays as it is. lastErrorCode() reads NoError after.
    void close();

    int receiveTimeout() const { return m_rcvTimeoutMs; }
    int transmitTimeout() const { return m_xmtTimeoutMs; }

    Result lastErrorCode() const { return m_lastError; }
    QString lastErrorText() const { return resultText(m_lastError); }
    // Why the last open failed, for logs and tooltips (path, permission, ...); empty after success.
    QString lastOpenDetail() const { return m_openDetail; }
    // The system's reason the last open failed ("No such file or directory"; a port another master
    // holds reads "Device or resource busy"); empty after success.
    QString lastOpenReason() const { return m_openReason; }

    // Function 3. On success copies numRegs registers into regs[0..numRegs-1]; on failure regs is
    // left as it was. regs must hold at least numRegs elements.
    Result readHoldingRegisters(int deviceId, int startReg, int numRegs, std::span<qint16> regs);
    // Function 6; the reply is the echo of the request.
    Result writeSingleRegister(int deviceId, int regAddr, qint16 regVal);
    // Function 16 with numRegs values from regs[0..numRegs-1].
    Result writeMultipleRegisters(int deviceId, int startReg, int numRegs, std::span<const qint16> regs);

private:
    struct LineSettings {
        int baud = 9600;
        char parity = 'N';
        int dataBits = 8;
        int stopBits = 2;
    };
    static Result parseSettings(const QString& text, LineSettings& out);
    struct Expected;     // what the reply to a request must carry
    struct Transmission; // how the request went out
    // Device IDs whose late reply may still come, by ID.
    using LateReplies = std::bitset<256>;
    Result openPort();
    void closePort();
    Result finish(Result code);
    Result checkedRequest(int deviceId);
    void setUpDirectionControl();
    Result transact(std::vector<std::uint8_t>& request, const Expected& expected,
                    std::vector<std::uint8_t>& reply);
    Result drainIfDue(int fd, std::uint8_t deviceId, LateReplies& late);
    Result dropUnaskedBytes(int fd);
    Result send(int fd, const std::vector<std::uint8_t>& frame, Transmission& sent);
    Result waitForTransmitQueue(int fd, Transmission& sent);
    Result receive(int fd, const Expected& expected, const LateReplies& late, Transmission& sent,
                   std::vector<std::uint8_t>& reply);
    void setRts(int fd, bool on);

    _modbus* m_ctx = nullptr;
    // A second descriptor on the device that carries the exclusive lock; it is taken before
    // libmodbus configures the port, so a refused opening never disturbs the holder's line.
    int m_lockFd = -1;
    QByteArray m_devicePath;     // of the open port: the key of the line's drain period
    bool m_exclusiveSet = false; // TIOCEXCL is set on the open port and is cleared before closing
    bool m_driveRts = false;     // our own RS-485 direction control by RTS
    int m_rtsHoldUs = 0;         // how long RTS stays up after the last byte has left
    int m_charUs = 0;            // one character time at the line's settings
    int m_commPort = 1;
    QString m_settings = QStringLiteral("9600,N,8,2");
    LineSettings m_line;
    int m_rcvTimeoutMs;
    int m_xmtTimeoutMs;
    Result m_lastError = NoError;
    QString m_openDetail;
    QString m_openReason;
};

} // namespace zelk
