-- The lines of a document name their header, as the references declared
-- before: PostgreSQL adds each as a NOT VALID constraint (rows an older
-- version left without a header are reported at start, not refused), SQLite
-- as triggers. The program writes every line or copy after its header in the
-- same transaction, and removes it before its header.
-- A receipt's lines and its notes of the currency paid.
ALTER TABLE STUDENT_FEES_DTL ADD FOREIGN KEY (FEES_ID) REFERENCES STUDENT_FEES (FEES_ID);
ALTER TABLE FEES_CURRENCY ADD FOREIGN KEY (FEES_ID) REFERENCES STUDENT_FEES (FEES_ID);
-- The lines of a refund and of an exemption.
ALTER TABLE STUDENT_FEES_REFUND_DTL ADD FOREIGN KEY (REFUND_ID) REFERENCES STUDENT_FEES_REFUND (REFUND_ID);
ALTER TABLE STUDENT_FEES_EXEMPT_DTL ADD FOREIGN KEY (EXEMPT_ID) REFERENCES STUDENT_FEES_EXEMPT (EXEMPT_ID);
-- A book bill's title lines and copies, library and specimen.
ALTER TABLE BOOK_MASTER ADD FOREIGN KEY (BOOK_BILL_ID) REFERENCES BOOK_BILL_MASTER (BOOK_BILL_ID);
ALTER TABLE ACCESSION_MASTER ADD FOREIGN KEY (BOOK_BILL_ID) REFERENCES BOOK_BILL_MASTER (BOOK_BILL_ID);
ALTER TABLE SPECIMAN_BOOK_MASTER ADD FOREIGN KEY (S_BOOK_BILL_ID) REFERENCES SPECIMAN_BOOK_BILL_MASTER (S_BOOK_BILL_ID);
ALTER TABLE ACCESSION_MASTER_S ADD FOREIGN KEY (S_BOOK_BILL_ID) REFERENCES SPECIMAN_BOOK_BILL_MASTER (S_BOOK_BILL_ID);
