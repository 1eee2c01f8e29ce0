#include "ArtworkCommands.h"

#include "ArtworkPanel.h"
#include "PageArea.h"
#include "base/TextFile.h"
#include "questionnaire/ArtworkRecord.h"
#include "questionnaire/ProductSession.h"
#include "services/UserDialogs.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSaveFile>

namespace etikora {

namespace {

QString suffixOf(const QString &mediaType)
{
    if (mediaType == kPdfMediaType)
        return QStringLiteral("pdf");
    if (mediaType == kPngMediaType)
        return QStringLiteral("png");
    if (mediaType == kJpegMediaType)
        return QStringLiteral("jpg");
    return QStringLiteral("svg");
}

} // namespace

ArtworkCommands::ArtworkCommands(
    ProductSession *session, UserDialogs *dialogs, PageArea *pageArea, QWidget *window)
    : QObject(window)
    , m_session(session)
    , m_dialogs(dialogs)
    , m_pageArea(pageArea)
    , m_window(window)
    , m_panel(new ArtworkPanel(session, window))
    , m_attach(new QAction(QStringLiteral("Dołącz projekt etykiety..."), window))
    , m_remove(new QAction(QStringLiteral("Usuń projekt etykiety"), window))
    , m_saveAs(new QAction(QStringLiteral("Zapisz projekt etykiety jako..."), window))
    , m_showPanel(new QAction(QStringLiteral("Projekt etykiety"), window))
{
    m_attach->setObjectName(QStringLiteral("attachArtworkAction"));
    m_remove->setObjectName(QStringLiteral("removeArtworkAction"));
    m_saveAs->setObjectName(QStringLiteral("saveArtworkAsAction"));
    m_showPanel->setObjectName(QStringLiteral("artworkPanelAction"));
    m_showPanel->setCheckable(true);
    m_showPanel->setShortcut(QKeySequence(Qt::Key_F8));
    m_showPanel->setStatusTip(QStringLiteral("Pokaż lub ukryj projekt etykiety obok pytań"));
    // The window's own shortcuts, as the main commands', whatever has focus.
    for (QAction *action : { m_attach, m_remove, m_saveAs, m_showPanel, m_panel->placePinAction() })
        window->addAction(action);
    m_panel->hide();

    connect(m_attach, &QAction::triggered, this, &ArtworkCommands::attach);
    connect(m_remove, &QAction::triggered, this, &ArtworkCommands::remove);
    connect(m_saveAs, &QAction::triggered, this, &ArtworkCommands::saveAs);
    connect(m_showPanel, &QAction::toggled, this,
        [this](bool shown) { m_panel->setVisible(shown && m_session->isOpen()); });
    connect(m_panel->placePinAction(), &QAction::toggled, this, [this](bool on) {
        if (on && !m_showPanel->isChecked())
            m_showPanel->setChecked(true);
    });
    connect(m_panel, &ArtworkPanel::questionRequested, this, &ArtworkCommands::itemRequested);
    connect(m_panel, &ArtworkPanel::readingOffered, this, &ArtworkCommands::putReading);
    connect(m_session, &ProductSession::productLoaded, this, [this] {
        m_panel->setVisible(m_showPanel->isChecked());
        updateActions();
    });
    connect(m_session, &ProductSession::readOnlyChanged, this, &ArtworkCommands::updateActions);
    updateActions();
}

void ArtworkCommands::addFileActionsTo(QMenu *menu)
{
    menu->addActions({ m_attach, m_saveAs, m_remove });
}

void ArtworkCommands::addPanelActionsTo(QMenu *menu)
{
    menu->addSeparator();
    menu->addActions({ m_showPanel, m_panel->placePinAction() });
}

void ArtworkCommands::updateActions()
{
    const bool open = m_session->isOpen();
    const bool hasArtwork = open && readArtworkInfo(m_session->rootElement()).has_value();
    m_attach->setEnabled(open && !m_session->isReadOnly());
    m_remove->setEnabled(hasArtwork && !m_session->isReadOnly());
    m_saveAs->setEnabled(hasArtwork);
}

void ArtworkCommands::attach()
{
    FileDialogRequest request;
    request.filters = { QStringLiteral("Projekt etykiety (*.pdf *.png *.jpg *.jpeg *.svg)"),
        QStringLiteral("Wszystkie pliki (*)") };
    request.folder = m_lastFolder;
    const QString chosen = m_dialogs->chooseFileToOpen(m_window, request);
    if (chosen.isEmpty())
        return;
    m_lastFolder = QFileInfo(chosen).absolutePath();
    attachFile(chosen);
}

bool ArtworkCommands::attachFile(const QString &path)
{
    const FileResult<QByteArray> read = readRegularFile(path, kMaxArtworkBytes);
    if (!read) {
        m_dialogs->showError(m_window,
            read.error()
                + QStringLiteral(". Projekt etykiety może mieć najwyżej %1 MB.")
                      .arg(kMaxArtworkBytes / (1024 * 1024)));
        return false;
    }
    if (const QString refusal = artworkRefusal(path, *read); !refusal.isEmpty()) {
        m_dialogs->showError(m_window, refusal);
        return false;
    }

    bool keepPins = true;
    if (const std::optional<ArtworkInfo> old = readArtworkInfo(m_session->rootElement())) {
        const bool hasPins = !numberedPins(m_session->outline()->outlineIndex()).isEmpty();
        const QString question = QStringLiteral("Produkt ma już projekt etykiety „%1”. Zastąpić "
                                                "go plikiem „%2”?")
                                     .arg(old->name, QFileInfo(path).fileName());
        if (hasPins) {
            const int chosen = m_dialogs->choose(question
                    + QStringLiteral(" Znaczniki pytań wskazują miejsca na obecnym projekcie."),
                { QStringLiteral("Zastąp i zachowaj znaczniki"),
                    QStringLiteral("Zastąp i usuń znaczniki"), QStringLiteral("Anuluj") },
                m_window);
            if (chosen == 2)
                return false;
            keepPins = chosen == 0;
        } else if (m_dialogs->choose(
                       question, { QStringLiteral("Zastąp"), QStringLiteral("Anuluj") }, m_window)
            != 0) {
            return false;
        }
    }
    const bool changed = m_session->changeDocument([&](XmlNode root) {
        if (!keepPins)
            removeAllPins(m_session->outline()->outlineIndex());
        writeArtwork(root, path, *read);
    });
    if (!changed)
        return false;
    updateActions();
    m_panel->artworkChanged();
    m_showPanel->setChecked(true);
    return true;
}

void ArtworkCommands::remove()
{
    const std::optional<ArtworkInfo> info = readArtworkInfo(m_session->rootElement());
    if (!info)
        return;
    const qsizetype pins = numberedPins(m_session->outline()->outlineIndex()).size();
    QString question = QStringLiteral("Usunąć projekt etykiety „%1” z produktu?").arg(info->name);
    if (pins > 0)
        question
            += QStringLiteral(" Razem z nim znikną znaczniki pytań na etykiecie (%1).").arg(pins);
    if (m_dialogs->choose(question, { QStringLiteral("Usuń"), QStringLiteral("Anuluj") }, m_window)
        != 0)
        return;
    m_session->changeDocument([&](XmlNode root) {
        removeAllPins(m_session->outline()->outlineIndex());
        removeArtwork(root);
    });
    updateActions();
    m_panel->artworkChanged();
}

void ArtworkCommands::saveAs()
{
    const std::optional<ArtworkInfo> info = readArtworkInfo(m_session->rootElement());
    if (!info)
        return;
    const ArtworkBytes bytes = decodeArtwork(m_session->rootElement());
    if (!bytes.ok()) {
        m_dialogs->showError(m_window, bytes.error);
        return;
    }
    FileDialogRequest request;
    request.defaultSuffix = suffixOf(info->mediaType);
    request.filters = { QStringLiteral("Projekt etykiety (*.%1)").arg(request.defaultSuffix),
        QStringLiteral("Wszystkie pliki (*)") };
    request.fileName = info->name;
    request.folder = m_lastFolder;
    const QString chosen = m_dialogs->chooseFileToSave(m_window, request);
    if (chosen.isEmpty())
        return;
    QSaveFile file(chosen);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.bytes) != bytes.bytes.size()
        || !file.commit()) {
        m_dialogs->showError(m_window,
            QStringLiteral("Nie można zapisać pliku „%1”: %2")
                .arg(QFileInfo(chosen).absoluteFilePath(), file.errorString()));
    }
}

void ArtworkCommands::putReading(const QString &text)
{
    const std::optional<OutlinePosition> current = m_session->current();
    if (text.isEmpty() || !current || m_session->isReadOnly())
        return;
    if (!current->isGroup())
        Q_EMIT itemRequested({ current->group, -1 });
    QPlainTextEdit *edit = m_pageArea->infoEdit();
    if (!m_session->current() || !m_session->current()->isGroup()
        || !edit->isVisibleTo(m_pageArea)) {
        m_dialogs->showMessage(m_window,
            QStringLiteral("Ta grupa nie ma pola informacji, do którego można wpisać pomiar."));
        return;
    }
    QString value = edit->toPlainText().trimmed();
    value += (value.isEmpty() ? QString() : QStringLiteral("; ")) + text;
    edit->setPlainText(value);
}

} // namespace etikora
