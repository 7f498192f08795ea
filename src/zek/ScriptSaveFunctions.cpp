/*
 * Takes text and pictures out of the board into files, the clipboard and the user interface.
 * TSaveObject chooses by the item's class: the note classes go through SaveNote, which gathers and
 * cleans text for WriteNote, and other items go through SavePicture, which paints them and applies
 * the room's label. The image functions share ImageTexture, which turns the id argument into a
 * texture or logs why it can't. Painting, item access and messages to the interface go through
 * I_TScriptServices. No function here pushes a result, so a script can't tell success from failure
 * by a returned value.
 */
#include "zek/ScriptSaveFunctions.h"

#include "global/CoreMessageIds.h"
#include "resources/C_TResourceImage.h"
#include "resources/C_TTexture.h"
#include "resources/I_TResourceManager.h"
#include "synch/I_TSynchItem.h"
#include "utils/C_TDatetime.h"
#include "utils/FileUtils.h"
#include "utils/LogMacros.h"
#include "utils/OsServices.h"
#include "zek/C_ZEKSynchObject.h"
#include "zek/C_ZEKSynchObjectHybrid.h"
#include "zek/C_ZEKText.h"
#include "zek/I_TScriptServices.h"
#include "zek/ScriptApiCalls.h"
#include "zek/ScriptHelpers.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QUrl>

#include <lua.hpp>

namespace {

// The type of the "Postit" members whose text SaveNote reads.
constexpr unsigned char kTextItemType = 9;
constexpr unsigned short kResourceValueProperty = 5; // PROPERTY_RESSOURCE_VALUE

// The label of a secrecy level (0: none), translated and upper-cased.
QString ConfidentialityLabel(int secrecy)
{
    const char* source = "";
    switch (secrecy) {
    case 1: source = "DIFFUSION RESTREINTE"; break;
    case 2: source = "REUNION CONFIDENTIELLE"; break;
    // The escapes are the UTF-8 bytes of a capital E with a grave accent, which translate expects.
    // The T that follows is no hexadecimal digit, so the second escape ends where it should.
    case 3: source = "REUNION SECR\xc3\x88TE"; break;
    default: break;
    }
    return QCoreApplication::translate("VorlCore", source).toUpper();
}

// Every BEL LF pair, then every lone BEL, taken out.
QString CleanNoteText(QString text)
{
    // The pairs must go first. "a\a\nb" becomes "ab"; with the lone BELs removed first, the line
    // feed would stay behind and split the text.
    text.remove(QStringLiteral("\a\n"));
    text.remove(QLatin1Char('\a'));
    return text;
}

QString LocalTimeText()
{
    const unsigned long long stamp = C_TDatetime::currentTimestamp();
    // The stamp is unsigned, so a value below the offset would wrap to a huge one when subtracted;
    // it becomes 0 instead.
    const qint64 unixMs =
        stamp > C_TDatetime::kNtpToUnixMs ? static_cast<qint64>(stamp - C_TDatetime::kNtpToUnixMs) : 0;
    return QDateTime::fromMSecsSinceEpoch(unixMs).toLocalTime().toString(QStringLiteral("_hh_mm_ss"));
}

// Writes the note into the export folder under word + "_" + "_hh_mm_ss"
// (+ "_n" when taken) + ".txt", then opens the folder.
void WriteNote(const QString& text, const char* word)
{
    const QString folder = I_TScriptServices::Get()->ExportDocumentPath();
    if (folder.isEmpty()) {
        LOG_ERROR(QStringLiteral("TSaveObject() > no export folder for the note"));
        return;
    }
    // The folder is created if need be before names are tested in it. The name is appended to it
    // without a separator, so the export path has to end with one.
    ForceDirectory(folder);
    // The time text starts with its own underscore, so the name has two in a row: at 14:05:09 an
    // untranslated "Note" gives "Note__14_05_09".
    QString base = folder + QCoreApplication::translate("VorlCore", word) + QStringLiteral("_") + LocalTimeText();
    if (QFile::exists(base + QStringLiteral(".txt"))) {
        // Names go down to the second, so two saves within one second collide. The second file
        // then ends in "_2", the third in "_3".
        int n = 2;
        while (QFile::exists(base + QStringLiteral("_") + QString::number(n) + QStringLiteral(".txt")))
            ++n;
        base += QStringLiteral("_") + QString::number(n);
    }
    QFile file(base + QStringLiteral(".txt"));
    // Converted once, so that the write is checked against the number of bytes; characters may
    // take more than one.
    const QByteArray bytes = text.toLocal8Bit();
    // NewOnly makes the opening fail if the file has appeared since the name was tested, so an
    // existing note is not overwritten. The flush brings out write errors that buffering would
    // hide until the file is closed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        LOG_ERROR(QStringLiteral("TSaveObject() > cannot write the note ") + file.fileName() + QStringLiteral(" : ")
                  + file.errorString());
        // A note cut short is not left as if it were whole.
        if (file.isOpen()) {
            // Reached only when this call opened the file itself. If the opening failed, the file
            // under that name belongs to someone else and is left alone.
            file.close();
            file.remove();
        }
    }
    file.close();
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void SaveNote(I_TSynchItem* item, const QString& className)
{
    I_TScriptServices* services = I_TScriptServices::Get();
    QString text;
    const char* word = "NoteBook";
    if (className == QLatin1String("NoteBook2")) {
        // The text comes from the script object's "m_edit" member. A missing object or member, or
        // one that is not a C_ZEKText, leaves the text empty.
        C_ZEKSynchObject* object = services->ItemScriptObject(item);
        C_ZEKSynchObject* edit = object != nullptr ? object->GetMemberObjects().GetObject("m_edit") : nullptr;
        if (auto* shown = dynamic_cast<C_ZEKText*>(edit))
            text = shown->GetText();
    } else if (className == QLatin1String("Postit")) {
        word = "Note";
        for (I_TSynchItem* member : services->ItemMembers(item)) {
            if (member != nullptr && member->GetType() == kTextItemType)
                services->ItemText(member, kResourceValueProperty, 0, text);
        }
    }
    text = CleanNoteText(text);
    // Tested after cleaning, so a note made of BELs alone creates no file and opens no folder.
    if (!text.isEmpty())
        WriteNote(text, word);
}

