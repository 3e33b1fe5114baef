/*
 * Builds a page that shows the texts of the register as editable fields and stores what the user
 * changes. The constructor builds the widgets and then loads the stored texts into m_teksten. From
 * then on edits, searches and restores change that map, the search term or a group's open flag,
 * and end in _refresh, which derives the visible state from them. An edit passes through _wijzig
 * to a timer for its key, and the text is written when that timer runs out. Restoring cancels the
 * timers involved before it writes, and the destructor writes what is still waiting.
 */
#include "screens/fire_alarm/brandmeld_standaard_page.h"

#include "data/bmi_tekst_register.h"
#include "data/bmi_teksten.h"
#include "l10n/count_text.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/custom_text_field.h"
#include "widgets/guarded.h"
#include "widgets/screen_icons.h"
#include "widgets/search_escape.h"
#include "widgets/widget_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcBrandmeldTeksten, "rovelin.brandmeld.teksten")

namespace {

const QColor kOranje = AppTheme::color(u"warning");

} // namespace

// One input of a text with its "Aangepast" note and its restore button.
struct BrandmeldStandaardPage::Invoer
{
    // Points into the register, so the entry must stay at its address for as long as the page
    // exists. The widgets below belong to their Qt parents.
    const BmiTekstDef *def = nullptr;
    QWidget *row = nullptr;
    CustomTextField *field = nullptr;
    QLabel *note = nullptr;
    QToolButton *herstel = nullptr;
};

// One register group: a header that opens and closes its body; the inputs are made when the body
// is first shown.
struct BrandmeldStandaardPage::Groep
{
    const BmiTekstGroep *groep = nullptr;
    QWidget *card = nullptr;
    QPushButton *header = nullptr;
    QLabel *subtitle = nullptr;
    QWidget *body = nullptr;
    QVBoxLayout *bodyLayout = nullptr;
    // What the user or the search asked for. The body also needs a match to be shown, so this can
    // be true while the card is hidden.
    bool open = false;
    // Stays empty until _ensureInputs fills it, and being empty is the sign that the inputs still
    // have to be made.
    std::vector<Invoer> invoer;
};

BrandmeldStandaardPage::BrandmeldStandaardPage(Stores &database, QWidget *parent)
    : QWidget(parent), m_db(database)
{
    // _load selects a page of m_stack and fills labels, so the widgets must exist before it runs.
    _buildUi();
    _load();
}

BrandmeldStandaardPage::~BrandmeldStandaardPage()
{
    // Runs before the base class deletes the child widgets, so the inputs can still be asked for
    // their text.
    _flushPending();
}

// Writes the texts whose timer is still waiting, without the rest of the delay. A key whose timer
// has run out has already left m_timers and is not written a second time.
void BrandmeldStandaardPage::_flushPending()
{
    // What is still pending is written now, from the input's current text.
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        it.value()->stop();
        // The map supplies the text when the key has no input.
        QString text = m_teksten.value(it.key());
        if (CustomTextField *field = input(it.key()))
            text = field->text();
        guarded(this, lcBrandmeldTeksten,
                "Tekst niet opgeslagen:", [&] { m_db.reportSettings().saveBrandmeldTekst(it.key(), text); });
        it.value()->deleteLater();
    }
    m_timers.clear();
}

