#include "screens/emergency_lighting/noodverlichting_list_page.h"

#include "l10n/app_localizations.h"
#include "screens/emergency_lighting/noodverlichting_detail_page.h"
#include "screens/emergency_lighting/noodverlichting_detail_view.h"
#include "screens/emergency_lighting/noodverlichting_import_log_page.h"
#include "services/database/database_service.h"
#include "services/workbooks/noodverlichting_export_service.h"
#include "services/workbooks/noodverlichting_pdf_import_service.h"
#include "services/photos/photo_service.h"
#include "services/platform/platform.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/chip.h"
#include "widgets/confirm_dialog.h"
#include "widgets/floating_action_button.h"
#include "widgets/flow_layout.h"
#include "widgets/guarded.h"
#include "widgets/list_page_support.h"
#include "widgets/menu_icons.h"
#include "widgets/navigation_bar.h"
#include "widgets/navigator.h"
#include "widgets/progress_indicator.h"
#include "widgets/reorderable_column.h"
#include "widgets/screen_icons.h"
#include "widgets/snack_bar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcNoodverlichtingList, "rovelin.noodverlichting.list")

namespace {

const QColor kRood = AppTheme::color(u"red600");
const QColor kGroen = AppTheme::color(u"green600");
const QString kKeys[3] = {QStringLiteral("R"), QStringLiteral("O"), QStringLiteral("H")};
const char *const kChipLabels[3] = {"Rood", "Oranje", "Hersteld"};

// The icons of the cards, drawn once: a list of hundreds of units would otherwise render the
// same pictures hundreds of times.
const QPixmap &badgePixmap(const QColor &color)
{
    static QHash<QRgb, QPixmap> cache;
    auto it = cache.find(color.rgb());
    if (it == cache.end()) {
        const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
        QPixmap pixmap(QSize(40, 40) * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QRectF(0, 0, 40, 40));
        screenIcon(QStringLiteral("emergency"), Qt::white).paint(&painter, QRect(9, 9, 22, 22));
        painter.end();
        it = cache.insert(color.rgb(), pixmap);
    }
    return *it;
}

QPixmap dotPixmap(const QColor &color)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(1, 1, 10, 10));
    return pixmap;
}

// A plain text on at most two lines, the rest cut off with an ellipsis.
class TwoLineLabel : public QLabel
{
public:
    explicit TwoLineLabel(QWidget *parent) : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    void setFullText(const QString &text)
    {
        m_full = text;
        _fit();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        _fit();
    }

private:
    void _fit()
    {
        const int width = contentsRect().width();
        if (width <= 0 || m_full.isEmpty()) {
            setText(m_full);
            return;
        }
        const QFontMetrics metrics(font());
        if (metrics.horizontalAdvance(m_full) <= width) {
            setText(m_full);
            return;
        }
        QTextLayout layout(m_full, font());
        layout.beginLayout();
        QTextLine first = layout.createLine();
        first.setLineWidth(width);
        layout.endLayout();
        const int split = first.textStart() + first.textLength();
        const QString rest = m_full.mid(split);
        const QString shown = m_full.left(split).trimmed() + QLatin1Char('\n') +
                              metrics.elidedText(rest.trimmed(), Qt::ElideRight, width);
        if (shown != text())
            setText(rest.trimmed().isEmpty() ? m_full.left(split).trimmed() : shown);
    }

    QString m_full;
};

// The card's title on one line: the name code in semi-bold, two blanks, the name; what does not
// fit is cut with an ellipsis, the name before the code.
class TitleLabel : public QLabel
{
public:
    explicit TitleLabel(QWidget *parent) : QLabel(parent) {}
    void setRuns(const QString &code, const QString &name, const QString &plain)
    {
        m_code = code;
        m_name = name;
        m_plain = plain;
        _fit();
    }

