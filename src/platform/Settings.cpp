#include "platform/Settings.h"

#include "platform/AppPaths.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>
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

// What the file holds for an access code; a list (a value with a comma) reads as no text at all.
QString storedAccessCode(const QString& key, const QString& defaultHash) {
    QSettings ini(Settings::filePath(), QSettings::IniFormat);
    const QVariant value = ini.value(QStringLiteral("Access/") + key, defaultHash);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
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

bool Settings::isCodeHash(const QString& stored) {
    static const QRegularExpression form(QStringLiteral("^[^$]+\\$[0-9a-f]{64}$"));
    return form.match(stored).hasMatch();
}

bool Settings::checkAccessCode(const QString& key, const QString& typed, const QString& defaultHash) {
    const QString stored = storedAccessCode(key, defaultHash);
    if (!isCodeHash(stored))
        return false;
    const QString salt = stored.left(stored.indexOf(QLatin1Char('$')));
    return sameText(hashCode(typed, salt).toLatin1(), stored.toLatin1());
}

bool Settings::accessCodeUsable(const QString& key, const QString& defaultHash) {
    return isCodeHash(storedAccessCode(key, defaultHash));
}

std::optional<QString> Settings::registerEntry(const QString& key) {
    QSettings ini(filePath(), QSettings::IniFormat);
    const QVariant value = ini.value(QStringLiteral("Registers/") + key);
    if (!value.isValid())
        return std::nullopt;
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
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
