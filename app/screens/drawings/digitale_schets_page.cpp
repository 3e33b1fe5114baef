/*
 * Edits the installation sketch of one inspection: blocks for switchboards and loose parts, and
 * connections that refer to blocks by id. `_load` fills these lists; later edits go through
 * `_wijzig`, which applies the change, rebuilds the block widgets and saves the whole sketch.
 * Dragging is split: `_sleepBlok` moves a block without saving and `_sleepKlaar` saves the result.
 * Connect mode and its source block are shared by the toolbar, block taps and canvas taps, and are
 * not stored. Dialogs run their own event loop, so blocks are looked up again by id after one
 * closes.
 */
#include "screens/drawings/digitale_schets_page.h"

#include "domain/schets_indeling.h"
#include "screens/drawings/schets_canvas.h"
#include "screens/drawings/schets_stijl.h"
#include "screens/drawings/schets_werkbalk.h"
#include "screens/shared/page_targets.h"
#include "services/database/drawings_store.h"
#include "services/database/stores.h"
#include "services/database/switchboards_store.h"
#include "utils/errors.h"
#include "utils/natural_order.h"
#include "utils/schets_id.h"
#include "widgets/app_theme.h"
#include "widgets/bottom_sheet.h"
#include "widgets/busy_spinner.h"
#include "widgets/custom_dropdown.h"
#include "widgets/custom_text_field.h"
#include "widgets/guarded.h"
#include "widgets/menu_icons.h"
#include "widgets/navigator.h"
#include "widgets/screen_icons.h"
#include "widgets/snack_bar.h"
#include "widgets/zoom_pan_view.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>
#include <optional>
#include <vector>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcSchets, "rovelin.schets")

using namespace SchetsStijl;

namespace {

// Largest distance, in canvas coordinates, at which a tap still counts as hitting a connection
// line; the comparison is strict, so exactly 12 misses.
constexpr double kTikAfstand = 12;

QPushButton *outlinedButton(const QIcon &icon, const QString &text, const QColor &color, QWidget *parent)
{
    auto *button = new QPushButton(icon, text, parent);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                       " border-radius: 18px; padding: 6px 14px; }"
                       "QPushButton:hover { background: %3; }")
            .arg(color.name(), AppTheme::colors().outline.name(),
                 AppTheme::colors().primaryContainer.name()));
    return button;
}

} // namespace

// ---- Module functions ---------------------------------------------------------------------------

double _afstandTotSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    // Projects p onto the line through a and b and clamps the result to the segment. With a (0,0),
    // b (10,0) and p (5,3), t is 50/100 = 0.5, q is (5,0) and the distance 3. With p (13,4), t is
    // 1.3 and clamped to 1, so q is b and the distance 5.
    const QPointF d = b - a;
    const double l = QPointF::dotProduct(d, d);
    QPointF q = a;
    // A segment of zero length would divide by zero; q then stays at a and the distance to that
    // point is returned.
    if (l != 0) {
        const double t = std::clamp(QPointF::dotProduct(p - a, d) / l, 0.0, 1.0);
        q = a + t * d;
    }
    const QPointF v = p - q;
    return std::sqrt(QPointF::dotProduct(v, v));
}

// These texts are themselves the values stored in a block, so rewording one makes blocks saved
// with the old text unknown to the list. `_toonOnderdeelDialog` relies on two of them:
// "Hoofdaansluiting" as the starting choice and "Overig" as the fallback.
const QStringList &DigitaleSchetsPage::onderdeelSoorten()
{
    static const QStringList soorten = {
        QStringLiteral("Hoofdaansluiting"),   QStringLiteral("kWh-meter"),
        QStringLiteral("Hoofdschakelaar"),    QStringLiteral("Transformator"),
        QStringLiteral("Aggregaat"),          QStringLiteral("Zonnestroom-omvormer"),
        QStringLiteral("Batterij-opslag"),    QStringLiteral("Laadpaal"),
        QStringLiteral("Warmtepomp"),         QStringLiteral("Groep / eindgroep"),
        QStringLiteral("Machine / apparaat"), QStringLiteral("Overig"),
    };
    return soorten;
}

// ---- The page -----------------------------------------------------------------------------------

