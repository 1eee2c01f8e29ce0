#include "pages/Markup.h"

#include <QDir>
#include <QTest>

using namespace etikora;

Q_DECLARE_METATYPE(NumberingContext)

namespace {

const QString kAppDir = QStringLiteral("/prog/");

// The full path the markup writes for a picture of the img folder.
QString imagePath(const QString &appDir, const QString &file)
{
    return appDir + QStringLiteral("img") + QDir::separator() + file;
}

QString imageTag(const QString &appDir, const QString &file)
{
    return QStringLiteral("<img src='") + imagePath(appDir, file) + QStringLiteral("'/>");
}

NumberingContext numbering(int position, int level = 1, int parentPosition = 0)
{
    return NumberingContext { position, level, parentPosition };
}

} // namespace

class MarkupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void prepareTextLines_data();
    void prepareTextLines();
    void renderTextLines_data();
    void renderTextLines();
    void manyNestedOpeningsKeepTheLineShort();
    void closeListsStopsWhenNoListIsOpen();
    void renderingLeavesOtherListsOfTheStackAlone();
};

void MarkupTest::prepareTextLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("first line becomes an item whatever it holds")
        << QStringList { QStringLiteral("Title"), QStringLiteral("Body") }
        << QStringList { QStringLiteral("  - Title"), QStringLiteral("Body") };
    QTest::newRow("empty first line is prefixed too")
        << QStringList { QString() } << QStringList { QStringLiteral("  - ") };
    QTest::newRow("first line already a marker line is prefixed again")
        << QStringList { QStringLiteral("- a") } << QStringList { QStringLiteral("  - - a") };
    QTest::newRow("marker lines after the first get two spaces")
        << QStringList { QStringLiteral("T"), QStringLiteral("- a"), QStringLiteral("  * b"),
               QStringLiteral("\t- c") }
        << QStringList { QStringLiteral("  - T"), QStringLiteral("  - a"),
               QStringLiteral("    * b"), QStringLiteral("  \t- c") };
    QTest::newRow("marker without a following word is left alone")
        << QStringList { QStringLiteral("T"), QStringLiteral("- "), QStringLiteral("-x"),
               QStringLiteral("*"), QStringLiteral("a - b") }
        << QStringList { QStringLiteral("  - T"), QStringLiteral("- "), QStringLiteral("-x"),
               QStringLiteral("*"), QStringLiteral("a - b") };
    QTest::newRow("no-break space is not a blank")
        << QStringList { QStringLiteral("T"), QStringLiteral("\u00a0- a") }
        << QStringList { QStringLiteral("  - T"), QStringLiteral("\u00a0- a") };
}

void MarkupTest::prepareTextLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, expected);

    MarkupRenderer::prepareTextLines(lines);
    QCOMPARE(lines, expected);
}

