/*
 * Combines two fixed product texts with support details read from the settings on each call, and
 * joins the product texts with session values for the caption.
 */
#include "app/ProductInfo.h"

#include "platform/core/Session.h"
#include "platform/core/Settings.h"

namespace telvo::app {

ProductInfo ProductInfo::projectDetails() {
    const auto& st = settings();
    ProductInfo p;
    p.productName = QStringLiteral("T E L V O");
    p.productVersion = QStringLiteral("VERSION - 1.0");
    p.contactPerson = st.value(QStringLiteral("SupportContactPerson"));
    p.contactNo = st.value(QStringLiteral("SupportPhone"));
    p.contactAddress1 = st.value(QStringLiteral("SupportAddress1"));
    p.contactAddress2 = st.value(QStringLiteral("SupportAddress2"));
    p.mailId1 = st.value(QStringLiteral("SupportMail1"));
    p.mailId2 = st.value(QStringLiteral("SupportMail2"));
    p.url1 = st.value(QStringLiteral("SupportUrl"));
    p.url2 = p.url1;
    return p;
}

// Firm and year are read at the call, so the session must hold both by then: "ABC" and "2024-25"
// give "T E L V O (VERSION - 1.0) ABC (2024-25)".
QString mainWindowCaption() {
    const ProductInfo p = ProductInfo::projectDetails();
    return p.productName + QStringLiteral(" (") + p.productVersion + QStringLiteral(") ") +
           session().firmName + QStringLiteral(" (") + session().financialYearText + QStringLiteral(")");
}

} // namespace telvo::app
