// The editor's control panel: colouring, scale, thermal parameters, tools, isotherms and spots.
#include "screens/thermography/flir_editor_controls.h"

#include "screens/thermography/flir_editor_labels.h"
#include "screens/thermography/flir_editor_support.h"

#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/screen_icons.h"
#include "widgets/snack_bar.h"
#include "widgets/widget_icons.h"
#include "widgets/zoom_pan_view.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <cmath>

using namespace flireditor;

// ---- control panel ----

FlirEditorControls::FlirEditorControls(const FlirEditorState *state, QWidget *parent)
    : QScrollArea(parent), m_state(state)
{
    QScrollArea *scroll = this;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *panel = new QWidget(scroll);
    panel->setObjectName(QStringLiteral("flirControlPanel"));
    panel->setStyleSheet(AppTheme::css(u"#flirControlPanel { background: @coolGrey50; }"));
    m_sectionsLayout = new QVBoxLayout(panel);
    m_sectionsLayout->setContentsMargins(4, 8, 4, 8);
    m_sectionsLayout->setSpacing(8);
    // Each section gets a builder, not a finished widget, so its content exists only while it is
    // open. Sections passed true run their builder right here and read the state during
    // construction, which works because the initialiser list has already set m_state; the state
    // object must therefore be usable before the panel is made.
    m_sectionsLayout->addWidget(
        _buildSection(QStringLiteral("Kleurpalet"), true, [this] { return _buildPaletteSelector(); }));
    m_sectionsLayout->addWidget(
        _buildSection(QStringLiteral("Kleurverdeling"), false, [this] { return _buildColorDistSelector(); }));
    m_sectionsLayout->addWidget(
        _buildSection(QStringLiteral("Temperatuurschaal"), true, [this] { return _buildScaleControls(); }));
    m_sectionsLayout->addWidget(_buildSection(QStringLiteral("Thermische parameters"), false,
                                              [this] { return _buildParamsControls(); }));
    m_sectionsLayout->addWidget(
        _buildSection(QStringLiteral("Meetgereedschap"), false, [this] { return _buildMeasurementTools(); }));
    m_sectionsLayout->addWidget(
        _buildSection(QStringLiteral("Isothermen"), false, [this] { return _buildIsothermControls(); }));
    m_sectionsLayout->addWidget(
        _buildSection(QStringLiteral("Meetpunten"), false, [this] { return _buildSpotList(); }));
    // The resizable scroll area lets the panel grow to the viewport height; the stretch takes what
    // is left over, so the cards stay together at the top.
    m_sectionsLayout->addStretch(1);
    scroll->setWidget(panel);
}

// Makes the card and records it in m_sections with open still false, then opens it through
// setSectionOpen() if asked. The entry has to be appended first, because setSectionOpen() finds
// sections there by header text. That text is the key: titles must stay unique, and renaming one
// means renaming it wherever it is looked up.
QWidget *FlirEditorControls::_buildSection(const QString &title, bool open,
                                           std::function<QWidget *()> content)
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("section_") + title);
    card->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: white; border-radius: 8px; }").arg(card->objectName()));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(6, 4, 6, 6);
    auto *header = new QToolButton(card);
    header->setText(title);
    header->setFont(pointFont(13, true));
    header->setCheckable(true);
    header->setChecked(open);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    header->setAutoRaise(true);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(header);
    auto *body = new QWidget(card);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(body);
    m_sections.append(Section{card, header, body, std::move(content), false});
    // Connected after the initial setChecked() above, so that call does not reach the slot; the
    // explicit opening below is what builds the first content.
    connect(header, &QToolButton::toggled, this, [this, title](bool on) { setSectionOpen(title, on); });
    if (open)
        setSectionOpen(title, true);
    return card;
}

// Finds the card by its title; null when no section carries it.
QWidget *FlirEditorControls::section(const QString &title) const
{
    for (const Section &s : m_sections)
        if (s.header->text() == title)
            return s.card;
    return nullptr;
}

