#pragma once

#include <QString>
#include <optional>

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
    // False when the file holds something for key that is not of the form hashCode() gives (a code
    // typed in by hand, say): no typed code can ever match it.
    static bool accessCodeUsable(const QString& key, const QString& defaultHash);
    // Stores a new code for key (with a fresh salt).
    static bool setAccessCode(const QString& key, const QString& code);

    // "salt$hex(sha256(salt + code))", the form stored in the file and used for the defaults.
    static QString hashCode(const QString& code, const QString& salt);
    static bool isCodeHash(const QString& stored);

    // The text of the entry key in the group [Registers], when the file has one.
    static std::optional<QString> registerEntry(const QString& key);
};

} // namespace zelk
