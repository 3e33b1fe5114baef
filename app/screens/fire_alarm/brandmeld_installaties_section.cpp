/*
 * Lists the fire-alarm installations of one inspection as cards and lets the user add, open and
 * delete them. _load reads the records into m_installaties, and from there the model makes one
 * card per record; its synced signal then makes _fitHeight size the view. Creating, returning from
 * the detail page and deleting lead back to the store instead of patching the rows, so the cards
 * follow what was saved. Handlers pass record ids around, not row numbers, because rows can shift
 * between a click and its handling.
 */
#include "screens/fire_alarm/brandmeld_installaties_section.h"

#include "data/bmi_eisen.h"
#include "screens/shared/page_targets.h"
#include "screens/shared/record_card_look.h"
#include "screens/shared/record_list_page.h"
#include "services/database/brandmeld_store.h"
#include "services/database/maak_brandmeld_installatie.h"
#include "services/database/stores.h"
#include "utils/errors.h"
#include "widgets/app_theme.h"
#include "widgets/card_delegate.h"
#include "widgets/card_list_roles.h"
#include "widgets/card_list_view.h"
#include "widgets/confirm_dialog.h"
#include "widgets/guarded.h"
#include "widgets/list_page_support.h"
#include "widgets/menu_icons.h"
#include "widgets/navigator.h"
#include "widgets/screen_icons.h"
#include "widgets/text_input_dialog.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>
#include <vector>

Q_LOGGING_CATEGORY(lcBrandmeldLijst, "rovelin.brandmeld.lijst")

namespace {

const QColor kVuur = AppTheme::color(u"red600");

const QString kDeleteAction = QStringLiteral("deleteButton");

// The local static delays making the icon until the first row needs it, when the application is
// running, and the rows then share that one icon.
const QIcon &fireIcon()
{
    static const QIcon icon = menuIcon(QStringLiteral("local_fire_department"), kVuur);
    return icon;
}

CardDelegate::Look cardLook()
{
    // The framed card of the record lists, in the section's own margins: the page sets it in.
    CardDelegate::Look look = RecordCardLook::framedIconLook(QMargins(16, 10, 8, 10), 28, 12);
    look.frameInset = 0;
    look.titlePixelSize = 16;
    look.subtitlePixelSize = 12;
    look.subtitleColor = AppTheme::colors().onSurfaceVariant;
    look.actionSize = 36;
    look.actionIconSize = 18;
    look.trailingSpace = 0;
    return look;
}

} // namespace

// Makes the second line of a card. Brand "A", type "B", number "123", 4 open and one "Nee" give "A
// B  ·  Inst.nr. 123  ·  4 open  ·  1 × NEE". Empty fields are left out together with their
// separator, but the part about open items is there in either form, so the line is not empty.
QString BrandmeldInstallatiesSection::_samenvatting(const BrandmeldInstallatie &installatie)
{
    QStringList delen;
    QStringList merkType;
    for (const QString &key : {QStringLiteral("bmc_merk"), QStringLiteral("bmc_type")})
        if (!installatie.veld(key).isEmpty())
            merkType << installatie.veld(key);
    if (!merkType.isEmpty())
        delen << merkType.join(QLatin1Char(' '));
    if (!installatie.veld(QStringLiteral("installatienummer")).isEmpty())
        delen << QStringLiteral("Inst.nr. ") + installatie.veld(QStringLiteral("installatienummer"));
    int open = 0;
    int nee = 0;
    // The counts run over the four sections together, so "Bevindingen compleet" needs both reports
    // to be fully answered.
    for (const BmiEisenSectie *sectie : {&bmiASectie(), &bmiBSectie(), &oaiASectie(), &oaiBSectie()}) {
        open += installatie.telOpen(*sectie);
        nee += installatie.telVoldoet(*sectie, QStringLiteral("Nee"));
    }
    delen << (open != 0 ? QStringLiteral("%1 open").arg(open) : QStringLiteral("Bevindingen compleet"));
    if (nee > 0)
        delen << QStringLiteral("%1 × NEE").arg(nee);
    return delen.join(QStringLiteral("  ·  "));
}

// ---- BrandmeldInstallatieListModel ----