// An unknown title answers false, the same as a closed section.
bool FlirEditorControls::sectionOpen(const QString &title) const
{
    for (const Section &s : m_sections)
        if (s.header->text() == title)
            return s.open;
    return false;
}

// Serves both a click on a header and calls from code. A section already in the wanted state is
// skipped, so opening an open one keeps its widgets and whatever was typed in them. Otherwise the
// old content is destroyed and, on opening, the stored builder makes new content from the current
// state.
void FlirEditorControls::setSectionOpen(const QString &title, bool open)
{
    for (Section &s : m_sections) {
        if (s.header->text() != title || s.open == open)
            continue;
        s.open = open;
        {
            // The check is set without its toggled signal, which would enter this method again
            // while the section is half changed.
            const QSignalBlocker block(s.header);
            s.header->setChecked(open);
        }
        s.header->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        // A closed section drops its content; opening starts it afresh.
        const QList<QWidget *> old = s.body->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        // Deleted at once, and with them go their connections to the state, since the builders use
        // these widgets as connection context. Only direct children are collected: each takes its
        // own descendants along, so listing those too would leave dangling pointers in the list.
        for (QWidget *w : old)
            delete w;
        // The isotherm entries live in members, not only in the widgets, so they are reset
        // separately, and before the builder below reads them. Type 60, close and reopen, and the
        // field shows 40 again.
        if (title == QStringLiteral("Isothermen")) {
            m_isoType = FlirIsothermType::above;
            m_isoFirst = QStringLiteral("40");
            m_isoSecond = QStringLiteral("45");
        }
        if (open) {
            QWidget *content = s.content();
            content->setParent(s.body);
            s.body->layout()->addWidget(content);
        }
    }
}

// A click only reports the chosen palette; this class does not change the state itself. The check
// mark is set again from the state on every changed(), so a choice that the state does not take
// over is corrected at the next change.
QWidget *FlirEditorControls::_buildPaletteSelector()
{
    auto *box = new QWidget;
    auto *flow = new QGridLayout(box);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacing(4);
    auto *group = new QButtonGroup(box);
    group->setExclusive(true);
    int i = 0;
    for (FlirPalette palette : flirPalettes()) {
        QPushButton *chip = choiceChip(flirPaletteLabel(palette), palette == m_state->_palette());
        chip->setObjectName(QStringLiteral("palette_") + flirPaletteName(palette));
        group->addButton(chip);
        // Fills two columns row by row: the third chip, i = 2, lands in row 1, column 0.
        flow->addWidget(chip, i / 2, i % 2);
        ++i;
        connect(chip, &QPushButton::clicked, this, [this, palette] { emit paletteChosen(palette); });
        connect(m_state, &FlirEditorState::changed, chip, [this, chip, palette] {
            // An exclusive group refuses to uncheck its checked button, so the old chip lets go
            // only when the new palette's chip is checked. The order in which the chips hear of
            // the change therefore does not matter.
            const QSignalBlocker block(chip);
            chip->setChecked(m_state->_palette() == palette);
        });
    }
    return box;
}

// Same arrangement as the palette chips: clicks go out as colorDistChosen, and the checks follow
// the state.
QWidget *FlirEditorControls::_buildColorDistSelector()
{
    auto *box = new QWidget;
    auto *flow = new QGridLayout(box);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacing(4);
    auto *group = new QButtonGroup(box);
    group->setExclusive(true);
    int i = 0;
    for (FlirColorDist dist : flirColorDists()) {
        QPushButton *chip = choiceChip(flirColorDistLabel(dist), dist == m_state->_colorDist());
        chip->setObjectName(QStringLiteral("dist_") + flirColorDistName(dist));
        group->addButton(chip);
        flow->addWidget(chip, i / 2, i % 2);
        ++i;
        connect(chip, &QPushButton::clicked, this, [this, dist] { emit colorDistChosen(dist); });
        connect(m_state, &FlirEditorState::changed, chip, [this, chip, dist] {
            const QSignalBlocker block(chip);
            chip->setChecked(m_state->_colorDist() == dist);
        });
    }
    return box;
}

