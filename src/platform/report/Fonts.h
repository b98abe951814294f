#pragma once
#include "platform/report/ReportLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <memory>
#include <vector>

namespace telvo::report {

// The font of a report element. Hinting is off so that text measures the same
// on the measuring device, the screen preview, the printer and the PDF.
QFont makeFont(const FontSpec& wanted);

// Measures text in millimetres for the layout, on a fixed high-resolution
// device, with one metrics object per font.
class Measurer {
public:
    Measurer();
    double width(const FontSpec& f, const QString& text);
    // Height of the text wrapped at the given width.
    double wrappedHeight(const FontSpec& f, const QString& text, double width, int alignFlags);
    double lineHeight(const FontSpec& f);
    // The text cut to the width with an ellipsis when it does not fit.
    QString elide(const FontSpec& f, const QString& text, double width);

private:
    static constexpr double kDpi = 1200.0;
    struct Font {
        std::shared_ptr<QFontMetricsF> metrics;
        double widestLatin1 = 0; // px: no Latin-1 character is wider
    };
    const Font& font(const FontSpec& f);
    const QFontMetricsF& metrics(const FontSpec& f) { return *font(f).metrics; }
    double toMm(double px) const { return px * 25.4 / kDpi; }
    double toPx(double mm) const { return mm * kDpi / 25.4; }
    QImage m_device;
    std::vector<std::pair<FontSpec, Font>> m_fonts; // a report uses a handful
};

} // namespace telvo::report
