#include "zek/ScriptOpenFunctions.h"

#include "renderer/C_TRendererView2DM.h"
#include "renderer/C_TSceneObject.h"
#include "utils/FileUtils.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "utils/OsServices.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageHost.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptServices.h"
#include "zek/ScriptCallFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QUrl>

#include <lua.hpp>

namespace {

const QString kDemoSpreadsheet = QStringLiteral("Excel_Import.xlsx");

QString CurrentPackageName()
{
    I_TPackageManager* manager = I_TPackageManager::getInstance();
    I_TPackage* package = manager != nullptr ? manager->GetCurrentPackage() : nullptr;
    return package != nullptr ? package->GetName() : QString();
}

// Only web and mail addresses go to the system opener: any other scheme
// (file:, a custom handler, a look-alike such as "httpx:") could start
// something else than a browser.
bool IsOpenableAddress(const QString& address)
{
    return address.startsWith(QLatin1String("http:")) || address.startsWith(QLatin1String("https:"))
           || address.startsWith(QLatin1String("mailto:")) || address.startsWith(QLatin1String("www."));
}

// Mail programs that read an "attach" or "attachment" field of a mail
// address put the file it names, any file of the person's, into the new
// message, one click from being sent: a package's mail address reaches the
// opener without them (the name compared as the mail program reads it:
// percent-decoded, in any letter case), and without a fragment, which no
// mail address needs and behind which such a field would hide from the query.
void DropAttachments(QUrl& url)
{
    if (url.scheme() != QLatin1String("mailto"))
        return;
    bool dropped = url.hasFragment();
    url.setFragment(QString());
    if (url.hasQuery()) {
        QStringList kept;
        for (const QString& field : url.query(QUrl::FullyEncoded).split(QLatin1Char('&'))) {
            const QString name =
                QUrl::fromPercentEncoding(field.section(QLatin1Char('='), 0, 0).toUtf8()).trimmed().toLower();
            if (name == QLatin1String("attach") || name == QLatin1String("attachment"))
                dropped = true;
            else
                kept << field;
        }
        // A null text leaves no "?" behind.
        url.setQuery(kept.isEmpty() ? QString() : kept.join(QLatin1Char('&')), QUrl::TolerantMode);
    }
    if (dropped)
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > a mail address goes without its attachment or fragment: ")
                    + url.toString());
}

// A package's own file goes to the desktop's opener only when it is a
// document a viewer shows: a picture, a PDF, an office file or a text. A
// desktop entry, a script or a program would be started, not shown, so
// neither its name nor its content nor its mode may say it is one.
bool IsOpenableDocument(const QString& file)
{
    static const QStringList kinds = {
        QStringLiteral("pdf"),  QStringLiteral("xps"),  QStringLiteral("cbz"),  QStringLiteral("png"),
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("bmp"),  QStringLiteral("gif"),
        QStringLiteral("tga"),  QStringLiteral("svg"),  QStringLiteral("webp"), QStringLiteral("tif"),
        QStringLiteral("tiff"), QStringLiteral("doc"),  QStringLiteral("docx"), QStringLiteral("odt"),
        QStringLiteral("rtf"),  QStringLiteral("ppt"),  QStringLiteral("pptx"), QStringLiteral("odp"),
        QStringLiteral("xls"),  QStringLiteral("xlsx"), QStringLiteral("ods"),  QStringLiteral("csv"),
        QStringLiteral("txt")};
    const QFileInfo info(file);
    if (!kinds.contains(info.suffix().toLower()) || info.isExecutable())
        return false;
    static const QStringList started = {
        QStringLiteral("application/x-executable"), QStringLiteral("application/x-sharedlib"),
        QStringLiteral("application/x-desktop"), QStringLiteral("application/x-shellscript")};
    // The desktop's own guess may come from a fuller database than ours:
    // what starts as a script, a program or a desktop entry is refused here.
    QFile opened(file);
    if (!opened.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = opened.read(64).trimmed();
    static const QByteArray program = QByteArray("\x7f") + "ELF";
    if (start.startsWith("#!") || start.startsWith(program) || start.startsWith("[Desktop Entry]"))
        return false;
    const QMimeType content = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchContent);
    for (const QString& kind : started) {
        if (content.inherits(kind))
            return false;
    }
    return true;
}

void OpenLocalFolder(const QString& folder)
{
    QDir().mkpath(folder);
    OsOpenUrl(QUrl::fromLocalFile(folder));
}

