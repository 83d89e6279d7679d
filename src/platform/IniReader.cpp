#include "platform/IniReader.h"

#include <QList>
#include <QStringDecoder>
#include <utility>

namespace zelk {

namespace {

// The blanks QSettings skips before a line; a line end is one of them, so blank lines go too.
bool isLineBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isValueBlank(char c) {
    return c == ' ' || c == '\t';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int octalDigit(char c) {
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

// The character a backslash and c stand for, or 0 when c is no such escape.
char escapedCharacter(char c) {
    switch (c) {
    case 'a':
        return '\a';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'v':
        return '\v';
    case '"':
    case '?':
    case '\'':
    case '\\':
        return c;
    default:
        return 0;
    }
}

// One line as QSettings takes it: it may run on over line ends (inside quotes, after a backslash), and
// it ends before a comment.
struct IniLine {
    QByteArrayView text;
    qsizetype equals = -1; // the first '=' outside quotes, in text
};

// The next line from pos on, its leading blanks, blank lines and comment lines skipped; false when
// there is none.
bool nextLine(QByteArrayView data, qsizetype& pos, IniLine& line) {
    const qsizetype size = data.size();
    bool inQuotes = false;
    qsizetype equals = -1;
    qsizetype start = pos;
    while (start < size && isLineBlank(data.at(start)))
        ++start;
    qsizetype i = start;
    bool ended = false;
    while (i < size && !ended) {
        const char c = data.at(i++);
        switch (c) {
        case '=':
            if (!inQuotes && equals < 0)
                equals = i - 1;
            break;
        case '\n':
        case '\r':
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                ended = true;
            }
            break;
        case '\\':
            // The next character is taken as it is; a line end taken so may be CR LF or LF CR.
            if (i < size) {
                const char next = data.at(i++);
                if (i < size) {
                    const char after = data.at(i);
                    if ((next == '\n' && after == '\r') || (next == '\r' && after == '\n'))
                        ++i;
                }
            }
            break;
        case '"':
            inQuotes = !inQuotes;
            break;
        case ';':
            if (i == start + 1) {
                // A comment line, and the blanks and lines after it.
                while (i < size && data.at(i) != '\n' && data.at(i) != '\r')
                    ++i;
                while (i < size && isLineBlank(data.at(i)))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                ended = true;
            }
            break;
        default:
            break;
        }
    }
    pos = i;
    line.text = data.sliced(start, i - start);
    line.equals = equals < 0 ? -1 : equals - start;
    return i > start;
}

// A section's or a key's name, read as UTF-8: "%XX" and "%UXXXX" stand for the character of that
// number, a backslash for '/'.
QString unescapedName(QByteArrayView name) {
    const QString decoded = QString::fromUtf8(name);
    const qsizetype size = decoded.size();
    QString result;
    result.reserve(size);
    qsizetype i = 0;
    while (i < size) {
        const QChar c = decoded.at(i);
        if (c == QLatin1Char('\\')) {
            result += QLatin1Char('/');
            ++i;
            continue;
        }
        if (c != QLatin1Char('%') || i == size - 1) {
            result += c;
            ++i;
            continue;
        }
        qsizetype first = i + 1;
        qsizetype digits = 2;
        if (decoded.at(first) == QLatin1Char('U')) {
            ++first;
            digits = 4;
        }
        bool ok = false;
        const ushort code =
            first + digits <= size ? QStringView(decoded).sliced(first, digits).toUShort(&ok, 16) : 0;
        if (!ok) {
            result += QLatin1Char('%');
            ++i;
            continue;
        }
        result += QChar(code);
        i = first + digits;
    }
    return result;
}

// The section a header line opens, with the '/' that joins it to its keys; [General] is no section.
QString sectionOf(QByteArrayView header) {
    const qsizetype close = header.indexOf(']');
    // A header without its bracket names the section by the rest of the line.
    const QByteArrayView name = (close < 0 ? header.sliced(1) : header.sliced(1, close - 1)).trimmed();
    if (name.compare("general", Qt::CaseInsensitive) == 0)
        return QString();
    if (name.compare("%general", Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(name.sliced(1)) + QLatin1Char('/');
    return unescapedName(name) + QLatin1Char('/');
}

void chopTrailingBlanks(QString& text, qsizetype limit) {
    qsizetype n = text.size();
    while (n > limit && (text.at(n - 1) == QLatin1Char(' ') || text.at(n - 1) == QLatin1Char('\t')))
        --n;
    text.truncate(n);
}

// The text QSettings gives for a single value in its own notation; none for its other types.
std::optional<QString> asText(const QString& value) {
    if (!value.startsWith(QLatin1Char('@')))
        return value;
    if (value.endsWith(QLatin1Char(')'))) {
        if (value.startsWith(QLatin1String("@String(")))
            return value.sliced(8).chopped(1);
        for (const char* form : {"@ByteArray(", "@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point("}) {
            if (value.startsWith(QLatin1String(form)))
                return std::nullopt;
        }
        if (value == QLatin1String("@Invalid()"))
            return std::nullopt;
    }
    if (value.startsWith(QLatin1String("@@")))
        return value.sliced(1);
    return value;
}

// The value after an entry's '=': blanks around it trimmed unless quoted, quotes taken away, escapes
// read, a line end after a backslash dropped. A ',' outside quotes makes it a list: no text.
std::optional<QString> valueOf(QByteArrayView value) {
    enum class State { SkipBlanks, Normal, HexEscape, OctalEscape, End };
    const qsizetype size = value.size();
    QString text;
    bool isList = false;
    bool inQuotes = false;
    bool quoted = false; // the current text has a quote: its trailing blanks stay
    char16_t escaped = 0;
    qsizetype chopLimit = 0; // blanks before it stay: they came from an escape
    qsizetype i = 0;
    State state = State::SkipBlanks;
    // One decoder for the whole value, as a byte-order mark is dropped only at its start.
    QStringDecoder toText(QStringDecoder::Utf8);
    const auto toNormal = [&] {
        state = State::Normal;
        chopLimit = text.size();
    };
    while (state != State::End) {
        switch (state) {
        case State::SkipBlanks:
            while (i < size && isValueBlank(value.at(i)))
                ++i;
            toNormal();
            break;
        case State::Normal: {
            if (i >= size) {
                if (!quoted)
                    chopTrailingBlanks(text, chopLimit);
                state = State::End;
                break;
            }
            const char c = value.at(i);
            if (c == '\\') {
                ++i;
                if (i >= size) {
                    state = State::End;
                    break;
                }
                const char e = value.at(i++);
                if (const char character = escapedCharacter(e)) {
                    text += QLatin1Char(character);
                    toNormal();
                    break;
                }
                if (e == 'x') {
                    escaped = 0;
                    if (i >= size) {
                        state = State::End;
                        break;
                    }
                    if (hexDigit(value.at(i)) >= 0) {
                        state = State::HexEscape;
                        break;
                    }
                } else if (octalDigit(e) >= 0) {
                    escaped = static_cast<char16_t>(octalDigit(e));
                    state = State::OctalEscape;
                    break;
                } else if (e == '\n' || e == '\r') {
                    if (i < size && (value.at(i) == '\n' || value.at(i) == '\r') && value.at(i) != e)
                        ++i;
                }
                // A line end, an 'x' without a digit and any other escaped character are dropped.
                chopLimit = text.size();
            } else if (c == '"') {
                ++i;
                quoted = true;
                inQuotes = !inQuotes;
                if (!inQuotes)
                    state = State::SkipBlanks;
            } else if (c == ',' && !inQuotes) {
                isList = true;
                text.clear();
                quoted = false;
                ++i;
                state = State::SkipBlanks;
            } else {
                qsizetype j = i + 1;
                while (j < size && value.at(j) != '\\' && value.at(j) != '"' && value.at(j) != ',')
                    ++j;
                text += toText(value.sliced(i, j - i));
                i = j;
            }
            break;
        }
        case State::HexEscape:
        case State::OctalEscape: {
            const int digit =
                i < size ? (state == State::HexEscape ? hexDigit(value.at(i)) : octalDigit(value.at(i))) : -1;
            if (digit >= 0) {
                escaped = static_cast<char16_t>(escaped * (state == State::HexEscape ? 16 : 8) + digit);
                ++i;
                break;
            }
            text += QChar(escaped);
            if (i >= size)
                state = State::End;
            else
                toNormal();
            break;
        }
        case State::End:
            break;
        }
    }
    if (isList)
        return std::nullopt;
    return asText(text);
}

} // namespace

IniValues readIni(QByteArrayView bytes) {
    // QSettings looks for lines after a byte-order mark, but reads the entries before the first
    // section from the file's start: the mark then stands before the first key (where the decoding of
    // names drops it again), so blanks between the two stay in the key.
    const bool byteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
    // QSettings reads the file section by section, in the order of their names, the parts of a
    // section that comes more than once joined in the file's order; a key that two sections both
    // give ("[A]" "b/c=" and "[A/b]" "c=") takes the value of the later section by that order.
    QMap<QString, QList<std::pair<QString, std::optional<QString>>>> sections;
    QString section;
    qsizetype pos = byteOrderMark ? 3 : 0;
    bool firstLine = true;
    IniLine line;
    while (nextLine(bytes, pos, line)) {
        if (line.text.startsWith('[')) {
            section = sectionOf(line.text);
            firstLine = false;
            continue;
        }
        if (std::exchange(firstLine, false) && byteOrderMark) {
            pos = 0;
            nextLine(bytes, pos, line);
        }
        // A line without '=' is no entry; QSettings passes over it.
        if (line.equals < 0)
            continue;
        sections[section].append({section + unescapedName(line.text.first(line.equals).trimmed()),
                                  valueOf(line.text.sliced(line.equals + 1))});
    }
    IniValues values;
    for (const auto& entries : std::as_const(sections)) {
        for (const auto& [key, value] : entries)
            values.insert(key, value);
    }
    return values;
}

} // namespace zelk
