#include "base/AppError.h"
#include "common/DocumentFixture.h"
#include "common/TextOrder.h"
#include "pages/Report.h"

#include <QCryptographicHash>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace etikora;

namespace {

ReportContent contentOf(const QByteArray &xml, const QString &appDir = QString())
{
    const ProductDocument document = documentOf(xml);
    const XmlNode root = document.documentElement();
    const ReportDetails details { QStringLiteral("dżem <1>.etk"),
        QDateTime(QDate(2024, 3, 5), QTime(9, 7)), questionnaireTitle(root), appDir,
        QStringLiteral("3"), QDateTime(QDate(2024, 3, 4), QTime(17, 45)) };
    return buildReport(gatherVerification(root), details);
}

// The report's blocks one after another.
QString reportOf(const QByteArray &xml, const QString &appDir = QString())
{
    QString html;
    for (const ReportBlock &block : contentOf(xml, appDir).blocks)
        html += block.html;
    return html;
}

// The report's table row of one question.
QString rowOf(const QString &html, const QString &number)
{
    const QRegularExpression row(QStringLiteral("<tr[^>]*><td class='number'[^>]*>")
        + QRegularExpression::escape(number) + QStringLiteral("</td>.*?</tr>"));
    return row.match(html).captured(0);
}

const QByteArray kHostile
    = "<Produkt>"
      "<Group InfoName='Producent &lt;script&gt;' "
      "InfoValue='&lt;img src=http://example.com/x.png&gt; &amp; Syn'>"
      "<Text>&lt;script&gt;alert(1)&lt;/script&gt;</Text>"
      "<Question Answer='NO'><Text>Czy &lt;img src=\"http://example.com/y\"&gt;?</Text>"
      "<AnsNO>Zobacz [P1] i [D:quid.html|wykaz QUID].</AnsNO><P1>art. 9</P1>"
      "</Question>"
      "<Question Answer=''><Text>Czy data jest podana?</Text></Question>"
      "<Question Answer='YES'><Text>Czy ilość netto jest podana?</Text></Question>"
      "<Question Answer='a&lt;b'><Text>Ręcznie</Text></Question>"
      "</Group></Produkt>";

} // namespace

class ReportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void productTextsStayText();
    void everyQuestionHasItsAnswerInTheTable();
    void namesTheFileDateCountsFaultsAndSignature();
    void questionnaireTitleComesFromTheTemplate_data();
    void questionnaireTitleComesFromTheTemplate();
    void picturesAreEmbeddedOnlyFromTheImgFolder();
    void eachPictureIsEmbeddedOnce();
    void restyledRemarkCannotHideTheRecord();
    void productBeyondWhatCanBePrintedFailsAtOnce_data();
    void productBeyondWhatCanBePrintedFailsAtOnce();
    void anyNumberOfQuestionsIsReported();
    void findingsNameTheirSeverityMostSevereFirst();
    void notApplicableIsAnAnswerOfItsOwn();
    void verdictLineNeverMisleads_data();
    void verdictLineNeverMisleads();
    void findingCarriesItsBasisAndNoteBeforeTheOtherSections();
    void emptyInformationFieldsSayNotFilledIn();
};

