/*
 * Shows the title-page layout in two ways, on a preview and in rows of numbers, and keeps both
 * equal to the stored layout. The constructor puts up the bar and a spinner; the queued _load
 * reads the layout and the company, and _build then makes the widgets. A drag on the preview and a
 * number typed in a row both end in _save, which writes to the store first and then hands the new
 * layout to preview and rows. m_layoutDefaults is the shared state: it is empty until the load
 * succeeds, and later edits start from it. The lock lives in the page and is not stored.
 */
#include "screens/report_layout/titelpagina_layout_page.h"

#include "services/database/company_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/guarded.h"
#include "widgets/position_size_row.h"
#include "widgets/screen_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcTitelpaginaLayout, "rovelin.titelpaginalayout")

using Block = TitlePagePreview::Block;

namespace {
// The widest the column of explanation, preview and rows gets.
constexpr int kColumnWidth = 480;
} // namespace

TitelpaginaLayoutPage::TitelpaginaLayoutPage(Stores &database, QWidget *parent)
    : QWidget(parent), m_db(database)
{
    setObjectName(QStringLiteral("titelpaginaLayoutPage"));
    m_appBar = new AppBar(this);
    m_appBar->setTitle(QStringLiteral("Titelpagina"));
    m_restore = m_appBar->addIconAction(screenIcon(QStringLiteral("restore")),
                                        QStringLiteral("Standaardlayout herstellen"));
    m_restore->setObjectName(QStringLiteral("restoreLayoutAction"));
    // Off until _build has run, so that a restore cannot be started before a layout has been read.
    m_restore->setEnabled(false);
    connect(m_restore, &QToolButton::clicked, this, &TitelpaginaLayoutPage::_herstel);

    m_body = new QStackedWidget(this);
    auto *loadingPage = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new BusySpinner(loadingPage), 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    m_body->addWidget(loadingPage);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_appBar);
    layout->addWidget(m_body, 1);

    // Queued, so the constructor returns before the stores are read. With the page as context, the
    // call is dropped if the page is deleted first.
    QTimer::singleShot(0, this, &TitelpaginaLayoutPage::_load);
}

void TitelpaginaLayoutPage::_load()
{
    QPointer<TitelpaginaLayoutPage> self(this);
    // Read into locals, so that a failure of the second read leaves both members as they were and
    // isLoading() stays true.
    std::optional<TitlePage> layout;
    std::optional<CompanyDetails> company;
    if (!guardedLoad(this, lcTitelpaginaLayout, "reading the title-page layout failed:", [&] {
            layout = m_db.reportSettings().getTitlePageLayout();
            company = m_db.company().getCompanyDetails();
        }))
        return;
    if (!self)
        return;
    // Both must be set before _build, which dereferences the layout and takes the logo paths from
    // the company.
    m_layoutDefaults = layout;
    m_company = company;
    _build();
}

void TitelpaginaLayoutPage::_build()
{
    // Without a company record both paths are nullopt, and the preview is made without them.
    const std::optional<QString> background = m_company ? m_company->logoTitelpaginaPath() : std::nullopt;
    const std::optional<QString> zadur = m_company ? m_company->logoZadurPath() : std::nullopt;

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("titelpaginaLayoutScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The column is kept narrow and centred so that the whole A4 page fits a laptop's window.
    auto *outer = new QWidget;
    auto *centring = new QHBoxLayout(outer);
    centring->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget(outer);
    content->setObjectName(QStringLiteral("titelpaginaLayoutColumn"));
    content->setMaximumWidth(kColumnWidth);
    // The stretches 1 : 100 : 1 give the column nearly the full width until kColumnWidth stops it.
    // At 400 px it gets about 392; at 1000 px it stays at 480 and about 260 is left on either
    // side.
    centring->addStretch(1);
    centring->addWidget(content, 100);
    centring->addStretch(1);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);

    auto *explanation = new QLabel(
        QStringLiteral(
            "Verplaats en vergroot de blokken van de titelpagina. Deze layout geldt voor alle "
            "inspecties; de inhoud (titel, foto, datum, …) vult u per inspectie in op de titelpagina. "
            "De achtergrond en het ZADUR-logo komen uit Bedrijfsgegevens."),
        content);
    explanation->setObjectName(QStringLiteral("explanation"));
    explanation->setWordWrap(true);
    explanation->setStyleSheet(AppTheme::css(u"QLabel { font-size: 12px; color: @textSecondary; }"));
    column->addWidget(explanation);
    column->addSpacing(12);

    // The preview reports a wish to lock or a changed layout and leaves the handling to the page,
    // because the rows have to follow as well.
    m_preview = new TitlePagePreview(
        *m_layoutDefaults, QStringLiteral("Titel"), QStringLiteral("Subtitel"), background, zadur,
        QStringLiteral("Inspectieadres"), m_locked, [this] { _toggleLock(); },
        [this](const TitlePage &changed) { _save(changed); }, content);
    column->addWidget(m_preview);
    column->addSpacing(8);

    // "Positie & afmetingen": closed when the page opens.
    auto *section = new QFrame(content);
    section->setObjectName(QStringLiteral("positionSection"));
    section->setAttribute(Qt::WA_StyledBackground);
    section->setStyleSheet(
        AppTheme::css(u"QFrame#positionSection { border: 1px solid @divider; border-radius: 12px; }"));
    auto *sectionLayout = new QVBoxLayout(section);
    sectionLayout->setContentsMargins(8, 4, 8, 8);
    m_sectionHeader = new QToolButton(section);
    m_sectionHeader->setObjectName(QStringLiteral("positionSectionHeader"));
    // In a button's text "&&" shows as one ampersand; a single one would mark a shortcut key.
    m_sectionHeader->setText(QStringLiteral("Positie && afmetingen"));
    // The checked state is the open state of the section; _toggleSection reads it from here.
    m_sectionHeader->setCheckable(true);
    m_sectionHeader->setChecked(false);
    m_sectionHeader->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_sectionHeader->setArrowType(Qt::RightArrow);
    m_sectionHeader->setAutoRaise(true);
    m_sectionHeader->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_sectionHeader->setStyleSheet(QStringLiteral("QToolButton { font-weight: bold; font-size: 14px; "
                                                  "text-align: left; padding: 8px 4px; border: none; }"));
    connect(m_sectionHeader, &QToolButton::clicked, this, &TitelpaginaLayoutPage::_toggleSection);
    sectionLayout->addWidget(m_sectionHeader);
    m_sectionContent = new QWidget(section);
    m_sectionContent->setObjectName(QStringLiteral("positionRows"));
    auto *rowsLayout = new QVBoxLayout(m_sectionContent);
    rowsLayout->setContentsMargins(4, 4, 4, 4);
    rowsLayout->setSpacing(6);
    // This order is the order of m_rows and of the rows on screen.
    const std::pair<const char *, Block> rows[] = {
        {"Titel", Block::Title},
        {"Subtitel", Block::Subtitle},
        {"Foto", Block::Photo},
        {"Inspectiedatum", Block::Date},
        {"Identificatiecode", Block::Code},
        {"Projectnummer", Block::Project},
        {"Inspectieadres", Block::Address},
        {"Logo (ZADUR)", Block::Logo},
    };
    for (const auto &[label, block] : rows) {
        PositionSizeRow *row = _rij(QString::fromUtf8(label), block);
        rowsLayout->addWidget(row);
    }
    // Matches the unchecked header and its right arrow; the three have to start out the same.
    m_sectionContent->setVisible(false);
    sectionLayout->addWidget(m_sectionContent);
    column->addWidget(section);
    column->addStretch(1);

    // The content already has its layout here, as QScrollArea requires before setWidget. The
    // scroll area then owns the content, and m_body owns the scroll area.
    scroll->setWidget(outer);
    m_body->addWidget(scroll);
    m_body->setCurrentWidget(scroll);
    m_restore->setEnabled(true);
}

