#pragma once

#include <QString>

namespace zelk {

// The line end of the program's text files, and of the messages whose text follows them.
inline const QString kCrLf = QStringLiteral("\r\n");

} // namespace zelk
