/*
 * Runs the simulated line. A thread reads bytes from the pseudo-terminal's master side and cuts
 * them into Modbus RTU frames by function code, or by a pause for other functions. It answers each
 * frame from the controller keyed by its device ID and writes the reply back, possibly late or a
 * byte at a time. Controllers, fault rules and the request log sit behind m_mutex, shared with the
 * test's thread; the receive buffer belongs to the line's thread.
 */
#include "SimLine.h"

#include "LinePty.h"

#include "link/RegisterMap.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace zelk::sim {

namespace {

constexpr int kFnRead = 3;
constexpr int kFnWriteSingle = 6;
constexpr int kFnWriteMultiple = 16;
constexpr int kIllegalFunction = 1;
constexpr int kIllegalDataValue = 3;
constexpr int kMaxWriteCount = 123;
// A frame of a function the line does not know ends at a pause; a pseudo-terminal delivers a
// request in one piece, so a short pause is enough. An incomplete frame is dropped after it too.
constexpr int kSilenceMs = 10;
constexpr qsizetype kLogLimit = 10000;

// A big-endian register word at offset at; callers read only offsets the frame's length already
// covers.
int word(const QByteArray& frame, qsizetype at) {
    return (static_cast<quint8>(frame.at(at)) << 8) | static_cast<quint8>(frame.at(at + 1));
}

void appendWord(QByteArray& frame, int value) {
    frame.append(static_cast<char>((value >> 8) & 0xFF));
    frame.append(static_cast<char>(value & 0xFF));
}

// The CRC covers every byte already in frame, so code that edits a finished reply chops the old
// two CRC bytes first.
void appendCrc(QByteArray& frame) {
    const quint16 crc = SimLine::crc16(frame);
    frame.append(static_cast<char>(crc & 0xFF));
    frame.append(static_cast<char>(crc >> 8));
}

bool crcMatches(const QByteArray& frame) {
    if (frame.size() < 4)
        return false;
    const quint16 crc = SimLine::crc16(frame.left(frame.size() - 2));
    return static_cast<quint8>(frame.at(frame.size() - 2)) == (crc & 0xFF) &&
           static_cast<quint8>(frame.at(frame.size() - 1)) == (crc >> 8);
}

QByteArray exceptionReply(int id, int function, int code) {
    QByteArray reply;
    reply.append(static_cast<char>(id));
    reply.append(static_cast<char>(function | 0x80));
    reply.append(static_cast<char>(code));
    appendCrc(reply);
    return reply;
}

// The byte count is twice the registers: two values give 4 and a 9-byte frame.
QByteArray readReply(int id, const QList<qint16>& values) {
    QByteArray reply;
    reply.append(static_cast<char>(id));
    reply.append(static_cast<char>(kFnRead));
    reply.append(static_cast<char>(values.size() * 2));
    for (const qint16 v : values)
        appendWord(reply, static_cast<quint16>(v));
    appendCrc(reply);
    return reply;
}

// Retries a write broken by a signal and gives up on any other failure, leaving the rest unsent.
void writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += n;
    }
}

} // namespace

SimLine::SimLine() = default;

SimLine::~SimLine() {
    stop();
}

quint16 SimLine::crc16(const QByteArray& bytes) {
    quint16 crc = 0xFFFF;
    for (const char c : bytes) {
        crc ^= static_cast<quint8>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<quint16>((crc >> 1) ^ 0xA001) : static_cast<quint16>(crc >> 1);
    }
    return crc;
}

// A second call while running does nothing; after a failure errorString says why and no descriptor
// stays open.
bool SimLine::start() {
    if (isRunning())
        return true;
    LinePty pty = LinePty::open();
    if (!pty.error.isEmpty()) {
        m_error = pty.error;
        return false;
    }
    m_masterFd = pty.masterFd;
    m_slaveFd = pty.slaveFd;
    // The pipe carries the stop request: its read end is polled alongside the master, both in run
    // and in pause.
    if (::pipe2(m_stopPipe, O_CLOEXEC) != 0) {
        m_error = QStringLiteral("pseudo-terminal: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        closeFds();
        return false;
    }
    {
        std::lock_guard lock(m_mutex);
        m_path = pty.slavePath;
    }
    m_rx.clear();
    m_thread = std::thread(&SimLine::run, this);
    return true;
}

// One byte in the pipe wakes the thread wherever it waits; joining before closeFds keeps it from
// using a closed descriptor.
void SimLine::stop() {
    if (m_thread.joinable()) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t n = ::write(m_stopPipe[1], &byte, 1);
        m_thread.join();
    }
    closeFds();
}

