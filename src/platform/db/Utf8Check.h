#pragma once

namespace telvo::db {

// Whether n bytes are well-formed UTF-8: no overlong form, no surrogate
// (U+D800..U+DFFF), nothing above U+10FFFF, no sequence cut off at the end.
// A backup reads SQLite's texts by their stored bytes with it, since the
// library keeps whatever bytes it was given and a text read back as Unicode
// would come back changed.
bool isUtf8(const unsigned char* p, int n);

} // namespace telvo::db
