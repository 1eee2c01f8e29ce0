#include "TextFile.h"

#include "AppError.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

QStringConverter::Encoding converterFor(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return QStringConverter::Utf8;
    case TextEncoding::Utf16LE:
        return QStringConverter::Utf16LE;
    case TextEncoding::Utf16BE:
        return QStringConverter::Utf16BE;
    case TextEncoding::System:
        break;
    }
    return QStringConverter::System;
}

} // namespace

QString decodeText(const QByteArray &bytes, TextEncoding *found)
{
    TextEncoding encoding = TextEncoding::System;
    qsizetype markLength = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding = TextEncoding::Utf8;
        markLength = 3;
    } else if (bytes.startsWith("\xFF\xFE")) {
        encoding = TextEncoding::Utf16LE;
        markLength = 2;
    } else if (bytes.startsWith("\xFE\xFF")) {
        encoding = TextEncoding::Utf16BE;
        markLength = 2;
    }
    if (found)
        *found = encoding;
    QStringDecoder decoder(converterFor(encoding), QStringConverter::Flag::Stateless);
    return decoder.decode(QByteArrayView(bytes).sliced(markLength));
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

TextLines readTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(QStringLiteral("Nie można otworzyć pliku \"%1\": %2")
                           .arg(QFileInfo(path).absoluteFilePath(), file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw AppError(QStringLiteral("Nie można odczytać pliku \"%1\": %2")
                           .arg(QFileInfo(path).absoluteFilePath(), file.errorString()));
    }
    TextLines result;
    result.lines = splitLines(decodeText(bytes, &result.encoding));
    return result;
}

QByteArray encodeLines(const QStringList &lines, TextEncoding encoding)
{
    QByteArray bytes;
    switch (encoding) {
    case TextEncoding::Utf8:
        bytes = "\xEF\xBB\xBF";
        break;
    case TextEncoding::Utf16LE:
        bytes = "\xFF\xFE";
        break;
    case TextEncoding::Utf16BE:
        bytes = "\xFE\xFF";
        break;
    case TextEncoding::System:
        break;
    }
    QStringEncoder encoder(converterFor(encoding), QStringConverter::Flag::Stateless);
    for (const QString &line : lines) {
        bytes += encoder.encode(line);
        bytes += encoder.encode(QStringLiteral("\r\n"));
    }
    return bytes;
}

QByteArray charsetName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return "utf-8";
    case TextEncoding::Utf16LE:
        return "utf-16le";
    case TextEncoding::Utf16BE:
        return "utf-16be";
    case TextEncoding::System:
        break;
    }
    const auto name = QStringConverter::nameForEncoding(QStringConverter::System);
    return name ? QByteArray(name).toLower() : QByteArray("utf-8");
}
