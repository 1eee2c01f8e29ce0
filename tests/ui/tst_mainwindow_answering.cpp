#include "common/WebEngineTestMain.h"
#include "htmlview/HtmlView.h"
#include "questionnaire/NodeText.h"
#include "support/FakeServices.h"
#include "support/MainWindowAccess.h"
#include "support/MainWindowHarness.h"
#include "support/PageClicks.h"
#include "ui/FootnotePopup.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <functional>
#include <memory>

using namespace etikora;

Q_DECLARE_METATYPE(etikora::OutlineMark)

namespace {

constexpr int kPageTimeout = 20000;

const QString kCompleted = QStringLiteral("Koniec – etykieta zweryfikowana.");

// The completion message when faults questions are answered NIE.
QString completedWithFaults(int faults)
{
    return kCompleted
        + QStringLiteral("\n\nNiezgodności do poprawienia: %1 – lista w menu Pytanie › "
                         "Podsumowanie.")
              .arg(faults);
}

using Harness = FixtureFolderHarness;

// Runs a handler for every event of one type that an object receives.
class EventHook : public QObject
{
public:
    EventHook(QObject *watched, QEvent::Type type, std::function<void()> handler)
        : m_type(type)
        , m_handler(std::move(handler))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            m_handler();
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_handler;
};

// Opens, in a shown window, a product of the given groups written into the
// harness's folder.
bool showProductOf(Harness &h, const QString &name, const QByteArray &groups)
{
    const QString path = h.appDir + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Produkt>\n" + groups + "</Produkt>\n");
    file.close();
    h.window->show();
    if (!QTest::qWaitForWindowExposed(h.window.get()))
        return false;
    h.open(path);
    return h.window->session()->fileName() == QFileInfo(path).absoluteFilePath();
}

void writeFile(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("%PDF-1.4\n");
}

void select(MainWindow &window, int group, int question = -1)
{
    outlineView(window)->setCurrentIndex(itemAt(window, group, question));
}

// The child element of that name, found without the creating lookup.
XmlNode childElement(const XmlNode &parent, const QString &name)
{
    for (XmlNode child = parent.firstChild(); child; child = child.nextSibling()) {
        if (child.isElement() && child.nodeName() == name)
            return child;
    }
    return {};
}

XmlNode elementAt(const MainWindow &window, int group, int question = -1)
{
    return itemNode(window, itemAt(window, group, question));
}

// The visible text of a view's page, fetched anew on every call. The text
// arrives asynchronously, so callers poll with QTRY_*.
class PageText
{
public:
    explicit PageText(const HtmlView *view)
        : m_view(view)
    { }
    QString poll() const
    {
        const auto latest = m_latest;
        m_view->fetchPlainText([latest](const QString &text) { *latest = text; });
        return *latest;
    }

private:
    const HtmlView *m_view;
    std::shared_ptr<QString> m_latest = std::make_shared<QString>();
};

QString fileUrl(const QString &appDir)
{
    return QUrl::fromLocalFile(appDir).toString(QUrl::FullyEncoded);
}

QStringList menuEntries(const QMenu *menu)
{
    QStringList entries;
    for (const QAction *action : menu->actions())
        entries << action->text().replace(QLatin1String("&&"), QLatin1String("&"));
    return entries;
}

} // namespace

class MainWindowAnsweringTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Outline
    void outlineItemsFollowGroupsAndQuestions_data();
    void outlineItemsFollowGroupsAndQuestions();
    void loadSelectsTheFirstGroup();

    // Answering
    void answerWithoutRemarkMovesToTheNextItem_data();
    void answerWithoutRemarkMovesToTheNextItem();
    void lastQuestionOfAGroupLeadsToTheNextGroup();
    void answerWithRemarkStaysOnTheQuestion_data();
    void answerWithRemarkStaysOnTheQuestion();
    void withdrawalReturnsTheQuestionToUnanswered();
    void dalejFollowsTheOutlineOrder();
    void commandsMatchTheSelectedItem_data();
    void commandsMatchTheSelectedItem();
    void answersAndWithdrawalsMarkTheProductModified();
    void completionIsReportedOncePerCompletingAnswer();
    void lastItemAnsweredWithoutRemarkShowsItsAnswer();
    void answerBesideAnUnreadableRemarkIsStillAChange_data();
    void answerBesideAnUnreadableRemarkIsStillAChange();

    // Keyboard
    void answerBarButtonsShowTheirCaptionsWithoutAccelerators();
    void altKeysOpenOnlyTheMenus_data();
    void altKeysOpenOnlyTheMenus();

    // Information panel
    void informationPanelFollowsTheSelection_data();
    void informationPanelFollowsTheSelection();
    void typedInformationReachesTheGroupWhenLeavingIt();

    // Links
    void footnoteLinkOpensThePopupWithTheCurrentFootnote_data();
    void footnoteLinkOpensThePopupWithTheCurrentFootnote();
    void linksAreActedOn_data();
    void linksAreActedOn();
    void hostileProductNeitherRunsScriptsNorReachesOutside();
    void linkClickedInThePageIsFollowed_data();
    void linkClickedInThePageIsFollowed();
    void hostileProductActsOnlyOnClicks();
    void longDocumentNameIsShownInPart();
    void notApplicableIsOfferedOnlyWhereTheQuestionAllowsIt();
    void checkersNoteIsKeptWithItsQuestionAcrossSaving();
    void findNarrowsTheOutlineAndEnterSelectsTheMatch();

    // Documents menu
    void documentsMenusListTheDocsFiles();
    void removedDocumentIsReportedMissing();
    void missingDocsFolderGivesEmptyMenus();
};

// ---------------------------------------------------------------- outline

void MainWindowAnsweringTest::outlineItemsFollowGroupsAndQuestions_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("question");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<OutlineMark>("mark");
    QTest::addColumn<QString>("elementText");

    QTest::newRow("group after a foreign root child is number 1")
        << 0 << -1 << QStringLiteral("1. Oznakowanie") << OutlineMark::Done
        << QStringLiteral("Oznakowanie");
    QTest::newRow("first line only; lower-case yes counts as answered")
        << 0 << 0 << QStringLiteral("1. Pierwsze pytanie") << OutlineMark::Done
        << QStringLiteral("Pierwsze pytanie\ndruga linia tego samego pytania");
    QTest::newRow("foreign child between questions keeps the numbering; blank lines skipped")
        << 0 << 1 << QStringLiteral("2. Tekst po pustych liniach") << OutlineMark::Done
        << QStringLiteral("\n\n   Tekst po pustych liniach");
    QTest::newRow("group after foreign elements and a comment; first line cut to 70")
        << 1 << -1
        << QStringLiteral("2. Ta linia jest dłuższa niż siedemdziesiąt znaków, więc w drzewie "
                          "zostan")
        << OutlineMark::Open
        << QStringLiteral("Ta linia jest dłuższa niż siedemdziesiąt znaków, więc w drzewie "
                          "zostanie ucięta na końcu");
    QTest::newRow("empty text gives the number alone")
        << 1 << 0 << QStringLiteral("1. ") << OutlineMark::Open << QString();
    QTest::newRow("blank text gives the number alone")
        << 1 << 1 << QStringLiteral("2. ") << OutlineMark::Done << QString();
    QTest::newRow("missing Answer attribute is unanswered")
        << 1 << 2 << QStringLiteral("3. Pytanie bez atrybutu odpowiedzi") << OutlineMark::Open
        << QStringLiteral("Pytanie bez atrybutu odpowiedzi");
    QTest::newRow("group without questions is ticked")
        << 2 << -1 << QStringLiteral("3. Grupa bez pytań") << OutlineMark::Done
        << QStringLiteral("Grupa bez pytań");
    QTest::newRow("group whose only question is answered NO shows the fault")
        << 3 << -1 << QStringLiteral("4. Grupa bez nazwy pola") << OutlineMark::Fault
        << QStringLiteral("Grupa bez nazwy pola");
    QTest::newRow("question answered NO shows the fault")
        << 3 << 0 << QStringLiteral("1. Ostatnie pytanie") << OutlineMark::Fault
        << QStringLiteral("Ostatnie pytanie");
}

