#pragma once

#include <QString>
#include <QTemporaryDir>

// A temporary folder removed with its content when the test ends.
class TempFolder
{
public:
    TempFolder() = default;
    bool IsValid() const { return m_dir.isValid(); }
    // The folder's path, ending with "/" as the system's folder paths do.
    QString Path() const { return m_dir.path() + "/"; }
    // A path inside the folder.
    QString File(const QString& relative) const { return Path() + relative; }
    // Writes bytes to a file inside the folder (creating sub-folders).
    bool Write(const QString& relative, const QByteArray& bytes) const;
    QByteArray Read(const QString& relative) const;

private:
    QTemporaryDir m_dir;
};
