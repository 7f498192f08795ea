#pragma once

#include <QList>
#include <QString>

#include <memory>

class C_TSave;

// The save manager: the saves of tables, looked up by id, and the current
// one. GUI thread only.
class C_TSaveManager
{
public:
    C_TSaveManager();
    virtual ~C_TSaveManager();
    C_TSaveManager(const C_TSaveManager&) = delete;
    C_TSaveManager& operator=(const C_TSaveManager&) = delete;

    // Registers a file just written into the save folder with the current
    // save's hash list.
    virtual void AddFileHashToCurrentSave(const QString& path);
    // The save the table writes to; null when none.
    virtual C_TSave* GetCurrentSave() { return m_current; }
    // A new, empty save of the session becomes current.
    virtual void CreateNewSave(const QString& name);
    virtual void ClearCurrent() { m_current = nullptr; }
    // Adds the save of that folder to the list; with storeId the core's
    // m_saveToLoadId takes its id. The id (above 0).
    virtual int AddCustomSaveToSaveList(const QString& folder, bool storeId);
    // The save of that id becomes current, marked loaded; false when unknown.
    virtual bool LoadSave(unsigned long long id, bool copy);
    // A room the loaded save must join: none is ever named.
    virtual bool NeedToJoin(QString& /*room*/) { return false; }

private:
    QList<std::shared_ptr<C_TSave>> m_saves; // index + 1 is the id
    C_TSave* m_current = nullptr;
};