    // As wide as the whole title, so that a card made wider shows it whole again.
    QSize sizeHint() const override
    {
        QFont bold = font();
        bold.setWeight(QFont::DemiBold);
        const QFontMetrics metrics(font());
        const int width =
            m_code.isEmpty()
                ? metrics.horizontalAdvance(m_plain)
                : QFontMetrics(bold).horizontalAdvance(m_code) +
                      (m_name.isEmpty() ? 0 : metrics.horizontalAdvance(QStringLiteral("  ") + m_name));
        const QMargins margins = contentsMargins();
        return {width + margins.left() + margins.right() + 2 * margin() + 2, QLabel::sizeHint().height()};
    }
    QSize minimumSizeHint() const override { return {1, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        _fit();
    }
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            _fit();
    }

private:
    void _fit()
    {
        // The widest the title may take, also before the first layout.
        const int width = contentsRect().width() > 1 ? contentsRect().width() : QWIDGETSIZE_MAX;
        const QFontMetrics metrics(font());
        if (m_code.isEmpty()) {
            setTextFormat(Qt::PlainText);
            const QString shown =
                width == QWIDGETSIZE_MAX ? m_plain : metrics.elidedText(m_plain, Qt::ElideRight, width);
            if (shown != text())
                setText(shown);
            return;
        }
        QFont bold = font();
        bold.setWeight(QFont::DemiBold);
        const QFontMetrics boldMetrics(bold);
        const QString gap = QStringLiteral("  ");
        QString code = m_code;
        QString name = m_name;
        const int codeWidth = boldMetrics.horizontalAdvance(m_code);
        const int full = codeWidth + (m_name.isEmpty() ? 0 : metrics.horizontalAdvance(gap + m_name));
        if (width != QWIDGETSIZE_MAX && full > width) {
            const int room = width - codeWidth - metrics.horizontalAdvance(gap);
            if (!m_name.isEmpty() && room >= metrics.horizontalAdvance(QString(QChar(0x2026)))) {
                name = metrics.elidedText(m_name, Qt::ElideRight, room);
            } else {
                code = boldMetrics.elidedText(m_code, Qt::ElideRight, width);
                name.clear();
            }
        }
        QString html = QStringLiteral("<span style=\"font-weight:600\">%1</span>").arg(code.toHtmlEscaped());
        if (!name.isEmpty())
            html += QStringLiteral("&nbsp;&nbsp;") + name.toHtmlEscaped();
        setTextFormat(Qt::RichText);
        if (html != text())
            setText(html);
    }

    QString m_code;
    QString m_name;
    QString m_plain;
};

QString cardStyleSheet()
{
    const ColorScheme &colors = AppTheme::colors();
    const QColor tint = listSelectionTint();
    return AppTheme::css(
               u"NoodverlichtingListCard { background: %1; border: 1px solid @divider; border-radius: 12px; }"
               "NoodverlichtingListCard[selected=\"true\"] { background: rgba(%2, %3, %4, 40%); }"
               "NoodverlichtingListCard:focus { border: 2px solid %5; }"
               "QLabel#cardSubtitle { color: @grey700; font-size: 13px; }")
        .arg(colors.surface.name())
        .arg(tint.red())
        .arg(tint.green())
        .arg(tint.blue())
        .arg(colors.primary.name());
}

} // namespace

// ---- NoodverlichtingListCard ----

NoodverlichtingListCard::NoodverlichtingListCard(const NoodverlichtingInstallation &unit, bool repaired,
                                                 bool split, bool selected, bool reorderable, QWidget *parent)
    : QFrame(parent), m_id(unit.id().value_or(0))
{
    setObjectName(QStringLiteral("noodverlichtingCard_%1").arg(m_id));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 4, 8);
    row->setSpacing(8);
    m_badge = new QLabel(this);
    m_badge->setObjectName(QStringLiteral("statusBadge"));
    m_badge->setFixedSize(40, 40);
    row->addWidget(m_badge);
    row->addSpacing(4);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(8);
    m_title = new TitleLabel(this);
    m_title->setObjectName(QStringLiteral("cardTitle"));
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(15);
    m_title->setFont(titleFont);
    // A long title is cut at the card's edge instead of widening the card.
    m_title->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    m_title->setMinimumWidth(1);
    titleLine->addWidget(m_title);
    m_hersteld = new QLabel(this);
    m_hersteld->setObjectName(QStringLiteral("hersteldIcon"));
    m_hersteld->setPixmap(cachedScreenIcon(QStringLiteral("check_circle"), kGroen).pixmap(18, 18));
    m_hersteld->setToolTip(QStringLiteral("Hersteld"));
    titleLine->addWidget(m_hersteld);
    titleLine->addStretch(1);
    texts->addLayout(titleLine);
    auto *subtitle = new TwoLineLabel(this);
    subtitle->setObjectName(QStringLiteral("cardSubtitle"));
    m_subtitle = subtitle;
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);

    m_copy = new QToolButton(this);
    m_copy->setObjectName(QStringLiteral("copyButton"));
    m_copy->setIcon(cachedScreenIcon(QStringLiteral("copy"), AppTheme::color(u"grey700")));
    m_copy->setAutoRaise(true);
    m_copy->setToolTip(QStringLiteral("Noodverlichting kopiëren"));
    connect(m_copy, &QToolButton::clicked, this, &NoodverlichtingListCard::copyRequested);
    row->addWidget(m_copy);
    m_delete = new QToolButton(this);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    m_delete->setIcon(cachedScreenIcon(QStringLiteral("delete"), kRood));
    m_delete->setAutoRaise(true);
    m_delete->setAccessibleName(QStringLiteral("Verwijderen"));
    connect(m_delete, &QToolButton::clicked, this, &NoodverlichtingListCard::deleteRequested);
    row->addWidget(m_delete);
    if (split) {
        m_chevron = new QLabel(this);
        m_chevron->setObjectName(QStringLiteral("chevron"));
        m_chevron->setPixmap(
            cachedScreenIcon(QStringLiteral("chevron_right"), AppTheme::color(u"textSecondary"))
                .pixmap(20, 20));
        row->addWidget(m_chevron);
    }
    if (reorderable) {
        m_handle = new DragHandle(this);
        row->addWidget(m_handle);
    }
    setUnit(unit, repaired);
    setSelected(selected);
}

