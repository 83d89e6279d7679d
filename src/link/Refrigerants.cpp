/*
 * Keeps one process-wide refrigerant table built from a fixed name list, and answers
 * number-to-name and name-to-number lookups either through that table or straight from the list.
 * buildRefrigerantTable must run before the table-based lookups find anything; the list-based pair
 * works at any time.
 */
#include "link/Refrigerants.h"

namespace zelk {

namespace {

RefrigerantTable g_refrigerants;

// Register 32's names by number - 1; number 5 has none.
constexpr std::array<const char*, 18> kNames = {"R410A", "R404A", "R407A", "R134A", "",      "R22",
                                                "R407C", "R407F", "R417A", "R422A", "R422D", "R427A",
                                                "R438A", "R448A", "R449A", "R450A", "R507A", "R513A"};

} // namespace

const RefrigerantTable& refrigerants() {
    return g_refrigerants;
}

void buildRefrigerantTable() {
    RefrigerantTable table;
    // Entry i gets number i + 1, so position 4 holds number 5 with an empty name; slot 18 is never
    // written and stays empty.
    for (int i = 0; i < 18; ++i) {
        RefrigerantClass entry;
        entry.setNumber(static_cast<qint16>(i + 1));
        entry.setName(QString::fromLatin1(kNames[static_cast<std::size_t>(i)]));
        table[static_cast<std::size_t>(i)] = entry;
    }
    g_refrigerants = table;
}

qint16 refrigerantNumber(const QString& name) {
    for (const auto& entry : g_refrigerants) {
        // Empty slots are skipped; before the first build every slot is empty, so the result is 0.
        if (entry && entry->name() == name)
            return entry->number();
    }
    return 0;
}

std::optional<QString> refrigerantName(int number) {
    for (const auto& entry : g_refrigerants) {
        if (entry && entry->number() == number)
            return entry->name();
    }
    return std::nullopt;
}

QString refrigerantNameOfNumber(int number) {
    if (number < 1 || number > static_cast<int>(kNames.size()))
        return QString();
    return QString::fromLatin1(kNames[static_cast<std::size_t>(number - 1)]);
}

qint16 refrigerantNumberOfName(const QString& name) {
    if (name.isEmpty())
        return 0;
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (name == QLatin1String(kNames[i]))
            return static_cast<qint16>(i + 1);
    }
    return 0;
}

} // namespace zelk