// Makes the row of one block from its current geometry. The callback looks up m_layoutDefaults
// when an edit comes in, not when the row is made: after the title has moved to x = 10, an edit of
// the photo still carries that 10 along.
PositionSizeRow *TitelpaginaLayoutPage::_rij(const QString &label, Block block)
{
    const TitlePagePreview::Geometry g = TitlePagePreview::geometryOf(*m_layoutDefaults, block);
    auto *row = new PositionSizeRow(
        label, g.x, g.y, g.w, g.h, m_locked, [this, block](double x, double y, double w, double h) {
            if (m_layoutDefaults)
                _save(TitlePagePreview::withGeometry(*m_layoutDefaults, block, {x, y, w, h}));
        });
    // m_rows and m_rowBlocks run in parallel: _save uses index i for both, so they have to grow
    // together and in the same order.
    m_rows.push_back(row);
    m_rowBlocks.push_back(block);
    return row;
}

void TitelpaginaLayoutPage::_save(const TitlePage &layout)
{
    // Not reported: the rows keep the stored values, the preview what was dropped.
    if (!guarded(this, lcTitelpaginaLayout, "storing the title-page layout failed:", [&] {
            m_db.reportSettings().saveTitlePageLayoutDefaults(layout);
        }))
        return;
    // Reached after a successful write. On a failure the members keep the last stored layout, and
    // the next edit starts from that.
    m_layoutDefaults = layout;
    if (m_preview)
        m_preview->setTitlePage(layout);
    // The rows are refreshed together, whichever block changed, since a restore moves several
    // blocks at once and a drag on the preview has no row of its own to report to.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const TitlePagePreview::Geometry g = TitlePagePreview::geometryOf(layout, m_rowBlocks[i]);
        m_rows[i]->setValues(g.x, g.y, g.w, g.h);
    }
}

void TitelpaginaLayoutPage::_herstel()
{
    if (!m_layoutDefaults)
        return;
    // The dialog runs its own event loop, in which the page can be deleted; self is then null and
    // no member may be touched.
    QPointer<TitelpaginaLayoutPage> self(this);
    const bool yes = ConfirmDialog::ask(
        this, QStringLiteral("Standaardlayout herstellen"),
        QStringLiteral("Positie en afmetingen van alle blokken op de titelpagina worden teruggezet naar de "
                       "standaard. Weet u het zeker?"),
        QStringLiteral("Herstellen"), QStringLiteral("Annuleren"), ConfirmDialog::Kind::Destructive);
    if (!yes || !self)
        return;
    // Empty texts and the built-in geometry of every block.
    _save(TitlePage(0));
}

// The one place where the lock changes, so preview and rows cannot differ. Before _build there is
// no preview and the list of rows is empty, and just the flag flips.
void TitelpaginaLayoutPage::_toggleLock()
{
    m_locked = !m_locked;
    if (m_preview)
        m_preview->setLocked(m_locked);
    for (PositionSizeRow *row : m_rows)
        row->setLocked(m_locked);
}

void TitelpaginaLayoutPage::_toggleSection()
{
    // A checkable button has already changed its state when clicked is emitted, so this is the new
    // state: the first click gives true and opens the section.
    const bool open = m_sectionHeader->isChecked();
    m_sectionHeader->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    m_sectionContent->setVisible(open);
}