// The file of the package at relative (checked to hold no ".."), ready to
// open from the local disk: a developer's package folder is used in place
// when the file really lies inside it (links are followed first); a file of
// an installed package is a compiled-in resource, copied to the cache
// folder's "OpenedFiles/<package>/". Empty when there is no such file.
QString LocalPackageFile(const QString& package, const QString& relative)
{
    const QString root = I_TPackageHost::Get()->GetResPackagePath(package);
    if (root.isEmpty())
        return QString();
    const QString source = root + relative;
    if (!root.startsWith(QLatin1String(":/"))) {
        const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
        const QString canonical = QFileInfo(source).canonicalFilePath();
        if (canonicalRoot.isEmpty() || !canonical.startsWith(canonicalRoot + "/") || !QFileInfo(canonical).isFile())
            return QString();
        return canonical;
    }
    if (!QFileInfo(source).isFile())
        return QString();
    const QString cache = I_TScriptServices::Get()->CachePath();
    if (cache.isEmpty())
        return QString();
    QString cleaned = QDir::cleanPath(relative);
    while (cleaned.startsWith('/'))
        cleaned.remove(0, 1);
    const QString folderName = package.isEmpty() ? QStringLiteral("Main") : package;
    const QString copy = cache + "OpenedFiles/" + folderName + "/" + cleaned;
    QDir().mkpath(QFileInfo(copy).absolutePath());
    QFile::remove(copy);
    if (!QFile::copy(source, copy))
        return QString();
    // Resource copies come read-only; the next call replaces the copy.
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::WriteOwner);
    return copy;
}

// The scripts' file dialogs: a new call replaces the dialog still open.
QPointer<QFileDialog>& ImageDialog()
{
    static QPointer<QFileDialog> dialog;
    return dialog;
}

QPointer<QFileDialog>& ExcelDialog()
{
    static QPointer<QFileDialog> dialog;
    return dialog;
}

QPointer<QFileDialog>& DocumentDialog()
{
    static QPointer<QFileDialog> dialog;
    return dialog;
}

// Opens a non-modal dialog in slot whose choice goes to chosen.
void OpenDialog(QPointer<QFileDialog>& slot, const QString& title, const QString& folder, const QString& filter,
                void (I_TScriptServices::*chosen)(const QString&))
{
    delete slot.data();
    auto* dialog = new QFileDialog(nullptr, title, folder, filter);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setModal(false);
    slot = dialog;
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [chosen](const QString& path) { (I_TScriptServices::Get()->*chosen)(path); });
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace

int TSetWebViewUrl(lua_State* L)
{
    ScriptCall::Trace(L, "TSetWebViewUrl");
    if (!ScriptCall::CountAccepted(L, "TSetWebViewUrl", lua_gettop(L) == 1))
        return 0;
    if (C_TRendererView2DM* view = C_TRendererView2DM::getInstance())
        view->SetWebViewUrl(lua_getString(L, 1));
    return 0;
}

int TShowWebView(lua_State* L)
{
    ScriptCall::Trace(L, "TShowWebView");
    if (!ScriptCall::CountAccepted(L, "TShowWebView", lua_gettop(L) == 1))
        return 0;
    if (C_TRendererView2DM* view = C_TRendererView2DM::getInstance())
        view->ShowWebView(lua_toboolean(L, 1) != 0);
    return 0;
}

int TSetFading(lua_State* L)
{
    ScriptCall::Trace(L, "TSetFading");
    if (!ScriptCall::CountAccepted(L, "TSetFading", lua_gettop(L) == 3))
        return 0;
    I_TItem* board = nullptr;
    if (T_GetItem(L, 1, QStringLiteral("TSetFading()"), board) == nullptr || board == nullptr)
        return 0;
    C_TSceneObject* object = I_TPackageHost::Get()->ItemSceneObject(board, false);
    if (object == nullptr)
        return 0;
    object->setFading(lua_tonumberx(L, 2, nullptr), lua_tonumberx(L, 3, nullptr), false, false);
    return 0;
}

int TOpenUrl(lua_State* L)
{
    ScriptCall::Trace(L, "TOpenUrl");
    if (!ScriptCall::CountAccepted(L, "TOpenUrl", lua_gettop(L) == 1))
        return 0;
    const QString address = lua_getString(L, 1);
    if (!IsOpenableAddress(address))
        return 0;
    // The opener takes a text without scheme for a local file name: a
    // "www." address would open a file of the working folder, or nothing.
    const QString link = address.startsWith(QLatin1String("www.")) ? QStringLiteral("http://") + address : address;
    QUrl url(link, QUrl::TolerantMode);
    DropAttachments(url);
    if (url.isValid())
        OsOpenUrl(url);
    return 0;
}

