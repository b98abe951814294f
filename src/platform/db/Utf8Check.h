#pragma once

#include <QString>

namespace telvo::db {

// Whether n bytes are well-formed UTF-8: no overlong form, no surrogate
// (U+D800..U+DFFF), nothing above U+10FFFF, no sequence cut off at the end.
// A backup reads SQLite's texts by their stored bytes with it, since the
// library keeps whatever bytes it was given and a text read back as Unicode
// would come back changed.
bool isUtf8(const unsigned char* p, int n);

// The text of n bytes of UTF-8, every character kept: a leading U+FEFF is a
// character of the text (QString::fromUtf8 would take it for a byte order
// mark and drop it, so a stored text would come back changed).
QString textFromUtf8(const char* p, qsizetype n);

} // namespace telvo::db