BrandmeldInstallatieListModel::Row
BrandmeldInstallatieListModel::rowOf(const BrandmeldInstallatie &installatie)
{
    // A record without an id gets 0, which the open handler in the section ignores.
    return iconRow(installatie.id().value_or(0),
                   installatie.naam().isEmpty() ? QStringLiteral("(naamloos)") : installatie.naam(),
                   BrandmeldInstallatiesSection::_samenvatting(installatie), fireIcon());
}

void BrandmeldInstallatieListModel::setInstallaties(const std::vector<BrandmeldInstallatie> &installaties)
{
    setRowsOf(installaties, &BrandmeldInstallatieListModel::rowOf);
}

// ---- BrandmeldInstallatiesSection ----

QString BrandmeldInstallatiesSection::voorgesteldeNaam(int aantal)
{
    // The first suggestion has no number and the next starts at 2: a count of 0 gives
    // "Brandmeldinstallatie", a count of 1 gives "Brandmeldinstallatie 2".
    return aantal == 0 ? QStringLiteral("Brandmeldinstallatie")
                       : QStringLiteral("Brandmeldinstallatie %1").arg(aantal + 1);
}

BrandmeldInstallatiesSection::BrandmeldInstallatiesSection(qint64 inspectionId, ScreenServices services,
                                                           QWidget *parent)
    : QWidget(parent), m_inspectionId(inspectionId), m_services(services), m_db(services.stores)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_empty = new QWidget(this);
    auto *empty = new QVBoxLayout(m_empty);
    auto *icon = new QLabel(m_empty);
    icon->setPixmap(
        menuIcon(QStringLiteral("local_fire_department"), AppTheme::color(u"grey400")).pixmap(56, 56));
    empty->addWidget(icon, 0, Qt::AlignHCenter);
    auto *line = new QLabel(QStringLiteral("Nog geen brandmeldinstallaties toegevoegd."), m_empty);
    line->setAlignment(Qt::AlignCenter);
    empty->addWidget(line);
    auto *hint = new QLabel(
        QStringLiteral("Maak een Rapport van Onderhoud volgens\nNEN 2654-1 (BMI) en NEN 2654-2 (OAI)."),
        m_empty);
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(AppTheme::css(u"color: @textSecondary;"));
    empty->addWidget(hint);
    // Hidden until _load knows the outcome, so the message does not claim an empty list before
    // anything was read.
    m_empty->hide();
    layout->addWidget(m_empty);
    auto *delegate = new CardDelegate(cardLook());
    delegate->setCardActions({{.name = kDeleteAction,
                               .icon = cachedScreenIcon(QStringLiteral("delete"), kVuur),
                               .toolTip = QStringLiteral("Verwijderen")}});
    m_view = new CardListView(delegate, this);
    m_view->setObjectName(QStringLiteral("installatiesList"));
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setFocusPolicy(Qt::StrongFocus);
    m_view->setSpaceOpens(true);
    // The page around the section scrolls: the list is as high as its cards.
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setLayoutMode(QListView::SinglePass);
    m_model = new BrandmeldInstallatieListModel(this);
    m_view->setModel(m_model);
    // Connected before _load runs at the end of the constructor, so that the first fill also sets
    // the height.
    connect(m_model, &RecordListModel::synced, this, &BrandmeldInstallatiesSection::_fitHeight);
    // An index without a record id converts to 0, and open treats that as nothing to open.
    const auto idAt = [](const QModelIndex &index) { return index.data(CardRole::RecordId).toLongLong(); };
    const auto open = [this, idAt](const QModelIndex &index) {
        if (const qint64 id = idAt(index))
            _open(id);
    };
    connect(delegate, &CardDelegate::clicked, this, open);
    connect(m_view, &CardListView::openRequested, this, open);
    connect(delegate, &CardDelegate::actionTriggered, this,
            [this, idAt](const QModelIndex &index, const QString &name) {
                if (name == kDeleteAction)
                    _deleteLater(idAt(index));
            });
    connect(m_view, &CardListView::deleteRequested, this,
            [this, idAt](const QModelIndex &index) { _deleteLater(idAt(index)); });
    layout->addWidget(m_view);
    auto *nieuw = new QPushButton(screenIcon(QStringLiteral("add"), AppTheme::colors().primary),
                                  QStringLiteral("Nieuwe installatie"), this);
    nieuw->setObjectName(QStringLiteral("nieuweInstallatie"));
    connect(nieuw, &QPushButton::clicked, this, [this] { _create(); });
    layout->addWidget(nieuw, 0, Qt::AlignLeft);
    _load();
}

