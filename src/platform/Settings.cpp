#include "platform/Settings.h"

#include "platform/AppPaths.h"
#include "platform/IniReader.h"
#include "platform/Prompts.h"
#include "platform/RegularFile.h"
#include "platform/TextFile.h"
#include "platform/Timing.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>

namespace zelk {

namespace {
constexpr auto kFileName = "ZELK_GUI.ini";

// Far beyond any settings file a person writes. A larger one (a sparse file of gigabytes, say) is not
// read at all: it would be held whole in memory, and the window that asked would stand still meanwhile.
constexpr qint64 kMaxFileBytes = 1024 * 1024;

const QString kAccessGroup = QStringLiteral("Access/");

// The file whose warning has been shown, so that one file not read is told of once, not at every read.
QString g_warningShown;

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString refusalText(const QString& path, FileType type) {
    return QStringLiteral("%1 is %2, not a regular file").arg(nativePath(path), fileTypeText(type));
}

QString tooLargeText(const QString& path, qint64 size) {
    return QStringLiteral("%1 is %2 bytes, more than the %3 bytes a settings file may hold")
        .arg(nativePath(path), QString::number(size), QString::number(kMaxFileBytes));
}

// The file's bytes, read through the descriptor that was looked at and no more of them than a settings
// file may hold, or what kept them from being read (Missing: there is no file).
FileRead<QByteArray> readFile(const QString& path) {
    RegularFile file = RegularFile::openForReading(path);
    if (!file.isOpen())
        return file.failure();
    if (file.size() > kMaxFileBytes)
        return FileFailure::tooLarge(kMaxFileBytes, file.size());
    QByteArray bytes;
    if (const FileStatus read = file.readUpTo(kMaxFileBytes, bytes); !read)
        return read.failure();
    // Grown since it was opened.
    if (bytes.size() > kMaxFileBytes)
        return FileFailure::tooLarge(kMaxFileBytes, -1);
    return bytes;
}

// Why the file, which is there, was not read, naming it: what it is when it is no regular file, its
// size when it is too large, else the system's reason ("<path>: Permission denied").
QString notReadReason(const QString& path, const FileFailure& failure) {
    switch (failure.kind) {
    case FileFailure::Kind::NotRegularFile:
        return refusalText(path, failure.type);
    case FileFailure::Kind::TooLarge:
        if (failure.size > kMaxFileBytes)
            return tooLargeText(path, failure.size);
        return QStringLiteral("%1 holds more than the %2 bytes a settings file may hold")
            .arg(nativePath(path), QString::number(kMaxFileBytes));
    default:
        return QStringLiteral("%1: %2").arg(nativePath(path), failure.reason);
    }
}

// The same as a sentence: "<path> could not be read: Permission denied" for the system's refusal.
QString notReadText(const QString& path, const FileFailure& failure) {
    if (failure.kind == FileFailure::Kind::NotRegularFile || failure.kind == FileFailure::Kind::TooLarge)
        return notReadReason(path, failure);
    return QStringLiteral("%1 could not be read: %2").arg(nativePath(path), failure.reason);
}

// What one reading of the file gave: its entries, nothing when there is no file, or why a file that is
// there was not read.
struct SettingsRead {
    std::optional<IniValues> values;
    QString notRead; // notReadReason(), when the file is there but was not read
};

// The file is read whole, in the process itself, from the bytes read through the descriptor that was
// looked at. A named pipe, a device or a file of gigabytes is never read; such a file, or one the
// system does not let be read, is told of once, and the built-in settings apply: the port map and the
// register words. The access codes do not (storedAccessCode).
SettingsRead readSettings() {
    const QString path = Settings::filePath();
    const FileRead<QByteArray> bytes = readFile(path);
    if (bytes || bytes.failure().kind == FileFailure::Kind::Missing) {
        g_warningShown.clear();
        if (!bytes)
            return {};
        return {readIni(*bytes), QString()};
    }
    const FileFailure& failure = bytes.failure();
    if (g_warningShown != path) {
        g_warningShown = path;
        const bool refused =
            failure.kind == FileFailure::Kind::NotRegularFile || failure.kind == FileFailure::Kind::TooLarge;
        Prompts::message(notReadText(path, failure) +
                             (refused ? QStringLiteral("; the program does not read it and works with its "
                                                       "built-in settings.")
                                      : QStringLiteral("; the program works with its built-in settings.")),
                         QString(), Prompts::Buttons::Ok, Prompts::Icon::Warning);
    }
    return {std::nullopt, notReadReason(path, failure)};
}

// The value of key when the file was read and holds it: its text, or no text (a list, say).
std::optional<std::optional<QString>> entry(const SettingsRead& read, const QString& key) {
    if (!read.values)
        return std::nullopt;
    const auto found = read.values->constFind(key);
    if (found == read.values->cend())
        return std::nullopt;
    return *found;
}

// Compares without leaving the position of the first difference visible in the timing.
bool sameText(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

// What the file holds for an access code. The factory code's hash where there is no file or no line
// for the code. Nothing any code matches where the value is no text, or where a file is there that was
// not read: a site that set its own codes must not find the factory codes working because its file
// became unreadable or too large.
QString storedAccessCode(const QString& key, const QString& defaultHash) {
    const SettingsRead read = readSettings();
    if (!read.notRead.isEmpty())
        return QString();
    const std::optional<std::optional<QString>> value = entry(read, kAccessGroup + key);
    if (!value)
        return defaultHash;
    return value->value_or(QString());
}

const QByteArray kAccessSection = QByteArrayLiteral("Access");

// How long another writer of the file (a second terminal, or QSettings, which takes the same lock)
// may hold it before the file counts as not writable.
constexpr int kLockWaitMs = 5000;

// One line of the file as QSettings reads it, when it does not run on into the next.
struct IniLine {
    enum Kind { Blank, Comment, Section, Entry, Other } kind = Other;
    QByteArray name; // of a section or an entry, trimmed
    qsizetype start = 0;
    qsizetype end = 0;  // before the line end
    qsizetype next = 0; // after the line end
    bool hasLineEnd() const { return next > end; }
};

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

void readMeaning(QByteArrayView text, IniLine& line) {
    qsizetype i = 0;
    while (i < text.size() && isBlank(text.at(i)))
        ++i;
    if (i == text.size()) {
        line.kind = IniLine::Blank;
        return;
    }
    if (text.at(i) == ';') {
        line.kind = IniLine::Comment;
        return;
    }
    // A ';' outside quotes starts a comment; a backslash takes the next character as it is.
    bool inQuotes = false;
    qsizetype equals = -1;
    qsizetype end = text.size();
    for (qsizetype j = i; j < text.size(); ++j) {
        const char c = text.at(j);
        if (c == '\\') {
            ++j;
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == '=' && !inQuotes && equals < 0) {
            equals = j;
        } else if (c == ';' && !inQuotes) {
            end = j;
            break;
        }
    }
    const QByteArrayView content = text.sliced(i, end - i);
    if (content.startsWith('[')) {
        // A header without its closing bracket still opens the section named by the rest of the line.
        const qsizetype close = content.indexOf(']');
        line.kind = IniLine::Section;
        line.name = (close < 0 ? content.sliced(1) : content.sliced(1, close - 1)).trimmed().toByteArray();
    } else if (equals >= 0) {
        line.kind = IniLine::Entry;
        line.name = text.sliced(i, equals - i).trimmed().toByteArray();
    }
}

// Line ends are CR LF, LF or a lone CR, as QSettings takes them.
QList<IniLine> iniLines(const QByteArray& bytes) {
    QList<IniLine> lines;
    const qsizetype bom = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        IniLine line;
        line.start = pos;
        qsizetype i = pos;
        while (i < bytes.size() && bytes.at(i) != '\n' && bytes.at(i) != '\r')
            ++i;
        line.end = i;
        if (i < bytes.size())
            i += bytes.at(i) == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n' ? 2 : 1;
        line.next = i;
        const qsizetype from = pos == 0 ? bom : pos;
        readMeaning(QByteArrayView(bytes).sliced(from, line.end - from), line);
        lines.append(line);
        pos = i;
    }
    return lines;
}

QByteArray lineEndOf(const QByteArray& bytes, const IniLine& line) {
    return bytes.mid(line.end, line.next - line.end);
}

// The file with key=value in [Access]: each line of that key replaced, else the line added after
// the last entry of the section, else the section added at the end. Every other byte stays.
QByteArray withAccessEntry(const QByteArray& bytes, const QByteArray& key, const QByteArray& value) {
    const QList<IniLine> lines = iniLines(bytes);
    const QByteArray entry = key + '=' + value;
    QByteArray fileLineEnd = "\n";
    for (const IniLine& line : lines) {
        if (line.hasLineEnd()) {
            fileLineEnd = lineEndOf(bytes, line);
            break;
        }
    }

    QList<qsizetype> keyLines;
    qsizetype lastInSection = -1; // the line the entry goes after, in the last [Access]
    bool inAccess = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const IniLine& line = lines.at(i);
        if (line.kind == IniLine::Section) {
            inAccess = line.name == kAccessSection;
            if (inAccess)
                lastInSection = i;
        } else if (inAccess && line.kind != IniLine::Blank && line.kind != IniLine::Comment) {
            lastInSection = i;
            if (line.kind == IniLine::Entry && line.name == key)
                keyLines.append(i);
        }
    }

