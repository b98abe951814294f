-- Suppliers of the stores and the library, shared by all firms. A supplier is
-- also an account: VENDOR_ID is the supplier's ledger id (LEDGER_MASTER) and
-- VENDOR_CODE always equals it. GROUP is an SQL keyword: statements write the
-- column quoted, in lower case ("group"), the form PostgreSQL folds names to.
CREATE TABLE VENDOR_MASTER (
    VENDOR_ID INTEGER NOT NULL PRIMARY KEY,
    ALL_TRANSECTION INTEGER,
    VENDOR_CODE INTEGER,
    CITY_ID INTEGER,
    VENDOR_NAME VARCHAR(255),
    VENDOR_AD1 VARCHAR(255),
    VENDOR_AD2 VARCHAR(255),
    VENDOR_TL1 VARCHAR(255),
    "group" VARCHAR(255),
    GROUP_ID INTEGER,
    TIN_NO VARCHAR(255),
    DETAIL VARCHAR(255),
    STATUS VARCHAR(3),
    PHOTO {BLOB},
    PHOTO_LEN INTEGER
);
CREATE INDEX IX_VENDOR_MASTER_NAME ON VENDOR_MASTER (VENDOR_NAME);
