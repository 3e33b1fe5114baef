/*
 * Runs the thermal image editor as a modal, frameless window and turns the session into either a
 * result or nothing. The dialog owns one state object; signals from the image panel and the
 * control panel go into its slots, and its changed signal comes back to refresh the title bar and
 * the image panel. Saving and discarding both end by closing the state and then finishing exec()
 * through QDialog, and a state that is already closed makes both return early. The state's busy
 * flag holds back closing: it disables the two buttons and stops Escape.
 */
#include "screens/thermography/flir_editor_dialog.h"

#include "screens/thermography/flir_editor_controls.h"
#include "screens/thermography/flir_editor_image_panel.h"
#include "screens/thermography/flir_editor_support.h"
#include "screens/thermography/flir_image_canvas.h"
#include "widgets/app_theme.h"
#include "widgets/busy_spinner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/screen_icons.h"
#include "widgets/widget_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

using namespace flireditor;

// The parent is the top-level window of the context, not the context itself, so the geometry taken
// below is that of the whole window. Without a context the editor fills the available area of the
// screen.
FlirEditorDialog::FlirEditorDialog(QWidget *context, const QString &radiometricPath,
                                   const FlirEditorOptions &options)
    : QDialog(context ? context->window() : nullptr)
{
    setObjectName(QStringLiteral("flirEditorDialog"));
    setWindowTitle(QStringLiteral("FLIR Editor"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    if (QWidget *window = parentWidget()) {
        setGeometry(window->geometry());
        window->installEventFilter(this); // keeps filling the window when it moves or resizes
    } else if (QScreen *screen = this->screen())
        setGeometry(screen->availableGeometry());

    m_state = new FlirEditorState(radiometricPath, options, this);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(_buildTitleBar());
    // Connected only after the title bar exists, because _refresh() uses its buttons, label and
    // spinner without testing them for null.
    connect(m_state, &FlirEditorState::changed, this, &FlirEditorDialog::_refresh);
    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    m_imagePanel = new FlirEditorImagePanel(m_state, this);
    connect(m_state, &FlirEditorState::changed, m_imagePanel, &FlirEditorImagePanel::refresh);
    body->addWidget(m_imagePanel, 1);
    m_controls = new FlirEditorControls(m_state, this);
    m_controls->setFixedWidth(340);
    body->addWidget(m_controls);
    root->addLayout(body, 1);
    _connectPanels();
    // Both calls come last: start() may report a failed opening at once through refresh(), and
    // that reaches the widgets only when they are built and connected.
    m_state->refresh();
    m_state->start();
}

FlirEditorDialog::~FlirEditorDialog()
{
    // The children are still alive here, as ~QWidget deletes them later. After saving or
    // discarding the state is already closed and this does nothing; it matters when the parent
    // window takes the dialog down in the middle of a session.
    m_state->close();
}

std::optional<FlirEditorResult> FlirEditorDialog::show(QWidget *context, const QString &radiometricPath,
                                                       const FlirEditorOptions &options)
{
    // On the heap: the context may go while the editor is open and takes its children with it;
    // exec() then returns and nothing is applied.
    QPointer<FlirEditorDialog> dialog = new FlirEditorDialog(context, radiometricPath, options);
    dialog->exec();
    if (!dialog)
        return std::nullopt;
    // This is the class's own result(), which hides the integer QDialog::result(). It has to be
    // copied out before the dialog is deleted.
    std::optional<FlirEditorResult> result = dialog->result();
    delete dialog.data();
    return result;
}

// What the panels ask for goes to the state; the markers follow the state's spots.
void FlirEditorDialog::_connectPanels()
{
    FlirEditorState *state = m_state;
    connect(m_imagePanel, &FlirEditorImagePanel::imageTapped, state, &FlirEditorState::_onImageTap);
    FlirImageCanvas *canvas = m_imagePanel->canvas();
    // A drag runs through start, moveBy and drop; the state listens to the drag's dropped signal
    // and turns it into a move command.
    connect(canvas, &FlirImageCanvas::dragStarted, state->drag(), &FlirSpotDrag::start);
    connect(canvas, &FlirImageCanvas::draggedBy, state->drag(), &FlirSpotDrag::moveBy);
    connect(canvas, &FlirImageCanvas::dragEnded, state->drag(), &FlirSpotDrag::drop);
    connect(state, &FlirEditorState::markersChanged, canvas, &FlirImageCanvas::rebuildMarkers);

    FlirEditorControls *controls = m_controls;
    connect(controls, &FlirEditorControls::paletteChosen, state, &FlirEditorState::_onPaletteChanged);
    connect(controls, &FlirEditorControls::colorDistChosen, state, &FlirEditorState::_onColorDistChanged);
    connect(controls, &FlirEditorControls::manualScaleSet, state, &FlirEditorState::setManualScale);
    // setScale and _setSpanLevel only store values, so dragging a slider queues no rendering. The
    // rendering follows from scaleReleased below; paramsSet and paramsApplyRequested split storing
    // and applying in the same way.
    connect(controls, &FlirEditorControls::scaleSet, state, &FlirEditorState::setScale);
    connect(controls, &FlirEditorControls::spanLevelSet, state, &FlirEditorState::_setSpanLevel);
    connect(controls, &FlirEditorControls::scaleReleased, state, &FlirEditorState::_onScaleChanged);
    connect(controls, &FlirEditorControls::paramsSet, state, &FlirEditorState::setParams);
    connect(controls, &FlirEditorControls::paramsApplyRequested, state, &FlirEditorState::_onParamsApply);
    connect(controls, &FlirEditorControls::toolChosen, state, &FlirEditorState::setTool);
    connect(controls, &FlirEditorControls::isothermRequested, state, &FlirEditorState::_onAddIsotherm);
    connect(controls, &FlirEditorControls::spotMoveRequested, state, &FlirEditorState::_onMoveSpot);
    connect(controls, &FlirEditorControls::spotRemoveRequested, state, &FlirEditorState::_onRemoveSpot);
}

QWidget *FlirEditorDialog::_buildTitleBar()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("flirEditorTitleBar"));
    bar->setStyleSheet(
        QStringLiteral("#flirEditorTitleBar { background: %1; } #flirEditorTitleBar QLabel { color: %2; }")
            .arg(AppTheme::colors().primary.name(), AppTheme::colors().onPrimary.name()));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 8, 6);
    m_close = new QToolButton(bar);
    m_close->setIcon(widgetIcon(QStringLiteral("close")));
    m_close->setToolTip(QStringLiteral("Wijzigingen verwerpen"));
    m_close->setAutoRaise(true);
    connect(m_close, &QToolButton::clicked, this, [this] { _discard(); });
    row->addWidget(m_close);
    row->addWidget(label(QStringLiteral("FLIR Editor"), 15, bar, true));
    row->addStretch(1);
    m_statusLabel = label(QString(), 12, bar);
    m_statusLabel->setObjectName(QStringLiteral("flirEditorStatus"));
    QFont light = m_statusLabel->font();
    light.setWeight(QFont::Light);
    m_statusLabel->setFont(light);
    row->addWidget(m_statusLabel);
    m_spinner = new BusySpinner(bar, 18);
    row->addWidget(m_spinner);
    m_save = new QPushButton(screenIcon(QStringLiteral("check"), AppTheme::colors().primary),
                             QStringLiteral("Opslaan"), bar);
    // A push button in a QDialog is auto-default unless told otherwise, and Enter pressed
    // elsewhere in the dialog could then trigger saving.
    m_save->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, [this] { _closeEditor(); });
    row->addWidget(m_save);
    return bar;
}

