#!/usr/bin/env python3
"""Writes the kept corpus of the backup reader's fuzzer into backup-corpus/:
small backups of each format version, each kind of value, and the shapes a
crafted file takes (counts it does not bear out, a value of unknown kind, a
name that is not one, bytes after the end). The bytes are those QDataStream
writes (big-endian; a text as its UTF-16 length in bytes and its units)."""
import hashlib
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "backup-corpus")


def u8(n): return struct.pack(">B", n)
def u32(n): return struct.pack(">I", n)
def i64(n): return struct.pack(">q", n)
def f64(x): return struct.pack(">d", x)


def text(s):
    if s is None:
        return u32(0xFFFFFFFF)
    b = s.encode("utf-16-be")
    return u32(len(b)) + b


def texts(items, count=None):
    return u32(len(items) if count is None else count) + b"".join(text(s) for s in items)


def blob(b): return u32(len(b)) + b


def value(kind, v=None):
    if kind == "null": return u8(0)
    if kind == "int": return u8(1) + i64(v)
    if kind == "real": return u8(2) + f64(v)
    if kind == "text": return u8(3) + text(v)
    if kind == "bytes": return u8(4) + blob(v)
    if kind == "date": return u8(5) + text(v)
    if kind == "datetime": return u8(6) + text(v)
    if kind == "time": return u8(7) + text(v)
    if kind == "unknown": return u8(9)
    raise ValueError(kind)


def backup(version, tables, files=("010_shell.sql",), list_count=None, rows_claimed=None, tail=b""):
    out = u32(0x544C5642) + u32(version) + text("Telvo 1.0") + text("2026-01-05T10:00:00Z") + text("sqlite")
    out += u32(len(files))
    for f in files:
        out += text(f) + texts([], list_count)
        if version == 3:
            out += text("2026-01-05T10:00:00.000Z")
    out += u32(len(tables))
    for name, columns, rows in tables:
        out += text(name) + texts(columns) + i64(len(rows) if rows_claimed is None else rows_claimed)
        for row in rows:
            out += b"".join(value(*cell) for cell in row)
    out += u32(0x454E4421)
    if version != 1:
        out += hashlib.sha256(out).digest()
    return out + tail


years = ("FIN_YEARS", ["FIN_YR_ID", "FIN_YEAR", "FIN_DATE_MIN", "FIN_DATE_MAX"],
         [[("int", 30), ("text", "2030-2031"), ("date", "2030-07-01"), ("date", "2031-06-30")]])
kinds = ("FIN_YEARS", ["FIN_YR_ID", "FIN_YEAR", "FIN_DATE_MIN", "FIN_DATE_MAX"],
         [[("int", -2**63), ("text", "विद्या 😀"), ("datetime", "2030-07-01T10:00:00.000"), ("null",)],
          [("real", float("nan")), ("bytes", bytes(range(256))), ("time", "10:00:00.000"), ("date", "9999-12-31")]])
files = {
    "v3-one-row.bkf": backup(3, [years]),
    "v2-one-row.bkf": backup(2, [years]),
    "v1-one-row.bkf": backup(1, [years]),
    "v3-every-kind.bkf": backup(3, [kinds]),
    "v3-list-count-not-borne-out.bkf": backup(3, [years], list_count=0xFFFFFFF0),
    "v1-unknown-kind.bkf": backup(1, [("FIN_YEARS", ["FIN_YR_ID"], [[("unknown",)]])]),
    "v1-rows-not-borne-out.bkf": backup(1, [years], rows_claimed=2**62),
    "v3-name-not-a-name.bkf": backup(3, [("FIN_YEARS; DROP", ["FIN_YR_ID"], [])]),
    "v3-bytes-after-end.bkf": backup(3, [years], tail=b"\0"),
    "v1-bc-date.bkf": backup(1, [("FIN_YEARS", ["FIN_DATE_MIN"], [[("date", "0044-03-15 BC")]])]),
    # An administrator's columns of names of every shape beside the program's:
    # read, and left out of a table that lacks them.
    "v3-one-row-names-of-every-shape.bkf": backup(3, [(years[0], years[1] + [
        "FIN_YEAR ", "fin_year", 'bus "stop"-é', "select", "x" * 63, "स्थान"],
        [years[2][0] + [("text", "a"), ("int", 1), ("null",), ("text", "b"), ("real", 1.5), ("null",)]])]),
    "v3-column-name-empty.bkf": backup(3, [("FIN_YEARS", ["FIN_YR_ID", ""], [])]),
    "v3-column-name-with-nul.bkf": backup(3, [("FIN_YEARS", ["FIN_YR_ID", "a\0b"], [])]),
    "v3-column-name-too-long.bkf": backup(3, [("FIN_YEARS", ["FIN_YR_ID", "x" * 1025], [])]),
}
os.makedirs(here, exist_ok=True)
for name, data in files.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
