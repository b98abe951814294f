-- Student library circulation: the loans of library copies to member
-- enrolments. A loan is open while its RETURN_DATE is empty. The fine typed at
-- the return is whole paise; OTHER_FINE holds the days late (negative for an
-- early return).

-- At most one membership per enrolment: every writer replaces the enrolment's
-- row inside one transaction, so two saves at once never leave two rows.
CREATE UNIQUE INDEX UX_STUDENT_LIB_REG_SEM ON STUDENT_LIB_REG (SEM_ID);

CREATE TABLE STUDENT_BOOK_ISSUE (
    BOOK_ISSUE_ID INTEGER NOT NULL PRIMARY KEY,
    SEM_ID INTEGER NOT NULL,
    ACCESSION_NO INTEGER NOT NULL,
    SESSION_ID INTEGER,
    DATE_ISSUE {DATE} NOT NULL,
    DAYS_ISSUE DOUBLE PRECISION,
    ISSUE_REMARK VARCHAR(255),
    RETURN_DATE {DATE},
    FINE_AMOUNT {MONEY},
    OTHER_FINE DOUBLE PRECISION,
    RETURN_REMARK VARCHAR(255)
);
-- One member does not borrow one copy twice on one day.
CREATE UNIQUE INDEX UX_STUDENT_BOOK_ISSUE_DAY ON STUDENT_BOOK_ISSUE (SEM_ID, ACCESSION_NO, DATE_ISSUE);
-- One open loan per copy: two workstations issuing one copy at once never both store it.
CREATE UNIQUE INDEX UX_STUDENT_BOOK_ISSUE_OPEN ON STUDENT_BOOK_ISSUE (ACCESSION_NO) WHERE RETURN_DATE IS NULL;
CREATE INDEX IX_STUDENT_BOOK_ISSUE_DATE ON STUDENT_BOOK_ISSUE (DATE_ISSUE);
CREATE INDEX IX_STUDENT_BOOK_ISSUE_RETURN ON STUDENT_BOOK_ISSUE (RETURN_DATE);
