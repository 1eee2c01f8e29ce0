#include "questionnaire/NodeText.h"
#include "questionnaire/ProductSession.h"
#include "questionnaire/Schema.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace etikora;

Q_DECLARE_METATYPE(etikora::OutlinePosition)

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Two groups: the first with an information field and three questions (the
// second has a remark for TAK), the second with one question.
const QByteArray kProduct = "<R>"
                            "<Group InfoName='Nazwa' InfoValue=''><Text>g1</Text>"
                            "<Question Answer=''><Text>q1</Text></Question>"
                            "<Question Answer=''><Text>q2</Text><AnsYES>Uwaga</AnsYES></Question>"
                            "<Question Answer=''><Text>q3</Text></Question>"
                            "</Group>"
                            "<Group InfoName=''><Text>g2</Text>"
                            "<Question Answer=''><Text>q4</Text></Question>"
                            "</Group></R>";

QString stateText(const AnswerCommandState &state)
{
    return QString::number(state.yes) + QString::number(state.no) + QString::number(state.next)
        + QString::number(state.withdraw) + QString::number(state.yesChecked)
        + QString::number(state.noChecked);
}

// The current item; { -1, -1 } for none.
OutlinePosition currentOf(const ProductSession &session)
{
    return session.current().value_or(OutlinePosition { -1, -1 });
}

} // namespace

class ProductSessionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void keepsTheOpenProductWhenALoadFails();
    void namesNewProductsAndSavedFiles();
    void loadMakesTheFirstGroupCurrent();
    void answerShowsTheRemarkOrMovesOn_data();
    void answerShowsTheRemarkOrMovesOn();
    void lastAnswerCompletesTheQuestionnaire();
    void withdrawalReopensTheQuestion();
    void commandsFollowTheCurrentItem();
    void informationEditIsWrittenWhenLeavingOrSaving();
    void noteIsWrittenIntoItsQuestionAndSurvivesReopening();
    void documentChangeOfALabelToolIsAChangeUnlessReadOnly();
    void movesThroughTheOutline();
    void notApplicableIsAnAnswerWhereTheQuestionAllowsIt();

private:
    QTemporaryDir m_dir;
    QString m_product;
};

void ProductSessionTest::init()
{
    QVERIFY(m_dir.isValid());
    m_product = m_dir.filePath(QStringLiteral("p.etk"));
    QVERIFY(writeFile(m_product, kProduct));
}

void ProductSessionTest::keepsTheOpenProductWhenALoadFails()
{
    const QString noGroups = m_dir.filePath(QStringLiteral("empty.etk"));
    const QString broken = m_dir.filePath(QStringLiteral("broken.etk"));
    QVERIFY(writeFile(noGroups, "<R><Other/></R>"));
    QVERIFY(writeFile(broken, "<R><Group>"));

    ProductSession session;
    QSignalSpy loaded(&session, &ProductSession::productLoaded);
    QVERIFY(session.open(m_product));
    QCOMPARE(loaded.size(), 1);
    session.answer(Schema::kYes); // the group is current: nothing to answer
    QCOMPARE(session.outline()->answeredCount(), 0);

    for (const QString &path :
        { noGroups, broken, m_dir.filePath(QStringLiteral("missing.etk")) }) {
        QVERIFY(!session.open(path));
        QVERIFY(!session.errorString().isEmpty());
        QCOMPARE(session.fileName(), m_product);
        QCOMPARE(session.outline()->questionTotal(), 4);
        QVERIFY(session.rootElement());
        QCOMPARE(currentOf(session), (OutlinePosition { 0, -1 }));
    }
    QCOMPARE(loaded.size(), 1);
}

