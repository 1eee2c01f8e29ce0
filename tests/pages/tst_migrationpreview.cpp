#include "pages/MigrationPreview.h"

#include <QTest>

using namespace etikora;

class MigrationPreviewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesFollowTheEdition_data();
    void namesFollowTheEdition();
    void previewEscapesTheProductAndSaysWhy();
};

void MigrationPreviewTest::namesFollowTheEdition_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("name");
    QTest::newRow("numbered") << "3"
                              << "Dżem (wyd. 3)";
    QTest::newRow("without an edition") << ""
                                        << "Dżem (nowe wydanie)";
}

void MigrationPreviewTest::namesFollowTheEdition()
{
    QFETCH(QString, edition);
    QFETCH(QString, name);
    QCOMPARE(migratedProductName(QStringLiteral("Dżem"), edition), name);
}

void MigrationPreviewTest::previewEscapesTheProductAndSaysWhy()
{
    MigrationPreview preview;
    preview.productName = QStringLiteral("<i>Dżem</i>.etk");
    preview.newProductName = QStringLiteral("<i>Dżem</i> (wyd. 3)");
    preview.newEdition = QStringLiteral("3");
    MatchedQuestion refused;
    refused.from = { 0, 1 };
    refused.to = { 1, 0 };
    refused.oldText = refused.newText = QStringLiteral("Czy data <b>jest</b>?\nDruga linia");
    refused.answer = QStringLiteral("NA");
    refused.reassess = ReassessReason::NotApplicableRefused;
    MatchedQuestion carried = refused;
    carried.reassess = ReassessReason::None;
    carried.answer = QStringLiteral("NO");
    preview.plan.matched = { refused, carried };
    preview.plan.gone = { { { 2, 3 }, QStringLiteral("Stare & usunięte"), QStringLiteral("YES") } };

    const QString body = buildMigrationPreviewBody(preview).join(u'\n');
    QVERIFY(!body.contains(QStringLiteral("<i>")));
    QVERIFY(!body.contains(QStringLiteral("<b>jest")));
    QVERIFY(body.contains(QStringLiteral("„&lt;i&gt;Dżem&lt;/i&gt; (wyd. 3)”")));
    QVERIFY(body.contains(QStringLiteral("kwestionariusz: bez numeru wydania")));
    QVERIFY(body.contains(QStringLiteral("Do ponownej oceny (1)")));
    QVERIFY(body.contains(QStringLiteral("1.2 → 2.1<br/>pytanie nie dopuszcza już odpowiedzi „Nie "
                                         "dotyczy”<br/>(było: Nie dotyczy)")));
    QVERIFY(body.contains(QStringLiteral("Czy data &lt;b&gt;jest&lt;/b&gt;?<br/>Druga linia")));
    QVERIFY(body.contains(
        QStringLiteral("<li>1.2 → 2.1 Czy data &lt;b&gt;jest&lt;/b&gt;?: <b>NIE</b></li>")));
    QVERIFY(body.contains(QStringLiteral("<li>3.4 Stare &amp; usunięte (było: TAK)</li>")));
    QVERIFY(body.contains(QStringLiteral("Pytania nowe w tym wydaniu (0)")));
    QVERIFY(body.contains(QStringLiteral("href='#migracja:przenies'")));
    QVERIFY(body.contains(QStringLiteral("href='#migracja:anuluj'")));
}

QTEST_GUILESS_MAIN(MigrationPreviewTest)
#include "tst_migrationpreview.moc"