    if (!keyLines.isEmpty()) {
        QByteArray out = bytes;
        for (qsizetype position = keyLines.size() - 1; position >= 0; --position) {
            const IniLine& line = lines.at(keyLines.at(position));
            out.replace(line.start, line.end - line.start, entry);
        }
        return out;
    }

    QByteArray out = bytes;
    if (lastInSection >= 0) {
        const IniLine& after = lines.at(lastInSection);
        if (after.hasLineEnd())
            out.insert(after.next, entry + lineEndOf(bytes, after));
        else
            out.append(fileLineEnd + entry); // the file keeps ending without a line end
        return out;
    }
    if (out.isEmpty())
        return '[' + kAccessSection + ']' + fileLineEnd + entry + fileLineEnd;
    const bool endsWithLineEnd = lines.last().hasLineEnd();
    if (!endsWithLineEnd)
        out += fileLineEnd;
    if (lines.last().kind != IniLine::Blank)
        out += fileLineEnd; // a blank line between sections, as QSettings writes them
    out += '[' + kAccessSection + ']' + fileLineEnd + entry;
    if (endsWithLineEnd)
        out += fileLineEnd;
    return out;
}

// A store refused because the file was not read.
Settings::CodeStoreResult notReadResult(const QString& path, const FileFailure& failure) {
    switch (failure.kind) {
    case FileFailure::Kind::NotRegularFile:
        return {Settings::CodeStore::NotRegularFile, notReadText(path, failure)};
    case FileFailure::Kind::TooLarge:
        return {Settings::CodeStore::TooLarge, notReadText(path, failure)};
    default:
        return {Settings::CodeStore::NotWritten, notReadText(path, failure)};
    }
}

// Why the lock of the file was not taken: who holds it, as the lock file tells, or what kept it from
// being made.
QString lockRefusal(const QString& path, const QLockFile& lock) {
    qint64 pid = 0;
    QString host;
    QString program;
    switch (lock.error()) {
    case QLockFile::LockFailedError:
        if (lock.getLockInfo(&pid, &host, &program))
            return QStringLiteral("%1 is locked by process %2 (%3 on %4)")
                .arg(nativePath(path), QString::number(pid), program, host);
        return QStringLiteral("%1 is locked by another program").arg(nativePath(path));
    case QLockFile::PermissionError:
        return QStringLiteral("%1 could not be locked: Permission denied").arg(nativePath(path));
    case QLockFile::NoError:
    case QLockFile::UnknownError:
        break;
    }
    return QStringLiteral("%1 could not be locked: its lock file could not be written").arg(nativePath(path));
}

} // namespace

