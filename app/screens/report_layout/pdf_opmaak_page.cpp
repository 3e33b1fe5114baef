#include "screens/report_layout/pdf_opmaak_page.h"

#include "l10n/count_text.h"
#include "models/general_data.h"
#include "models/inspection.h"
#include "models/title_page.h"
#include "screens/shared/pdf_preview_page.h"
#include "services/database/database_service.h"
#include "services/database/general_sections_store.h"
#include "services/database/inspections_store.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "services/platform/platform.h"
#include "services/report/pdf_export_service.h"
#include "services/report/pdf_opmaak_export_service.h"
#include "utils/background_call.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/guarded.h"
#include "widgets/navigator.h"
#include "widgets/progress_indicator.h"
#include "widgets/screen_icons.h"
#include "widgets/search_escape.h"
#include "widgets/snack_bar.h"
#include "widgets/widget_icons.h"

#include <QAbstractTextDocumentLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

Q_LOGGING_CATEGORY(lcPdfOpmaak, "rovelin.pdfopmaak")

namespace {

constexpr int kTekstPauze = 500;
constexpr int kOpmaakPauze = 400;
const QString kOrange = AppTheme::css(u"@orange900");
const QString kGrey = AppTheme::css(u"@textSecondary");

bool meerregelig(const PdfTekstDef &def)
{
    return def.standaard().size() > 60 || def.standaard().contains(QLatin1Char('\n'));
}

// "Voorbeeld van inspectie": one choice per inspection; a choice closes it with that id.
class InspectieKeuze : public QDialog
{
public:
    InspectieKeuze(QWidget *parent, const std::vector<std::pair<qint64, QString>> &keuzes) : QDialog(parent)
    {
        setObjectName(QStringLiteral("voorbeeldKeuze"));
        setWindowTitle(QStringLiteral("Voorbeeld van inspectie"));
        setModal(true);
        auto *layout = new QVBoxLayout(this);
        auto *title = new QLabel(QStringLiteral("Voorbeeld van inspectie"), this);
        title->setStyleSheet(QStringLiteral("QLabel { font-size: 18px; font-weight: 600; }"));
        layout->addWidget(title);
        auto *scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *list = new QWidget;
        auto *column = new QVBoxLayout(list);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (const auto &[id, label] : keuzes) {
            auto *choice = new QPushButton(label, list);
            choice->setObjectName(QStringLiteral("voorbeeldKeuzeItem"));
            choice->setFlat(true);
            choice->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 10px 16px; }"));
            const qint64 chosen = id;
            connect(choice, &QPushButton::clicked, this, [this, chosen] {
                m_gekozen = chosen;
                accept();
            });
            column->addWidget(choice);
        }
        column->addStretch(1);
        scroll->setWidget(list);
        layout->addWidget(scroll);
        resize(420, std::min(520, 90 + 42 * int(keuzes.size())));
    }
    std::optional<qint64> gekozen() const { return m_gekozen; }

private:
    std::optional<qint64> m_gekozen;
};

} // namespace

