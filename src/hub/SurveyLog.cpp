/*
 * Formats the survey log: the per-node texts of a SurveyRecord, the log file's name, its header,
 * and one fixed-width line per node in Fahrenheit and psi. The survey resets the record before
 * each node, fills what it reads, and then appends line() to the file named by fileName().
 * SurveyLogView rebuilds the shown header from kFields and keeps the file's later lines as they
 * are.
 */
#include "hub/SurveyLog.h"

#include "link/PadText.h"
#include "link/RegisterMap.h"
#include "platform/CrLf.h"
#include "platform/Numbers.h"

namespace zelk {

namespace {

const QString kUnknown = QStringLiteral("Unknown");

QString field(const QString& text, int width) {
    return padText(text, width, true, QStringLiteral(" "));
}

} // namespace

// Every text starts as "Unknown", so a read that fails leaves that column saying so, and line()
// skips its conversions.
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

// Hour, minute and second are not zero-padded: 9:05:07 gives "_9-5-7.txt".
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
        // Only a Control mode's set point is converted; any other mode's text, such as a sensor's
        // "N/A", goes in unchanged.
        if (record.modeWord == QLatin1String("Control"))
            target = Num::format(Num::val(record.targetSH) * 9 / 5, QStringLiteral("#0.0"));
        // Worked example: a pressure of 100 gives 100 × 1000 / 6894, about 14.505, written
        // "14.51"; an evaporator temperature of 5.00 gives 41.00.
        pressure = Num::format(Num::val(record.pressure) * 1000 / 6894, QStringLiteral("#0.00"));
        temp = Num::format(Num::val(record.evapTemp) * 9 / 5 + 32, QStringLiteral("#0.00"));
        superheat = Num::format(Num::val(record.superheat) * 9 / 5, QStringLiteral("#0.00"));
    }
    const std::array<QString, kFields.size()> texts = {deviceIdText(deviceId),
                                                       databaseSerial,
                                                       record.reportedSerial,
                                                       record.firmwareVersion,
                                                       record.refrigerant,
                                                       record.modeWord,
                                                       target,
                                                       pressure,
                                                       temp,
                                                       superheat};
    QString out;
    for (std::size_t i = 0; i < kFields.size(); ++i)
        out += field(texts[i], kFields[i].width);
    return out;
}

// The two serials are compared as numbers, not as text.
bool SurveyLogFile::serialsMatch(const QString& reported, const QString& database) {
    return Num::val(reported) == Num::val(database);
}

QString SurveyLogView::header() {
    QString out;
    for (const SurveyLogFile::Field& f : SurveyLogFile::kFields)
        out += field(QString::fromLatin1(f.title), f.width);
    return out;
}

// The file's first line is its own header; it is replaced by the one built from kFields.
QString SurveyLogView::text(const QStringList& fileLines) {
    QString out = header() + kCrLf;
    for (qsizetype i = 1; i < fileLines.size(); ++i)
        out += fileLines.at(i) + kCrLf;
    return out;
}

} // namespace zelk
