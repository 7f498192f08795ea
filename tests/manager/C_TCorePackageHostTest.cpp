// The packages' host in the program: what packages reach of the core, its
// paths and the path manager goes to the real components.

#include "manager/C_TCorePackageHost.h"

#include "manager/CoreFixture.h"
#include "manager/CoreWiring.h"

#include <QApplication>
#include <QMessageBox>

namespace {

using CorePackageHostTest = CoreFixture;

TEST_F(CorePackageHostTest, TheWiringInstallsTheCoreHost)
{
    I_TPackageHost* host = I_TPackageHost::Get();
    ASSERT_NE(dynamic_cast<C_TCorePackageHost*>(host), nullptr);
    m_core->SetConf(C_TMain::DEV_MODE, 3, false);
    EXPECT_EQ(host->GetConf(C_TMain::DEV_MODE), 3);
    EXPECT_EQ(host->GetExtractLuaPath(), C_TPathManager::getInstance()->GetExtractLuaPath());
    EXPECT_EQ(host->GetLuaPackagePath("Sample"), C_TPathManager::getInstance()->GetLuaPackagePath("Sample"));
    m_core->PackageChoosen("Sample", "room=4");
    EXPECT_EQ(host->GetChosenPackageParameter(), QString("room=4"));
    EXPECT_EQ(host->LocalSlot(), -1); // no server manager
    RemoveCoreWiring();
    EXPECT_EQ(dynamic_cast<C_TCorePackageHost*>(I_TPackageHost::Get()), nullptr);
}

TEST_F(CorePackageHostTest, DeveloperNoticeIsANonModalBox)
{
    I_TPackageHost::Get()->ShowDevModeNotice("Sample");
    QMessageBox* notice = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget))
            notice = box;
    }
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->windowTitle(), QString::fromUtf8("Mode édition"));
    EXPECT_EQ(notice->text(), QString::fromUtf8("Attention, vous êtes en mode édition du package Sample."));
    EXPECT_FALSE(notice->isModal());
    delete notice;
}

} // namespace
