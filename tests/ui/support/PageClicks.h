#pragma once

#include "htmlview/HtmlView.h"

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

// Runs a script in the view's own script world and returns its result; an
// invalid value when none arrives within timeoutMs.
inline QVariant evaluate(
    const etikora::HtmlView *view, const QString &script, int timeoutMs = 20000)
{
    QVariant value;
    bool arrived = false;
    view->engineView()->page()->runJavaScript(
        script, QWebEngineScript::ApplicationWorld, [&](const QVariant &result) {
            value = result;
            arrived = true;
        });
    return QTest::qWaitFor([&] { return arrived; }, timeoutMs) ? value : QVariant();
}

// Clicks, with the mouse, the first link of the view's page for which the
// script expression condition, about the link `a`, holds.
inline bool clickLinkWhere(const etikora::HtmlView *view, const QString &condition)
{
    const QVariant centre = evaluate(view,
        QStringLiteral("(function () {"
                       "  var link = Array.from(document.querySelectorAll('a')).find("
                       "      function (a) { return %1; });"
                       "  if (!link) return null;"
                       "  link.scrollIntoView();"
                       "  var r = link.getBoundingClientRect();"
                       "  return [r.left + Math.min(r.width / 2, 8), r.top + r.height / 2];"
                       "})()")
            .arg(condition));
    const QVariantList point = centre.toList();
    QWidget *target = view->engineView()->focusProxy();
    if (point.size() != 2 || !target)
        return false;
    QTest::mouseClick(target, Qt::LeftButton, {},
        QPoint(qRound(point.at(0).toDouble()), qRound(point.at(1).toDouble())));
    return true;
}

// The link whose text is caption.
inline bool clickLink(const etikora::HtmlView *view, const QString &caption)
{
    return clickLinkWhere(view, QStringLiteral("a.textContent === '%1'").arg(caption));
}

// The link whose href is written as href.
inline bool clickLinkTo(const etikora::HtmlView *view, const QString &href)
{
    return clickLinkWhere(view, QStringLiteral("a.getAttribute('href') === '%1'").arg(href));
}

// The page's visible text, fetched from the view; empty when the view does
// not answer within timeoutMs, so callers poll again.
inline QString pageText(const etikora::HtmlView *view, int timeoutMs = 15000)
{
    QString text;
    bool done = false;
    view->fetchPlainText([&](const QString &t) {
        text = t;
        done = true;
    });
    return QTest::qWaitFor([&] { return done; }, timeoutMs) ? text : QString();
}
