#pragma once

#include <QString>

// A save of a table: its process-wide root folder, which the
// path manager sets once at start (user data folder + "Save/"), and what the
// room and the table session read of the current save.
class C_TSave
{
public:
    static QString m_saveFolder;

    C_TSave() = default;
    // A save of that folder; project saves get the auto-save worker.
    C_TSave(const QString& path, bool project)
        : m_path(path)
        , m_project(project)
        , m_valid(true)
    {
    }
    virtual ~C_TSave() = default;

    // Records a participant of the save.
    virtual void AddMember(unsigned long long /*userId*/, const QString& /*name*/, const QString& /*contactName*/) {}
    // Whether the save was loaded from disk (its stored settings apply).
    virtual bool HasBeenLoad() const { return m_loaded; }
    void SetLoaded(bool loaded) { m_loaded = loaded; }
    // The secrecy level stored with the save.
    virtual unsigned char GetSecrecy() const { return 0; }
    // Whether the record is usable.
    virtual bool IsValid() const { return m_valid; }
    virtual bool IsProject() const { return m_project; }
    // The key of the package the table runs.
    QString GetPackageID() const { return m_packageId; }
    void SetPackageID(const QString& package) { m_packageId = package; }
    QString GetPath() const { return m_path; }

private:
    QString m_path;
    QString m_packageId;
    bool m_project = false;
    bool m_valid = false;
    bool m_loaded = false;
};