void ProductSessionTest::namesNewProductsAndSavedFiles()
{
    ProductSession session;
    QSignalSpy names(&session, &ProductSession::fileNameChanged);
    QSignalSpy modified(&session, &ProductSession::modifiedChanged);
    QVERIFY(!session.newProduct(m_dir.filePath(QStringLiteral("none.xml"))));
    QCOMPARE(session.newProductCount(), 0); // a failed New takes no number
    QVERIFY(session.newProduct(m_product));
    QCOMPARE(session.fileName(), QStringLiteral("Produkt1"));
    QCOMPARE(names.last().at(0).toString(), QStringLiteral("Produkt1"));
    QVERIFY(!session.hasFile());

    session.setCurrent({ 0, 0 });
    session.answer(Schema::kYes);
    QVERIFY(session.isModified());
    QCOMPARE(modified.last().at(0).toBool(), true);
    // An edit of an information field is a change reported with the next one.
    session.setCurrent({ 0, -1 });
    const qsizetype reportsBefore = modified.size();
    session.editInfoValue(QStringLiteral("x"));
    QVERIFY(session.isModified());
    QCOMPARE(modified.size(), reportsBefore);

    const QString saved = m_dir.filePath(QStringLiteral("saved.etk"));
    QVERIFY(session.saveAs(saved));
    QVERIFY(!session.isModified());
    QCOMPARE(modified.last().at(0).toBool(), false);
    QVERIFY(session.hasFile());
    QCOMPARE(session.fileName(), saved);
    QCOMPARE(names.last().at(0).toString(), saved);
    // Read back from the file: the answer and the edit are there.
    QCOMPARE(session.outline()->answeredCount(), 1);
    QCOMPARE(
        session.rootElement().firstChildElement(Schema::kGroup).attributeText(Schema::kInfoValue),
        QStringLiteral("x"));

    QVERIFY(!session.saveAs(m_dir.filePath(QStringLiteral("no/such/folder.etk"))));
    QCOMPARE(session.fileName(), saved);
}

void ProductSessionTest::loadMakesTheFirstGroupCurrent()
{
    ProductSession session;
    QVERIFY(!session.current());
    QCOMPARE(stateText(session.commandState()), QStringLiteral("000000"));
    QSignalSpy current(&session, &ProductSession::currentChanged);
    QSignalSpy commands(&session, &ProductSession::commandStateChanged);
    QVERIFY(session.open(m_product));
    QCOMPARE(current.size(), 1);
    QCOMPARE(current.at(0).at(0).value<OutlinePosition>(), (OutlinePosition { 0, -1 }));
    QCOMPARE(
        stateText(commands.last().at(0).value<AnswerCommandState>()), QStringLiteral("001000"));
}

void ProductSessionTest::answerShowsTheRemarkOrMovesOn_data()
{
    QTest::addColumn<int>("question");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("remarkShown");
    QTest::addColumn<OutlinePosition>("currentAfter");
    QTest::addColumn<QString>("remarkElement");

    QTest::newRow("TAK without a remark moves on")
        << 0 << QStringLiteral("YES") << false << OutlinePosition { 0, 1 } << "AnsYES";
    QTest::newRow("NIE without a remark moves on")
        << 0 << QStringLiteral("NO") << false << OutlinePosition { 0, 1 } << "AnsNO";
    QTest::newRow("TAK with a remark stays and shows it")
        << 1 << QStringLiteral("YES") << true << OutlinePosition { 0, 1 } << "AnsYES";
    QTest::newRow("the last question of a group moves to the next group")
        << 2 << QStringLiteral("NO") << false << OutlinePosition { 1, -1 } << "AnsNO";
}

