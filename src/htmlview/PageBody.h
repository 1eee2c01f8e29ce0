#pragma once

#include <QStringView>

namespace etikora {

// Where the content of a page's body lies in the page's text: after the body's
// start tag and before the last "</body". Two pages whose texts agree outside
// of it are parsed alike up to the body's content, so one can take the other's
// place by its body's content alone.
struct PageBodyParts
{
    qsizetype contentStart = -1;
    qsizetype contentEnd = -1;

    bool isValid() const { return contentStart >= 0 && contentEnd >= contentStart; }
};

// Finds the body's start tag (the first "<body", in any case, followed by a
// blank, "/" or ">", that no comment or element of raw text — style, script,
// title, textarea … — left open before it turns into text; read to its ">"
// past quoted attribute values) and the last "</body". Invalid when either is
// missing.
PageBodyParts findPageBody(QStringView text);

} // namespace etikora
