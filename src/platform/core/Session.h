#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

namespace telvo {

// The twelve numbering flags of the SETUP row: true when that kind of document
// is numbered per firm ("Y"), false when one series runs over all firms.
struct NumberingFlags {
    bool enquiryFormPerFirm = false;
    bool enquiryReceiptPerFirm = false;
    bool registrationFormPerFirm = false;
    bool rollNumberPerFirm = false;
    bool tcNumberPerFirm = false;
    bool feeReceiptNumberPerFirm = false;
    bool libraryMembershipPerFirm = false;
    bool bookBankVouchersPerFirm = false;
    bool employeeCodePerFirm = false;
    bool supplierCodePerFirm = false;
    bool accountVouchersPerFirm = false;
    bool inventoryVouchersPerFirm = false;
};

// The session's audit-stamp values, written beside USER_ID by the saves that stamp.
struct AuditStamp {
    QVariant mbNo;       // MB_No: mainboard serial number
    QVariant hddSerial;  // HDD_SNO: serial number of the system volume
    QVariant localIp;    // L_IP_ADD
    QVariant hostName;   // L_Host
    QVariant localPort;  // L_Port
    QVariant remoteIp;   // R_H_IP
    QVariant recordInfo; // RECORD_INFO
};

// Program-wide state, set at start-up, log-in and firm choice and read by every screen.
struct SessionState {
    QString institutionKind; // "SCHOOL" or "COLLEGE"
    int firmScopeMode = 0;   // 1: lists, searches and reports keep to the current firm
    int currentFirmId = 0;
    QString firmName, firmInitials, firmPrefix1, firmAddress1, firmAddress2, firmPhone1, firmPhone2;
    QString currentUserId; // USER_ID as its digits
    QString currentUserName;
    QString financialYearText;
    QDate financialYearStart, financialYearEnd;
    QString computerName;
    QString databaseServer;
    NumberingFlags numberingFlags;
    AuditStamp audit;
    // No value here hands a pick from one screen to another: a dialog gives
    // its pick back as a value and each screen keeps the keys it loaded.

    int currentUserIdNumber() const { return currentUserId.toInt(); }
};

SessionState& session();
// Puts every variable back to its start value (tests, log-in again).
void resetSession();

} // namespace telvo