DigitaleSchetsPage::DigitaleSchetsPage(qint64 inspectionId, ScreenServices services, QWidget *parent)
    : QWidget(parent), m_inspectionId(inspectionId), m_services(services), m_db(services.stores), m_clock([] {
          const auto now = std::chrono::system_clock::now().time_since_epoch();
          return qint64(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
      }),
      m_random([] { return int(QRandomGenerator::global()->bounded(1000)); })
{
    // The interface has to exist before loading, because `_load` switches between the stacked
    // views and fills the canvas.
    _buildUi();
    _load();
}

DigitaleSchetsPage::~DigitaleSchetsPage() = default;

// Replaces the sources `_nieuwId` draws on, by default the system clock in microseconds and a
// random number from 0 to 999. Fixed sources make the ids predictable. Ids handed out earlier keep
// their value.
void DigitaleSchetsPage::setIdSources(std::function<qint64()> microseconds, std::function<int()> random)
{
    m_clock = std::move(microseconds);
    m_random = std::move(random);
}

QWidget *DigitaleSchetsPage::canvas() const
{
    return m_canvas;
}

// The list holds guarded pointers, so an entry whose widget has been destroyed is skipped. The
// result holds until the next `_rebuild`, which replaces the widgets.
QWidget *DigitaleSchetsPage::blokWidget(const QString &id) const
{
    for (const QPointer<SchetsBlokWidget> &widget : m_blokWidgets)
        if (widget && widget->blokId() == id)
            return widget;
    return nullptr;
}

// Builds four views in one stack: loading, error, empty and canvas. Loading is shown until `_load`
// picks another. The toolbar is made first, since `_syncChrome` at the end passes it the state.
// The two buttons of the empty view lead to the same methods as their toolbar counterparts.
void DigitaleSchetsPage::_buildUi()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_werkbalk = new SchetsWerkbalk(this, layout);
    connect(m_werkbalk, &SchetsWerkbalk::verdelersGevraagd, this, [this] { _kiesVerdelers(); });
    connect(m_werkbalk, &SchetsWerkbalk::onderdeelGevraagd, this, [this] { _voegOnderdeelToe(); });
    connect(m_werkbalk, &SchetsWerkbalk::verbindenGevraagd, this, [this] { _zetVerbinden(!m_connectMode); });
    connect(m_werkbalk, &SchetsWerkbalk::indelenGevraagd, this, [this] { _automatischIndelen(); });
    connect(m_werkbalk, &SchetsWerkbalk::pdfGevraagd, this, [this] { _wisselInPdf(); });
    connect(m_werkbalk, &SchetsWerkbalk::verbindenKlaar, this, [this] { _zetVerbinden(false); });

    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack, 1);

    m_loadingView = new QWidget(m_stack);
    auto *loadingLayout = new QVBoxLayout(m_loadingView);
    loadingLayout->addWidget(new BusySpinner(m_loadingView), 0, Qt::AlignCenter);
    m_stack->addWidget(m_loadingView);

    m_errorView = new QLabel(m_stack);
    m_errorView->setAlignment(Qt::AlignCenter);
    m_errorView->setWordWrap(true);
    m_errorView->setMargin(24);
    m_errorView->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_stack->addWidget(m_errorView);

    m_emptyView = new QWidget(m_stack);
    auto *empty = new QVBoxLayout(m_emptyView);
    empty->setContentsMargins(32, 32, 32, 32);
    empty->addStretch(1);
    empty->addWidget(iconLabel(QStringLiteral("schema"), AppTheme::color(u"grey400"), 72, m_emptyView), 0,
                     Qt::AlignHCenter);
    auto *leeg = new QLabel(QStringLiteral("De schets is nog leeg."), m_emptyView);
    leeg->setFont(pixelFont(18, QFont::DemiBold));
    leeg->setAlignment(Qt::AlignCenter);
    empty->addWidget(leeg);
    auto *uitleg =
        new QLabel(QStringLiteral("Voeg verdelers uit deze inspectie of losse onderdelen toe en verbind ze "
                                  "tot een installatieschema."),
                   m_emptyView);
    uitleg->setWordWrap(true);
    uitleg->setAlignment(Qt::AlignCenter);
    uitleg->setMaximumWidth(520);
    empty->addWidget(uitleg, 0, Qt::AlignHCenter);
    auto *knoppen = new QHBoxLayout;
    knoppen->addStretch(1);
    auto *verdelersKnop = new QPushButton(menuIcon(QStringLiteral("lan"), AppTheme::colors().primary),
                                          QStringLiteral("Verdelers toevoegen"), m_emptyView);
    verdelersKnop->setObjectName(QStringLiteral("leegVerdelers"));
    connect(verdelersKnop, &QPushButton::clicked, this, [this] { _kiesVerdelers(); });
    auto *onderdeelKnop =
        outlinedButton(menuIcon(QStringLiteral("add_box"), AppTheme::colors().primary),
                       QStringLiteral("Onderdeel toevoegen"), AppTheme::colors().primary, m_emptyView);
    onderdeelKnop->setObjectName(QStringLiteral("leegOnderdeel"));
    connect(onderdeelKnop, &QPushButton::clicked, this, [this] { _voegOnderdeelToe(); });
    knoppen->addWidget(verdelersKnop);
    knoppen->addWidget(onderdeelKnop);
    knoppen->addStretch(1);
    empty->addLayout(knoppen);
    empty->addStretch(2);
    m_stack->addWidget(m_emptyView);

    m_canvas = new SchetsCanvas(this);
    m_view = new ZoomPanView(m_canvas, m_stack);
    m_view->setScaleRange(0.25, 3);
    m_view->setBoundaryMargin(200);
    m_view->setBackgroundBrush(AppTheme::color(u"grey100"));
    connect(m_view, &ZoomPanView::tapped, this, [this](const QPointF &pos) {
        // The dialog it may open runs after this event.
        QPointer<DigitaleSchetsPage> self(this);
        QTimer::singleShot(0, this, [self, pos] {
            if (self)
                self->_onCanvasTap(pos);
        });
    });
    m_stack->addWidget(m_view);
    m_stack->setCurrentWidget(m_loadingView);
    _syncChrome();
}