QString Settings::filePath() {
    return AppPaths::file(QString::fromLatin1(kFileName));
}

QString Settings::portPath(int comNumber) {
    const std::optional<std::optional<QString>> value =
        entry(readSettings(), QStringLiteral("Ports/COM") + QString::number(comNumber));
    return value && *value ? (*value)->trimmed() : QString();
}

void Settings::setPortPath(int comNumber, const QString& path) {
    if (!readSettings().notRead.isEmpty())
        return;
    QSettings ini(filePath(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Ports/COM") + QString::number(comNumber), path);
    ini.sync();
}

QString Settings::hashCode(const QString& code, const QString& salt) {
    const QByteArray digest =
        QCryptographicHash::hash((salt + code).toUtf8(), QCryptographicHash::Sha256).toHex();
    return salt + QLatin1Char('$') + QString::fromLatin1(digest);
}

bool Settings::isCodeHash(const QString& stored) {
    static const QRegularExpression form(QStringLiteral("^[^$]+\\$[0-9a-f]{64}$"));
    return form.match(stored).hasMatch();
}

bool Settings::checkAccessCode(const QString& key, const QString& typed, const QString& defaultHash) {
    const QString stored = storedAccessCode(key, defaultHash);
    if (!isCodeHash(stored))
        return false;
    const QString salt = stored.left(stored.indexOf(QLatin1Char('$')));
    return sameText(hashCode(typed, salt).toLatin1(), stored.toLatin1());
}

bool Settings::accessCodeUsable(const QString& key, const QString& defaultHash) {
    return isCodeHash(storedAccessCode(key, defaultHash));
}

QString Settings::whyNotRead() {
    return readSettings().notRead;
}

std::optional<QString> Settings::registerEntry(const QString& key) {
    const std::optional<std::optional<QString>> value =
        entry(readSettings(), QStringLiteral("Registers/") + key);
    if (!value)
        return std::nullopt;
    return value->value_or(QString());
}

Settings::CodeStoreResult Settings::storeAccessCode(const QString& key, const QString& code) {
    // Of one length always, so that what a store makes of a file's size does not hang on the salt.
    const QString salt =
        QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, QLatin1Char('0'));
    const QString hash = hashCode(code, salt);
    const QString path = filePath();

    // A file the program would not read is not written either; and one the system does not let be read
    // is told so as that, before its lock is looked for.
    if (const FileRead<QByteArray> readable = readFile(path);
        !readable && readable.failure().kind != FileFailure::Kind::Missing)
        return notReadResult(path, readable.failure());
    // QLockFile reads a lock file it finds, to see whether its holder is gone: a named pipe there
    // would hold the program for good.
    const QString lockPath = path + QStringLiteral(".lock");
    if (const RegularFile opened = RegularFile::openForReading(lockPath); opened.refused())
        return {CodeStore::NotRegularFile, refusalText(lockPath, opened.type())};
    QLockFile lock(lockPath);
    if (!lock.tryLock(Timing::interval(kLockWaitMs)))
        return {CodeStore::NotWritten, lockRefusal(path, lock)};
    const FileRead<QByteArray> read = readFile(path);
    if (!read && read.failure().kind != FileFailure::Kind::Missing)
        return notReadResult(path, read.failure());
    const QByteArray before = read ? *read : QByteArray();
    const QByteArray after = withAccessEntry(before, key.toUtf8(), hash.toLatin1());
    // The program would no longer read it, and with it the port map and every code would be gone.
    if (after.size() > kMaxFileBytes)
        return {
            CodeStore::TooLarge,
            QStringLiteral("%1 would grow from %2 to %3 bytes, more than the %4 bytes a settings file may "
                           "hold")
                .arg(nativePath(path), QString::number(before.size()), QString::number(after.size()),
                     QString::number(kMaxFileBytes))};

    // The changed file must read as the old one with this one value new; a line that runs on into
    // the next (an open quote, a backslash at its end) would take the new line into itself.
    IniValues expected = readIni(before);
    expected.insert(kAccessGroup + key, hash);
    if (readIni(after) != expected)
        return {CodeStore::RunsOn};

    // TextFile's code page gives every byte a character of its own and back, so the bytes go
    // through unchanged, written beside the file and renamed over it.
    if (const FileStatus written = TextFile::write(path, TextFile::decode(after)); !written) {
        if (written.failure().kind == FileFailure::Kind::NotRegularFile)
            return {CodeStore::NotRegularFile, refusalText(path, written.failure().type)};
        return {
            CodeStore::NotWritten,
            QStringLiteral("%1 could not be written: %2").arg(nativePath(path), written.failure().reason)};
    }
    const FileRead<QByteArray> written = readFile(path);
    return {written && *written == after ? CodeStore::Stored : CodeStore::NotReadBack};
}

bool Settings::setAccessCode(const QString& key, const QString& code) {
    return storeAccessCode(key, code).outcome == CodeStore::Stored;
}

} // namespace zelk
