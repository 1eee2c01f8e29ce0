// A product file in any form: loading it, the outline with its captions, the
// template check and the product information page, the page of every group
// and question as the main window shows them one after the other, and saving
// the document the pages may have added to, which must load again.

#include "FuzzCheck.h"
#include "base/AppError.h"
#include "document/ProductDocument.h"
#include "pages/InfoPage.h"
#include "pages/Pages.h"
#include "pages/TemplateCheck.h"
#include "questionnaire/ArtworkRecord.h"
#include "questionnaire/LabelPins.h"
#include "questionnaire/Outline.h"

#include <cstdint>
#include <cstdio>

using namespace etikora;

namespace {

const Page &head()
{
    static const Page page = loadHeadHtml(QStringLiteral(ETIKORA_DATA_DIR)).value();
    return page;
}

// The captions of the outline; a text that cannot be read fails the load.
bool buildCaptions(const OutlineIndex &outline)
{
    try {
        for (int g = 0; g < outline.groupCount(); ++g) {
            outlineCaption(outline.groupElement(g), g + 1);
            for (int q = 0; q < outline.questionCount(g); ++q)
                outlineCaption(outline.questionElement(g, q), q + 1);
        }
    } catch (const AppError &) {
        return false;
    }
    return true;
}

int itemCount(const OutlineIndex &outline)
{
    int items = 0;
    for (int g = 0; g < outline.groupCount(); ++g)
        items += 1 + outline.questionCount(g);
    return items;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ProductDocument document;
    try {
        document.loadFromBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)),
            QStringLiteral("fuzz.etk"));
    } catch (const AppError &) {
        return 0;
    }
    fuzzCheck(document.isOpen(), "a loaded document is not open");

    const OutlineIndex outline(document.documentElement());
    if (outline.groupCount() == 0 || !buildCaptions(outline))
        return 0;

    // The artwork and the pins are read as the panel and the report read
    // them: a damaged record is a message, never a crash.
    const ArtworkBytes artwork = decodeArtwork(document.documentElement());
    if (artwork.ok()) {
        const std::optional<ArtworkInfo> info = readArtworkInfo(document.documentElement());
        fuzzCheck(info && artwork.bytes.size() == info->size && info->size <= kMaxArtworkBytes,
            "an artwork is read at another size than the product states");
    } else {
        fuzzCheck(artwork.bytes.isEmpty(), "a refused artwork hands out bytes");
    }
    for (const NumberedPin &pin : numberedPins(outline))
        fuzzCheck(pin.pin.page >= 0, "a pin on a page before the first");

    // The template tool's check reads the same files; the product
    // information window lists the information fields.
    TemplateCheck(QStringLiteral("/opt/etikora/")).check(document.documentElement());
    buildInfoPageBody(document.documentElement());

    // Every item is shown once, in the order Dalej walks them; the window
    // keeps one stack of open lists for all its pages.
    QStringList listCloseTags;
    ItemPageBuilder builder(listCloseTags, QStringLiteral("/opt/etikora/"));
    const int items = itemCount(outline);
    int visited = 0;
    for (std::optional<OutlinePosition> position = OutlinePosition {}; position;
         position = outline.next(*position)) {
        ++visited;
        fuzzCheck(visited <= items, "the outline walk does not end");
        const XmlNode element = outline.element(*position);
        fuzzCheck(!element.isNull(), "an outline position has no element");
        try {
            const ItemPageBuilder::Result page = builder.build(element, numberingOf(*position));
            pageContentOf(buildPage(head(), page.body));
        } catch (const AppError &) {
            // The window reports a text it cannot read and shows no page.
        }
        fuzzCheck(listCloseTags.isEmpty(), "a list stays open after a page");
    }
    fuzzCheck(visited == items, "the outline walk skips items");

    // What is saved loads again, with the same outline.
    QByteArray saved;
    try {
        saved = document.serialize();
    } catch (const AppError &) {
        // An encoding that cannot be written back is reported when saving.
        return 0;
    }
    ProductDocument reloaded;
    try {
        reloaded.loadFromBytes(saved, QStringLiteral("saved.etk"));
    } catch (const AppError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        fuzzCheck(false, "a saved product does not load again");
    }
    const OutlineIndex reloadedOutline(reloaded.documentElement());
    fuzzCheck(itemCount(reloadedOutline) == items, "a saved product lost items");
    return 0;
}
