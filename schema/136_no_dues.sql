-- No-dues clearance of a leaving student's enrolment: one row per enrolment,
-- four columns (date, department name, fine in paise, remark) for each of the
-- five departments: 1 Library, 2 Accounts, 3 Lab, 4 Stand, 5 Sports.
CREATE TABLE NO_DUES (
    DUE_ID INTEGER NOT NULL PRIMARY KEY,
    SEM_ID INTEGER NOT NULL UNIQUE REFERENCES STUDENT_SEM_DETAILS (SEM_ID),
    STUDENT_ID INTEGER,
    DATE1 {DATE},
    DUE1 VARCHAR(20),
    FINE1 {MONEY},
    REMARK1 VARCHAR(255),
    DATE2 {DATE},
    DUE2 VARCHAR(20),
    FINE2 {MONEY},
    REMARK2 VARCHAR(255),
    DATE3 {DATE},
    DUE3 VARCHAR(20),
    FINE3 {MONEY},
    REMARK3 VARCHAR(255),
    DATE4 {DATE},
    DUE4 VARCHAR(20),
    FINE4 {MONEY},
    REMARK4 VARCHAR(255),
    DATE5 {DATE},
    DUE5 VARCHAR(20),
    FINE5 {MONEY},
    REMARK5 VARCHAR(255)
);
CREATE INDEX IX_NO_DUES_DATE1 ON NO_DUES (DATE1);
