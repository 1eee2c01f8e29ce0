#include "common/DocumentFixture.h"
#include "questionnaire/Verification.h"

#include <QTest>

using namespace etikora;

Q_DECLARE_METATYPE(VerificationCounts)
Q_DECLARE_METATYPE(Verdict)

namespace {

using Places = QList<OutlinePosition>;

QByteArray question(const char *answer, const QByteArray &extra = QByteArray())
{
    return "<Question Answer='" + QByteArray(answer) + "'><Text>Pytanie " + answer
        + "\ndruga linia</Text>" + extra + "</Question>";
}

Places placesOf(const std::vector<OutlinePosition> &places)
{
    return Places(places.begin(), places.end());
}

} // namespace

class VerificationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersAreCountedAndSorted_data();
    void answersAreCountedAndSorted();
    void groupsQuestionsAndFieldsKeepOutlineOrder();
    void remarkOfANieAnswerIsReadWithoutChangingTheDocument();
    void titleIsTheFirstNonBlankLine_data();
    void titleIsTheFirstNonBlankLine();
    void findingsComeMostSevereFirst();
    void verdictAndSectionsFollowTheAnswers_data();
    void verdictAndSectionsFollowTheAnswers();
    void findingCitesTheFootnotesItsPageResolves();
    void detailsReadOnRequestAreThoseGatheredAtOnce();
};

void VerificationTest::answersAreCountedAndSorted_data()
{
    QTest::addColumn<QByteArray>("groups");
    QTest::addColumn<VerificationCounts>("counts");
    QTest::addColumn<Places>("nonCompliances");
    QTest::addColumn<Places>("unanswered");

    const QByteArray open = "<Group InfoName=''><Text>Grupa</Text>";
    const QByteArray close = "</Group>";

    QTest::newRow("no answers") << open + question("") + question("") + close + open + question("")
            + close << VerificationCounts { 0, 3, 0 }
                                << Places() << Places { { 0, 0 }, { 0, 1 }, { 1, 0 } };
    QTest::newRow("all TAK") << open + question("YES") + question("YES") + close
                             << VerificationCounts { 2, 2, 0 } << Places() << Places();
    QTest::newRow("mixed") << open + question("YES") + question("NO") + close + open + question("")
            + question("NO") + close
                           << VerificationCounts { 3, 4, 2 } << Places { { 0, 1 }, { 1, 1 } }
                           << Places { { 1, 0 } };
    QTest::newRow("a hand-edited answer is answered, not a fault")
        << open + question("MAYBE") + question("no") + question("") + close
        << VerificationCounts { 2, 3, 0, 0, 2 } << Places() << Places { { 0, 2 } };
    QTest::newRow("a group without questions counts nothing")
        << open + close + open + question("NO") + close << VerificationCounts { 1, 1, 1 }
        << Places { { 1, 0 } } << Places();
    QTest::newRow("no groups") << QByteArray() << VerificationCounts { 0, 0, 0 } << Places()
                               << Places();
}

void VerificationTest::answersAreCountedAndSorted()
{
    QFETCH(QByteArray, groups);
    QFETCH(VerificationCounts, counts);
    QFETCH(Places, nonCompliances);
    QFETCH(Places, unanswered);

    const ProductDocument document = documentOf("<Produkt>" + groups + "</Produkt>");
    const Verification verification = gatherVerification(document.documentElement());
    QCOMPARE(verification.counts, counts);
    QCOMPARE(placesOf(verification.nonCompliances), nonCompliances);
    QCOMPARE(placesOf(verification.unanswered), unanswered);
    for (const OutlinePosition &place : nonCompliances)
        QCOMPARE(verification.question(place).kind, AnswerKind::No);
    for (const OutlinePosition &place : unanswered)
        QCOMPARE(verification.question(place).kind, AnswerKind::None);
}