void NoodverlichtingListCard::setUnit(const NoodverlichtingInstallation &unit, bool repaired)
{
    m_badgeColor = noodverlichtingStatusColor(unit.status());
    m_badge->setPixmap(badgePixmap(m_badgeColor));
    m_titleText = NoodverlichtingListPage::titleText(unit);
    static_cast<TitleLabel *>(m_title)->setRuns(unit.nameCode(), unit.name(), m_titleText);
    m_hersteld->setVisible(repaired);
    m_subtitleText = unit.locationFull();
    static_cast<TwoLineLabel *>(m_subtitle)->setFullText(m_subtitleText);
    m_subtitle->setVisible(!m_subtitleText.isEmpty());
}

void NoodverlichtingListCard::setSelected(bool selected)
{
    if (selected == m_selected && property("selected").isValid())
        return;
    m_selected = selected;
    setProperty("selected", selected);
    // The style sheet reads the property when the card is polished; a shown card is polished again.
    if (testAttribute(Qt::WA_WState_Polished)) {
        style()->unpolish(this);
        style()->polish(this);
        update();
    }
}

void NoodverlichtingListCard::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
}

void NoodverlichtingListCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit tapped();
        return;
    }
    QFrame::keyPressEvent(event);
}

// ---- NoodverlichtingPdfImportDialog ----

NoodverlichtingPdfImportDialog::NoodverlichtingPdfImportDialog(QWidget *context, const QString &message,
                                                               int existingUnits)
    : QDialog(context ? context->window() : nullptr)
{
    setObjectName(QStringLiteral("pdfImportDialog"));
    const QString title = QStringLiteral("Importeren uit PDF");
    setWindowTitle(title);
    setModal(true);
    auto *titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    titleLabel->setStyleSheet(QStringLiteral("font-size: 20px;"));
    m_message = new QLabel(message, this);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setMinimumWidth(360);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const auto button = [&](const QString &text, Answer answer) {
        auto *b = new QPushButton(text, this);
        b->setProperty("variant", QStringLiteral("text"));
        connect(b, &QPushButton::clicked, this, [this, answer] {
            m_answer = answer;
            answer == Answer::cancel ? reject() : accept();
        });
        buttons->addWidget(b);
        return b;
    };
    m_cancel = button(QStringLiteral("Annuleren"), Answer::cancel);
    if (existingUnits > 0)
        m_replace = button(QStringLiteral("Vervangen"), Answer::replace);
    m_import =
        button(existingUnits > 0 ? QStringLiteral("Toevoegen") : QStringLiteral("Importeren"), Answer::add);
    m_import->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    layout->addWidget(titleLabel);
    layout->addWidget(m_message);
    layout->addLayout(buttons);
}

QString NoodverlichtingPdfImportDialog::messageText(int components, int photos, const QString &addressLine,
                                                    int existingUnits)
{
    QString text = QString::number(components) + QStringLiteral(" noodverlichting(en) met ") +
                   QString::number(photos) + QStringLiteral(" foto's gevonden");
    if (!addressLine.isEmpty())
        text += QStringLiteral(" (") + addressLine + QLatin1Char(')');
    text += QLatin1Char('.');
    if (existingUnits > 0)
        text += QStringLiteral("\n\nEr staan al ") + QString::number(existingUnits) +
                QStringLiteral(" noodverlichting(en) in deze inspectie.");
    text += QStringLiteral("\n\nLege velden in Algemene gegevens en de titelpagina worden aangevuld met de "
                           "gegevens uit het rapport.");
    return text;
}

QString NoodverlichtingPdfImportDialog::message() const
{
    return m_message->text();
}

// ---- NoodverlichtingListPage ----

