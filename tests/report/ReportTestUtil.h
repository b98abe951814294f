#pragma once
#include "platform/report/PageModel.h"
#include "platform/report/Report.h"
#include "platform/report/frmReport.h"

#include <QApplication>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QRegularExpression>
#include <QStringList>

namespace telvo::test {

// Pages of a PDF file, counted from its page objects.
inline int pdfPageCount(const QByteArray& pdf) {
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    return int(QString::fromLatin1(pdf).count(page));
}

// True when the needles appear in the list in this order (other texts may lie between).
inline bool inOrder(const QStringList& texts, const QStringList& needles, QString* missing = nullptr) {
    qsizetype at = 0;
    for (const QString& n : needles) {
        at = texts.indexOf(n, at);
        if (at < 0) {
            if (missing)
                *missing = n;
            return false;
        }
        ++at;
    }
    return true;
}

inline QByteArray pngBytes(const QColor& colour, const QSize& size = QSize(30, 40)) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

inline std::vector<const report::PageItem*> itemsOf(const report::Page& page, report::PageItem::Kind kind) {
    std::vector<const report::PageItem*> out;
    for (const report::PageItem& it : page.items)
        if (it.kind == kind)
            out.push_back(&it);
    return out;
}

// The report window on screen (nullptr when none is).
inline report::frmReport* openReportWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<report::frmReport*>(w); f && !f->isHidden())
            return f;
    return nullptr;
}

// With TELVO_REPORT_OUT set, a test leaves its report there as PDF for checking by eye.
inline void keepForEye(report::Report& r, const QString& name) {
    const QString dir = qEnvironmentVariable("TELVO_REPORT_OUT");
    if (!dir.isEmpty())
        r.writePdf(dir + QLatin1Char('/') + name + QStringLiteral(".pdf"));
}

} // namespace telvo::test