void MarkupTest::renderTextLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("prepare");
    QTest::addColumn<NumberingContext>("numbering");
    QTest::addColumn<QString>("appDir");
    QTest::addColumn<QStringList>("expected");

    const auto row
        = [](const char *name, const QStringList &lines, TextRole role, const QStringList &expected,
              NumberingContext context = numbering(0), const QString &appDir = kAppDir) {
              QTest::newRow(name) << lines << int(role) << (role != RemarkText) << context << appDir
                                  << expected;
          };

    row("worked example: question text",
        { QStringLiteral("Name of the food[P1]"),
            QStringLiteral("The name must appear on the label."),
            QStringLiteral("- in the sales description"),
            QStringLiteral("  - on the front [G:front.png]"), QStringLiteral("  - on the back"),
            QStringLiteral("- in the list of ingredients"),
            QStringLiteral("See [D:rules.pdf|the regulation].") },
        QuestionText,
        { QStringLiteral("<ol class='question ol1' start='3'>"),
            QStringLiteral("  <li>Name of the food<a href='#P1'class='przypis'>1</a></li>"),
            QStringLiteral("</ol>"), QStringLiteral("<p>The name must appear on the label.</p>"),
            QStringLiteral("<ol class='question ol1' start='3'>"),
            QStringLiteral("  <li>in the sales description</li>"),
            QStringLiteral("  <ol class='ol2'>"),
            QStringLiteral("    <li>on the front ") + imageTag(kAppDir, QStringLiteral("front.png"))
                + QStringLiteral("</li>"),
            QStringLiteral("    <li>on the back</li>"), QStringLiteral("  </ol>"),
            QStringLiteral("  <li>in the list of ingredients</li>"), QStringLiteral("</ol>"),
            QStringLiteral("<p>See ") + imageTag(kAppDir, QStringLiteral("dokument.png"))
                + QStringLiteral("<a href='#D:rules.pdf'>the regulation</a>.</p>") },
        numbering(2, 1, 7));

    const QStringList groupLines { QStringLiteral("Labelling of the name"),
        QStringLiteral("Answer the questions below."), QStringLiteral("  * first hint"),
        QStringLiteral("  * second hint") };
    const QStringList groupOutput { QStringLiteral("<ol class='group' start='5'>"),
        QStringLiteral("  <li>Labelling of the name</li>"), QStringLiteral("</ol>"),
        QStringLiteral("<p>Answer the questions below.</p>"), QStringLiteral("<ul>"),
        QStringLiteral("    <li>first hint</li>"), QStringLiteral("    <li>second hint</li>"),
        QStringLiteral("</ul>") };
    row("worked example: group text of the selected group", groupLines, GroupText, groupOutput,
        numbering(4, 0));
    row("worked example: group text as header of a question page", groupLines, GroupText,
        groupOutput, numbering(2, 1, 4));

    row("worked example: remark text",
        { QStringLiteral("Correct the label."), QStringLiteral("- not indented"),
            QStringLiteral("  - two spaces"), QStringLiteral("    * four spaces"),
            QStringLiteral("Last line") },
        RemarkText,
        { QStringLiteral("<p>Correct the label.</p>"), QStringLiteral("<p>- not indented</p>"),
            QStringLiteral("<ol class='ol2'>"), QStringLiteral("  <li>two spaces</li>"),
            QStringLiteral("  <ul>"), QStringLiteral("    <li>four spaces</li>"),
            QStringLiteral("  </ul>"), QStringLiteral("</ol>"),
            QStringLiteral("<p>Last line</p>") });

    row("empty text has no lines", {}, QuestionText, {});
    row("empty first line is a paragraph of its prefix", { QString(), QStringLiteral("x") },
        QuestionText, { QStringLiteral("<p>  - </p>"), QStringLiteral("<p>x</p>") });
    row("empty line closes the open lists",
        { QStringLiteral("Title"), QStringLiteral("  - deep"), QString(), QStringLiteral("- a") },
        QuestionText,
        { QStringLiteral("<ol class='question ol1' start='1'>"), QStringLiteral("  <li>Title</li>"),
            QStringLiteral("  <ol class='ol2'>"), QStringLiteral("    <li>deep</li>"),
            QStringLiteral("  </ol>"), QStringLiteral("</ol>"), QStringLiteral("<p></p>"),
            QStringLiteral("<ol class='question ol1' start='1'>"), QStringLiteral("  <li>a</li>"),
            QStringLiteral("</ol>") });
    row("marker without a word or a space is a paragraph",
        { QStringLiteral("- "), QStringLiteral("-x"), QStringLiteral("  -x"),
            QStringLiteral("  *") },
        RemarkText,
        { QStringLiteral("<p>- </p>"), QStringLiteral("<p>-x</p>"), QStringLiteral("<p>  -x</p>"),
            QStringLiteral("<p>  *</p>") });
    row("odd indentation keeps the extra blank in the item",
        { QStringLiteral("   - three spaces") }, RemarkText,
        { QStringLiteral("<ol class='ol2'>"), QStringLiteral("  <li> three spaces</li>"),
            QStringLiteral("</ol>") });
    row("tabs and control characters count as blanks",
        { QStringLiteral("\t\t- tab"), QStringLiteral("\x01\x02\x03\x04* ctl") }, RemarkText,
        { QStringLiteral("<ol class='ol2'>"), QStringLiteral("  <li>tab</li>"),
            QStringLiteral("  <ul>"), QStringLiteral("    <li>ctl</li>"), QStringLiteral("  </ul>"),
            QStringLiteral("</ol>") });
    row("no-break space does not indent", { QStringLiteral("\u00a0\u00a0- a") }, RemarkText,
        { QStringLiteral("<p>\u00a0\u00a0- a</p>") });
    row("list reaching the end of the text is closed",
        { QStringLiteral("A"), QStringLiteral("  - b"), QStringLiteral("- c") }, QuestionText,
        { QStringLiteral("<ol class='question ol1' start='1'>"), QStringLiteral("  <li>A</li>"),
            QStringLiteral("  <ol class='ol2'>"), QStringLiteral("    <li>b</li>"),
            QStringLiteral("  </ol>"), QStringLiteral("  <li>c</li>"), QStringLiteral("</ol>") });
    row("bullet at the depth of a numbered list joins it",
        { QStringLiteral("Title"), QStringLiteral("- one"), QStringLiteral("* star") },
        QuestionText,
        { QStringLiteral("<ol class='question ol1' start='1'>"), QStringLiteral("  <li>Title</li>"),
            QStringLiteral("  <li>one</li>"), QStringLiteral("  <li>star</li>"),
            QStringLiteral("</ol>") });
    row("bullet after a paragraph opens a plain list",
        { QStringLiteral("Title"), QStringLiteral("Para"), QStringLiteral("* a") }, QuestionText,
        { QStringLiteral("<ol class='question ol1' start='1'>"), QStringLiteral("  <li>Title</li>"),
            QStringLiteral("</ol>"), QStringLiteral("<p>Para</p>"), QStringLiteral("<ul>"),
            QStringLiteral("  <li>a</li>"), QStringLiteral("</ul>") });
    row("deep question item after a paragraph opens an unnumbered list",
        { QStringLiteral("Title"), QStringLiteral("Para"), QStringLiteral("  - deep") },
        QuestionText,
        { QStringLiteral("<ol class='question ol1' start='1'>"), QStringLiteral("  <li>Title</li>"),
            QStringLiteral("</ol>"), QStringLiteral("<p>Para</p>"),
            QStringLiteral("<ol class='ol2'>"), QStringLiteral("    <li>deep</li>"),
            QStringLiteral("</ol>") });
    row("remark lists are one class level deeper",
        { QStringLiteral("  - a"), QStringLiteral("    - b") }, RemarkText,
        { QStringLiteral("<ol class='ol2'>"), QStringLiteral("  <li>a</li>"),
            QStringLiteral("  <ol class='ol3'>"), QStringLiteral("    <li>b</li>"),
            QStringLiteral("  </ol>"), QStringLiteral("</ol>") });
    row("group lists carry the start number at every depth",
        { QStringLiteral("G"), QStringLiteral("  - sub") }, GroupText,
        { QStringLiteral("<ol class='group' start='2'>"), QStringLiteral("  <li>G</li>"),
            QStringLiteral("  <ol class='group' start='2'>"), QStringLiteral("    <li>sub</li>"),
            QStringLiteral("  </ol>"), QStringLiteral("</ol>") },
        numbering(1, 0));
    row("depth jump opens a single list",
        { QStringLiteral("  - a"), QStringLiteral("      - b"), QStringLiteral("    - c") },
        RemarkText,
        { QStringLiteral("<ol class='ol2'>"), QStringLiteral("  <li>a</li>"),
            QStringLiteral("  <ol class='ol4'>"), QStringLiteral("      <li>b</li>"),
            QStringLiteral("  </ol>"), QStringLiteral("    <li>c</li>"), QStringLiteral("</ol>") });

    row("several footnotes in a line are all replaced", { QStringLiteral("[P1][P2] z") },
        RemarkText,
        { QStringLiteral("<p><a href='#P1'class='przypis'>1</a><a href='#P2'class='przypis'>2</a> "
                         "z</p>") });
    row("empty footnote key", { QStringLiteral("[P]") }, RemarkText,
        { QStringLiteral("<p><a href='#P'class='przypis'></a></p>") });
    row("footnote keys are any text, and only upper-case P counts",
        { QStringLiteral("[Pxyz] w"), QStringLiteral("[p6] v") }, RemarkText,
        { QStringLiteral("<p><a href='#Pxyz'class='przypis'>xyz</a> w</p>"),
            QStringLiteral("<p>[p6] v</p>") });
    row("unterminated token stays text", { QStringLiteral("[P5"), QStringLiteral("[G:a.png") },
        RemarkText, { QStringLiteral("<p>[P5</p>"), QStringLiteral("<p>[G:a.png</p>") });
    row("closing bracket before a token keeps it as text", { QStringLiteral("q] [P4]") },
        RemarkText, { QStringLiteral("<p>q] [P4]</p>") });
    row("footnote after an image stays text", { QStringLiteral("[G:a.png] then [P3]") }, RemarkText,
        { QStringLiteral("<p>") + imageTag(kAppDir, QStringLiteral("a.png"))
            + QStringLiteral(" then [P3]</p>") });
    row("image after a document link stays text", { QStringLiteral("[D:x.pdf|X] [G:b.png]") },
        RemarkText,
        { QStringLiteral("<p>") + imageTag(kAppDir, QStringLiteral("dokument.png"))
            + QStringLiteral("<a href='#D:x.pdf'>X</a> [G:b.png]</p>") });
    row("document link after an image is replaced", { QStringLiteral("[G:b.png] [D:x.pdf|X]") },
        RemarkText,
        { QStringLiteral("<p>") + imageTag(kAppDir, QStringLiteral("b.png")) + QStringLiteral(" ")
            + imageTag(kAppDir, QStringLiteral("dokument.png"))
            + QStringLiteral("<a href='#D:x.pdf'>X</a></p>") });
    row("document link without a bar has the inner text as title",
        { QStringLiteral("[D:f.pdf] x") }, RemarkText,
        { QStringLiteral("<p>") + imageTag(kAppDir, QStringLiteral("dokument.png"))
            + QStringLiteral("<a href='#D:'>f.pdf</a> x</p>") });
    row("document title keeps later bars", { QStringLiteral("[D:a|b|c]") }, RemarkText,
        { QStringLiteral("<p>") + imageTag(kAppDir, QStringLiteral("dokument.png"))
            + QStringLiteral("<a href='#D:a'>b|c</a></p>") });
    row("footnote key holding the opening sequence is scanned again", { QStringLiteral("[P[P]x]") },
        RemarkText,
        { QStringLiteral("<p><a href='#P<a href='#P'class='przypis'>[P</a>x'class='przypis'>'class="
                         "'przypis'>[P</a>x</a></p>") });
    row("token starting the first line of a question makes an item",
        { QStringLiteral("[G:logo.png] Title"), QStringLiteral("[P1] note") }, QuestionText,
        { QStringLiteral("<ol class='question ol1' start='1'>"),
            QStringLiteral("  <li>") + imageTag(kAppDir, QStringLiteral("logo.png"))
                + QStringLiteral(" Title</li>"),
            QStringLiteral("</ol>"),
            QStringLiteral("<p><a href='#P1'class='przypis'>1</a> note</p>") });
    row("token inside an item is replaced before the list handling",
        { QStringLiteral("  - see [P2]") }, RemarkText,
        { QStringLiteral("<ol class='ol2'>"),
            QStringLiteral("  <li>see <a href='#P2'class='przypis'>2</a></li>"),
            QStringLiteral("</ol>") });
    row("html and entities pass unescaped", { QStringLiteral("a < b &amp; <b>c</b>") }, RemarkText,
        { QStringLiteral("<p>a < b &amp; <b>c</b></p>") });

    const QString oddAppDir = QStringLiteral("/a]b/");
    row("closing bracket in the application folder stops later images",
        { QStringLiteral("[G:a.png] [G:b.png] [D:x|y]") }, RemarkText,
        { QStringLiteral("<p>") + imageTag(oddAppDir, QStringLiteral("a.png"))
            + QStringLiteral(" [G:b.png] [D:x|y]</p>") },
        numbering(0), oddAppDir);
    // A replacement made inside a replacement that is scanned again is final,
    // so these end; the rendering shows how far the scan goes.
    row("footnote key of nested openings is scanned again only once",
        { QStringLiteral("[P[P[P]]]") }, RemarkText,
        { QStringLiteral("<p><a href='#P<a href='#P[P'class='przypis'>[P[P</a>'class='przypis'>"
                         "[P'class='przypis'>[P[P</a></a>]</p>") });
    // Pictures and documents are scanned again like any text: a token
    // written inside another one is replaced as the line reads after the
    // outer one was, and a "]" earlier in the line stops the footnotes.
    row("document tokens inside a document token are scanned again",
        { QStringLiteral("   *[D:[D:z][D:a|b|c][P1]") }, RemarkText,
        { QStringLiteral("<p>   *") + imageTag(kAppDir, QStringLiteral("dokument.png"))
            + QStringLiteral("<a href='#D:'>") + imageTag(kAppDir, QStringLiteral("dokument.png"))
            + QStringLiteral("<a href='#D:z</a>")
            + imageTag(kAppDir, QStringLiteral("dokument.png"))
            + QStringLiteral("<a href='#D:a'>b'>c</a>[P1</a></p>") });
    const QString imageTokenAppDir = QStringLiteral("/g[G:x]/");
    row("application folder holding an image token is scanned once",
        { QStringLiteral("[G:a.png] b") }, RemarkText,
        { QStringLiteral("<p><img src='/g") + imageTag(imageTokenAppDir, QStringLiteral("x"))
            + QStringLiteral("/img/a.png'/> b</p>") },
        numbering(0), imageTokenAppDir);

    row("closing bracket in the application folder keeps footnotes working",
        { QStringLiteral("[P1] [P2] [D:x|y] [D:z|w]") }, RemarkText,
        { QStringLiteral(
              "<p><a href='#P1'class='przypis'>1</a> <a href='#P2'class='przypis'>2</a> ")
            + imageTag(oddAppDir, QStringLiteral("dokument.png"))
            + QStringLiteral("<a href='#D:x'>y</a> [D:z|w]</p>") },
        numbering(0), oddAppDir);
}