void MainWindowAnsweringTest::outlineItemsFollowGroupsAndQuestions()
{
    QFETCH(int, group);
    QFETCH(int, question);
    QFETCH(QString, caption);
    QFETCH(OutlineMark, mark);
    QFETCH(QString, elementText);

    Harness h;
    h.openProduct(QStringLiteral("outline.etk"));
    QCOMPARE(h.dialogs.errors, QStringList());

    MainWindow &window = *h.window;
    QCOMPARE(groupCount(window), 4);
    const QList<int> questionCounts { 2, 3, 0, 1 };
    for (int g = 0; g < questionCounts.size(); ++g)
        QCOMPARE(outlineModel(window)->rowCount(itemAt(window, g)), questionCounts.at(g));

    QModelIndex item = itemAt(window, group, question);
    QVERIFY(item.isValid());
    QCOMPARE(item.data().toString(), caption);
    QCOMPARE(markOf(item), mark);

    // The item finds its own element, whatever else stands between.
    const XmlNode element = itemNode(window, item);
    QCOMPARE(
        element.nodeName(), question < 0 ? QStringLiteral("Group") : QStringLiteral("Question"));
    QCOMPARE(nodeText(element), elementText);

    // Selecting an item changes no mark.
    outlineView(window)->setCurrentIndex(item);
    QCOMPARE(window.session()->currentElement(), element);
    QCOMPARE(markOf(item), mark);
    QCOMPARE(h.dialogs.errors, QStringList());
}

void MainWindowAnsweringTest::loadSelectsTheFirstGroup()
{
    Harness h;
    QCOMPARE(h.dialogs.errors, QStringList());
    h.openProduct(QStringLiteral("outline.etk"));
    MainWindow &window = *h.window;

    QCOMPARE(currentItem(window), itemAt(window, 0));
    QCOMPARE(window.session()->currentElement().nodeName(), QStringLiteral("Group"));
    QCOMPARE(nodeText(window.session()->currentElement()), QStringLiteral("Oznakowanie"));
    QVERIFY(!mainAction(window, "answerYesAction")->isEnabled());
    QVERIFY(!mainAction(window, "answerNoAction")->isEnabled());
    QVERIFY(mainAction(window, "nextAction")->isEnabled());
    QVERIFY(!mainAction(window, "withdrawAction")->isEnabled());
    QVERIFY(!window.session()->isModified());

    // A second product selects its own first group again.
    select(window, 1, 0);
    h.newProduct();
    QCOMPARE(currentItem(window), itemAt(window, 0));
    QCOMPARE(nodeText(window.session()->currentElement()).section(QLatin1Char('\n'), 0, 0),
        QStringLiteral("Nazwa środka spożywczego"));
    QCOMPARE(h.dialogs.errors, QStringList());
}

// ---------------------------------------------------------------- answering

void MainWindowAnsweringTest::answerWithoutRemarkMovesToTheNextItem_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("question");
    QTest::addColumn<QString>("remarkName");

    QTest::newRow("TAK on a question without any remark")
        << true << 0 << 0 << QStringLiteral("AnsYES");
    QTest::newRow("NIE on a question without any remark")
        << false << 0 << 0 << QStringLiteral("AnsNO");
    QTest::newRow("TAK on a question with only a NIE remark")
        << true << 1 << 1 << QStringLiteral("AnsYES");
}

void MainWindowAnsweringTest::answerWithoutRemarkMovesToTheNextItem()
{
    QFETCH(bool, yes);
    QFETCH(int, group);
    QFETCH(int, question);
    QFETCH(QString, remarkName);

    Harness h;
    h.newProduct();
    MainWindow &window = *h.window;
    select(window, group, question);
    QModelIndex answered = itemAt(window, group, question);
    QModelIndex next = nextItem(window, answered);
    QVERIFY(next.isValid());
    const XmlNode element = itemNode(window, answered);
    QVERIFY(!childElement(element, remarkName));

    (yes ? mainAction(window, "answerYesAction") : mainAction(window, "answerNoAction"))->trigger();

    QCOMPARE(element.attributeText(QStringLiteral("Answer")),
        yes ? QStringLiteral("YES") : QStringLiteral("NO"));
    // TAK ticks the question, NIE marks the fault.
    QCOMPARE(markOf(answered), yes ? OutlineMark::Done : OutlineMark::Fault);
    // Its sibling is still open: the group waits for it, unless a NIE has
    // decided it already.
    QCOMPARE(markOf(answered.parent()), yes ? OutlineMark::Open : OutlineMark::Fault);

    // The remark lookup leaves an empty element of that name behind.
    const XmlNode remark = childElement(element, remarkName);
    QVERIFY(remark);
    QCOMPARE(remark.text(), QString());

    QCOMPARE(currentItem(window), next);
    QCOMPARE(window.session()->currentElement(), itemNode(window, next));
    // The commands are those of the item moved to.
    const bool nextIsQuestion = next.parent().isValid();
    QCOMPARE(mainAction(window, "answerYesAction")->isEnabled(), nextIsQuestion);
    QCOMPARE(mainAction(window, "nextAction")->isEnabled(), !nextIsQuestion);
    QVERIFY(!mainAction(window, "withdrawAction")->isEnabled());
    QCOMPARE(h.dialogs.messages, QStringList());
    QCOMPARE(h.dialogs.errors, QStringList());
}

void MainWindowAnsweringTest::lastQuestionOfAGroupLeadsToTheNextGroup()
{
    Harness h;
    h.newProduct();
    MainWindow &window = *h.window;
    select(window, 1, 0);

    mainAction(window, "answerYesAction")->trigger();
    QCOMPARE(currentItem(window), itemAt(window, 1, 1));
    QCOMPARE(markOf(itemAt(window, 1)), OutlineMark::Open);

    mainAction(window, "answerYesAction")->trigger();
    QCOMPARE(markOf(itemAt(window, 1, 1)), OutlineMark::Done);
    QCOMPARE(markOf(itemAt(window, 1)), OutlineMark::Done);
    QCOMPARE(currentItem(window), itemAt(window, 2));
    QCOMPARE(window.session()->currentElement(), elementAt(window, 2));
    QVERIFY(infoPanel(window)->isVisibleTo(&window));
    QCOMPARE(infoLabel(window)->text(), QStringLiteral("Uwagi sprawdzającego:"));
    QVERIFY(mainAction(window, "nextAction")->isEnabled());
    QVERIFY(!mainAction(window, "answerYesAction")->isEnabled());

    // Both answers were written to the file with their empty remarks.
    const QString saved = h.appDir + QStringLiteral("zapisany.etk");
    h.dialogs.filesToSave << saved;
    mainAction(window, "saveAsAction")->trigger();
    QCOMPARE(h.dialogs.errors, QStringList());
    ProductDocument reread;
    reread.load(saved);
    XmlNode group = childElement(reread.documentElement(), QStringLiteral("Group"));
    group = group.nextSibling();
    QCOMPARE(group.nodeName(), QStringLiteral("Group"));
    int questions = 0;
    for (XmlNode child = group.firstChild(); child; child = child.nextSibling()) {
        if (child.nodeName() != QLatin1String("Question"))
            continue;
        ++questions;
        QCOMPARE(child.attributeText(QStringLiteral("Answer")), QStringLiteral("YES"));
        const XmlNode remark = childElement(child, QStringLiteral("AnsYES"));
        QVERIFY(remark);
        QCOMPARE(remark.text(), QString());
    }
    QCOMPARE(questions, 2);
}

void MainWindowAnsweringTest::answerWithRemarkStaysOnTheQuestion_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("choice");

    QTest::newRow("TAK with its remark")
        << true << QStringLiteral("Sprawdź jeszcze wielkość czcionki.")
        << QStringLiteral("Wybrano odpowiedź: TAK");
    QTest::newRow("NIE with its remark") << false << QStringLiteral("Popraw nazwę na etykiecie.")
                                         << QStringLiteral("Wybrano odpowiedź: NIE");
}

