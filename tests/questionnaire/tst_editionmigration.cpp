#include "common/DocumentFixture.h"
#include "questionnaire/EditionMigration.h"
#include "questionnaire/NodeText.h"
#include "questionnaire/Schema.h"

#include <QTest>

using namespace etikora;

namespace {

// <Question> with an optional Id, its text and answer.
QByteArray question(const char *id, const char *text, const char *answer = "")
{
    const QByteArray idAttribute = *id ? " Id='" + QByteArray(id) + "'" : QByteArray();
    return "<Question" + idAttribute + " Answer='" + answer + "'><Text>" + text
        + "</Text></Question>";
}

QByteArray group(const QByteArray &questions, const char *infoName = "", const char *infoValue = "")
{
    return "<Group InfoName='" + QByteArray(infoName) + "' InfoValue='" + infoValue
        + "'><Text>Grupa</Text>" + questions + "</Group>";
}

QByteArray product(const QByteArray &groups)
{
    return "<Produkt>" + groups + "</Produkt>";
}

QString place(const OutlinePosition &position)
{
    return QStringLiteral("%1.%2").arg(position.group + 1).arg(position.question + 1);
}

// The plan in short: "1.1>2.1 YES" for a carried answer, "1.2>1.2 ponownie"
// for one to reassess, "1.3>1.3" for a match without answer, "nowe 2.2"
// and "usunięte 1.4 NO".
QStringList describe(const MigrationPlan &plan)
{
    QStringList lines;
    for (const MatchedQuestion &match : plan.matched) {
        QString line = place(match.from) + u'>' + place(match.to);
        if (match.reassess != ReassessReason::None)
            line += QStringLiteral(" ponownie");
        else if (!match.answer.isEmpty())
            line += u' ' + match.answer;
        lines.append(line);
    }
    for (const UnmatchedQuestion &added : plan.added)
        lines.append(QStringLiteral("nowe ") + place(added.position));
    for (const UnmatchedQuestion &gone : plan.gone)
        lines.append(
            QStringLiteral("usunięte %1 %2").arg(place(gone.position), gone.answer).trimmed());
    return lines;
}

} // namespace

class EditionMigrationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void questionsAreMatched_data();
    void questionsAreMatched();
    void informationFieldsFollowTheirNames();
    void applyingCarriesAnswersNotesPinsAndArtwork();
};

void EditionMigrationTest::questionsAreMatched_data()
{
    QTest::addColumn<QByteArray>("oldProduct");
    QTest::addColumn<QByteArray>("newTemplate");
    QTest::addColumn<QStringList>("plan");

    const QByteArray a = question("A", "Czy jest nazwa?", "YES");
    const QByteArray b = question("B", "Czy jest masa netto?", "NO");
    const QByteArray c = question("C", "Czy jest data?", "NA");
    const QByteArray newA = question("A", "Czy jest nazwa?");
    const QByteArray newB = question("B", "Czy jest masa netto?");
    const QByteArray newC = "<Question Id='C' AllowNA='1'><Text>Czy jest data?</Text></Question>";

    QTest::newRow("identical") << product(group(a + b + c)) << product(group(newA + newB + newC))
                               << QStringList { "1.1>1.1 YES", "1.2>1.2 NO", "1.3>1.3 NA" };
    QTest::newRow("one question reworded")
        << product(group(a + b)) << product(group(newA + question("B", "Czy jest ilość netto?")))
        << QStringList { "1.1>1.1 YES", "1.2>1.2 ponownie" };
    QTest::newRow("a second line changed is a changed text")
        << product(group(a))
        << product(group(question("A", "Czy jest nazwa?\nTakże w języku polskim.")))
        << QStringList { "1.1>1.1 ponownie" };
    QTest::newRow("new line breaks and indentation change nothing")
        << product(group(question("A", "Czy jest\n   nazwa?", "YES")))
        << product(group(question("A", "Czy jest nazwa?"))) << QStringList { "1.1>1.1 YES" };
    QTest::newRow("one removed") << product(group(a + b + c)) << product(group(newA + newC))
                                 << QStringList { "1.1>1.1 YES", "1.3>1.2 NA", "usunięte 1.2 NO" };
    QTest::newRow("one added") << product(group(a + b)) << product(group(newA + newC + newB))
                               << QStringList { "1.1>1.1 YES", "1.2>1.3 NO", "nowe 1.2" };
    QTest::newRow("groups renumbered")
        << product(group(a) + group(b + c)) << product(group(newC) + group(newB) + group(newA))
        << QStringList { "2.2>1.1 NA", "2.1>2.1 NO", "1.1>3.1 YES" };
    QTest::newRow("no identities, matched by the first line")
        << product(group(question("", "Czy jest nazwa?\nstary opis", "YES")
               + question("", "Czy jest data?", "NO") + question("", "Czy jest logo?", "YES")))
        << product(group(newC + question("A", "Czy jest nazwa?\nstary opis")))
        << QStringList { "1.2>1.1 NO", "1.1>1.2 YES", "usunięte 1.3 YES" };
    QTest::newRow("no identities and a reworded second line")
        << product(group(question("", "Czy jest nazwa?\nstary opis", "YES")))
        << product(group(question("A", "Czy jest nazwa?\nnowy opis")))
        << QStringList { "1.1>1.1 ponownie" };
    QTest::newRow("an identity gone is not matched by its text")
        << product(group(question("X", "Czy jest nazwa?", "YES")))
        << product(group(question("A", "Czy jest nazwa?")))
        << QStringList { "nowe 1.1", "usunięte 1.1 YES" };
    QTest::newRow("duplicate first lines pair in outline order")
        << product(group(question("", "Czy jest ostrzeżenie?\no kofeinie", "YES"))
               + group(question("", "Czy jest ostrzeżenie?\no alkoholu", "NO")
                   + question("", "Czy jest ostrzeżenie?\no słodzikach", "NO")))
        << product(group(question("K", "Czy jest ostrzeżenie?\no kofeinie")
               + question("L", "Czy jest ostrzeżenie?\no alkoholu")))
        << QStringList { "1.1>1.1 YES", "2.1>1.2 NO", "usunięte 2.2 NO" };
    QTest::newRow("Nie dotyczy refused by the new edition")
        << product(group(c)) << product(group(question("C", "Czy jest data?")))
        << QStringList { "1.1>1.1 ponownie" };
}

