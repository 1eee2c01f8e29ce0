#include "FileTiming.h"

#include "base/AppError.h"
#include "document/ProductDocument.h"
#include "document/XmlParser.h"

#include <QElapsedTimer>
#include <QFile>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <functional>

namespace etikora {

namespace {

double timedMs(const std::function<void()> &operation)
{
    QElapsedTimer clock;
    clock.start();
    operation();
    return double(clock.nsecsElapsed()) / 1e6;
}

void keepBest(double &best, double value)
{
    best = best < 0 ? value : std::min(best, value);
}

} // namespace

FileTimes timeFileOperations(const QString &file, const QString &folder, int runs)
{
    const QByteArray path = QFile::encodeName(file);
    const QString savedPath = folder + QStringLiteral("/saved.etk");
    const QByteArray barePath = QFile::encodeName(folder + QStringLiteral("/saved-bare.etk"));
    FileTimes times;
    try {
        for (int run = 0; run < runs; ++run) {
            // Both trees are freed outside the time.
            xmlDoc *bare = nullptr;
            keepBest(times.bareRead, timedMs([&] {
                bare = xmlReadFile(path.constData(), nullptr, kProductParseOptions);
            }));
            if (!bare)
                qFatal("libxml2 rejected %s", path.constData());
            xmlFreeDoc(bare);

            ProductDocument document;
            keepBest(times.documentLoad, timedMs([&] { document.load(file); }));

            xmlDoc *tree = document.documentElement().raw()->doc;
            keepBest(times.bareSave, timedMs([&] {
                if (xmlSaveFormatFileEnc(barePath.constData(), tree, "UTF-8", 1) < 0)
                    qFatal("libxml2 could not save %s", barePath.constData());
            }));
            qsizetype serialized = 0;
            keepBest(times.serialize, timedMs([&] {
                document.write([&serialized](QByteArrayView piece) {
                    serialized += piece.size();
                    return true;
                });
            }));
            if (serialized == 0)
                qFatal("the document serialized to nothing");
            keepBest(
                times.serializeToBytes, timedMs([&] { serialized = document.serialize().size(); }));
            keepBest(times.documentSave, timedMs([&] { document.save(savedPath); }));
        }
    } catch (const AppError &error) {
        qFatal("%s", qPrintable(error.message()));
    }
    QFile::remove(savedPath);
    QFile::remove(QFile::decodeName(barePath));
    return times;
}

} // namespace etikora