void MainWindowAnsweringTest::answerWithRemarkStaysOnTheQuestion()
{
    QFETCH(bool, yes);
    QFETCH(QString, remark);
    QFETCH(QString, choice);

    Harness h;
    MainWindow &window = *h.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    h.newProduct();
    select(window, 0, 1);
    QModelIndex question = itemAt(window, 0, 1);
    const XmlNode element = window.session()->currentElement();

    QSignalSpy scrolled(pageView(window), &HtmlView::scrolledToEnd);
    // Through the answer bar: the pressed state comes from the answer.
    QTest::mouseClick(yes ? yesButton(window) : noButton(window), Qt::LeftButton);

    QCOMPARE(element.attributeText(QStringLiteral("Answer")),
        yes ? QStringLiteral("YES") : QStringLiteral("NO"));
    QCOMPARE(currentItem(window), question);
    QCOMPARE(window.session()->currentElement(), element);
    QCOMPARE(markOf(question), yes ? OutlineMark::Done : OutlineMark::Fault);

    QCOMPARE(yesButton(window)->isChecked(), yes);
    QCOMPARE(noButton(window)->isChecked(), !yes);
    QVERIFY(!mainAction(window, "answerYesAction")->isEnabled());
    QVERIFY(!yesButton(window)->isEnabled());
    QVERIFY(!mainAction(window, "answerNoAction")->isEnabled());
    QVERIFY(!noButton(window)->isEnabled());
    QVERIFY(mainAction(window, "withdrawAction")->isEnabled());
    QVERIFY(mainAction(window, "nextAction")->isEnabled());

    // The page now ends with the answer and its remark, brought into view.
    QTRY_VERIFY_WITH_TIMEOUT(scrolled.count() > 0, kPageTimeout);
    const PageText page(pageView(window));
    QTRY_VERIFY_WITH_TIMEOUT(page.poll().contains(remark), kPageTimeout);
    QVERIFY(page.poll().contains(choice));
    QCOMPARE(h.dialogs.messages, QStringList());
}

void MainWindowAnsweringTest::withdrawalReturnsTheQuestionToUnanswered()
{
    Harness h;
    MainWindow &window = *h.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    h.newProduct();
    select(window, 0, 0);
    mainAction(window, "answerYesAction")->trigger(); // no remark: moves on to the second question
    QModelIndex question = itemAt(window, 0, 1);
    QCOMPARE(currentItem(window), question);
    mainAction(window, "answerYesAction")->trigger(); // with a remark: stays
    QCOMPARE(markOf(itemAt(window, 0)), OutlineMark::Done);
    const PageText page(pageView(window));
    QTRY_VERIFY_WITH_TIMEOUT(
        page.poll().contains(QStringLiteral("Wybrano odpowiedź")), kPageTimeout);

    mainAction(window, "withdrawAction")->trigger();

    const XmlNode element = window.session()->currentElement();
    QCOMPARE(currentItem(window), question);
    QCOMPARE(element.attribute(QStringLiteral("Answer")), std::optional<QString>(QString()));
    QVERIFY(childElement(element, QStringLiteral("AnsYES")));
    QCOMPARE(markOf(question), OutlineMark::Open);
    QCOMPARE(markOf(itemAt(window, 0)), OutlineMark::Open);
    QCOMPARE(markOf(itemAt(window, 0, 0)), OutlineMark::Done);
    QVERIFY(mainAction(window, "answerYesAction")->isEnabled());
    QVERIFY(mainAction(window, "answerNoAction")->isEnabled());
    QVERIFY(yesButton(window)->isEnabled());
    QVERIFY(!yesButton(window)->isChecked());
    QVERIFY(!mainAction(window, "nextAction")->isEnabled());
    QVERIFY(!mainAction(window, "withdrawAction")->isEnabled());
    QVERIFY(window.session()->isModified());

    // The page is shown again, without the answer block.
    QTRY_VERIFY_WITH_TIMEOUT(
        !page.poll().contains(QStringLiteral("Wybrano odpowiedź")), kPageTimeout);
    QVERIFY(page.poll().contains(QStringLiteral("Czy nazwa opisuje produkt?")));
    QCOMPARE(h.dialogs.messages, QStringList());
}

void MainWindowAnsweringTest::dalejFollowsTheOutlineOrder()
{
    Harness h;
    h.newProduct();
    MainWindow &window = *h.window;

    mainAction(window, "nextAction")->trigger();
    QCOMPARE(currentItem(window), itemAt(window, 0, 0));
    QCOMPARE(window.session()->currentElement(), elementAt(window, 0, 0));

    // An unanswered question cannot be left with Dalej.
    mainAction(window, "nextAction")->trigger();
    QCOMPARE(currentItem(window), itemAt(window, 0, 0));

    select(window, 0, 1);
    mainAction(window, "answerNoAction")->trigger(); // the remark keeps the selection here
    mainAction(window, "nextAction")->trigger();
    QCOMPARE(currentItem(window), itemAt(window, 1));
    QCOMPARE(window.session()->currentElement(), elementAt(window, 1));

    // Dalej itself changes nothing in the product.
    const QByteArray before = window.session()->document().serialize();
    mainAction(window, "nextAction")->trigger();
    QCOMPARE(currentItem(window), itemAt(window, 1, 0));
    QCOMPARE(window.session()->document().serialize(), before);
    QCOMPARE(h.dialogs.errors, QStringList());
}

void MainWindowAnsweringTest::commandsMatchTheSelectedItem_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("question");
    QTest::addColumn<bool>("tak");
    QTest::addColumn<bool>("nie");
    QTest::addColumn<bool>("dalej");
    QTest::addColumn<bool>("wycofaj");
    QTest::addColumn<bool>("takDown");
    QTest::addColumn<bool>("nieDown");

    QTest::newRow("group item") << 0 << -1 << false << false << true << false << false << false;
    QTest::newRow("unanswered question")
        << 0 << 0 << true << true << false << false << false << false;
    QTest::newRow("question answered YES")
        << 0 << 1 << false << false << true << true << true << false;
    QTest::newRow("question answered NO")
        << 0 << 2 << false << false << true << true << false << true;
    QTest::newRow("question answered otherwise")
        << 0 << 3 << false << false << true << true << false << false;
    QTest::newRow("answered last item has no Dalej")
        << 1 << 0 << false << false << false << true << true << false;
}

void MainWindowAnsweringTest::commandsMatchTheSelectedItem()
{
    QFETCH(int, group);
    QFETCH(int, question);
    QFETCH(bool, tak);
    QFETCH(bool, nie);
    QFETCH(bool, dalej);
    QFETCH(bool, wycofaj);
    QFETCH(bool, takDown);
    QFETCH(bool, nieDown);

    Harness h;
    h.openProduct(QStringLiteral("states.etk"));
    MainWindow &window = *h.window;
    // Come from an item of the opposite state, so that every command changes.
    select(window, 0, 0);
    select(window, 1, 0);
    select(window, group, question);

    QCOMPARE(mainAction(window, "answerYesAction")->isEnabled(), tak);
    QCOMPARE(mainAction(window, "answerNoAction")->isEnabled(), nie);
    QCOMPARE(mainAction(window, "nextAction")->isEnabled(), dalej);
    QCOMPARE(mainAction(window, "withdrawAction")->isEnabled(), wycofaj);
    QCOMPARE(yesButton(window)->isEnabled(), tak);
    QCOMPARE(noButton(window)->isEnabled(), nie);
    QCOMPARE(nextButton(window)->isEnabled(), dalej);
    QCOMPARE(withdrawButton(window)->isEnabled(), wycofaj);
    QCOMPARE(yesButton(window)->isChecked(), takDown);
    QCOMPARE(noButton(window)->isChecked(), nieDown);

    // A disabled TAK does nothing, whichever route triggers it.
    const XmlNode element = window.session()->currentElement();
    const QString before = element.attributeText(QStringLiteral("Answer"));
    if (!tak) {
        mainAction(window, "answerYesAction")->trigger();
        QTest::mouseClick(yesButton(window), Qt::LeftButton);
        QCOMPARE(element.attributeText(QStringLiteral("Answer")), before);
        QCOMPARE(yesButton(window)->isChecked(), takDown);
        QVERIFY(!window.session()->isModified());
    }
    QCOMPARE(h.dialogs.errors, QStringList());
}

void MainWindowAnsweringTest::answersAndWithdrawalsMarkTheProductModified()
{
    Harness h;
    h.newProduct();
    MainWindow &window = *h.window;
    const QString cleanTitle = QStringLiteral("Etikora  -  [Produkt1]");
    QCOMPARE(window.windowTitle(), cleanTitle);
    QVERIFY(!window.session()->isModified());

    select(window, 0, 0);
    mainAction(window, "answerYesAction")->trigger();
    QVERIFY(window.session()->isModified());
    QCOMPARE(window.windowTitle(), QStringLiteral("* ") + cleanTitle);

    const QString saved = h.appDir + QStringLiteral("produkt.etk");
    h.dialogs.filesToSave << saved;
    mainAction(window, "saveAsAction")->trigger();
    QVERIFY(!window.session()->isModified());
    const QString savedTitle = QStringLiteral("Etikora  -  [%1]").arg(saved);
    QCOMPARE(window.windowTitle(), savedTitle);

    select(window, 0, 0);
    mainAction(window, "withdrawAction")->trigger();
    QVERIFY(window.session()->isModified());
    QCOMPARE(window.windowTitle(), QStringLiteral("* ") + savedTitle);

    mainAction(window, "saveAction")->trigger();
    QCOMPARE(window.windowTitle(), savedTitle);
    select(window, 0, 0);
    mainAction(window, "answerNoAction")->trigger();
    QVERIFY(window.session()->isModified());
    QCOMPARE(window.windowTitle(), QStringLiteral("* ") + savedTitle);
    QCOMPARE(h.dialogs.errors, QStringList());
}

