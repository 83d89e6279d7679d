#include "hub/SurveyLog.h"

#include "link/PadText.h"
#include "link/RegisterMap.h"
#include "platform/Numbers.h"

namespace zelk {

namespace {

const QString kUnknown = QStringLiteral("Unknown");

QString field(const QString& text, int width) {
    return PadText(text, width, true, QStringLiteral(" "));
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

QString SurveyLogFile::FileName(const QDateTime& at) {
    const QTime t = at.time();
    return QStringLiteral("log_") + at.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('_') +
           QString::number(t.hour()) + QLatin1Char('-') + QString::number(t.minute()) + QLatin1Char('-') +
           QString::number(t.second()) + QStringLiteral(".txt");
}

QString SurveyLogFile::Header() {
    return QStringLiteral("DeviceID       SerialNumber_fromDB    SerialNumber_fromFW   FirmwareVersion     "
                          "Refrigerant    DeviceMode    TargetedSH(F)     MeasuredPressure(psi)      "
                          "MeasuredTemp(F)      CalculatedSH(F)");
}

QString SurveyLogFile::Line(int deviceId, const QString& databaseSerial, const SurveyRecord& record) {
    QString target = record.targetSH;
    QString pressure = record.pressure;
    QString temp = record.evapTemp;
    QString superheat = record.superheat;
    // Without a status read there is nothing to convert; the texts stand as they are.
    if (record.pressure != kUnknown) {
        if (record.modeWord == QLatin1String("Control"))
            target = Num::Format(Num::Val(record.targetSH) * 9 / 5, QStringLiteral("#0.0"));
        pressure = Num::Format(Num::Val(record.pressure) * 1000 / 6894, QStringLiteral("#0.00"));
        temp = Num::Format(Num::Val(record.evapTemp) * 9 / 5 + 32, QStringLiteral("#0.00"));
        superheat = Num::Format(Num::Val(record.superheat) * 9 / 5, QStringLiteral("#0.00"));
    }
    return field(DeviceIdText(deviceId), 16) + field(databaseSerial, 24) + field(record.reportedSerial, 24) +
           field(record.firmwareVersion, 20) + field(record.refrigerant, 15) + field(record.modeWord, 18) +
           field(target, 20) + field(pressure, 30) + field(temp, 22) + field(superheat, 20);
}

bool SurveyLogFile::SerialsMatch(const QString& reported, const QString& database) {
    return Num::Val(reported) == Num::Val(database);
}

QString SurveyLogView::Header() {
    return QStringLiteral(
        "DeviceID                  SerialNumber_fromDB          SerialNumber_fromFW        "
        "FirmwareVersion            Refrigerant             DeviceMode          "
        "TargetedSH(F)            MeasuredPressure(psi)                MeasuredTemp(F)            "
        "CalculatedSH(F)  ");
}

QString SurveyLogView::Line(const QString& fileLine) {
    if (fileLine.isEmpty())
        return QString();
    // Split at every single blank, empty pieces included, and each piece followed by two blanks.
    QString out;
    for (const QString& piece : fileLine.split(QLatin1Char(' ')))
        out += piece + QStringLiteral("  ");
    return out;
}

QString SurveyLogView::Text(const QStringList& fileLines) {
    const QString crlf = QStringLiteral("\r\n");
    QString out = Header() + crlf;
    for (qsizetype i = 1; i < fileLines.size(); ++i)
        out += Line(fileLines.at(i)) + crlf;
    return out;
}

} // namespace zelk