// Offers one range in two forms, its ends (min and max) and its width and centre (span and level).
// Neither form is stored here: each slider move is sent out as a signal, and update() recomputes
// all four rows from the state's minimum and maximum. With 10 and 30 in the state, span and level
// both show 20.
QWidget *FlirEditorControls::_buildScaleControls()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto *manual = new QCheckBox(QStringLiteral("Handmatige schaal"), box);
    manual->setObjectName(QStringLiteral("manualScale"));
    manual->setChecked(m_state->_manualScale());
    connect(manual, &QCheckBox::toggled, this, [this](bool on) { emit manualScaleSet(on); });
    column->addWidget(manual);

    struct Row
    {
        QWidget *row;
        RealSlider *slider;
        QLabel *value;
    };
    auto makeRow = [&](const QString &name, double from, double to) {
        auto *row = new QWidget(box);
        row->setObjectName(QStringLiteral("scaleRow_") + name);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(label(name, 11, row));
        auto *slider = new RealSlider(from, to, 0.1);
        slider->setMinimumWidth(40);
        slider->setObjectName(QStringLiteral("slider_") + name);
        slider->setParent(row);
        h->addWidget(slider, 1);
        QLabel *value = label(QString(), 11, row, false, true);
        value->setObjectName(QStringLiteral("value_") + name);
        value->setMinimumWidth(50);
        h->addWidget(value);
        column->addWidget(row);
        return Row{row, slider, value};
    };
    const Row minRow = makeRow(QStringLiteral("Min:"), -40, 150);
    const Row maxRow = makeRow(QStringLiteral("Max:"), -40, 150);
    // The upper bound 190 is the full distance from -40 to 150, so every range the min and max
    // sliders can make fits; the lower bound keeps the span above zero.
    const Row spanRow = makeRow(QStringLiteral("Span:"), 0.5, 190);
    const Row levelRow = makeRow(QStringLiteral("Level:"), -40, 150);

    // The end that is not being moved comes from the state, not from its slider, so the signal
    // carries just one new value.
    connect(minRow.slider, &QSlider::valueChanged, this,
            [this, s = minRow.slider] { emit scaleSet(s->real(), m_state->_scaleMax()); });
    connect(maxRow.slider, &QSlider::valueChanged, this,
            [this, s = maxRow.slider] { emit scaleSet(m_state->_scaleMin(), s->real()); });
    // Changing the span keeps the centre: from 10 and 30, a span of 10 is sent with level 20,
    // which describes 15 to 25.
    connect(spanRow.slider, &QSlider::valueChanged, this, [this, s = spanRow.slider] {
        emit spanLevelSet(s->real(), (m_state->_scaleMin() + m_state->_scaleMax()) / 2);
    });
    // Changing the level keeps the width: from 10 and 30, a level of 25 is sent with span 20,
    // which describes 15 to 35.
    connect(levelRow.slider, &QSlider::valueChanged, this, [this, s = levelRow.slider] {
        emit spanLevelSet(m_state->_scaleMax() - m_state->_scaleMin(), s->real());
    });
    // valueChanged comes for each step of a drag, sliderReleased once at its end. The separate
    // signal lets the receiver tell a range still moving from one that has been let go.
    for (QSlider *s : {static_cast<QSlider *>(minRow.slider), static_cast<QSlider *>(maxRow.slider),
                       static_cast<QSlider *>(spanRow.slider), static_cast<QSlider *>(levelRow.slider)})
        connect(s, &QSlider::sliderReleased, this, [this] { emit scaleReleased(); });

    // Captures the rows by value because the locals are gone when the state changes later; the
    // widgets they point to belong to box, which is also the connection's context, so the calls
    // stop when the section closes.
    auto update = [this, manual, minRow, maxRow, spanRow, levelRow] {
        const double low = m_state->_scaleMin(), high = m_state->_scaleMax();
        {
            // Without the blocker, a change coming from the state would go straight back out as
            // manualScaleSet, as if the user had ticked the box.
            const QSignalBlocker block(manual);
            manual->setChecked(m_state->_manualScale());
        }
        // Only the min and max rows depend on the manual setting; span and level stay visible and
        // usable in both modes.
        minRow.row->setVisible(m_state->_manualScale());
        maxRow.row->setVisible(m_state->_manualScale());
        minRow.slider->setReal(low);
        maxRow.slider->setReal(high);
        minRow.value->setText(degrees(low, 0));
        maxRow.value->setText(degrees(high, 0));
        spanRow.slider->setReal(high - low);
        spanRow.value->setText(degrees(high - low, 1));
        levelRow.slider->setReal((low + high) / 2);
        levelRow.value->setText(degrees((low + high) / 2, 1));
    };
    connect(m_state, &FlirEditorState::changed, box, update);
    update();
    return box;
}

