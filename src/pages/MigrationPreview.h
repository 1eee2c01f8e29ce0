#pragma once

#include "questionnaire/EditionMigration.h"

#include <QString>
#include <QStringList>

namespace etikora {

// The links of the preview page: the move is confirmed or given up.
inline constexpr QLatin1StringView kMigrationConfirmHref("#migracja:przenies");
inline constexpr QLatin1StringView kMigrationCancelHref("#migracja:anuluj");

struct MigrationPreview
{
    MigrationPlan plan;
    QString productName; // the old product's name as the title shows it
    QString newProductName; // the new, unsaved product's name
    QString oldEdition; // empty for a questionnaire without an edition
    QString newEdition;
};

// "<name> (wyd. 3)"; without an edition "<name> (nowe wydanie)".
QString migratedProductName(const QString &name, const QString &edition);

// The body of the page that shows, before anything changes, what moving a
// product onto the current questionnaire does: the answers carried, the
// questions to answer again with their old and new texts side by side and
// why, the questions new in the edition, those gone with their old answers,
// and the information fields. Its two links confirm or cancel. Texts of the
// product are escaped.
QStringList buildMigrationPreviewBody(const MigrationPreview &preview);

} // namespace etikora