void MainWindowAnsweringTest::completionIsReportedOncePerCompletingAnswer()
{
    Harness h;
    h.newProduct();
    MainWindow &window = *h.window;

    // Every question but the last, in outline order.
    select(window, 0, 0);
    mainAction(window, "answerYesAction")->trigger();
    mainAction(window, "answerNoAction")->trigger(); // remark: stays on 1.2
    select(window, 1, 0);
    mainAction(window, "answerYesAction")->trigger();
    mainAction(window, "answerNoAction")->trigger(); // remark: stays on 2.2
    QCOMPARE(h.dialogs.messages, QStringList());

    // The message names the NIE answers while there are any.
    select(window, 2, 0);
    mainAction(window, "answerYesAction")->trigger();
    const QString first = completedWithFaults(2);
    QCOMPARE(h.dialogs.messages, QStringList { first });

    select(window, 1, 1);
    mainAction(window, "withdrawAction")->trigger();
    QCOMPARE(h.dialogs.messages, QStringList { first });

    mainAction(window, "answerYesAction")->trigger();
    const QString second = completedWithFaults(1);
    QCOMPARE(h.dialogs.messages, (QStringList { first, second }));

    // Without NIE answers the first line stands alone.
    select(window, 0, 1);
    mainAction(window, "withdrawAction")->trigger();
    mainAction(window, "answerYesAction")->trigger();
    QCOMPARE(h.dialogs.messages, (QStringList { first, second, kCompleted }));
    QCOMPARE(h.dialogs.errors, QStringList());
}

void MainWindowAnsweringTest::lastItemAnsweredWithoutRemarkShowsItsAnswer()
{
    Harness h;
    MainWindow &window = *h.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    h.newProduct();
    select(window, 2, 0);
    QModelIndex last = itemAt(window, 2, 0);
    QVERIFY(!nextItem(window, last).isValid());

    mainAction(window, "answerYesAction")->trigger();

    QCOMPARE(currentItem(window), last);
    QCOMPARE(window.session()->currentElement().attributeText(QStringLiteral("Answer")),
        QStringLiteral("YES"));
    QCOMPARE(markOf(last), OutlineMark::Done);
    QCOMPARE(markOf(itemAt(window, 2)), OutlineMark::Done);
    QVERIFY(!mainAction(window, "answerYesAction")->isEnabled());
    QVERIFY(!mainAction(window, "answerNoAction")->isEnabled());
    QVERIFY(!mainAction(window, "nextAction")->isEnabled());
    QVERIFY(mainAction(window, "withdrawAction")->isEnabled());
    QVERIFY(yesButton(window)->isChecked());
    QVERIFY(window.session()->isModified());

    const PageText page(pageView(window));
    QTRY_VERIFY_WITH_TIMEOUT(
        page.poll().contains(QStringLiteral("Wybrano odpowiedź: TAK")), kPageTimeout);
    QVERIFY(page.poll().contains(QStringLiteral("Czy etykieta jest czytelna?")));
}

void MainWindowAnsweringTest::answerBesideAnUnreadableRemarkIsStillAChange_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("remark");

    QTest::newRow("TAK") << true << QStringLiteral("AnsYES");
    QTest::newRow("NIE") << false << QStringLiteral("AnsNO");
}

void MainWindowAnsweringTest::answerBesideAnUnreadableRemarkIsStillAChange()
{
    QFETCH(bool, yes);
    QFETCH(QString, remark);

    // The remark holds a comment beside its text, so it cannot be read.
    Harness h;
    MainWindow &window = *h.window;
    h.openProduct(QStringLiteral("mixed-remark.etk"));
    QCOMPARE(h.dialogs.errors, QStringList());
    select(window, 0, 0);
    const XmlNode question = window.session()->currentElement();
    QVERIFY(!window.session()->isModified());

    (yes ? mainAction(window, "answerYesAction") : mainAction(window, "answerNoAction"))->trigger();

    // The failure is reported...
    QCOMPARE(h.dialogs.errors.size(), 1);
    QVERIFY2(h.dialogs.errors.first().contains(remark), qPrintable(h.dialogs.errors.first()));
    // ...and the answer that was written is a change like any other.
    QCOMPARE(question.attributeText(QStringLiteral("Answer")),
        yes ? QStringLiteral("YES") : QStringLiteral("NO"));
    QVERIFY(window.session()->isModified());
    QCOMPARE(window.windowTitle(),
        QStringLiteral("* Etikora  -  [%1]").arg(h.appDir + QStringLiteral("mixed-remark.etk")));
    QCOMPARE(markOf(itemAt(window, 0, 0)), yes ? OutlineMark::Done : OutlineMark::Fault);
    QVERIFY(!mainAction(window, "answerYesAction")->isEnabled());
    QVERIFY(!mainAction(window, "answerNoAction")->isEnabled());
    QVERIFY(mainAction(window, "withdrawAction")->isEnabled());
    QCOMPARE(yesButton(window)->isChecked(), yes);
    QCOMPARE(noButton(window)->isChecked(), !yes);

    // Closing asks before the answer is dropped; Cancel keeps the window.
    h.dialogs.answers = { UserDialogs::Answer::Cancel };
    QVERIFY(!window.close());
    QCOMPARE(h.dialogs.questions.size(), 1);
}

// ---------------------------------------------------------------- keyboard

void MainWindowAnsweringTest::answerBarButtonsShowTheirCaptionsWithoutAccelerators()
{
    Harness h;
    MainWindow &window = *h.window;
    h.newProduct();
    select(window, 0, 0);

    QCOMPARE(yesButton(window)->text(), QStringLiteral("TAK"));
    QCOMPARE(noButton(window)->text(), QStringLiteral("NIE"));
    QCOMPARE(nextButton(window)->text(), QStringLiteral("Dalej"));
    QCOMPARE(withdrawButton(window)->text(), QStringLiteral("Wycofaj odpowiedź"));
}

void MainWindowAnsweringTest::altKeysOpenOnlyTheMenus_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("question");
    QTest::addColumn<QString>("menu");

    // On the group item Dalej is enabled, on the unanswered question TAK and
    // NIE are.
    QTest::newRow("Alt+P opens Plik") << int(Qt::Key_P) << -1 << QStringLiteral("Plik");
    QTest::newRow("Alt+Y opens Pytanie") << int(Qt::Key_Y) << -1 << QStringLiteral("Pytanie");
    QTest::newRow("Alt+D opens Dodatki, not Dalej")
        << int(Qt::Key_D) << -1 << QStringLiteral("Dodatki");
    QTest::newRow("Alt+T answers nothing") << int(Qt::Key_T) << 0 << QString();
    QTest::newRow("Alt+N answers nothing") << int(Qt::Key_N) << 0 << QString();
}

void MainWindowAnsweringTest::altKeysOpenOnlyTheMenus()
{
    QFETCH(int, key);
    QFETCH(int, question);
    QFETCH(QString, menu);

    Harness h;
    MainWindow &window = *h.window;
    window.show();
    if (!QTest::qWaitForWindowActive(&window))
        QSKIP("this platform does not activate the window, so no key reaches a shortcut");
    h.newProduct();
    select(window, 0, question);
    QModelIndex selected = currentItem(window);
    const XmlNode element = window.session()->currentElement();
    QVERIFY(question < 0 ? mainAction(window, "nextAction")->isEnabled()
                         : mainAction(window, "answerYesAction")->isEnabled());

    QTest::keyClick(&window, Qt::Key(key), Qt::AltModifier);

    auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    const QString opened = popup ? popup->title().remove(QLatin1Char('&')) : QString();
    if (popup)
        popup->close();
    QCOMPARE(opened, menu);
    // No answer-bar button was pressed by the key.
    for (const QToolButton *button :
        { yesButton(window), noButton(window), nextButton(window), withdrawButton(window) })
        QVERIFY2(!button->isDown(), qPrintable(button->objectName()));
    QCOMPARE(currentItem(window), selected);
    if (question >= 0)
        QCOMPARE(element.attributeText(QStringLiteral("Answer")), QString());
    QVERIFY(!window.session()->isModified());
}

// ---------------------------------------------------------------- information panel

