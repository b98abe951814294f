-- The rate of a return-from-staff line and of a write-off line (ten-thousandths),
-- kept with the line as the supplier-return lines keep theirs.
ALTER TABLE RETURN_DETAIL ADD COLUMN RATE BIGINT;
ALTER TABLE BREAKAGE_DETAIL ADD COLUMN RATE BIGINT;
-- The register and the returns reports read the documents by date.
CREATE INDEX IX_RETURN_DATE ON RETURN (RETURN_DATE);
CREATE INDEX IX_VRETURN_DATE ON VRETURN (VRETURN_DATE);
CREATE INDEX IX_BREAKAGE_MASTER_DATE ON BREAKAGE_MASTER (BREAK_DATE);
