#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>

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
    // The fields of a node's line in their order: the title the header gives it and its width. A
    // text shorter than its field is followed by blanks up to the width; a longer one is written
    // whole and pushes the fields after it to the right.
    struct Field {
        const char* title;
        int width;
    };
    static constexpr std::array<Field, 10> kFields = {{
        {"DeviceID", 16},
        {"SerialNumber_fromDB", 24},
        {"SerialNumber_fromFW", 24},
        {"FirmwareVersion", 20},
        {"Refrigerant", 15},
        {"DeviceMode", 18},
        {"TargetedSH(F)", 20},
        {"MeasuredPressure(psi)", 30},
        {"MeasuredTemp(F)", 22},
        {"CalculatedSH(F)", 20},
    }};

    // "log_yyyy-mm-dd_H-m-s.txt", hour, minute and second without leading zeros.
    static QString fileName(const QDateTime& at);
    static QString header();
    // The node's line (without line end): device ID, database serial, then the record with the
    // measurements turned into degrees F and psi when the pressure was read.
    static QString line(int deviceId, const QString& databaseSerial, const SurveyRecord& record);
    // Serials are compared by their leading numbers, so leading zeros do not count.
    static bool serialsMatch(const QString& reported, const QString& database);
};

// The survey log as the viewer shows it, in a fixed-pitch font: a header of its own, each title
// padded to its field's width so that it stands above its field, then the log's lines as they are.
// (The log's own header, whose titles do not line up with the fields, is not shown.)
class SurveyLogView {
public:
    static QString header(); // without line end
    // The whole display text of the log's lines (its own header, the first line, is skipped); every
    // display line ends with CR LF.
    static QString text(const QStringList& fileLines);
};

} // namespace zelk
