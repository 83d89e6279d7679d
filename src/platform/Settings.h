#pragma once

#include <QString>
#include <optional>

namespace zelk {

// The program's own settings file beside the program (INI): the port map and the access codes.
// Access codes are kept only as salted SHA-256 hashes; a code typed by the user is never stored,
// logged or shown. Only a regular file of at most 1 MiB is read: anything else at the path (a named
// pipe, a device, a folder, a file of gigabytes) reads as no file, so the built-in settings apply, and
// a warning tells the user so once; it is never written.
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
    // What became of the file when a new code was to be stored.
    enum class CodeStore {
        Stored,         // the file holds the new hash, read back
        NotWritten,     // the file could not be read or replaced; it is unchanged
        NotRegularFile, // the file, or the lock file beside it, is no regular file; nothing was written
        TooLarge,       // the file is larger than a settings file may be; nothing was written
        RunsOn,         // a line of the file runs on into the next, so one changed line would not read as
                        // written; the file is unchanged
        NotReadBack,    // the file was replaced but does not hold what was written
    };
    // Stores a new code for key (with a fresh salt) by replacing its line in [Access], or adding
    // one at the end of that section (or the section at the end of the file). Every other byte of
    // the file stays as it was, so a technician's comments and notes survive.
    struct CodeStoreResult {
        CodeStore outcome;
        // NotRegularFile and TooLarge: which file was refused and why ("<path> is a named pipe (FIFO),
        // not a regular file", "<path> is 1073741824 bytes, more than the 1048576 bytes a settings file
        // may hold").
        QString refusal = QString();
    };
    static CodeStoreResult storeAccessCode(const QString& key, const QString& code);
    static bool setAccessCode(const QString& key, const QString& code);

    // "salt$hex(sha256(salt + code))", the form stored in the file and used for the defaults.
    static QString hashCode(const QString& code, const QString& salt);
    static bool isCodeHash(const QString& stored);

    // The text of the entry key in the group [Registers], when the file has one.
    static std::optional<QString> registerEntry(const QString& key);
};

} // namespace zelk
