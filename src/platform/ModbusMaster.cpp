#include "platform/ModbusMaster.h"

#include "platform/PortMap.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <modbus/modbus.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace zelk {

namespace {

// How long RTS stays up after the last byte of a request has left the port, per open port.
std::map<const modbus_t*, int>& rtsHoldUs() {
    static std::map<const modbus_t*, int> holds;
    return holds;
}

// Raises RTS at once before a request; drops it only when the transmit queue is empty and two
// character times have passed, so an adapter switched by RTS never cuts off the last bytes.
void driveRts(modbus_t* ctx, int on) {
    const int fd = modbus_get_socket(ctx);
    if (!on) {
        ::tcdrain(fd);
        const auto hold = rtsHoldUs().find(ctx);
        if (hold != rtsHoldUs().end())
            ::usleep(static_cast<useconds_t>(hold->second));
    }
    int rts = TIOCM_RTS;
    ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &rts);
}

constexpr int kMaxTimeoutMs = 30000;
// 0 is the broadcast address, which no request of the program uses; 248 and above are reserved.
constexpr int kFirstSlave = 1;
constexpr int kLastSlave = 247;
constexpr std::array kBaudRates{300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200};
// Legal in the settings string, but Linux has no standard speed for them and libmodbus would quietly
// run the line at 9600 instead.
constexpr std::array kBaudRatesWithoutDriverSpeed{14400, 28800};

bool isPlainNumber(const QString& field) {
    if (field.isEmpty() || field.size() > 6)
        return false;
    return std::all_of(field.begin(), field.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

int resultOfErrno(int err) {
    if (err == ETIMEDOUT)
        return ModbusMaster::ReceiveTimeout;
    if (err >= EMBXILFUN && err <= EMBXMEMPAR)
        return err - MODBUS_ENOBASE;
    if (err == EMBBADCRC)
        return ModbusMaster::CrcError;
    // libmodbus reports a wrong byte count and a reply with another function code alike.
    if (err == EMBBADDATA || err == EMBMDATA)
        return ModbusMaster::WrongRegisterCount;
    return ModbusMaster::BadReply;
}

} // namespace

ModbusMaster::ModbusMaster(int rcvTimeoutMs, int xmtTimeoutMs)
    : m_rcvTimeoutMs(std::clamp(rcvTimeoutMs, 0, kMaxTimeoutMs)),
      m_xmtTimeoutMs(std::clamp(xmtTimeoutMs, 0, kMaxTimeoutMs)) {
    if (m_rcvTimeoutMs != rcvTimeoutMs || m_xmtTimeoutMs != xmtTimeoutMs)
        m_lastError = IllegalTimeoutPeriod;
}

ModbusMaster::~ModbusMaster() {
    close();
}

QString ModbusMaster::resultText(int code) {
    switch (code) {
    case NoError:
        return QStringLiteral("No error");
    case IllegalFunction:
        return QStringLiteral("Illegal Function");
    case IllegalDataAddress:
        return QStringLiteral("Illegal Data Address");
    case IllegalDataValue:
        return QStringLiteral("Illegal Data Value");
    case SlaveDeviceFailure:
        return QStringLiteral("Slave Device Failure");
    case Acknowledge:
        return QStringLiteral("Acknowledge");
    case SlaveDeviceBusy:
        return QStringLiteral("Slave Device Busy");
    case NegativeAcknowledge:
        return QStringLiteral("Negative Acknowledge");
    case MemoryParityError:
        return QStringLiteral("Memory Parity Error");
    case ReceiveTimeout:
        return QStringLiteral("Receive Timeout");
    case TransmitTimeout:
        return QStringLiteral("Transmit Timeout");
    case CrcError:
        return QStringLiteral("CRC Error");
    case IllegalCommPortNumber:
        return QStringLiteral("Illegal Comm Port Number");
    case CantOpenCommPort:
        return QStringLiteral("Can't Open Comm Port");
    case CantCloseCommPort:
        return QStringLiteral("Can't Close Comm Port");
    case IllegalParity:
        return QStringLiteral("Illegal Parity");
    case IllegalBaudRate:
        return QStringLiteral("Illegal Baud Rate");
    case IllegalStopBits:
        return QStringLiteral("Illegal Number of Stop Bits");
    case IllegalDataBits:
        return QStringLiteral("Illegal Number of Data Bits");
    case IllegalTimeoutPeriod:
        return QStringLiteral("Illegal Timeout Period");
    case IllegalDelayPeriod:
        return QStringLiteral("Illegal Delay Period");
    case IllegalControlValue:
        return QStringLiteral("Illegal Control Value");
    default:
        return QStringLiteral("Unknown Error");
    }
}

void ModbusMaster::setCommPort(int comNumber) {
    if (comNumber == m_commPort)
        return;
    m_commPort = comNumber;
    if (!PortOpen())
        return;
    close();
    finish(open());
}

void ModbusMaster::setSettings(const QString& settings) {
    LineSettings line;
    if (const int code = parseSettings(settings, line)) {
        finish(code);
        return;
    }
    m_settings = settings;
    m_line = line;
    if (!PortOpen()) {
        finish(NoError);
        return;
    }
    // The line settings of an open context are fixed in libmodbus: reopen on the new ones.
    close();
    finish(open());
}

void ModbusMaster::setPortOpen(bool open) {
    if (open == PortOpen()) {
        finish(NoError);
        return;
    }
    if (open) {
        finish(this->open());
    } else {
        close();
        finish(NoError);
    }
}

int ModbusMaster::parseSettings(const QString& text, LineSettings& out) {
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() != 4)
        return IllegalControlValue;
    const QString& baudField = fields.at(0);
    const QString& parityField = fields.at(1);
    const QString& dataField = fields.at(2);
    const QString& stopField = fields.at(3);
    const bool oneAndHalfStop = stopField == QLatin1String("1.5");
    if (!isPlainNumber(baudField) || parityField.size() != 1 || !isPlainNumber(dataField) ||
        (!isPlainNumber(stopField) && !oneAndHalfStop))
        return IllegalControlValue;

    const int baud = baudField.toInt();
    if (std::find(kBaudRates.begin(), kBaudRates.end(), baud) == kBaudRates.end())
        return IllegalBaudRate;
    // libmodbus takes the parity letter in upper case only, and has no mark or space parity.
    const char parity = parityField.at(0).toUpper().toLatin1();
    if (parity != 'N' && parity != 'O' && parity != 'E')
        return IllegalParity;
    if (dataField.toInt() != 8)
        return IllegalDataBits;
    const int stop = oneAndHalfStop ? 0 : stopField.toInt();
    if (stop != 1 && stop != 2)
        return IllegalStopBits;

    out.baud = baud;
    out.parity = parity;
    out.dataBits = 8;
    out.stopBits = stop;
    return NoError;
}

