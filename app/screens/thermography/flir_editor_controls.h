#pragma once

#include "screens/thermography/flir_editor_state.h"

#include <QList>
#include <QScrollArea>
#include <functional>
#include <optional>

class QToolButton;
class QVBoxLayout;

// The editor's control panel: colouring, scale, thermal parameters, tools, isotherms and spots,
// each in a section that opens and closes. It shows the editor's state and asks for every change
// through its signals.
class FlirEditorControls : public QScrollArea
{
    Q_OBJECT

public:
    FlirEditorControls(const FlirEditorState *state, QWidget *parent);

    // The section card with the title, and whether it is open.
    QWidget *section(const QString &title) const;
    void setSectionOpen(const QString &title, bool open);
    bool sectionOpen(const QString &title) const;

signals:
    void paletteChosen(FlirPalette palette);
    void colorDistChosen(FlirColorDist dist);
    void manualScaleSet(bool on);
    void scaleSet(double minimum, double maximum);
    void spanLevelSet(double span, double level);
    // A scale slider was let go: the image is drawn in the new scale.
    void scaleReleased();
    void paramsSet(double emissivity, double distance, double reflectedTemp, double humidity);
    void paramsApplyRequested();
    void toolChosen(MeasurementTool tool);
    void isothermRequested(FlirIsothermType type, double first, std::optional<double> second);
    void spotMoveRequested(qint64 id, qint64 x, qint64 y);
    void spotRemoveRequested(qint64 id);

private:
    QWidget *_buildSection(const QString &title, bool open, std::function<QWidget *()> content);
    QWidget *_buildPaletteSelector();
    QWidget *_buildColorDistSelector();
    QWidget *_buildScaleControls();
    QWidget *_buildParamsControls();
    QWidget *_buildMeasurementTools();
    QWidget *_buildIsothermControls();
    QWidget *_buildSpotList();

    const FlirEditorState *m_state;
    QVBoxLayout *m_sectionsLayout = nullptr;
    struct Section
    {
        QWidget *card;
        QToolButton *header;
        QWidget *body;
        std::function<QWidget *()> content;
        bool open;
    };
    QList<Section> m_sections;
    // The isotherm form's state lives while its section is open.
    FlirIsothermType m_isoType = FlirIsothermType::above;
    QString m_isoFirst = QStringLiteral("40");
    QString m_isoSecond = QStringLiteral("45");
};
