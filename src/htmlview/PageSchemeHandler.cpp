#include "PageSchemeHandler.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace etikora {

PageSchemeHandler::PageSchemeHandler(QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
{ }

QByteArray PageSchemeHandler::schemeName()
{
    return QByteArrayLiteral("etikora-page");
}

void PageSchemeHandler::registerScheme()
{
    QWebEngineUrlScheme scheme(schemeName());
    // With a host, every page of the views has one origin, etikora-page://view.
    // Each page of a path-only scheme would be an origin of its own, and the
    // engine builds a new render widget and graphics context for every new
    // origin a view shows.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Our pages are local content: with LocalAccessAllowed (and the profile's
    // LocalContentCanAccessFileUrls) they may show pictures and style sheets
    // from the application folder through file: addresses.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed
        | QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl PageSchemeHandler::pageUrl(quint64 viewKey, quint64 generation)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(schemeName()));
    url.setHost(QStringLiteral("view"));
    url.setPath(QStringLiteral("/%1/%2").arg(viewKey).arg(generation));
    return url;
}

quint64 PageSchemeHandler::viewKeyOf(const QUrl &url, bool *ok)
{
    return url.path().section(QLatin1Char('/'), 1, 1).toULongLong(ok);
}

void PageSchemeHandler::offer(
    const QUrl &url, const QByteArray &bytes, const QByteArray &contentType)
{
    bool ok = false;
    const quint64 key = viewKeyOf(url, &ok);
    if (ok)
        m_offers.insert(key, Offer { url, bytes, contentType });
}

void PageSchemeHandler::withdraw(quint64 viewKey)
{
    m_offers.remove(viewKey);
}

void PageSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    bool ok = false;
    const quint64 key = viewKeyOf(job->requestUrl(), &ok);
    const auto found = ok ? m_offers.constFind(key) : m_offers.constEnd();
    // Only the latest page of a view is served: a request for an older one
    // belongs to a load that a newer page has already replaced.
    if (found == m_offers.constEnd()
        || found->url != job->requestUrl().adjusted(QUrl::RemoveFragment)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto *buffer = new QBuffer(job);
    buffer->setData(found->bytes);
    buffer->open(QIODevice::ReadOnly);
    job->reply(found->contentType, buffer);
}

namespace {

bool isUtf16(const QByteArray &charset)
{
    return charset == "utf-16le" || charset == "utf-16be" || charset == "utf-16";
}

// Finds "<name" as a whole tag name in the lower-case ASCII shadow of a page
// and returns the position after the tag's closing ">", or -1.
qsizetype afterTag(const QByteArray &shadow, const QByteArray &name)
{
    const QByteArray open = '<' + name;
    qsizetype from = 0;
    while ((from = shadow.indexOf(open, from)) >= 0) {
        const qsizetype next = from + open.size();
        const char follower = next < shadow.size() ? shadow.at(next) : '\0';
        if (follower == '>' || follower == '/' || follower == ' ' || follower == '\t'
            || follower == '\r' || follower == '\n' || follower == '\f') {
            const qsizetype close = shadow.indexOf('>', next);
            return close < 0 ? -1 : close + 1;
        }
        from = next;
    }
    return -1;
}

} // namespace

QByteArray withBaseElement(const QByteArray &bytes, const QByteArray &charset, const QUrl &baseUrl)
{
    const QString element = QStringLiteral("<base href=\"%1\">")
                                .arg(QString::fromLatin1(baseUrl.toEncoded()).toHtmlEscaped());

    // The tags looked for are ASCII, so the search runs on a shadow of the
    // page with one lower-case byte per code unit; non-ASCII units become
    // zero bytes. The page's own bytes are never re-encoded.
    const bool wide = isUtf16(charset);
    const bool bigEndian = charset == "utf-16be"
        || (charset == "utf-16" && bytes.startsWith(QByteArrayLiteral("\xFE\xFF")));
    QByteArray shadow;
    if (wide) {
        shadow.resize(bytes.size() / 2);
        for (qsizetype i = 0; i < shadow.size(); ++i) {
            const uchar high = uchar(bytes.at(2 * i + (bigEndian ? 0 : 1)));
            const uchar low = uchar(bytes.at(2 * i + (bigEndian ? 1 : 0)));
            shadow[i] = high == 0 && low < 0x80 ? char(low) : '\0';
        }
    } else {
        shadow = bytes;
    }
    shadow = shadow.toLower();

    qsizetype at = afterTag(shadow, "head");
    if (at < 0)
        at = afterTag(shadow, "html");
    if (at < 0)
        at = afterTag(shadow, "!doctype");
    if (at < 0) {
        // Before everything, but after the byte-order mark.
        if (wide)
            at = shadow.isEmpty() || shadow.at(0) != '\0' ? 0 : 1;
        else
            at = shadow.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    }

    QByteArray encoded;
    if (wide) {
        for (const QChar c : element) {
            const char low = char(c.unicode() & 0xFF);
            const char high = char(c.unicode() >> 8);
            encoded.append(bigEndian ? high : low).append(bigEndian ? low : high);
        }
    } else {
        encoded = element.toLatin1();
    }

    QByteArray result = bytes;
    result.insert(wide ? 2 * at : at, encoded);
    return result;
}

} // namespace etikora
