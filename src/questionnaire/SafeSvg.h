#pragma once

#include <QByteArray>

#include <optional>

namespace etikora {

// The SVG without what could reach outside the file or run: the doctype,
// scripts, foreign objects and every element that refers to anything but a
// place in the file itself or an embedded PNG or JPEG image (an image, a use
// or a link to a file or an address). Nothing is fetched while filtering;
// none when the bytes are not well-formed XML.
std::optional<QByteArray> safeSvg(const QByteArray &svg);

} // namespace etikora
