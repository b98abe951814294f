-- A monthly fee structure holds one row per class, section, year, student
-- type and head, the year and the type compared trimmed and without regard to
-- case, as every reader and writer compares them: two rows differing only so
-- would be summed twice by the fee cards. A database holding such rows keeps
-- this file waiting (and names them) until they are mended.
{HOLD_IF_ROWS} SELECT 'COURSE_FEE_MONTHLY: class ' || COURSE_ID || ', section ' || SEMESTER_ID || ', year ' || UPPER(TRIM(FINANCIAL_YR)) || ', type ' || UPPER(TRIM(ADMIT_TYPE)) || ', head ' || LEDGER_ID || ' is in ' || COUNT(*) || ' rows' FROM COURSE_FEE_MONTHLY GROUP BY COURSE_ID, SEMESTER_ID, UPPER(TRIM(FINANCIAL_YR)), UPPER(TRIM(ADMIT_TYPE)), LEDGER_ID HAVING COUNT(*) > 1 ORDER BY COURSE_ID, SEMESTER_ID, LEDGER_ID;
CREATE UNIQUE INDEX UX_COURSE_FEE_MONTHLY_KEY ON COURSE_FEE_MONTHLY (COURSE_ID, SEMESTER_ID, (UPPER(TRIM(FINANCIAL_YR))), (UPPER(TRIM(ADMIT_TYPE))), LEDGER_ID);
