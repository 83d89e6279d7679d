#include "platform/ModbusMaster.h"

#include "platform/PortMap.h"
#include "platform/Timing.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <modbus/modbus.h>
#include <mutex>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace zelk {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxTimeoutMs = 30000;
// 0 is the broadcast address, which no request of the program uses; 248 and above are reserved.
constexpr int kFirstDeviceId = 1;
constexpr int kLastDeviceId = 247;
constexpr std::array kBaudRates{300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200};
// Legal in the settings string, but Linux has no standard speed for them and libmodbus would quietly
// run the line at 9600 instead.
constexpr std::array kBaudRatesWithoutDriverSpeed{14400, 28800};

constexpr std::uint8_t kReadHoldingRegisters = 3;
constexpr std::uint8_t kWriteSingleRegister = 6;
constexpr std::uint8_t kWriteMultipleRegisters = 16;
constexpr std::uint8_t kExceptionFlag = 0x80;
constexpr int kExceptionReplyLength = 5;
constexpr int kEchoReplyLength = 8;
constexpr int kReadReplyOverhead = 5; // device ID, function, byte count, CRC
// The most data a function 3 reply carries: 125 registers. Its frame, 255 bytes, is the longest that
// any request of the master is answered with.
constexpr int kMaxReadDataBytes = 2 * MODBUS_MAX_READ_REGISTERS;
constexpr std::size_t kMaxRtuFrame = 256;
static_assert(std::size_t{kReadReplyOverhead + kMaxReadDataBytes} <= kMaxRtuFrame);