void DigitaleSchetsPage::_load()
{
    // Both reads come before any member is assigned, so a failing read leaves the sketch in memory
    // as it was.
    try {
        DigitaleSchets schets = m_db.drawings().getDigitaleSchets(m_inspectionId);
        std::vector<Switchboard> verdelers = m_db.switchboards().getSwitchboards(m_inspectionId);
        m_blokken = schets.blokken();
        m_verbindingen = schets.verbindingen();
        m_inPdf = schets.inPdf();
        m_verdelerLijst.clear();
        m_verdelers.clear();
        for (Switchboard &verdeler : verdelers) {
            // Only switchboards with an id are kept, which is why `_kiesVerdelers` can dereference
            // the id without a check. The map serves lookups by id; the list keeps the order the
            // database returned.
            if (!verdeler.id())
                continue;
            m_verdelers.insert(*verdeler.id(), verdeler);
            m_verdelerLijst.push_back(std::move(verdeler));
        }
        // Must be cleared before the lines below: `_rebuild` leaves the loading view in place
        // while it is set, and `_wijzig` refuses any change.
        m_loading = false;
        m_loadError.clear();
        _rebuild();
        // A first opening starts with all switchboards placed in one row. A sketch that was stored
        // before has an id, so one the user emptied stays empty instead of being filled again.
        if (!schets.id() && m_blokken.isEmpty() && !m_verdelerLijst.empty())
            _voegVerdelersToe(m_verdelerLijst);
    } catch (const std::exception &e) {
        // A sketch that cannot be read is shown as such and never overwritten by an empty one.
        showFailure(this, lcSchets, "Schets niet geladen:", e, loadFailedPhrase());
        // Only a failed first load shows the error view. When a later reload fails, `m_loading` is
        // already false and the sketch on screen stays usable.
        if (m_loading) {
            m_loadError = QStringLiteral("De schets kan niet worden gelezen: ") + errorText(e);
            m_errorView->setText(m_loadError);
            m_stack->setCurrentWidget(m_errorView);
        }
        _syncChrome();
    }
}

// The route for stored changes. It refuses while loading and after a failed first load, so that a
// sketch that could not be read is not overwritten. The widgets are rebuilt before saving, so the
// screen shows the change even when the save fails.
void DigitaleSchetsPage::_wijzig(const std::function<void()> &change)
{
    if (m_loading || !m_loadError.isEmpty())
        return;
    change();
    _rebuild();
    _save();
}

void DigitaleSchetsPage::_save()
{
    // The next change writes the whole sketch again.
    guarded(this, lcSchets, "Schets niet opgeslagen:", [&] {
        m_db.drawings().saveDigitaleSchets(
            DigitaleSchets(m_inspectionId, std::nullopt, m_blokken, m_verbindingen, m_inPdf));
    });
}

// At least 2000 by 1400, and otherwise 600 beyond the right and bottom edges of the outermost
// blocks, which leaves room to drag a block further out. Blocks have no negative coordinates after
// a drag, so growth to the right and downwards is enough.
QSizeF DigitaleSchetsPage::_canvasGrootte() const
{
    double breedte = 2000;
    double hoogte = 1400;
    for (const SchetsBlok &blok : m_blokken) {
        breedte = std::max(breedte, blok.x() + schetsBlokBreedte + 600);
        hoogte = std::max(hoogte, blok.y() + schetsBlokHoogte(blok) + 600);
    }
    return QSizeF(breedte, hoogte);
}

// The y for a new row, 190 below the lowest block top: with tops at 40 and 230 the result is 420.
// An empty sketch starts at 40.
double DigitaleSchetsPage::_volgendeRijY() const
{
    if (m_blokken.isEmpty())
        return 40;
    // Despite its name this is the largest y, and y grows downwards.
    double hoogste = m_blokken.first().y();
    for (const SchetsBlok &blok : m_blokken)
        hoogste = std::max(hoogste, blok.y());
    return hoogste + 190;
}

// Resolves each connection to the points of its line. The hash holds pointers into `m_blokken`,
// which is sound as long as the list does not change within this method. A connection with a
// missing end is left out.
QList<SchetsRoute> DigitaleSchetsPage::_routes() const
{
    QHash<QString, const SchetsBlok *> opId;
    for (const SchetsBlok &blok : m_blokken)
        opId.insert(blok.id(), &blok);
    QList<SchetsRoute> routes;
    for (const SchetsVerbinding &v : m_verbindingen) {
        const SchetsBlok *van = opId.value(v.van());
        const SchetsBlok *naar = opId.value(v.naar());
        if (van && naar)
            routes.append({v.label(), schetsVerbindingsPunten(*van, *naar)});
    }
    return routes;
}

