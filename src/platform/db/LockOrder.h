#pragma once
#include <QtGlobal>

namespace telvo::db {

// The program's one lock order. A save takes its document's lock first
// (DocumentLock), then every number series it needs (Db::lockSeries) by name
// in ascending order, best in one call up front, whether the document is new
// or changed. The masters a save names (MasterHold) are held between the two:
// after the document's lock, before the series. A delete of a master locks
// that master's row first and nothing before it. Two saves that follow it
// never wait on each other in a circle, so PostgreSQL never has to break a
// deadlock.
//
// With the order check on, Db::lockSeries refuses a series that sorts before
// one the transaction already holds, with DbError kLockOrder, on both
// backends: a writer that takes a series late is found by its tests rather
// than by a deadlock in a busy office. The check is on in debug builds and
// wherever it is switched on (the tests switch it on).
// A number of its own: callers tell the data layer's failures apart by number.
constexpr qint32 kLockOrder = qint32(0x80040E38u);

void setLockOrderCheck(bool on);
bool lockOrderCheck();

} // namespace telvo::db