void BrandmeldStandaardPage::_buildUi()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar = new AppBar(this);
    m_appBar->setTitle(QStringLiteral("Standaard brandmeldinstallaties"));
    m_herstelAlles = m_appBar->addIconAction(screenIcon(QStringLiteral("refresh")),
                                             QStringLiteral("Alle standaardteksten herstellen"));
    m_herstelAlles->setObjectName(QStringLiteral("herstelAlles"));
    // _refresh enables it once the texts are loaded and at least one of them is changed.
    m_herstelAlles->setEnabled(false);
    connect(m_herstelAlles, &QToolButton::clicked, this, [this] { _herstelAlles(); });
    layout->addWidget(m_appBar);

    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack, 1);
    auto *loading = new QWidget(m_stack);
    (new QVBoxLayout(loading))->addWidget(new BusySpinner(loading), 0, Qt::AlignCenter);
    // The order of adding fixes the page numbers that _load uses: 0 is waiting, 1 is the error
    // with its retry button, 2 holds the texts.
    m_stack->addWidget(loading);

    auto *error = new QWidget(m_stack);
    auto *errorColumn = new QVBoxLayout(error);
    errorColumn->addStretch(1);
    m_errorText = new QLabel(error);
    m_errorText->setWordWrap(true);
    m_errorText->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(m_errorText);
    auto *retry = new QPushButton(QStringLiteral("Opnieuw proberen"), error);
    retry->setObjectName(QStringLiteral("opnieuw"));
    connect(retry, &QPushButton::clicked, this, [this] { _load(); });
    errorColumn->addWidget(retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch(1);
    m_stack->addWidget(error);

    auto *scroll = new QScrollArea(m_stack);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    auto *uitleg = new QLabel(
        QStringLiteral("Deze teksten worden gebruikt in het invulscherm en de PDF van het Rapport van "
                       "Onderhoud brandmeldinstallaties. Wijzigingen worden direct opgeslagen en gelden "
                       "voor alle inspecties. Een leeg veld gebruikt de standaardtekst."),
        body);
    uitleg->setWordWrap(true);
    uitleg->setStyleSheet(AppTheme::css(u"color: @textSecondary; font-size: 12px;"));
    column->addWidget(uitleg);
    CustomTextField::Config zoek;
    zoek.label = QStringLiteral("Zoek in teksten");
    zoek.hint = QStringLiteral("Zoek in teksten");
    auto *icon = new QLabel;
    icon->setPixmap(widgetIcon(QStringLiteral("search")).pixmap(20, 20));
    zoek.suffixIcon = icon;
    zoek.onChanged = [this](const QString &text) { setZoekterm(text); };
    auto *zoekveld = new CustomTextField(zoek, body);
    zoekveld->setObjectName(QStringLiteral("zoekveld"));
    column->addWidget(zoekveld);
    leaveSearchOnEscape(zoekveld->lineEdit(), nullptr);
    m_count = new QLabel(body);
    m_count->setObjectName(QStringLiteral("aangepastTelling"));
    m_count->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(kOranje.name()));
    column->addWidget(m_count);

    m_groupsLayout = new QVBoxLayout;
    m_groupsLayout->setSpacing(8);
    column->addLayout(m_groupsLayout);
    column->addStretch(1);
    for (const BmiTekstGroep &groep : bmiTekstRegister()) {
        auto g = std::make_unique<Groep>();
        g->groep = &groep;
        g->card = new QFrame(body);
        g->card->setObjectName(QStringLiteral("groepKaart"));
        // The selector names the card, so the border is not also drawn around the labels inside
        // it, which are frames too.
        g->card->setStyleSheet(
            AppTheme::css(u"#groepKaart { border: 1px solid @divider; border-radius: 10px; }"));
        auto *cardLayout = new QVBoxLayout(g->card);
        cardLayout->setContentsMargins(0, 0, 0, 0);
        g->header = new QPushButton(g->card);
        g->header->setObjectName(QStringLiteral("groepKop"));
        g->header->setFlat(true);
        g->header->setCursor(Qt::PointingHandCursor);
        g->header->setStyleSheet(
            QStringLiteral("QPushButton#groepKop { text-align: left; padding: 10px 14px; }"));
        auto *headerLayout = new QVBoxLayout(g->header);
        headerLayout->setContentsMargins(14, 8, 14, 8);
        auto *titel = new QLabel(groep.titel, g->header);
        QFont font = titel->font();
        font.setWeight(QFont::DemiBold);
        titel->setFont(font);
        // Without this the label would take the click, and the button beneath it would not open
        // the group.
        titel->setAttribute(Qt::WA_TransparentForMouseEvents);
        g->subtitle = new QLabel(g->header);
        g->subtitle->setStyleSheet(AppTheme::css(u"color: @textSecondary; font-size: 12px;"));
        g->subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
        headerLayout->addWidget(titel);
        headerLayout->addWidget(g->subtitle);
        // The button has no text of its own and does not size itself by the labels laid out in it,
        // so the height for two lines is set here.
        g->header->setMinimumHeight(56);
        cardLayout->addWidget(g->header);
        g->body = new QWidget(g->card);
        g->bodyLayout = new QVBoxLayout(g->body);
        g->bodyLayout->setContentsMargins(14, 0, 14, 12);
        g->body->hide();
        cardLayout->addWidget(g->body);
        // The click finds its group by title, so titles must be unique: isGroupOpen reads the
        // first match, while setGroupOpen sets all matches.
        const QString title = groep.titel;
        connect(g->header, &QPushButton::clicked, this,
                [this, title] { setGroupOpen(title, !isGroupOpen(title)); });
        m_groupsLayout->addWidget(g->card);
        m_groepen.push_back(std::move(g));
    }
    scroll->setWidget(body);
    m_stack->addWidget(scroll);
}