void MainWindowAnsweringTest::informationPanelFollowsTheSelection_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("question");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("memoLines");

    const QString questionnaire;
    const QString outline = QStringLiteral("outline.etk");
    QTest::newRow("group with a field and a two-line value")
        << questionnaire << 0 << -1 << true << QStringLiteral("Nazwa produktu:")
        << QStringList { QStringLiteral("Sok"), QStringLiteral("jabłkowy") };
    QTest::newRow("group with an empty field name")
        << questionnaire << 1 << -1 << false << QString() << QStringList();
    QTest::newRow("question of a group with a field")
        << questionnaire << 0 << 0 << false << QString() << QStringList();
    QTest::newRow("group with an empty value")
        << questionnaire << 2 << -1 << true << QStringLiteral("Uwagi sprawdzającego:")
        << QStringList { QString() };
    QTest::newRow("field without InfoValue reads as empty")
        << outline << 2 << -1 << true << QStringLiteral("Pole bez wartości:")
        << QStringList { QString() };
    QTest::newRow("group without InfoName has no field")
        << outline << 3 << -1 << false << QString() << QStringList();
}

void MainWindowAnsweringTest::informationPanelFollowsTheSelection()
{
    QFETCH(QString, fixture);
    QFETCH(int, group);
    QFETCH(int, question);
    QFETCH(bool, shown);
    QFETCH(QString, label);
    QFETCH(QStringList, memoLines);

    Harness h;
    if (fixture.isEmpty())
        h.newProduct();
    else
        h.openProduct(fixture);
    MainWindow &window = *h.window;
    // Start from the other state of the panel.
    select(window, 0, shown ? 0 : -1);
    select(window, group, question);

    QCOMPARE(infoPanel(window)->isVisibleTo(&window), shown);
    if (shown) {
        QCOMPARE(infoLabel(window)->text(), label);
        QCOMPARE(infoEdit(window)->toPlainText().split(QLatin1Char('\n')), memoLines);
        QVERIFY(!infoEdit(window)->document()->isModified());
    }
    QVERIFY(!window.session()->isModified());
    QCOMPARE(h.dialogs.errors, QStringList());
}

void MainWindowAnsweringTest::typedInformationReachesTheGroupWhenLeavingIt()
{
    Harness h;
    h.newProduct();
    MainWindow &window = *h.window;
    XmlNode group = elementAt(window, 0);
    const QString title = window.windowTitle();
    QVERIFY(!title.startsWith(QLatin1String("* ")));

    infoEdit(window)->selectAll();
    QTest::keyClicks(infoEdit(window), QStringLiteral("Nektar"));
    QTest::keyClick(infoEdit(window), Qt::Key_Return);
    QTest::keyClicks(infoEdit(window), QStringLiteral("wi"));
    QTest::sendKeyEvent(
        QTest::Click, infoEdit(window), Qt::Key_unknown, QStringLiteral("ś"), Qt::NoModifier);
    QTest::keyClicks(infoEdit(window), QStringLiteral("niowy"));

    QVERIFY(window.session()->isModified());
    QCOMPARE(window.windowTitle(), title);
    QCOMPARE(group.attributeText(QStringLiteral("InfoValue")), QStringLiteral("Sok\r\njabłkowy"));

    mainAction(window, "nextAction")->trigger();
    QCOMPARE(currentItem(window), itemAt(window, 0, 0));
    QCOMPARE(
        group.attributeText(QStringLiteral("InfoValue")), QStringLiteral("Nektar\r\nwiśniowy"));
    QVERIFY(!infoPanel(window)->isVisibleTo(&window));
    QCOMPARE(window.windowTitle(), title);

    // The title catches up with the next answer.
    mainAction(window, "answerYesAction")->trigger();
    QCOMPARE(window.windowTitle(), QStringLiteral("* ") + title);

    select(window, 0);
    QVERIFY(infoPanel(window)->isVisibleTo(&window));
    QCOMPARE(infoEdit(window)->toPlainText(), QStringLiteral("Nektar\nwiśniowy"));
    QVERIFY(!infoEdit(window)->document()->isModified());

    // Leaving again without an edit writes nothing.
    group.setAttribute(QStringLiteral("InfoValue"), QStringLiteral("bez zmian"));
    select(window, 1);
    QCOMPARE(group.attributeText(QStringLiteral("InfoValue")), QStringLiteral("bez zmian"));
    QCOMPARE(h.dialogs.errors, QStringList());
}

// ---------------------------------------------------------------- links

void MainWindowAnsweringTest::footnoteLinkOpensThePopupWithTheCurrentFootnote_data()
{
    QTest::addColumn<int>("question");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("text");

    QTest::newRow("the question's own footnote")
        << 0 << QStringLiteral("#P1") << QStringLiteral("Art. 9 ust. 1 lit. a");
    // A question's page begins with its group's text; a footnote link of that
    // text finds the group's footnote when the question has none of its name.
    QTest::newRow("the group's footnote from a question page")
        << 1 << QStringLiteral("#P9") << QStringLiteral("Art. 17 ust. 1");
}

void MainWindowAnsweringTest::footnoteLinkOpensThePopupWithTheCurrentFootnote()
{
    QFETCH(int, question);
    QFETCH(QString, fragment);
    QFETCH(QString, text);

    Harness h;
    MainWindow &window = *h.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    h.newProduct();
    select(window, 0, question);
    QVERIFY(!footnoteShown(window));

    Q_EMIT pageView(window)->linkActivated(fileUrl(h.appDir) + fragment);

    QTRY_VERIFY(footnoteShown(window));
    const PageText page(footnotePopup(window)->pageView());
    QTRY_VERIFY_WITH_TIMEOUT(page.poll().contains(text), kPageTimeout);
    QCOMPARE(h.opener.opened, QStringList());
    QCOMPARE(h.dialogs.messages, QStringList());
    QCOMPARE(h.dialogs.errors, QStringList());
}

void MainWindowAnsweringTest::linksAreActedOn_data()
{
    // "{base}" stands for the application folder's address, "{docs}" for the
    // Docs folder path with its separator.
    QTest::addColumn<QString>("url");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("the empty document does nothing")
        << QStringLiteral("about:blank") << QStringList() << QStringList();
    QTest::newRow("document in Docs opens")
        << QStringLiteral("{base}#D:x.html") << QStringList { QStringLiteral("{docs}x.html") }
        << QStringList();
    QTest::newRow("document name is used as written")
        << QStringLiteral("{base}#D:a b.html") << QStringList { QStringLiteral("{docs}a b.html") }
        << QStringList();
    QTest::newRow("escape in a document name is part of the name")
        << QStringLiteral("{base}#D:a%20b.html") << QStringList()
        << QStringList { QStringLiteral("Brak pliku:\n{docs}a%20b.html") };
    QTest::newRow("document in a folder below Docs opens")
        << QStringLiteral("{base}#D:sub/c.html")
        << QStringList { QStringLiteral("{docs}sub/c.html") } << QStringList();
    QTest::newRow("missing document is reported")
        << QStringLiteral("{base}#D:brak.html") << QStringList()
        << QStringList { QStringLiteral("Brak pliku:\n{docs}brak.html") };
    QTest::newRow("file outside Docs counts as missing")
        << QStringLiteral("{base}#D:../Params.conf") << QStringList()
        << QStringList { QStringLiteral("Brak pliku:\n{docs}../Params.conf") };
    QTest::newRow("system file by climbing out of Docs counts as missing")
        << QStringLiteral("{base}#D:../../../../../../../../../etc/passwd") << QStringList()
        << QStringList { QStringLiteral(
               "Brak pliku:\n{docs}../../../../../../../../../etc/passwd") };
    QTest::newRow("absolute path stays below Docs")
        << QStringLiteral("{base}#D:/etc/passwd") << QStringList()
        << QStringList { QStringLiteral("Brak pliku:\n{docs}/etc/passwd") };
    QTest::newRow("symbolic link in Docs to a file outside counts as missing")
        << QStringLiteral("{base}#D:ustawienia.html") << QStringList()
        << QStringList { QStringLiteral("Brak pliku:\n{docs}ustawienia.html") };
    QTest::newRow("a folder is not a document")
        << QStringLiteral("{base}#D:sub") << QStringList()
        << QStringList { QStringLiteral("Brak pliku:\n{docs}sub") };
    QTest::newRow("http address goes to the browser")
        << QStringLiteral("http://example.com/a")
        << QStringList { QStringLiteral("http://example.com/a") } << QStringList();
    QTest::newRow("http address with a fragment is not opened")
        << QStringLiteral("http://example.com/a#rozdzial") << QStringList() << QStringList();
    QTest::newRow("encoded hash stays part of a web address")
        << QStringLiteral("http://example.com/a%23b")
        << QStringList { QStringLiteral("http://example.com/a%23b") } << QStringList();
    QTest::newRow("encoded ampersand stays part of a web query")
        << QStringLiteral("http://example.com/szukaj?q=a%26b")
        << QStringList { QStringLiteral("http://example.com/szukaj?q=a%26b") } << QStringList();
    QTest::newRow("https address does nothing")
        << QStringLiteral("https://example.com/a") << QStringList() << QStringList();
    QTest::newRow("mailto address does nothing")
        << QStringLiteral("mailto:biuro@example.com") << QStringList() << QStringList();
    QTest::newRow("unknown fragment does nothing")
        << QStringLiteral("{base}#top") << QStringList() << QStringList();
}