PdfOpmaakPage::PdfOpmaakPage(DatabaseService &database, QWidget *parent) : QWidget(parent), m_db(database)
{
    setObjectName(QStringLiteral("pdfOpmaakPage"));
    m_appBar = new AppBar(this);
    m_appBar->setTitle(QStringLiteral("PDF-opmaak en teksten"));
    m_voorbeeld =
        m_appBar->addIconAction(screenIcon(QStringLiteral("visibility")), QStringLiteral("Voorbeeld"));
    m_voorbeeld->setObjectName(QStringLiteral("voorbeeldAction"));
    connect(m_voorbeeld, &QToolButton::clicked, this, &PdfOpmaakPage::_voorbeeld);

    // The workbook menu; a small spinner takes its place while an export or import runs.
    m_excelMenu = new QToolButton;
    m_excelMenu->setObjectName(QStringLiteral("excelMenu"));
    m_excelMenu->setIcon(screenIcon(QStringLiteral("table")));
    m_excelMenu->setToolTip(QStringLiteral("Excel"));
    m_excelMenu->setAutoRaise(true);
    m_excelMenu->setIconSize(QSize(24, 24));
    auto *excelItems = new QMenu(m_excelMenu);
    excelItems->setObjectName(QStringLiteral("excelMenuItems"));
    QAction *exporteren = excelItems->addAction(screenIcon(QStringLiteral("download")),
                                                QStringLiteral("Exporteren naar Excel"));
    exporteren->setData(QStringLiteral("export"));
    QAction *importeren = excelItems->addAction(screenIcon(QStringLiteral("upload_file")),
                                                QStringLiteral("Importeren uit Excel"));
    importeren->setData(QStringLiteral("import"));
    connect(exporteren, &QAction::triggered, this,
            [this] { QTimer::singleShot(0, this, &PdfOpmaakPage::_exporteerExcel); });
    connect(importeren, &QAction::triggered, this,
            [this] { QTimer::singleShot(0, this, &PdfOpmaakPage::_importeerExcel); });
    m_excelMenu->setMenu(excelItems);
    m_excelMenu->setPopupMode(QToolButton::InstantPopup);
    m_excelMenu->setEnabled(false);
    auto *excelHolder = new QWidget;
    auto *excelRow = new QHBoxLayout(excelHolder);
    excelRow->setContentsMargins(0, 0, 0, 0);
    excelRow->addWidget(m_excelMenu);
    m_excelBusy = new BusySpinner(excelHolder, 20);
    m_excelBusy->setObjectName(QStringLiteral("excelBusy"));
    m_excelBusy->hide();
    excelRow->addWidget(m_excelBusy, 0, Qt::AlignCenter);
    m_appBar->addActionWidget(excelHolder);

    m_herstelMenu =
        m_appBar->addIconAction(screenIcon(QStringLiteral("restore")), QStringLiteral("Herstellen"));
    m_herstelMenu->setObjectName(QStringLiteral("herstelMenu"));
    auto *menu = new QMenu(m_herstelMenu);
    menu->setObjectName(QStringLiteral("herstelMenuItems"));
    QAction *teksten = menu->addAction(QStringLiteral("Alle standaardteksten herstellen"));
    teksten->setData(QStringLiteral("teksten"));
    QAction *opmaak = menu->addAction(QStringLiteral("Standaardopmaak herstellen"));
    opmaak->setData(QStringLiteral("opmaak"));
    // The action runs once the menu has closed, so that its dialog is not shown under it.
    connect(teksten, &QAction::triggered, this,
            [this] { QTimer::singleShot(0, this, &PdfOpmaakPage::_herstelAlleTeksten); });
    connect(opmaak, &QAction::triggered, this,
            [this] { QTimer::singleShot(0, this, &PdfOpmaakPage::_herstelOpmaak); });
    m_herstelMenu->setMenu(menu);
    m_herstelMenu->setPopupMode(QToolButton::InstantPopup);
    m_voorbeeld->setEnabled(false);
    m_herstelMenu->setEnabled(false);

    m_opmaakTimer = new QTimer(this);
    m_opmaakTimer->setSingleShot(true);
    m_opmaakTimer->setInterval(kOpmaakPauze);
    connect(m_opmaakTimer, &QTimer::timeout, this, [this] {
        guarded(this, lcPdfOpmaak, "storing the layout settings failed:", [&] {
            m_db.stores().reportSettings().savePdfOpmaak(m_opmaak);
        });
    });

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

    QTimer::singleShot(0, this, &PdfOpmaakPage::_load);
}

PdfOpmaakPage::~PdfOpmaakPage()
{
    // What is pending is written now; the fields go with the page.
    guarded(this, lcPdfOpmaak, "storing what was pending failed:", [&] { _slaAllesOp(); });
}

bool PdfOpmaakPage::isOpmaakPending() const
{
    return m_opmaakTimer->isActive();
}

// ---- Loading ----

void PdfOpmaakPage::_load()
{
    PdfTeksten teksten;
    PdfOpmaak opmaak;
    if (!guardedLoad(this, lcPdfOpmaak, "reading the texts and settings failed:", [&] {
            teksten = m_db.stores().reportSettings().getPdfTeksten();
            opmaak = m_db.stores().reportSettings().getPdfOpmaak();
        }))
        return;
    m_teksten = teksten.aangepast();
    m_opmaak = opmaak;
    if (m_laden) {
        m_laden = false;
        _build();
    } else {
        _updateAll();
    }
    _toonOpmaak();
}

void PdfOpmaakPage::_build()
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pdfOpmaakTabs"));
    m_tabs->setDocumentMode(true);
    m_tabs->addTab(_tekstenTab(), QStringLiteral("Teksten"));
    m_tabs->addTab(_opmaakTab(), QStringLiteral("Opmaak"));
    m_body->addWidget(m_tabs);
    m_body->setCurrentWidget(m_tabs);
    m_voorbeeld->setEnabled(true);
    m_herstelMenu->setEnabled(true);
    m_excelMenu->setEnabled(!m_bezig);
    _updateAll();
}