NoodverlichtingListPage::NoodverlichtingListPage(qint64 inspectionId, QWidget *parent)
    : QWidget(parent), m_inspectionId(inspectionId)
{
    setObjectName(QStringLiteral("noodverlichtingListPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar = new AppBar(this);
    m_appBar->setTitle(QStringLiteral("Noodverlichting"));
    const QColor ink = AppTheme::colors().onSurface;
    const auto action = [&](const QIcon &icon, const QString &tip, const char *name,
                            void (NoodverlichtingListPage::*slot)()) {
        QToolButton *button = m_appBar->addIconAction(icon, tip);
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QToolButton::clicked, this, [this, slot] { (this->*slot)(); });
        return button;
    };
    m_importLogAction =
        action(menuIcon(QStringLiteral("cloud_download"), ink), QStringLiteral("Importeren uit Tessarin"),
               "importLogAction", &NoodverlichtingListPage::_openImportLog);
    m_importExcelAction =
        action(screenIcon(QStringLiteral("upload_file"), ink), QStringLiteral("Importeren uit Excel"),
               "importExcelAction", &NoodverlichtingListPage::_importExcel);
    m_importPdfAction =
        action(screenIcon(QStringLiteral("pdf"), ink), QStringLiteral("Importeren uit PDF-rapport"),
               "importPdfAction", &NoodverlichtingListPage::_importPdf);
    m_exportAction = action(screenIcon(QStringLiteral("share"), ink), QStringLiteral("Exporteren naar Excel"),
                            "exportAction", &NoodverlichtingListPage::_exportExcel);
    m_deleteAllAction = action(screenIcon(QStringLiteral("delete_sweep"), ink),
                               QStringLiteral("Alle noodverlichting verwijderen"), "deleteAllAction",
                               &NoodverlichtingListPage::_deleteAllInstallations);
    layout->addWidget(m_appBar);
    layout->addWidget(new InspectionNavBar(inspectionId, true, NavSection::noodverlichting, false, this));

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("noodverlichtingContent"));
    // The list column: spinner, empty text, or filter bar over the cards (or the no-match text).
    const ListColumn list = addListColumn(m_content);
    QHBoxLayout *row = list.row;
    m_listColumn = list.column;
    m_listColumn->setObjectName(QStringLiteral("listColumn"));
    m_listStack = list.stack;
    m_empty =
        listHintLabel(QStringLiteral("Nog geen noodverlichting toegevoegd."), QStringLiteral("emptyText"));
    m_empty->setWordWrap(true);
    m_listStack->addWidget(m_empty);

    auto *listPage = new QWidget;
    auto *listPageLayout = new QVBoxLayout(listPage);
    listPageLayout->setContentsMargins(0, 0, 0, 0);
    listPageLayout->setSpacing(0);
    m_filterBar = new QWidget(listPage);
    m_filterBar->setObjectName(QStringLiteral("filterBar"));
    auto *flow = new FlowLayout(m_filterBar, 8, 4);
    flow->setContentsMargins(12, 8, 12, 4);
    const QColor dots[3] = {kRood, AppTheme::color(u"orange600"), kGroen};
    for (int i = 0; i < 3; ++i) {
        m_chips[i] = new FilterChip(QString::fromUtf8(kChipLabels[i]), false, m_filterBar);
        m_chips[i]->setObjectName(QStringLiteral("filterChip_") + kKeys[i]);
        m_chips[i]->setIcon(QIcon(dotPixmap(dots[i])));
        const QString key = kKeys[i];
        connect(m_chips[i], &FilterChip::toggled, this, [this, key](bool on) { _setFilter(key, on); });
        flow->addWidget(m_chips[i]);
    }
    listPageLayout->addWidget(m_filterBar);
    m_resultStack = new QStackedWidget(listPage);
    m_noMatch =
        listHintLabel(QStringLiteral("Geen noodverlichting voor dit filter."), QStringLiteral("noMatchText"));
    m_noMatch->setWordWrap(true);
    m_resultStack->addWidget(m_noMatch);
    QScrollArea *scroll = listScrollArea(QStringLiteral("noodverlichtingScroll"));
    auto *cardArea = new QWidget;
    auto *cardLayout = new QVBoxLayout(cardArea);
    // Room under the last card so that the floating button does not cover it.
    cardLayout->setContentsMargins(8, 8, 8, 80);
    m_column = new ReorderableColumn(cardArea);
    m_column->setObjectName(QStringLiteral("noodverlichtingColumn"));
    m_column->setSpacing(8);
    m_column->setStyleSheet(cardStyleSheet());
    connect(m_column, &ReorderableColumn::reorderRequested, this, [this](int oldIndex, int newIndex) {
        guarded(this, lcNoodverlichtingList,
                "storing the order failed:", [&] { _reorderInstallations(oldIndex, newIndex); });
    });
    cardLayout->addWidget(m_column);
    cardLayout->addStretch(1);
    scroll->setWidget(cardArea);
    m_resultStack->addWidget(scroll);
    listPageLayout->addWidget(m_resultStack, 1);
    m_listStack->addWidget(listPage);

    std::tie(m_divider, m_detailPane, m_detailLayout, m_placeholder) =
        addListEditorPane(m_content, row, QStringLiteral("splitDivider"),
                          QStringLiteral("Selecteer een noodverlichting om de details te bekijken."))
            .parts();
    m_placeholder->setWordWrap(true);
    layout->addWidget(m_content, 1);
    m_content->installEventFilter(this);

    m_fab = newRecordButton(QStringLiteral("Nieuwe noodverlichting"),
                            QStringLiteral("newNoodverlichtingButton"), this);
    connect(m_fab, &QPushButton::clicked, this, [this] {
        guarded(this, lcNoodverlichtingList, "creating a unit failed:", [this] { _createInstallation(); });
    });

    _updateActions();
    _applyLayout();
    QTimer::singleShot(0, this, [this] { _loadData(); });
}

