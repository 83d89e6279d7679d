/*
 * Builds the text that names a node in the selector lists and reads that text back into a
 * NodeItem. Every list takes its device ID, loose leading number and node from the same text, and
 * database records pass through the text and the same reader before they become items.
 */
#include "link/NodeItemText.h"

#include "link/CommunicationModule.h"
#include "link/Navigation.h"
#include "link/RegisterMap.h"
#include "platform/Numbers.h"

namespace zelk {

namespace {
constexpr int kIdDigits = 3;
constexpr int kRemarkChars = 16;
} // namespace

QString nodeItemText(int deviceId, const QString& remark) {
    QString text = deviceIdText(deviceId);
    if (!remark.isEmpty())
        text += QLatin1Char('_') + remark.left(kRemarkChars);
    return text;
}

NodeItem nodeItemOfText(const QString& text) {
    NodeItem item;
    item.text = text;
    // The loose number is taken before any check, so a short or non-digit text still gets one:
    // "-05_x" gives -5 while deviceId stays 0.
    item.leadingNumber = static_cast<int>(Num::roundHalfEven(Num::val(text.left(kIdDigits))));
    if (text.size() < kIdDigits)
        return item;
    int deviceId = 0;
    for (int i = 0; i < kIdDigits; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return item;
        // For "012_Pump" the loop gives 0, then 1, then 12.
        deviceId = deviceId * 10 + (c.unicode() - '0');
    }
    if (!isDeviceId(deviceId))
        return item;
    item.deviceId = deviceId;
    item.node = NodeNumber(mod().nodeOfDeviceId(deviceId));
    return item;
}

QList<NodeItem> nodeItemsOfDatabase() {
    QList<NodeItem> items;
    for (const ListedNode& node : navigation().databaseNodes())
        items.append(nodeItemOfText(nodeItemText(node.deviceId, node.remark)));
    return items;
}

QVariant nodeItemData(const NodeItem& item) {
    return QVariant::fromValue(item);
}

NodeItem nodeItemOfData(const QVariant& data) {
    // The exact meta type is compared, so data holding any other type never converts into an item.
    return data.metaType() == QMetaType::fromType<NodeItem>() ? data.value<NodeItem>() : NodeItem{};
}

} // namespace zelk
