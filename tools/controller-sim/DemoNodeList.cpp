#include "DemoNodeList.h"

#include "SimLine.h"

#include "link/RegisterMap.h"

#include <QFile>

namespace zelk::sim {

namespace {

const QByteArray kCrLf = QByteArrayLiteral("\r\n");

// A number of at least two digits, zero-filled, as a discovery shows each part of a serial.
QByteArray twoDigits(int value) {
    return QByteArray::number(value).rightJustified(2, '0');
}

// Registers 69-71 as a serial: register 69, then the high and the low byte of 70 and of 71.
QByteArray serialText(const SimLine& line, int id) {
    const auto word = [&](int reg) { return static_cast<quint16>(line.value(id, reg)); };
    const quint16 r70 = word(REG_SERIAL_NUMBER_2);
    const quint16 r71 = word(REG_SERIAL_NUMBER_3);
    return twoDigits(line.value(id, REG_SERIAL_NUMBER_1)) + twoDigits(r70 >> 8) + twoDigits(r70 & 0xFF) +
           twoDigits(r71 >> 8) + twoDigits(r71 & 0xFF);
}

} // namespace

QByteArray demoNodeListBytes(const SimLine& line) {
    QByteArray bytes =
        "DeviceID" + QByteArray(14, ' ') + "Serial Number" + QByteArray(26, ' ') + "Remark" + kCrLf;
    int node = 0;
    for (const int id : line.deviceIds()) {
        ++node;
        bytes += QByteArray::number(id).rightJustified(3, '0') + QByteArray(17, ' ') + serialText(line, id) +
                 QByteArray(23, ' ') + "Demo " + QByteArray::number(node) + kCrLf;
    }
    return bytes;
}

bool writeDemoNodeList(const SimLine& line, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = demoNodeListBytes(line);
    return file.write(bytes) == bytes.size() && file.flush();
}

} // namespace zelk::sim
