#pragma once

#include "models/report_template.h"

#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class AppBar;
class CustomTextField;
class Stores;
class ModuleTickList;
class QPushButton;
class QToolButton;

// The editor of one report template: its report type, title-page texts, report texts and hidden
// modules, in collapsible sections. Only its save buttons store; it then closes with true.
class ReportTemplateDetailPage : public QWidget
{
    Q_OBJECT

public:
    ReportTemplateDetailPage(std::optional<ReportTemplate> reportTemplate, Stores &database,
                             QWidget *parent = nullptr);

    bool isNew() const { return !m_template.has_value(); }
    AppBar *appBar() const { return m_appBar; }
    QPushButton *appBarSaveButton() const { return m_barSave; }
    QPushButton *saveButton() const { return m_save; }
    // The text field of a template column ("type_rapport" … "melding_gevaarlijke_situatie").
    CustomTextField *field(const QString &column) const;
    // The expand buttons of the sections, in order.
    const QList<QToolButton *> &sectionHeaders() const { return m_sectionHeaders; }
    ModuleTickList *moduleList() const { return m_modules; }
    const QStringList &hiddenModules() const { return m_hiddenModules; }

    // The template as the fields hold it, as it would be stored.
    ReportTemplate _build() const;
    void _save();

private:
    QWidget *_section(const QString &title, bool open, const QList<QWidget *> &controls);

    Stores &m_db;
    std::optional<ReportTemplate> m_template;
    QStringList m_hiddenModules;
    std::vector<std::pair<QString, CustomTextField *>> m_fields;
    QList<QToolButton *> m_sectionHeaders;
    AppBar *m_appBar = nullptr;
    QPushButton *m_barSave = nullptr;
    QPushButton *m_save = nullptr;
    ModuleTickList *m_modules = nullptr;
};
