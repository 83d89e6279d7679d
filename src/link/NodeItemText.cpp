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

QString NodeItemText(int deviceId, const QString& remark) {
    QString text = DeviceIdText(deviceId);
    if (!remark.isEmpty())
        text += QLatin1Char('_') + remark.left(kRemarkChars);
    return text;
}

int DeviceIdOfItemText(const QString& text) {
    if (text.size() < kIdDigits)
        return 0;
    int id = 0;
    for (int i = 0; i < kIdDigits; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        id = id * 10 + (c.unicode() - '0');
    }
    return isDeviceId(id) ? id : 0;
}

int NodeOfItemText(const QString& text) {
    return mod().nodeOfDeviceId(DeviceIdOfItemText(text));
}

QStringList NodeItemTextsOfDatabase() {
    QStringList texts;
    for (const ListedNode& node : navigation().databaseNodes())
        texts.append(NodeItemText(node.deviceId, node.remark));
    return texts;
}

} // namespace zelk
