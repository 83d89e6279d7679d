#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace zelk {

// What the survey learned about the node in hand, as the texts the log shows. A text nobody could
// read is "Unknown".
struct SurveyRecord {
    QString reportedSerial;
    QString firmwareVersion;
    QString pressure;  // kPa gauge, "#0.00"
    QString evapTemp;  // degC, "#0.00"
    QString superheat; // K, "#0.00"
    QString modeWord;  // "Control" or "Sensor"
    QString targetSH;  // K as a plain number, or "N/A" for a sensor
    QString refrigerant;

    SurveyRecord() { reset(); }
    void reset();
};

// The survey log beside the program: a header and one line of ten fixed-width fields per node,
// 8-bit text with CR LF.
class SurveyLogFile {
public:
    // "log_yyyy-mm-dd_H-m-s.txt", hour, minute and second without leading zeros.
    static QString fileName(const QDateTime& at);
    static QString header();
    // The node's line (without line end): device ID, database serial, then the record with the
    // measurements turned into degrees F and psi when the pressure was read.
    static QString line(int deviceId, const QString& databaseSerial, const SurveyRecord& record);
    // Serials are compared by their leading numbers, so leading zeros do not count.
    static bool serialsMatch(const QString& reported, const QString& database);
};

// The survey log as the viewer shows it: a wider header of its own, and every blank of a log line
// doubled with two blanks added at its end.
class SurveyLogView {
public:
    static QString header(); // without line end
    static QString line(const QString& fileLine);
    // The whole display text of the log's lines (its own header, the first line, is skipped); every
    // display line ends with CR LF.
    static QString text(const QStringList& fileLines);
};

} // namespace zelk
