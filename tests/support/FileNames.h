#pragma once

#include <QFile>
#include <QString>

#include <climits>
#include <unistd.h>

namespace zelk::test {

// The longest name a file in the folder may have, in bytes (NAME_MAX where the system does not say).
inline int longestName(const QString& folder) {
    const long longest = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<int>(longest) : NAME_MAX;
}

// A file name of exactly `bytes` bytes once encoded, ending in ".txt" when it has room for more. A
// wide one is of two-byte characters after a one-byte one, so that its bytes are not its characters
// and no cut at an even byte ends a character.
inline QString nameOfBytes(int bytes, bool wide = false) {
    if (bytes < 5)
        return QString(bytes, u'k');
    const int body = bytes - 4;
    if (!wide)
        return QString(body, u'k') + QStringLiteral(".txt");
    const int twoByte = (body - 1) / 2;
    return QString(1 + (body - 1) % 2, u'k') + QString(twoByte, QChar(0x00E9)) + QStringLiteral(".txt");
}

} // namespace zelk::test