void MainWindowAnsweringTest::linksAreActedOn()
{
    QFETCH(QString, url);
    QFETCH(QStringList, opened);
    QFETCH(QStringList, messages);

    Harness h([](QDir &docs) {
        writeFile(docs.filePath(QStringLiteral("x.html")));
        writeFile(docs.filePath(QStringLiteral("a b.html")));
        docs.mkdir(QStringLiteral("sub"));
        writeFile(docs.filePath(QStringLiteral("sub/c.html")));
        QFile::link(docs.filePath(QStringLiteral("../Params.conf")),
            docs.filePath(QStringLiteral("ustawienia.html")));
    });
    h.newProduct();
    MainWindow &window = *h.window;
    select(window, 0, 0);

    const auto expand = [&](QStringList texts) {
        for (QString &text : texts)
            text.replace(QLatin1String("{docs}"), h.docsPath(QString()));
        return texts;
    };
    url.replace(QLatin1String("{base}"), fileUrl(h.appDir));

    Q_EMIT pageView(window)->linkActivated(url);

    QCOMPARE(h.opener.opened, expand(opened));
    QCOMPARE(h.dialogs.messages, expand(messages));
    QVERIFY(!footnoteShown(window));
    QCOMPARE(h.dialogs.errors, QStringList());
}

void MainWindowAnsweringTest::hostileProductNeitherRunsScriptsNorReachesOutside()
{
    Harness h;
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QVERIFY(QDir(h.appDir).mkdir(QStringLiteral("img")));
    QVERIFY(picture.save(h.appDir + QStringLiteral("img/obraz.png")));
    const QString outsidePicture = outside.filePath(QStringLiteral("zewn.png"));
    QVERIFY(picture.save(outsidePicture));

    // Every script marks the page if it runs; only img/obraz.png may load.
    const QString mark = QStringLiteral("document.documentElement.setAttribute('data-ran', '1')");
    const auto text = [](const QString &value) { return value.toHtmlEscaped(); };
    const QString product
        = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Produkt>\n"
                         "<Group InfoName=\"%1\" InfoValue=\"\"><Text>%2</Text><P1>%3</P1>\n"
                         "<Question Answer=\"\"><Text>%4</Text><AnsNO>%5</AnsNO></Question>\n"
                         "</Group>\n</Produkt>\n")
              .arg(text(QStringLiteral("<img src='%1'>Nazwa").arg(outsidePicture)),
                  text(QStringLiteral("Grupa <script>%1</script>[P1]").arg(mark)),
                  text(QStringLiteral(
                      "Przypis <img src='brak.png' onerror=\"%1\"><script>%1</script>")
                           .arg(mark)),
                  text(QStringLiteral("Pytanie <img src='brak.png' onerror=\"%1\">\n[G:obraz.png]\n"
                                      "[G:../../../../../../../../../..%2]\n<img src='file://%2'>")
                           .arg(mark, outsidePicture)),
                  text(QStringLiteral("Uwaga <svg onload=\"%1\"></svg><script>%1</script>")
                           .arg(mark)));
    const QString path = h.appDir + QStringLiteral("wrogi.etk");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(product.toUtf8());
    file.close();

    MainWindow &window = *h.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    h.dialogs.filesToOpen << path;
    mainAction(window, "openAction")->trigger();
    QCOMPARE(h.dialogs.errors, QStringList());

    // The information caption is shown as written, not as markup.
    const auto *caption = window.findChild<QLabel *>(QStringLiteral("infoLabel"));
    QVERIFY(caption);
    QCOMPARE(caption->textFormat(), Qt::PlainText);
    QVERIFY(caption->text().startsWith(QStringLiteral("<img src=")));

    select(window, 0, 0);
    mainAction(window, "answerNoAction")->trigger();
    const PageText page(pageView(window));
    QTRY_VERIFY_WITH_TIMEOUT(page.poll().contains(QStringLiteral("Uwaga")), kPageTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(pageView(window), QStringLiteral("document.readyState")).toString(),
        QStringLiteral("complete"), kPageTimeout);
    QCOMPARE(
        evaluate(pageView(window), QStringLiteral("String(document.documentElement.dataset.ran)"))
            .toString(),
        QStringLiteral("undefined"));
    QCOMPARE(evaluate(pageView(window),
                 QStringLiteral("Array.from(document.images).filter(i => i.naturalWidth > 0)"
                                ".map(i => decodeURI(i.src).split('/').pop()).join(',')"))
                 .toString(),
        QStringLiteral("obraz.png"));

    Q_EMIT pageView(window)->linkActivated(fileUrl(h.appDir) + QStringLiteral("#P1"));
    QTRY_VERIFY(footnoteShown(window));
    const HtmlView *footnote = footnotePopup(window)->pageView();
    const PageText footnotePage(footnote);
    QTRY_VERIFY_WITH_TIMEOUT(footnotePage.poll().contains(QStringLiteral("Przypis")), kPageTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(footnote, QStringLiteral("document.readyState")).toString(),
        QStringLiteral("complete"), kPageTimeout);
    QCOMPARE(evaluate(footnote, QStringLiteral("String(document.documentElement.dataset.ran)"))
                 .toString(),
        QStringLiteral("undefined"));
    QCOMPARE(h.opener.opened, QStringList());
}

// ---------------------------------------------------------------- documents menu

void MainWindowAnsweringTest::documentsMenusListTheDocsFiles()
{
    Harness h([](QDir &docs) {
        for (const QString &name : { QStringLiteral("b.pdf"), QStringLiteral("A.pdf"),
                 QStringLiteral(".hidden"), QStringLiteral("x&y.pdf") })
            writeFile(docs.filePath(name));
        docs.mkdir(QStringLiteral("podfolder"));
    });
    MainWindow &window = *h.window;
    QCOMPARE(h.dialogs.errors, QStringList());

    const QStringList expected { QStringLiteral("A.pdf"), QStringLiteral("b.pdf"),
        QStringLiteral("x&y.pdf") };
    for (const QMenu *menu : { documentsPopup(window), documentsMenu(window) }) {
        QCOMPARE(menuEntries(menu), expected);
        for (const QAction *entry : menu->actions())
            QVERIFY(entry->icon().isNull());
    }

    // Each menu's entry opens the file it shows, the "&" one included.
    documentsPopup(window)->actions().at(2)->trigger();
    documentsMenu(window)->actions().at(2)->trigger();
    documentsMenu(window)->actions().at(0)->trigger();
    QCOMPARE(h.opener.opened,
        (QStringList { h.docsPath(QStringLiteral("x&y.pdf")), h.docsPath(QStringLiteral("x&y.pdf")),
            h.docsPath(QStringLiteral("A.pdf")) }));
    QCOMPARE(h.dialogs.messages, QStringList());
}

void MainWindowAnsweringTest::removedDocumentIsReportedMissing()
{
    Harness h([](QDir &docs) {
        writeFile(docs.filePath(QStringLiteral("A.pdf")));
        writeFile(docs.filePath(QStringLiteral("b.pdf")));
    });
    MainWindow &window = *h.window;
    QVERIFY(QFile::remove(h.docsPath(QStringLiteral("b.pdf"))));

    // The menus were built at start-up and keep the entry.
    QCOMPARE(menuEntries(documentsPopup(window)),
        (QStringList { QStringLiteral("A.pdf"), QStringLiteral("b.pdf") }));
    documentsPopup(window)->actions().at(1)->trigger();

    QCOMPARE(h.opener.opened, QStringList());
    QCOMPARE(h.dialogs.messages,
        QStringList {
            QStringLiteral("Nie znaleziono pliku:\n") + h.docsPath(QStringLiteral("b.pdf")) });
    QCOMPARE(h.dialogs.errors, QStringList());
}