void VerificationTest::groupsQuestionsAndFieldsKeepOutlineOrder()
{
    // Other elements between groups and questions neither take a number nor
    // shift the ones after them; information fields come from every child of
    // the document element that names one, as the information window lists them.
    const ProductDocument document
        = documentOf("<Produkt><Info InfoName='Producent' InfoValue='Zakład &amp; Syn'/>"
                     "<Group InfoName='Nazwa żywności' InfoValue='Dżem&#10;wiśniowy'>"
                     "<Text>\n  Nazwa żywności  \nopis</Text><P1>przypis</P1>"
            + question("YES") + "<Uwaga/>" + question("MAYBE")
            + "</Group><!-- x --><Group InfoName=''><Text>Alergeny</Text>" + question("NO")
            + "</Group></Produkt>");
    const Verification verification = gatherVerification(document.documentElement());

    QCOMPARE(verification.groups.size(), size_t(2));
    const VerifiedGroup &first = verification.groups[0];
    QCOMPARE(first.number, 1);
    QCOMPARE(first.title, QStringLiteral("Nazwa żywności"));
    QCOMPARE(first.questions.size(), size_t(2));
    QCOMPARE(first.questions[1].number, 2);
    QCOMPARE(first.questions[1].title, QStringLiteral("Pytanie MAYBE"));
    QCOMPARE(first.questions[1].answer, QStringLiteral("MAYBE"));
    QCOMPARE(first.questions[1].kind, AnswerKind::Other);
    QCOMPARE(verification.groups[1].number, 2);
    QCOMPARE(verification.groups[1].title, QStringLiteral("Alergeny"));

    const std::vector<InformationField> expected {
        { QStringLiteral("Producent"), QStringLiteral("Zakład & Syn") },
        { QStringLiteral("Nazwa żywności"), QStringLiteral("Dżem\nwiśniowy") },
    };
    QCOMPARE(verification.informationFields, expected);
}

void VerificationTest::remarkOfANieAnswerIsReadWithoutChangingTheDocument()
{
    const ProductDocument document = documentOf("<Produkt><Group InfoName=''><Text>G</Text>"
        + question("NO", "<AnsYES>dobrze</AnsYES><AnsNO>Popraw [P1] nazwę.\nI datę.</AnsNO>")
        + question("NO") + question("YES", "<AnsYES>dobrze</AnsYES>") + "</Group></Produkt>");
    const QByteArray before = document.serialize();
    const Verification verification = gatherVerification(document.documentElement());

    QCOMPARE(verification.question({ 0, 0 }).remark, QStringLiteral("Popraw [P1] nazwę.\nI datę."));
    QCOMPARE(verification.question({ 0, 1 }).remark, QString());
    // The remark of a TAK answer is no fault's remark.
    QCOMPARE(verification.question({ 0, 2 }).remark, QString());
    QCOMPARE(document.serialize(), before);
}

void VerificationTest::titleIsTheFirstNonBlankLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("title");

    QTest::newRow("one line") << QByteArray("Nazwa") << QStringLiteral("Nazwa");
    QTest::newRow("later lines dropped")
        << QByteArray("Nazwa żywności\nopis") << QStringLiteral("Nazwa żywności");
    QTest::newRow("leading blank lines and blanks")
        << QByteArray("\n\n \t Nazwa") << QStringLiteral("Nazwa");
    QTest::newRow("blanks before CR LF go")
        << QByteArray("Ilość netto  \t\r\nreszta") << QStringLiteral("Ilość netto");
    QTest::newRow("long line kept whole")
        << QByteArray(300, 'x') + "\ny" << QString(300, QLatin1Char('x'));
    QTest::newRow("letters beyond two bytes")
        << QByteArray("Znak € i 𝄞 \nx") << QStringLiteral("Znak € i 𝄞");
    QTest::newRow("escaped markup stays text")
        << QByteArray("&lt;b&gt;pogrubione&lt;/b&gt;") << QStringLiteral("<b>pogrubione</b>");
    QTest::newRow("blanks only") << QByteArray(" \r\n\t ") << QString();
    QTest::newRow("empty") << QByteArray() << QString();
}

void VerificationTest::titleIsTheFirstNonBlankLine()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, title);

    const ProductDocument document
        = documentOf("<R><Group><Text><![CDATA[x]]></Text><Question><Text>" + text
            + "</Text></Question></Group></R>");
    const Verification verification = gatherVerification(document.documentElement());
    QCOMPARE(verification.groups.at(0).questions.at(0).title, title);
}

