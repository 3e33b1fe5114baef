#include "screens/drawings/tekeningen_list_page.h"

#include "screens/drawings/tekening_detail_page.h"
#include "services/database/database_service.h"
#include "services/photos/photo_service.h"
#include "services/platform/platform.h"
#include "utils/background_call.h"
#include "utils/errors.h"
#include "utils/file_names.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/card_list_body.h"
#include "widgets/confirm_dialog.h"
#include "widgets/file_card.h"
#include "widgets/floating_action_button.h"
#include "widgets/guarded.h"
#include "screens/drawings/documents_folder_copy.h"
#include "widgets/list_page_support.h"
#include "widgets/menu_icons.h"
#include "widgets/screen_icons.h"
#include "widgets/text_input_dialog.h"

#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcTekeningen, "rovelin.tekeningen")

namespace {

const QColor kBlauw = AppTheme::color(u"accent");

QIcon typeIcon(const QString &bestandType)
{
    return bestandType == QLatin1String("pdf") ? screenIcon(QStringLiteral("pdf"), kBlauw)
                                               : screenIcon(QStringLiteral("image"), kBlauw);
}

// Copies the chosen drawing into "tekeningen" and stores its row; answers the new id.
qint64 addTekening(DatabaseService &db, qint64 inspectionId, const QString &chosen)
{
    const QString ext = fileExtension(chosen).toLower().remove(QLatin1Char('.'));
    const QString type = ext == QLatin1String("pdf") ? QStringLiteral("pdf") : QStringLiteral("jpeg");
    const QString target =
        copyIntoDocumentsFolder(QStringLiteral("tekeningen"), chosen, QLatin1Char('.') + ext);
    return db.insertTekening(
        Tekening(inspectionId, fileBaseName(QFileInfo(chosen).fileName()), target, type));
}

} // namespace

TekeningenListPage::TekeningenListPage(qint64 inspectionId, ScreenServices services, QWidget *parent)
    : QWidget(parent), m_inspectionId(inspectionId), m_services(services), m_db(services.database)
{
    std::tie(m_appBar, m_body, m_fab) =
        buildFileListFrame(this, QStringLiteral("Tekening inspectie"), QStringLiteral("Tekening toevoegen"),
                           menuIcon(QStringLiteral("map"), AppTheme::color(u"grey400")),
                           QStringLiteral("Nog geen tekeningen toegevoegd."),
                           QStringLiteral("Ondersteunde formaten: JPEG, PNG, PDF.\n"
                                          "AutoCad tekeningen: exporteer eerst naar PDF vanuit AutoCAD."),
                           [this] { _pickAndAdd(); })
            .parts();
    _load();
}

QList<QWidget *> TekeningenListPage::cards() const
{
    return m_body->cards();
}

QWidget *TekeningenListPage::emptyView() const
{
    return m_body->emptyView();
}

void TekeningenListPage::_load(std::optional<qint64> openAfter)
{
    if (!guardedLoad(this, lcTekeningen,
                     "Tekeningen niet gelezen:", [&] { m_tekeningen = m_db.getTekeningen(m_inspectionId); }))
        return;
    m_loading = false;
    m_body->clearCards();
    for (const Tekening &tekening : m_tekeningen) {
        auto *card = new FileCard(typeIcon(tekening.bestandType()),
                                  tekening.naam().isEmpty() ? QStringLiteral("(naamloos)") : tekening.naam(),
                                  tekening.bestandType().toUpper(), m_body->cardParent());
        connect(card, &FileCard::opened, this, [this, tekening] { _openTekening(tekening); });
        connect(card, &FileCard::renameRequested, this, [this, tekening] { _renameTekening(tekening); });
        connect(card, &FileCard::deleteRequested, this, [this, tekening] { _deleteTekening(tekening); });
        m_body->addCard(card);
    }
    m_body->showCards();
    m_fab->setVisible(!m_tekeningen.empty());
    if (openAfter) {
        for (const Tekening &tekening : m_tekeningen)
            if (tekening.id() == openAfter) {
                _openTekening(tekening);
                break;
            }
    }
}

void TekeningenListPage::_pickAndAdd()
{
    const std::optional<QString> chosen = Platform::fileDialogs().openFile(
        QStringLiteral("Tekening kiezen"), {{QStringLiteral("Tekeningen"), {"jpg", "jpeg", "png", "pdf"}}});
    if (!chosen)
        return;
    DatabaseService *db = &m_db;
    const qint64 inspectionId = m_inspectionId;
    const QString path = *chosen;
    runInBackground(
        this, [db, inspectionId, path] { return addTekening(*db, inspectionId, path); },
        [this](qint64 id) { _load(id); },
        [this](std::exception_ptr error) {
            guarded(this, lcTekeningen, "Tekening niet toegevoegd:", [&] { std::rethrow_exception(error); });
        });
}

void TekeningenListPage::_openTekening(const Tekening &tekening)
{
    if (!tekening.id())
        return;
    pushListDetailPage(
        this, [this, tekening] { return new TekeningDetailPage(tekening, m_services); }, [this] { _load(); });
}

void TekeningenListPage::_renameTekening(const Tekening &tekening)
{
    const std::optional<QString> naam =
        TextInputDialog::ask(this, QStringLiteral("Naam wijzigen"), QStringLiteral("Naam"), tekening.naam());
    if (!naam || naam->isEmpty() || !tekening.id())
        return;
    guarded(this, lcTekeningen,
            "Naam niet opgeslagen:", [&] { m_db.updateTekening(tekening.copyWith(*naam)); });
    _load();
}

void TekeningenListPage::_deleteTekening(const Tekening &tekening)
{
    const bool yes = ConfirmDialog::ask(this, QStringLiteral("Tekening verwijderen"),
                                        QStringLiteral("Weet u zeker dat u \"%1\" wilt verwijderen?\n"
                                                       "Alle bijbehorende pins worden ook verwijderd.")
                                            .arg(tekening.naam()),
                                        QStringLiteral("Verwijderen"), QStringLiteral("Annuleren"));
    if (!yes || !tekening.id())
        return;
    guarded(this, lcTekeningen, "Tekening niet verwijderd:", [&] {
        m_db.deleteTekeningWithPins(*tekening.id());
        m_services.photos.deleteOwnedFile(tekening.bestandPad(), m_db);
    });
    _load();
}