void ProductSessionTest::answerShowsTheRemarkOrMovesOn()
{
    QFETCH(int, question);
    QFETCH(QString, answer);
    QFETCH(bool, remarkShown);
    QFETCH(OutlinePosition, currentAfter);
    QFETCH(QString, remarkElement);

    ProductSession session;
    QVERIFY(session.open(m_product));
    session.setCurrent({ 0, question });
    const XmlNode element = session.currentElement();
    QSignalSpy shown(&session, &ProductSession::answerShown);
    QSignalSpy current(&session, &ProductSession::currentChanged);

    session.answer(answer);

    QCOMPARE(element.attributeText(Schema::kAnswer), answer);
    QCOMPARE(currentOf(session), currentAfter);
    QCOMPARE(shown.size(), remarkShown ? 1 : 0);
    if (remarkShown)
        QCOMPARE(shown.at(0).at(0).toBool(), true);
    QCOMPARE(current.size(), remarkShown ? 0 : 1);
    // Once an answer's page has been shown the question keeps an element
    // for its remark, empty when it had none.
    QVERIFY(element.firstChildElement(remarkElement));
    QVERIFY(session.isModified());
    // A second answer needs a withdrawal first.
    session.setCurrent({ 0, question });
    session.answer(answer == Schema::kYes ? Schema::kNo : Schema::kYes);
    QCOMPARE(element.attributeText(Schema::kAnswer), answer);
}

void ProductSessionTest::lastAnswerCompletesTheQuestionnaire()
{
    ProductSession session;
    QVERIFY(session.open(m_product));
    QSignalSpy completed(&session, &ProductSession::completed);
    QSignalSpy shown(&session, &ProductSession::answerShown);
    for (const OutlinePosition position :
        { OutlinePosition { 0, 0 }, OutlinePosition { 0, 1 }, OutlinePosition { 0, 2 } }) {
        session.setCurrent(position);
        session.answer(Schema::kNo);
    }
    QCOMPARE(completed.size(), 0);
    session.setCurrent({ 1, 0 });
    session.answer(Schema::kYes);
    // The last item stays current and its page shows the answer.
    QCOMPARE(currentOf(session), (OutlinePosition { 1, 0 }));
    QCOMPARE(shown.last().at(0).toBool(), false);
    QCOMPARE(completed.size(), 1);
    QCOMPARE(completed.at(0).at(0).toInt(), 3);
    QCOMPARE(stateText(session.commandState()), QStringLiteral("000110"));
}

void ProductSessionTest::withdrawalReopensTheQuestion()
{
    ProductSession session;
    QVERIFY(session.open(m_product));
    session.setCurrent({ 0, 1 });
    session.answer(Schema::kYes);
    QSignalSpy shown(&session, &ProductSession::answerShown);
    QSignalSpy completed(&session, &ProductSession::completed);

    session.withdraw();

    const XmlNode question = session.currentElement();
    QCOMPARE(question.attribute(Schema::kAnswer), QString()); // kept, empty
    QCOMPARE(remarkText(question, Schema::kYes), QStringLiteral("Uwaga"));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).at(0).toBool(), false);
    QCOMPARE(currentOf(session), (OutlinePosition { 0, 1 }));
    QCOMPARE(stateText(session.commandState()), QStringLiteral("110000"));
    QCOMPARE(session.outline()->answeredCount(), 0);
    session.withdraw(); // nothing to take back
    QCOMPARE(shown.size(), 1);
    QCOMPARE(completed.size(), 0);
}

void ProductSessionTest::commandsFollowTheCurrentItem()
{
    ProductSession session;
    QVERIFY(session.open(m_product));
    QSignalSpy commands(&session, &ProductSession::commandStateChanged);
    session.setCurrent({ 0, 0 });
    QCOMPARE(
        stateText(commands.last().at(0).value<AnswerCommandState>()), QStringLiteral("110000"));
    session.answer(Schema::kNo); // moves to 0.1
    session.setCurrent({ 0, 0 });
    QCOMPARE(
        stateText(commands.last().at(0).value<AnswerCommandState>()), QStringLiteral("001101"));
    // A hand-edited answer counts as answered, with neither button checked.
    session.setCurrent({ 1, 0 });
    XmlNode last = session.currentElement();
    last.setAttribute(Schema::kAnswer, QStringLiteral("yes"));
    QCOMPARE(stateText(session.commandState()), QStringLiteral("000100"));
    // Its page adds no element for that foreign answer.
    session.setCurrent({ 0, -1 });
    session.setCurrent({ 1, 0 });
    QCOMPARE(last.firstChildElement(QStringLiteral("Ansyes")), XmlNode());
}

