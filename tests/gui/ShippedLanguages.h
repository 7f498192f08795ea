#pragma once

#include "file/C_TRccManager.h"
#include "manager/C_TPathManager.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// The shipped translations in the user folder, where a language change reads
// them, as the client's start copies them there.
inline void InstallShippedLanguages()
{
    const QString shipped = QStringLiteral(CORVALE_SHIPPED "/vrzek.dat");
    ASSERT_TRUE(C_TRccManager::Register(shipped));
    const QString folder = C_TPathManager::getInstance()->GetUserPath() + QStringLiteral("Languages/");
    QDir().mkpath(folder);
    for (const QString& file : {QStringLiteral("full_translation_en.qm"), QStringLiteral("full_translation_fr.qm")})
        EXPECT_TRUE(QFile::copy(QStringLiteral(":/lang/") + file, folder + file)) << file.toStdString();
    C_TRccManager::Unregister(shipped);
}
