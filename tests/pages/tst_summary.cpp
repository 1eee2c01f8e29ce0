#include "common/DocumentFixture.h"
#include "common/TextOrder.h"
#include "pages/LinkHandling.h"
#include "pages/StylePolicy.h"
#include "pages/Summary.h"

#include <QCryptographicHash>
#include <QFile>

#include <QRegularExpression>
#include <QTest>

using namespace etikora;

namespace {

QString summaryOf(const QByteArray &xml)
{
    const ProductDocument document = documentOf(xml);
    QStringList listCloseTags;
    const QStringList body = buildSummaryBody(
        gatherVerification(document.documentElement()), listCloseTags, QStringLiteral("/app/"));
    // The renderer's stack of open lists is empty between renderings.
    if (!listCloseTags.isEmpty())
        return QStringLiteral("lists left open");
    // The application gathers what the page lists of a question as it lists
    // it; the page is the same.
    if (buildSummaryBody(gatherVerification(document.documentElement(), QuestionDetails::OnRequest),
            listCloseTags, QStringLiteral("/app/"))
        != body)
        return QStringLiteral("another page with the details read on request");
    return body.join(QLatin1Char('\n'));
}

const QByteArray kProduct
    = "<Produkt>"
      "<Group InfoName='Nazwa &lt;b&gt;' InfoValue='Dżem &amp; konfitura&#10;wiśniowa'>"
      "<Text>Nazwa</Text>"
      "<Question Answer='YES'><Text>Czy nazwa jest podana?</Text><Pin Page='0' X='0.5' Y='0.5'/>"
      "</Question>"
      "<Question Answer='NO'><Text>Czy &lt;script&gt;alert(1)&lt;/script&gt;?\nopis</Text>"
      "<AnsNO>Popraw nazwę.[P1]\n  - krok pierwszy\n[D:quid.html|QUID]</AnsNO>"
      "<P1>art. 17</P1></Question>"
      "</Group>"
      "<Group InfoName=''><Text>Alergeny</Text>"
      "<Question Answer=''><Text>Czy alergeny są wyróżnione?</Text></Question>"
      "<Question Answer='NO'><Text>Czy jest wykaz?</Text></Question>"
      "</Group></Produkt>";

// groups × perGroup questions, each answered `answer`, every group titled
// "Gn" and every question "Qn.m"; withFields gives every group the
// information field "Pole n".
QByteArray productOf(int groups, int perGroup, const char *answer, bool withFields = false)
{
    QByteArray xml = "<Produkt>";
    for (int g = 1; g <= groups; ++g) {
        xml += "<Group InfoName='" + (withFields ? "Pole " + QByteArray::number(g) : QByteArray())
            + "' InfoValue='wartość'><Text>G" + QByteArray::number(g) + "</Text>";
        for (int q = 1; q <= perGroup; ++q) {
            xml += QByteArray("<Question Answer='") + answer + "'><Text>Q" + QByteArray::number(g)
                + '.' + QByteArray::number(q) + "</Text><AnsNO>Popraw.</AnsNO></Question>";
        }
        xml += "</Group>";
    }
    return xml + "</Produkt>";
}

} // namespace

class SummaryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsFieldsCountsFaultsAndOpenQuestionsInOrder();
    void productTextsAreEscapedAndRemarksRendered();
    void everyLinkSelectsAnItemOrOpensADocument();
    void saysSoWhenNothingIsWrongOrOpen();
    void restyledRemarkCannotHideTheRecord();
    void policyAllowsOnlyTheHeadsOwnStyleSheet();
    void notesAndNotApplicableFollowTheReportsOrder();
    void longSectionsNameTheRestByGroup_data();
    void longSectionsNameTheRestByGroup();
    void pageDoesNotGrowWithTheProduct();
};

