#pragma once

#include "SimController.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <map>
#include <mutex>
#include <thread>

namespace zelk::sim {

// What a device ID does wrong on the line, set per ID (it stays with the ID when a controller moves).
enum class Fault {
    None,
    Silent,            // hears nothing and answers nothing; writes are not carried out
    Exception,         // answers every request with the exception code given
    BadCrc,            // carries out the request but sends the reply with a wrong CRC
    ShortReply,        // function 3: a well-formed reply with a valid CRC and one register fewer than
                       // asked; writes are answered normally
    WrongDeviceId,     // carries out the request but replies under the next device ID
    WrongFunction,     // carries out the request but replies with a function code of the same frame
                       // shape (3 -> 4, 6 -> 5, 16 -> 15)
    WrongEchoValue,    // carries out a write but echoes another value (function 6) or quantity
                       // (function 16); reads are answered normally
    WrongEchoRegister, // carries out a write but echoes the next register as its address
    DoubleReply,       // answers every request correctly, twice in a row
};

// One request as the line received it.
struct SimRequest {
    int deviceId = 0;
    int function = 0;
    int start = 0;        // first register (functions 3, 6, 16)
    int count = 0;        // registers read or written
    QList<qint16> values; // values written (functions 6 and 16)
    bool answered = false;
};

// A simulated RS-485 line of ZELK controllers: a Modbus RTU slave for several device IDs on one
// pseudo-terminal. The program opens devicePath() as its serial port. A thread of its own answers
// each request as soon as the frame is complete; every accessor is thread-safe.
class SimLine {
public:
    SimLine();
    ~SimLine();
    SimLine(const SimLine&) = delete;
    SimLine& operator=(const SimLine&) = delete;

    // Creates the pseudo-terminal and starts answering; false (see errorString) when it cannot.
    bool start();
    void stop();
    bool isRunning() const;
    // The slave side of the pseudo-terminal, /dev/pts/N; empty before start().
    QString devicePath() const;
    QString errorString() const;

    // The baud rate (a termios speed constant) and stop bits the port is set to, read on the line's
    // own descriptor, so it works while a master holds the device exclusively; false before start().
    bool portSettings(unsigned& speed, bool& twoStopBits) const;

    // Adds a controller with the default registers at id; false when the ID is taken or not 1..247.
    bool addDevice(int id);
    bool addDevice(const SimController& controller);
    bool removeDevice(int id);
    bool hasDevice(int id) const;
    QList<int> deviceIds() const;
    // A register of the controller at id; 0 when there is none or the register is not mapped.
    qint16 value(int id, int reg) const;
    // Stores a register as the firmware holds it, without acting out a command. Register 72 is
    // refused: a controller moves only through a write on the line.
    bool setValue(int id, int reg, qint16 value);

    void setFault(int id, Fault fault, int exceptionCode = 0);
    // The device at id stays silent for the first tryNumber - 1 requests from now on, then answers.
    void setAnswerFromTry(int id, int tryNumber);
    // The device at id answers the first tryNumber - 1 requests from now on, then stays silent: a
    // controller that drops off the line in the middle of a write.
    void setSilentFromTry(int id, int tryNumber);
    // Starts the count of requests for setAnswerFromTry and setSilentFromTry again.
    void resetTries(int id);
    // The next reply of id leaves delayMs after its request was heard; later replies are on time.
    void setLateReply(int id, int delayMs);
    // The next reply of id goes out one byte at a time, gapMs apart.
    void setTrickle(int id, int gapMs);
    // The read replies of id carry byteCount (1..255) as their byte count, followed by as many data
    // bytes and a valid CRC, whatever number of registers was asked; 0 answers as asked again.
    // An odd count or one above 250 makes a frame that no read can be answered with.
    void setReadByteCount(int id, int byteCount);
    // Removes every fault, try and pacing rule of id.
    void clearFaults(int id);

    // When on, a controller answers only while the port runs at the baud rate and stop bits of its
    // register 83 (a pseudo-terminal keeps no parity, so types 0 and 1, and 2 and 3, look alike).
    // A write of register 83 is answered at the old settings; the new ones apply from the next request.
    void setLineSettingsCheck(bool on);

    // Every well-formed request received, to any ID, oldest first.
    QList<SimRequest> requests() const;
    void clearRequests();

    // CRC-16 of Modbus RTU; the frame carries it low byte first.
    static quint16 crc16(const QByteArray& bytes);

private:
    struct FaultRule {
        Fault fault = Fault::None;
        int exceptionCode = 0;
        int answerFromTry = 1;
        int silentFromTry = 0; // 0: never
        int tries = 0;
        int lateMs = 0;        // next reply only
        int trickleGapMs = 0;  // next reply only
        int readByteCount = 0; // 0: as many bytes as registers asked
    };
    // How one reply goes out.
    struct Pacing {
        int delayMs = 0;
        int gapMs = 0;
    };

    void run();
    void takeFrames(bool silenceElapsed);
    QByteArray answer(const QByteArray& frame, Pacing& pacing);
    // False when the line is told to stop meanwhile.
    bool sendReply(const QByteArray& reply, const Pacing& pacing);
    bool pause(int ms);
    QByteArray serve(SimController& device, SimRequest& request, int& movedTo);
    bool hearsLine(const SimController& device) const;
    bool readPortSettings(unsigned& speed, bool& twoStopBits) const; // the caller holds m_mutex
    void log(const SimRequest& request);
    void closeFds();

    mutable std::mutex m_mutex;
    std::map<int, SimController> m_devices;
    std::map<int, FaultRule> m_faults;
    QList<SimRequest> m_log;
    bool m_lineCheck = false;
    QString m_path;
    QString m_error;

    int m_masterFd = -1;
    int m_slaveFd = -1;
    int m_stopPipe[2] = {-1, -1};
    std::thread m_thread;
    QByteArray m_rx; // bytes not yet framed; the line's thread only
};

} // namespace zelk::sim