void SavePicture(I_TSynchItem* item)
{
    I_TScriptServices* services = I_TScriptServices::Get();
    QPixmap picture;
    // An item that can't be painted ends the call here, and the clipboard keeps what it had.
    if (!services->PaintItem(item, true, picture))
        return;
    LOG1(QStringLiteral("TSaveObject pixmap done."));
    const int secrecy = services->RoomSecrecy();
    // The label must be applied before both uses below, so that the saved picture and the one in
    // the clipboard carry it alike.
    if (secrecy != 0)
        picture = services->WaterMark(ConfidentialityLabel(secrecy), picture);
    LOG1(QStringLiteral("TSaveObject call UI."));
    services->CoreCallToGUI(CORE_MSG_SAVE_IMAGE, picture);
    LOG1(QStringLiteral("TSaveObject put in clipboard."));
    PutImageInClipboard(picture);
}

// The texture's picture of an image resource; the refusal lines name the
// calling function. Null after a refusal.
C_TTexture* ImageTexture(lua_State* L, const char* name)
{
    // The id is read from the first argument whatever function calls this. A value that is no
    // number reads as 0, which skips the lookup and is reported as a NULL resource.
    const unsigned int id = static_cast<unsigned int>(lua_tointegerx(L, 1, nullptr));
    I_TResourceManager* resources = ScriptResources();
    I_TResource* resource = resources != nullptr && id != 0 ? resources->GetResource(id) : nullptr;
    const QString number = QString::number(id);
    if (resource == nullptr) {
        ScriptErrorLine(QLatin1String(name) + QStringLiteral(" resource ") + number + QStringLiteral(" is NULL"));
        return nullptr;
    }
    auto* image = resource->GetType() == I_TResource::TBitmap ? dynamic_cast<C_TResourceImage*>(resource) : nullptr;
    if (image == nullptr) {
        ScriptErrorLine(QLatin1String(name) + QStringLiteral(" resource ") + number
                        + QStringLiteral(" is not an image"));
        return nullptr;
    }
    C_TTexture* texture = image->GetImage();
    if (texture == nullptr)
        ScriptErrorLine(QLatin1String(name) + QStringLiteral(" texture ") + number + QStringLiteral(" is NULL"));
    return texture;
}

} // namespace

int TPutStringInClipboard(lua_State* L)
{
    TraceScriptCall(L, "TPutStringInClipboard()");
    if (lua_gettop(L) != 1)
        return RefuseArgumentCount(L, "TPutStringInClipboard()");
    PutStringInClipboard(lua_getConvertedString(L, 1));
    return 0;
}

int TPutImageInClipboard(lua_State* L)
{
    TraceScriptCall(L, "TPutImageInClipboard()");
    if (lua_gettop(L) != 1)
        return RefuseArgumentCount(L, "TPutImageInClipboard()");
    if (C_TTexture* texture = ImageTexture(L, "TPutImageInClipboard()"))
        PutImageInClipboard(texture->GetPixmap());
    return 0;
}

int TSaveImage(lua_State* L)
{
    TraceScriptCall(L, "TSaveImage()");
    if (lua_gettop(L) != 1)
        return RefuseArgumentCount(L, "TSaveImage()");
    // ImageTexture has already logged the reason when it returns null, so there is nothing more to
    // report.
    if (C_TTexture* texture = ImageTexture(L, "TSaveImage()"))
        I_TScriptServices::Get()->CoreCallToGUI(CORE_MSG_SAVE_IMAGE, texture->GetPixmap());
    return 0;
}

int TSaveObject(lua_State* L)
{
    TraceScriptCall(L, "TSaveObject()");
    if (lua_gettop(L) != 1)
        return RefuseArgumentCount(L, "TSaveObject()");
    I_TSynchItem* item = T_GetItem(L, 1, QStringLiteral("TSaveObject()"));
    if (item == nullptr)
        return 0;
    const QString className = item->GetClass();
    LOG1(QStringLiteral("TSaveObject class ") + className);
    // The class name must match exactly, including case; any other class is saved as a picture.
    if (className == QLatin1String("NoteBook") || className == QLatin1String("NoteBook2")
        || className == QLatin1String("Postit"))
        SaveNote(item, className);
    else
        SavePicture(item);
    return 0;
}

int TDupplicateObject(lua_State* L)
{
    TraceScriptCall(L, "TDupplicateObject()");
    if (lua_gettop(L) != 1)
        return RefuseArgumentCount(L, "TDupplicateObject()");
    I_TSynchItem* item = T_GetItem(L, 1, QStringLiteral("TDupplicateObject()"));
    QPixmap picture;
    // The null test comes first, so no painting is asked for without an item. Unlike SavePicture,
    // this passes false to PaintItem and adds no label.
    if (item == nullptr || !I_TScriptServices::Get()->PaintItem(item, false, picture))
        return 0;
    I_TScriptServices::Get()->DropImage(picture.toImage(), true);
    return 0;
}
