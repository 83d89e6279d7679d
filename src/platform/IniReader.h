#pragma once

#include <QByteArrayView>
#include <QMap>
#include <QString>
#include <optional>

namespace zelk {

// Every key of an INI file with its value, as QSettings (IniFormat) reads them: "Section/key" (a key
// before any section, or in [General], without one), and the value's text. A value that QSettings
// would not give as one text reads as no text: a list (a ',' outside quotes), and its own forms
// "@ByteArray(...)", "@Variant(...)", "@DateTime(...)", "@Rect(...)", "@Size(...)", "@Point(...)" and
// "@Invalid()", which no one writes into this file by hand; "@String(...)" and "@@..." read as the
// texts QSettings gives for them.
using IniValues = QMap<QString, std::optional<QString>>;

// Reads the bytes in the process itself, so that the program reads exactly the bytes it checked and
// nothing else: no file is handed to QSettings, whose reading by a file's name would need that name
// to lead to these bytes (a name under /proc, which may not be mounted), and whose cache of what it
// read is kept by that name. The reading follows QSettings' rules (a UTF-8 byte-order mark; CR LF,
// LF or a lone CR ending a line; ';' starting a comment at the start of a line and after its content
// outside quotes; "[section]" headers; the first '=' outside quotes; %XX and %UXXXX in names; blanks
// around a value trimmed, double quotes, backslash escapes, a backslash or an open quote running on
// into the next line; the last of the same key counts), so any file QSettings reads, written by hand,
// by QSettings or by --set-access-code, reads the same.
IniValues readIni(QByteArrayView bytes);

} // namespace zelk
