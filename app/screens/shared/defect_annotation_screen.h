#pragma once

#include "domain/photo_annotator_geometry.h"
#include "models/defect_annotation.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class AnnotationStore;
class AppBar;
class CustomTextField;
class Stores;
class DefectPhotoAnnotator;
class QAbstractButton;
class QButtonGroup;
#include <QFrame>
class QLabel;
#include <QScrollArea>
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The label of one annotation: one field with its present label, "Annuleren" and "Opslaan".
// Saving answers the text exactly as typed (empty clears the label).
class AnnotationLabelDialog : public QDialog
{
    Q_OBJECT

public:
    AnnotationLabelDialog(QWidget *parent, qint64 orderNumber, const QString &label);

    CustomTextField *field() const { return m_field; }
    QString text() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CustomTextField *m_field;
};

// The full-page editor of the annotations of one photo: the photo annotator, a tool bar with the
// hint and the drawing tools (edit mode only), and the list of annotations with their labels.
// Every change goes to the store at once and is followed by a reload; there is nothing to save.
// Without a store of its own the screen edits the defect's photo in the database.
class DefectAnnotationScreen : public QWidget
{
    Q_OBJECT

public:
    DefectAnnotationScreen(qint64 defectId, qint64 photoNumber, const QString &photoPath,
                           const QString &classification, Stores &database,
                           std::shared_ptr<AnnotationStore> store = {}, QWidget *parent = nullptr);
    ~DefectAnnotationScreen() override;

    bool isLoading() const { return m_loading; }
    const std::vector<DefectAnnotation> &annotations() const { return m_annotations; }
    bool editMode() const { return m_editMode; }
    std::optional<int> selectedIndex() const { return m_selectedIndex; }
    AnnotationShape currentShape() const { return m_currentShape; }

    AppBar *appBar() const { return m_appBar; }
    QToolButton *modeButton() const { return m_modeButton; }
    QWidget *toolBar() const { return m_toolBar; }
    QLabel *hintLabel() const { return m_hint; }
    QAbstractButton *toolButton(AnnotationShape shape) const;
    DefectPhotoAnnotator *annotator() const { return m_annotator; }
    QWidget *annotationList() const { return m_list; }
    // The list's row of the annotation at this index, with its edit and delete buttons.
    QWidget *row(int index) const;
    QToolButton *editButton(int index) const;
    QToolButton *deleteButton(int index) const;
    // The label dialog while it is open.
    AnnotationLabelDialog *labelDialog() const { return m_labelDialog; }

    void switchMode();
    void select(std::optional<int> index);
    void setCurrentShape(AnnotationShape shape);

private:
    AnnotationStore &_store();
    void _buildUi();
    void _reload();
    void _sync();
    void _rebuildList();
    void _onAnnotationCreated(const QPointF &start, const QPointF &end, const QString &shape);
    void _onAnnotationChanged(const DefectAnnotation &annotation);
    void _editLabel(const DefectAnnotation &annotation);
    void _confirmDelete(const DefectAnnotation &annotation);

    qint64 m_defectId;
    qint64 m_photoNumber;
    QString m_photoPath;
    QString m_classification;
    Stores &m_db;
    std::shared_ptr<AnnotationStore> m_store;

    std::vector<DefectAnnotation> m_annotations;
    bool m_editMode = true;
    std::optional<int> m_selectedIndex;
    bool m_loading = true;
    AnnotationShape m_currentShape = AnnotationShape::rectangle;

    AppBar *m_appBar = nullptr;
    QToolButton *m_modeButton = nullptr;
    QStackedWidget *m_stack = nullptr;
    QFrame *m_toolBar = nullptr;
    QLabel *m_hint = nullptr;
    QButtonGroup *m_tools = nullptr;
    DefectPhotoAnnotator *m_annotator = nullptr;
    QScrollArea *m_list = nullptr;
    QWidget *m_rowsHost = nullptr;
    QVBoxLayout *m_rows = nullptr;
    std::vector<QWidget *> m_rowWidgets;
    QPointer<AnnotationLabelDialog> m_labelDialog;
};
