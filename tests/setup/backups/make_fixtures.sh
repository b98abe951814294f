#!/usr/bin/env bash
# Re-makes the backup fixtures of earlier versions of the program:
#   keys-before.sqlite.bkf / keys-before.postgresql.bkf
#       written by c77e0de, the last version before the key-series table
#       (TELVO_KEYS, schema/230_keys.sql), on SQLite and on PostgreSQL;
#   last-version.sqlite.bkf
#       written by 0b925c5, the version before restores became starts.
# Each is built in a worktree of that commit (under /tmp) from make_backup.cpp,
# against that version's own libraries, receipt writer and backup writer.
# PostgreSQL: TELVO_TEST_PGHOST / TELVO_TEST_PGPORT / TELVO_TEST_PGUSER as for the tests.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(git -C "$here" rev-parse --show-toplevel)
make_one() { # commit backend output
  local commit=$1 backend=$2 out=$here/$3 tree=/tmp/telvo-fixture-$1
  [ -d "$tree" ] || git -C "$repo" worktree add --detach "$tree" "$commit" >/dev/null
  cp "$here/make_backup.cpp" "$tree/tests/feecollection/tst_makebackup.cpp"
  TELVO_DEBUG_INFO=0 cmake -S "$tree" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" >/dev/null
  cmake --build "$tree/build" --target feecollection_tst_makebackup -j"$(nproc)"
  QT_QPA_PLATFORM=offscreen TELVO_TEST_BACKEND=$backend TELVO_FIXTURE_OUT=$out \
    "$tree/build/tests/feecollection_tst_makebackup"
}
make_one c77e0de sqlite keys-before.sqlite.bkf
make_one c77e0de postgresql keys-before.postgresql.bkf
make_one 0b925c5 sqlite last-version.sqlite.bkf