void EditionMigrationTest::questionsAreMatched()
{
    QFETCH(QByteArray, oldProduct);
    QFETCH(QByteArray, newTemplate);
    QFETCH(QStringList, plan);

    const ProductDocument old = documentOf(oldProduct);
    const ProductDocument current = documentOf(newTemplate);
    QCOMPARE(describe(planMigration(old.documentElement(), current.documentElement())), plan);
}

void EditionMigrationTest::informationFieldsFollowTheirNames()
{
    const ProductDocument old = documentOf(product(group("", "Nazwa produktu", "Ser")
        + group("", "Producent", "Mleczarnia") + group("", "Masa", "")));
    const ProductDocument current
        = documentOf(product(group("", "Dane") + group("", "Nazwa produktu")));
    const MigrationPlan plan = planMigration(old.documentElement(), current.documentElement());
    QCOMPARE(plan.fields.size(), size_t(1));
    QCOMPARE(plan.fields[0].name, QStringLiteral("Nazwa produktu"));
    QCOMPARE(plan.fields[0].toElement, 1);
    QCOMPARE(plan.goneFields, QStringList { "Producent: Mleczarnia" });
}

void EditionMigrationTest::applyingCarriesAnswersNotesPinsAndArtwork()
{
    const QByteArray oldXml
        = product("<Artwork Name='e.png' MediaType='image/png' Size='3'>AAAA</Artwork>"
            + group("<Question Id='A' Answer='NO'><Text>Czy jest nazwa?</Text>"
                    "<Note>zmierzono 0,8 mm</Note><Pin Page='0' X='1' Y='2'/></Question>"
                    "<Question Id='B' Answer='YES'><Text>Stary tekst</Text><Note>sprawdzić</Note>"
                    "</Question>",
                "Nazwa produktu", "Ser żółty"));
    const ProductDocument old = documentOf(oldXml);
    ProductDocument current = documentOf(product(
        group(question("A", "Czy jest nazwa?") + question("B", "Nowy tekst"), "Nazwa produktu")));
    const MigrationPlan plan = planMigration(old.documentElement(), current.documentElement());
    applyMigration(plan, old.documentElement(), current.documentElement());

    const OutlineIndex index(current.documentElement());
    const XmlNode carried = index.questionElement(0, 0);
    QCOMPARE(carried.attributeText(Schema::kAnswer), QStringLiteral("NO"));
    QCOMPARE(noteText(carried), QStringLiteral("zmierzono 0,8 mm"));
    const XmlNode pin = carried.firstChildElement(Schema::kPin);
    QVERIFY(pin);
    QCOMPARE(pin.attributeText(Schema::kPinY), QStringLiteral("2"));
    QVERIFY(!carried.attribute(Schema::kReassess));

    const XmlNode reassessed = index.questionElement(0, 1);
    QCOMPARE(reassessed.attributeText(Schema::kAnswer), QString());
    QCOMPARE(reassessed.attributeText(Schema::kReassess), QStringLiteral("1"));
    QCOMPARE(noteText(reassessed), QStringLiteral("sprawdzić"));

    QCOMPARE(index.groupElement(0).attributeText(Schema::kInfoValue), QStringLiteral("Ser żółty"));
    const XmlNode artwork = current.documentElement().firstChildElement(Schema::kArtwork);
    QVERIFY(artwork);
    QCOMPARE(artwork.text(), QStringLiteral("AAAA"));
    // The old product is only read.
    QCOMPARE(old.serialize(), documentOf(oldXml).serialize());
}

QTEST_GUILESS_MAIN(EditionMigrationTest)
#include "tst_editionmigration.moc"