void SummaryTest::listsFieldsCountsFaultsAndOpenQuestionsInOrder()
{
    const QString html = summaryOf(kProduct);
    const QStringList expectedInOrder {
        QStringLiteral("<th>Nazwa &lt;b&gt;:</th><td>Dżem &amp; konfitura<br/>wiśniowa</td>"),
        QStringLiteral("<p class='summaryverdict'>WERYFIKACJA NIEPEŁNA – 1 z 4 pytań bez "
                       "odpowiedzi; STWIERDZONO NIEZGODNOŚCI: 2</p>"),
        QStringLiteral("<p class='summarycounts'>Odpowiedzi: 3 z 4 · Niezgodności: 2</p>"),
        QStringLiteral("Niezgodności do poprawienia"),
        QStringLiteral("href='#Q:1'><span class='summarynumber'>1.</span> Nazwa</a>"),
        QStringLiteral("href='#Q:1.2'><span class='summarynumber'>1.2.</span> Czy"),
        QStringLiteral("Popraw nazwę."),
        QStringLiteral("href='#Q:2'><span class='summarynumber'>2.</span> Alergeny</a>"),
        QStringLiteral("href='#Q:2.2'><span class='summarynumber'>2.2.</span> Czy jest wykaz?</a>"),
        QStringLiteral("Pytania bez odpowiedzi"),
        QStringLiteral("href='#Q:2.1'><span class='summarynumber'>2.1.</span> Czy alergeny są "
                       "wyróżnione?</a>"),
    };
    QVERIFY2(firstMissingInOrder(html, expectedInOrder).isEmpty(),
        qPrintable(firstMissingInOrder(html, expectedInOrder) + QStringLiteral("\n---\n") + html));
    // A TAK answer is neither a fault nor open.
    QVERIFY(!html.contains(QStringLiteral("#Q:1.1'")));
}

void SummaryTest::productTextsAreEscapedAndRemarksRendered()
{
    const QString html = summaryOf(kProduct);
    QVERIFY(html.contains(QStringLiteral("Czy &lt;script&gt;alert(1)&lt;/script&gt;?</a>")));
    QVERIFY(!html.contains(QStringLiteral("<script")));
    // The remark goes through the markup: its list, its document link, and
    // its footnote as a plain label, since the popup would look for it in
    // whichever element is selected.
    QVERIFY(html.contains(QStringLiteral("<ol class='ol2'>")));
    QVERIFY(html.contains(QStringLiteral("<a href='#D:quid.html'>QUID</a>")));
    QVERIFY(html.contains(QStringLiteral("<sup class='przypis'>1</sup>")));
    QVERIFY(!html.contains(QStringLiteral("#P1")));
}

void SummaryTest::everyLinkSelectsAnItemOrOpensADocument()
{
    const QString html = summaryOf(kProduct);
    const QRegularExpression href(QStringLiteral("href='([^']*)'"));
    int selections = 0;
    for (auto match = href.globalMatch(html); match.hasNext();) {
        const LinkDecision decision = decideLink(match.next().captured(1));
        if (decision.action == LinkDecision::Action::Select) {
            ++selections;
            QVERIFY(decision.position.group >= 0 && decision.position.group < 2);
            QVERIFY(decision.position.question >= -1 && decision.position.question < 2);
        } else {
            QCOMPARE(decision.action, LinkDecision::Action::Document);
        }
    }
    // Two group headers, two faults, one open question.
    QCOMPARE(selections, 5);
}

void SummaryTest::saysSoWhenNothingIsWrongOrOpen()
{
    const QString html = summaryOf("<Produkt><Group InfoName=''><Text>G</Text>"
                                   "<Question Answer='YES'><Text>Q</Text></Question>"
                                   "<Question Answer='YES'><Text>R</Text></Question>"
                                   "</Group></Produkt>");
    QVERIFY(
        html.contains(QStringLiteral("<p class='summaryverdict'>NIE STWIERDZONO NIEZGODNOŚCI")));
    QVERIFY(html.contains(QStringLiteral("Odpowiedzi: 2 z 2 · Niezgodności: 0")));
    QVERIFY(html.contains(QStringLiteral("<p class='summarynone'>Brak niezgodności.</p>")));
    QVERIFY(html.contains(
        QStringLiteral("<p class='summarynone'>Wszystkie pytania mają odpowiedź.</p>")));
    QVERIFY(!html.contains(QStringLiteral("summaryinfo")));

    // An answer the program does not write is counted, but verifies nothing:
    // the question stays open.
    const QString edited = summaryOf("<Produkt><Group InfoName=''><Text>G</Text>"
                                     "<Question Answer='YES'><Text>Q</Text></Question>"
                                     "<Question Answer='INNA'><Text>R</Text></Question>"
                                     "</Group></Produkt>");
    QVERIFY(edited.contains(QStringLiteral("Odpowiedzi: 2 z 2 · Niezgodności: 0")));
    QVERIFY(edited.contains(QStringLiteral(
        "<p class='summaryverdict'>WERYFIKACJA NIEPEŁNA – 1 z 2 pytań bez odpowiedzi</p>")));
    QVERIFY(edited.contains(QStringLiteral("href='#Q:1.2'")));
}