void ProductSessionTest::informationEditIsWrittenWhenLeavingOrSaving()
{
    ProductSession session;
    QVERIFY(session.open(m_product));
    const XmlNode group = session.currentElement();

    session.editInfoValue(QStringLiteral("Sok\r\njabłkowy"));
    QCOMPARE(group.attributeText(Schema::kInfoValue), QString());
    session.next();
    QCOMPARE(group.attributeText(Schema::kInfoValue), QStringLiteral("Sok\r\njabłkowy"));

    session.setCurrent({ 0, -1 });
    session.editInfoValue(QStringLiteral("Sok"));
    QVERIFY(session.save());
    QCOMPARE(group.attributeText(Schema::kInfoValue), QStringLiteral("Sok"));

    // A load forgets an edit of the product it replaces.
    session.editInfoValue(QStringLiteral("stracone"));
    QVERIFY(session.open(m_product));
    session.next();
    QCOMPARE(
        session.rootElement().firstChildElement(Schema::kGroup).attributeText(Schema::kInfoValue),
        QStringLiteral("Sok"));
}

void ProductSessionTest::documentChangeOfALabelToolIsAChangeUnlessReadOnly()
{
    ProductSession session;
    QVERIFY(!session.changeDocument([](XmlNode) { QFAIL("ran without a product"); }));
    QVERIFY(session.open(m_product));
    QSignalSpy content(&session, &ProductSession::contentChanged);
    QSignalSpy modified(&session, &ProductSession::modifiedChanged);

    session.setReadOnly(true);
    bool ran = false;
    QVERIFY(!session.changeDocument([&](XmlNode) { ran = true; }));
    QVERIFY(!ran);
    QVERIFY(!session.isModified());
    QCOMPARE(content.size(), 0);

    session.setReadOnly(false);
    QVERIFY(session.changeDocument(
        [](XmlNode root) { root.setAttribute(QStringLiteral("Znacznik"), QStringLiteral("1")); }));
    QVERIFY(session.isModified());
    QCOMPARE(content.size(), 1);
    QCOMPARE(modified.last().first().toBool(), true);
    QVERIFY(session.save());
    QVERIFY(session.open(m_product));
    QCOMPARE(session.rootElement().attributeText(QStringLiteral("Znacznik")), QStringLiteral("1"));
}

void ProductSessionTest::noteIsWrittenIntoItsQuestionAndSurvivesReopening()
{
    ProductSession session;
    QVERIFY(session.open(m_product));
    // A group has no note: an edit there is ignored.
    session.editNote(QStringLiteral("do grupy"));
    session.setCurrent({ 0, 0 });
    const XmlNode first = session.currentElement();
    QCOMPARE(
        session.rootElement().firstChildElement(Schema::kGroup).firstChildElement(Schema::kNote),
        XmlNode());

    // Written when another item becomes current (here by an answer), into
    // the question it was typed on.
    session.editNote(QStringLiteral("zmierzono\r\n0,8 mm"));
    QCOMPARE(noteText(first), QString());
    session.answer(QStringLiteral("YES"));
    QCOMPARE(currentOf(session), (OutlinePosition { 0, 1 }));
    QCOMPARE(noteText(first), QStringLiteral("zmierzono\r\n0,8 mm"));

    // A question left without typing gets no element; an emptied note is empty.
    session.setCurrent({ 0, 2 });
    QCOMPARE(session.currentElement().firstChildElement(Schema::kNote), XmlNode());
    session.setCurrent({ 0, 0 });
    session.editNote(QString());
    session.setCurrent({ 0, 2 });
    QCOMPARE(noteText(first), QString());
    session.editNote(QStringLiteral("<b>0,8 mm</b> & więcej"));
    QVERIFY(session.save());

    QVERIFY(session.open(m_product));
    session.setCurrent({ 0, 2 });
    QCOMPARE(noteText(session.currentElement()), QStringLiteral("<b>0,8 mm</b> & więcej"));
    QCOMPARE(session.currentElement().attributeText(Schema::kAnswer), QString());
    session.setCurrent({ 0, 0 });
    QCOMPARE(session.currentElement().attributeText(Schema::kAnswer), QStringLiteral("YES"));
}