void VerificationTest::findingsComeMostSevereFirst()
{
    const ProductDocument document
        = documentOf("<Produkt><Group InfoName=''><Text>G</Text>"
                     "<Question Answer='NO' Severity='drobna'><Text>a</Text></Question>"
                     "<Question Answer='NO'><Text>b</Text></Question>"
                     "<Question Answer='NO' Severity='krytyczna'><Text>c</Text></Question>"
                     "<Question Answer='NA' Severity='krytyczna'><Text>d</Text></Question>"
                     "</Group><Group InfoName=''><Text>H</Text>"
                     "<Question Answer='NO' Severity='istotna'><Text>e</Text></Question>"
                     "<Question Answer='NO' Severity='pilna'><Text>f</Text></Question>"
                     "<Question Answer='NO' Severity='krytyczna'><Text>g</Text></Question>"
                     "</Group></Produkt>");
    const Verification verification = gatherVerification(document.documentElement());

    // Critical, major, minor, then those without a known severity; within
    // one weight, outline order.
    QCOMPARE(placesOf(verification.nonCompliances),
        (Places { { 0, 2 }, { 1, 2 }, { 1, 0 }, { 0, 0 }, { 0, 1 }, { 1, 1 } }));
    QCOMPARE(verification.question({ 1, 1 }).severity, QString()); // not one of the three
    QCOMPARE(verification.counts.notApplicable, 1);
    QCOMPARE(verification.counts.nonCompliant, 6);
}

void VerificationTest::verdictAndSectionsFollowTheAnswers_data()
{
    QTest::addColumn<QByteArray>("groups");
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<Places>("nonCompliances");
    QTest::addColumn<Places>("unanswered");
    QTest::addColumn<Places>("notApplicable");
    QTest::addColumn<QStringList>("notes");

    using Kind = Verdict::Kind;
    const QByteArray open = "<Group InfoName=''><Text>Grupa</Text>";
    const QByteArray close = "</Group>";
    const QByteArray note = "<Note>  zmierzono 0,8 mm \n</Note>";

    QTest::newRow("no answers") << open + question("") + question("") + close
                                << Verdict { Kind::Incomplete, 2, 2, 0 } << Places()
                                << Places { { 0, 0 }, { 0, 1 } } << Places()
                                << QStringList { QString(), QString() };
    QTest::newRow("all TAK") << open + question("YES") + close + open + question("YES") + close
                             << Verdict { Kind::Compliant, 0, 2, 0 } << Places() << Places()
                             << Places() << QStringList { QString(), QString() };
    QTest::newRow("TAK and Nie dotyczy")
        << open + question("NA") + question("YES") + close << Verdict { Kind::Compliant, 0, 2, 0 }
        << Places() << Places() << Places { { 0, 0 } } << QStringList { QString(), QString() };
    QTest::newRow("one NIE among unanswered: still incomplete")
        << open + question("") + question("NO", note) + question("") + close
        << Verdict { Kind::Incomplete, 2, 3, 1 } << Places { { 0, 1 } }
        << Places { { 0, 0 }, { 0, 2 } } << Places()
        << QStringList { QString(), QStringLiteral("zmierzono 0,8 mm"), QString() };
    QTest::newRow("all answered, NIE with notes")
        << open + question("YES", "<Note> </Note>") + question("NO", note) + close + open
            + question("NA", "<Note>nie dotyczy: bez opakowania</Note>") + question("NO") + close
        << Verdict { Kind::NonCompliant, 0, 4, 2 } << Places { { 0, 1 }, { 1, 1 } } << Places()
        << Places { { 1, 0 } }
        << QStringList { QString(), QStringLiteral("zmierzono 0,8 mm"),
               QStringLiteral("nie dotyczy: bez opakowania"), QString() };
    QTest::newRow("a hand-edited answer leaves it incomplete")
        << open + question("YES") + question("TAK") + close << Verdict { Kind::Incomplete, 1, 2, 0 }
        << Places() << Places() << Places() << QStringList { QString(), QString() };
}

void VerificationTest::verdictAndSectionsFollowTheAnswers()
{
    QFETCH(QByteArray, groups);
    QFETCH(Verdict, verdict);
    QFETCH(Places, nonCompliances);
    QFETCH(Places, unanswered);
    QFETCH(Places, notApplicable);
    QFETCH(QStringList, notes);

    const ProductDocument document = documentOf("<Produkt>" + groups + "</Produkt>");
    const Verification verification = gatherVerification(document.documentElement());
    QCOMPARE(verdictOf(verification.counts), verdict);
    QCOMPARE(placesOf(verification.nonCompliances), nonCompliances);
    QCOMPARE(placesOf(verification.unanswered), unanswered);
    QCOMPARE(placesOf(verification.notApplicable), notApplicable);
    QStringList shownNotes;
    for (const VerifiedGroup &group : verification.groups) {
        for (const VerifiedQuestion &question : group.questions)
            shownNotes.append(question.note);
    }
    QCOMPARE(shownNotes, notes);
}

