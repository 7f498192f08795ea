#pragma once

#include <QProcess>
#include <QString>

// The clipboard of the test's display holds one file's link while it lives,
// as a file manager's copy leaves it (xclip serves it).
class ClipboardLink
{
public:
    ClipboardLink() = default;
    ClipboardLink(const ClipboardLink&) = delete;
    ClipboardLink& operator=(const ClipboardLink&) = delete;
    ~ClipboardLink();

    // True once the clipboard offers the link (bounded).
    bool Hold(const QString& file);

private:
    QProcess m_xclip;
};