// One loop builds the four parameter rows, and each row knows its value only by its field index
// into the array that values() returns. That order must match the arguments of paramsSet; swapping
// two entries in one place would send a distance as an emissivity without any compile error.
QWidget *FlirEditorControls::_buildParamsControls()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    struct Param
    {
        QString name;
        double from, to;
        int decimals;
        int field; // the place among emissivity, distance, reflected temperature and humidity
    };
    // The decimals affect only the text beside the slider. All four sliders are made with the same
    // 0.01 step, so a humidity of 50.4 is shown as 50 while the value itself keeps its fraction.
    const QList<Param> params = {
        {QStringLiteral("Emissiviteit"), 0.01, 1, 2, 0},
        {QStringLiteral("Afstand (m)"), 0.1, 100, 1, 1},
        {QStringLiteral("Geref. temp. (°C)"), -40, 150, 0, 2},
        {QStringLiteral("Luchtvocht. (%)"), 0, 100, 0, 3},
    };
    // Reads the state at the moment of the call, so the copies held by the connections below do
    // not work with old numbers.
    auto values = [this] {
        return std::array<double, 4>{m_state->_emissivity(), m_state->_distance(), m_state->_reflectedTemp(),
                                     m_state->_humidity()};
    };
    for (const Param &param : params) {
        auto *row = new QWidget(box);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        QLabel *name = label(param.name, 11, row);
        name->setFixedWidth(120);
        h->addWidget(name);
        auto *slider = new RealSlider(param.from, param.to, 0.01);
        slider->setMinimumWidth(60);
        slider->setObjectName(QStringLiteral("param_") + param.name);
        slider->setParent(row);
        h->addWidget(slider, 1);
        QLabel *value = label(QString(), 11, row, false, true);
        value->setObjectName(QStringLiteral("paramValue_") + param.name);
        value->setFixedWidth(45);
        h->addWidget(value);
        column->addWidget(row);
        const auto field = param.field;
        // The signal carries all four values, so the three untouched ones are filled in from the
        // state. With 0.95, 1, 20 and 50 there, moving the distance to 2.5 sends 0.95, 2.5, 20 and
        // 50.
        connect(slider, &QSlider::valueChanged, this, [this, slider, field, values] {
            std::array<double, 4> now = values();
            now[size_t(field)] = slider->real();
            emit paramsSet(now[0], now[1], now[2], now[3]);
        });
        auto update = [slider, value, field, values, decimals = param.decimals] {
            slider->setReal(values()[size_t(field)]);
            value->setText(QString::number(values()[size_t(field)], 'f', decimals));
        };
        connect(m_state, &FlirEditorState::changed, row, update);
        update();
    }
    auto *apply = new QPushButton(screenIcon(QStringLiteral("refresh")), QStringLiteral("Toepassen"), box);
    apply->setObjectName(QStringLiteral("applyParams"));
    apply->setMinimumHeight(36);
    apply->setFont(pointFont(12));
    // Inside a QDialog a push button is auto-default, and Enter in a text field could then press
    // it.
    apply->setAutoDefault(false);
    // Carries no values: the sliders have already reported theirs through paramsSet, and this only
    // asks for them to be applied.
    connect(apply, &QPushButton::clicked, this, [this] { emit paramsApplyRequested(); });
    column->addWidget(apply);
    return box;
}

