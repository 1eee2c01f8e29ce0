#include "EditionMigrationCommand.h"

#include "PageView.h"
#include "ProductFiles.h"

#include "base/AppError.h"
#include "document/FileStamp.h"
#include "htmlview/HtmlView.h"
#include "pages/MigrationPreview.h"
#include "pages/StylePolicy.h"
#include "questionnaire/ProductSession.h"
#include "questionnaire/Schema.h"

#include <QAction>
#include <QFileInfo>

namespace etikora {

EditionMigrationCommand::EditionMigrationCommand(ProductSession *session, ProductFiles *files,
    HtmlView *view, const QString &appDir, const Page &head, QWidget *window)
    : QObject(window)
    , m_session(session)
    , m_files(files)
    , m_view(view)
    , m_appDir(appDir)
    , m_head(head)
    , m_action(new QAction(QStringLiteral("Przenieś na &bieżący kwestionariusz"), window))
{
    m_action->setObjectName(QStringLiteral("migrateAction"));
    m_action->setStatusTip(
        QStringLiteral("Przenosi odpowiedzi produktu na bieżące wydanie kwestionariusza"));
    m_action->setEnabled(false);
    connect(m_action, &QAction::triggered, this, [this] {
        try {
            showPreview();
        } catch (const std::exception &error) {
            Q_EMIT failed(exceptionMessage(error));
        }
    });
    connect(
        m_session, &ProductSession::productLoaded, this, &EditionMigrationCommand::updateAction);
    // Any other page shown in the view replaces the preview.
    connect(m_session, &ProductSession::currentChanged, this, [this] { m_previewShown = false; });
}

QString EditionMigrationCommand::templatePath() const
{
    return m_appDir + QStringLiteral("NewProduct.xml");
}

QString EditionMigrationCommand::templateEdition()
{
    if (!m_templateRead) {
        m_templateRead = true;
        ProductDocument questionnaire;
        questionnaire.load(templatePath());
        m_templateEdition
            = questionnaire.documentElement().attributeText(Schema::kQuestionnaireEdition);
    }
    return m_templateEdition;
}

void EditionMigrationCommand::updateAction()
{
    bool differs = false;
    if (m_session->isOpen()) {
        try {
            differs = m_session->rootElement().attributeText(Schema::kQuestionnaireEdition)
                != templateEdition();
        } catch (const std::exception &) {
            // Without a template there is nothing to move onto; New reports why.
        }
    }
    m_action->setEnabled(differs);
}

void EditionMigrationCommand::showPreview()
{
    if (!m_session->isOpen())
        return;
    m_session->commitEdits();
    ProductDocument questionnaire;
    questionnaire.load(templatePath());
    MigrationPreview preview;
    preview.plan = planMigration(m_session->rootElement(), questionnaire.documentElement());
    preview.productName = QFileInfo(m_session->fileName()).fileName();
    preview.oldEdition = m_session->rootElement().attributeText(Schema::kQuestionnaireEdition);
    preview.newEdition
        = questionnaire.documentElement().attributeText(Schema::kQuestionnaireEdition);
    preview.newProductName = migratedProductName(
        QFileInfo(m_session->fileName()).completeBaseName(), preview.newEdition);
    loadPageIntoView(
        m_view, buildPage(withStylePolicy(m_head), buildMigrationPreviewBody(preview)), m_appDir);
    m_previewShown = true;
    Q_EMIT previewShown();
}

bool EditionMigrationCommand::follow(const QString &href)
{
    if (!m_previewShown)
        return false;
    const QString fragment = href.mid(href.indexOf(u'#'));
    if (fragment == kMigrationCancelHref) {
        m_previewShown = false;
        Q_EMIT previewCancelled();
        return true;
    }
    if (fragment != kMigrationConfirmHref)
        return false;
    try {
        migrate();
    } catch (const std::exception &error) {
        Q_EMIT failed(exceptionMessage(error));
    }
    return true;
}

void EditionMigrationCommand::migrate()
{
    // The plan is made again from what the product and the template hold
    // now; the old product's changes are asked about as before New.
    const XmlNode oldRoot = m_session->rootElement();
    const QString oldName = m_session->fileName();
    ProductDocument questionnaire;
    questionnaire.load(templatePath());
    const XmlNode newRoot = questionnaire.documentElement();
    applyMigration(planMigration(oldRoot, newRoot), oldRoot, newRoot);
    const QByteArray content = questionnaire.serialize();
    if (!m_files->maybeSave())
        return;
    m_previewShown = false;
    const QString name = migratedProductName(QFileInfo(oldName).completeBaseName(),
        newRoot.attributeText(Schema::kQuestionnaireEdition));
    if (!m_files->restore(content, name, FileStamp()))
        Q_EMIT failed(m_session->errorString());
}

} // namespace etikora
