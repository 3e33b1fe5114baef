#pragma once

// The frame the record editors share: the stack that shows a spinner until the form is built,
// the scrolling form, the three place rows, the photo slots, the question before a photo goes
// and the way an editor leaves its page.

#include "screens/shared/photo_container.h"
#include "utils/errors.h"
#include "widgets/guarded.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class CustomDropdown;
class CustomTextField;
class Stores;
class LocationRow;
class QHBoxLayout;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

// The Dutch or the English text, after the language of the app.
QString nlEn(const char *nl, const char *en);

// A page with the busy spinner in its middle.
QWidget *makeLoadingPage();

// Lays `view` out around one stack (no margins) whose first page is the loading page; the
// editor adds its form as the second page once it has read its record.
QStackedWidget *addLoadingStack(QWidget *view);

// Lays a page out as its app bar over one stack (no margins, no spacing) whose first page is the
// loading page; the page adds its form as the second page once it has read its data.
QStackedWidget *addAppBarAndLoadingStack(QWidget *page, QWidget *appBar);

// The scrolling form of an editor: the scroll area (named, frameless, resizing its content)
// and the content's column with margins of 16 and the given spacing.
struct DetailForm
{
    QScrollArea *scroll = nullptr;
    QWidget *content = nullptr;
    QVBoxLayout *column = nullptr;
};
enum class HorizontalScroll { asNeeded, never };
DetailForm makeDetailForm(const QString &scrollName, int spacing, HorizontalScroll horizontal);

// "Locatie", "Locatie A" and "Locatie B" with their texts, each with the pick list of its
// category; a typed or picked change goes to onChanged. The caller places them. With
// RowNames::indexed they are named locationRow_0 to locationRow_2.
enum class RowNames { none, indexed };
std::array<LocationRow *, 3> makeLocationRows(Stores &database, const QStringList &texts,
                                              const std::function<void(const QString &)> &onChanged,
                                              QWidget *parent, RowNames names = RowNames::none);

// A text field of the record, named, holding `text` in up to `maxLines` lines, that hands every
// change to onChanged; added to the end of `column`.
CustomTextField *addRecordTextField(QVBoxLayout *column, QWidget *parent, const QString &label, int maxLines,
                                    const QString &text, std::function<void(const QString &)> onChanged,
                                    const QString &objectName);

// The installation parts a defect or a thermogram can name ("Verdeler" … "Omvormer").
const QStringList &findingInstallationComponents();

// A choice of the record, stretched in `row`; named when objectName is given.
CustomDropdown *addRowChoice(QHBoxLayout *row, QWidget *parent, const QString &label,
                             const QStringList &items, const QString &value,
                             std::function<void(const QString &)> onChanged,
                             const QString &objectName = QString());

// The "Installatie onderdeel" choice of a record (named installationComponent), stretched in `row`.
CustomDropdown *addComponentChoice(QHBoxLayout *row, QWidget *parent, const QStringList &items,
                                   const QString &value, std::function<void(const QString &)> onChanged);

// A one-line text field of the record, named, stretched in `row`; every change goes to onChanged.
CustomTextField *addRowTextField(QHBoxLayout *row, QWidget *parent, const QString &label, const QString &text,
                                 std::function<void(const QString &)> onChanged, const QString &objectName);

// Widgets kept under their labels, in the order built.
template <typename T> using LabelledWidgets = std::vector<std::pair<QString, T *>>;

// The widget kept under `label`, or null.
template <typename T> T *widgetByLabel(const LabelledWidgets<T> &widgets, const QString &label)
{
    for (const auto &[name, widget] : widgets)
        if (name == label)
            return widget;
    return nullptr;
}

// A sorted choice of the record, kept under its label in `choices` and added to `column`; a
// choice goes to onChoose with the label.
CustomDropdown *
addLabelledChoice(LabelledWidgets<CustomDropdown> &choices, QVBoxLayout *column, QWidget *parent,
                  const QString &label, const std::optional<QString> &value, const QStringList &items,
                  const std::function<void(const QString &label, const QString &value)> &onChoose);

// The settings of a photo slot of an editor: 4:3, the photo covering the slot.
PhotoContainer::Config photoSlotConfig(const QString &label, const std::optional<QString> &path,
                                       std::function<void(const QString &)> onPhotoChanged,
                                       std::function<void()> onRemove);

// "Foto verwijderen" with the given question; answers whether the user chose to delete.
bool confirmPhotoRemoval(QWidget *context, const QString &question);

// After a store by "Opslaan": "Opgeslagen" in a snack bar, then the editor leaves (its page goes
// only when it holds the editor).
void showSavedAndLeave(QWidget *view, const std::function<void()> &instead);

// How an editor leaves: with `instead` set it is called (the editor sits in a pane); otherwise
// the navigator's top page goes. With OnlyOwnPage the page goes only when it holds the editor.
enum class PopWhen { always, onlyOwnPage };
void leaveDetailView(QWidget *view, const std::function<void()> &instead, PopWhen when);
