#pragma once

#include <QString>
#include <optional>

namespace zelk {

// The program's own settings file beside the program (INI): the port map, the access codes and the
// register words. Access codes are kept only as salted SHA-256 hashes; a code typed by the user is
// never stored, logged or shown. Only a regular file of at most 1 MiB is read: anything else at the
// path (a named pipe, a device, a folder, a file of gigabytes), or a file the system does not let be
// read, is not read, a warning tells the user so once, and it is never written. The port map and the
// register words are then the built-in ones, but no access code is accepted until the file can be read.
class Settings {
public:
    static QString filePath();

    // The device path mapped to COM n by an entry "COMn=path" in the group [Ports], or empty.
    static QString portPath(int comNumber);
    static void setPortPath(int comNumber, const QString& path);

    // Compares a typed code with the access code named key. Without a settings file, or without a line
    // for key in it, the built-in default hash applies, so the factory code works until someone
    // changes it; a file that is there but was not read accepts no code.
    static bool checkAccessCode(const QString& key, const QString& typed, const QString& defaultHash);
    // False when the file holds something for key that is not of the form hashCode() gives (a code
    // typed in by hand, a list), or when the file is there but was not read: no typed code can match.
    static bool accessCodeUsable(const QString& key, const QString& defaultHash);
    // Why a settings file that is there was not read, naming it ("<path>: Permission denied", "<path>
    // is a folder, not a regular file"); empty when it was read or there is none.
    static QString whyNotRead();
    // What became of the file when a new code was to be stored.
    enum class CodeStore {
        Stored,         // the file holds the new hash, read back
        NotWritten,     // the file could not be read, locked or replaced; it is unchanged
        NotRegularFile, // the file, or the lock file beside it, is no regular file; nothing was written
        TooLarge,       // the file is larger than a settings file may be, or would become so with the
                        // new line; nothing was written
        RunsOn,         // a line of the file runs on into the next, so one changed line would not read as
                        // written; the file is unchanged
        NotReadBack,    // the file was replaced but does not hold what was written
    };
    // Stores a new code for key (with a fresh salt) by replacing its line in [Access], or adding
    // one at the end of that section (or the section at the end of the file). Every other byte of
    // the file stays as it was, so a technician's comments and notes survive.
    struct CodeStoreResult {
        CodeStore outcome;
        // NotWritten, NotRegularFile and TooLarge: which file was refused and why, the system's reason
        // included ("<path> could not be read: Permission denied", "<path> is locked by process 4711
        // (zelk_gui on cabinet-pc)", "<path> is a named pipe (FIFO), not a regular file", "<path> would
        // grow from 1048576 to 1048680 bytes, more than the 1048576 bytes a settings file may hold").
        QString reason = QString();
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