void SimLine::closeFds() {
    for (int* fd : {&m_masterFd, &m_slaveFd, &m_stopPipe[0], &m_stopPipe[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

bool SimLine::isRunning() const {
    return m_thread.joinable();
}

QString SimLine::devicePath() const {
    std::lock_guard lock(m_mutex);
    return m_path;
}

bool SimLine::portSettings(unsigned& speed, bool& twoStopBits) const {
    std::lock_guard lock(m_mutex);
    return readPortSettings(speed, twoStopBits);
}

bool SimLine::readPortSettings(unsigned& speed, bool& twoStopBits) const {
    termios tio{};
    if (m_slaveFd < 0 || ::tcgetattr(m_slaveFd, &tio) != 0)
        return false;
    speed = ::cfgetospeed(&tio);
    twoStopBits = (tio.c_cflag & CSTOPB) != 0;
    return true;
}

QString SimLine::errorString() const {
    return m_error;
}

bool SimLine::addDevice(int id) {
    return addDevice(SimController(id));
}

bool SimLine::addDevice(const SimController& controller) {
    const int id = controller.deviceId();
    std::lock_guard lock(m_mutex);
    if (!isDeviceId(id) || m_devices.count(id) != 0)
        return false;
    m_devices.emplace(id, controller);
    return true;
}

bool SimLine::removeDevice(int id) {
    std::lock_guard lock(m_mutex);
    return m_devices.erase(id) != 0;
}

bool SimLine::hasDevice(int id) const {
    std::lock_guard lock(m_mutex);
    return m_devices.count(id) != 0;
}

QList<int> SimLine::deviceIds() const {
    std::lock_guard lock(m_mutex);
    QList<int> ids;
    for (const auto& entry : m_devices)
        ids.append(entry.first);
    return ids;
}

qint16 SimLine::value(int id, int reg) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_devices.find(id);
    return it == m_devices.end() ? qint16(0) : it->second.value(reg);
}

bool SimLine::setValue(int id, int reg, qint16 value) {
    std::lock_guard lock(m_mutex);
    const auto it = m_devices.find(id);
    // Refusing register 72 keeps every map key equal to its controller's register 72; only answer
    // moves a controller.
    if (it == m_devices.end() || !SimController::isMapped(reg) || reg == REG_DEVICE_ID)
        return false;
    it->second.setValue(reg, value);
    return true;
}

void SimLine::setFault(int id, Fault fault, int exceptionCode) {
    std::lock_guard lock(m_mutex);
    FaultRule& rule = m_faults[id];
    rule.fault = fault;
    rule.exceptionCode = exceptionCode;
}

// Resetting tries counts from now: with tryNumber 3 the next two requests go unanswered and the
// third is answered.
void SimLine::setAnswerFromTry(int id, int tryNumber) {
    std::lock_guard lock(m_mutex);
    FaultRule& rule = m_faults[id];
    rule.answerFromTry = tryNumber;
    rule.tries = 0;
}

// With tryNumber 3 the next two requests are answered and every one after them is not, until
// resetTries or clearFaults.
void SimLine::setSilentFromTry(int id, int tryNumber) {
    std::lock_guard lock(m_mutex);
    FaultRule& rule = m_faults[id];
    rule.silentFromTry = tryNumber;
    rule.tries = 0;
}

void SimLine::resetTries(int id) {
    std::lock_guard lock(m_mutex);
    m_faults[id].tries = 0;
}

void SimLine::setLateReply(int id, int delayMs) {
    std::lock_guard lock(m_mutex);
    m_faults[id].lateMs = delayMs;
}

void SimLine::setTrickle(int id, int gapMs) {
    std::lock_guard lock(m_mutex);
    m_faults[id].trickleGapMs = gapMs;
}

void SimLine::setReadByteCount(int id, int byteCount) {
    std::lock_guard lock(m_mutex);
    m_faults[id].readByteCount = byteCount;
}

void SimLine::clearFaults(int id) {
    std::lock_guard lock(m_mutex);
    m_faults.erase(id);
}

void SimLine::setLineSettingsCheck(bool on) {
    std::lock_guard lock(m_mutex);
    m_lineCheck = on;
}

QList<SimRequest> SimLine::requests() const {
    std::lock_guard lock(m_mutex);
    return m_log;
}

void SimLine::clearRequests() {
    std::lock_guard lock(m_mutex);
    m_log.clear();
}

// poll waits without end while no bytes are pending and kSilenceMs once some are; a timeout then
// means the pause after them has passed.
void SimLine::run() {
    for (;;) {
        pollfd fds[2] = {{m_masterFd, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        const int rc = ::poll(fds, 2, m_rx.isEmpty() ? -1 : kSilenceMs);
        if (rc < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Checked before the data, so a stop ends the loop even with bytes waiting.
        if (fds[1].revents != 0)
            return;
        if (rc == 0) {
            takeFrames(true);
            continue;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            char buffer[512];
            const ssize_t n = ::read(m_masterFd, buffer, sizeof buffer);
            if (n > 0) {
                m_rx.append(buffer, n);
                takeFrames(false);
                continue;
            }
        }
        // Hang-up or error without data: nothing to read, so do not spin on it.
        if ((fds[0].revents & (POLLHUP | POLLERR)) != 0)
            ::poll(fds + 1, 1, kSilenceMs);
    }
}

// Function 3 and 6 frames are 8 bytes; function 16 is 9 plus its byte count at offset 6, so
// writing 2 registers makes 13. Any other function takes the whole buffer, but only after a pause.
void SimLine::takeFrames(bool silenceElapsed) {
    while (!m_rx.isEmpty()) {
        qsizetype length = 0;
        const int function = m_rx.size() >= 2 ? static_cast<quint8>(m_rx.at(1)) : -1;
        if (function == kFnRead || function == kFnWriteSingle)
            length = 8;
        else if (function == kFnWriteMultiple && m_rx.size() >= 7)
            length = 9 + static_cast<quint8>(m_rx.at(6));
        else if (function >= 0 && function != kFnWriteMultiple && silenceElapsed)
            length = m_rx.size();

        // Too short so far: keep waiting, or after a pause drop the partial frame.
        if (length == 0 || m_rx.size() < length) {
            if (silenceElapsed)
                m_rx.clear();
            return;
        }
        const QByteArray frame = m_rx.left(length);
        m_rx.remove(0, length);
        // Dropping the buffer loses any later frames already in it.
        if (!crcMatches(frame)) {
            // Out of step with the frames: start again at the next request.
            m_rx.clear();
            return;
        }
        // A false sendReply means stop was asked; returning lets run see the pipe.
        Pacing pacing;
        const QByteArray reply = answer(frame, pacing);
        if (!reply.isEmpty() && !sendReply(reply, pacing))
            return;
    }
}

// The delay runs first, then the gap only between bytes: an 8-byte reply with gapMs 5 takes 35 ms
// after it.
bool SimLine::sendReply(const QByteArray& reply, const Pacing& pacing) {
    if (!pause(pacing.delayMs))
        return false;
    if (pacing.gapMs <= 0) {
        writeAll(m_masterFd, reply);
        return true;
    }
    for (qsizetype i = 0; i < reply.size(); ++i) {
        if (i > 0 && !pause(pacing.gapMs))
            return false;
        writeAll(m_masterFd, reply.mid(i, 1));
    }
    return true;
}

// Waits on the stop pipe alone with ms as the time-out; a signal restarts the full wait. True when
// the time passed without a stop.
bool SimLine::pause(int ms) {
    if (ms <= 0)
        return true;
    // The stop request is left in the pipe for the line's loop to see.
    pollfd stop{m_stopPipe[0], POLLIN, 0};
    while (::poll(&stop, 1, ms) < 0 && errno == EINTR) {
    }
    return (stop.revents & POLLIN) == 0;
}

// The request is decoded before m_mutex is taken; a function other than 3, 6 and 16 keeps start,
// count and values at 0 and empty.
QByteArray SimLine::answer(const QByteArray& frame, Pacing& pacing) {
    SimRequest request;
    request.deviceId = static_cast<quint8>(frame.at(0));
    request.function = static_cast<quint8>(frame.at(1));
    if (request.function == kFnRead) {
        request.start = word(frame, 2);
        request.count = word(frame, 4);
    } else if (request.function == kFnWriteSingle) {
        request.start = word(frame, 2);
        request.count = 1;
        request.values.append(static_cast<qint16>(word(frame, 4)));
    } else if (request.function == kFnWriteMultiple) {
        request.start = word(frame, 2);
        request.count = word(frame, 4);
        const int bytes = static_cast<quint8>(frame.at(6));
        // Values come from the byte count, not the quantity at offset 4; serve refuses the write
        // with 3 when they disagree, e.g. quantity 2 with byte count 2.
        for (int i = 0; i + 1 < bytes; i += 2)
            request.values.append(static_cast<qint16>(word(frame, 7 + i)));
    }

    // Held to the end, through serve and any move, so the test's thread sees a request either
    // wholly before or wholly after.
    std::lock_guard lock(m_mutex);
    const auto device = m_devices.find(request.deviceId);
    FaultRule rule;
    bool outOfTurn = false;
    // The rule is copied before tries grows; every frame to the ID counts as a try, even with no
    // controller there.
    if (const auto it = m_faults.find(request.deviceId); it != m_faults.end()) {
        rule = it->second;
        ++it->second.tries;
        outOfTurn = it->second.tries < rule.answerFromTry ||
                    (rule.silentFromTry > 0 && it->second.tries >= rule.silentFromTry);
    }
    if (device == m_devices.end() || outOfTurn || rule.fault == Fault::Silent || !hearsLine(device->second)) {
        log(request);
        return {};
    }
    // Late and trickle settings are used and cleared only by a request that is answered, so silent
    // tries leave them pending.
    if (const auto it = m_faults.find(request.deviceId); it != m_faults.end()) {
        pacing = {it->second.lateMs, it->second.trickleGapMs};
        it->second.lateMs = 0;
        it->second.trickleGapMs = 0;
    }

    int movedTo = 0;
    // An exception fault replies without serving, so nothing is written.
    QByteArray reply = rule.fault == Fault::Exception
                           ? exceptionReply(request.deviceId, request.function, rule.exceptionCode)
                           : serve(device->second, request, movedTo);
    const bool exception = (static_cast<quint8>(reply.at(1)) & 0x80) != 0;
    // Everything after the function code is replaced: byteCount 3 gives ID, 3, 3, three zero bytes
    // and a new CRC, 8 bytes.
    if (rule.readByteCount > 0 && request.function == kFnRead && !exception) {
        reply.truncate(2);
        reply.append(static_cast<char>(rule.readByteCount));
        reply.append(QByteArray(rule.readByteCount, '\0'));
        appendCrc(reply);
    }
    switch (rule.fault) {
    case Fault::BadCrc:
        // Flipping bits of the last byte, the CRC's high byte, makes the check fail.
        reply[reply.size() - 1] = static_cast<char>(reply.at(reply.size() - 1) ^ 0x5A);
        break;
    case Fault::ShortReply:
        // checkRead passed, so count is at least 1 and removeLast has a value to take; a read of
        // one register gets byte count 0.
        if (request.function == kFnRead && !exception) {
            QList<qint16> values = device->second.read(request.start, request.count);
            values.removeLast();
            reply = readReply(request.deviceId, values);
        }
        break;
    case Fault::WrongDeviceId:
        reply.chop(2);
        // 247 wraps to 1, so the reply never carries the asked ID.
        reply[0] =
            static_cast<char>(request.deviceId == kLastDeviceId ? kFirstDeviceId : request.deviceId + 1);
        appendCrc(reply);
        break;
    case Fault::WrongFunction: {
        const int base = static_cast<quint8>(reply.at(1)) & 0x7F;
        const int other = base == kFnRead            ? 4
                          : base == kFnWriteSingle   ? 5
                          : base == kFnWriteMultiple ? 15
                                                     : 0x2B;
        reply.chop(2);
        reply[1] = static_cast<char>(other | (exception ? 0x80 : 0));
        appendCrc(reply);
        break;
    }
    case Fault::WrongEchoValue:
    case Fault::WrongEchoRegister:
        if (!exception && (request.function == kFnWriteSingle || request.function == kFnWriteMultiple)) {
            // The echoed register is at offset 2, the value or quantity at 4; one is added, so
            // writing 500 to a register echoes 501.
            const qsizetype at = rule.fault == Fault::WrongEchoRegister ? 2 : 4;
            reply.chop(2);
            const int echoed = word(reply, at) + 1;
            reply[at] = static_cast<char>((echoed >> 8) & 0xFF);
            reply[at + 1] = static_cast<char>(echoed & 0xFF);
            appendCrc(reply);
        }
        break;
    case Fault::DoubleReply:
        reply += reply;
        break;
    default:
        break;
    }

    if (movedTo != 0) {
        // The controller itself moves to the new key; checkWrite already found that ID free. Its
        // fault rules stay under the old ID.
        auto node = m_devices.extract(device);
        node.key() = movedTo;
        m_devices.insert(std::move(node));
    }
    request.answered = true;
    log(request);
    return reply;
}

QByteArray SimLine::serve(SimController& device, SimRequest& request, int& movedTo) {
    const int id = request.deviceId;
    switch (request.function) {
    case kFnRead: {
        if (const int code = SimController::checkRead(request.start, request.count))
            return exceptionReply(id, request.function, code);
        return readReply(id, device.read(request.start, request.count));
    }
    case kFnWriteSingle:
    case kFnWriteMultiple: {
        if (request.count < 1 || request.count > kMaxWriteCount || request.values.size() != request.count)
            return exceptionReply(id, request.function, kIllegalDataValue);
        // The controller's own ID counts as in use, but checkWrite only asks about a value other
        // than its current ID.
        const auto idInUse = [this](int other) { return m_devices.count(other) != 0; };
        if (const int code = device.checkWrite(request.start, request.values, idInUse))
            return exceptionReply(id, request.function, code);
        device.write(request.start, request.values);
        if (device.deviceId() != id)
            movedTo = device.deviceId();
        QByteArray reply;
        // The reply carries the ID the request was sent to, even when the write moved the
        // controller.
        reply.append(static_cast<char>(id));
        reply.append(static_cast<char>(request.function));
        appendWord(reply, request.start);
        if (request.function == kFnWriteSingle)
            appendWord(reply, static_cast<quint16>(request.values.constFirst()));
        else
            appendWord(reply, request.count);
        appendCrc(reply);
        return reply;
    }
    default:
        // Only frames taken whole after a pause and with a matching CRC reach here with another
        // function.
        return exceptionReply(id, request.function, kIllegalFunction);
    }
}

// Called from answer under m_mutex, as readPortSettings needs. Without the check, or when the
// settings cannot be read, every controller hears; Baud19200None and Baud19200Even need B19200,
// any other type B9600, and all need two stop bits.
bool SimLine::hearsLine(const SimController& device) const {
    if (!m_lineCheck)
        return true;
    unsigned speed = 0;
    bool twoStopBits = false;
    if (!readPortSettings(speed, twoStopBits))
        return true;
    const auto type = static_cast<ComSettingsType>(device.value(REG_FW_COM_SETTINGS_TYPE));
    const speed_t wanted =
        (type == ComSettingsType::Baud19200None || type == ComSettingsType::Baud19200Even) ? B19200 : B9600;
    return speed == wanted && twoStopBits;
}

void SimLine::log(const SimRequest& request) {
    if (m_log.size() >= kLogLimit)
        m_log.removeFirst();
    m_log.append(request);
}

} // namespace zelk::sim