// The pointer refers into `m_blokken` and is valid until that list changes, so callers copy the
// block or use the pointer at once.
const SchetsBlok *DigitaleSchetsPage::_blok(const QString &id) const
{
    for (const SchetsBlok &blok : m_blokken)
        if (blok.id() == id)
            return &blok;
    return nullptr;
}

// Canvas sizes beyond what a widget can be are clipped; the picture of the part shown is the same.
static QSize widgetSize(const QSizeF &size)
{
    // Just below Qt's maximum widget size of 16,777,215. Clamping before the cast also keeps a
    // very large double within the range of int.
    constexpr double limit = 16'000'000;
    return QSize(int(std::min(size.width(), limit)), int(std::min(size.height(), limit)));
}

// Makes a new widget for each block, in the order of `m_blokken`; `_sleepBlok` relies on the equal
// positions in both lists. It also picks the empty or canvas view, and is called without saving
// when only the connect state changed.
void DigitaleSchetsPage::_rebuild()
{
    for (const QPointer<SchetsBlokWidget> &widget : std::as_const(m_blokWidgets)) {
        if (widget) {
            widget->hide();
            // Deletion waits for the event loop, so a widget whose own event led here is not
            // destroyed while its handler still runs. Hiding it first takes the old picture away
            // at once.
            widget->deleteLater();
        }
    }
    m_blokWidgets.clear();
    m_canvas->setFixedSize(widgetSize(_canvasGrootte()));
    for (const SchetsBlok &blok : std::as_const(m_blokken)) {
        auto *widget = new SchetsBlokWidget(this, blok, m_canvas);
        widget->show();
        m_blokWidgets.append(widget);
    }
    m_canvas->update();
    if (!m_loading && m_loadError.isEmpty())
        m_stack->setCurrentWidget(m_blokken.isEmpty() ? m_emptyView : static_cast<QWidget *>(m_view));
    _syncChrome();
}

void DigitaleSchetsPage::_syncChrome()
{
    m_werkbalk->toon(!m_loading && m_loadError.isEmpty(), m_connectMode, m_connectSource.has_value(),
                     m_inPdf);
}

QString DigitaleSchetsPage::_nieuwId()
{
    // Blocks and connections share one set of used ids, so a new id is unique across both.
    QSet<QString> used;
    for (const SchetsBlok &blok : std::as_const(m_blokken))
        used.insert(blok.id());
    for (const SchetsVerbinding &v : std::as_const(m_verbindingen))
        used.insert(v.id());
    return schetsNieuwId(used, m_clock, m_random);
}

// Replaces the block that has the same id and leaves its position in the list unchanged. When the
// id is gone, nothing is replaced, though the sketch is still saved.
void DigitaleSchetsPage::_vervangBlok(const SchetsBlok &nieuw)
{
    _wijzig([&] {
        for (SchetsBlok &blok : m_blokken) {
            if (blok.id() == nieuw.id()) {
                blok = nieuw;
                break;
            }
        }
    });
}

void DigitaleSchetsPage::_voegVerdelersToe(const std::vector<Switchboard> &verdelers)
{
    if (verdelers.empty())
        return;
    // Worked out once, before the first block is added, so the whole batch lands on one row.
    // Within it the blocks start 240 apart: x is 40, 280, 520 and so on.
    const double y = _volgendeRijY();
    _wijzig([&] {
        int i = 0;
        for (const Switchboard &verdeler : verdelers) {
            SchetsBlokFields f;
            f.type = QStringLiteral("verdeler");
            f.switchboardId = verdeler.id();
            f.x = 40 + i * 240;
            f.y = y;
            // Each id is checked against the blocks added before it in this batch.
            const QString id = _nieuwId();
            m_blokken.append(SchetsBlok(id, f));
            ++i;
        }
    });
}