// The tool is a mode kept in the state; the panel shows and requests it, while the click on the
// image is handled elsewhere. MeasurementTool::none has a chip of its own, so leaving a tool is an
// ordinary choice and the exclusive group does not need an unchecked condition.
QWidget *FlirEditorControls::_buildMeasurementTools()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    QLabel *hint = label(QStringLiteral("Klik op de afbeelding na het selecteren van een tool."), 11, box);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: grey;"));
    column->addWidget(hint);
    auto *row = new QHBoxLayout;
    auto *group = new QButtonGroup(box);
    group->setExclusive(true);
    const QList<std::tuple<MeasurementTool, QString, QIcon>> tools = {
        {MeasurementTool::none, QStringLiteral("Temperatuur"), screenIcon(QStringLiteral("visibility"))},
        {MeasurementTool::spot, QStringLiteral("Spot"), widgetIcon(QStringLiteral("location_pin"))},
        {MeasurementTool::maxArea, QStringLiteral("Max 8×8"), screenIcon(QStringLiteral("crop_square"))},
    };
    for (const auto &[tool, text, icon] : tools) {
        QPushButton *chip = choiceChip(text, tool == m_state->_tool(), icon);
        chip->setObjectName(QStringLiteral("tool_") + text);
        group->addButton(chip);
        row->addWidget(chip);
        // The init capture makes a copy of the structured binding, which a plain capture does not
        // allow before C++20 and which would otherwise end with this loop pass.
        connect(chip, &QPushButton::clicked, this, [this, tool = tool] { emit toolChosen(tool); });
        connect(m_state, &FlirEditorState::changed, chip, [this, chip, tool = tool] {
            const QSignalBlocker block(chip);
            chip->setChecked(m_state->_tool() == tool);
        });
    }
    row->addStretch(1);
    column->addLayout(row);
    return box;
}

// Edits a draft isotherm that lives in m_isoType, m_isoFirst and m_isoSecond, not in the editor
// state, so nothing here listens to changed(). Widgets write to those members and the add button
// reads them, which makes the members the single source when the request is sent.
QWidget *FlirEditorControls::_buildIsothermControls()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto *segments = new QHBoxLayout;
    auto *group = new QButtonGroup(box);
    group->setExclusive(true);
    const QList<std::pair<FlirIsothermType, QString>> types = {
        {FlirIsothermType::above, QStringLiteral("Boven")},
        {FlirIsothermType::below, QStringLiteral("Onder")},
        {FlirIsothermType::interval, QStringLiteral("Interval")}};
    auto *firstLabel = label(QString(), 11, box);
    auto *first = new QLineEdit(m_isoFirst, box);
    first->setObjectName(QStringLiteral("isoFirst"));
    auto *secondLabel = label(QStringLiteral("Max °C"), 11, box);
    auto *second = new QLineEdit(m_isoSecond, box);
    second->setObjectName(QStringLiteral("isoSecond"));
    // Two limits are needed only for an interval; for the other types the second field is hidden
    // but keeps its text, so switching back to the interval shows it again.
    auto update = [this, firstLabel, secondLabel, second] {
        const bool interval = m_isoType == FlirIsothermType::interval;
        firstLabel->setText(interval ? QStringLiteral("Min °C") : QStringLiteral("Temp °C"));
        secondLabel->setVisible(interval);
        second->setVisible(interval);
    };
    for (const auto &[type, text] : types) {
        QPushButton *segment = choiceChip(text, type == m_isoType);
        segment->setObjectName(QStringLiteral("iso_") + text);
        group->addButton(segment);
        segments->addWidget(segment);
        connect(segment, &QPushButton::clicked, box, [this, type = type, update] {
            m_isoType = type;
            update();
        });
    }
    column->addLayout(segments);
    auto *fields = new QHBoxLayout;
    fields->addWidget(firstLabel);
    fields->addWidget(first);
    fields->addWidget(secondLabel);
    fields->addWidget(second);
    column->addLayout(fields);
    connect(first, &QLineEdit::textChanged, box, [this](const QString &t) { m_isoFirst = t; });
    connect(second, &QLineEdit::textChanged, box, [this](const QString &t) { m_isoSecond = t; });
    auto *add = new QPushButton(screenIcon(QStringLiteral("add")), QStringLiteral("Isotherm toevoegen"), box);
    add->setObjectName(QStringLiteral("addIsotherm"));
    add->setMinimumHeight(36);
    add->setFont(pointFont(12));
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this] {
        bool ok = false;
        // Parsed with the C locale so that the decimal point works whatever the system language: "
        // 40.5 " gives 40.5. An empty or unreadable first value ends the click without a signal.
        const double t1 = QLocale::c().toDouble(m_isoFirst.trimmed(), &ok);
        if (!ok)
            return;
        // Stays empty for the types with one limit, whatever the hidden field holds: above with 40
        // and a leftover 45 is sent as 40 and nothing.
        std::optional<double> t2;
        if (m_isoType == FlirIsothermType::interval) {
            bool ok2 = false;
            const double v = QLocale::c().toDouble(m_isoSecond.trimmed(), &ok2);
            if (ok2)
                t2 = v;
        }
        emit isothermRequested(m_isoType, t1, t2);
    });
    column->addWidget(add);
    update();
    return box;
}