NoodverlichtingListPage::~NoodverlichtingListPage()
{
    // The editor writes what it holds while the page still stands; what it reports back is no
    // longer shown.
    m_closing = true;
    delete m_detailView.data();
}

QString NoodverlichtingListPage::titleText(const NoodverlichtingInstallation &unit)
{
    if (unit.nameCode().isEmpty() && unit.name().isEmpty())
        return QStringLiteral("Noodverlichting #") + QString::number(unit.id().value_or(0));
    QString title = unit.nameCode();
    if (!unit.nameCode().isEmpty() && !unit.name().isEmpty())
        title += QStringLiteral("  ");
    return title + unit.name();
}

namespace {
bool matchesKey(const NoodverlichtingInstallation &unit, const QString &key, const std::set<qint64> &repaired)
{
    if (key == QLatin1String("H"))
        return unit.id() && repaired.count(*unit.id()) > 0;
    return unit.status() == key;
}
} // namespace

std::vector<NoodverlichtingInstallation> NoodverlichtingListPage::_visibleInstallations() const
{
    if (m_filters.empty())
        return m_installations;
    std::vector<NoodverlichtingInstallation> visible;
    for (const NoodverlichtingInstallation &unit : m_installations)
        if (std::any_of(m_filters.begin(), m_filters.end(),
                        [&](const QString &key) { return matchesKey(unit, key, m_hersteldeIds); }))
            visible.push_back(unit);
    return visible;
}

int NoodverlichtingListPage::filterCount(const QString &key) const
{
    return int(std::count_if(
        m_installations.begin(), m_installations.end(),
        [&](const NoodverlichtingInstallation &unit) { return matchesKey(unit, key, m_hersteldeIds); }));
}

FilterChip *NoodverlichtingListPage::filterChip(const QString &key) const
{
    for (int i = 0; i < 3; ++i)
        if (kKeys[i] == key)
            return m_chips[i];
    return nullptr;
}

QList<NoodverlichtingListCard *> NoodverlichtingListPage::cards() const
{
    return cardsIn<NoodverlichtingListCard>(m_column);
}

NoodverlichtingDetailView *NoodverlichtingListPage::detailView() const
{
    return m_detailView;
}

NoodverlichtingListCard *NoodverlichtingListPage::card(qint64 unitId) const
{
    return cardWithId(cards(), unitId, &NoodverlichtingListCard::unitId);
}

bool NoodverlichtingListPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::Resize)
        _applyLayout();
    return QWidget::eventFilter(watched, event);
}

// ---- Loading and building ----

void NoodverlichtingListPage::_loadData()
{
    m_loading = true;
    std::vector<NoodverlichtingInstallation> units;
    std::vector<qint64> repaired;
    try {
        DatabaseService &db = DatabaseService::instance();
        units = db.getNoodverlichtingInstallations(m_inspectionId);
        repaired = db.getHersteldeNoodverlichtingIds(m_inspectionId);
    } catch (const std::exception &e) {
        // The spinner stays until a reload succeeds.
        showFailure(this, lcNoodverlichtingList, "loading the units failed:", e, loadFailedPhrase());
        return;
    }
    m_installations = std::move(units);
    m_hersteldeIds = std::set<qint64>(repaired.begin(), repaired.end());
    m_loading = false;
    if (m_selectedId &&
        std::none_of(m_installations.begin(), m_installations.end(),
                     [this](const NoodverlichtingInstallation &u) { return u.id() == m_selectedId; }))
        _select(std::nullopt);
    _updateActions();
    _buildList();
}

void NoodverlichtingListPage::_updateActions()
{
    const bool any = !m_installations.empty();
    m_exportAction->setEnabled(any);
    m_deleteAllAction->setEnabled(any);
}

void NoodverlichtingListPage::_updateChips()
{
    for (int i = 0; i < 3; ++i) {
        const QSignalBlocker block(m_chips[i]);
        m_chips[i]->setChecked(m_filters.count(kKeys[i]) > 0);
        m_chips[i]->setChipText(QString::fromUtf8(kChipLabels[i]) + QStringLiteral(" (") +
                                QString::number(filterCount(kKeys[i])) + QLatin1Char(')'));
    }
}

