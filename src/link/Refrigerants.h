#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

// The refrigerants a controller can be set to. Register 32 holds the number, which is the position
// in the table + 1; the screens match their options to the table by name, never by position.
namespace zelk {

class RefrigerantClass {
public:
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    qint16 number() const { return m_number; }
    void setNumber(qint16 number) { m_number = number; }

private:
    QString m_name;
    qint16 m_number = 0;
};

// Slots 0..18; buildRefrigerantTable fills 0..17, slot 18 stays empty. Empty until the first build.
using RefrigerantTable = std::array<std::optional<RefrigerantClass>, 19>;
const RefrigerantTable& refrigerants();

// Replaces the table with fresh entries. Number 5 has no name.
void buildRefrigerantTable();

// The number of the first entry whose name equals `name` exactly (case matters); 0 when none does.
qint16 refrigerantNumber(const QString& name);

// The name of the first entry with that number; empty when there is no such entry, so that the
// caller leaves its text as it was. Number 5 gives an empty name, not an empty result.
std::optional<QString> refrigerantName(int number);

// The same names from the fixed list, whether or not the table is built: what the per-node state
// shows for a number (empty for 0 and for numbers without a name), and the number of an option's name
// (0 for a name not in the list).
QString refrigerantNameOfNumber(int number);
qint16 refrigerantNumberOfName(const QString& name);

} // namespace zelk
