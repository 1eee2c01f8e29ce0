#include "common/FileBytes.h"
#include "common/WebEngineTestMain.h"
#include "htmlview/HtmlView.h"
#include "questionnaire/NodeText.h"
#include "questionnaire/Schema.h"
#include "support/MainWindowHarness.h"
#include "support/PageClicks.h"

#include <QTest>

using namespace etikora;

namespace {

constexpr int kPageTimeout = 15000;

// The window over an application folder with the shipped questionnaire, and
// a copy of a product of its previous edition.
class ShippedTemplateHarness : public MainWindowHarness
{
public:
    ShippedTemplateHarness()
    {
        appDir = folder.path() + QLatin1Char('/');
        const QString data = QStringLiteral(ETIKORA_APP_DATA_DIR "/");
        for (const QString &name : { QStringLiteral("Head.html"), QStringLiteral("StartPage.html"),
                 QStringLiteral("Params.conf"), QStringLiteral("NewProduct.xml") })
            QFile::copy(data + name, appDir + name);
        productPath = appDir + QStringLiteral("Wydanie2.etk");
        QFile::copy(QStringLiteral(ETIKORA_TEST_DATA_DIR "/migration/Wydanie2.etk"), productPath);
        createWindow(appDir, nullptr);
    }
    ~ShippedTemplateHarness() { window.reset(); }

    QTemporaryDir folder;
    QString appDir;
    QString productPath;
};

} // namespace

class MainWindowMigrationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void previousEditionMovesOntoTheCurrentOne();
};

void MainWindowMigrationTest::previousEditionMovesOntoTheCurrentOne()
{
    ShippedTemplateHarness h;
    MainWindow &window = *h.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAction *migrate = mainAction(window, "migrateAction");
    QVERIFY(migrate);
    QVERIFY(!migrate->isEnabled());
    const QByteArray original = contentOf(h.productPath);
    h.open(h.productPath);
    QVERIFY(migrate->isEnabled());

    // The preview says what happens, and Anuluj leaves everything as it was.
    migrate->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(
        pageText(pageView(window)).contains(QStringLiteral("Do ponownej oceny (1)")), kPageTimeout);
    const QString preview = pageText(pageView(window));
    QVERIFY2(preview.contains(QStringLiteral("Przeniesione odpowiedzi (2)")), qPrintable(preview));
    QVERIFY2(preview.contains(QStringLiteral("„Wydanie2 (wyd. 3)”")), qPrintable(preview));
    QVERIFY2(preview.contains(QStringLiteral("Czy treść etykiety odpowiada aktualnej recepturze")),
        qPrintable(preview));
    QVERIFY(clickLinkTo(pageView(window), QStringLiteral("#migracja:anuluj")));
    QTRY_VERIFY_WITH_TIMEOUT(
        !pageText(pageView(window)).contains(QStringLiteral("Do ponownej oceny")), kPageTimeout);
    QCOMPARE(window.session()->fileName(), QFileInfo(h.productPath).absoluteFilePath());

    migrate->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(
        pageText(pageView(window)).contains(QStringLiteral("Do ponownej oceny (1)")), kPageTimeout);
    QVERIFY(clickLinkTo(pageView(window), QStringLiteral("#migracja:przenies")));
    QTRY_COMPARE_WITH_TIMEOUT(
        window.session()->fileName(), QStringLiteral("Wydanie2 (wyd. 3)"), kPageTimeout);

    const ProductSession &session = *window.session();
    QVERIFY(session.isModified());
    QVERIFY(!session.hasFile());
    QCOMPARE(
        session.rootElement().attributeText(Schema::kQuestionnaireEdition), QStringLiteral("3"));
    const OutlineIndex index(session.rootElement());
    QCOMPARE(index.questionElement(0, 0).attributeText(Schema::kAnswer), QStringLiteral("YES"));
    QCOMPARE(index.questionElement(0, 1).attributeText(Schema::kAnswer), QStringLiteral("NO"));
    QCOMPARE(noteText(index.questionElement(0, 1)), QStringLiteral("brak słowa „opakowany”"));
    // The reworded question keeps its note and waits for a new answer.
    const XmlNode reworded = index.questionElement(0, 3);
    QCOMPARE(reworded.attributeText(Schema::kAnswer), QString());
    QCOMPARE(reworded.attributeText(Schema::kReassess), QStringLiteral("1"));
    QCOMPARE(noteText(reworded), QStringLiteral("receptura z 2025 r."));
    QCOMPARE(index.groupElement(1).attributeText(Schema::kInfoValue),
        QStringLiteral("Ser żółty dojrzewający"));
    QCOMPARE(session.outline()->answeredCount(), 2);
    // The new product is of the current edition; the old file is as it was.
    QVERIFY(!migrate->isEnabled());
    QCOMPARE(contentOf(h.productPath), original);
    QVERIFY(h.dialogs.questions.isEmpty());
}

ETIKORA_WEBENGINE_TEST_MAIN(MainWindowMigrationTest)
#include "tst_mainwindow_migration.moc"
