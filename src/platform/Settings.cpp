#include "platform/Settings.h"

#include "platform/AppPaths.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QSettings>

namespace zelk {

namespace {
constexpr auto kFileName = "ZELK_GUI.ini";

// Compares without leaving the position of the first difference visible in the timing.
bool sameText(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}
} // namespace

QString Settings::filePath() {
    return AppPaths::file(QString::fromLatin1(kFileName));
}

QString Settings::portPath(int comNumber) {
    QSettings ini(filePath(), QSettings::IniFormat);
    return ini.value(QStringLiteral("Ports/COM%1").arg(comNumber)).toString().trimmed();
}

void Settings::setPortPath(int comNumber, const QString& path) {
    QSettings ini(filePath(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Ports/COM%1").arg(comNumber), path);
    ini.sync();
}

QString Settings::hashCode(const QString& code, const QString& salt) {
    const QByteArray digest =
        QCryptographicHash::hash((salt + code).toUtf8(), QCryptographicHash::Sha256).toHex();
    return salt + QLatin1Char('$') + QString::fromLatin1(digest);
}

bool Settings::checkAccessCode(const QString& key, const QString& typed, const QString& defaultHash) {
    QSettings ini(filePath(), QSettings::IniFormat);
    const QString stored = ini.value(QStringLiteral("Access/") + key, defaultHash).toString();
    const qsizetype split = stored.indexOf(QLatin1Char('$'));
    if (split < 0)
        return false;
    const QString salt = stored.left(split);
    return sameText(hashCode(typed, salt).toLatin1(), stored.toLatin1());
}

bool Settings::setAccessCode(const QString& key, const QString& code) {
    const quint64 saltValue = QRandomGenerator::system()->generate64();
    const QString salt = QString::number(saltValue, 16);
    QSettings ini(filePath(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Access/") + key, hashCode(code, salt));
    ini.sync();
    return ini.status() == QSettings::NoError;
}

} // namespace zelk