void MarkupTest::renderTextLines()
{
    QFETCH(QStringList, lines);
    QFETCH(int, role);
    QFETCH(bool, prepare);
    QFETCH(NumberingContext, numbering);
    QFETCH(QString, appDir);
    QFETCH(QStringList, expected);

    QStringList listCloseTags;
    MarkupRenderer renderer(listCloseTags, appDir, numbering);
    if (prepare)
        MarkupRenderer::prepareTextLines(lines);
    QStringList output { QStringLiteral("left over from an earlier page") };
    renderer.renderTextLines(lines, output, TextRole(role));

    QCOMPARE(output, expected);
    // No list may stay open past the end of a text.
    QVERIFY2(listCloseTags.isEmpty(), qPrintable(listCloseTags.join(QLatin1Char('|'))));
}

void MarkupTest::manyNestedOpeningsKeepTheLineShort()
{
    // Every "]" after a key of many "[P" used to double the line.
    const QString line = QStringLiteral("[P").repeated(20) + QStringLiteral("]").repeated(20);
    QStringList listCloseTags;
    MarkupRenderer renderer(listCloseTags, kAppDir, numbering(0));
    QStringList output;

    renderer.renderTextLines({ line }, output, RemarkText);

    QCOMPARE(output.size(), 1);
    QVERIFY2(output.first().size() < 10 * line.size(),
        qPrintable(QString::number(output.first().size())));
}