void DigitaleSchetsPage::_kiesVerdelers()
{
    // Offers the switchboards that have no block yet. With none left to offer, the message tells
    // an inspection without switchboards apart from one whose switchboards are all placed.
    QSet<qint64> inSchets;
    for (const SchetsBlok &blok : std::as_const(m_blokken))
        if (blok.type() == QLatin1String("verdeler") && blok.switchboardId())
            inSchets.insert(*blok.switchboardId());
    std::vector<Switchboard> kandidaten;
    for (const Switchboard &verdeler : m_verdelerLijst)
        if (!inSchets.contains(*verdeler.id()))
            kandidaten.push_back(verdeler);
    if (kandidaten.empty()) {
        SnackBar::show(this, m_verdelerLijst.empty()
                                 ? QStringLiteral("Deze inspectie heeft nog geen verdelers.")
                                 : QStringLiteral("Alle verdelers staan al in de schets."));
        return;
    }

    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("verdelersDialog"));
    dialog.setWindowTitle(QStringLiteral("Verdelers toevoegen"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *titel = new QLabel(QStringLiteral("Verdelers toevoegen"), &dialog);
    titel->setFont(pixelFont(20));
    layout->addWidget(titel);
    auto *lijst = new QListWidget(&dialog);
    lijst->setObjectName(QStringLiteral("verdelersLijst"));
    for (const Switchboard &verdeler : kandidaten) {
        QString tekst = schetsVerdelerNaam(verdeler);
        if (!verdeler.locationFull().isEmpty())
            tekst += QLatin1Char('\n') + verdeler.locationFull();
        auto *item = new QListWidgetItem(tekst, lijst);
        // Leaving out the selectable flag means a row can be ticked but not highlighted, so the
        // tick is the only choice shown.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        item->setData(Qt::UserRole, *verdeler.id());
    }
    lijst->setMinimumWidth(360);
    layout->addWidget(lijst);
    auto *buttons = new QDialogButtonBox(&dialog);
    auto *annuleren = buttons->addButton(QStringLiteral("Annuleren"), QDialogButtonBox::RejectRole);
    auto *toevoegen = buttons->addButton(QStringLiteral("Toevoegen"), QDialogButtonBox::AcceptRole);
    annuleren->setProperty("variant", QStringLiteral("text"));
    toevoegen->setProperty("variant", QStringLiteral("text"));
    toevoegen->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // The page may be destroyed while the dialog's event loop runs; the guarded pointer is tested
    // before any member is used.
    QPointer<DigitaleSchetsPage> self(this);
    if (dialog.exec() != QDialog::Accepted || !self)
        return;
    QSet<qint64> gekozen;
    for (int i = 0; i < lijst->count(); ++i)
        if (lijst->item(i)->checkState() == Qt::Checked)
            gekozen.insert(lijst->item(i)->data(Qt::UserRole).toLongLong());
    // Goes through the candidates again rather than the set, because a QSet has no fixed order and
    // the blocks are placed in the order of this list. With nothing ticked the list is empty and
    // `_voegVerdelersToe` does nothing.
    std::vector<Switchboard> toe;
    for (const Switchboard &verdeler : kandidaten)
        if (gekozen.contains(*verdeler.id()))
            toe.push_back(verdeler);
    _voegVerdelersToe(toe);
}

void DigitaleSchetsPage::_voegOnderdeelToe()
{
    const std::optional<OnderdeelKeuze> keuze = _toonOnderdeelDialog(nullptr);
    if (!keuze)
        return;
    _wijzig([&] {
        SchetsBlokFields f;
        f.type = QStringLiteral("onderdeel");
        f.soort = keuze->soort;
        f.label = keuze->label;
        // A loose part opens a new row at the left margin; y is calculated before the block is
        // appended, so the block does not count itself.
        f.x = 40;
        f.y = _volgendeRijY();
        m_blokken.append(SchetsBlok(_nieuwId(), f));
    });
}

// Serves both adding, with a null block, and editing, with the block's values filled in. It
// changes nothing itself: the caller applies the returned choice, and cancelling gives nullopt.
std::optional<OnderdeelKeuze> DigitaleSchetsPage::_toonOnderdeelDialog(const SchetsBlok *blok)
{
    // Declared before the dialog because `onChanged` writes to it by reference, so it has to
    // outlive the dropdown.
    QString soort = blok && !blok->soort().isEmpty() ? blok->soort() : QStringLiteral("Hoofdaansluiting");
    const QStringList soorten = onderdeelSoorten();

    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("onderdeelDialog"));
    const QString titelTekst = blok ? QStringLiteral("Onderdeel") : QStringLiteral("Onderdeel toevoegen");
    dialog.setWindowTitle(titelTekst);
    auto *layout = new QVBoxLayout(&dialog);
    auto *titel = new QLabel(titelTekst, &dialog);
    titel->setFont(pixelFont(20));
    layout->addWidget(titel);

    CustomDropdown::Config dropdownConfig;
    dropdownConfig.label = QStringLiteral("Soort");
    dropdownConfig.items = alfabetisch(soorten);
    // The items are already put in order by `alfabetisch`.
    dropdownConfig.sortItems = false;
    // A stored soort outside the list is displayed as "Overig", while `soort` holds the stored
    // text until `onChanged` replaces it.
    dropdownConfig.value = soorten.contains(soort) ? soort : QStringLiteral("Overig");
    dropdownConfig.onChanged = [&soort](const QString &gekozen) { soort = gekozen; };
    auto *dropdown = new CustomDropdown(dropdownConfig, &dialog);
    dropdown->setObjectName(QStringLiteral("soortDropdown"));
    for (int i = 0; i < dropdown->comboBox()->count(); ++i)
        dropdown->comboBox()->setItemIcon(
            i, menuIcon(soortIcoon(dropdown->comboBox()->itemText(i)), kOnderdeelKleur));
    layout->addWidget(dropdown);

    CustomTextField::Config fieldConfig;
    fieldConfig.label = QStringLiteral("Omschrijving (optioneel)");
    fieldConfig.text = blok ? blok->label() : QString();
    auto *field = new CustomTextField(fieldConfig, &dialog);
    field->setObjectName(QStringLiteral("omschrijvingField"));
    layout->addWidget(field);

    auto *buttons = new QDialogButtonBox(&dialog);
    auto *annuleren = buttons->addButton(QStringLiteral("Annuleren"), QDialogButtonBox::RejectRole);
    auto *ok = buttons->addButton(blok ? QStringLiteral("Opslaan") : QStringLiteral("Toevoegen"),
                                  QDialogButtonBox::AcceptRole);
    annuleren->setProperty("variant", QStringLiteral("text"));
    ok->setProperty("variant", QStringLiteral("text"));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.setMinimumWidth(380);

    QPointer<DigitaleSchetsPage> self(this);
    if (dialog.exec() != QDialog::Accepted || !self)
        return std::nullopt;
    return OnderdeelKeuze{field->text().trimmed(), soort};
}