void BrandmeldStandaardPage::_load()
{
    try {
        // A throw here leaves m_teksten as it was, and the page goes to the error with its retry
        // button.
        m_teksten = m_db.reportSettings().getBrandmeldTeksten().overrides();
    } catch (const std::exception &e) {
        // Inputs shown on the defaults could overwrite stored texts: none are shown.
        m_loadError = QStringLiteral("De teksten konden niet worden geladen: ") + errorText(e);
        m_errorText->setText(m_loadError);
        m_stack->setCurrentIndex(1);
        return;
    }
    m_loadError.clear();
    // True means not loaded yet. It stays true after a failed load, so isLoaded() turns true only
    // when a load, perhaps a retry, succeeds.
    m_laden = false;
    m_stack->setCurrentIndex(2);
    _refresh();
}

bool BrandmeldStandaardPage::_isAangepast(const BmiTekstDef &def) const
{
    // m_teksten may hold a key that does not count as changed, for instance after the user types
    // the default back or leaves only spaces. The comparison with the default is exact, so the
    // default with one extra space at the end does count.
    const auto it = m_teksten.constFind(def.sleutel);
    return it != m_teksten.constEnd() && !it->trimmed().isEmpty() && *it != def.standaard;
}

int BrandmeldStandaardPage::aangepastCount() const
{
    // Goes through the register and not through m_teksten, so a stored key that the register does
    // not know is left out of the count.
    int count = 0;
    for (const BmiTekstGroep &groep : bmiTekstRegister())
        for (const BmiTekstDef &def : groep.teksten)
            count += _isAangepast(def) ? 1 : 0;
    return count;
}

// Looks, ignoring case, in the label, the default and the text in m_teksten. The default is
// searched even when it has been replaced, so a changed text is still found by its original words.
// The group title is not searched.
bool BrandmeldStandaardPage::_past(const BmiTekstDef &def) const
{
    if (m_zoekterm.isEmpty())
        return true;
    const QString term = m_zoekterm.toLower();
    const auto it = m_teksten.constFind(def.sleutel);
    return def.label.toLower().contains(term) || def.standaard.toLower().contains(term) ||
           (it != m_teksten.constEnd() && it->toLower().contains(term));
}

void BrandmeldStandaardPage::setZoekterm(const QString &text)
{
    const QString term = text.trimmed();
    // Only the change between no search and a search touches the open flags. From "" to "merk"
    // opens all groups, from "merk" to "merken" leaves a group the user closed by hand closed, and
    // clearing the term closes them all. A term of only spaces counts as no search.
    const bool wasActive = !m_zoekterm.isEmpty();
    m_zoekterm = term;
    // Sections open while a search is active and close when it is cleared.
    if (wasActive != !term.isEmpty())
        for (auto &g : m_groepen)
            g->open = !term.isEmpty();
    _refresh();
}

QStringList BrandmeldStandaardPage::shownGroups() const
{
    QStringList out;
    // isHidden tells whether the card itself was hidden by _refresh. isVisible would also be false
    // while the page is not on screen.
    for (const auto &g : m_groepen)
        if (!g->card->isHidden())
            out << g->groep->titel;
    return out;
}

bool BrandmeldStandaardPage::isGroupOpen(const QString &titel) const
{
    for (const auto &g : m_groepen)
        if (g->groep->titel == titel)
            return g->open;
    return false;
}