void MarkupTest::closeListsStopsWhenNoListIsOpen()
{
    QStringList listCloseTags { QStringLiteral("</ol>"), QStringLiteral("  </ul>") };
    MarkupRenderer renderer(listCloseTags, kAppDir, numbering(0));
    QStringList output { QStringLiteral("x") };

    renderer.closeLists(output, 5, 0);

    QCOMPARE(output,
        (QStringList { QStringLiteral("x"), QStringLiteral("  </ul>"), QStringLiteral("</ol>") }));
    QVERIFY(listCloseTags.isEmpty());
}

void MarkupTest::renderingLeavesOtherListsOfTheStackAlone()
{
    // Closing is bounded by depth, not by the stack, so entries that belong
    // to nobody in this rendering survive it.
    QStringList listCloseTags { QStringLiteral("outer") };
    MarkupRenderer renderer(listCloseTags, kAppDir, numbering(0));
    QStringList output;

    renderer.renderTextLines({ QStringLiteral("  - a"), QStringLiteral("p") }, output, RemarkText);

    QCOMPARE(output,
        (QStringList { QStringLiteral("<ol class='ol2'>"), QStringLiteral("  <li>a</li>"),
            QStringLiteral("</ol>"), QStringLiteral("<p>p</p>") }));
    QCOMPARE(listCloseTags, QStringList { QStringLiteral("outer") });
}

QTEST_GUILESS_MAIN(MarkupTest)
#include "tst_markup.moc"