// Outside connect mode a tap opens the details. In connect mode the first tap marks the source, a
// second on the same block unmarks it, and one on another block connects the two. The mode stays
// on afterwards, so several connections can be made in a row.
void DigitaleSchetsPage::_onBlokTap(const QString &blokId)
{
    if (!m_connectMode) {
        _toonBlokDetails(blokId);
        return;
    }
    if (!m_connectSource) {
        m_connectSource = blokId;
        _rebuild();
        return;
    }
    if (*m_connectSource == blokId) {
        m_connectSource.reset();
        _rebuild();
        return;
    }
    // A copy, because the source is reset below while its id is still needed.
    const QString bron = *m_connectSource;
    const bool alVerbonden =
        std::any_of(m_verbindingen.cbegin(), m_verbindingen.cend(), [&](const SchetsVerbinding &v) {
            // Direction is ignored: with A to B present, tapping B and then A adds nothing.
            return (v.van() == bron && v.naar() == blokId) || (v.van() == blokId && v.naar() == bron);
        });
    if (alVerbonden) {
        m_connectSource.reset();
        _rebuild();
        SnackBar::show(this, QStringLiteral("Deze blokken zijn al verbonden."));
        return;
    }
    _wijzig([&] {
        m_verbindingen.append(SchetsVerbinding(_nieuwId(), bron, blokId));
        // Reset within the change, so that the rebuild in `_wijzig` already shows no source.
        m_connectSource.reset();
    });
}