int ModbusMaster::open() {
    m_openDetail.clear();
    if (!PortMap::isValidPort(m_commPort))
        return IllegalCommPortNumber;
    const QString path = PortMap::devicePath(m_commPort);
    const QByteArray nativePath = QFile::encodeName(path);

    if (std::find(kBaudRatesWithoutDriverSpeed.begin(), kBaudRatesWithoutDriverSpeed.end(), m_line.baud) !=
        kBaudRatesWithoutDriverSpeed.end()) {
        m_openDetail =
            QStringLiteral("%1: the serial driver has no speed of %2 baud").arg(path).arg(m_line.baud);
        return CantOpenCommPort;
    }

    m_lockFd = ::open(nativePath.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_lockFd < 0) {
        m_openDetail = PortMap::describeOpenFailure(path, errno);
        return CantOpenCommPort;
    }
    if (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        m_openDetail = PortMap::describeOpenFailure(path, errno);
        close();
        return CantOpenCommPort;
    }

    m_ctx =
        modbus_new_rtu(nativePath.constData(), m_line.baud, m_line.parity, m_line.dataBits, m_line.stopBits);
    if (m_ctx == nullptr) {
        m_openDetail = PortMap::describeOpenFailure(path, errno);
        close();
        return CantOpenCommPort;
    }
    if (modbus_connect(m_ctx) != 0) {
        m_openDetail = PortMap::describeOpenFailure(path, errno);
        modbus_free(m_ctx);
        m_ctx = nullptr;
        close();
        return CantOpenCommPort;
    }
    // A failed request is reported as it is; retries are the callers' business.
    modbus_set_error_recovery(m_ctx, MODBUS_ERROR_RECOVERY_NONE);
    applyTimeouts();
    setUpDirectionControl();
    return NoError;
}

void ModbusMaster::applyTimeouts() {
    // libmodbus refuses a zero response time-out; the shortest wait stands in for it.
    const int ms = std::max(m_rcvTimeoutMs, 1);
    const auto sec = static_cast<uint32_t>(ms / 1000);
    const auto usec = static_cast<uint32_t>((ms % 1000) * 1000);
    // The response time-out runs to the first reply byte, the byte time-out between two bytes.
    modbus_set_response_timeout(m_ctx, sec, usec);
    modbus_set_byte_timeout(m_ctx, sec, usec);
}

