#pragma once

#include "NutritionDeclaration.h"
#include "OutlineModel.h"
#include "document/FileStamp.h"
#include "document/ProductDocument.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace etikora {

// The open product and the answering of it: its document, the file it came
// from, whether it holds changes, its outline, the current item, an edit of
// the current group's information field or the current question's note
// not yet written, and the state of
// the answering commands. newProduct, open, save and saveAs return whether
// they succeeded; when they did not, errorString() says why and the open
// product is as before. Windows show what the signals report.
class ProductSession : public QObject
{
    Q_OBJECT

public:
    explicit ProductSession(QObject *parent = nullptr);
    ~ProductSession() override;

    bool isOpen() const { return m_document.isOpen(); }
    const ProductDocument &document() const { return m_document; }
    const XmlNode &rootElement() const { return m_rootElement; }
    // A new product's name is "Produkt<n>"; a product from a file holds the
    // file's full path.
    const QString &fileName() const { return m_fileName; }
    bool isModified() const { return m_modified; }
    qint32 newProductCount() const { return m_newProductCount; }
    // The product has a file of its own to be saved to (Save without asking).
    bool hasFile() const;
    QString errorString() const { return m_errorString; }

    OutlineModel *outline() { return &m_outline; }
    const OutlineModel *outline() const { return &m_outline; }

    // Makes a new product "Produkt<n>" from the questionnaire template.
    bool newProduct(const QString &templatePath);
    // Opens the product file at path.
    bool open(const QString &path);
    // Writes the product, with its pending edits, to its own file.
    bool save();
    // Writes the product to path, which then becomes its file, and reads it
    // back from there.
    bool saveAs(const QString &path);
    // Opens a product from a recovery copy: content is the product's bytes,
    // fileName the name it had (its file's full path or a new product's
    // name) and stamp its file as that session had read it. The product
    // holds changes, so Save writes them to that file.
    bool restore(const QByteArray &content, const QString &fileName, const FileStamp &stamp);

    // The product's file as it was read or last written here; null for a
    // new product.
    const FileStamp &fileStamp() const { return m_fileStamp; }
    // Whether another program wrote the product's file since then.
    bool fileChangedOnDisk() const;

    // A product open only for reading takes no answer and no edit, and Save
    // refuses it; Save As writes it to a file of its own, open for writing.
    // Every load opens the product for writing.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // The current item: none until a product is loaded, then its first group.
    std::optional<OutlinePosition> current() const { return m_current; }
    XmlNode currentElement() const;
    // Makes the item at position current, once a pending information edit is
    // written into the group it belongs to. Nothing happens for the current
    // item or a position outside the outline.
    void setCurrent(const OutlinePosition &position);
    // Moves to the next item in outline order, when there is one.
    void next();
    // Moves to the first question without an answer, when there is one.
    void firstOpen();

    // Answers the current question with value ("YES", "NO", or "NA" where the
    // question allows "Nie dotyczy") when the commands allow it. The remark of that answer is shown
    // with the question when it has one; otherwise the next item becomes current.
    void answer(const QString &value);
    // Takes the current question's answer back.
    void withdraw();
    AnswerCommandState commandState() const;

    // The text the user has typed into the current group's information
    // field. The product holds a change at once, but this is not reported
    // until the next reported change; the text is written into the group
    // when another item becomes current, when the product is saved, or
    // through commitEdits.
    void editInfoValue(const QString &value);
    // The same for the checker's note on the current question.
    void editNote(const QString &value);
    // Writes the pending information and note edits into the product.
    void commitEdits();
    // Writes the value of a group's information field.
    void setInfoValue(int group, const QString &value);

    // Keeps the nutrition calculator's values in the product, which then
    // holds a change.
    void setNutritionData(const NutritionInput &input);
    // Lets a label tool change the product's document (the artwork, the
    // pins): edit runs on the document element and the product then holds a
    // change. False, with nothing run, while the product is read-only.
    bool changeDocument(const std::function<void(XmlNode rootElement)> &edit);

Q_SIGNALS:
    // A product was loaded (new, opened, or read back after Save As); the
    // current item is reported next.
    void productLoaded();
    void fileNameChanged(const QString &fileName);
    // The change state as it is to be shown: set by an answer or a
    // withdrawal, cleared by a load or a save. An information edit marks
    // the product without this report.
    void modifiedChanged(bool modified);
    // Another item became current.
    void currentChanged(const OutlinePosition &position);
    // The current question's answer changed and it stays current: its page
    // shows the answer, with the remark scrolled into view when withRemark.
    void answerShown(bool withRemark);
    void commandStateChanged(const AnswerCommandState &state);
    // An answer left every question answered; faults of them are NIE.
    void completed(int faults);
    // The product's content changed: an answer, a withdrawal, an edit
    // (reported or not), the nutrition values.
    void contentChanged();
    void readOnlyChanged(bool readOnly);

private:
    // Loads the file at path as the open product, replacing the open one
    // only when it loads. Throws what went wrong.
    void load(const QString &path);
    // Makes the loaded document the open product; sourceName names it in
    // the error for a document without groups, and stamp is the product's
    // file as the document was read from it (null for none).
    void adopt(ProductDocument &&loaded, const QString &sourceName, const FileStamp &stamp);
    template <typename Work> bool attempt(Work &&work);
    void setFileName(const QString &fileName);
    void setModified(bool modified);
    void moveTo(const OutlinePosition &position);
    void prepareCurrentPage();
    bool currentIsQuestion() const;

    ProductDocument m_document;
    XmlNode m_rootElement;
    OutlineModel m_outline;
    QString m_fileName;
    FileStamp m_fileStamp;
    QString m_errorString;
    std::optional<OutlinePosition> m_current;
    std::optional<QString> m_pendingInfoValue;
    std::optional<QString> m_pendingNote;
    bool m_modified = false;
    bool m_readOnly = false;
    qint32 m_newProductCount = 0;
};

} // namespace etikora