void NoodverlichtingListPage::_buildList()
{
    m_column->clear();
    if (m_loading) {
        m_listStack->setCurrentIndex(0);
        return;
    }
    if (m_installations.empty()) {
        m_listStack->setCurrentWidget(m_empty);
        return;
    }
    m_listStack->setCurrentIndex(2);
    _updateChips();
    const std::vector<NoodverlichtingInstallation> visible = _visibleInstallations();
    if (visible.empty()) {
        m_resultStack->setCurrentWidget(m_noMatch);
        return;
    }
    const bool reorderable = m_filters.empty();
    m_column->setUpdatesEnabled(false);
    for (const NoodverlichtingInstallation &unit : visible) {
        const qint64 id = unit.id().value_or(0);
        auto *c = new NoodverlichtingListCard(unit, m_hersteldeIds.count(id) > 0, m_split,
                                              m_split && m_selectedId == id, reorderable);
        connect(c, &NoodverlichtingListCard::tapped, this, [this, id] { _tap(id); });
        const auto act = [this,
                          id](void (NoodverlichtingListPage::*what)(const NoodverlichtingInstallation &),
                              const char *failure) {
            if (const std::optional<NoodverlichtingInstallation> unit = recordWithId(m_installations, id))
                guarded(this, lcNoodverlichtingList, failure, [&] { (this->*what)(*unit); });
        };
        connect(c, &NoodverlichtingListCard::copyRequested, this,
                [act] { act(&NoodverlichtingListPage::_copyInstallation, "copying a unit failed:"); });
        connect(c, &NoodverlichtingListCard::deleteRequested, this,
                [act] { act(&NoodverlichtingListPage::_deleteInstallation, "deleting a unit failed:"); });
        m_column->addRow(c, c->dragHandle());
    }
    m_column->setUpdatesEnabled(true);
    m_resultStack->setCurrentIndex(1);
}

// ---- Layout and selection ----

void NoodverlichtingListPage::_applyLayout()
{
    if (updateListSplit(m_split, m_content, splitWidth, m_listColumn, listWidth, m_divider, m_detailPane)) {
        _buildDetailPane();
        if (!m_loading)
            _buildList();
    }
}

void NoodverlichtingListPage::_select(std::optional<qint64> id)
{
    m_selectedId = id;
    for (NoodverlichtingListCard *c : cards())
        c->setSelected(m_split && id == c->unitId());
    _buildDetailPane();
}

void NoodverlichtingListPage::_clearSelectionLater()
{
    // Called from inside the editor: it goes once its own call has returned.
    const std::optional<qint64> selected = m_selectedId;
    QTimer::singleShot(0, this, [this, selected] {
        if (m_selectedId == selected)
            _select(std::nullopt);
    });
}

void NoodverlichtingListPage::_buildDetailPane()
{
    const std::optional<qint64> wanted = m_split ? m_selectedId : std::nullopt;
    const qint64 wantedId = wanted.value_or(-1);
    if (m_detailView && m_detailView->unitId() != wantedId) {
        // The old editor writes what it holds as it goes.
        NoodverlichtingDetailView *old = m_detailView;
        m_detailView = nullptr;
        m_detailLayout->removeWidget(old);
        delete old;
    }
    if (wanted && !m_detailView) {
        const qint64 id = wantedId;
        NoodverlichtingDetailView::Callbacks callbacks;
        callbacks.onClose = [this] { _clearSelectionLater(); };
        callbacks.onMissing = [this] { _clearSelectionLater(); };
        callbacks.onSaved = [this](const NoodverlichtingInstallation &unit) { _onSaved(unit); };
        callbacks.onHersteldChanged = [this, id](bool hersteld) { _onHersteldChanged(id, hersteld); };
        m_detailView = new NoodverlichtingDetailView(id, std::move(callbacks), m_detailPane);
        m_detailLayout->addWidget(m_detailView, 1);
    }
    m_placeholder->setVisible(!m_detailView);
}

void NoodverlichtingListPage::_onSaved(const NoodverlichtingInstallation &unit)
{
    if (m_closing)
        return;
    for (NoodverlichtingInstallation &stored : m_installations) {
        if (stored.id() != unit.id())
            continue;
        const bool wasVisible = std::any_of(m_filters.begin(), m_filters.end(), [&](const QString &key) {
            return matchesKey(stored, key, m_hersteldeIds);
        });
        stored = unit;
        const bool visible = std::any_of(m_filters.begin(), m_filters.end(), [&](const QString &key) {
            return matchesKey(stored, key, m_hersteldeIds);
        });
        if (visible != wasVisible) {
            // A new status changes what the filters let through.
            _buildList();
            return;
        }
        _updateChips();
        if (NoodverlichtingListCard *c = card(unit.id().value_or(0)))
            c->setUnit(unit, m_hersteldeIds.count(unit.id().value_or(0)) > 0);
        return;
    }
}

void NoodverlichtingListPage::_onHersteldChanged(qint64 unitId, bool hersteld)
{
    if (m_closing)
        return;
    if (hersteld)
        m_hersteldeIds.insert(unitId);
    else
        m_hersteldeIds.erase(unitId);
    if (m_filters.count(QStringLiteral("H"))) {
        _buildList();
        return;
    }
    _updateChips();
    for (const NoodverlichtingInstallation &unit : m_installations)
        if (unit.id() == unitId)
            if (NoodverlichtingListCard *c = card(unitId))
                c->setUnit(unit, hersteld);
}

