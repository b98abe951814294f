-- The mark of the last restore: a random number each restore gives anew,
-- and when the backup it restored was written (ISO, UTC). A workstation that
-- had the database open across a restore finds the mark changed at its next
-- save, which is then refused with a message naming the restore.
CREATE TABLE TELVO_RESTORES (
    ID INTEGER NOT NULL PRIMARY KEY,
    RESTORE_MARK BIGINT NOT NULL,
    BACKUP_WRITTEN VARCHAR(30)
);
INSERT INTO TELVO_RESTORES (ID, RESTORE_MARK, BACKUP_WRITTEN) VALUES (1, 0, NULL);