void BrandmeldStandaardPage::setGroupOpen(const QString &titel, bool open)
{
    for (auto &g : m_groepen)
        if (g->groep->titel == titel)
            g->open = open;
    _refresh();
}

QString BrandmeldStandaardPage::groupSubtitle(const QString &titel) const
{
    for (const auto &g : m_groepen)
        if (g->groep->titel == titel)
            return g->subtitle->text();
    return {};
}

// Returns null for an unknown key and for a key whose group has no inputs yet, so callers must
// test the result.
CustomTextField *BrandmeldStandaardPage::input(const QString &sleutel) const
{
    for (const auto &g : m_groepen)
        for (const Invoer &i : g->invoer)
            if (i.def->sleutel == sleutel)
                return i.field;
    return nullptr;
}

QWidget *BrandmeldStandaardPage::aangepastNote(const QString &sleutel) const
{
    for (const auto &g : m_groepen)
        for (const Invoer &i : g->invoer)
            if (i.def->sleutel == sleutel)
                return i.note;
    return nullptr;
}

QToolButton *BrandmeldStandaardPage::herstelButton(const QString &sleutel) const
{
    for (const auto &g : m_groepen)
        for (const Invoer &i : g->invoer)
            if (i.def->sleutel == sleutel)
                return i.herstel;
    return nullptr;
}

// Makes the inputs of a group once. Later calls return at once, which keeps the fields, with their
// cursor and text, through the many calls of _refresh.
void BrandmeldStandaardPage::_ensureInputs(Groep &groep)
{
    if (!groep.invoer.empty())
        return;
    groep.invoer.reserve(groep.groep->teksten.size());
    for (const BmiTekstDef &def : groep.groep->teksten) {
        Invoer invoer;
        invoer.def = &def;
        invoer.row = new QWidget(groep.body);
        auto *column = new QVBoxLayout(invoer.row);
        column->setContentsMargins(0, 4, 0, 4);
        column->setSpacing(2);
        CustomTextField::Config config;
        config.label = def.label;
        // A stored text that is blank or equal to the default shows the default, so the field is
        // filled with the text that is in force.
        config.text = _isAangepast(def) ? m_teksten.value(def.sleutel) : def.standaard;
        if (def.meerregelig()) {
            config.maxLines = 10;
            config.keyboardType = CustomTextField::KeyboardType::Multiline;
        }
        // The callbacks keep the address of the register entry, which stays valid after this loop
        // has ended.
        const BmiTekstDef *defPtr = &def;
        config.onChanged = [this, defPtr](const QString &text) { _wijzig(*defPtr, text); };
        invoer.field = new CustomTextField(config, invoer.row);
        invoer.field->setObjectName(QStringLiteral("tekst_") + def.sleutel);
        column->addWidget(invoer.field);
        auto *marks = new QHBoxLayout;
        invoer.note = new QLabel(QStringLiteral("Aangepast"), invoer.row);
        invoer.note->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(kOranje.name()));
        marks->addWidget(invoer.note);
        marks->addStretch(1);
        invoer.herstel = new QToolButton(invoer.row);
        invoer.herstel->setIcon(screenIcon(QStringLiteral("refresh")));
        invoer.herstel->setToolTip(QStringLiteral("Standaardtekst herstellen"));
        invoer.herstel->setAutoRaise(true);
        connect(invoer.herstel, &QToolButton::clicked, this, [this, defPtr] { _herstel(*defPtr); });
        marks->addWidget(invoer.herstel);
        column->addLayout(marks);
        groep.bodyLayout->addWidget(invoer.row);
        groep.invoer.push_back(invoer);
    }
}

