#include "link/Refrigerants.h"

namespace zelk {

namespace {

RefrigerantTable g_refrigerants;

} // namespace

const RefrigerantTable& refrigerants() {
    return g_refrigerants;
}

void BuildRefrigerantTable() {
    static const char* const kNames[18] = {"R410A", "R404A", "R407A", "R134A", "",      "R22",
                                           "R407C", "R407F", "R417A", "R422A", "R422D", "R427A",
                                           "R438A", "R448A", "R449A", "R450A", "R507A", "R513A"};
    RefrigerantTable table;
    for (int i = 0; i < 18; ++i) {
        RefrigerantClass entry;
        entry.setNumber(static_cast<qint16>(i + 1));
        entry.setName(QString::fromLatin1(kNames[i]));
        table[static_cast<std::size_t>(i)] = entry;
    }
    g_refrigerants = table;
}

qint16 RefrigerantNumber(const QString& name) {
    for (const auto& entry : g_refrigerants) {
        if (entry && entry->Name() == name)
            return entry->Number();
    }
    return 0;
}

std::optional<QString> RefrigerantName(int number) {
    for (const auto& entry : g_refrigerants) {
        if (entry && entry->Number() == number)
            return entry->Name();
    }
    return std::nullopt;
}

} // namespace zelk