void ReportTest::productTextsStayText()
{
    const QString html = reportOf(kHostile);
    QVERIFY(html.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;")));
    QVERIFY(html.contains(QStringLiteral("&lt;img src=http://example.com/x.png&gt; &amp; Syn")));
    QVERIFY(html.contains(QStringLiteral("Czy &lt;img src=\"http://example.com/y\"&gt;?")));
    QVERIFY(html.contains(QStringLiteral("dżem &lt;1&gt;.etk")));
    QVERIFY(!html.contains(QStringLiteral("<script")));
    QVERIFY(!html.contains(QStringLiteral("<img")));
    // Print has no links: the remark's footnote and document are plain text.
    QVERIFY(!html.contains(QStringLiteral("<a ")));
    QVERIFY(html.contains(QStringLiteral("Zobacz <sup class='przypis'>1</sup> i "
                                         "<span class='dokument'>wykaz QUID</span>.")));
    // The blocks hold no style of their own: the report's style sheet is
    // the one the printer gives them.
    QVERIFY(!html.contains(QStringLiteral("<style")));
    QVERIFY(!html.contains(QStringLiteral("style=")));
}

void ReportTest::everyQuestionHasItsAnswerInTheTable()
{
    const QString html = reportOf(kHostile);
    QVERIFY(rowOf(html, QStringLiteral("1.1")).startsWith(QStringLiteral("<tr class='no'>")));
    QVERIFY(rowOf(html, QStringLiteral("1.1")).contains(QStringLiteral(">NIE ✗</td>")));
    QVERIFY(rowOf(html, QStringLiteral("1.2")).startsWith(QStringLiteral("<tr class='none'>")));
    QVERIFY(rowOf(html, QStringLiteral("1.2"))
                .contains(QStringLiteral("Czy data jest podana?</td><td class='answer' "
                                         "width='20%'>brak odpowiedzi</td>")));
    QVERIFY(rowOf(html, QStringLiteral("1.3")).contains(QStringLiteral(">TAK</td>")));
    // An answer written by hand is shown as written, escaped.
    QVERIFY(rowOf(html, QStringLiteral("1.4")).contains(QStringLiteral(">„a&lt;b”</td>")));
}

void ReportTest::namesTheFileDateCountsFaultsAndSignature()
{
    const QString html = reportOf(kHostile);
    const QStringList expectedInOrder {
        QStringLiteral("<h1>Raport weryfikacji etykiety</h1>"),
        QStringLiteral("Plik produktu:</th><td>dżem &lt;1&gt;.etk</td>"),
        QStringLiteral("Producent &lt;script&gt;:</th>"),
        QStringLiteral("Kwestionariusz:</th><td>Rozporządzenie (UE) nr 1169/2011</td>"),
        QStringLiteral("Wydanie kwestionariusza:</th><td>3</td>"),
        QStringLiteral("Program:</th><td>Etikora "),
        QStringLiteral("Data weryfikacji:</th><td>04.03.2024, 17:45</td>"),
        QStringLiteral("Data raportu:</th><td>05.03.2024, 09:07</td>"),
        QStringLiteral("<p class='verdict'>WERYFIKACJA NIEPEŁNA – 2 z 4 pytań bez odpowiedzi; "
                       "STWIERDZONO NIEZGODNOŚCI: 1</p>"),
        QStringLiteral("<p class='counts'>Odpowiedzi: 3 z 4 · Niezgodności: 1</p>"),
        QStringLiteral("<h2>Niezgodności do poprawienia</h2>"),
        QStringLiteral("<h3>1. &lt;script&gt;alert(1)&lt;/script&gt;</h3>"),
        QStringLiteral("1.1. Czy &lt;img"),
        QStringLiteral("<p class='basis'>art. 9</p>"),
        QStringLiteral("Działanie korygujące:"),
        QStringLiteral("Odpowiedzialny:"),
        QStringLiteral("Termin:"),
        QStringLiteral("<h2>Pytania bez odpowiedzi</h2>"),
        QStringLiteral("1.2. Czy data jest podana?"),
        QStringLiteral("1.4. Ręcznie – odpowiedź „a&lt;b” nie jest odpowiedzią programu"),
        QStringLiteral("<h2>Wszystkie odpowiedzi</h2>"),
        QStringLiteral("Sprawdził(a): "),
        QStringLiteral("Podpis: "),
    };
    QCOMPARE(firstMissingInOrder(html, expectedInOrder), QString());

    const QString clean = reportOf("<Produkt><Group InfoName=''><Text>G</Text>"
                                   "<Question Answer='YES'><Text>Q</Text></Question>"
                                   "</Group></Produkt>");
    QVERIFY(clean.contains(QStringLiteral("<p class='none'>Brak niezgodności.</p>")));
}

void ReportTest::questionnaireTitleComesFromTheTemplate_data()
{
    QTest::addColumn<QByteArray>("root");
    QTest::addColumn<QString>("title");

    const QString regulation = QStringLiteral("Rozporządzenie (UE) nr 1169/2011");
    QTest::newRow("no attribute") << QByteArray("<Produkt>") << regulation;
    QTest::newRow("blank attribute") << QByteArray("<Produkt Tytul='  '>") << regulation;
    QTest::newRow("the template's title")
        << QByteArray("<Produkt Tytul=' Etykieta miodu &lt;v2&gt; '>")
        << QStringLiteral("Etykieta miodu <v2>");
}

void ReportTest::questionnaireTitleComesFromTheTemplate()
{
    QFETCH(QByteArray, root);
    QFETCH(QString, title);

    const QByteArray xml
        = root + "<Group InfoName=''><Text>Pierwsza grupa</Text></Group></Produkt>";
    const ProductDocument document = documentOf(xml);
    QCOMPARE(questionnaireTitle(document.documentElement()), title);
    QVERIFY(reportOf(xml).contains(QStringLiteral("Kwestionariusz:</th><td>")
        + title.toHtmlEscaped() + QStringLiteral("</td>")));
}

void ReportTest::picturesAreEmbeddedOnlyFromTheImgFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("app/img")));
    const QByteArray png
        = QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGNgYGD4D"
                                 "wABBAEAwS2OUAAAAABJRU5ErkJggg==");
    for (const QString &name : { QStringLiteral("app/img/a.png"), QStringLiteral("secret.png") }) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png);
    }
    const QString appDir = dir.filePath(QStringLiteral("app")) + QLatin1Char('/');
    const QString html = reportOf("<Produkt><Group InfoName=''><Text>G</Text>"
                                  "<Question Answer='NO'><Text>Q</Text>"
                                  "<AnsNO>[G:a.png]\n[G:../../secret.png]\n[G:brak.png]</AnsNO>"
                                  "</Question></Group></Produkt>",
        appDir);
    QCOMPARE(html.count(QStringLiteral("<img ")), 1);
    QVERIFY(html.contains(QStringLiteral("<img class='picture1' src='picture1' alt=''/>")));
    const ReportContent report = contentOf("<Produkt><Group InfoName=''><Text>G</Text>"
                                           "<Question Answer='NO'><Text>Q</Text>"
                                           "<AnsNO>[G:../../secret.png]\n[G:a.png]</AnsNO>"
                                           "</Question></Group></Produkt>",
        appDir);
    QCOMPARE(report.pictures, std::vector<QByteArray> { png });
    QVERIFY(!html.contains(dir.path()));
}

