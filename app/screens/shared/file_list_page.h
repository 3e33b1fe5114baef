#pragma once

#include "screens/screen_services.h"
#include "screens/shared/record_list_page.h"
#include "widgets/record_list_model.h"

#include <QIcon>

#include <vector>

class AppBar;
class Stores;
class QMenu;

// The rows of a list of files (drawings, attachments): the type icon, the name as title and a
// subtitle, in the order given.
class FileListModel : public RecordListModel
{
    Q_OBJECT
public:
    struct File
    {
        qint64 id = 0;
        QIcon icon;
        QString name; // "(naamloos)" when empty
        QString subtitle;
    };

    using RecordListModel::RecordListModel;

    void setFiles(const std::vector<File> &files);
    static Row rowOf(const File &file);
};

// A page that lists files as cards: the app bar with its add action ("appBarAdd"), the cards (a
// tap, Enter or Space opens the file; the card's menu "fileCardMenu", also the menu key or a long
// press, offers "Naam wijzigen" and "Verwijderen"; Delete asks to delete), an empty state that offers
// the same add ("emptyAdd"), and a floating add button ("addFab") shown only while there are
// files. The files open as pages of their own: no editor stands beside the list.
class FileListPage : public RecordListPage
{
    Q_OBJECT
public:
    struct Texts
    {
        QString title;
        QString addText;
        QString emptyIcon; // the name of the large grey icon of the empty state
        QString emptyLine;
        QString emptyHint;
        QString listName;
    };

    // The files of the inspection, as the page reads them with the services.
    FileListPage(const Texts &texts, qint64 inspectionId, ScreenServices services, QWidget *parent = nullptr);

    AppBar *appBar() const { return m_appBar; }
    FloatingActionButton *addButton() const { return newButton(); }
    FileListModel *fileModel() const { return m_model; }

protected:
    const qint64 m_inspectionId;
    ScreenServices m_services;
    Stores &m_db;

    // Shows the files as read (by row: a view keeps its place) and ends loading.
    void setFiles(const std::vector<FileListModel::File> &files);
    // One file's row anew, as after its page count is known.
    void setFile(const FileListModel::File &file);

    enum class FileRequest { open, rename, remove };
    virtual void addRequested() = 0;
    // A tap, Enter or Space on a file (open), a choice from its menu or the Delete key; the
    // page asks before it removes anything.
    virtual void fileRequested(qint64 id, FileRequest request) = 0;

    void rowAction(qint64 id, const QString &name) override;
    void newRequested() override { addRequested(); }
    void openRecordPage(qint64 id) override { fileRequested(id, FileRequest::open); }
    void deleteRequested(qint64 id) override { fileRequested(id, FileRequest::remove); }
    QWidget *makeEditor(qint64 id) override
    {
        Q_UNUSED(id);
        return nullptr;
    }

private:
    void _showMenu(qint64 id, const QPoint &globalPos);

    AppBar *m_appBar = nullptr;
    FileListModel *m_model = nullptr;
};