void NoodverlichtingListPage::_setFilter(const QString &key, bool on)
{
    if (on)
        m_filters.insert(key);
    else
        m_filters.erase(key);
    _buildList();
}

// ---- Actions ----

void NoodverlichtingListPage::_tap(qint64 unitId)
{
    if (m_split)
        _select(unitId);
    else
        _openDetailPage(unitId);
}

void NoodverlichtingListPage::_openDetailPage(qint64 unitId)
{
    pushListDetailPage(
        this, [this, unitId] { return new NoodverlichtingDetailPage(unitId, m_inspectionId); },
        [this] { _loadData(); });
}

void NoodverlichtingListPage::_createInstallation()
{
    const bool wide = window()->width() >= splitWidth;
    // Every text empty but the three inspection choices, status green, no number, no photos.
    const NoodverlichtingInstallation unit(m_inspectionId, std::nullopt, qint64(m_installations.size()));
    const qint64 id = DatabaseService::instance().insertNoodverlichtingInstallation(unit);
    if (wide) {
        _loadData();
        _select(id);
    } else {
        _openDetailPage(id);
    }
}

void NoodverlichtingListPage::_copyInstallation(const NoodverlichtingInstallation &unit)
{
    // Every field but id and sort order, the six photo paths included: the copy names the same
    // files, which the editor's removal of a photo leaves alone while another row names them.
    RowMap row = unit.toMap();
    row.remove(QStringLiteral("id"));
    row.insert(QStringLiteral("sort_order"), qint64(m_installations.size()));
    DatabaseService::instance().insertNoodverlichtingInstallation(NoodverlichtingInstallation::fromMap(row));
    _loadData();
}

void NoodverlichtingListPage::_deleteInstallation(const NoodverlichtingInstallation &unit)
{
    const QPointer<NoodverlichtingListPage> self(this);
    const bool yes =
        ConfirmDialog::ask(this, QStringLiteral("Noodverlichting verwijderen"),
                           QStringLiteral("Weet je zeker dat je deze noodverlichting wilt verwijderen?"),
                           QStringLiteral("Verwijderen"), QStringLiteral("Annuleren"));
    if (!yes || !self || !unit.id())
        return;
    if (m_selectedId == unit.id())
        _select(std::nullopt);
    // With its defect and repair rows; the photo files stay.
    DatabaseService::instance().deleteNoodverlichtingInstallation(*unit.id());
    _loadData();
}

void NoodverlichtingListPage::_deleteAllInstallations()
{
    if (m_installations.empty())
        return;
    const QPointer<NoodverlichtingListPage> self(this);
    const bool yes = ConfirmDialog::ask(
        this, QStringLiteral("Alle noodverlichting verwijderen"),
        QStringLiteral("Weet je zeker dat je alle ") + QString::number(m_installations.size()) +
            QStringLiteral(" noodverlichting(en) in deze inspectie wilt verwijderen? Dit kan niet ongedaan "
                           "worden gemaakt."),
        QStringLiteral("Alles verwijderen"), QStringLiteral("Annuleren"));
    if (!yes || !self)
        return;
    _select(std::nullopt);
    guarded(this, lcNoodverlichtingList, "deleting all units failed:", [this] {
        DatabaseService::instance().deleteAllNoodverlichtingInstallations(m_inspectionId);
    });
    _loadData();
}

void NoodverlichtingListPage::_reorderInstallations(int oldIndex, int newIndex)
{
    if (!m_filters.empty() || !moveRecord(m_installations, oldIndex, newIndex))
        return;
    // The list shows the new order at once; then the order is stored.
    _buildList();
    std::vector<qint64> ids;
    ids.reserve(m_installations.size());
    for (const NoodverlichtingInstallation &unit : m_installations)
        ids.push_back(unit.id().value_or(0));
    DatabaseService::instance().updateNoodverlichtingInstallationOrder(ids);
}

// Runs the work on a worker behind the progress indicator and answers its result; on a failure
// the snack bar shows the phrase and the error. Nothing when the page went meanwhile.
template <typename Work>
std::optional<std::invoke_result_t<Work>>
NoodverlichtingListPage::_runWithProgress(const QString &failurePhrase, Work work)
{
    const QPointer<NoodverlichtingListPage> self(this);
    std::optional<std::invoke_result_t<Work>> result;
    try {
        result = ProgressIndicator::run(this, std::move(work));
    } catch (const std::exception &e) {
        if (self)
            SnackBar::show(this, failurePhrase + errorText(e));
        return std::nullopt;
    }
    if (!self)
        return std::nullopt;
    return result;
}

