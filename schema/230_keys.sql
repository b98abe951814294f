-- Keys (ids no one reads) are never handed out again after a delete: each
-- series "TABLE.COLUMN" keeps the largest key it gave. The schema runner adds
-- a row for every table keyed by one integer column; on PostgreSQL each
-- series also has its own sequence.
CREATE TABLE TELVO_KEYS (
    SERIES VARCHAR(100) NOT NULL PRIMARY KEY,
    LAST_KEY BIGINT NOT NULL
);
