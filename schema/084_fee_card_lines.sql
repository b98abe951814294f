-- The fee cards sum each enrolment's lines head by head: these covering
-- indexes hand them over already in (enrolment, head) order with their month
-- and amount, so the month sums are built without reading the table or sorting.
CREATE INDEX IX_STUDENT_FEES_DTL_CARD ON STUDENT_FEES_DTL (SEM_ID, LEDGER_ID, FEE_MONTH, FEES_COLLECTED);
CREATE INDEX IX_STUDENT_FEES_REFUND_DTL_CARD ON STUDENT_FEES_REFUND_DTL (SEM_ID, LEDGER_ID, FEE_MONTH, FEES_COLLECTED);
CREATE INDEX IX_STUDENT_FEES_EXEMPT_DTL_CARD ON STUDENT_FEES_EXEMPT_DTL (SEM_ID, LEDGER_ID, FEE_MONTH, FEES_COLLECTED);
