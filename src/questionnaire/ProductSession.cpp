#include "ProductSession.h"
#include "NodeText.h"
#include "NutritionRecord.h"
#include "Schema.h"

#include "base/AppError.h"
#include "base/Logging.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace etikora {

ProductSession::ProductSession(QObject *parent)
    : QObject(parent)
{ }

ProductSession::~ProductSession() = default;

template <typename Work> bool ProductSession::attempt(Work &&work)
{
    m_errorString.clear();
    try {
        work();
        return true;
    } catch (const std::exception &error) {
        m_errorString = exceptionMessage(error);
        qCInfo(lcQuestionnaire) << "the product was left as it was:" << m_errorString;
        return false;
    }
}

bool ProductSession::hasFile() const
{
    if (!isOpen() || !QDir::isAbsolutePath(m_fileName))
        return false;
    const QFileInfo file(m_fileName);
    return file.exists() && file.isFile();
}

bool ProductSession::newProduct(const QString &templatePath)
{
    return attempt([&] {
        // A product that could not be created takes no number and leaves
        // the open one as it was.
        const QString previousName = m_fileName;
        m_fileName = QStringLiteral("Produkt%1").arg(m_newProductCount + 1);
        try {
            load(templatePath);
        } catch (...) {
            m_fileName = previousName;
            throw;
        }
        ++m_newProductCount;
    });
}

bool ProductSession::open(const QString &path)
{
    return attempt([&] {
        // The product takes the file's name only once it has loaded.
        const QString previousName = m_fileName;
        m_fileName = QFileInfo(path).absoluteFilePath();
        try {
            load(m_fileName);
        } catch (...) {
            m_fileName = previousName;
            throw;
        }
    });
}

bool ProductSession::save()
{
    return attempt([&] {
        if (m_readOnly)
            throw AppError(QStringLiteral("Produkt jest otwarty tylko do odczytu"));
        commitEdits();
        m_document.save(m_fileName);
        m_fileStamp = FileStamp::of(m_fileName);
        setModified(false);
    });
}

bool ProductSession::restore(
    const QByteArray &content, const QString &fileName, const FileStamp &stamp)
{
    return attempt([&] {
        ProductDocument loaded;
        loaded.loadFromBytes(content, fileName);
        const QString previousName = m_fileName;
        m_fileName = fileName;
        try {
            adopt(std::move(loaded), fileName, stamp);
        } catch (...) {
            m_fileName = previousName;
            throw;
        }
        setModified(true);
    });
}

bool ProductSession::fileChangedOnDisk() const
{
    return hasFile() && m_fileStamp.changedOnDisk(m_fileName);
}

void ProductSession::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    Q_EMIT readOnlyChanged(readOnly);
    Q_EMIT commandStateChanged(commandState());
}

bool ProductSession::saveAs(const QString &path)
{
    return attempt([&] {
        const QString target = QFileInfo(path).absoluteFilePath();
        commitEdits();
        // The name changes only once the file is written, so a failed write
        // leaves the product under its old name.
        m_document.save(target);
        setFileName(target);
        load(target);
    });
}

void ProductSession::load(const QString &path)
{
    // A product from a file remembers the file as read; a new one has none.
    const bool fromFile
        = QDir::isAbsolutePath(m_fileName) && QFileInfo(path) == QFileInfo(m_fileName);
    ProductDocument loaded;
    FileStamp stamp;
    loaded.load(path, fromFile ? &stamp : nullptr);
    adopt(std::move(loaded), path, stamp);
}

void ProductSession::adopt(
    ProductDocument &&loaded, const QString &sourceName, const FileStamp &stamp)
{
    const XmlNode root = loaded.documentElement();
    // The outline is gathered once: for the check and for the outline.
    OutlineIndex index(root);
    if (index.groupCount() == 0) {
        throw AppError(QStringLiteral("Plik „%1” nie zawiera żadnej grupy pytań (elementów Group)")
                           .arg(QDir::toNativeSeparators(sourceName)));
    }
    m_document = std::move(loaded);
    m_fileStamp = stamp;
    if (m_readOnly) {
        m_readOnly = false;
        Q_EMIT readOnlyChanged(false);
    }
    m_rootElement = root;
    m_outline.reset(std::move(index));
    // An edit of the replaced product's information field stays with it.
    m_pendingInfoValue.reset();
    m_pendingNote.reset();
    m_current.reset();
    m_modified = false;
    Q_EMIT modifiedChanged(false);
    Q_EMIT fileNameChanged(m_fileName);
    Q_EMIT productLoaded();
    moveTo({ 0, -1 });
}

void ProductSession::setFileName(const QString &fileName)
{
    m_fileName = fileName;
    Q_EMIT fileNameChanged(m_fileName);
}

void ProductSession::setModified(bool modified)
{
    m_modified = modified;
    Q_EMIT modifiedChanged(modified);
    if (modified)
        Q_EMIT contentChanged();
}

XmlNode ProductSession::currentElement() const
{
    return m_current ? m_outline.outlineIndex().element(*m_current) : XmlNode();
}

