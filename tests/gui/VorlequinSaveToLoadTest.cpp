#include "gui/Vorlequin.h"
#include "gui/VorlequinFixture.h"
#include "manager/C_TSave.h"
#include "manager/C_TSaveManager.h"

#include <QDir>
#include <QFile>

namespace {

using VorlequinSaveToLoadTest = VorlequinTest;

// A save file handed to the program (its argument, or the system's open
// request) opens as a copy at the home page, its package chosen.
TEST_F(VorlequinSaveToLoadTest, ASaveFileGivenToTheProgramOpensAtTheHomePage)
{
    C_TSaveManager saves;
    m_core->m_saveManager = &saves;
    const QString folder = m_user.Path() + "Picked/Projet/";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + "Projet.vrso");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("version=4\nProjet\nSample\n1234\n0\n2024.03.05 14:07:09\n1\n");
    file.close();
    // A descriptor of version 3 or more opens only with its files' digests.
    C_TSaveManager::RecordFileHash(folder + "Projet.vrso");

    Vorlequin& window = MakeWindow();
    m_core->SetArgsSaveToLoad(folder + "Projet.vrso");
    window.UserOpenASavefile();
    C_TSave* current = saves.GetCurrentSave();
    EXPECT_TRUE(current->HasBeenLoad());
    EXPECT_EQ(current->GetPackageID(), QStringLiteral("Sample"));
    EXPECT_EQ(current->GetPath(), folder) << "a project opens in place";
    EXPECT_EQ(m_core->GetChosenPackage(), QStringLiteral("Sample"));

    // Nothing is left to open at the next visit.
    window.StartHomePageCheckSaveToLoad();
    EXPECT_EQ(saves.GetSaveCount(), 1);
    m_core->m_saveManager = nullptr;
}

} // namespace