// Shows a card per spot of the latest result. The state's changed() also fires for matters that
// leave the spots alone, so rebuild() first compares a signature of them and keeps the cards when
// it is equal; otherwise half-typed coordinates and the focus would be lost at each such change.
QWidget *FlirEditorControls::_buildSpotList()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    // A computed signature is either empty or starts with "spot_", so "-" matches none and the
    // first call builds even an empty list. It is shared because the connection holds a copy of
    // the lambda, and both copies must see the last signature.
    auto signature = std::make_shared<QString>(QStringLiteral("-"));
    auto rebuild = [this, box, column, signature] {
        const std::optional<IrbridgeResult> &result = m_state->_result();
        QString now;
        if (result)
            for (const FlirSpot &s : result->spots)
                now += QStringLiteral("spot_%1_%2_%3|%4|%5;")
                           .arg(s.id())
                           .arg(s.x())
                           .arg(s.y())
                           .arg(s.temperature())
                           .arg(s.state());
        if (now == *signature)
            return;
        *signature = now;
        // takeAt() hands over the layout item, and deleting an item does not delete its widget, so
        // both are deleted here.
        while (QLayoutItem *item = column->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (!result || result->spots.isEmpty()) {
            QLabel *none = label(QStringLiteral("Geen meetpunten beschikbaar."), 12, box);
            none->setStyleSheet(QStringLiteral("color: grey;"));
            column->addWidget(none);
            return;
        }
        // Highest valid pixel index, 319 for a width of 320. A size below 1 gives 0, which keeps
        // the upper bound of std::clamp from falling under its lower bound.
        const qint64 maxX = result->width < 1 ? 0 : result->width - 1;
        const qint64 maxY = result->height < 1 ? 0 : result->height - 1;
        for (const FlirSpot &spot : result->spots) {
            auto *card = new QFrame(box);
            card->setObjectName(QStringLiteral("spot_%1_%2_%3").arg(spot.id()).arg(spot.x()).arg(spot.y()));
            // The rule names this one card because QLabel is a QFrame too: a bare QFrame selector
            // would draw the border around the labels inside it as well.
            card->setStyleSheet(
                QStringLiteral("QFrame#%1 { background: white; border: 1px solid rgba(25,118,210,60); "
                               "border-radius: 10px; }")
                    .arg(card->objectName()));
            auto *cardColumn = new QVBoxLayout(card);
            auto *top = new QHBoxLayout;
            QLabel *badge = label(QString::number(spot.id()), 10, card, true);
            badge->setFixedSize(24, 24);
            badge->setAlignment(Qt::AlignCenter);
            badge->setStyleSheet(
                AppTheme::css(u"color: @accent; background: rgba(25,118,210,30); border-radius: 12px;"));
            top->addWidget(badge);
            top->addWidget(
                label(spot.label().isEmpty() ? QStringLiteral("Sp%1").arg(spot.id()) : spot.label(), 12,
                      card),
                1);
            top->addWidget(label(degrees(spot.temperature(), 2), 12, card, true, true));
            auto *remove = new QToolButton(card);
            remove->setObjectName(QStringLiteral("removeSpot"));
            remove->setIcon(screenIcon(QStringLiteral("delete"), AppTheme::color(u"red600")));
            remove->setToolTip(QStringLiteral("Spot verwijderen"));
            // Copied because spot refers into the current result, which can be replaced before the
            // button is clicked.
            const qint64 id = spot.id();
            connect(remove, &QToolButton::clicked, this, [this, id] { emit spotRemoveRequested(id); });
            top->addWidget(remove);
            cardColumn->addLayout(top);
            // Collects what must be locked while a command is busy. A spot that is not valid gets
            // no coordinate fields, but can still be removed.
            QList<QWidget *> busyControls{remove};
            if (spot.isValid()) {
                QLabel *where =
                    label(QStringLiteral("Huidige positie: x=%1, y=%2").arg(spot.x()).arg(spot.y()), 11, card,
                          false, true);
                where->setStyleSheet(QStringLiteral("color: grey;"));
                cardColumn->addWidget(where);
                auto *fields = new QHBoxLayout;
                auto *xField = new QLineEdit(QString::number(spot.x()), card);
                xField->setObjectName(QStringLiteral("spotX"));
                xField->setPlaceholderText(QStringLiteral("x"));
                auto *yField = new QLineEdit(QString::number(spot.y()), card);
                yField->setObjectName(QStringLiteral("spotY"));
                yField->setPlaceholderText(QStringLiteral("y"));
                auto *apply = new QPushButton(QStringLiteral("Pas toe"), card);
                apply->setObjectName(QStringLiteral("applySpot"));
                apply->setAutoDefault(false);
                fields->addWidget(xField);
                fields->addWidget(yField);
                fields->addWidget(apply);
                cardColumn->addLayout(fields);
                // Accepts whole numbers only; an empty field or "12.5" shows the message and sends
                // nothing. Numbers outside the image are moved to its edge: in a 320 by 240 image,
                // 400 and -5 become 319 and 0. The fields are rewritten first, so they show what
                // is actually requested.
                auto applyCoordinates = [this, id, xField, yField, maxX, maxY] {
                    bool okX = false, okY = false;
                    const qint64 x = xField->text().trimmed().toLongLong(&okX);
                    const qint64 y = yField->text().trimmed().toLongLong(&okY);
                    if (!okX || !okY) {
                        SnackBar::show(this, QStringLiteral("Voer geldige gehele x- en y-waarden in."),
                                       std::chrono::seconds(4));
                        return;
                    }
                    const qint64 cx = std::clamp<qint64>(x, 0, maxX);
                    const qint64 cy = std::clamp<qint64>(y, 0, maxY);
                    xField->setText(QString::number(cx));
                    yField->setText(QString::number(cy));
                    emit spotMoveRequested(id, cx, cy);
                };
                // The button and Enter in either field share one handler. The card is the context,
                // so the handler goes away with the fields it points to.
                connect(apply, &QPushButton::clicked, card, applyCoordinates);
                connect(xField, &QLineEdit::returnPressed, card, applyCoordinates);
                connect(yField, &QLineEdit::returnPressed, card, applyCoordinates);
                busyControls << xField << yField << apply;
            }
            for (QWidget *control : busyControls) {
                // Set directly as well as on changed(): rebuild() often runs inside that very
                // signal, and a connection made during an emission is not called for it, so a new
                // card would otherwise miss the current busy state.
                control->setEnabled(!m_state->_busy());
                connect(m_state, &FlirEditorState::changed, control,
                        [this, control] { control->setEnabled(!m_state->_busy()); });
            }
            column->addWidget(card);
        }
    };
    connect(m_state, &FlirEditorState::changed, box, rebuild);
    rebuild();
    return box;
}
