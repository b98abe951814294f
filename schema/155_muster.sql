-- The attendance muster. MUSTER_SETTING holds the attendance codes: per
-- code one code-list row (PARAM_TYPE 'MUSTER', the code in PARAM_VALUE) and one
-- code row (PARAM_TYPE the code, its working hours of a day as text in
-- PARAM_VALUE, Allow_OT 1 when overtime may be counted on such a day), and the
-- one day-width row ('DAYS_WIDTH', the width of a day column in twips). Codes
-- are unique without regard to case, in both kinds of row.
-- EXTRA_1, EXTRA_2 and EXTRA_3 are written 0, 0 and '' and read by nothing.
CREATE TABLE MUSTER_SETTING (
    PARAM_TYPE VARCHAR(20) NOT NULL,
    PARAM_VALUE VARCHAR(20),
    Allow_OT INTEGER NOT NULL DEFAULT 0,
    EXTRA_1 INTEGER DEFAULT 0,
    EXTRA_2 INTEGER DEFAULT 0,
    Description VARCHAR(100),
    EXTRA_3 VARCHAR(20)
);
CREATE UNIQUE INDEX UX_MUSTER_SETTING_CODE_LIST ON MUSTER_SETTING (UPPER(PARAM_VALUE)) WHERE PARAM_TYPE = 'MUSTER';
CREATE UNIQUE INDEX UX_MUSTER_SETTING_CODE ON MUSTER_SETTING (UPPER(PARAM_TYPE)) WHERE PARAM_TYPE <> 'MUSTER';
INSERT INTO MUSTER_SETTING (PARAM_TYPE, PARAM_VALUE, Allow_OT, EXTRA_1, EXTRA_2, Description, EXTRA_3)
    VALUES ('DAYS_WIDTH', '700', 0, 0, 0, '', '');

-- One muster row of attendance codes (HR_MUSTER) and one of overtime hours
-- (HR_MUSTER_OT) per employee and month, per firm and department. The day
-- figures (Total_Days, Less_Days, Sun_Days) and the overtime hours of a day
-- are exact decimals kept in millionths: 1 day (8 hours) is 1000000, 2.5
-- overtime hours are 2500000. An employee has one row of a month in each
-- table, whatever his department; RepNo runs per department and month over
-- all firms.
CREATE TABLE HR_MUSTER (
    UNIVERSITY_ID INTEGER NOT NULL REFERENCES UNIVERSITY_MASTER (UNIVERSITY_ID),
    EMP_GROUP_ID INTEGER NOT NULL REFERENCES EMPLOYEE_GROUP_MASTER (EMP_GROUP_ID),
    SNO INTEGER NOT NULL REFERENCES EMPLOYEE_MASTER (SNO),
    RECR_ID INTEGER NOT NULL DEFAULT 1,
    Muster_Month VARCHAR(20) NOT NULL,
    Muster_Year INTEGER NOT NULL,
    Day1 VARCHAR(20),
    Day2 VARCHAR(20),
    Day3 VARCHAR(20),
    Day4 VARCHAR(20),
    Day5 VARCHAR(20),
    Day6 VARCHAR(20),
    Day7 VARCHAR(20),
    Day8 VARCHAR(20),
    Day9 VARCHAR(20),
    Day10 VARCHAR(20),
    Day11 VARCHAR(20),
    Day12 VARCHAR(20),
    Day13 VARCHAR(20),
    Day14 VARCHAR(20),
    Day15 VARCHAR(20),
    Day16 VARCHAR(20),
    Day17 VARCHAR(20),
    Day18 VARCHAR(20),
    Day19 VARCHAR(20),
    Day20 VARCHAR(20),
    Day21 VARCHAR(20),
    Day22 VARCHAR(20),
    Day23 VARCHAR(20),
    Day24 VARCHAR(20),
    Day25 VARCHAR(20),
    Day26 VARCHAR(20),
    Day27 VARCHAR(20),
    Day28 VARCHAR(20),
    Day29 VARCHAR(20),
    Day30 VARCHAR(20),
    Day31 VARCHAR(20),
    Total_Days BIGINT NOT NULL DEFAULT 0,
    Less_Days BIGINT NOT NULL DEFAULT 0,
    User_Name VARCHAR(50),
    RepNo INTEGER NOT NULL,
    Month_Days INTEGER NOT NULL,
    Sun_Days BIGINT NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX UX_HR_MUSTER_EMPLOYEE_MONTH ON HR_MUSTER (SNO, Muster_Month, Muster_Year);
CREATE UNIQUE INDEX UX_HR_MUSTER_REPNO ON HR_MUSTER (EMP_GROUP_ID, Muster_Month, Muster_Year, RepNo);
CREATE INDEX IX_HR_MUSTER_FIRM_GROUP ON HR_MUSTER (UNIVERSITY_ID, EMP_GROUP_ID, Muster_Month, Muster_Year);

CREATE TABLE HR_MUSTER_OT (
    UNIVERSITY_ID INTEGER NOT NULL REFERENCES UNIVERSITY_MASTER (UNIVERSITY_ID),
    EMP_GROUP_ID INTEGER NOT NULL REFERENCES EMPLOYEE_GROUP_MASTER (EMP_GROUP_ID),
    SNO INTEGER NOT NULL REFERENCES EMPLOYEE_MASTER (SNO),
    RECR_ID INTEGER NOT NULL DEFAULT 1,
    Muster_Month VARCHAR(20) NOT NULL,
    Muster_Year INTEGER NOT NULL,
    Day1 BIGINT,
    Day2 BIGINT,
    Day3 BIGINT,
    Day4 BIGINT,
    Day5 BIGINT,
    Day6 BIGINT,
    Day7 BIGINT,
    Day8 BIGINT,
    Day9 BIGINT,
    Day10 BIGINT,
    Day11 BIGINT,
    Day12 BIGINT,
    Day13 BIGINT,
    Day14 BIGINT,
    Day15 BIGINT,
    Day16 BIGINT,
    Day17 BIGINT,
    Day18 BIGINT,
    Day19 BIGINT,
    Day20 BIGINT,
    Day21 BIGINT,
    Day22 BIGINT,
    Day23 BIGINT,
    Day24 BIGINT,
    Day25 BIGINT,
    Day26 BIGINT,
    Day27 BIGINT,
    Day28 BIGINT,
    Day29 BIGINT,
    Day30 BIGINT,
    Day31 BIGINT,
    Total_Days BIGINT NOT NULL DEFAULT 0,
    Less_Days BIGINT NOT NULL DEFAULT 0,
    User_Name VARCHAR(50),
    RepNo INTEGER NOT NULL,
    Month_Days INTEGER NOT NULL,
    Sun_Days BIGINT NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX UX_HR_MUSTER_OT_EMPLOYEE_MONTH ON HR_MUSTER_OT (SNO, Muster_Month, Muster_Year);
CREATE UNIQUE INDEX UX_HR_MUSTER_OT_REPNO ON HR_MUSTER_OT (EMP_GROUP_ID, Muster_Month, Muster_Year, RepNo);
CREATE INDEX IX_HR_MUSTER_OT_FIRM_GROUP ON HR_MUSTER_OT (UNIVERSITY_ID, EMP_GROUP_ID, Muster_Month, Muster_Year);
