-- Checks a workstation makes of its installation settings against the
-- database. The row 'PasswordCipherKey' holds a keyed hash made with the
-- key the users' passwords are enciphered with (a random salt, then the
-- hash): a workstation whose telvo.conf holds another key is told so at
-- log-in. The key itself is never stored.
CREATE TABLE TELVO_CHECKS (
    CHECK_NAME VARCHAR(50) NOT NULL PRIMARY KEY,
    CHECK_VALUE {BLOB}
);
