#pragma once

#include "services/platform/share_sheet.h"

#include <QDialog>

class QPushButton;

// This desktop has no system share sheet. In its place a dialog shows what would be shared:
// the subject, the text and the full path of each file, with "open folder" (the folder of
// the first file in the file manager) and "copy path" (every path on the clipboard).
class ShareStandInDialog : public QDialog
{
    Q_OBJECT

public:
    ShareStandInDialog(QWidget *parent, const ShareRequest &request);

    QPushButton *openFolderButton() const { return m_openFolder; }
    QPushButton *copyButton() const { return m_copy; }

private:
    void _openFolder();
    void _copy();

    ShareRequest m_request;
    QPushButton *m_openFolder;
    QPushButton *m_copy;
};

// The share sheet of this desktop: the stand-in dialog, modal over the active window.
class StandInShareSheet : public ShareSheet
{
public:
    void share(const ShareRequest &request) override;
};
