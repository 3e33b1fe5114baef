/*
 * Edits one block layout on a scaled canvas with draggable boxes and on one card per block, both
 * fed from the single settings value m_opmaak. Positions are fractions of the area, with x and y
 * at the block's centre. _load reads the settings and _build then creates the widgets. After that
 * a change replaces m_opmaak, _toon copies the new state into the widgets, and _bewaar starts the
 * save timer, for a drag only at its end. A save still waiting when the page goes is written by
 * the destructor.
 */
#include "screens/report_layout/pdf_layout_editor_page.h"

#include "models/pdf_layout_def.h"
#include "services/database/report_settings_store.h"
#include "services/database/stores.h"
#include "utils/errors.h"
#include "widgets/app_bar.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/draggable_resizable_item.h"
#include "widgets/guarded.h"
#include "widgets/position_size_row.h"
#include "widgets/screen_icons.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcPdfLayoutEditor, "rovelin.pdflayouteditor")

namespace {

// Milliseconds between the last change and the write; each further change starts the wait again.
constexpr int kBewaarPauze = 300;
constexpr double kMinBreedte = 0.04;
constexpr double kMinHoogte = 0.03;
// The widest the canvas is drawn: a page taller than wide, or an area wider than high.
constexpr int kStaandBreed = 460;
constexpr int kLiggendBreed = 620;
constexpr int kSchaduw = 4;

// The page or area, scaled: the notice colour or white, a thin grey border and a soft shadow.
// It reaches a little beyond the page on the right and at the bottom, so that the corner handle
// of a block against those edges can still be taken.
class LayoutCanvas : public QWidget
{
public:
    LayoutCanvas(QSize pagina, QWidget *parent) : QWidget(parent), m_pagina(pagina)
    {
        setObjectName(QStringLiteral("layoutCanvas"));
        setFixedSize(pagina +
                     QSize(DraggableResizableItem::kHandleReach, DraggableResizableItem::kHandleReach));
    }
    void setAchtergrond(const QColor &kleur)
    {
        // _toon calls this on every refresh, so also for each step of a drag; an unchanged colour
        // should not cost a repaint.
        if (kleur != m_achtergrond) {
            m_achtergrond = kleur;
            update();
        }
    }
    QColor achtergrond() const { return m_achtergrond; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRect pagina(QPoint(0, 0), m_pagina);
        p.fillRect(pagina, m_achtergrond);
        p.setPen(AppTheme::color(u"divider"));
        p.setBrush(Qt::NoBrush);
        // The half-pixel inset centres the one-pixel pen on whole pixels: on a page 460 wide the
        // vertical lines run at 0.5 and 459.5, both inside the page.
        p.drawRect(QRectF(pagina).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    QSize m_pagina;
    QColor m_achtergrond = Qt::white;
};

// The soft shadow around the canvas: a few fading outlines.
class CanvasLijst : public QWidget
{
public:
    CanvasLijst(QSize pagina, QWidget *parent) : QWidget(parent), m_pagina(pagina)
    {
        // Room for the shadow on both sides plus the reach of the corner handles. A parent clips
        // its children, so without the extra reach the strip that LayoutCanvas adds beyond the
        // page would be cut off again here.
        setFixedSize(pagina + QSize(2 * kSchaduw + DraggableResizableItem::kHandleReach,
                                    2 * kSchaduw + DraggableResizableItem::kHandleReach));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QRectF rand(0, 0, m_pagina.width() + 2 * kSchaduw, m_pagina.height() + 2 * kSchaduw);
        // The translucent rectangles are stacked from the largest to the smallest, so the shadow
        // darkens towards the page: the alpha runs 8, 13, 18, 23 while i goes from 4 to 1. The
        // extra 1 at top and bottom shifts the whole shadow one pixel down.
        for (int i = kSchaduw; i >= 1; --i) {
            p.setBrush(QColor(0, 0, 0, 8 + (kSchaduw - i) * 5));
            p.drawRoundedRect(
                rand.adjusted(kSchaduw - i, kSchaduw - i + 1, -(kSchaduw - i), -(kSchaduw - i) + 1), 3, 3);
        }
    }

private:
    QSize m_pagina;
};

// The box of one block on the canvas: its label, centred, semi-bold, at most two lines; blue
// while the layout is free, grey while it is not; the selected block with a darker, wider border.
class BlokVak : public QWidget
{
public:
    BlokVak(const QString &label, QWidget *parent) : QWidget(parent), m_label(label)
    {
        setObjectName(QStringLiteral("blokVak"));
        // Lets the mouse pass through to the DraggableResizableItem that this box is handed to,
        // which does the dragging and resizing.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setToestand(bool geselecteerd, bool vrij)
    {
        // Each refresh calls this for all blocks, while a drag usually leaves the state of the
        // others as it was; they then skip the repaint.
        if (geselecteerd == m_geselecteerd && vrij == m_vrij)
            return;
        m_geselecteerd = geselecteerd;
        m_vrij = vrij;
        update();
    }
    bool isGeselecteerd() const { return m_geselecteerd; }
    bool isVrij() const { return m_vrij; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor vul = m_vrij ? AppTheme::color(u"blue50", 220) : AppTheme::color(u"grey200", 220);
        const QColor rand =
            m_vrij ? (m_geselecteerd ? AppTheme::color(u"accentDark") : AppTheme::color(u"blue300"))
                   : (m_geselecteerd ? AppTheme::color(u"grey800") : AppTheme::color(u"grey400"));
        const QColor tekst = m_vrij ? AppTheme::color(u"accentDark") : AppTheme::color(u"grey700");
        const double dikte = m_geselecteerd ? 2 : 1.2;
        p.setBrush(vul);
        p.setPen(QPen(rand, dikte));
        // A pen is drawn half on either side of its line, so the outline is moved in by half the
        // width, 1 pixel for a selected block and 0.6 for another. Without that the widget's edge
        // would cut the border.
        p.drawRoundedRect(QRectF(rect()).adjusted(dikte / 2, dikte / 2, -dikte / 2, -dikte / 2), 3, 3);

        QFont font = p.font();
        // The text grows with the box, at 35% of its height and between 7 and 13 pixels: a box 30
        // high gives 10.5, cut off to 10.
        font.setPixelSize(int(std::clamp(0.35 * height(), 7.0, 13.0)));
        font.setWeight(QFont::DemiBold);
        p.setFont(font);
        p.setPen(tekst);
        const QRectF vak = QRectF(rect()).adjusted(3, 1, -3, -1);
        // At most two lines; what does not fit ends in an ellipsis.
        const QFontMetricsF maat(font);
        QTextLayout opmaak(m_label, font);
        QTextOption optie(Qt::AlignHCenter);
        optie.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        opmaak.setTextOption(optie);
        opmaak.beginLayout();
        QStringList regels;
        // The layout is used only to find where the lines break; the drawing is done from the
        // strings collected here. If text is left after the second line, that line is rebuilt from
        // its start to the end of the label and then elided, so that the ellipsis stands for all
        // of the rest.
        for (int i = 0; i < 2; ++i) {
            QTextLine regel = opmaak.createLine();
            if (!regel.isValid())
                break;
            regel.setLineWidth(vak.width());
            regels << m_label.mid(regel.textStart(), regel.textLength()).trimmed();
            if (i == 1 && regel.textStart() + regel.textLength() < m_label.size())
                regels.back() = maat.elidedText(m_label.mid(regel.textStart()), Qt::ElideRight, vak.width());
        }
        opmaak.endLayout();
        if (regels.size() == 1)
            regels.front() = maat.elidedText(regels.front(), Qt::ElideRight, vak.width());
        p.setClipRect(rect());
        p.drawText(vak, Qt::AlignCenter, regels.join(QLatin1Char('\n')));
    }

private:
    QString m_label;
    bool m_geselecteerd = false;
    bool m_vrij = false;
};

} // namespace

// After construction there is only the app bar, the idle save timer and a progress indicator. The
// canvas, the switches and the cards are still null until _build has run. For a key without a
// layout m_layout is null and the key itself serves as the title.
PdfLayoutEditorPage::PdfLayoutEditorPage(const QString &layoutSleutel, Stores &database, QWidget *parent)
    : QWidget(parent), m_db(database), m_sleutel(layoutSleutel), m_layout(pdfLayout(layoutSleutel))
{
    setObjectName(QStringLiteral("pdfLayoutEditorPage"));
    m_appBar = new AppBar(this);
    m_appBar->setTitle(m_layout ? m_layout->titel() : layoutSleutel);
    m_herstelActie = m_appBar->addIconAction(screenIcon(QStringLiteral("restore")),
                                             QStringLiteral("Standaardposities herstellen"));
    m_herstelActie->setObjectName(QStringLiteral("herstelPosities"));
    // There are no positions to reset before the settings are read; _build enables the action.
    m_herstelActie->setEnabled(false);
    connect(m_herstelActie, &QToolButton::clicked, this, &PdfLayoutEditorPage::_herstel);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(kBewaarPauze);
    // m_opmaak is read when the timer fires, not when it was started, so several changes in quick
    // succession end in one write of the latest state.
    connect(m_timer, &QTimer::timeout, this, [this] {
        guarded(this, lcPdfLayoutEditor,
                "storing the layout failed:", [&] { m_db.reportSettings().savePdfOpmaak(m_opmaak); });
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

    // The zero delay lets the constructor finish and control return to the event loop before the
    // settings are read. Because the page is the receiver, the call is dropped if the page is
    // destroyed first.
    QTimer::singleShot(0, this, &PdfLayoutEditorPage::_load);
}

// The timer is a child of the page and is deleted only by the base class destructors, so it can
// still be asked here. Since this may write, the Stores object behind m_db has to outlive the
// page.
PdfLayoutEditorPage::~PdfLayoutEditorPage()
{
    _slaOpNu();
}

bool PdfLayoutEditorPage::isSavePending() const
{
    return m_timer->isActive();
}

// The running timer is what marks a change as unsaved, so when it is idle there is nothing to
// write. It is stopped before the write so that its timeout does not store the same state a second
// time.
void PdfLayoutEditorPage::_slaOpNu()
{
    if (!m_timer->isActive())
        return;
    m_timer->stop();
    guarded(this, lcPdfLayoutEditor,
            "storing the layout failed:", [&] { m_db.reportSettings().savePdfOpmaak(m_opmaak); });
}

void PdfLayoutEditorPage::_load()
{
    // A key without a layout has nothing to edit: the page stays on its progress indicator.
    if (!m_layout)
        return;
    // Read into a local first: when reading fails, m_opmaak and m_laden keep their values and the
    // page stays on its progress indicator.
    PdfOpmaak opmaak;
    if (!guardedLoad(this, lcPdfLayoutEditor, "reading the layout settings failed:", [&] {
            opmaak = m_db.reportSettings().getPdfOpmaak();
        }))
        return;
    m_opmaak = opmaak;
    // Has to be cleared before _build, which ends with _toon; _toon returns at once while m_laden
    // is true and would leave the new widgets unfilled.
    m_laden = false;
    _build();
}

// Called once by _load, with m_layout known to be non-null and the settings in m_opmaak. The order
// inside matters: _canvas sets m_canvas and m_canvasMaat, which the draggable items need as their
// parent and scale.
void PdfLayoutEditorPage::_build()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("layoutEditorScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *outer = new QWidget;
    auto *centring = new QHBoxLayout(outer);
    centring->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget(outer);
    // At most 620 + 48 = 668 pixels wide. The stretch of 100 against 1 on either side gives the
    // content nearly all of a narrow window, while in a wide one the surplus goes to both sides
    // and keeps it centred.
    content->setMaximumWidth(kLiggendBreed + 2 * 24);
    centring->addStretch(1);
    centring->addWidget(content, 100);
    centring->addStretch(1);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);

    // "Vrije layout" with its explanation.
    auto *vrijRij = new QWidget(content);
    auto *vrijLayout = new QHBoxLayout(vrijRij);
    vrijLayout->setContentsMargins(0, 0, 0, 0);
    auto *vrijTeksten = new QVBoxLayout;
    vrijTeksten->setSpacing(2);
    auto *vrijTitel = new QLabel(QStringLiteral("Vrije layout"), vrijRij);
    vrijTitel->setStyleSheet(QStringLiteral("QLabel { font-size: 15px; }"));
    vrijTeksten->addWidget(vrijTitel);
    m_vrijUitleg = new QLabel(vrijRij);
    m_vrijUitleg->setObjectName(QStringLiteral("vrijUitleg"));
    m_vrijUitleg->setWordWrap(true);
    m_vrijUitleg->setStyleSheet(AppTheme::css(u"QLabel { font-size: 12px; color: @grey700; }"));
    vrijTeksten->addWidget(m_vrijUitleg);
    vrijLayout->addLayout(vrijTeksten, 1);
    m_vrijSchakelaar = new QCheckBox(vrijRij);
    m_vrijSchakelaar->setObjectName(QStringLiteral("vrijeLayout"));
    m_vrijSchakelaar->setAccessibleName(QStringLiteral("Vrije layout"));
    // clicked is sent for the user's own action and not for setChecked. With toggled, a refresh in
    // _toon that flips the box would come back into _zetVrij and start a save.
    connect(m_vrijSchakelaar, &QCheckBox::clicked, this, &PdfLayoutEditorPage::_zetVrij);
    vrijLayout->addWidget(m_vrijSchakelaar);
    column->addWidget(vrijRij);

    auto *omschrijving = new QLabel(m_layout->omschrijving(), content);
    omschrijving->setObjectName(QStringLiteral("layoutOmschrijving"));
    omschrijving->setWordWrap(true);
    omschrijving->setStyleSheet(AppTheme::css(u"QLabel { font-size: 12px; color: @textSecondary; }"));
    column->addWidget(omschrijving);

    _canvas(content);
    // The parent is the shadow frame that _canvas puts around the page. Adding m_canvas itself
    // would reparent it and take it out of that frame.
    column->addWidget(m_canvas->parentWidget(), 0, Qt::AlignHCenter);

    m_waarschuwing = new QLabel(content);
    m_waarschuwing->setObjectName(QStringLiteral("layoutWaarschuwing"));
    m_waarschuwing->setWordWrap(true);
    m_waarschuwing->setStyleSheet(AppTheme::css(u"QLabel { font-size: 12px; color: @orange900; background: "
                                                u"@orange50; border-radius: 8px; padding: 8px; }"));
    m_waarschuwing->hide();
    column->addWidget(m_waarschuwing);

    m_blokken.clear();
    m_blokken.reserve(m_layout->blokken().size());
    // The vector is filled completely before the next loop hands out references to its elements,
    // since a later push_back could move them.
    for (const PdfBlokDef &def : m_layout->blokken()) {
        Blok blok;
        blok.sleutel = def.sleutel();
        blok.label = def.label();
        m_blokken.push_back(blok);
    }
    for (Blok &blok : m_blokken) {
        // The callbacks capture this copy of the key and not the Blok, and look up the current
        // position at each step, so they also work from the latest values after a reset or a typed
        // change.
        const QString sleutel = blok.sleutel;
        const PdfBlokPositie p = _pos(sleutel);
        DraggableResizableItem::Callbacks callbacks;
        callbacks.onMove = [this, sleutel](double dx, double dy) {
            m_geselecteerd = sleutel;
            const PdfBlokPositie nu = _pos(sleutel);
            // dx and dy are in canvas pixels and are added to the position as it is now, so each
            // call counts as a step from the one before. On a canvas 620 wide, 31 pixels move x by
            // 0.05. _binnen then stops the block at the edge of the area.
            const PdfBlokPositie nieuw(nu.x() + dx / m_canvasMaat.width(),
                                       nu.y() + dy / m_canvasMaat.height(), nu.w(), nu.h(), nu.zichtbaar());
            _zet(sleutel, _binnen(nieuw), false);
        };
        callbacks.onResize = [this, sleutel](double dx, double dy) {
            m_geselecteerd = sleutel;
            _zet(sleutel, _vergroot(_pos(sleutel), dx / m_canvasMaat.width(), dy / m_canvasMaat.height()),
                 false);
        };
        // The steps of a drag pass opslaan as false and the timer is started only here, so a long
        // drag does not by itself cause writes halfway.
        callbacks.onMoveEnd = [this] { _bewaar(); };
        callbacks.onResizeEnd = [this] { _bewaar(); };
        blok.vak = new BlokVak(blok.label, nullptr);
        blok.item =
            new DraggableResizableItem(p.x(), p.y(), p.w(), p.h(), m_canvasMaat.width(),
                                       m_canvasMaat.height(), callbacks, !_vrij(), blok.vak, m_canvas);
        blok.item->setObjectName(QStringLiteral("blok_") + sleutel);
        column->addWidget(_blokRij(blok, content));
    }
    column->addStretch(1);

    scroll->setWidget(outer);
    m_body->addWidget(scroll);
    m_body->setCurrentWidget(scroll);
    m_herstelActie->setEnabled(true);
    // Has to come last: _toon uses the warning label and the item, box, card and row of each block
    // without testing them for null.
    _toon();
}

void PdfLayoutEditorPage::_canvas(QWidget *parent)
{
    const bool staand = m_layout->hoogte() > m_layout->breedte();
    const int breed = staand ? kStaandBreed : kLiggendBreed;
    // The width is fixed and the height follows from the layout's proportions: a page of 200 by
    // 300 is portrait, so it is drawn 460 wide and 690 high. A square area counts as landscape and
    // becomes 620 by 620. The layout's width must not be zero.
    const int hoog = int(std::lround(breed * m_layout->hoogte() / m_layout->breedte()));
    m_canvasMaat = QSize(breed, hoog);
    auto *lijst = new CanvasLijst(m_canvasMaat, parent);
    auto *canvas = new LayoutCanvas(m_canvasMaat, lijst);
    canvas->move(kSchaduw, kSchaduw);
    m_canvas = canvas;
}

// Creates the card of one block and stores the card, its checkbox and its number row in blok,
// where _toon and the lookups find them. The reference is used only during the call; the handlers
// below keep the key instead.
QFrame *PdfLayoutEditorPage::_blokRij(Blok &blok, QWidget *parent)
{
    const QString sleutel = blok.sleutel;
    blok.kaart = new QFrame(parent);
    blok.kaart->setObjectName(QStringLiteral("blokKaart"));
    blok.kaart->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(blok.kaart);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(6);
    auto *kop = new QHBoxLayout;
    auto *label = new QLabel(blok.label, blok.kaart);
    label->setStyleSheet(QStringLiteral("QLabel { font-weight: 600; }"));
    kop->addWidget(label, 1);
    blok.zichtbaar = new QCheckBox(blok.kaart);
    blok.zichtbaar->setObjectName(QStringLiteral("blokZichtbaar"));
    blok.zichtbaar->setAccessibleName(blok.label + QStringLiteral(" zichtbaar"));
    // Only the visibility changes. The position and size are passed on as they are, so a block
    // that is hidden and shown again returns to the same place.
    connect(blok.zichtbaar, &QCheckBox::clicked, this, [this, sleutel](bool aan) {
        const PdfBlokPositie p = _pos(sleutel);
        _zet(sleutel, PdfBlokPositie(p.x(), p.y(), p.w(), p.h(), aan));
    });
    kop->addWidget(blok.zichtbaar);
    column->addLayout(kop);
    const PdfBlokPositie p = _pos(sleutel);
    blok.rij = new PositionSizeRow(
        QStringLiteral("Positie"), p.x(), p.y(), p.w(), p.h(), !_vrij(),
        [this, sleutel](double x, double y, double w, double h) {
            // The row reports only four numbers, so the visibility has to be taken from the
            // current settings. The numbers go through _binnen, and the refresh in _zet writes the
            // result back into the row, which may then differ from what was typed.
            const bool zichtbaar = _pos(sleutel).zichtbaar();
            _zet(sleutel, _binnen(PdfBlokPositie(x, y, w, h, zichtbaar)));
        },
        blok.kaart);
    column->addWidget(blok.rij);
    return blok.kaart;
}

// The size is limited first because the range of the centre depends on it. With w at most 1, w / 2
// never exceeds 1 - w / 2, which std::clamp requires. A block with x 0.95 and w 0.2 ends at x 0.9,
// its right edge on 1; a block of full width can only have x 0.5.
PdfBlokPositie PdfLayoutEditorPage::_binnen(const PdfBlokPositie &p)
{
    const double w = std::clamp(p.w(), kMinBreedte, 1.0);
    const double h = std::clamp(p.h(), kMinHoogte, 1.0);
    const double x = std::clamp(p.x(), w / 2, 1 - w / 2);
    const double y = std::clamp(p.y(), h / 2, 1 - h / 2);
    return PdfBlokPositie(x, y, w, h, p.zichtbaar());
}

PdfBlokPositie PdfLayoutEditorPage::_vergroot(const PdfBlokPositie &positie, double dw, double dh)
{
    // Example of a block that is first brought inside: with x 1.1 and w 0.24 its left edge is at
    // 0.98, which leaves 0.02 and so less than 0.04. _binnen moves the centre to 0.88 and the left
    // edge to 0.76, after which the clamp below has a valid range.
    PdfBlokPositie p = positie;
    // Too far right or down for the smallest block: inside first, never a range with its ends swapped.
    if (1 - (p.x() - p.w() / 2) < kMinBreedte || 1 - (p.y() - p.h() / 2) < kMinHoogte)
        p = _binnen(p);
    // Because x and y are the centre, holding the top-left corner still means that the centre
    // moves by half of the growth. With x 0.5, w 0.2 and dw 0.1, the left edge stays at 0.4, w
    // becomes 0.3 and x becomes 0.55.
    const double links = p.x() - p.w() / 2;
    const double boven = p.y() - p.h() / 2;
    const double w = std::clamp(p.w() + dw, kMinBreedte, 1 - links);
    const double h = std::clamp(p.h() + dh, kMinHoogte, 1 - boven);
    return PdfBlokPositie(links + w / 2, boven + h / 2, w, h, p.zichtbaar());
}

PdfBlokPositie PdfLayoutEditorPage::_pos(const QString &blok) const
{
    return m_opmaak.positie(m_sleutel, blok);
}

bool PdfLayoutEditorPage::_vrij() const
{
    return m_opmaak.isVrij(m_sleutel);
}

// Replaces m_opmaak by a copy with the new position and refreshes at once. The assignment has to
// come before _toon, which reads everything back from m_opmaak. The position is stored as given,
// so callers that need it inside the area pass it through _binnen or _vergroot first.
void PdfLayoutEditorPage::_zet(const QString &blok, const PdfBlokPositie &positie, bool opslaan)
{
    m_opmaak = m_opmaak.metPositie(m_sleutel, blok, positie);
    _toon();
    if (opslaan)
        _bewaar();
}

void PdfLayoutEditorPage::_bewaar()
{
    m_timer->start(); // restarts a pending one
}

void PdfLayoutEditorPage::_zetVrij(bool aan)
{
    if (m_laden)
        return;
    // Works on a copy of the list and touches only this layout's key, so the other free layouts
    // stay in it. Removing the key before adding it keeps it in the list at most once, also when
    // the layout was already free.
    QStringList vrij = m_opmaak.vrijeLayouts();
    vrij.removeAll(m_sleutel);
    if (aan)
        vrij << m_sleutel;
    PdfOpmaakChanges c;
    c.vrijeLayouts = vrij;
    m_opmaak = m_opmaak.copyWith(c);
    _toon();
    _bewaar();
}

void PdfLayoutEditorPage::_herstel()
{
    if (m_laden)
        return;
    // The question keeps handling events while it waits for an answer, and the page may be
    // destroyed in that time. self is then null, which has to be tested before any member is used.
    QPointer<PdfLayoutEditorPage> self(this);
    const bool yes = ConfirmDialog::ask(
        this, QStringLiteral("Standaardposities herstellen"),
        QStringLiteral(
            "Alle blokken van deze layout worden teruggezet naar hun standaardpositie en weer zichtbaar "
            "gemaakt."),
        QStringLiteral("Herstellen"), QStringLiteral("Annuleren"), ConfirmDialog::Kind::Destructive);
    if (!self || !yes)
        return;
    m_opmaak = m_opmaak.zonderPosities(m_sleutel);
    _toon();
    _bewaar();
}

QStringList PdfLayoutEditorPage::_waarschuwingen(const PdfLayoutDef &layout, const PdfOpmaak &opmaak)
{
    struct Vak
    {
        QString label;
        QRectF rect;
    };
    std::vector<Vak> vakken;
    for (const PdfBlokDef &def : layout.blokken()) {
        const PdfBlokPositie p = opmaak.positie(layout.sleutel(), def.sleutel());
        // Turns the centre into the top-left corner that QRectF needs: x 0.5 with w 0.2 starts at
        // 0.4. Hidden blocks are left out, so they cause no warning of either kind.
        if (p.zichtbaar())
            vakken.push_back({def.label(), QRectF(p.x() - p.w() / 2, p.y() - p.h() / 2, p.w(), p.h())});
    }
    const QString vlak = layout.sleutel().startsWith(QLatin1String("melding")) ? QStringLiteral("de pagina")
                                                                               : QStringLiteral("het vlak");
    // A thousandth of the area is rounding, not an overlap.
    constexpr double kMarge = 0.001;
    const QRectF heel(0, 0, 1, 1);
    QStringList uit;
    // The area is widened by the margin on all sides, so a right edge at 1.0005 still counts as
    // inside. The two-argument arg fills both places in one pass, so a label that itself contains
    // "%2" is not filled in again.
    for (const Vak &v : vakken)
        if (!heel.adjusted(-kMarge, -kMarge, kMarge, kMarge).contains(v.rect))
            uit << QStringLiteral("\u201c%1\u201d valt deels buiten %2 en wordt daar afgesneden.")
                       .arg(v.label, vlak);
    // Starting j after i gives each pair once, with j the later block in definition order and so
    // the one named as lying on top.
    for (size_t i = 0; i < vakken.size(); ++i)
        for (size_t j = i + 1; j < vakken.size(); ++j) {
            const QRectF samen = vakken[i].rect.intersected(vakken[j].rect);
            // Both directions must exceed the margin. If one block ends at 0.5 and its neighbour
            // starts at 0.4995, they share a strip of only 0.0005 and are not reported, however
            // high that strip is.
            if (samen.width() > kMarge && samen.height() > kMarge)
                uit << QStringLiteral("\u201c%1\u201d overlapt \u201c%2\u201d: in de PDF ligt \u201c%1\u201d "
                                      "eroverheen en dekt dat deel af.")
                           .arg(vakken[j].label, vakken[i].label);
        }
    return uit;
}

// Copies the state of m_opmaak into all widgets and changes no settings itself. It runs for each
// step of a drag, so what it calls should be cheap when nothing has changed.
void PdfLayoutEditorPage::_toon()
{
    if (m_laden || !m_canvas)
        return;
    const bool vrij = _vrij();
    m_vrijSchakelaar->setChecked(vrij);
    m_vrijUitleg->setText(
        vrij ? QStringLiteral("De blokken staan in de PDF op de positie hieronder. Past de inhoud "
                              "niet in een blok, dan wordt die verkleind.")
             : QStringLiteral("Uit: de PDF gebruikt de vaste standaardopmaak. Zet aan om de "
                              "blokken te verplaatsen."));
    // The positions count only while the layout is free, so with the switch off there is nothing
    // to warn about and the label is hidden.
    const QStringList waarschuwingen = vrij ? _waarschuwingen(*m_layout, m_opmaak) : QStringList();
    m_waarschuwing->setText(waarschuwingen.join(QLatin1Char('\n')));
    m_waarschuwing->setVisible(!waarschuwingen.isEmpty());
    // The cast holds because _canvas is the one place that sets m_canvas, and it stores a
    // LayoutCanvas there. The top byte of the colour is its alpha; filling it makes the colour
    // opaque whatever was stored in it.
    static_cast<LayoutCanvas *>(m_canvas)->setAchtergrond(
        m_sleutel.startsWith(QLatin1String("melding"))
            ? QColor::fromRgb(m_opmaak.meldingKleur() | 0xFF000000u)
            : QColor(Qt::white));
    const QColor tint = [] {
        QColor c = AppTheme::colors().primaryContainer;
        c.setAlpha(110);
        return c;
    }();
    for (Blok &blok : m_blokken) {
        const PdfBlokPositie p = _pos(blok.sleutel);
        // m_geselecteerd is set by the move and resize callbacks. Editing a block through its card
        // leaves the selection where it was.
        const bool gekozen = blok.sleutel == m_geselecteerd;
        // This also goes to the block being dragged, so its box takes the limited position and not
        // the one the mouse asked for.
        blok.item->setGeometryFractions(p.x(), p.y(), p.w(), p.h(), m_canvasMaat.width(),
                                        m_canvasMaat.height());
        blok.item->setLocked(!vrij);
        blok.item->setVisible(p.zichtbaar());
        static_cast<BlokVak *>(blok.vak)->setToestand(gekozen, vrij);
        blok.zichtbaar->setChecked(p.zichtbaar());
        blok.zichtbaar->setEnabled(vrij);
        blok.rij->setValues(p.x(), p.y(), p.w(), p.h());
        blok.rij->setLocked(!vrij);
        blok.rij->setVisible(p.zichtbaar());
        // Restyled only when the selection changes: a style sheet costs more than a drag step should.
        const QVariant getint = blok.kaart->property("gekozen");
        if (!getint.isValid() || getint.toBool() != gekozen) {
            blok.kaart->setProperty("gekozen", gekozen);
            blok.kaart->setStyleSheet(
                AppTheme::css(
                    u"QFrame#blokKaart { border: 1px solid @divider; border-radius: 12px; background: %1; }")
                    .arg(gekozen ? QStringLiteral("rgba(%1, %2, %3, %4)")
                                       .arg(tint.red())
                                       .arg(tint.green())
                                       .arg(tint.blue())
                                       .arg(tint.alpha())
                                 : QStringLiteral("transparent")));
        }
    }
}

// Searches by key and gives null for an unknown key, and also before _build has filled m_blokken.
// The three lookups below behave the same.
DraggableResizableItem *PdfLayoutEditorPage::item(const QString &blok) const
{
    for (const Blok &b : m_blokken) {
        if (b.sleutel == blok)
            return b.item;
    }
    return nullptr;
}

QFrame *PdfLayoutEditorPage::card(const QString &blok) const
{
    for (const Blok &b : m_blokken) {
        if (b.sleutel == blok)
            return b.kaart;
    }
    return nullptr;
}

QCheckBox *PdfLayoutEditorPage::visibleSwitch(const QString &blok) const
{
    for (const Blok &b : m_blokken) {
        if (b.sleutel == blok)
            return b.zichtbaar;
    }
    return nullptr;
}

// The row of a hidden block is found too, since _toon only hides the widget and does not remove
// it.
PositionSizeRow *PdfLayoutEditorPage::positionRow(const QString &blok) const
{
    for (const Blok &b : m_blokken) {
        if (b.sleutel == blok)
            return b.rij;
    }
    return nullptr;
}