void FlirEditorDialog::_refresh()
{
    const bool busy = m_state->_busy();
    m_close->setEnabled(!busy);
    m_save->setEnabled(!busy);
    m_spinner->setVisible(busy);
    m_statusLabel->setText(m_state->_status().value_or(QString()));
    // The label is hidden when there is no status at all, so its text is never used to decide
    // visibility.
    m_statusLabel->setVisible(m_state->_status().has_value());
}

// ---- closing ----

void FlirEditorDialog::_closeEditor()
{
    // A second call after the state was closed must not write back or finish the dialog again.
    if (m_state->_closed())
        return;
    // save() also closes the state, so nothing may be asked of the working copy after this.
    // accept() then lets exec() in show() return.
    m_editorResult = m_state->save(this);
    QDialog::accept();
}

void FlirEditorDialog::_discard()
{
    if (m_state->_closed())
        return;
    // The question may outlive the dialog, because the parent window can be destroyed while it is
    // open. The pointer then becomes null and no member may be touched.
    const QPointer<FlirEditorDialog> self(this);
    const bool yes = ConfirmDialog::ask(
        this, QStringLiteral("Wijzigingen verwerpen?"),
        QStringLiteral(
            "Meetpunten, isothermen en parameters die je in deze sessie hebt aangepast worden niet "
            "opgeslagen."),
        QStringLiteral("Verwerpen"), QStringLiteral("Annuleren"), ConfirmDialog::Kind::Destructive);
    // The order matters: self is tested before m_state is read. The state is asked again because
    // it may have been closed while the question was open.
    if (!yes || !self || m_state->_closed())
        return;
    m_editorResult.reset();
    m_state->close();
    // The base version is called by name. The reject() of this class would go back to _discard(),
    // which returns early on a closed state, and the dialog would stay open.
    QDialog::reject();
}

void FlirEditorDialog::reject()
{
    // Escape and the window's close ask as the close button does, and not while it is disabled.
    if (!m_state->_busy())
        _discard();
}

bool FlirEditorDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        setGeometry(parentWidget()->geometry());
    // The event is passed on, not consumed, so the parent window still handles its own move or
    // resize.
    return QDialog::eventFilter(watched, event);
}

void FlirEditorDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept(); // Enter belongs to the fields, never to an implicit default button
        return;
    }
    // Escape ends up here, and QDialog answers it by calling the virtual reject(), which leads to
    // the question in _discard().
    QDialog::keyPressEvent(event);
}
