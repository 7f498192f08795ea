#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <memory>

#include "support/TempCore.h"
#include "support/TempFolder.h"

class C_TMain;

// The core object over temporary folders, made once per fuzzing process:
// readers that reach settings, paths or the core's neighbours find them in
// place, as they do in the program. The per-user data folder is a temporary
// one too, so no target writes into the home folder.
class FuzzCore
{
public:
    static FuzzCore& Get()
    {
        static const bool inMemory = PreferMemoryFolders();
        (void)inMemory;
        static FuzzCore core;
        return core;
    }
    C_TMain* Core() const { return m_core; }
    const TempFolder& User() const { return m_user; }

private:
    // Saves end with a file sync, which on a disk costs more than the rest
    // of a run: temporary folders go to shared memory where there is one.
    static bool PreferMemoryFolders()
    {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        if (!shm.isDir() || !shm.isWritable())
            return false;
        qputenv("TMPDIR", QByteArrayLiteral("/dev/shm"));
        return true;
    }

    FuzzCore()
    {
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.Path()));
        if (QCoreApplication::instance() == nullptr)
            m_app = std::make_unique<QCoreApplication>(argc, argv);
        m_core = CreateTempCore(m_user, m_machine, m_savedMachine);
        if (m_core == nullptr)
            __builtin_trap();
    }

    TempFolder m_data;
    std::unique_ptr<QCoreApplication> m_app;
    TempFolder m_user;
    TempFolder m_machine;
    QByteArray m_savedMachine;
    C_TMain* m_core = nullptr;
};