// Shows the details sheet and handles its answer, one of "open", "wijzig", "verbind" or
// "verwijder", or nothing when it is dismissed. An edited remark is stored first, whatever the
// answer, except when the block is removed.
void DigitaleSchetsPage::_toonBlokDetails(const QString &blokId)
{
    const SchetsBlok *gevonden = _blok(blokId);
    if (!gevonden)
        return;
    // A copy, since the list can change while the sheet is open and the pointer would then dangle.
    const SchetsBlok blok = *gevonden;

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("blokDetails"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    auto *kop = new QHBoxLayout;
    kop->addWidget(iconLabel(blokIcoon(blok), kVerdelerKleur, 28, content));
    auto *titel = new QLabel(schetsBlokTitel(blok, m_verdelers), content);
    titel->setFont(pixelFont(18, QFont::DemiBold));
    kop->addWidget(titel, 1);
    column->addLayout(kop);
    const QString ondertitelTekst = schetsBlokOndertitel(blok, m_verdelers);
    if (!ondertitelTekst.isEmpty()) {
        auto *ondertitel = new QLabel(ondertitelTekst, content);
        ondertitel->setStyleSheet(QStringLiteral("color: %1;").arg(kGrijs.name()));
        column->addWidget(ondertitel);
    }
    CustomTextField::Config fieldConfig;
    fieldConfig.label = QStringLiteral("Opmerking");
    fieldConfig.maxLines = 3;
    fieldConfig.keyboardType = CustomTextField::KeyboardType::Multiline;
    fieldConfig.text = blok.opmerking();
    auto *field = new CustomTextField(fieldConfig, content);
    field->setObjectName(QStringLiteral("opmerkingField"));
    column->addWidget(field);

    auto *knoppen = new QHBoxLayout;
    knoppen->setSpacing(8);
    auto addKnop = [&](const QString &icon, const QString &tekst, const QString &antwoord,
                       const QColor &kleur) {
        // An empty icon name stands for the delete icon, which comes from the other icon set.
        const QIcon symbool =
            icon.isEmpty() ? screenIcon(QStringLiteral("delete"), kleur) : menuIcon(icon, kleur);
        auto *knop = outlinedButton(symbool, tekst, kleur, content);
        knop->setObjectName(QStringLiteral("blokActie_") + antwoord);
        connect(knop, &QPushButton::clicked, content, [content, antwoord] {
            if (BottomSheet *sheet = BottomSheet::of(content))
                sheet->finish(antwoord);
        });
        knoppen->addWidget(knop);
    };
    const QColor primary = AppTheme::colors().primary;
    if (blok.switchboardId() && m_verdelers.contains(*blok.switchboardId()))
        addKnop(QStringLiteral("lan"), QStringLiteral("Verdeler openen"), QStringLiteral("open"), primary);
    if (blok.type() != QLatin1String("verdeler"))
        addKnop(QStringLiteral("add_box"), QStringLiteral("Wijzigen"), QStringLiteral("wijzig"), primary);
    addKnop(QStringLiteral("link"), QStringLiteral("Verbinden vanaf hier"), QStringLiteral("verbind"),
            primary);
    addKnop(QString(), QStringLiteral("Uit schets verwijderen"), QStringLiteral("verwijder"),
            kVerwijderdKleur);
    knoppen->addStretch(1);
    column->addLayout(knoppen);

    QPointer<CustomTextField> fieldGuard(field);
    QPointer<DigitaleSchetsPage> self(this);
    const std::optional<QVariant> answer = BottomSheet::showContent(this, content);
    // If the field no longer exists once the sheet has closed, the old remark is used, which the
    // comparison below treats as unchanged.
    const QString opmerking = fieldGuard ? fieldGuard->text().trimmed() : blok.opmerking();
    if (!self)
        return;
    const QString antwoord = answer ? answer->toString() : QString();
    if (opmerking != blok.opmerking() && antwoord != QLatin1String("verwijder")) {
        if (const SchetsBlok *huidig = _blok(blokId)) {
            SchetsBlokChanges c;
            c.opmerking = opmerking;
            _vervangBlok(huidig->copyWith(c));
        }
    }
    if (antwoord == QLatin1String("open")) {
        Navigator *navigator = Navigator::of(this);
        if (navigator && blok.switchboardId())
            navigator->push(PageTargets::of(m_services)
                                .switchboardDetailPage(*blok.switchboardId(), m_inspectionId, m_services),
                            this, [self](const QVariant &) {
                                // Coming back reloads both the sketch and the switchboards, so a
                                // name or location changed on the other page shows in the block.
                                if (self)
                                    self->_load();
                            });
    } else if (antwoord == QLatin1String("wijzig")) {
        const std::optional<OnderdeelKeuze> keuze = _toonOnderdeelDialog(&blok);
        if (!self || !keuze)
            return;
        // Looks the block up again instead of using `blok`, which still has the old remark.
        // Copying from `blok` would undo the remark saved just above.
        if (const SchetsBlok *huidig = _blok(blokId)) {
            SchetsBlokChanges c;
            c.soort = keuze->soort;
            c.label = keuze->label;
            _vervangBlok(huidig->copyWith(c));
        }
    } else if (antwoord == QLatin1String("verbind")) {
        _zetVerbinden(true, blokId);
    } else if (antwoord == QLatin1String("verwijder")) {
        _wijzig([&] {
            m_blokken.removeIf([&](const SchetsBlok &b) { return b.id() == blokId; });
            // Connections at either end of the block go with it, so none is left pointing at a
            // missing id. The connect source is dropped for the same reason.
            m_verbindingen.removeIf(
                [&](const SchetsVerbinding &v) { return v.van() == blokId || v.naar() == blokId; });
            if (m_connectSource == blokId)
                m_connectSource.reset();
        });
    }
}

// In connect mode a tap beside the blocks drops the chosen source but leaves the mode on.
// Otherwise it looks for a connection near the tap, using the same points as `_routes`.
void DigitaleSchetsPage::_onCanvasTap(const QPointF &pos)
{
    if (m_connectMode) {
        if (m_connectSource) {
            m_connectSource.reset();
            _rebuild();
        }
        return;
    }
    QHash<QString, const SchetsBlok *> opId;
    for (const SchetsBlok &blok : m_blokken)
        opId.insert(blok.id(), &blok);
    for (const SchetsVerbinding &v : std::as_const(m_verbindingen)) {
        const SchetsBlok *van = opId.value(v.van());
        const SchetsBlok *naar = opId.value(v.naar());
        if (!van || !naar)
            continue;
        const QList<QPointF> punten = schetsVerbindingsPunten(*van, *naar);
        // A line of n points has n - 1 segments: 4 points give the pairs 0-1, 1-2 and 2-3. Written
        // as `i + 1 < size`, the test also copes with an empty list.
        for (qsizetype i = 0; i + 1 < punten.size(); ++i) {
            if (_afstandTotSegment(pos, punten.at(i), punten.at(i + 1)) < kTikAfstand) {
                _bewerkVerbinding(v);
                // The first connection within reach wins, in list order, even if a later one is
                // nearer. The loop has to stop here because the edit may have changed the list it
                // walks.
                return;
            }
        }
    }
}

void DigitaleSchetsPage::_bewerkVerbinding(const SchetsVerbinding &verbinding)
{
    auto titelVan = [this](const QString &id) {
        const SchetsBlok *blok = _blok(id);
        return blok ? schetsBlokTitel(*blok, m_verdelers) : QString();
    };
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("verbindingDialog"));
    dialog.setWindowTitle(QStringLiteral("Verbinding"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *titel = new QLabel(QStringLiteral("Verbinding"), &dialog);
    titel->setFont(pixelFont(20));
    layout->addWidget(titel);
    auto *route = new QLabel(
        titelVan(verbinding.van()) + QStringLiteral("  →  ") + titelVan(verbinding.naar()), &dialog);
    route->setObjectName(QStringLiteral("verbindingRoute"));
    layout->addWidget(route);
    CustomTextField::Config fieldConfig;
    fieldConfig.label = QStringLiteral("Label (bijv. kabel of beveiliging)");
    fieldConfig.hint = QStringLiteral("YMvK 5x10 mm² / C 50 A");
    fieldConfig.text = verbinding.label();
    auto *field = new CustomTextField(fieldConfig, &dialog);
    field->setObjectName(QStringLiteral("labelField"));
    layout->addWidget(field);

    bool verwijderen = false;
    auto *buttons = new QDialogButtonBox(&dialog);
    auto *weg = buttons->addButton(QStringLiteral("Verwijderen"), QDialogButtonBox::DestructiveRole);
    auto *annuleren = buttons->addButton(QStringLiteral("Annuleren"), QDialogButtonBox::RejectRole);
    auto *opslaan = buttons->addButton(QStringLiteral("Opslaan"), QDialogButtonBox::AcceptRole);
    weg->setProperty("variant", QStringLiteral("danger"));
    annuleren->setProperty("variant", QStringLiteral("text"));
    opslaan->setProperty("variant", QStringLiteral("text"));
    opslaan->setDefault(true);
    // A button with the destructive role triggers neither `accepted` nor `rejected`, so it closes
    // the dialog itself. The flag tells this acceptance apart from "Opslaan".
    connect(weg, &QPushButton::clicked, &dialog, [&] {
        verwijderen = true;
        dialog.accept();
    });
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.setMinimumWidth(400);
    // Runs once the dialog's event loop has started, so the focus goes to the label after the
    // dialog is shown. With the field as context, the call is dropped if the field is gone.
    QTimer::singleShot(0, field, [field] { field->editor()->setFocus(); });

    QPointer<DigitaleSchetsPage> self(this);
    if (dialog.exec() != QDialog::Accepted || !self)
        return;
    const VerbindingKeuze keuze{verwijderen, field->text().trimmed()};
    _wijzig([&] {
        for (qsizetype i = 0; i < m_verbindingen.size(); ++i) {
            // Matched by id rather than by a remembered position, which could have shifted while
            // the dialog was open.
            if (m_verbindingen.at(i).id() != verbinding.id())
                continue;
            if (keuze.verwijderen)
                m_verbindingen.removeAt(i);
            else
                m_verbindingen[i] = m_verbindingen.at(i).copyWith(keuze.label);
            // `verbinding` can refer to an element of this very list, as it does from
            // `_onCanvasTap`. Leaving the loop at once means it is not read after the removal or
            // replacement.
            break;
        }
    });
}

void DigitaleSchetsPage::_wisselInPdf()
{
    _wijzig([this] { m_inPdf = !m_inPdf; });
    // Takes down the message of an earlier toggle, which says the opposite of the new one.
    SnackBar::hideCurrent(this);
    SnackBar::show(this, m_inPdf ? QStringLiteral("De schets wordt opgenomen in de PDF.")
                                 : QStringLiteral("De schets wordt niet opgenomen in de PDF."));
}

// Switching the mode off also drops the source, so a later start has none left over. It rebuilds
// without saving because neither value belongs to the stored sketch.
void DigitaleSchetsPage::_zetVerbinden(bool aan, std::optional<QString> bron)
{
    m_connectMode = aan;
    m_connectSource = aan ? std::move(bron) : std::nullopt;
    _rebuild();
}

void DigitaleSchetsPage::_automatischIndelen()
{
    if (m_blokken.isEmpty())
        return;
    _wijzig([this] { m_blokken = schetsAutomatischIndelen(m_blokken, m_verbindingen); });
    // The new layout can put blocks far from the part in view, so the view is reset as well.
    m_view->resetTransformation();
}

// Applies one step of a drag. The existing widget is moved instead of calling `_rebuild`, which
// would replace the widget being dragged at every step. Saving waits for `_sleepKlaar`.
void DigitaleSchetsPage::_sleepBlok(const QString &blokId, const QPointF &delta)
{
    for (qsizetype i = 0; i < m_blokken.size(); ++i) {
        const SchetsBlok &blok = m_blokken.at(i);
        if (blok.id() != blokId)
            continue;
        SchetsBlokChanges c;
        // Blocks stop at the left and top edges: x 10 with a delta of -25 becomes 0, not -15.
        c.x = std::max(0.0, blok.x() + delta.x());
        c.y = std::max(0.0, blok.y() + delta.y());
        m_blokken[i] = blok.copyWith(c);
        // Only the widget gets rounded coordinates; the block keeps the fraction so that small
        // steps add up. Three steps of 0.4 from 100 give 101.2 and put the widget at 101, where
        // rounding each step would leave it at 100.
        if (i < m_blokWidgets.size() && m_blokWidgets.at(i))
            m_blokWidgets.at(i)->move(int(std::lround(*c.x)), int(std::lround(*c.y)));
        break;
    }
    m_canvas->setFixedSize(widgetSize(_canvasGrootte()));
    m_canvas->update();
}

void DigitaleSchetsPage::_sleepKlaar()
{
    // The blocks already have their new positions, so the change is empty; the call serves to
    // rebuild the widgets and save.
    _wijzig([] {});
}
