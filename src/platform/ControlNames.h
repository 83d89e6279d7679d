#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <cstddef>
#include <map>

namespace zelk {

// A control carries a stable name as its objectName, so tests and tools find it by that name
// (QObject::findChild) whatever its member is called. The items of a control array are named
// "name(index)"; empty items (an index the window has no control for) are passed over.
inline void nameControl(QObject* control, const char* name) {
    if (control)
        control->setObjectName(QString::fromLatin1(name));
}

template <typename T, std::size_t N> void nameControl(const std::array<T*, N>& items, const char* name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (items[i])
            items[i]->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(name), QString::number(i)));
    }
}

template <typename K, typename T> void nameControl(const std::map<K, T*>& items, const char* name) {
    for (const auto& [index, item] : items) {
        if (item)
            item->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(name), QString::number(index)));
    }
}

} // namespace zelk