void ModbusMaster::setUpDirectionControl() {
    // A port with kernel RS-485 support switches the transmitter itself.
    if (modbus_rtu_set_serial_mode(m_ctx, MODBUS_RTU_RS485) == 0)
        return;
    // Otherwise drive RTS around each request, but only where the port has modem control lines:
    // pseudo-terminals and adapters that switch by themselves have none.
    const int fd = modbus_get_socket(m_ctx);
    int lines = 0;
    if (::ioctl(fd, TIOCMGET, &lines) != 0)
        return;
    int dtr = TIOCM_DTR;
    ::ioctl(fd, TIOCMBIC, &dtr);
    modbus_rtu_set_rts(m_ctx, MODBUS_RTU_RTS_UP);
    // No delay before a request goes out; the hold after it is kept by driveRts.
    modbus_rtu_set_rts_delay(m_ctx, 0);
    modbus_rtu_set_custom_rts(m_ctx, &driveRts);
    // Two character times: 11 bits a character, 12 with parity.
    const int bitsPerChar = m_line.parity == 'N' ? 11 : 12;
    rtsHoldUs()[m_ctx] = 2 * bitsPerChar * 1000000 / m_line.baud;
}

void ModbusMaster::close() {
    if (m_ctx != nullptr) {
        rtsHoldUs().erase(m_ctx);
        modbus_close(m_ctx);
        modbus_free(m_ctx);
        m_ctx = nullptr;
    }
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

int ModbusMaster::finish(int code) {
    m_lastError = code;
    return code;
}

int ModbusMaster::checkedRequest(int slaveAddr) {
    if (slaveAddr < kFirstSlave || slaveAddr > kLastSlave)
        return IllegalDeviceId;
    if (m_ctx == nullptr)
        return PortNotOpen;
    if (modbus_set_slave(m_ctx, slaveAddr) != 0)
        return IllegalDeviceId;
    // A late reply to an earlier request must not pass for the answer to this one.
    modbus_flush(m_ctx);
    return NoError;
}

int ModbusMaster::MbReadHoldingRegs(int slaveAddr, int startReg, int numRegs, std::span<qint16> regs) {
    if (const int code = checkedRequest(slaveAddr))
        return finish(code);
    if (numRegs < 1 || numRegs > MODBUS_MAX_READ_REGISTERS || regs.size() < static_cast<size_t>(numRegs))
        return finish(WrongRegisterCount);
    std::array<uint16_t, MODBUS_MAX_READ_REGISTERS> reply{};
    const int rc = modbus_read_registers(m_ctx, startReg & 0xFFFF, numRegs, reply.data());
    if (rc == -1)
        return finish(resultOfErrno(errno));
    if (rc != numRegs)
        return finish(WrongRegisterCount);
    for (int i = 0; i < numRegs; ++i)
        regs[static_cast<size_t>(i)] = static_cast<qint16>(reply[static_cast<size_t>(i)]);
    return finish(NoError);
}

int ModbusMaster::MbPresetSingleReg(int slaveAddr, int regAddr, qint16 regVal) {
    if (const int code = checkedRequest(slaveAddr))
        return finish(code);
    if (modbus_write_register(m_ctx, regAddr & 0xFFFF, static_cast<uint16_t>(regVal)) == -1)
        return finish(resultOfErrno(errno));
    return finish(NoError);
}

int ModbusMaster::MbPresetMultipleRegs(int slaveAddr, int startReg, int numRegs,
                                       std::span<const qint16> regs) {
    if (const int code = checkedRequest(slaveAddr))
        return finish(code);
    if (numRegs < 1 || numRegs > MODBUS_MAX_WRITE_REGISTERS || regs.size() < static_cast<size_t>(numRegs))
        return finish(WrongRegisterCount);
    std::array<uint16_t, MODBUS_MAX_WRITE_REGISTERS> values{};
    for (int i = 0; i < numRegs; ++i)
        values[static_cast<size_t>(i)] = static_cast<uint16_t>(regs[static_cast<size_t>(i)]);
    if (modbus_write_registers(m_ctx, startReg & 0xFFFF, numRegs, values.data()) == -1)
        return finish(resultOfErrno(errno));
    return finish(NoError);
}

} // namespace zelk