void NoodverlichtingListPage::_openImportLog()
{
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    const QPointer<NoodverlichtingListPage> self(this);
    navigator->push(new NoodverlichtingImportLogPage(m_inspectionId), this, [self](const QVariant &result) {
        if (self && result.toBool())
            self->_loadData();
    });
}

void NoodverlichtingListPage::_exportExcel()
{
    if (m_installations.empty())
        return;
    const qint64 inspectionId = m_inspectionId;
    // The workbook is written on a worker; the share sheet opens here.
    const std::optional<QString> path =
        _runWithProgress(QStringLiteral("Exporteren mislukt: "), [inspectionId] {
            return NoodverlichtingExportService(DatabaseService::instance()).generateExcel(inspectionId);
        });
    if (!path)
        return;
    Platform::shareSheet().share({.files = {*path}});
}

void NoodverlichtingListPage::_importExcel()
{
    const std::optional<QString> path = Platform::fileDialogs().openFile(
        QStringLiteral("Importeren uit Excel"), {{QStringLiteral("Excel"), {QStringLiteral("xlsx")}}});
    if (!path)
        return;
    const qint64 inspectionId = m_inspectionId;
    // The rows go in as one transaction: on a failure or a cancel none is added and the list is not
    // read again. The indicator counts the rows stored and offers "Annuleren".
    const QPointer<NoodverlichtingListPage> self(this);
    std::optional<int> added;
    try {
        added = ProgressIndicator::runCancellable(this, [file = *path, inspectionId](WorkProgress &progress) {
            return NoodverlichtingExportService(DatabaseService::instance())
                .importExcel(file, inspectionId, &progress);
        });
    } catch (const CancelledException &) {
        if (self)
            SnackBar::show(this, QStringLiteral("Importeren geannuleerd"));
        return;
    } catch (const std::exception &e) {
        if (self)
            SnackBar::show(this, QStringLiteral("Importeren mislukt: ") + errorText(e));
        return;
    }
    if (!self)
        return;
    _loadData();
    SnackBar::show(this, QString::number(*added) + QStringLiteral(" noodverlichting(en) geïmporteerd."));
}

void NoodverlichtingListPage::_importPdf()
{
    const std::optional<QString> path = Platform::fileDialogs().openFile(
        QStringLiteral("Importeren uit PDF-rapport"),
        {{QStringLiteral("PDF"), {QStringLiteral("pdf"), QStringLiteral("PDF")}}});
    if (!path)
        return;
    // The report is read on a worker behind a spinner that cannot be dismissed.
    QPointer<ProgressIndicator> indicator = new ProgressIndicator(this, QStringLiteral("Rapport inlezen…"));
    indicator->setAttribute(Qt::WA_DeleteOnClose);
    indicator->start();
    const auto finish = [indicator] {
        if (indicator)
            indicator->finish();
    };
    NoodverlichtingPdfImportService::parse(
        this, *path,
        [this, finish](NoodverlichtingPdfReport report) {
            finish();
            _askPdfImport(report);
        },
        [this, finish](std::exception_ptr error) {
            finish();
            SnackBar::show(this, QStringLiteral("Importeren mislukt: ") + errorText(error));
        });
}

void NoodverlichtingListPage::_askPdfImport(const NoodverlichtingPdfReport &report)
{
    int photos = 0;
    for (const NoodverlichtingPdfComponent &component : report.components)
        photos += int(component.photos.size());
    const int existing = int(m_installations.size());
    const QPointer<NoodverlichtingListPage> self(this);
    QPointer<NoodverlichtingPdfImportDialog> dialog = new NoodverlichtingPdfImportDialog(
        this,
        NoodverlichtingPdfImportDialog::messageText(int(report.components.size()), photos, report.addressLine,
                                                    existing),
        existing);
    dialog->exec();
    const NoodverlichtingPdfImportDialog::Answer answer =
        dialog ? dialog->answer() : NoodverlichtingPdfImportDialog::Answer::cancel;
    if (dialog)
        dialog->deleteLater();
    if (!self || answer == NoodverlichtingPdfImportDialog::Answer::cancel)
        return;
    const bool replace = answer == NoodverlichtingPdfImportDialog::Answer::replace;
    const qint64 inspectionId = m_inspectionId;
    const std::optional<NoodverlichtingPdfImportResult> result =
        _runWithProgress(QStringLiteral("Importeren mislukt: "), [&report, inspectionId, replace] {
            return NoodverlichtingPdfImportService(DatabaseService::instance(), PhotoService::instance())
                .importReport(report, inspectionId, replace);
        });
    if (!result)
        return;
    if (replace)
        _select(std::nullopt);
    _loadData();
    SnackBar::show(this, QString::number(result->componentCount) +
                             QStringLiteral(" noodverlichting(en) en ") +
                             QString::number(result->photoCount) + QStringLiteral(" foto's geïmporteerd."));
}