// ---- Texts tab ----

QWidget *PdfOpmaakPage::_tekstenTab()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("tekstenTab"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto *explanation = new QLabel(
        QStringLiteral(
            "Vaste teksten in de PDF-rapporten, zoals paginatitels, koppen, labels en kolomnamen. "
            "Wijzigingen worden direct opgeslagen en gelden voor alle inspecties. Een leeg veld "
            "gebruikt de standaardtekst. Teksten per rapporttype (inleiding, eindbeoordeling) staan "
            "onder Rapportteksten."),
        content);
    explanation->setObjectName(QStringLiteral("tekstenUitleg"));
    explanation->setWordWrap(true);
    explanation->setStyleSheet(QStringLiteral("QLabel { font-size: 12px; color: %1; }").arg(kGrey));
    column->addWidget(explanation);

    CustomTextField::Config search;
    search.label = QString();
    search.hint = QStringLiteral("Zoek in teksten");
    search.onChanged = [this](const QString &text) { _onSearch(text); };
    auto *icon = new QLabel;
    icon->setPixmap(widgetIcon(QStringLiteral("search")).pixmap(18, 18));
    search.suffixIcon = icon;
    m_search = new CustomTextField(search, content);
    m_search->setObjectName(QStringLiteral("tekstenZoek"));
    column->addWidget(m_search);
    leaveSearchOnEscape(m_search->lineEdit(), nullptr);

    m_count = new QLabel(content);
    m_count->setObjectName(QStringLiteral("tekstenAangepast"));
    m_count->setStyleSheet(QStringLiteral("QLabel { font-size: 12px; color: %1; }").arg(kOrange));
    column->addWidget(m_count);

    m_kaarten.clear();
    m_kaarten.reserve(pdfTekstGroepen().size());
    for (const PdfTekstGroep &groep : pdfTekstGroepen()) {
        Kaart kaart;
        kaart.groep = &groep;
        kaart.card = new QFrame(content);
        kaart.card->setObjectName(QStringLiteral("tekstGroep"));
        kaart.card->setAttribute(Qt::WA_StyledBackground);
        kaart.card->setStyleSheet(
            AppTheme::css(u"QFrame#tekstGroep { border: 1px solid @divider; border-radius: 12px; }"));
        auto *cardLayout = new QVBoxLayout(kaart.card);
        cardLayout->setContentsMargins(8, 4, 8, 8);
        cardLayout->setSpacing(0);
        kaart.header = new QToolButton(kaart.card);
        kaart.header->setObjectName(QStringLiteral("tekstGroepKop"));
        QString title = groep.groepNaam();
        kaart.header->setText(title.replace(QLatin1Char('&'), QStringLiteral("&&")));
        kaart.header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        kaart.header->setArrowType(Qt::RightArrow);
        kaart.header->setAutoRaise(true);
        kaart.header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        kaart.header->setStyleSheet(
            QStringLiteral("QToolButton { font-weight: 600; font-size: 14px; text-align: left; padding: 8px "
                           "4px 0 4px; border: none; }"));
        cardLayout->addWidget(kaart.header);
        kaart.subtitle = new QLabel(kaart.card);
        kaart.subtitle->setObjectName(QStringLiteral("tekstGroepOndertitel"));
        kaart.subtitle->setStyleSheet(
            QStringLiteral("QLabel { font-size: 12px; color: %1; padding: 0 0 6px 28px; }").arg(kGrey));
        cardLayout->addWidget(kaart.subtitle);
        kaart.content = new QWidget(kaart.card);
        auto *fields = new QVBoxLayout(kaart.content);
        fields->setContentsMargins(4, 4, 4, 4);
        fields->setSpacing(10);
        kaart.content->setVisible(false);
        cardLayout->addWidget(kaart.content);
        column->addWidget(kaart.card);
        m_kaarten.push_back(kaart);
    }
    for (size_t i = 0; i < m_kaarten.size(); ++i) {
        connect(m_kaarten[i].header, &QToolButton::clicked, this, [this, i] { _toggle(m_kaarten[i]); });
    }
    column->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

PdfOpmaakPage::Veld PdfOpmaakPage::_tekstVeld(const PdfTekstDef &def, QWidget *parent)
{
    Veld veld;
    veld.def = &def;
    veld.box = new QWidget(parent);
    veld.box->setObjectName(QStringLiteral("tekstVeld"));
    auto *column = new QVBoxLayout(veld.box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);

    CustomTextField::Config config;
    config.label = def.omschrijving();
    // The controller's first text: the override when the text is changed, else the default.
    config.text = _isAangepast(def) ? m_teksten.value(def.sleutel()) : def.standaard();
    const bool multi = meerregelig(def);
    if (multi) {
        config.keyboardType = CustomTextField::KeyboardType::Multiline;
        config.maxLines = 10;
    }
    const PdfTekstDef *definitie = &def;
    config.onChanged = [this, definitie](const QString &text) { _wijzigTekst(*definitie, text); };
    veld.field = new CustomTextField(config, veld.box);
    veld.field->setObjectName(def.sleutel());
    if (QPlainTextEdit *edit = veld.field->plainTextEdit()) {
        // One line that grows with its contents up to ten.
        const auto fit = [edit] {
            const QFontMetrics metrics(edit->font());
            const int lines =
                std::clamp(int(edit->document()->documentLayout()->documentSize().height()), 1, 10);
            const int margin = int(edit->document()->documentMargin());
            edit->setFixedHeight(metrics.lineSpacing() * lines + 2 * margin + 2);
        };
        connect(edit->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, edit,
                fit);
        fit();
    }
    row->addWidget(veld.field, 1);
    veld.restore = new QToolButton(veld.box);
    veld.restore->setObjectName(QStringLiteral("tekstHerstel"));
    veld.restore->setIcon(screenIcon(QStringLiteral("restore")));
    veld.restore->setIconSize(QSize(20, 20));
    veld.restore->setAutoRaise(true);
    veld.restore->setToolTip(QStringLiteral("Standaardtekst herstellen"));
    connect(veld.restore, &QToolButton::clicked, this, [this, definitie] { _herstelTekst(*definitie); });
    row->addWidget(veld.restore, 0, Qt::AlignVCenter);
    column->addLayout(row);
    veld.note = new QLabel(veld.box);
    veld.note->setObjectName(QStringLiteral("tekstNoot"));
    veld.note->setWordWrap(true);
    column->addWidget(veld.note);
    return veld;
}

void PdfOpmaakPage::_buildVelden(Kaart &kaart)
{
    if (!kaart.velden.empty())
        return;
    for (const PdfTekstDef &def : kaart.groep->definities()) {
        Veld veld = _tekstVeld(def, kaart.content);
        kaart.content->layout()->addWidget(veld.box);
        kaart.velden.push_back(veld);
    }
}

bool PdfOpmaakPage::_isAangepast(const PdfTekstDef &def) const
{
    const auto it = m_teksten.constFind(def.sleutel());
    return it != m_teksten.constEnd() && !it->trimmed().isEmpty() && *it != def.standaard();
}

bool PdfOpmaakPage::_past(const PdfTekstDef &def) const
{
    if (m_zoek.isEmpty())
        return true;
    const QString zoek = m_zoek.toLower();
    if (def.omschrijving().toLower().contains(zoek) || def.standaard().toLower().contains(zoek))
        return true;
    const auto it = m_teksten.constFind(def.sleutel());
    return it != m_teksten.constEnd() && it->toLower().contains(zoek);
}

void PdfOpmaakPage::_onSearch(const QString &text)
{
    const QString zoek = text.trimmed();
    const bool wasEmpty = m_zoek.isEmpty();
    m_zoek = zoek;
    // Turning from no search to a search, or back, puts every card in its first state.
    if (wasEmpty != zoek.isEmpty()) {
        for (Kaart &kaart : m_kaarten)
            _setExpanded(kaart, !zoek.isEmpty());
    }
    _updateAll();
}

void PdfOpmaakPage::_setExpanded(Kaart &kaart, bool expanded)
{
    kaart.expanded = expanded;
    if (expanded)
        _buildVelden(kaart);
    kaart.header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    kaart.content->setVisible(expanded);
}

void PdfOpmaakPage::_toggle(Kaart &kaart)
{
    _setExpanded(kaart, !kaart.expanded);
    _updateKaart(kaart);
}

void PdfOpmaakPage::_updateAll()
{
    if (m_laden || !m_tabs)
        return;
    _updateCount();
    for (Kaart &kaart : m_kaarten)
        _updateKaart(kaart);
}

void PdfOpmaakPage::_updateCount()
{
    int aangepast = 0;
    for (const PdfTekstGroep &groep : pdfTekstGroepen()) {
        for (const PdfTekstDef &def : groep.definities())
            aangepast += _isAangepast(def) ? 1 : 0;
    }
    const QString count = QString::number(aangepast) + QStringLiteral(" tekst(en) aangepast");
    if (count != m_count->text())
        m_count->setText(count);
    m_count->setVisible(aangepast > 0);
}

void PdfOpmaakPage::_updateKaart(Kaart &kaart)
{
    int aantal = 0;
    int aangepast = 0;
    bool zichtbaar = false;
    for (const PdfTekstDef &def : kaart.groep->definities()) {
        ++aantal;
        aangepast += _isAangepast(def) ? 1 : 0;
        zichtbaar = zichtbaar || _past(def);
    }
    kaart.card->setVisible(zichtbaar);
    kaart.subtitle->setText(aangepast > 0
                                ? countText(aantal, QStringLiteral("tekst"), QStringLiteral("teksten")) +
                                      QStringLiteral(" · %1 aangepast").arg(aangepast)
                                : countText(aantal, QStringLiteral("tekst"), QStringLiteral("teksten")));
    for (const Veld &veld : kaart.velden) {
        veld.box->setVisible(_past(*veld.def));
        _updateVeld(veld);
    }
}

void PdfOpmaakPage::_updateVeld(const Veld &veld)
{
    const bool aangepast = _isAangepast(*veld.def);
    QStringList parts;
    if (aangepast)
        parts << QStringLiteral("Aangepast");
    const QStringList plaatshouders = veld.def->plaatshouders();
    if (!plaatshouders.isEmpty())
        parts << QStringLiteral("Plaatshouders: ") + plaatshouders.join(QStringLiteral(", "));
    const QString note = parts.join(QStringLiteral(" · "));
    if (note != veld.note->text())
        veld.note->setText(note);
    veld.note->setVisible(!parts.isEmpty());
    // Restyled only when the marker changes: a style sheet costs more than a keystroke should.
    const QVariant shown = veld.note->property("aangepast");
    if (!shown.isValid() || shown.toBool() != aangepast) {
        veld.note->setProperty("aangepast", aangepast);
        veld.note->setStyleSheet(
            QStringLiteral("QLabel { font-size: 11px; color: %1; }").arg(aangepast ? kOrange : kGrey));
        // At most two lines.
        veld.note->setMaximumHeight(2 * veld.note->fontMetrics().lineSpacing() + 2);
    }
    veld.restore->setVisible(aangepast);
}

// ---- Editing and saving ----

void PdfOpmaakPage::_cancelTimer(const QString &sleutel)
{
    if (QTimer *timer = m_timers.take(sleutel)) {
        timer->stop();
        timer->deleteLater();
    }
    m_timerOrder.removeAll(sleutel);
}

void PdfOpmaakPage::_wijzigTekst(const PdfTekstDef &def, const QString &tekst)
{
    const QString sleutel = def.sleutel();
    m_teksten.insert(sleutel, tekst);
    _updateCount();
    for (Kaart &kaart : m_kaarten) {
        for (const Veld &veld : kaart.velden) {
            if (veld.def == &def) {
                _updateVeld(veld);
                int aangepast = 0;
                for (const PdfTekstDef &d : kaart.groep->definities())
                    aangepast += _isAangepast(d) ? 1 : 0;
                const int aantal = int(kaart.groep->definities().size());
                const QString subtitle =
                    aangepast > 0 ? countText(aantal, QStringLiteral("tekst"), QStringLiteral("teksten")) +
                                        QStringLiteral(" · %1 aangepast").arg(aangepast)
                                  : countText(aantal, QStringLiteral("tekst"), QStringLiteral("teksten"));
                if (subtitle != kaart.subtitle->text())
                    kaart.subtitle->setText(subtitle);
            }
        }
    }
    _cancelTimer(sleutel);
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(kTekstPauze);
    connect(timer, &QTimer::timeout, this, [this, sleutel, tekst, timer] {
        m_timers.remove(sleutel);
        m_timerOrder.removeAll(sleutel);
        timer->deleteLater();
        guarded(this, lcPdfOpmaak, "storing a text failed:", [&] {
            m_db.stores().reportSettings().savePdfTekst(sleutel, tekst);
        });
    });
    m_timers.insert(sleutel, timer);
    m_timerOrder << sleutel;
    timer->start();
}

void PdfOpmaakPage::_herstelTekst(const PdfTekstDef &def)
{
    _cancelTimer(def.sleutel());
    if (const Veld *veld = _veldOf(def.sleutel()))
        veld->field->setText(def.standaard());
    m_teksten.remove(def.sleutel());
    _updateAll();
    guarded(this, lcPdfOpmaak, "removing a text failed:", [&] {
        m_db.stores().reportSettings().savePdfTekst(def.sleutel(), QString());
    });
}

void PdfOpmaakPage::_wijzigOpmaak(const PdfOpmaak &opmaak)
{
    m_opmaak = opmaak;
    m_opmaakTimer->start(); // restarts a pending one
    _toonOpmaak();
}

void PdfOpmaakPage::_slaAllesOp()
{
    // Everything is collected and every timer stopped before the first write.
    std::vector<std::pair<QString, QString>> pairs;
    for (const QString &sleutel : m_timerOrder) {
        if (const Veld *veld = _veldOf(sleutel))
            pairs.emplace_back(sleutel, veld->field->text());
        else
            pairs.emplace_back(sleutel, m_teksten.value(sleutel));
    }
    const QStringList keys = m_timerOrder;
    for (const QString &sleutel : keys)
        _cancelTimer(sleutel);
    const bool opmaakPending = m_opmaakTimer->isActive();
    m_opmaakTimer->stop();
    for (const auto &[sleutel, tekst] : pairs)
        m_db.stores().reportSettings().savePdfTekst(sleutel, tekst);
    if (opmaakPending)
        m_db.stores().reportSettings().savePdfOpmaak(m_opmaak);
}

bool PdfOpmaakPage::_bevestig(const QString &title, const QString &message)
{
    return ConfirmDialog::ask(this, title, message, QStringLiteral("Herstellen"), QStringLiteral("Annuleren"),
                              ConfirmDialog::Kind::Destructive);
}

// ---- Toolbar actions ----

void PdfOpmaakPage::_voorbeeld()
{
    QPointer<PdfOpmaakPage> self(this);
    std::vector<std::pair<qint64, QString>> keuzes;
    try {
        _slaAllesOp();
        const std::vector<Inspection> inspections = m_db.stores().inspections().getInspections();
        if (inspections.empty()) {
            SnackBar::show(this, QStringLiteral("Maak eerst een inspectie aan voor een voorbeeld."));
            return;
        }
        for (const Inspection &inspection : inspections) {
            const qint64 id = inspection.id().value_or(0);
            QStringList parts;
            if (const auto general = m_db.stores().generalSections().getGeneralData(id);
                general && !general->inspectionAddressName().isEmpty())
                parts << general->inspectionAddressName();
            if (const auto title = m_db.stores().generalSections().getTitlePage(id);
                title && !title->projectNumber().isEmpty())
                parts << title->projectNumber();
            keuzes.emplace_back(id, parts.isEmpty() ? QStringLiteral("Inspectie %1").arg(id)
                                                    : parts.join(QStringLiteral(" · ")));
        }
    } catch (const std::exception &e) {
        showFailure(this, lcPdfOpmaak, "preparing the preview failed:", e, loadFailedPhrase());
        return;
    }
    if (!self)
        return;
    InspectieKeuze keuze(this, keuzes);
    keuze.exec();
    if (!self || !keuze.gekozen())
        return;
    const qint64 id = *keuze.gekozen();
    DatabaseService *database = &m_db;
    QString path;
    try {
        path = ProgressIndicator::run(this, [database, id] {
            PdfExportService service(database);
            return service.generatePdf(id, false);
        });
    } catch (const std::exception &e) {
        if (self)
            SnackBar::showError(this, QStringLiteral("Voorbeeld maken mislukt: ") + errorText(e));
        return;
    }
    if (!self)
        return;
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(new PdfPreviewPage(path, QStringLiteral("Voorbeeld"), std::nullopt));
}

void PdfOpmaakPage::_setBezig(bool bezig)
{
    m_bezig = bezig;
    m_excelMenu->setVisible(!bezig);
    m_excelMenu->setEnabled(!bezig && !m_laden);
    m_excelBusy->setVisible(bezig);
}

void PdfOpmaakPage::_exporteerExcel()
{
    if (m_bezig || m_laden)
        return;
    _setBezig(true);
    try {
        _slaAllesOp();
    } catch (const std::exception &e) {
        SnackBar::showError(this, QStringLiteral("Exporteren mislukt: ") + errorText(e));
        _setBezig(false);
        return;
    }
    DatabaseService *database = &m_db;
    // The workbook is written off the UI thread; the share sheet is opened on it.
    runInBackground(
        this, [database] { return PdfOpmaakExportService(*database).generateExcel(); },
        [this](const QString &path) {
            try {
                Platform::shareSheet().share(ShareRequest{{path}, QString(), QString()});
            } catch (const std::exception &e) {
                SnackBar::showError(this, QStringLiteral("Exporteren mislukt: ") + errorText(e));
            }
            _setBezig(false);
        },
        [this](std::exception_ptr error) {
            SnackBar::showError(this, QStringLiteral("Exporteren mislukt: ") + errorText(error));
            _setBezig(false);
        });
}

void PdfOpmaakPage::_importeerExcel()
{
    if (m_bezig || m_laden)
        return;
    QPointer<PdfOpmaakPage> self(this);
    std::optional<QString> path;
    try {
        path = Platform::fileDialogs().openFile(
            QStringLiteral("Importeren uit Excel"),
            {FileTypeGroup{QStringLiteral("Excel"), {QStringLiteral("xlsx")}}});
    } catch (const std::exception &e) {
        if (self)
            SnackBar::showError(this, QStringLiteral("Importeren mislukt: ") + errorText(e));
        return;
    }
    if (!self || !path)
        return;
    if (!path->toLower().endsWith(QLatin1String(".xlsx"))) {
        SnackBar::showError(this, QStringLiteral("Kies een Excel-bestand (.xlsx)."));
        return;
    }
    _setBezig(true);
    try {
        _slaAllesOp();
    } catch (const std::exception &e) {
        SnackBar::showError(this, QStringLiteral("Importeren mislukt: ") + errorText(e));
        _setBezig(false);
        return;
    }
    DatabaseService *database = &m_db;
    const QString chosen = *path;
    runInBackground(
        this, [database, chosen] { return PdfOpmaakExportService(*database).importExcel(chosen); },
        [this, self](const PdfOpmaakImportResultaat &resultaat) {
            _herlaad();
            _toonImportResultaat(resultaat.tekstenGewijzigd, resultaat.opmaakBijgewerkt);
            if (self)
                _setBezig(false);
        },
        [this](std::exception_ptr error) {
            // Part of the workbook may be stored already: what the fields and the settings show
            // is read again, so that nothing older is written over it later.
            _herlaad();
            SnackBar::showError(this, QStringLiteral("Importeren mislukt: ") + errorText(error));
            _setBezig(false);
        });
}

void PdfOpmaakPage::_herlaad()
{
    _dropControllers();
    _load();
    for (Kaart &kaart : m_kaarten) {
        if (kaart.expanded)
            _buildVelden(kaart);
    }
    _updateAll();
}

void PdfOpmaakPage::_toonImportResultaat(int tekstenGewijzigd, bool opmaakBijgewerkt)
{
    // On the heap: the page may close while the dialog waits, and takes the dialog with it.
    QPointer<QDialog> dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("importResultaat"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Import voltooid"));
    dialog->setModal(true);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 12);
    auto *heading = new QLabel(QStringLiteral("Import voltooid"), dialog);
    heading->setStyleSheet(QStringLiteral("QLabel { font-size: 20px; }"));
    layout->addWidget(heading);
    auto *text = new QLabel(QString::number(tekstenGewijzigd) + QStringLiteral(" tekst(en) gewijzigd.\n") +
                                (opmaakBijgewerkt ? QStringLiteral("Opmaak bijgewerkt.")
                                                  : QStringLiteral("Geen opmaak gevonden in het bestand.")),
                            dialog);
    text->setObjectName(QStringLiteral("importResultaatTekst"));
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("importResultaatOk"));
    ok->setProperty("variant", QStringLiteral("text"));
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog->exec();
}

