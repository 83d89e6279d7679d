#pragma once

#include <QString>

namespace zelk {

// The access codes of the program's dialogs. None is kept in the program as text: each is a key of
// the program's settings file with a salted hash as its built-in default, the hash of the factory
// code, so the factory code works until someone sets another (Settings::setAccessCode).
struct AccessCode {
    QString key;
    QString defaultHash;

    // The typed text, blanks trimmed from both ends, against the code; case-sensitive.
    bool accepts(const QString& typed) const;
};

namespace AccessCodes {
// "Change COM Setting" in the port window.
AccessCode comPortSettings();
// The extra control parameters of the console and the batch advanced window.
AccessCode advanced();
// Factory diagnostics mode of a controller.
AccessCode factoryDiagnostics();
// The firmware hand-off window (bootloader mode, firmware reset).
AccessCode bootloader();
} // namespace AccessCodes

} // namespace zelk
