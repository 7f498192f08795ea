#include "manager/C_TSaveManager.h"

#include "manager/C_TMain.h"
#include "manager/C_TSave.h"

C_TSaveManager::C_TSaveManager() = default;

C_TSaveManager::~C_TSaveManager() = default;

void C_TSaveManager::AddFileHashToCurrentSave(const QString& /*path*/)
{
    // Saves keep no hash list of their files.
}

void C_TSaveManager::CreateNewSave(const QString& name)
{
    m_saves.append(std::make_shared<C_TSave>(C_TSave::m_saveFolder + name, false));
    m_current = m_saves.last().get();
}

int C_TSaveManager::AddCustomSaveToSaveList(const QString& folder, bool storeId)
{
    m_saves.append(std::make_shared<C_TSave>(folder, false));
    const int id = static_cast<int>(m_saves.size());
    if (storeId)
        if (C_TMain* core = C_TMain::getInstance())
            core->m_saveToLoadId = id;
    return id;
}

bool C_TSaveManager::LoadSave(unsigned long long id, bool /*copy*/)
{
    if (id == 0 || id > static_cast<unsigned long long>(m_saves.size()))
        return false;
    m_current = m_saves.at(static_cast<int>(id - 1)).get();
    m_current->SetLoaded(true);
    return true;
}