// Adds up the row heights, so three cards of 60 make a view of 180 and the outer page does the
// scrolling. No rows gives 0, and the view is then hidden to leave the place to the empty message.
void BrandmeldInstallatiesSection::_fitHeight()
{
    int height = 0;
    for (int row = 0; row < m_model->rowCount(); ++row)
        height += m_view->sizeHintForRow(row);
    m_view->setFixedHeight(height);
    m_view->setVisible(height > 0);
}

// The question is asked once the click or key press is over: the rows may change under the view.
void BrandmeldInstallatiesSection::_deleteLater(qint64 installatieId)
{
    QTimer::singleShot(0, this, [this, installatieId] {
        // The id is looked up again because the list may have been reloaded in the meantime; a
        // record that is gone asks nothing. The optional holds its own copy, so _delete can keep
        // using it while _load replaces m_installaties.
        if (const std::optional<BrandmeldInstallatie> chosen = recordWithId(m_installaties, installatieId))
            _delete(*chosen);
    });
}

void BrandmeldInstallatiesSection::_load()
{
    // After a failed read the function stops here, leaving the cards and the empty message as they
    // were.
    if (!guardedLoad(this, lcBrandmeldLijst, "Installaties niet gelezen:", [&] {
            m_installaties = m_db.brandmeld().getBrandmeldInstallaties(m_inspectionId);
        }))
        return;
    m_loading = false;
    m_model->setInstallaties(m_installaties);
    m_empty->setVisible(m_installaties.empty());
}

void BrandmeldInstallatiesSection::_create()
{
    const std::optional<QString> naam =
        TextInputDialog::ask(this, QStringLiteral("Nieuwe brandmeldinstallatie"), QStringLiteral("Naam"),
                             voorgesteldeNaam(int(m_installaties.size())), QStringLiteral("Aanmaken"));
    // A cancelled dialog gives no value; an empty name is treated the same way and creates
    // nothing.
    if (!naam || naam->isEmpty())
        return;
    QPointer<BrandmeldInstallatiesSection> self(this);
    qint64 id = 0;
    if (!guarded(this, lcBrandmeldLijst, "Installatie niet aangemaakt:", [&] {
            id = maakBrandmeldInstallatie(m_db, m_inspectionId, *naam, qint64(m_installaties.size()));
        }))
        return;
    // The pointer is tested before the member call because the section may have been destroyed
    // since the dialog closed.
    if (self)
        _open(id);
}

void BrandmeldInstallatiesSection::_open(qint64 installatieId)
{
    Navigator *navigator = Navigator::of(this);
    // Without a navigator there is no page to show, but _create also ends here, so reloading still
    // brings the new record into the list.
    if (!navigator) {
        _load();
        return;
    }
    QPointer<BrandmeldInstallatiesSection> self(this);
    // The callback reloads the list on return, since edits on the detail page can change the name
    // and the counts on the card. The section may be gone by then, hence the guarded pointer.
    navigator->push(PageTargets::of(m_services)
                        .brandmeldInstallatieDetailPage(m_inspectionId, installatieId, QString(), m_services),
                    this, [self](const QVariant &) {
                        if (self)
                            self->_load();
                    });
}

void BrandmeldInstallatiesSection::_delete(const BrandmeldInstallatie &installatie)
{
    const bool yes = ConfirmDialog::ask(
        this, QStringLiteral("Brandmeldinstallatie verwijderen"),
        QStringLiteral("Weet u zeker dat u \"%1\" wilt verwijderen?").arg(installatie.naam()),
        QStringLiteral("Verwijderen"), QStringLiteral("Annuleren"));
    // A record without an id has nothing in the store to delete, so it stops here just like a
    // refusal.
    if (!yes || !installatie.id())
        return;
    guarded(this, lcBrandmeldLijst, "Installatie niet verwijderd:", [&] {
        m_db.brandmeld().deleteBrandmeldInstallatie(*installatie.id());
    });
    // Runs whether or not the delete succeeded, so after a failure the card stays because the
    // store still has the record.
    _load();
}
