/*
 * Builds fonts from specs and measures text in millimetres against a one-pixel image that carries
 * the report's resolution, so results do not depend on a screen. Measuring calls go through one
 * cache of metrics per distinct spec, filled on first use; widths come in as millimetres and are
 * converted to pixels for Qt.
 */
#include "platform/report/Fonts.h"

#include <cmath>

namespace telvo::report {

QFont makeFont(const FontSpec& wanted) {
    QFont f(wanted.family.isEmpty() ? QStringLiteral("Noto Sans") : wanted.family);
    // Qt rejects point sizes of zero or less, so those become 9.
    f.setPointSizeF(wanted.size > 0 ? wanted.size : 9);
    f.setBold(wanted.bold);
    f.setItalic(wanted.italic);
    f.setUnderline(wanted.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

Measurer::Measurer() : m_device(1, 1, QImage::Format_Mono) {
    const int dpm = int(std::lround(kDpi / 0.0254));
    m_device.setDotsPerMeterX(dpm);
    m_device.setDotsPerMeterY(dpm);
}

const Measurer::Font& Measurer::font(const FontSpec& f) {
    for (const auto& [known, font] : m_fonts)
        if (known == f)
            return font;
    Font font;
    font.metrics = std::make_shared<QFontMetricsF>(makeFont(f), &m_device);
    // Codes 32 to 255 are measured once here, so elide() can bound a text's width by its length
    // alone.
    for (char16_t c = 32; c < 256; ++c)
        font.widestLatin1 = std::max(font.widestLatin1, font.metrics->horizontalAdvance(QChar(c)));
    m_fonts.emplace_back(f, font);
    return m_fonts.back().second;
}

double Measurer::width(const FontSpec& f, const QString& text) {
    return toMm(metrics(f).horizontalAdvance(text));
}

double Measurer::lineHeight(const FontSpec& f) {
    return toMm(metrics(f).height());
}

double Measurer::wrappedHeight(const FontSpec& f, const QString& text, double width, int alignFlags) {
    // The height of 1e9 leaves only the width to force line breaks.
    const QRectF r =
        metrics(f).boundingRect(QRectF(0, 0, toPx(width), 1e9), alignFlags | Qt::TextWordWrap, text);
    return toMm(r.height());
}

QString Measurer::elide(const FontSpec& f, const QString& text, double width) {
    const Font& font = this->font(f);
    const QFontMetricsF& fm = *font.metrics;
    const double px = toPx(width);
    // Most texts are far shorter than their box: skip the shaping for them.
    bool latin1 = true;
    // Control characters and codes above 255 were not measured for widestLatin1, so one of them
    // sends the text to full measuring.
    for (QChar c : text)
        if (c.unicode() > 255 || c.unicode() < 32) {
            latin1 = false;
            break;
        }
    // With a widest advance of 10 px, 12 characters need at most about 120 px and pass a 150 px
    // box unshaped; 20 characters give 200 and are measured.
    if (latin1 && text.size() * font.widestLatin1 <= px)
        return text;
    if (fm.horizontalAdvance(text) <= px)
        return text;
    return fm.elidedText(text, Qt::ElideRight, px);
}

} // namespace telvo::report
