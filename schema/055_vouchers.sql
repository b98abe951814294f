-- Manual vouchers (payment, cash payment, receipt, journal, contra).
-- A voucher is one holder row of ALL_TRANS with its posting rows. The holder
-- row carries the voucher's number while the voucher lives, so a number is
-- unique per kind among live vouchers; a delete keeps the holder row (its
-- holder number is never handed out again) but frees the number, so a deleted
-- highest number is used again by the next voucher of its kind.
ALTER TABLE ALL_TRANS ADD COLUMN VOUCHER_NO BIGINT;
CREATE UNIQUE INDEX UX_ALL_TRANS_VOUCHER ON ALL_TRANS (ALL_TRANSECTION_DSC, VOUCHER_NO);
-- The officers who sanction cash payments, per firm; installation data that
-- only the cash payment voucher reads.
CREATE TABLE SANCTION_MASTER (
    SANCTION_ID INTEGER NOT NULL PRIMARY KEY,
    SANCTION_NAME VARCHAR(100) NOT NULL,
    UNIVERSITY_ID INTEGER
);
CREATE INDEX IX_SANCTION_MASTER_FIRM ON SANCTION_MASTER (UNIVERSITY_ID, SANCTION_NAME);
INSERT INTO SANCTION_MASTER (SANCTION_ID, SANCTION_NAME, UNIVERSITY_ID) VALUES
(1, 'PRINCIPAL', 1),
(2, 'MANAGER', 1);
-- A voucher's rows are found by their holder and kind.
CREATE INDEX IX_TRANS_HOLDER_KIND ON TRANSECTION_MASTER (ALL_TRANSECTION, NARRATION2);