bool ProductSession::currentIsQuestion() const
{
    return m_current && !m_current->isGroup();
}

void ProductSession::setCurrent(const OutlinePosition &position)
{
    if (!isOpen() || m_current == position || !m_outline.indexOf(position).isValid())
        return;
    moveTo(position);
}

void ProductSession::moveTo(const OutlinePosition &position)
{
    commitEdits();
    m_current = position;
    prepareCurrentPage();
    Q_EMIT currentChanged(position);
    Q_EMIT commandStateChanged(commandState());
}

void ProductSession::prepareCurrentPage()
{
    // The page of an answered question shows that answer's remark.
    if (currentIsQuestion()) {
        const XmlNode question = currentElement();
        const QString value = question.attributeText(Schema::kAnswer);
        if (isAnswered(value))
            ensureRemarkElement(question, value);
    }
}

void ProductSession::next()
{
    if (!m_current)
        return;
    if (const auto following = m_outline.outlineIndex().next(*m_current))
        moveTo(*following);
}

void ProductSession::firstOpen()
{
    if (const auto open = m_outline.firstOpenQuestion())
        setCurrent(*open);
}

AnswerCommandState ProductSession::commandState() const
{
    if (!isOpen() || !m_current)
        return {};
    const bool question = !m_current->isGroup();
    const XmlNode element = currentElement();
    const QString value = question ? element.attributeText(Schema::kAnswer) : QString();
    const bool hasNext = m_outline.outlineIndex().next(*m_current).has_value();
    const bool allowsNotApplicable = question
        && element.attributeText(Schema::kAllowNotApplicable) == Schema::kAllowNotApplicableValue;
    AnswerCommandState state = answerCommandState(question, value, hasNext, allowsNotApplicable);
    if (m_readOnly) {
        // The answer still shows; only moving on is left.
        state.yes = state.no = state.notApplicable = state.withdraw = false;
    }
    return state;
}

void ProductSession::answer(const QString &value)
{
    const AnswerCommandState state = commandState();
    const bool allowed = (value == Schema::kYes && state.yes) || (value == Schema::kNo && state.no)
        || (value == Schema::kNotApplicable && state.notApplicable);
    if (!allowed)
        return;
    const OutlinePosition position = *m_current;
    XmlNode question = currentElement();
    question.setAttribute(Schema::kAnswer, value);
    m_outline.noteAnswer(position, value);
    setModified(true);
    bool withRemark = false;
    try {
        prepareCurrentPage();
        withRemark = !remarkText(question, value).isEmpty();
    } catch (...) {
        // The answer is in the document even when its remark cannot be
        // read: the commands follow the answered question.
        Q_EMIT commandStateChanged(commandState());
        throw;
    }
    if (withRemark) {
        Q_EMIT answerShown(true);
        Q_EMIT commandStateChanged(commandState());
    } else if (const auto following = m_outline.outlineIndex().next(position)) {
        moveTo(*following);
    } else {
        // The last item stays current: its page shows the answer as a
        // withdrawal shows the page, so the commands match the question.
        Q_EMIT answerShown(false);
        Q_EMIT commandStateChanged(commandState());
    }
    if (m_outline.isComplete())
        Q_EMIT completed(m_outline.faultCount());
}

void ProductSession::withdraw()
{
    if (!commandState().withdraw)
        return;
    currentElement().setAttribute(Schema::kAnswer, QString());
    m_outline.noteAnswer(*m_current, QString());
    setModified(true);
    Q_EMIT answerShown(false);
    Q_EMIT commandStateChanged(commandState());
}

void ProductSession::editInfoValue(const QString &value)
{
    if (m_readOnly)
        return;
    m_pendingInfoValue = value;
    m_modified = true;
    Q_EMIT contentChanged();
}

void ProductSession::editNote(const QString &value)
{
    if (m_readOnly || !currentIsQuestion())
        return;
    m_pendingNote = value;
    m_modified = true;
    Q_EMIT contentChanged();
}

void ProductSession::commitEdits()
{
    if (!m_current)
        return;
    if (m_pendingInfoValue)
        setInfoValue(m_current->group, *std::exchange(m_pendingInfoValue, std::nullopt));
    if (m_pendingNote && currentIsQuestion())
        setNoteText(currentElement(), *m_pendingNote);
    m_pendingNote.reset();
}

void ProductSession::setInfoValue(int group, const QString &value)
{
    XmlNode element = m_outline.outlineIndex().element({ group, -1 });
    if (element)
        element.setAttribute(Schema::kInfoValue, value);
}

void ProductSession::setNutritionData(const NutritionInput &input)
{
    if (m_readOnly)
        return;
    writeNutrition(m_rootElement, input);
    setModified(true);
}

bool ProductSession::changeDocument(const std::function<void(XmlNode rootElement)> &edit)
{
    if (m_readOnly || !isOpen())
        return false;
    edit(m_rootElement);
    setModified(true);
    return true;
}

} // namespace etikora
