#pragma once

#include <QList>
#include <QtGlobal>
#include <array>
#include <functional>

namespace zelk::sim {

// One simulated controller: the holding registers of its map and the rules of its firmware for
// writes. Not thread-safe by itself; SimLine guards it.
class SimController {
public:
    // The registers every controller answers for: 0-8, 31-44 and 66-89. Any other address is
    // refused with exception 2.
    static bool isMapped(int reg);
    static constexpr int kRegisterCount = 90;

    // A controller at deviceId with the defaults of a ZELK controller in normal operation. The
    // serial number words are derived from the ID unless set later.
    explicit SimController(int deviceId = 1);

    int deviceId() const;
    qint16 value(int reg) const;
    // Stores a value as the firmware holds it, without acting out any command (for tests and the
    // demo's moving measurements). Registers outside the map are ignored.
    void setValue(int reg, qint16 value);

    // The exception code a read of count registers from start gives, or 0.
    static int checkRead(int start, int count);
    QList<qint16> read(int start, int count) const;

    // The exception code a write of values from start gives, or 0; nothing is stored when it is not 0.
    // Exception 2 for a register outside the map; exception 3 for a new device ID (register 72)
    // while register 67 does not hold the unlocked word, outside 1..247 or held by another
    // controller (idInUse tells), and for a line settings type (register 83) outside 0..3.
    int checkWrite(int start, const QList<qint16>& values, const std::function<bool(int)>& idInUse) const;
    // Stores the values of a write that checkWrite accepted.
    void write(int start, const QList<qint16>& values);

private:
    std::array<qint16, kRegisterCount> m_regs{};
};

} // namespace zelk::sim