void SummaryTest::restyledRemarkCannotHideTheRecord()
{
    QFile fixture(QStringLiteral(ETIKORA_TEST_DATA_DIR "/restyled-remark.etk"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QString html = summaryOf(fixture.readAll());
    QVERIFY(html.contains(QStringLiteral("Odpowiedzi: 2 z 2 · Niezgodności: 1")));
    QVERIFY(html.contains(QStringLiteral("<p class='summaryquestion summaryno'>")));
    // The remark's text stays, as text inside its own cell; nothing of it
    // can style the page.
    QVERIFY(html.contains(QStringLiteral("<td class='answer'>\n<p><p>Wszystko w porządku"
                                         "</p>Wykaz jest pełny.</p>\n</td>")));
    for (const char *gone : { "<style", "style=", "display", "position", "class='counts'" })
        QVERIFY2(!html.contains(QLatin1StringView(gone)), gone);
}

void SummaryTest::policyAllowsOnlyTheHeadsOwnStyleSheet()
{
    Page head;
    head.lines = QStringList { QStringLiteral("<!DOCTYPE html>"), QStringLiteral("<html>"),
        QStringLiteral("<head>"), QStringLiteral("<style>"), QStringLiteral("p { margin: 0 }"),
        QStringLiteral("</style>"), QStringLiteral("</head>") };
    const Page page = withStylePolicy(head);
    QCOMPARE(page.lines.size(), head.lines.size() + 1);
    const QString meta = page.lines.at(3);
    QVERIFY2(meta.startsWith(QStringLiteral("<meta http-equiv=\"Content-Security-Policy\"")),
        qPrintable(meta));
    // The engine reads the lines joined by line feeds, whatever ends them
    // in the bytes; the hash is of the style element's text as it reads it.
    const QByteArray sheet = "\np { margin: 0 }\n";
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(sheet, QCryptographicHash::Sha256).toBase64());
    QVERIFY2(meta.contains(QStringLiteral("style-src 'sha256-%1';").arg(hash)), qPrintable(meta));
    QVERIFY(meta.contains(QStringLiteral("script-src 'none'")));
    QVERIFY(!meta.contains(QStringLiteral("unsafe-inline")));
    QCOMPARE(page.lines.mid(4), head.lines.mid(3));
}

void SummaryTest::notesAndNotApplicableFollowTheReportsOrder()
{
    const QString html = summaryOf(
        "<Produkt><Group InfoName=''><Text>G</Text>"
        "<Question Answer='YES'><Text>Czy nazwa?</Text><Note>sprawdzono &lt;b&gt;</Note>"
        "</Question>"
        "<Question Answer='NA' AllowNA='1'><Text>Czy butelka?</Text><Note>bez butelki</Note>"
        "</Question>"
        "<Question Answer='NO'><Text>Czy data?</Text><AnsNO>Popraw datę.</AnsNO>"
        "<Note>zmierzono 0,8 mm</Note></Question>"
        "<Question Answer='YES'><Text>Czy masa?</Text><Note> </Note></Question>"
        "</Group></Produkt>");
    const QStringList expectedInOrder {
        QStringLiteral("<p class='summaryverdict'>STWIERDZONO NIEZGODNOŚCI: 1</p>"),
        QStringLiteral("Odpowiedzi: 4 z 4 · Niezgodności: 1 · Nie dotyczy: 1"),
        QStringLiteral("1.3.</span> Czy data?"),
        QStringLiteral("Popraw datę."),
        QStringLiteral("<p class='summarynote'>Uwagi sprawdzającego: zmierzono 0,8 mm</p>"),
        QStringLiteral("Wszystkie pytania mają odpowiedź."),
        QStringLiteral("Pytania, których nie dotyczy produkt (1)"),
        QStringLiteral("1.2.</span> Czy butelka?"),
        QStringLiteral("<p class='summarynote'>Uwagi sprawdzającego: bez butelki</p>"),
        QStringLiteral("Uwagi przy pozostałych pytaniach"),
        QStringLiteral("1.1.</span> Czy nazwa?"),
        QStringLiteral("<p class='summarynote'>Uwagi sprawdzającego: sprawdzono &lt;b&gt;</p>"),
    };
    QVERIFY2(firstMissingInOrder(html, expectedInOrder).isEmpty(),
        qPrintable(firstMissingInOrder(html, expectedInOrder) + QStringLiteral("\n---\n") + html));
    // A blank note is no note.
    QVERIFY(!html.contains(QStringLiteral("Czy masa?")));

    // A question whose text changed when the answers moved to a new edition
    // says so while it waits for its answer, and no more once answered.
    const QString moved = summaryOf("<Produkt><Group InfoName=''><Text>G</Text>"
                                    "<Question Answer='' Reassess='1'><Text>Nowe?</Text></Question>"
                                    "<Question Answer='YES' Reassess='1'><Text>Już</Text>"
                                    "<Note>n</Note></Question></Group></Produkt>");
    QVERIFY2(moved.contains(QStringLiteral(
                 "Nowe?</a> <span class='summaryreassess'>(do ponownej oceny)</span>")),
        qPrintable(moved));
    QCOMPARE(moved.count(QStringLiteral("do ponownej oceny")), 1);
}

void SummaryTest::longSectionsNameTheRestByGroup_data()
{
    QTest::addColumn<int>("groups");
    QTest::addColumn<int>("perGroup");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("expectedInOrder");
    QTest::addColumn<QStringList>("absent");

    const QStringList noneLeftOut { QStringLiteral("summarymore") };
    QTest::newRow("all open questions fit")
        << 3 << 50 << QString()
        << QStringList { QStringLiteral("Pytania bez odpowiedzi (150)"),
               QStringLiteral("3.50.</span> Q3.50</a>") }
        << noneLeftOut;
    // The plural follows the count.
    const std::pair<int, const char *> leftOver[] = { { 151, "1 pytanie" }, { 152, "2 pytania" },
        { 155, "5 pytań" }, { 162, "12 pytań" }, { 172, "22 pytania" }, { 262, "112 pytań" } };
    for (const auto &[perGroup, left] : leftOver) {
        QTest::addRow("one group of %d open", perGroup)
            << 1 << perGroup << QString()
            << QStringList { QStringLiteral("1.150.</span> Q1.150</a>"),
                   QStringLiteral("<p class='summarymore'><a class='summaryitem' href='#Q:1'>"
                                  "<span class='summarynumber'>1.</span> … i jeszcze %1 w grupie "
                                  "1. G1</a></p>")
                       .arg(QString::fromUtf8(left)) }
            << QStringList { QStringLiteral("Q1.151<") };
    }
    QTest::newRow("many groups open")
        << 400 << 1 << QString()
        << QStringList { QStringLiteral("150.1.</span> Q150.1</a>"),
               QStringLiteral("href='#Q:151'><span class='summarynumber'>151.</span> G151 – 1 "
                              "pytanie</a>"),
               QStringLiteral("href='#Q:210'><span class='summarynumber'>210.</span> G210 – 1 "
                              "pytanie</a>"),
               QStringLiteral("<p class='summarymore'>… i jeszcze 190 pytań w 190 dalszych "
                              "grupach. Wszystkie są wymienione w raporcie.</p>") }
        << QStringList { QStringLiteral("Q151.1"), QStringLiteral("href='#Q:211'") };
    QTest::newRow("many findings")
        << 2 << 150 << QStringLiteral("NO")
        << QStringList { QStringLiteral("Niezgodności do poprawienia"),
               QStringLiteral("1.150.</span> Q1.150</a>"), QStringLiteral("2.50.</span> Q2.50</a>"),
               QStringLiteral("… i jeszcze 100 pytań w grupie 2. G2</a>"),
               QStringLiteral("Wszystkie pytania mają odpowiedź.") }
        << QStringList { QStringLiteral("Q2.51<") };
}

void SummaryTest::longSectionsNameTheRestByGroup()
{
    QFETCH(int, groups);
    QFETCH(int, perGroup);
    QFETCH(QString, answer);
    QFETCH(QStringList, expectedInOrder);
    QFETCH(QStringList, absent);

    const QString html = summaryOf(productOf(groups, perGroup, answer.toLatin1().constData()));
    QVERIFY2(firstMissingInOrder(html, expectedInOrder).isEmpty(),
        qPrintable(firstMissingInOrder(html, expectedInOrder)));
    for (const QString &text : absent)
        QVERIFY2(!html.contains(text), qPrintable(text));
}

void SummaryTest::pageDoesNotGrowWithTheProduct()
{
    // Beyond what a page lists, a product ten times larger gives a page of
    // the same size, give or take the digits of its counts.
    for (const char *answer : { "", "NO" }) {
        for (const bool withFields : { false, true }) {
            const qsizetype smaller = summaryOf(productOf(500, 4, answer, withFields)).size();
            const qsizetype larger = summaryOf(productOf(5000, 4, answer, withFields)).size();
            QVERIFY2(larger < smaller + 500,
                qPrintable(QStringLiteral("%1 → %2").arg(smaller).arg(larger)));
        }
    }
    // The fields past those listed are counted.
    const QString html = summaryOf(productOf(102, 1, "YES", true));
    QVERIFY(html.contains(QStringLiteral("<th>Pole 100:</th>")));
    QVERIFY(!html.contains(QStringLiteral("<th>Pole 101:</th>")));
    QVERIFY(html.contains(QStringLiteral("… i jeszcze 2 pola informacyjne.")));
}

QTEST_GUILESS_MAIN(SummaryTest)
#include "tst_summary.moc"
