#include "ProductOverviewReader.h"

#include "Schema.h"

#include "document/XmlParser.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <libxml/xmlreader.h>

#include <algorithm>
#include <memory>

namespace etikora {

namespace {

constexpr qint64 kMebibyte = 1024LL * 1024;

struct TextReaderDeleter
{
    void operator()(xmlTextReader *reader) const { xmlFreeTextReader(reader); }
};

using TextReaderPtr = std::unique_ptr<xmlTextReader, TextReaderDeleter>;

// Runs inside libxml2, so it must not throw: it keeps the first error.
void keepFirstError(void *userData, xmlErrorPtr error)
{
    auto *message = static_cast<QString *>(userData);
    if (message->isEmpty() && error && error->level >= XML_ERR_ERROR) {
        *message = QStringLiteral("%1 (wiersz %2)")
                       .arg(QString::fromUtf8(error->message ? error->message : "").simplified())
                       .arg(error->line);
    }
}

QString attribute(xmlTextReader *reader, QLatin1StringView name)
{
    const QByteArray utf8(name.data(), name.size());
    const XmlCharPtr value(xmlTextReaderGetAttribute(reader, xmlText(utf8)));
    return fromXml(value.get());
}

// The first line of an information field's value, without blanks at its ends.
QString firstLineOf(const QString &value)
{
    qsizetype end = 0;
    while (end < value.size() && value.at(end) != u'\r' && value.at(end) != u'\n')
        ++end;
    return value.left(end).trimmed();
}

bool named(xmlTextReader *reader, QLatin1StringView name)
{
    const xmlChar *own = xmlTextReaderConstName(reader);
    return own && name == QLatin1StringView(reinterpret_cast<const char *>(own));
}

// Reads the content of the open file; returns the error, empty on success.
QString readContent(QFile &file, ProductOverviewRow &row)
{
    QString problem;
    TextReaderPtr reader(xmlReaderForFd(
        file.handle(), QFile::encodeName(row.path).constData(), nullptr, kProductParseOptions));
    if (!reader)
        return QStringLiteral("Brak pamięci do odczytu pliku");
    xmlTextReaderSetStructuredErrorHandler(reader.get(), keepFirstError, &problem);

    int groups = 0;
    QString firstFilled;
    QString productName;
    bool rootSeen = false;
    int result = xmlTextReaderRead(reader.get());
    while (result == 1) {
        const int type = xmlTextReaderNodeType(reader.get());
        if (type == XML_READER_TYPE_DOCUMENT_TYPE)
            return QStringLiteral("Plik deklaruje typ dokumentu, a plik produktu go nie zawiera");
        if (type != XML_READER_TYPE_ELEMENT) {
            result = xmlTextReaderRead(reader.get());
            continue;
        }
        const int depth = xmlTextReaderDepth(reader.get());
        if (depth == 0) {
            rootSeen = true;
            row.edition = attribute(reader.get(), Schema::kQuestionnaireEdition);
            result = xmlTextReaderRead(reader.get());
            continue;
        }
        if (depth == 1) {
            const QString infoName = attribute(reader.get(), Schema::kInfoName);
            const QString value = attribute(reader.get(), Schema::kInfoValue).trimmed();
            if (!infoName.isEmpty() && !value.isEmpty()) {
                if (firstFilled.isEmpty())
                    firstFilled = firstLineOf(value);
                if (productName.isEmpty() && infoName.startsWith(u"Nazwa", Qt::CaseInsensitive))
                    productName = firstLineOf(value);
            }
            if (named(reader.get(), Schema::kGroup)) {
                ++groups;
                result = xmlTextReaderRead(reader.get());
                continue;
            }
            if (named(reader.get(), Schema::kArtwork))
                row.hasArtwork = true;
            // Nothing inside another element matters to the row.
            result = xmlTextReaderNext(reader.get());
            continue;
        }
        if (depth == 2 && named(reader.get(), Schema::kQuestion))
            countAnswer(row.counts, answerKindOf(attribute(reader.get(), Schema::kAnswer)));
        // A question's text and remarks, and whatever else lies below a
        // group, are passed over.
        result = xmlTextReaderNext(reader.get());
    }
    if (result < 0 || !problem.isEmpty())
        return problem.isEmpty() ? QStringLiteral("Plik nie jest poprawnym dokumentem XML")
                                 : problem;
    if (!rootSeen || groups == 0)
        return QStringLiteral("Plik nie zawiera żadnej grupy pytań – to nie jest produkt");
    row.name = productName.isEmpty() ? firstFilled : productName;
    return QString();
}

} // namespace

ProductOverviewRow readProductOverviewRow(const QString &path)
{
    ProductOverviewRow row;
    const QFileInfo info(path);
    row.path = info.absoluteFilePath();
    // The type is known before the file is opened: opening a FIFO would wait
    // for a writer.
    if (!info.exists()) {
        row.error = info.isSymLink()
            ? QStringLiteral("Dowiązanie symboliczne nie prowadzi do pliku")
            : QStringLiteral("Plik nie istnieje");
        return row;
    }
    if (!info.isFile()) {
        row.error = QStringLiteral("To nie jest zwykły plik");
        return row;
    }
    row.lastSaved = info.lastModified();
    if (info.size() > kOverviewMaxFileSize) {
        row.error = QStringLiteral("Plik ma %1 MB, więcej niż %2 MB, które może mieć produkt")
                        .arg(info.size() / kMebibyte)
                        .arg(kOverviewMaxFileSize / kMebibyte);
        return row;
    }
    QFile file(row.path);
    if (!file.open(QIODevice::ReadOnly)) {
        row.error = QStringLiteral("Nie można otworzyć pliku: %1").arg(file.errorString());
        return row;
    }
    row.error = readContent(file, row);
    return row;
}

QStringList productFilesIn(const QString &folder, bool recursive)
{
    QStringList files;
    QDirIterator it(folder, { QStringLiteral("*.etk") },
        QDir::Files | QDir::System | QDir::NoDotAndDotDot,
        recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext())
        files.append(it.next());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace etikora
