#pragma once

#include <QList>
#include <QString>

namespace zelk {

// The access codes of the program's dialogs. None is kept in the program as text: each is a key of
// the program's settings file with a salted hash as its built-in default, the hash of the factory
// code, so the factory code works until someone sets another (Settings::setAccessCode); but not while a
// settings file is there that could not be read, which may hold another.
struct AccessCode {
    QString key;
    QString defaultHash;

    // The typed text, blanks trimmed from both ends, against the code; case-sensitive.
    bool accepts(const QString& typed) const;
    // False when the settings file holds for this code something that no typed code can match, or when
    // the file is there but could not be read.
    bool usable() const;
    // What an access dialog says instead of "wrong code" when the code is not usable.
    QString notUsableText() const;
};

// The command line that sets an access code.
QString setAccessCodeCommandLine(const QString& key);

namespace AccessCodes {
// "Change COM Setting" in the port window.
AccessCode comPortSettings();
// The extra control parameters of the console and the batch advanced window.
AccessCode advanced();
// Factory diagnostics mode of a controller.
AccessCode factoryDiagnostics();
// The firmware hand-off window (bootloader mode, firmware reset).
AccessCode bootloader();

// Every access code of the program, in the order above.
QList<AccessCode> all();
} // namespace AccessCodes

} // namespace zelk
