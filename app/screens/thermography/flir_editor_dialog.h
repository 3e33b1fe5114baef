#pragma once

#include "screens/thermography/flir_editor_state.h"

#include <QDialog>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;
class BusySpinner;
class FlirEditorControls;
class FlirEditorImagePanel;

// The full-window editor of one radiometric image (FLIR through the tool, IS2 and FOTRIC through
// the own engine). It works on a copy in the private temporary folder: every command runs on the
// copy and a fresh rendering follows; "Opslaan" writes the copy and its side files back over the
// source, discarding leaves the source as it was.
//
// The editor's state lives in `FlirEditorState`; the image panel and the control panel show it
// and ask for changes through their signals, which the dialog hands to the state.
class FlirEditorDialog : public QDialog
{
    Q_OBJECT

public:
    FlirEditorDialog(QWidget *context, const QString &radiometricPath, const FlirEditorOptions &options);
    ~FlirEditorDialog() override;

    // Opens the editor modally over the context's window; the result after "Opslaan", nothing
    // after discarding.
    static std::optional<FlirEditorResult> show(QWidget *context, const QString &radiometricPath,
                                                const FlirEditorOptions &options);
    using QDialog::show;

    std::optional<FlirEditorResult> result() const { return m_editorResult; }

    FlirEditorState *state() const { return m_state; }
    FlirEditorImagePanel *imagePanel() const { return m_imagePanel; }
    FlirEditorControls *controls() const { return m_controls; }

    void _closeEditor();
    void _discard();

    // ---- widgets the tests drive ----
    QPushButton *saveButton() const { return m_save; }
    QToolButton *closeButton() const { return m_close; }
    QLabel *statusLabel() const { return m_statusLabel; }

protected:
    void reject() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *_buildTitleBar();
    void _connectPanels();
    void _refresh();

    FlirEditorState *m_state = nullptr;
    std::optional<FlirEditorResult> m_editorResult;

    // widgets
    QToolButton *m_close = nullptr;
    QLabel *m_statusLabel = nullptr;
    BusySpinner *m_spinner = nullptr;
    QPushButton *m_save = nullptr;
    FlirEditorImagePanel *m_imagePanel = nullptr;
    FlirEditorControls *m_controls = nullptr;
};