void VerificationTest::findingCitesTheFootnotesItsPageResolves()
{
    // The question's text cites P1 (its group's) and P2 (its own, which
    // hides the group's P2); the remark cites P2 again, P3 (the last of two
    // of that name) and P9, which nothing defines.
    const ProductDocument document
        = documentOf("<Produkt><Group InfoName=''><Text>G [P2]</Text><P1>art. 9 ust. 1</P1>"
                     "<P2>grupy</P2>"
                     "<Question Answer='NO'><Text>Czy nazwa [P1] jest podana [P2]?</Text>"
                     "<P2> art. 17 ust. 1 </P2><P3>stary</P3><P3>załącznik VI</P3>"
                     "<AnsNO>Popraw [P2], [P3] i [P9].</AnsNO></Question>"
                     "<Question Answer='YES'><Text>Czy [P1]?</Text></Question></Group></Produkt>");
    const Verification verification = gatherVerification(document.documentElement());
    QCOMPARE(verification.question({ 0, 0 }).legalBasis,
        (QStringList { QStringLiteral("art. 9 ust. 1"), QStringLiteral("art. 17 ust. 1"),
            QStringLiteral("załącznik VI") }));
    // Only a finding needs its basis.
    QCOMPARE(verification.question({ 0, 1 }).legalBasis, QStringList());
}

void VerificationTest::detailsReadOnRequestAreThoseGatheredAtOnce()
{
    const ProductDocument document = documentOf(
        "<Produkt><Group InfoName=''><Text>G [P1]</Text><P1>art. 9</P1>"
        "<Question Answer='NO' Severity='istotna'><Text>\n  Czy nazwa [P1]?\nopis</Text>"
        "<AnsNO>Popraw [P2].</AnsNO><P2>art. 17</P2><Note> uwaga </Note></Question>"
        "<Question Answer='YES' Severity='drobna'><Text>Czy data?</Text><Note>ok</Note>"
        "<Pin Page='0' X='0.1' Y='0.2'/></Question>"
        "<Question Answer='' Reassess='1'><Text>Czy masa?</Text></Question>"
        "</Group></Produkt>");
    const QByteArray before = document.serialize();
    const Verification atOnce = gatherVerification(document.documentElement());
    Verification onRequest
        = gatherVerification(document.documentElement(), QuestionDetails::OnRequest);

    QCOMPARE(onRequest.counts, atOnce.counts);
    QCOMPARE(placesOf(onRequest.nonCompliances), placesOf(atOnce.nonCompliances));
    QCOMPARE(placesOf(onRequest.unanswered), placesOf(atOnce.unanswered));
    for (int q = 0; q < 3; ++q) {
        VerifiedQuestion &question = onRequest.groups[0].questions[size_t(q)];
        const VerifiedQuestion &expected = atOnce.question({ 0, q });
        QVERIFY(question.title.isEmpty());
        QCOMPARE(question.note, expected.note);
        QCOMPARE(question.toReassess, expected.toReassess);
        QCOMPARE(question.pinNumbers, expected.pinNumbers);
        readQuestionDetails(question);
        readQuestionDetails(question); // read once
        QCOMPARE(question.title, expected.title);
        QCOMPARE(question.remark, expected.remark);
        QCOMPARE(question.legalBasis, expected.legalBasis);
        QVERIFY(!question.unreadElement);
    }
    QCOMPARE(onRequest.question({ 0, 0 }).title, QStringLiteral("Czy nazwa [P1]?"));
    QCOMPARE(onRequest.question({ 0, 0 }).legalBasis,
        (QStringList { QStringLiteral("art. 9"), QStringLiteral("art. 17") }));
    // Only a finding's weight is read: nothing else ranks by it.
    QCOMPARE(onRequest.question({ 0, 0 }).severity, QStringLiteral("istotna"));
    QCOMPARE(onRequest.question({ 0, 1 }).severity, QString());
    QCOMPARE(document.serialize(), before);
}

QTEST_GUILESS_MAIN(VerificationTest)
#include "tst_verification.moc"
