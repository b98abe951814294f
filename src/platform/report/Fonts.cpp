#include "platform/report/Fonts.h"

#include <cmath>

namespace telvo::report {

QFont makeFont(const FontSpec& spec) {
    QFont f(spec.family.isEmpty() ? QStringLiteral("Noto Sans") : spec.family);
    f.setPointSizeF(spec.size > 0 ? spec.size : 9);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

Measurer::Measurer() : m_device(1, 1, QImage::Format_Mono) {
    const int dpm = int(std::lround(kDpi / 0.0254));
    m_device.setDotsPerMeterX(dpm);
    m_device.setDotsPerMeterY(dpm);
}

const QFontMetricsF& Measurer::metrics(const FontSpec& f) {
    const QString key =
        QStringLiteral("%1|%2|%3%4%5").arg(f.family).arg(f.size).arg(f.bold).arg(f.italic).arg(f.underline);
    auto it = m_metrics.find(key);
    if (it == m_metrics.end())
        it = m_metrics.insert(key, std::make_shared<QFontMetricsF>(makeFont(f), &m_device));
    return **it;
}

double Measurer::width(const FontSpec& f, const QString& text) {
    return toMm(metrics(f).horizontalAdvance(text));
}

double Measurer::lineHeight(const FontSpec& f) {
    return toMm(metrics(f).height());
}

double Measurer::wrappedHeight(const FontSpec& f, const QString& text, double width, int alignFlags) {
    const QRectF r =
        metrics(f).boundingRect(QRectF(0, 0, toPx(width), 1e9), alignFlags | Qt::TextWordWrap, text);
    return toMm(r.height());
}

QString Measurer::elide(const FontSpec& f, const QString& text, double width) {
    const QFontMetricsF& fm = metrics(f);
    const double px = toPx(width);
    // Most texts are far shorter than their box: skip the shaping for them.
    if (text.size() * fm.maxWidth() <= px)
        return text;
    if (fm.horizontalAdvance(text) <= px)
        return text;
    return fm.elidedText(text, Qt::ElideRight, px);
}

} // namespace telvo::report
