#include "hub/SurveyLog.h"

#include "link/PadText.h"
#include "link/RegisterMap.h"
#include "platform/Numbers.h"

namespace zelk {

namespace {

const QString kUnknown = QStringLiteral("Unknown");

QString field(const QString& text, int width) {
    return padText(text, width, true, QStringLiteral(" "));
}

} // namespace

void SurveyRecord::reset() {
    reportedSerial = kUnknown;
    firmwareVersion = kUnknown;
    pressure = kUnknown;
    evapTemp = kUnknown;
    superheat = kUnknown;
    modeWord = kUnknown;
    targetSH = kUnknown;
    refrigerant = kUnknown;
}

QString SurveyLogFile::fileName(const QDateTime& at) {
    const QTime t = at.time();
    return QStringLiteral("log_") + at.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('_') +
           QString::number(t.hour()) + QLatin1Char('-') + QString::number(t.minute()) + QLatin1Char('-') +
           QString::number(t.second()) + QStringLiteral(".txt");
}

QString SurveyLogFile::header() {
    return QStringLiteral("DeviceID       SerialNumber_fromDB    SerialNumber_fromFW   FirmwareVersion     "
                          "Refrigerant    DeviceMode    TargetedSH(F)     MeasuredPressure(psi)      "
                          "MeasuredTemp(F)      CalculatedSH(F)");
}

QString SurveyLogFile::line(int deviceId, const QString& databaseSerial, const SurveyRecord& record) {
    QString target = record.targetSH;
    QString pressure = record.pressure;
    QString temp = record.evapTemp;
    QString superheat = record.superheat;
    // Without a status read there is nothing to convert; the texts stand as they are.
    if (record.pressure != kUnknown) {
        if (record.modeWord == QLatin1String("Control"))
            target = Num::format(Num::val(record.targetSH) * 9 / 5, QStringLiteral("#0.0"));
        pressure = Num::format(Num::val(record.pressure) * 1000 / 6894, QStringLiteral("#0.00"));
        temp = Num::format(Num::val(record.evapTemp) * 9 / 5 + 32, QStringLiteral("#0.00"));
        superheat = Num::format(Num::val(record.superheat) * 9 / 5, QStringLiteral("#0.00"));
    }
    return field(deviceIdText(deviceId), 16) + field(databaseSerial, 24) + field(record.reportedSerial, 24) +
           field(record.firmwareVersion, 20) + field(record.refrigerant, 15) + field(record.modeWord, 18) +
           field(target, 20) + field(pressure, 30) + field(temp, 22) + field(superheat, 20);
}

bool SurveyLogFile::serialsMatch(const QString& reported, const QString& database) {
    return Num::val(reported) == Num::val(database);
}

QString SurveyLogView::header() {
    return QStringLiteral(
        "DeviceID                  SerialNumber_fromDB          SerialNumber_fromFW        "
        "FirmwareVersion            Refrigerant             DeviceMode          "
        "TargetedSH(F)            MeasuredPressure(psi)                MeasuredTemp(F)            "
        "CalculatedSH(F)  ");
}

QString SurveyLogView::line(const QString& fileLine) {
    if (fileLine.isEmpty())
        return QString();
    // Split at every single blank, empty pieces included, and each piece followed by two blanks.
    QString out;
    for (const QString& piece : fileLine.split(QLatin1Char(' ')))
        out += piece + QStringLiteral("  ");
    return out;
}

QString SurveyLogView::text(const QStringList& fileLines) {
    const QString crlf = QStringLiteral("\r\n");
    QString out = header() + crlf;
    for (qsizetype i = 1; i < fileLines.size(); ++i)
        out += line(fileLines.at(i)) + crlf;
    return out;
}

} // namespace zelk