void MainWindowAnsweringTest::missingDocsFolderGivesEmptyMenus()
{
    Harness h;
    QVERIFY(!QDir(h.appDir + QStringLiteral("Docs")).exists());
    QVERIFY(documentsPopup(*h.window)->actions().isEmpty());
    QVERIFY(documentsMenu(*h.window)->actions().isEmpty());
    QCOMPARE(h.dialogs.errors, QStringList());
    QCOMPARE(h.dialogs.messages, QStringList());
}

namespace {

// Writes a product of one group and one question with the given texts
// (markup, escaped here) and extra children of the question.
QString writeProduct(const QString &path, const QString &groupText, const QString &questionText,
    const QString &questionChildren)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Produkt>\n"
                              "<Group InfoName=\"\" InfoValue=\"\"><Text>%1</Text>\n"
                              "<Question Answer=\"\"><Text>%2</Text>%3</Question>\n"
                              "</Group>\n</Produkt>\n")
                   .arg(groupText.toHtmlEscaped(), questionText.toHtmlEscaped(), questionChildren)
                   .toUtf8());
    return path;
}

} // namespace

void MainWindowAnsweringTest::linkClickedInThePageIsFollowed_data()
{
    // The caption of the link clicked; the footnote text the popup shows, or
    // what is handed to the desktop (a file of Docs, or a web address).
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("footnote");
    QTest::addColumn<QString>("opened");

    QTest::newRow("footnote with a Polish letter")
        << QStringLiteral("ż") << QStringLiteral("Przypis z literą ż") << QString();
    QTest::newRow("footnote") << QStringLiteral("1") << QStringLiteral("Przypis pierwszy")
                              << QString();
    QTest::newRow("document with a percent sign")
        << QStringLiteral("procent") << QString() << QStringLiteral("{docs}50%.txt");
    QTest::newRow("document named with an escape")
        << QStringLiteral("kod") << QString() << QStringLiteral("{docs}a%20b.pdf");
    QTest::newRow("document with Polish letters")
        << QStringLiteral("polskie") << QString() << QStringLiteral("{docs}Zażółć gęślą.pdf");
    QTest::newRow("document with a hash")
        << QStringLiteral("krzyżyk") << QString() << QStringLiteral("{docs}a#b.txt");
    QTest::newRow("document with a blank")
        << QStringLiteral("spacja") << QString() << QStringLiteral("{docs}a b.pdf");
    QTest::newRow("web address") << QStringLiteral("www") << QString()
                                 << QStringLiteral("http://example.com/strona");
}

void MainWindowAnsweringTest::linkClickedInThePageIsFollowed()
{
    QFETCH(QString, caption);
    QFETCH(QString, footnote);
    QFETCH(QString, opened);

    Harness h([](QDir &docs) {
        for (const QString &name : { QStringLiteral("50%.txt"), QStringLiteral("a%20b.pdf"),
                 QStringLiteral("Zażółć gęślą.pdf"), QStringLiteral("a#b.txt"),
                 QStringLiteral("a b.pdf") })
            writeFile(docs.filePath(name));
    });
    const QString path
        = writeProduct(h.appDir + QStringLiteral("linki.etk"), QStringLiteral("Grupa"),
            QStringLiteral("Pytanie\n[Pż] [P1]\n[D:50%.txt|procent]\n[D:a%20b.pdf|kod]\n"
                           "[D:Zażółć gęślą.pdf|polskie]\n[D:a#b.txt|krzyżyk]\n[D:a b.pdf|spacja]\n"
                           "<a href='http://example.com/strona'>www</a>"),
            QStringLiteral("<Pż>Przypis z literą ż</Pż><P1>Przypis pierwszy</P1>"));
    QVERIFY(!path.isEmpty());
    MainWindow &window = *h.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    h.dialogs.filesToOpen << path;
    mainAction(window, "openAction")->trigger();
    select(window, 0, 0);
    const PageText page(pageView(window));
    QTRY_VERIFY_WITH_TIMEOUT(page.poll().contains(QStringLiteral("spacja")), kPageTimeout);

    QVERIFY(clickLink(pageView(window), caption));

    if (!footnote.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(footnoteShown(window), kPageTimeout);
        const PageText popup(footnotePopup(window)->pageView());
        QTRY_VERIFY_WITH_TIMEOUT(popup.poll().contains(footnote), kPageTimeout);
        QCOMPARE(h.opener.opened, QStringList());
    } else {
        opened.replace(QLatin1String("{docs}"), h.docsPath(QString()));
        QTRY_COMPARE_WITH_TIMEOUT(h.opener.opened, QStringList { opened }, kPageTimeout);
        QVERIFY(!footnoteShown(window));
    }
    QCOMPARE(h.dialogs.messages, QStringList());
    QCOMPARE(h.dialogs.errors, QStringList());
}

void MainWindowAnsweringTest::hostileProductActsOnlyOnClicks()
{
    Harness h([](QDir &docs) { writeFile(docs.filePath(QStringLiteral("alergeny.html"))); });
    // Every way a page can navigate by itself: refreshes, frames, objects and
    // a frame document holding a refresh, in the group's text (which heads
    // the question's page), the question's text and the footnote.
    const QString hostile = QStringLiteral(
        "<meta http-equiv='refresh' content='0; url=http://example.com/odswiez'>"
        "<iframe src='http://example.com/ramka'></iframe><iframe src='#D:alergeny.html'></iframe>"
        "<iframe src='#P1'></iframe><iframe src='#D:brak'></iframe>"
        "<object data='http://example.com/obiekt'></object>"
        "<iframe srcdoc=\"<meta http-equiv='refresh' content='0; "
        "url=#D:alergeny.html'>\"></iframe>");
    const QString path = writeProduct(h.appDir + QStringLiteral("wrogi.etk"),
        QStringLiteral("Grupa ") + hostile, QStringLiteral("Pytanie [P1] ") + hostile,
        QStringLiteral("<P1>%1 &lt;a href='http://example.com/przypis'&gt;art&lt;/a&gt;</P1>")
            .arg((QStringLiteral("Przypis ") + hostile).toHtmlEscaped()));
    QVERIFY(!path.isEmpty());
    MainWindow &window = *h.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    h.dialogs.filesToOpen << path;
    mainAction(window, "openAction")->trigger();
    QSignalSpy refused(pageOf(pageView(window)), &HtmlViewPage::navigationRefused);
    select(window, 0, 0);
    const PageText page(pageView(window));
    QTRY_VERIFY_WITH_TIMEOUT(page.poll().contains(QStringLiteral("Pytanie")), kPageTimeout);

    // Nothing is expected to happen while the page is only shown: what the
    // page starts by itself is refused.
    QTRY_VERIFY_WITH_TIMEOUT(!refused.isEmpty(), kPageTimeout);
    QCOMPARE(h.opener.opened, QStringList());
    QCOMPARE(h.dialogs.messages, QStringList());
    QCOMPARE(h.dialogs.errors, QStringList());
    QVERIFY(!footnoteShown(window));

    // A click on the footnote still opens it, and in the footnote window
    // only a click opens the web address. The popup is made for the first
    // footnote; what its page refuses counts from then on.
    std::unique_ptr<QSignalSpy> refusedInPopup;
    EventHook popupMade(&window, QEvent::ChildPolished, [&] {
        if (!refusedInPopup && footnotePopup(window))
            refusedInPopup = std::make_unique<QSignalSpy>(
                pageOf(footnotePopup(window)->pageView()), &HtmlViewPage::navigationRefused);
    });
    QVERIFY(clickLink(pageView(window), QStringLiteral("1")));
    QTRY_VERIFY_WITH_TIMEOUT(footnoteShown(window), kPageTimeout);
    const PageText popup(footnotePopup(window)->pageView());
    QTRY_VERIFY_WITH_TIMEOUT(popup.poll().contains(QStringLiteral("Przypis")), kPageTimeout);
    QVERIFY(refusedInPopup);
    QTRY_VERIFY_WITH_TIMEOUT(!refusedInPopup->isEmpty(), kPageTimeout);
    QCOMPARE(h.opener.opened, QStringList());
    QCOMPARE(h.dialogs.messages, QStringList());
    QVERIFY(clickLink(footnotePopup(window)->pageView(), QStringLiteral("art")));
    QTRY_COMPARE_WITH_TIMEOUT(h.opener.opened,
        QStringList { QStringLiteral("http://example.com/przypis") }, kPageTimeout);
    QCOMPARE(h.dialogs.messages, QStringList());
}