int TCheckUrl(lua_State* L)
{
    ScriptCall::Trace(L, "TCheckUrl");
    if (!ScriptCall::CountAccepted(L, "TCheckUrl", lua_gettop(L) == 1))
        return 0;
    const QString address = lua_getString(L, 1);
    lua_pushboolean(L, !address.isEmpty() && QUrl(address, QUrl::TolerantMode).isValid());
    return 1;
}

int TOpenFile(lua_State* L)
{
    ScriptCall::Trace(L, "TOpenFile");
    if (!ScriptCall::CountAccepted(L, "TOpenFile", lua_gettop(L) == 1))
        return 0;
    const QString path = lua_getString(L, 1);
    // A NUL would cut the name the system sees: what is opened would not be what was checked.
    if (path.contains(QLatin1String("..")) || path.contains(QChar(0))) {
        LOG_ERROR(QStringLiteral("TOpenFile forbiden outside package path :")
                  + QString(path).replace(QChar(0), QStringLiteral("\\0")));
        return 0;
    }
    const QString file = LocalPackageFile(CurrentPackageName(), path);
    if (file.isEmpty()) {
        LOG_ERROR(QStringLiteral("TOpenFile no such file in the package : ") + path);
        return 0;
    }
    if (!IsOpenableDocument(file)) {
        LOG_ERROR(QStringLiteral("TOpenFile refused, not a document : ") + path);
        return 0;
    }
    OsOpenUrl(QUrl::fromLocalFile(file));
    return 0;
}

int TOpenExportFolder(lua_State* /*L*/)
{
    const QString folder = I_TScriptServices::Get()->ExportDocumentPath();
    if (!folder.isEmpty())
        OpenLocalFolder(folder);
    return 0;
}

int TOpenDemoFolder(lua_State* /*L*/)
{
    const QString root = I_TScriptServices::Get()->ExportPath();
    if (root.isEmpty())
        return 0;
    const QString folder = root + "Demo/";
    QDir().mkpath(folder);
    QFile::remove(folder + kDemoSpreadsheet);
    const QString scripts = I_TPackageHost::Get()->GetLuaPackagePath(CurrentPackageName());
    if (!scripts.isNull())
        QFile::copy(scripts + kDemoSpreadsheet, folder + kDemoSpreadsheet);
    OpenLocalFolder(folder);
    return 0;
}

int TOpenImageFolder(lua_State* /*L*/)
{
    OpenDialog(ImageDialog(), QCoreApplication::translate("VorlCore", "Select an image"),
               I_TScriptServices::Get()->OpenFilePath(), QString(), &I_TScriptServices::DropChosenFile);
    return 0;
}

int TExcelFileChosenByUser(lua_State* /*L*/)
{
    OpenDialog(ExcelDialog(), QCoreApplication::translate("VorlCore", "Select source file"), GetUserDocumentPath(),
               QStringLiteral("Excel (*.xlsm *.xlsx)"), &I_TScriptServices::ChooseExcelFile);
    return 0;
}

int TChooseAFille(lua_State* /*L*/)
{
    // The kinds the board turns into documents.
    const QString filter = QStringLiteral("Documents (*.pdf *.xps *.cbz *.png *.jpg *.jpeg *.bmp *.gif *.tga *.svg "
                                          "*.webp *.tif *.tiff *.doc *.docx *.odt "
                                          "*.rtf *.ppt *.pptx *.odp *.xls *.xlsx *.ods *.csv *.txt)");
    OpenDialog(DocumentDialog(), QCoreApplication::translate("VorlCore", "Select a document"),
               I_TScriptServices::Get()->OpenFilePath(), filter, &I_TScriptServices::DropChosenFile);
    return 0;
}

int TTakeScreenShot(lua_State* /*L*/)
{
    I_TScriptServices::Get()->TakeScreenShot();
    return 0;
}

int TExtractHDPage(lua_State* L)
{
    ScriptCall::Trace(L, "TExtractHDPage");
    if (!ScriptCall::CountAccepted(L, "TExtractHDPage", lua_gettop(L) == 2))
        return 0;
    const auto document = static_cast<unsigned int>(lua_tointegerx(L, 1, nullptr));
    const auto page = static_cast<int>(lua_tointegerx(L, 2, nullptr));
    I_TScriptServices::Get()->ExtractHDPage(document, page);
    return 0;
}