void ReportTest::eachPictureIsEmbeddedOnce()
{
    QFile fixture(QStringLiteral(ETIKORA_TEST_DATA_DIR "/picture-flood.etk"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QByteArray xml = fixture.readAll();
    const QString html = reportOf(xml, QStringLiteral(ETIKORA_APP_DATA_DIR "/"));
    QCOMPARE(html.count(QStringLiteral("<img class='picture1' src='picture1' alt=''/>")), 200);
    QCOMPARE(contentOf(xml, QStringLiteral(ETIKORA_APP_DATA_DIR "/")).pictures.size(), size_t(1));
}

void ReportTest::restyledRemarkCannotHideTheRecord()
{
    QFile fixture(QStringLiteral(ETIKORA_TEST_DATA_DIR "/restyled-remark.etk"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QString html = reportOf(fixture.readAll());
    QVERIFY(html.contains(QStringLiteral("<p class='counts'>Odpowiedzi: 2 z 2 · Niezgodności: 1")));
    QVERIFY(rowOf(html, QStringLiteral("1.2")).startsWith(QStringLiteral("<tr class='no'>")));
    const QString &body = html;
    for (const char *gone : { "<style", "style=", "display", "position", "class='counts' " })
        QVERIFY2(!body.contains(QLatin1StringView(gone)), gone);
    QVERIFY(body.contains(QStringLiteral("<div class='remark'>\n<p><p>Wszystko w porządku</p>"
                                         "Wykaz jest pełny.</p>\n</div>")));
}

void ReportTest::productBeyondWhatCanBePrintedFailsAtOnce_data()
{
    QTest::addColumn<int>("questions");
    QTest::addColumn<QByteArray>("remark");
    QTest::addColumn<QByteArray>("note");
    QTest::addColumn<QString>("reason");

    // Any number of questions is printed; a question whose texts fill a book
    // is not, nor is the note a user pasted a book into.
    const QByteArray line = "- linia uwagi, którą trzeba poprawić\n";
    QTest::newRow("a remark too long")
        << 4 << line.repeated(40000) << QByteArray() << QStringLiteral("najwyżej 1 MB przy jednym");
    QTest::newRow("a note too long") << 1 << QByteArray() << QByteArray("notatka ").repeated(140000)
                                     << QStringLiteral("ma 2 MB, a raport mieści najwyżej 1 MB");
}

void ReportTest::productBeyondWhatCanBePrintedFailsAtOnce()
{
    QFETCH(int, questions);
    QFETCH(QByteArray, remark);
    QFETCH(QByteArray, note);
    QFETCH(QString, reason);

    const QByteArray xml = "<Produkt><Group InfoName=''><Text>G</Text>"
        + ("<Question Answer='NO'><Text>Q</Text><AnsNO>" + remark + "</AnsNO><Note>" + note
            + "</Note></Question>")
              .repeated(questions)
        + "</Group></Produkt>";
    try {
        reportOf(xml);
        QFAIL("the report was made");
    } catch (const AppError &error) {
        QVERIFY2(error.message().startsWith(QStringLiteral("Raport tego produktu byłby za duży, "
                                                           "by go wydrukować: ")),
            qPrintable(error.message()));
        QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
    }
}

void ReportTest::anyNumberOfQuestionsIsReported()
{
    const QByteArray xml = "<Produkt><Group InfoName=''><Text>G</Text>"
        + QByteArray("<Question Answer='YES'><Text>Q</Text></Question>").repeated(20000)
        + "<Question Answer='NO'><Text>Ostatnie</Text></Question></Group></Produkt>";
    const QString html = reportOf(xml);
    QVERIFY(html.contains(QStringLiteral("STWIERDZONO NIEZGODNOŚCI: 1")));
    QVERIFY(!rowOf(html, QStringLiteral("1.20001")).isEmpty());
}

void ReportTest::findingsNameTheirSeverityMostSevereFirst()
{
    const QString html = reportOf("<Produkt><Group InfoName=''><Text>G</Text>"
                                  "<Question Answer='NO' Severity='drobna'><Text>Forma</Text>"
                                  "</Question><Question Answer='NO' Severity='krytyczna'>"
                                  "<Text>Alergeny</Text></Question></Group></Produkt>");
    const qsizetype critical
        = html.indexOf(QStringLiteral("1.2. Alergeny – NIE (niezgodność krytyczna)"));
    const qsizetype minor = html.indexOf(QStringLiteral("1.1. Forma – NIE (niezgodność drobna)"));
    QVERIFY(critical >= 0);
    QVERIFY(minor > critical);
}

void ReportTest::notApplicableIsAnAnswerOfItsOwn()
{
    const QString html = reportOf("<Produkt><Group InfoName=''><Text>G</Text>"
                                  "<Question Answer='NA' AllowNA='1'><Text>Butelka</Text>"
                                  "</Question><Question Answer='YES'><Text>Nazwa</Text>"
                                  "</Question></Group></Produkt>");
    QVERIFY(html.contains(QStringLiteral("Odpowiedzi: 2 z 2 · Niezgodności: 0 · Nie dotyczy: 1")));
    QVERIFY2(rowOf(html, QStringLiteral("1.1")).contains(QStringLiteral(">Nie dotyczy</td>")),
        qPrintable(rowOf(html, QStringLiteral("1.1"))));
}

Q_DECLARE_METATYPE(Verdict)

void ReportTest::verdictLineNeverMisleads_data()
{
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<QString>("line");

    using Kind = Verdict::Kind;
    QTest::newRow("nothing answered") << Verdict { Kind::Incomplete, 118, 118,
        0 } << QStringLiteral("WERYFIKACJA NIEPEŁNA – 118 z 118 pytań bez odpowiedzi");
    QTest::newRow("one question of one") << Verdict { Kind::Incomplete, 1, 1,
        0 } << QStringLiteral("WERYFIKACJA NIEPEŁNA – 1 z 1 pytania bez odpowiedzi");
    QTest::newRow("incomplete with findings says both")
        << Verdict { Kind::Incomplete, 37, 118, 3 }
        << QStringLiteral("WERYFIKACJA NIEPEŁNA – 37 z 118 pytań bez odpowiedzi; "
                          "STWIERDZONO NIEZGODNOŚCI: 3");
    QTest::newRow("findings") << Verdict { Kind::NonCompliant, 0, 118, 3 }
                              << QStringLiteral("STWIERDZONO NIEZGODNOŚCI: 3");
    QTest::newRow("none found") << Verdict { Kind::Compliant, 0, 118, 0 }
                                << QStringLiteral("NIE STWIERDZONO NIEZGODNOŚCI");
}

void ReportTest::verdictLineNeverMisleads()
{
    QFETCH(Verdict, verdict);
    QFETCH(QString, line);
    QCOMPARE(verdictText(verdict), line);
}

void ReportTest::findingCarriesItsBasisAndNoteBeforeTheOtherSections()
{
    const QString html
        = reportOf("<Produkt><Group InfoName=''><Text>Nazwa</Text><P1>art. 17 ust. 1</P1>"
                   "<Question Answer='YES'><Text>Czy jest?</Text><Note>sprawdzono &lt;b&gt;</Note>"
                   "</Question>"
                   "<Question Answer='NO'><Text>Czy nazwa [P1] jest prawna?</Text>"
                   "<P2>załącznik VI &amp; część A</P2><AnsNO>Popraw nazwę [P2].</AnsNO>"
                   "<Note>zmierzono 0,8 mm</Note></Question>"
                   "<Question Answer='NA' AllowNA='1'><Text>Czy butelka?</Text>"
                   "<Note>bez butelki</Note></Question>"
                   "<Question Answer=''><Text>Czy data?</Text></Question></Group></Produkt>");
    const QStringList expectedInOrder {
        QStringLiteral("1.2. Czy nazwa [P1] jest prawna? – NIE"),
        QStringLiteral("Popraw nazwę <sup class='przypis'>2</sup>."),
        QStringLiteral("<p class='basis'>art. 17 ust. 1</p>"),
        QStringLiteral("<p class='basis'>załącznik VI &amp; część A</p>"),
        QStringLiteral("Uwagi sprawdzającego:"),
        QStringLiteral("<p class='note'>zmierzono 0,8 mm</p>"),
        QStringLiteral("Działanie korygujące:"),
        QStringLiteral("<h2>Pytania bez odpowiedzi</h2>"),
        QStringLiteral("1.4. Czy data?"),
        QStringLiteral("<h2>Pytania, których nie dotyczy produkt</h2>"),
        QStringLiteral("1.3. Czy butelka?<br/><i>Uwagi: bez butelki</i>"),
        QStringLiteral("<h2>Wszystkie odpowiedzi</h2>"),
        QStringLiteral("Czy jest?<br/><i>Uwagi: sprawdzono &lt;b&gt;</i>"),
    };
    QCOMPARE(firstMissingInOrder(html, expectedInOrder), QString());
}

void ReportTest::emptyInformationFieldsSayNotFilledIn()
{
    const QString html = reportOf("<Produkt><Group InfoName='Producent' InfoValue=' '>"
                                  "<Text>G</Text></Group>"
                                  "<Group InfoName='EAN' InfoValue='590'><Text>H</Text></Group>"
                                  "</Produkt>");
    QVERIFY(html.contains(
        QStringLiteral("Producent:</th><td><span class='empty'>nie wypełniono</span></td>")));
    QVERIFY(html.contains(QStringLiteral("EAN:</th><td>590</td>")));
}

QTEST_GUILESS_MAIN(ReportTest)
#include "tst_report.moc"
