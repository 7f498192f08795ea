/*
 * Finds shared libraries in a folder, starts those that prove to be modules and later stops them
 * in reverse order. Each file passes a series of checks, cheapest first, and a failure skips that
 * file alone while the rest go on. Only a module whose start function agreed enters the running
 * list; this list drives both the stopping and the names reported. A library whose start function
 * refused is kept aside, still mapped and never stopped.
 */
#include "core_specific/C_TModuleLoader.h"

#include "core_specific/ElfExports.h"
#include "core_specific/ModuleEntry.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <sys/stat.h>

// One running module. Its stop function points into the library's code, so it may be called only
// while that library is mapped.
struct C_TModuleLoader::S_TModule
{
    std::unique_ptr<QLibrary> library;
    T_CorvaleModuleStop stop = nullptr;
    QString name;
};

// Defined here, like the destructor, because the header only declares the module struct and
// QLibrary, and destroying the vectors' pointers needs the complete types.
C_TModuleLoader::C_TModuleLoader() = default;

C_TModuleLoader::~C_TModuleLoader()
{
    Stop();
}

QString C_TModuleLoader::DefaultFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Modules/");
}

int C_TModuleLoader::Start(const QString& folder, dllcommon::I_AppInterface* application)
{
    if (application == nullptr)
        return 0;
    const QDir modules(folder);
    // Code anyone may drop there would run as the user.
    struct stat status = {};
    // Only write permission for others refuses the folder; group permission is not looked at. If
    // the folder cannot be read at all, the check is passed over and the listing below comes out
    // empty, so 0 is returned.
    if (::stat(QFile::encodeName(folder).constData(), &status) == 0 && (status.st_mode & S_IWOTH) != 0) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > ") + folder
                  + QStringLiteral(" is writable by everyone: its modules are not loaded"));
        return 0;
    }
    int started = 0;
    // The name order fixes the start order and with it the stop order: a.so and b.so start as a, b
    // and stop as b, a.
    const QFileInfoList files = modules.entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& file : files) {
        // Judged by the file name's suffix alone; other files are passed over without a log line.
        if (!QLibrary::isLibrary(file.fileName()))
            continue;
        auto module = std::make_unique<S_TModule>();
        module->name = file.fileName();
        // Loading runs a library's initialisers: one that is no module, or
        // that anyone may replace, is refused before.
        if (file.permissions().testFlag(QFileDevice::WriteOther)) {
            LOG_ERROR(QStringLiteral("C_TModuleLoader::Start() > ") + module->name
                      + QStringLiteral(" not loaded : writable by everyone"));
            continue;
        }
        // The break leaves only the switch and goes on to load the file, while each continue moves
        // on to the next file.
        switch (ElfExportsFunctions(file.absoluteFilePath(),
                                    {QLatin1String(kCorvaleModuleStart), QLatin1String(kCorvaleModuleStop)})) {
        case e_TElfExports::All: break;
        case e_TElfExports::Missing:
            LOG_ERROR(QStringLiteral("C_TModuleLoader::Start() > ") + module->name
                      + QStringLiteral(" is no module : entry functions missing"));
            continue;
        case e_TElfExports::NotALibrary:
            LOG_ERROR(QStringLiteral("C_TModuleLoader::Start() > ") + module->name
                      + QStringLiteral(" not loaded : no shared library of this machine"));
            continue;
        }
        module->library = std::make_unique<QLibrary>(file.absoluteFilePath());
        if (!module->library->load()) {
            LOG_ERROR(QStringLiteral("C_TModuleLoader::Start() > ") + module->name + QStringLiteral(" not loaded : ")
                      + module->library->errorString());
            continue;
        }
        const auto start = reinterpret_cast<T_CorvaleModuleStart>(module->library->resolve(kCorvaleModuleStart));
        module->stop = reinterpret_cast<T_CorvaleModuleStop>(module->library->resolve(kCorvaleModuleStop));
        // Checked again after loading, since the earlier test read the file and this one asks the
        // dynamic loader. From here on a stored module always has a stop function, which Stop()
        // calls without a test.
        if (start == nullptr || module->stop == nullptr) {
            LOG_ERROR(QStringLiteral("C_TModuleLoader::Start() > ") + module->name
                      + QStringLiteral(" is no module : entry functions missing"));
            // Unloading is possible here because the module has not yet been given the application
            // interface. After the start call no path unloads.
            module->library->unload();
            continue;
        }
        // A module that refused may have registered callbacks first: its
        // code stays mapped so the registry never points into nothing.
        if (!start(application)) {
            LOG_WARNING(QStringLiteral("C_TModuleLoader::Start() > ") + module->name
                        + QStringLiteral(" refused to start"));
            // Only the library is kept; the module struct goes at the end of this pass, so the
            // stop function of a refused module is never called.
            m_refused.push_back(std::move(module->library));
            continue;
        }
        LOG1(QStringLiteral("C_TModuleLoader::Start() > ") + module->name + QStringLiteral(" started"));
        m_modules.push_back(std::move(module));
        ++started;
    }
    return started;
}

void C_TModuleLoader::Stop()
{
    while (!m_modules.empty()) {
        // Taken off the list before its stop function runs, so Running() no longer names it and a
        // nested Stop() would not stop it twice. Destroying the QLibrary object afterwards does
        // not unload the library.
        const std::unique_ptr<S_TModule> module = std::move(m_modules.back());
        m_modules.pop_back();
        module->stop();
        LOG1(CORVALE_FUNC + QStringLiteral(" > ") + module->name + QStringLiteral(" stopped"));
    }
}

QStringList C_TModuleLoader::Running() const
{
    QStringList names;
    for (const std::unique_ptr<S_TModule>& module : m_modules)
        names << module->name;
    return names;
}