void ProductSessionTest::movesThroughTheOutline()
{
    ProductSession session;
    QVERIFY(session.open(m_product));
    QSignalSpy current(&session, &ProductSession::currentChanged);
    session.setCurrent({ 0, -1 }); // the current item already
    session.setCurrent({ 7, 0 }); // outside the outline
    session.setCurrent({ 0, 5 });
    QCOMPARE(current.size(), 0);

    session.next();
    QCOMPARE(currentOf(session), (OutlinePosition { 0, 0 }));
    session.setCurrent({ 0, 1 });
    session.answer(Schema::kYes); // stays: the remark is shown
    session.firstOpen();
    QCOMPARE(currentOf(session), (OutlinePosition { 0, 0 }));
    session.answer(Schema::kYes); // to 0.1
    session.firstOpen();
    QCOMPARE(currentOf(session), (OutlinePosition { 0, 2 }));
    session.setCurrent({ 1, 0 });
    session.next(); // nothing after the last item
    QCOMPARE(currentOf(session), (OutlinePosition { 1, 0 }));
}

void ProductSessionTest::notApplicableIsAnAnswerWhereTheQuestionAllowsIt()
{
    const QString path = m_dir.filePath(QStringLiteral("na.etk"));
    QVERIFY(writeFile(path,
        "<R><Group InfoName=''><Text>g</Text>"
        "<Question Answer='' AllowNA='1'><Text>a</Text><AnsNA>Dlaczego?</AnsNA></Question>"
        "<Question Answer='' AllowNA='1'><Text>b</Text></Question>"
        "<Question Answer=''><Text>c</Text></Question></Group></R>"));
    ProductSession session;
    QVERIFY(session.open(path));
    QSignalSpy shown(&session, &ProductSession::answerShown);

    // Where the question does not allow it, the answer is refused.
    session.setCurrent({ 0, 2 });
    QCOMPARE(stateText(session.commandState()), QStringLiteral("110000"));
    QVERIFY(!session.commandState().notApplicable);
    session.answer(Schema::kNotApplicable);
    QCOMPARE(session.outline()->answeredCount(), 0);

    // With its remark, the question stays and shows it.
    session.setCurrent({ 0, 0 });
    QVERIFY(session.commandState().notApplicable);
    session.answer(Schema::kNotApplicable);
    QCOMPARE(session.currentElement().attributeText(Schema::kAnswer), QStringLiteral("NA"));
    QCOMPARE(shown.size(), 1);
    QVERIFY(session.commandState().notApplicableChecked);
    QVERIFY(!session.commandState().notApplicable);
    // Without one, it moves on and keeps an empty remark element.
    session.setCurrent({ 0, 1 });
    session.answer(Schema::kNotApplicable);
    QCOMPARE(currentOf(session), (OutlinePosition { 0, 2 }));
    QVERIFY(session.rootElement().child(0).child(2).firstChildElement(QStringLiteral("AnsNA")));

    const OutlineModel *outline = session.outline();
    QCOMPARE(outline->answeredCount(), 2);
    QCOMPARE(outline->notApplicableCount(), 2);
    QCOMPARE(outline->faultCount(), 0);
    QCOMPARE(outline->mark({ 0, 0 }), OutlineMark::NotApplicable);
    QCOMPARE(outline->mark({ 0, -1 }), OutlineMark::Open);
    // A NIE decides the group at once; answered otherwise, N/D and TAK
    // give the tick, and a group all N/D its own mark.
    session.answer(Schema::kNo);
    QCOMPARE(outline->mark({ 0, -1 }), OutlineMark::Fault);
    session.withdraw();
    session.answer(Schema::kYes);
    QCOMPARE(outline->mark({ 0, -1 }), OutlineMark::Done);
}

QTEST_GUILESS_MAIN(ProductSessionTest)
#include "tst_productsession.moc"