// Brings the widgets in line with m_teksten, the search term and the open flags. It may be called
// after any change of these, and it only adds inputs, never removes them.
void BrandmeldStandaardPage::_refresh()
{
    const int count = aangepastCount();
    m_herstelAlles->setEnabled(!m_laden && count > 0);
    m_count->setVisible(count > 0);
    m_count->setText(QStringLiteral("%1 tekst(en) aangepast").arg(count));
    for (auto &g : m_groepen) {
        int n = 0;
        int m = 0;
        bool matches = false;
        for (const BmiTekstDef &def : g->groep->teksten) {
            ++n;
            m += _isAangepast(def) ? 1 : 0;
            matches = matches || _past(def);
        }
        // The counts cover the whole group, also during a search: with 12 texts of which 2 are
        // changed, the 2 stays in the subtitle even if one text matches.
        g->subtitle->setText(m > 0 ? countText(n, QStringLiteral("tekst"), QStringLiteral("teksten")) +
                                         QStringLiteral(" · %1 aangepast").arg(m)
                                   : countText(n, QStringLiteral("tekst"), QStringLiteral("teksten")));
        g->card->setVisible(matches);
        // Must come before the loop over the inputs, so that newly made rows get their visibility
        // in this same pass.
        if (matches && g->open)
            _ensureInputs(*g);
        g->body->setVisible(matches && g->open);
        for (Invoer &invoer : g->invoer) {
            const bool aangepast = _isAangepast(*invoer.def);
            invoer.row->setVisible(_past(*invoer.def));
            invoer.note->setVisible(aangepast);
            invoer.herstel->setVisible(aangepast);
        }
    }
}

void BrandmeldStandaardPage::_wijzig(const BmiTekstDef &def, const QString &text)
{
    // The map is updated at once and only the write waits, so the mark and the counts follow the
    // typing.
    m_teksten.insert(def.sleutel, text);
    _refresh();
    QTimer *timer = m_timers.value(def.sleutel);
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        timer->setInterval(500);
        const QString sleutel = def.sleutel;
        // The timer leaves the map first, so a later change makes a new one. It is deleted later
        // because it is still emitting. The text is looked up now and not captured, so the newest
        // one is written.
        connect(timer, &QTimer::timeout, this, [this, sleutel] {
            QTimer *done = m_timers.take(sleutel);
            if (done)
                done->deleteLater();
            guarded(this, lcBrandmeldTeksten, "Tekst niet opgeslagen:", [&] {
                m_db.reportSettings().saveBrandmeldTekst(sleutel, m_teksten.value(sleutel));
            });
        });
        m_timers.insert(def.sleutel, timer);
    }
    // Starting a running timer begins its 500 ms again: changes at 0, 200 and 400 ms give one
    // write at 900 ms.
    timer->start();
}

void BrandmeldStandaardPage::_herstel(const BmiTekstDef &def)
{
    // The waiting write for this key is cancelled, since the restore below writes by itself
    // without delay.
    if (QTimer *timer = m_timers.take(def.sleutel)) {
        timer->stop();
        timer->deleteLater();
    }
    if (CustomTextField *field = input(def.sleutel))
        field->setText(def.standaard);
    // Comes after setText, so the key is gone from the map even if the field reports the new text
    // through _wijzig.
    m_teksten.remove(def.sleutel);
    _refresh();
    guarded(this, lcBrandmeldTeksten, "Standaardtekst niet hersteld:", [&] {
        m_db.reportSettings().saveBrandmeldTekst(def.sleutel, QString());
    });
}

void BrandmeldStandaardPage::_herstelAlles()
{
    const bool yes =
        ConfirmDialog::ask(this, QStringLiteral("Standaardteksten herstellen"),
                           QStringLiteral("Alle aangepaste teksten van brandmeldinstallaties worden "
                                          "teruggezet naar de standaardtekst. Weet u het zeker?"),
                           QStringLiteral("Herstellen"), QStringLiteral("Annuleren"));
    if (!yes)
        return;
    // Pending texts are dropped: they would overwrite the restored defaults.
    for (QTimer *timer : std::as_const(m_timers)) {
        timer->stop();
        timer->deleteLater();
    }
    m_timers.clear();
    if (!guarded(this, lcBrandmeldTeksten,
                 "Standaardteksten niet hersteld:", [&] { m_db.reportSettings().resetBrandmeldTeksten(); }))
        return;
    // The map and the inputs change only after the store has been reset. If that fails, the page
    // keeps showing the changed texts.
    m_teksten.clear();
    for (auto &g : m_groepen)
        for (Invoer &invoer : g->invoer)
            invoer.field->setText(invoer.def->standaard);
    _refresh();
}
