-- Exact sums of whole paise. PostgreSQL sums a BIGINT column into a NUMERIC
-- (slow to add up and to turn back into paise); this one adds BIGINTs as
-- BIGINTs and refuses a sum past 64 bits. SQLite's own SUM already does so.
{POSTGRESQL} CREATE AGGREGATE SUM_PAISE (BIGINT) (SFUNC = int8pl, STYPE = BIGINT);