void PdfOpmaakPage::_herstelOpmaak()
{
    QPointer<PdfOpmaakPage> self(this);
    const bool yes = _bevestig(
        QStringLiteral("Standaardopmaak herstellen"),
        QStringLiteral(
            "Kleuren, lettergroottes, marges, de onderdelen van het rapport, de titelpagina en alle vrije "
            "layouts worden teruggezet naar de standaard. Weet u het zeker?"));
    if (!self || !yes)
        return;
    m_opmaakTimer->stop();
    try {
        m_db.stores().reportSettings().resetPdfOpmaak();
        // Empty texts, the ZADUR logo shown, no white texts, locked, and the built-in geometry.
        m_db.stores().reportSettings().saveTitlePageLayoutDefaults(TitlePage(0));
    } catch (const std::exception &e) {
        showFailure(this, lcPdfOpmaak, "restoring the layout failed:", e);
        // What the database holds now is what the next change builds on, never the old
        // settings that the restore may already have removed.
        try {
            m_opmaak = m_db.stores().reportSettings().getPdfOpmaak();
        } catch (const std::exception &again) {
            qCWarning(lcPdfOpmaak) << "reading the layout settings failed:" << errorText(again);
            m_opmaak = PdfOpmaak();
        }
        _toonOpmaak();
        return;
    }
    m_opmaak = PdfOpmaak();
    _toonOpmaak();
}