void MainWindowAnsweringTest::longDocumentNameIsShownInPart()
{
    Harness h([](QDir &) {});
    h.newProduct();
    MainWindow &window = *h.window;
    select(window, 0, 0);
    // A name of two megabytes froze the window while the box laid it out.
    const QString name = QStringLiteral("x").repeated(2 * 1024 * 1024);

    Q_EMIT pageView(window)->linkActivated(QStringLiteral("#D:") + name);

    QCOMPARE(h.dialogs.messages.size(), 1);
    const QString message = h.dialogs.messages.constFirst();
    QVERIFY(
        message.startsWith(QStringLiteral("Brak pliku:\n") + h.docsPath(QStringLiteral("xxx"))));
    QVERIFY(message.endsWith(QChar(0x2026)));
    QVERIFY(message.size() <= QStringLiteral("Brak pliku:\n").size() + 301);
}

void MainWindowAnsweringTest::notApplicableIsOfferedOnlyWhereTheQuestionAllowsIt()
{
    Harness h;
    QVERIFY(showProductOf(h, QStringLiteral("nie-dotyczy.etk"),
        "<Group InfoName=\"\" InfoValue=\"\"><Text>Grupa</Text>\n"
        "<Question Answer=\"\" AllowNA=\"1\"><Text>Może nie dotyczyć</Text></Question>\n"
        "<Question Answer=\"\"><Text>Dotyczy zawsze</Text></Question>\n"
        "</Group>\n"));
    MainWindow &window = *h.window;
    QAction *notApplicable = mainAction(window, "notApplicableAction");
    QVERIFY(!notApplicable->isEnabled()); // the group is selected

    select(window, 0, 1);
    QVERIFY(!notApplicable->isEnabled());
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(
        itemNode(window, itemAt(window, 0, 1)).attributeText(QStringLiteral("Answer")), QString());

    select(window, 0, 0);
    QVERIFY(notApplicable->isEnabled());
    QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    const XmlNode answered = itemNode(window, itemAt(window, 0, 0));
    QCOMPARE(answered.attributeText(QStringLiteral("Answer")), QStringLiteral("NA"));
    QCOMPARE(markOf(itemAt(window, 0, 0)), OutlineMark::NotApplicable);
    QCOMPARE(currentItem(window), itemAt(window, 0, 1)); // no remark: on to the next
    QCOMPARE(childOf<QLabel>(window, "progressLabel")->text(),
        QStringLiteral("Odpowiedzi: 1 z 2 · Niezgodności: 0 · Nie dotyczy: 1"));

    // Back on it, the answer bar's button shows the answer; Wycofaj takes it back.
    select(window, 0, 0);
    QVERIFY(childOf<QToolButton>(window, "notApplicableButton")->isChecked());
    QVERIFY(!notApplicable->isEnabled());
    mainAction(window, "withdrawAction")->trigger();
    QCOMPARE(answered.attributeText(QStringLiteral("Answer")), QString());
    QVERIFY(notApplicable->isEnabled());
    QVERIFY(!childOf<QToolButton>(window, "notApplicableButton")->isChecked());
    QCOMPARE(h.dialogs.errors, QStringList());
}

void MainWindowAnsweringTest::checkersNoteIsKeptWithItsQuestionAcrossSaving()
{
    Harness h;
    h.newProduct();
    MainWindow &window = *h.window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!notePanel(window)->isVisibleTo(&window)); // a group is current

    select(window, 0, 0);
    QVERIFY(notePanel(window)->isVisibleTo(&window));
    QCOMPARE(noteEdit(window)->toPlainText(), QString());
    // From question to question the page keeps its size: the engine has no
    // new size to lay the next page out for.
    int pageResizes = 0;
    EventHook resizes(pageView(window), QEvent::Resize, [&pageResizes] { ++pageResizes; });
    QTest::keyClicks(noteEdit(window), QStringLiteral("zmierzono"));
    QTest::keyClick(noteEdit(window), Qt::Key_Return);
    QTest::keyClicks(noteEdit(window), QStringLiteral("0,8 mm"));
    // The answer's key from the note's edit answers and moves on, taking the
    // note into its question.
    QTest::keyClick(noteEdit(window), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    const XmlNode first = itemNode(window, itemAt(window, 0, 0));
    QCOMPARE(first.attributeText(QStringLiteral("Answer")), QStringLiteral("YES"));
    QCOMPARE(noteText(first), QStringLiteral("zmierzono\r\n0,8 mm"));
    QVERIFY(currentItem(window) != itemAt(window, 0, 0));
    QCOMPARE(noteEdit(window)->toPlainText(), QString());
    QVERIFY(notePanel(window)->isVisibleTo(&window));
    QCOMPARE(pageResizes, 0);

    // Typed on the next question and saved without leaving it.
    QTest::keyClicks(noteEdit(window), QStringLiteral("brak wagi netto"));
    const QModelIndex second = currentItem(window);
    const QString saved = h.appDir + QStringLiteral("z-uwagami.etk");
    h.dialogs.filesToSave << saved;
    mainAction(window, "saveAsAction")->trigger();
    QVERIFY(!window.session()->isModified());

    h.newProduct();
    h.open(saved);
    select(window, 0, 0);
    QCOMPARE(noteEdit(window)->toPlainText(), QStringLiteral("zmierzono\n0,8 mm"));
    window.session()->setCurrent(window.session()->outline()->position(second));
    QCOMPARE(noteEdit(window)->toPlainText(), QStringLiteral("brak wagi netto"));
    QVERIFY(!window.session()->isModified());
    QCOMPARE(h.dialogs.errors, QStringList());
}

void MainWindowAnsweringTest::findNarrowsTheOutlineAndEnterSelectsTheMatch()
{
    Harness h;
    QVERIFY(showProductOf(h, QStringLiteral("szukanie.etk"),
        "<Group InfoName=\"\" InfoValue=\"\"><Text>Pierwsza</Text>\n"
        "<Question Answer=\"\"><Text>Czy kolor jest żółty?</Text></Question>\n"
        "<Question Answer=\"NO\"><Text>Czy jest nazwa?</Text></Question>\n"
        "</Group>\n<Group InfoName=\"\" InfoValue=\"\"><Text>Druga</Text>\n"
        "<Question Answer=\"\"><Text>Czy jest data?</Text>"
        "<Note>etykieta żółta</Note></Question>\n"
        "</Group>\n"));
    MainWindow &window = *h.window;
    QTreeView *outline = outlineView(window);
    QCOMPARE(outline->model()->rowCount(), 2);
    QWidget *bar = childOf<QWidget>(window, "outlineSearchBar");
    QVERIFY(!bar->isVisibleTo(&window));

    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar->isVisibleTo(&window));
    auto *edit = childOf<QLineEdit>(window, "outlineSearchEdit");
    QTRY_VERIFY(edit->hasFocus());
    // Without diacritics, found in a question's text and in another's note.
    QTest::keyClicks(edit, QStringLiteral("zolt"));
    QTRY_COMPARE(outline->model()->rowCount(), 2);
    QTRY_COMPARE(outline->model()->rowCount(outline->model()->index(0, 0)), 1);
    QCOMPARE(outline->model()->rowCount(outline->model()->index(1, 0)), 1);

    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(window.session()->current(), std::optional<OutlinePosition>({ 0, 0 }));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(window.session()->current(), std::optional<OutlinePosition>({ 1, 0 }));

    // Faults only: the NIE of the first group, whatever was typed before.
    edit->clear();
    auto *shown = childOf<QComboBox>(window, "outlineShownBox");
    shown->setCurrentIndex(1);
    Q_EMIT shown->activated(1);
    QCOMPARE(outline->model()->rowCount(), 1);
    QCOMPARE(outline->model()->rowCount(outline->model()->index(0, 0)), 1);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(window.session()->current(), std::optional<OutlinePosition>({ 0, 1 }));
    QCOMPARE(currentItem(window).data().toString(), itemAt(window, 0, 1).data().toString());

    // Escape ends the search: the whole outline, the current item selected.
    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(!bar->isVisibleTo(&window));
    QCOMPARE(outline->model(), static_cast<QAbstractItemModel *>(outlineModel(window)));
    QCOMPARE(currentItem(window), itemAt(window, 0, 1));
    QCOMPARE(h.dialogs.errors, QStringList());
}

ETIKORA_WEBENGINE_TEST_MAIN(MainWindowAnsweringTest)

#include "tst_mainwindow_answering.moc"
