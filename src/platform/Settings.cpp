#include "platform/Settings.h"

#include "platform/AppPaths.h"
#include "platform/Prompts.h"
#include "platform/RegularFile.h"
#include "platform/TextFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryFile>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelk {

namespace {
constexpr auto kFileName = "ZELK_GUI.ini";

// Far beyond any settings file a person writes. A larger one (a sparse file of gigabytes, say) is not
// read at all: QSettings would hold it whole in memory, twice over, and the window that asked would
// stand still meanwhile.
constexpr qint64 kMaxFileBytes = 1024 * 1024;

// The file whose refusal has been shown, so that one refused file is told of once, not at every read.
QString g_refusalShown;

QString refusalText(const QString& path, FileType type) {
    return QStringLiteral("%1 is %2, not a regular file")
        .arg(QDir::toNativeSeparators(path), fileTypeText(type));
}

QString tooLargeText(const QString& path, qint64 size) {
    return QStringLiteral("%1 is %2 bytes, more than the %3 bytes a settings file may hold")
        .arg(QDir::toNativeSeparators(path))
        .arg(size)
        .arg(kMaxFileBytes);
}

// Why the program does not read the file, for messages; empty when it may be read (or there is none).
QString refusalOf(const QString& path, const RegularFile& file) {
    if (file.refused())
        return refusalText(path, file.type());
    if (file.isOpen() && file.size() > kMaxFileBytes)
        return tooLargeText(path, file.size());
    return QString();
}

// The file opened to be read, or nothing when the built-in settings apply: no file, or one the program
// does not read. QSettings must never be handed a named pipe, which would hold the program until
// another program writes to it, a device without end or a file of gigabytes; such a file is read as no
// file, and the user is told once.
std::optional<RegularFile> openToRead() {
    const QString path = Settings::filePath();
    RegularFile file = RegularFile::openForReading(path);
    const QString refusal = refusalOf(path, file);
    if (refusal.isEmpty()) {
        g_refusalShown.clear();
        if (!file.isOpen())
            return std::nullopt;
        return file;
    }
    if (g_refusalShown != path) {
        g_refusalShown = path;
        Prompts::message(refusal +
                             QStringLiteral("; the program does not read it and works with its built-in "
                                            "settings."),
                         QString(), Prompts::Buttons::Ok, Prompts::Icon::Warning);
    }
    return std::nullopt;
}

// The file's bytes, read through the descriptor that was looked at, in a file of memory that QSettings
// reads by its name in /proc: so QSettings reads the very file that was checked, whatever the path
// names by then, and no more of it than was checked.
class SettingsCopy {
public:
    explicit SettingsCopy(RegularFile& file) {
        QByteArray bytes;
        if (!file.readUpTo(kMaxFileBytes, bytes) || bytes.size() > kMaxFileBytes)
            return;
        m_fd = ::memfd_create("ZELK_GUI.ini", MFD_CLOEXEC);
        if (m_fd < 0)
            return;
        // QSettings keeps what it read of a file by the file's name, and takes that again for a file
        // of the same name, size and time of change without reading it. A descriptor's number, and so
        // the name, is used again by the next copy: each copy is given a time of change of its own.
        static qint64 copies = 0;
        const timespec changed[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(++copies), 0}};
        if (writeEveryByte(m_fd, bytes.constData(), bytes.size()) != 0 || ::futimens(m_fd, changed) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~SettingsCopy() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SettingsCopy(const SettingsCopy&) = delete;
    SettingsCopy& operator=(const SettingsCopy&) = delete;

    bool isReady() const { return m_fd >= 0; }
    QString name() const { return QStringLiteral("/proc/self/fd/%1").arg(m_fd); }

private:
    int m_fd = -1;
};

// The value of key as QSettings reads it from the file, or nothing when there is no file to read.
std::optional<QVariant> readValue(const QString& key) {
    std::optional<RegularFile> file = openToRead();
    if (!file)
        return std::nullopt;
    const SettingsCopy copy(*file);
    if (!copy.isReady())
        return std::nullopt;
    const QSettings ini(copy.name(), QSettings::IniFormat);
    return ini.value(key);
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

// What the file holds for an access code; a list (a value with a comma) reads as no text at all.
QString storedAccessCode(const QString& key, const QString& defaultHash) {
    const std::optional<QVariant> value = readValue(QStringLiteral("Access/") + key);
    if (!value || !value->isValid())
        return defaultHash;
    return value->typeId() == QMetaType::QString ? value->toString() : QString();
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

// Every key and value that QSettings reads from the bytes, or nothing when they cannot be put in a
// file to read. A file of its own each time, so no earlier reading of the same path is reused.
std::optional<QMap<QString, QVariant>> readAsSettings(const QByteArray& bytes, const QString& folder) {
    QTemporaryFile file(folder + QStringLiteral("/.ZELK_GUI.ini.XXXXXX"));
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return std::nullopt;
    const QSettings ini(file.fileName(), QSettings::IniFormat);
    QMap<QString, QVariant> all;
    for (const QString& key : ini.allKeys())
        all.insert(key, ini.value(key));
    return all;
}

// The file's bytes (none when there is no file), or what kept them from being read.
FileRead<QByteArray> readFile(const QString& path) {
    RegularFile file = RegularFile::openForReading(path);
    if (file.failure().kind == FileFailure::Kind::Missing)
        return QByteArray();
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

} // namespace

QString Settings::filePath() {
    return AppPaths::file(QString::fromLatin1(kFileName));
}

QString Settings::portPath(int comNumber) {
    const std::optional<QVariant> value = readValue(QStringLiteral("Ports/COM%1").arg(comNumber));
    return value ? value->toString().trimmed() : QString();
}

void Settings::setPortPath(int comNumber, const QString& path) {
    if (!openToRead() && QFileInfo::exists(filePath()))
        return;
    QSettings ini(filePath(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Ports/COM%1").arg(comNumber), path);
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

std::optional<QString> Settings::registerEntry(const QString& key) {
    const std::optional<QVariant> value = readValue(QStringLiteral("Registers/") + key);
    if (!value || !value->isValid())
        return std::nullopt;
    return value->typeId() == QMetaType::QString ? value->toString() : QString();
}

Settings::CodeStoreResult Settings::storeAccessCode(const QString& key, const QString& code) {
    const quint64 saltValue = QRandomGenerator::system()->generate64();
    const QString salt = QString::number(saltValue, 16);
    const QString hash = hashCode(code, salt);
    const QString path = filePath();
    const QString folder = QFileInfo(path).absolutePath();

    // QLockFile reads a lock file it finds, to see whether its holder is gone: a named pipe there
    // would hold the program for good.
    const QString lockPath = path + QStringLiteral(".lock");
    for (const QString& checked : {path, lockPath}) {
        const RegularFile opened = RegularFile::openForReading(checked);
        if (opened.refused())
            return {CodeStore::NotRegularFile, refusalText(checked, opened.type())};
    }
    QLockFile lock(lockPath);
    if (!lock.tryLock(kLockWaitMs))
        return {CodeStore::NotWritten};
    const FileRead<QByteArray> before = readFile(path);
    if (!before) {
        const FileFailure& failure = before.failure();
        if (failure.kind == FileFailure::Kind::NotRegularFile)
            return {CodeStore::NotRegularFile, refusalText(path, failure.type)};
        if (failure.kind == FileFailure::Kind::TooLarge)
            return {CodeStore::TooLarge,
                    failure.size > kMaxFileBytes
                        ? tooLargeText(path, failure.size)
                        : QStringLiteral("%1 holds more than the %2 bytes a settings file may hold")
                              .arg(QDir::toNativeSeparators(path))
                              .arg(kMaxFileBytes)};
        return {CodeStore::NotWritten};
    }
    const QByteArray after = withAccessEntry(*before, key.toUtf8(), hash.toLatin1());

    // The changed file must read as the old one with this one value new; a line that runs on into
    // the next (an open quote, a backslash at its end) would take the new line into itself.
    std::optional<QMap<QString, QVariant>> expected = readAsSettings(*before, folder);
    const std::optional<QMap<QString, QVariant>> read = readAsSettings(after, folder);
    if (!expected || !read)
        return {CodeStore::NotWritten};
    expected->insert(QString::fromLatin1(kAccessSection) + QLatin1Char('/') + key, hash);
    if (*read != *expected)
        return {CodeStore::RunsOn};

    // TextFile's code page gives every byte a character of its own and back, so the bytes go
    // through unchanged, written beside the file and renamed over it.
    if (const FileStatus written = TextFile::write(path, TextFile::decode(after)); !written) {
        if (written.failure().kind == FileFailure::Kind::NotRegularFile)
            return {CodeStore::NotRegularFile, refusalText(path, written.failure().type)};
        return {CodeStore::NotWritten};
    }
    const FileRead<QByteArray> written = readFile(path);
    return {written && *written == after ? CodeStore::Stored : CodeStore::NotReadBack};
}

bool Settings::setAccessCode(const QString& key, const QString& code) {
    return storeAccessCode(key, code).outcome == CodeStore::Stored;
}

} // namespace zelk