void PdfOpmaakPage::_herstelAlleTeksten()
{
    QPointer<PdfOpmaakPage> self(this);
    const bool yes = _bevestig(
        QStringLiteral("Standaardteksten herstellen"),
        QStringLiteral(
            "Alle aangepaste PDF-teksten worden teruggezet naar de standaardtekst. Weet u het zeker?"));
    if (!self || !yes)
        return;
    const QStringList keys = m_timerOrder;
    for (const QString &sleutel : keys)
        _cancelTimer(sleutel);
    if (!guarded(this, lcPdfOpmaak,
                 "restoring the texts failed:", [&] { m_db.stores().reportSettings().resetPdfTeksten(); }))
        return;
    _dropControllers();
    m_teksten.clear();
    for (Kaart &kaart : m_kaarten) {
        if (kaart.expanded)
            _buildVelden(kaart);
    }
    _updateAll();
}

void PdfOpmaakPage::_dropControllers()
{
    for (Kaart &kaart : m_kaarten) {
        for (Veld &veld : kaart.velden)
            delete veld.box;
        kaart.velden.clear();
    }
}

// ---- Look-ups ----

PdfOpmaakPage::Kaart *PdfOpmaakPage::_kaartOf(const QString &groepNaam)
{
    for (Kaart &kaart : m_kaarten) {
        if (kaart.groep->groepNaam() == groepNaam)
            return &kaart;
    }
    return nullptr;
}

