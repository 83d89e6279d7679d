#pragma once

#include <QString>

namespace zelk {

// The program's own settings file beside the program (INI): the port map and the access codes.
// Access codes are kept only as salted SHA-256 hashes; a code typed by the user is never stored,
// logged or shown.
class Settings {
public:
    static QString filePath();

    // The device path mapped to COM n by an entry "COMn=path" in the group [Ports], or empty.
    static QString portPath(int comNumber);
    static void setPortPath(int comNumber, const QString& path);

    // Compares a typed code with the access code named key. Without a stored hash the built-in
    // default hash applies, so the factory code works until someone changes it.
    static bool checkAccessCode(const QString& key, const QString& typed, const QString& defaultHash);
    // Stores a new code for key (with a fresh salt).
    static bool setAccessCode(const QString& key, const QString& code);

    // "salt$hex(sha256(salt + code))", the form stored in the file and used for the defaults.
    static QString hashCode(const QString& code, const QString& salt);
};

} // namespace zelk