bool isPlainNumber(const QString& field) {
    if (field.isEmpty() || field.size() > 6)
        return false;
    return std::all_of(field.begin(), field.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// Errors after which the descriptor leads nowhere: the adapter was unplugged, the line's other end
// is gone. Waiting or retrying on it cannot help; only a new opening can.
bool meansDeviceGone(int err) {
    return err == EIO || err == ENXIO || err == ENODEV || err == EBADF || err == EPIPE;
}

bool isExceptionReply(int code) {
    return code >= ModbusMaster::IllegalFunction && code <= ModbusMaster::MemoryParityError;
}

// Whole milliseconds left until t, rounded up, so that a wait never ends before t.
int msUntil(Clock::time_point t) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(t - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

// How a wait for the line to have bytes to read ended.
enum class LineWait { Readable, TimedOut, DeviceGone, Failed };

LineWait waitForInput(int fd, Clock::time_point until) {
    for (;;) {
        const int left = msUntil(until);
        if (left <= 0)
            return LineWait::TimedOut;
        pollfd watch{fd, POLLIN, 0};
        const int rc = ::poll(&watch, 1, left);
        if (rc < 0) {
            if (errno == EINTR)
                continue;
            return meansDeviceGone(errno) ? LineWait::DeviceGone : LineWait::Failed;
        }
        if (rc == 0)
            continue;
        if ((watch.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            return LineWait::DeviceGone;
        return LineWait::Readable;
    }
}

// CRC-16 of Modbus RTU, a byte at a time from a table: bit by bit it costs a reply's time of a
// fraction of a microsecond, which shows against the system calls of a request.
constexpr std::array<std::uint16_t, 256> kCrcTable = [] {
    std::array<std::uint16_t, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte) {
        auto crc = static_cast<std::uint16_t>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<std::uint16_t>(crc >> 1);
        table[byte] = crc;
    }
    return table;
}();

std::uint16_t crc16(const std::uint8_t* bytes, std::size_t size) {
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < size; ++i)
        crc = static_cast<std::uint16_t>((crc >> 8) ^ kCrcTable[(crc ^ bytes[i]) & 0xFF]);
    return crc;
}

// A frame's buffer, with room for the longest RTU frame, so that building or receiving it never
// reallocates.
std::vector<std::uint8_t> newFrame(std::initializer_list<std::uint8_t> start = {}) {
    std::vector<std::uint8_t> frame;
    frame.reserve(kMaxRtuFrame);
    frame.insert(frame.end(), start);
    return frame;
}

void appendWord(std::vector<std::uint8_t>& frame, int value) {
    frame.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

int wordAt(const std::vector<std::uint8_t>& frame, std::size_t at) {
    return (frame[at] << 8) | frame[at + 1];
}

// What a line (by device path) may still carry from requests that went wrong on it. Kept for the line
// rather than for one master: a window that takes the port over right after another window's failed
// request must not take that request's late reply either.
struct LineState {
    // Until when the whole line must be left to fall quiet: a reply that did not answer its request
    // may still be coming, in any shape, and its rest could pass for the start of any frame.
    Clock::time_point quietUntil{};
    // Device IDs that did not answer at all, and until when a late reply of theirs may still come.
    // Such a reply is a whole frame under its own ID: a request to another ID tells it apart and
    // skips it, so only the next request to the same ID has to wait for it.
    std::map<std::uint8_t, Clock::time_point> silentUntil;
};

struct LineStates {
    std::mutex mutex;
    std::map<QByteArray, LineState> lines;
};

LineStates& lineStates() {
    static LineStates states;
    return states;
}

bool crcMatches(const std::uint8_t* frame, std::size_t size) {
    const std::uint16_t crc = crc16(frame, size - 2);
    return frame[size - 2] == (crc & 0xFF) && frame[size - 1] == (crc >> 8);
}

} // namespace

// What the reply to a request must carry besides its own device ID and function code.
struct ModbusMaster::Expected {
    std::uint8_t deviceId = 0;
    std::uint8_t function = 0;
    int dataBytes = 0;          // function 3: the byte count, 2 x numRegs
    std::uint16_t address = 0;  // functions 6 and 16: the register or start address echoed
    std::uint16_t quantity = 0; // function 6: the value echoed; function 16: the number of registers
};

// How a request went out: the bound for it to leave the transmit queue, and when it leaves.
struct ModbusMaster::Transmission {
    Clock::time_point deadline; // XmtTimeout from the start of the write
    Clock::time_point leaves;   // when the last byte has left the transmit queue, at the latest
    bool leftQueue = false;     // the queue is known to be empty (or a reply has begun)
};

ModbusMaster::ModbusMaster(int rcvTimeoutMs, int xmtTimeoutMs)
    : m_rcvTimeoutMs(std::clamp(rcvTimeoutMs, 0, kMaxTimeoutMs)),
      m_xmtTimeoutMs(std::clamp(xmtTimeoutMs, 0, kMaxTimeoutMs)) {
    if (m_rcvTimeoutMs != rcvTimeoutMs || m_xmtTimeoutMs != xmtTimeoutMs)
        m_lastError = IllegalTimeoutPeriod;
}

ModbusMaster::~ModbusMaster() {
    closePort();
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

void ModbusMaster::setComPort(int comNumber) {
    if (comNumber == m_commPort)
        return;
    m_commPort = comNumber;
    if (!isOpen())
        return;
    closePort();
    finish(openPort());
}

void ModbusMaster::setLineSettings(const QString& settings) {
    LineSettings line;
    if (const Result code = parseSettings(settings, line)) {
        finish(code);
        return;
    }
    m_settings = settings;
    m_line = line;
    if (!isOpen()) {
        finish(NoError);
        return;
    }
    // The line settings of an open context are fixed in libmodbus: reopen on the new ones.
    closePort();
    finish(openPort());
}

ModbusMaster::Result ModbusMaster::open() {
    if (isOpen())
        return finish(NoError);
    return finish(openPort());
}

void ModbusMaster::close() {
    if (isOpen())
        closePort();
    finish(NoError);
}

ModbusMaster::Result ModbusMaster::parseSettings(const QString& text, LineSettings& out) {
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

namespace {
// The system's words for a failed opening. The lock refused means another master holds the port: it
// reads as TIOCEXCL's refusal of a second opening does.
QString openFailureReason(int errnoValue) {
    return QString::fromLocal8Bit(std::strerror(errnoValue == EWOULDBLOCK ? EBUSY : errnoValue));
}
} // namespace

ModbusMaster::Result ModbusMaster::openPort() {
    m_openDetail.clear();
    m_openReason.clear();
    if (!PortMap::isValidPort(m_commPort))
        return IllegalCommPortNumber;
    const QString path = PortMap::devicePath(m_commPort);
    const QByteArray nativePath = QFile::encodeName(path);

    if (std::find(kBaudRatesWithoutDriverSpeed.begin(), kBaudRatesWithoutDriverSpeed.end(), m_line.baud) !=
        kBaudRatesWithoutDriverSpeed.end()) {
        m_openReason = QStringLiteral("the serial driver has no speed of %1 baud").arg(m_line.baud);
        m_openDetail = path + QStringLiteral(": ") + m_openReason;
        return CantOpenCommPort;
    }

    m_lockFd = ::open(nativePath.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_lockFd < 0) {
        m_openReason = openFailureReason(errno);
        m_openDetail = PortMap::describeOpenFailure(path, errno);
        return CantOpenCommPort;
    }
    if (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        m_openReason = openFailureReason(errno);
        m_openDetail = PortMap::describeOpenFailure(path, errno);
        closePort();
        return CantOpenCommPort;
    }

    m_ctx =
        modbus_new_rtu(nativePath.constData(), m_line.baud, m_line.parity, m_line.dataBits, m_line.stopBits);
    if (m_ctx == nullptr) {
        m_openReason = openFailureReason(errno);
        m_openDetail = PortMap::describeOpenFailure(path, errno);
        closePort();
        return CantOpenCommPort;
    }
    if (modbus_connect(m_ctx) != 0) {
        m_openReason = openFailureReason(errno);
        m_openDetail = PortMap::describeOpenFailure(path, errno);
        modbus_free(m_ctx);
        m_ctx = nullptr;
        closePort();
        return CantOpenCommPort;
    }
    m_devicePath = nativePath;
    const int fd = modbus_get_socket(m_ctx);
    // The lock keeps out only programs that lock; TIOCEXCL keeps out every other opening but root's.
    // Set only now: libmodbus opens a descriptor of its own above. Where the device refuses the
    // ioctl, the lock stands alone.
    m_exclusiveSet = ::ioctl(fd, TIOCEXCL) == 0;
    // One character time: 11 bits a character, 12 with parity.
    const int bitsPerChar = m_line.parity == 'N' ? 11 : 12;
    m_charUs = bitsPerChar * 1000000 / m_line.baud;
    setUpDirectionControl();
    ::tcflush(fd, TCIOFLUSH);
    return NoError;
}

void ModbusMaster::setUpDirectionControl() {
    const int fd = modbus_get_socket(m_ctx);
    m_driveRts = false;
    // A port with kernel RS-485 support switches the transmitter itself.
    const bool kernelSwitches = modbus_rtu_set_serial_mode(m_ctx, MODBUS_RTU_RS485) == 0;
    // Pseudo-terminals and adapters that switch by themselves have no modem control lines.
    int lines = 0;
    if (::ioctl(fd, TIOCMGET, &lines) != 0)
        return;
    // Raised by the opening; it stays low on either path.
    int dtr = TIOCM_DTR;
    ::ioctl(fd, TIOCMBIC, &dtr);
    if (kernelSwitches)
        return;
    // Otherwise RTS is driven around each request: raised with no delay before it, dropped once
    // the last byte has left and two character times have passed.
    m_driveRts = true;
    m_rtsHoldUs = 2 * m_charUs;
    setRts(fd, false);
}

void ModbusMaster::setRts(int fd, bool on) {
    int rts = TIOCM_RTS;
    ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &rts);
}

void ModbusMaster::closePort() {
    if (m_ctx != nullptr) {
        if (m_exclusiveSet)
            ::ioctl(modbus_get_socket(m_ctx), TIOCNXCL);
        modbus_close(m_ctx);
        modbus_free(m_ctx);
        m_ctx = nullptr;
    }
    m_exclusiveSet = false;
    m_driveRts = false;
    m_devicePath.clear();
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

ModbusMaster::Result ModbusMaster::finish(Result code) {
    m_lastError = code;
    return code;
}

ModbusMaster::Result ModbusMaster::checkedRequest(int deviceId) {
    if (deviceId < kFirstDeviceId || deviceId > kLastDeviceId)
        return IllegalDeviceId;
    if (m_ctx == nullptr)
        return PortNotOpen;
    return NoError;
}

ModbusMaster::Result ModbusMaster::transact(std::vector<std::uint8_t>& request, const Expected& expected,
                                            std::vector<std::uint8_t>& reply) {
    const int fd = modbus_get_socket(m_ctx);
    LateReplies late;
    Result code = drainIfDue(fd, expected.deviceId, late);
    if (code == NoError) {
        const std::uint16_t crc = crc16(request.data(), request.size());
        request.push_back(static_cast<std::uint8_t>(crc & 0xFF));
        request.push_back(static_cast<std::uint8_t>(crc >> 8));
        Transmission sent;
        code = send(fd, request, sent);
        if (code == NoError)
            code = receive(fd, expected, late, sent, reply);
    }

    if (code == DeviceLost) {
        // The windows reopen a port that reads closed on their next request.
        closePort();
    } else if (code != NoError && !isExceptionReply(code)) {
        // Whatever this request set going on the line may still arrive: the next request waits for
        // it to fall quiet. An exception reply is a whole answer; nothing follows it.
        const Clock::time_point until =
            Clock::now() + std::chrono::milliseconds(Timing::interval(kLineDrainMs));
        LineStates& states = lineStates();
        const std::lock_guard lock(states.mutex);
        LineState& line = states.lines[m_devicePath];
        if (code == ReceiveTimeout && reply.empty())
            line.silentUntil[expected.deviceId] = until;
        else
            line.quietUntil = until;
    }
    return code;
}

ModbusMaster::Result ModbusMaster::dropUnaskedBytes(int fd) {
    // Bytes in before the request goes out cannot answer it: a device that answered twice, noise, or
    // a silent device's late reply. A copy of an earlier reply of this one's shape would pass every
    // check. Asking costs a call; only bytes that are there cost a flush. What arrives after the
    // question is read as the reply; should the flush cut a frame, its rest is read so too, and
    // fails the request unless it holds a whole frame that answers it.
    int pending = 0;
    if (::ioctl(fd, FIONREAD, &pending) == 0 && pending > 0 && ::tcflush(fd, TCIFLUSH) != 0 &&
        meansDeviceGone(errno))
        return DeviceLost;
    return NoError;
}

ModbusMaster::Result ModbusMaster::drainIfDue(int fd, std::uint8_t deviceId, LateReplies& late) {
    // After a failure the next request flushes the line, and waits for it to fall quiet first while
    // the failure's drain period runs. A device that stayed silent holds back only requests to its
    // own ID: any other request goes out at once and skips its late reply should it come while the
    // request waits for its own (see receive); what came before the request goes out is dropped.
    Clock::time_point until;
    bool flush = false;
    {
        LineStates& states = lineStates();
        const std::lock_guard lock(states.mutex);
        const auto it = states.lines.find(m_devicePath);
        if (it != states.lines.end()) {
            LineState& line = it->second;
            const Clock::time_point now = Clock::now();
            if (line.quietUntil != Clock::time_point{}) {
                until = line.quietUntil;
                flush = true;
                line.quietUntil = {};
            }
            for (auto device = line.silentUntil.begin(); device != line.silentUntil.end();) {
                if (device->first == deviceId || device->second <= now) {
                    if (device->first == deviceId)
                        until = std::max(until, device->second);
                    flush = true;
                    device = line.silentUntil.erase(device);
                } else {
                    late.set(device->first);
                    ++device;
                }
            }
            if (line.silentUntil.empty())
                states.lines.erase(it);
        }
    }
    if (!flush)
        return dropUnaskedBytes(fd);
    // Whatever arrives until then is read and dropped; the flush below takes the rest.
    std::array<std::uint8_t, 256> sink{};
    for (bool quiet = false; !quiet;) {
        switch (waitForInput(fd, until)) {
        case LineWait::Readable:
            break;
        case LineWait::DeviceGone:
            return DeviceLost;
        case LineWait::TimedOut:
        case LineWait::Failed:
            quiet = true;
            continue;
        }
        const ssize_t n = ::read(fd, sink.data(), sink.size());
        // poll found data: a read of nothing is a device that hung up.
        if (n == 0 || (n < 0 && meansDeviceGone(errno)))
            return DeviceLost;
    }
    // A late reply to an earlier request must not pass for the answer to this one. The bytes of a
    // frame still arriving at the flush come after it, as the start of the reply.
    if (::tcflush(fd, TCIFLUSH) != 0 && meansDeviceGone(errno))
        return DeviceLost;
    return NoError;
}

ModbusMaster::Result ModbusMaster::send(int fd, const std::vector<std::uint8_t>& frame, Transmission& sent) {
    sent.deadline = Clock::now() + std::chrono::milliseconds(m_xmtTimeoutMs);
    if (m_driveRts)
        setRts(fd, true);
    Result code = NoError;
    std::size_t done = 0;
    while (code == NoError && done < frame.size()) {
        const ssize_t n = ::write(fd, frame.data() + done, frame.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            code = meansDeviceGone(errno) ? DeviceLost : TransmitTimeout;
            break;
        }
        const int left = msUntil(sent.deadline);
        if (left <= 0) {
            code = TransmitTimeout;
            break;
        }
        pollfd watch{fd, POLLOUT, 0};
        if (::poll(&watch, 1, left) > 0 && (watch.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            code = DeviceLost;
    }
    if (code == NoError) {
        // Without flow control the line takes the queue at its own speed: the last byte has left
        // a frame's time after the write at the latest. Whether it really did is asked only when no
        // reply comes, since a reply is proof enough.
        sent.leaves = Clock::now() + std::chrono::microseconds(frame.size() * m_charUs);
        sent.leftQueue = false;
    }
    // RTS must drop as soon as the last byte is out: on that path the queue is watched as it empties.
    if (m_driveRts && code == NoError)
        code = waitForTransmitQueue(fd, sent);
    // What did not leave in time must not go out later, in the middle of another request.
    if (code == TransmitTimeout)
        ::tcflush(fd, TCOFLUSH);
    if (m_driveRts) {
        if (code == NoError) {
            // The driver's queue is empty; tcdrain waits out the UART's own buffer.
            ::tcdrain(fd);
            std::this_thread::sleep_for(std::chrono::microseconds(m_rtsHoldUs));
            sent.leaves = Clock::now();
        }
        setRts(fd, false);
    }
    return code;
}

ModbusMaster::Result ModbusMaster::waitForTransmitQueue(int fd, Transmission& sent) {
    bool waited = false;
    for (;;) {
        int queued = 0;
        if (::ioctl(fd, TIOCOUTQ, &queued) != 0) {
            if (meansDeviceGone(errno))
                return DeviceLost;
            break;
        }
        if (queued <= 0)
            break;
        if (Clock::now() >= sent.deadline)
            return TransmitTimeout;
        waited = true;
        const auto leaves = std::chrono::microseconds(std::max(queued * m_charUs, 1000));
        std::this_thread::sleep_for(std::min<Clock::duration>(leaves, sent.deadline - Clock::now()));
    }
    sent.leftQueue = true;
    // The receive time-out runs from the moment the request has left the transmit queue.
    if (waited)
        sent.leaves = std::max(sent.leaves, Clock::now());
    return NoError;
}

ModbusMaster::Result ModbusMaster::receive(int fd, const Expected& expected, const LateReplies& late,
                                           Transmission& sent, std::vector<std::uint8_t>& reply) {
    // One bound for the whole reply: bytes that trickle in do not extend it.
    Clock::time_point deadline = sent.leaves + std::chrono::milliseconds(m_rcvTimeoutMs);
    reply.clear();
    std::array<std::uint8_t, kMaxRtuFrame> buffer{};
    for (;;) {
        // Each field is judged as soon as it is in: a reply that cannot answer this request ends
        // the wait, and the line is drained before the next request. A whole late reply of a device
        // that was silent to an earlier request is no answer to anything: it is dropped, and the wait
        // for this one goes on.
        const bool ours = reply.empty() || reply[0] == expected.deviceId;
        if (!ours && !late.test(reply[0]))
            return BadReply;
        if (ours && !reply.empty())
            sent.leftQueue = true; // a reply has begun: the request is out
        std::size_t length = 2;    // known once the function code and, for a read, the byte count are in
        if (reply.size() >= 2) {
            const std::uint8_t function = reply[1];
            if (!ours) {
                if ((function & kExceptionFlag) != 0)
                    length = kExceptionReplyLength;
                else if (function == kWriteSingleRegister || function == kWriteMultipleRegisters)
                    length = kEchoReplyLength;
                else if (function != kReadHoldingRegisters)
                    return BadReply;
                else if (reply.size() < 3)
                    length = 3;
                // A byte count that no read can be answered with leaves no telling where the
                // frame ends.
                else if (reply[2] > kMaxReadDataBytes || reply[2] % 2 != 0)
                    return BadReply;
                else
                    length = std::size_t(kReadReplyOverhead + reply[2]);
            } else if (function == (expected.function | kExceptionFlag)) {
                length = kExceptionReplyLength;
            } else if (function != expected.function) {
                return WrongRegisterCount;
            } else if (function != kReadHoldingRegisters) {
                length = kEchoReplyLength;
            } else if (reply.size() >= 3) {
                if (reply[2] != expected.dataBytes)
                    return WrongRegisterCount;
                length = static_cast<std::size_t>(kReadReplyOverhead + expected.dataBytes);
            } else {
                length = 3;
            }
        }
        if (reply.size() >= length) {
            if (ours)
                break;
            // A frame that does not add up leaves no telling where the next one starts.
            if (!crcMatches(reply.data(), reply.size()))
                return BadReply;
            reply.clear();
            continue;
        }

        // Until the request is known to have left, the wait also ends at the transmit deadline.
        const bool askQueue = !sent.leftQueue;
        const Clock::time_point until = askQueue ? std::min(deadline, sent.deadline) : deadline;
        switch (waitForInput(fd, until)) {
        case LineWait::Readable:
            break;
        case LineWait::TimedOut:
            if (askQueue) {
                if (const Result code = waitForTransmitQueue(fd, sent)) {
                    if (code == TransmitTimeout)
                        ::tcflush(fd, TCOFLUSH);
                    return code;
                }
                deadline = std::max(deadline, sent.leaves + std::chrono::milliseconds(m_rcvTimeoutMs));
                continue;
            }
            return ReceiveTimeout;
        case LineWait::DeviceGone:
            return DeviceLost;
        case LineWait::Failed:
            return BadReply;
        }
        // Never more than the frame, since what follows it is not part of this reply, nor more than
        // the buffer holds.
        const ssize_t n = ::read(fd, buffer.data(), std::min(length - reply.size(), buffer.size()));
        if (n == 0)
            return DeviceLost;
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            return meansDeviceGone(errno) ? DeviceLost : BadReply;
        }
        reply.insert(reply.end(), buffer.begin(), buffer.begin() + n);
        // Complete only past the bound is as late as not complete at all.
        if (Clock::now() > deadline)
            return ReceiveTimeout;
    }

    const std::size_t size = reply.size();
    if (!crcMatches(reply.data(), size))
        return CrcError;
    if ((reply[1] & kExceptionFlag) != 0)
        return isExceptionReply(reply[2]) ? static_cast<Result>(reply[2]) : BadReply;
    if (expected.function == kWriteSingleRegister || expected.function == kWriteMultipleRegisters) {
        if (wordAt(reply, 2) != expected.address || wordAt(reply, 4) != expected.quantity)
            return WrongEcho;
    }
    return NoError;
}

ModbusMaster::Result ModbusMaster::readHoldingRegisters(int deviceId, int startReg, int numRegs,
                                                        std::span<qint16> regs) {
    if (const Result code = checkedRequest(deviceId))
        return finish(code);
    if (numRegs < 1 || numRegs > MODBUS_MAX_READ_REGISTERS || regs.size() < static_cast<size_t>(numRegs))
        return finish(WrongRegisterCount);
    const auto idByte = static_cast<std::uint8_t>(deviceId);
    std::vector<std::uint8_t> request = newFrame({idByte, kReadHoldingRegisters});
    appendWord(request, startReg);
    appendWord(request, numRegs);
    std::vector<std::uint8_t> reply = newFrame();
    if (const Result code = transact(request, {idByte, kReadHoldingRegisters, 2 * numRegs, 0, 0}, reply))
        return finish(code);
    for (int i = 0; i < numRegs; ++i)
        regs[static_cast<size_t>(i)] =
            static_cast<qint16>(wordAt(reply, 3 + 2 * static_cast<std::size_t>(i)));
    return finish(NoError);
}

ModbusMaster::Result ModbusMaster::writeSingleRegister(int deviceId, int regAddr, qint16 regVal) {
    if (const Result code = checkedRequest(deviceId))
        return finish(code);
    const auto idByte = static_cast<std::uint8_t>(deviceId);
    const auto address = static_cast<std::uint16_t>(regAddr & 0xFFFF);
    const auto value = static_cast<std::uint16_t>(regVal);
    std::vector<std::uint8_t> request = newFrame({idByte, kWriteSingleRegister});
    appendWord(request, address);
    appendWord(request, value);
    std::vector<std::uint8_t> reply = newFrame();
    return finish(transact(request, {idByte, kWriteSingleRegister, 0, address, value}, reply));
}

ModbusMaster::Result ModbusMaster::writeMultipleRegisters(int deviceId, int startReg, int numRegs,
                                                          std::span<const qint16> regs) {
    if (const Result code = checkedRequest(deviceId))
        return finish(code);
    if (numRegs < 1 || numRegs > MODBUS_MAX_WRITE_REGISTERS || regs.size() < static_cast<size_t>(numRegs))
        return finish(WrongRegisterCount);
    const auto idByte = static_cast<std::uint8_t>(deviceId);
    const auto address = static_cast<std::uint16_t>(startReg & 0xFFFF);
    std::vector<std::uint8_t> request = newFrame({idByte, kWriteMultipleRegisters});
    appendWord(request, address);
    appendWord(request, numRegs);
    request.push_back(static_cast<std::uint8_t>(2 * numRegs));
    for (int i = 0; i < numRegs; ++i)
        appendWord(request, static_cast<std::uint16_t>(regs[static_cast<size_t>(i)]));
    std::vector<std::uint8_t> reply = newFrame();
    return finish(transact(
        request, {idByte, kWriteMultipleRegisters, 0, address, static_cast<std::uint16_t>(numRegs)}, reply));
}

} // namespace zelk