const PdfOpmaakPage::Kaart *PdfOpmaakPage::_kaartOf(const QString &groepNaam) const
{
    return const_cast<PdfOpmaakPage *>(this)->_kaartOf(groepNaam);
}

const PdfOpmaakPage::Veld *PdfOpmaakPage::_veldOf(const QString &sleutel) const
{
    for (const Kaart &kaart : m_kaarten) {
        for (const Veld &veld : kaart.velden) {
            if (veld.def->sleutel() == sleutel)
                return &veld;
        }
    }
    return nullptr;
}

CustomTextField *PdfOpmaakPage::field(const QString &sleutel) const
{
    const Veld *veld = _veldOf(sleutel);
    return veld ? veld->field : nullptr;
}

QLabel *PdfOpmaakPage::noteLabel(const QString &sleutel) const
{
    const Veld *veld = _veldOf(sleutel);
    return veld ? veld->note : nullptr;
}

QToolButton *PdfOpmaakPage::restoreButton(const QString &sleutel) const
{
    const Veld *veld = _veldOf(sleutel);
    return veld ? veld->restore : nullptr;
}

QFrame *PdfOpmaakPage::groupCard(const QString &groepNaam) const
{
    const Kaart *kaart = _kaartOf(groepNaam);
    return kaart ? kaart->card : nullptr;
}

QToolButton *PdfOpmaakPage::groupHeader(const QString &groepNaam) const
{
    const Kaart *kaart = _kaartOf(groepNaam);
    return kaart ? kaart->header : nullptr;
}

QString PdfOpmaakPage::groupSubtitle(const QString &groepNaam) const
{
    const Kaart *kaart = _kaartOf(groepNaam);
    return kaart ? kaart->subtitle->text() : QString();
}

bool PdfOpmaakPage::isGroupExpanded(const QString &groepNaam) const
{
    const Kaart *kaart = _kaartOf(groepNaam);
    return kaart && kaart->expanded;
}
