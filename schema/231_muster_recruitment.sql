-- The muster rows' RECR_ID is a constant that no reader joins (the muster and
-- its print take the recruitment type through the employee): the rows are
-- written with 0 there and the column names no recruitment type, so a type
-- no employee holds can be deleted again. The reference goes, from the
-- databases that have it too.
ALTER TABLE HR_MUSTER DROP FOREIGN KEY (RECR_ID) REFERENCES RECRUITMENT_MASTER (RECR_ID);
ALTER TABLE HR_MUSTER_OT DROP FOREIGN KEY (RECR_ID) REFERENCES RECRUITMENT_MASTER (RECR_ID);
