#include "PageBody.h"

#include <QString>

namespace etikora {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// The end of the tag that starts at `from` (its ">"), past quoted values.
qsizetype tagEnd(QStringView text, qsizetype from)
{
    QChar quote;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            return i;
        }
    }
    return -1;
}

// Whether something opened in `before` is still open at its end: a comment,
// or an element whose content the parser reads as text.
bool leavesTextOpen(QStringView before)
{
    const auto lastOf = [before](QLatin1StringView what) {
        return before.lastIndexOf(what, -1, Qt::CaseInsensitive);
    };
    if (lastOf(QLatin1StringView("<!--")) > lastOf(QLatin1StringView("-->")))
        return true;
    static const char *const rawText[] = { "style", "script", "title", "textarea", "noscript",
        "xmp", "iframe", "noembed", "noframes", "template" };
    for (const char *name : rawText) {
        const QString open = QStringLiteral("<") + QLatin1StringView(name);
        const QString close = QStringLiteral("</") + QLatin1StringView(name);
        if (before.lastIndexOf(open, -1, Qt::CaseInsensitive)
            > before.lastIndexOf(close, -1, Qt::CaseInsensitive))
            return true;
    }
    return before.contains(QLatin1StringView("<plaintext"), Qt::CaseInsensitive);
}

} // namespace

PageBodyParts findPageBody(QStringView text)
{
    PageBodyParts parts;
    qsizetype start = -1;
    for (qsizetype from = 0;;) {
        start = text.indexOf(QLatin1StringView("<body"), from, Qt::CaseInsensitive);
        if (start < 0)
            return parts;
        const qsizetype after = start + 5;
        if (after < text.size()
            && (isBlank(text.at(after)) || text.at(after) == u'>' || text.at(after) == u'/')
            && !leavesTextOpen(text.first(start)))
            break;
        from = after;
    }
    const qsizetype end = tagEnd(text, start + 5);
    if (end < 0)
        return parts;
    const qsizetype close = text.lastIndexOf(QLatin1StringView("</body"), -1, Qt::CaseInsensitive);
    if (close <= end)
        return parts;
    parts.contentStart = end + 1;
    parts.contentEnd = close;
    return parts;
}

} // namespace etikora
