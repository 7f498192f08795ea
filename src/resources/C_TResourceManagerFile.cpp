// The resource file of a saved table, "res.vorl": "5.2" and a line feed, then
// records back to back, each a u16 byte count and the item bytes of one
// shared local image. The image files lie beside it, named by id.
#include "resources/C_TResourceManager.h"

#include "global/CoreMessageIds.h"
#include "resources/C_TResourceImage.h"
#include "resources/C_TResourceImageProvider.h"
#include "synch/C_TSynchResource.h"
#include "utils/C_TByteArray.h"
#include "utils/C_Utils.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "utils/WholeFile.h"

#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtEndian>

namespace {

// Save writes this line first. Load reads major 5 from it and therefore expects bare file names in
// the records.
const QByteArray kFormatLine = QByteArrayLiteral("5.2\n");
// Takes the place of the user id in saved items when OwnUserId gives 0.
constexpr unsigned long long kNoOwner = C_TSynchResource::kPlaceholderOwner;
// The first version whose records name a file inside the save folder.
constexpr unsigned int kBareNameMinor = 12;

// "name_low_res.ext" for "name.ext": the file of an image saved while it held
// only its low resolution.
QString LowResSaveFile(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot counts only behind the last slash, so a dot in a folder name is not taken for an
    // extension. "/a/7.png" becomes "/a/7_low_res.png", and "/a.b/7" becomes "/a.b/7_low_res".
    const int at = dot > slash ? dot : path.size();
    return path.left(at) + QStringLiteral("_low_res") + path.mid(at);
}

// A record of a current save names a file of the save folder itself.
bool IsBareFileName(const QString& name)
{
    // Load appends the name to the save folder, so anything that could lead elsewhere is refused.
    // The test for two dots is broad: "a..b.png" is turned away as well.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QLatin1String("..")) && name != QLatin1String(".");
}

// Does nothing when the hook is not set. Load calls it on entry and again before each return.
void PumpContactServer()
{
    if (C_TResourceManager::Hooks().pumpContactServer)
        C_TResourceManager::Hooks().pumpContactServer();
}

} // namespace

// Sends both numbers as one text with kProgressSeparator between them. A done value of -1
// announces the total before any work starts.
void C_TResourceManager::SendProgress(long long done, long long total) const
{
    if (Hooks().coreMessage)
        Hooks().coreMessage(CORE_MSG_SAVE_PROGRESS, 1,
                            QString::number(done) + kProgressSeparator + QString::number(total));
}

// Picks the local bitmaps with a shared id; named images and remote ones are left out. The
// pointers are borrowed from the table and hold only while the entries stay in it.
QList<C_TResourceImage*> C_TResourceManager::ImagesToSave()
{
    QList<C_TResourceImage*> images;
    for (const auto& entry : m_resources) {
        I_TResource* resource = entry.second.get();
        auto* image = dynamic_cast<C_TResourceImage*>(resource);
        if (image && resource->GetType() == I_TResource::TBitmap && IsUserGlobal(entry.first)
            && resource->GetLocation() == I_TResource::TLocal)
            images.append(image);
    }
    return images;
}

// Uses the same selection and the same weight per image as Save, so the announced total matches
// the later progress as long as the table does not change in between.
void C_TResourceManager::SaveProgressCount()
{
    SendProgress(-1, kSaveWorkPerImage * static_cast<long long>(ImagesToSave().size()));
}

// Writes each image file into the folder and one record per image into the resource file. Any
// failed write makes the whole save return false, and the resource file is then not replaced.
bool C_TResourceManager::Save(const QString& folder)
{
    const QString path = folder + kResourceFileName;
    // Written aside and renamed: a failed save never leaves half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > cannot write ") + path + ": " + file.errorString());
        return false;
    }
    bool written = file.write(kFormatLine) == kFormatLine.size();
    const QList<C_TResourceImage*> images = ImagesToSave();
    const long long total = kSaveWorkPerImage * static_cast<long long>(images.size());
    SendProgress(0, total);
    const unsigned long long own = OwnUserId();
    long long done = 0;
    for (C_TResourceImage* image : images) {
        // The record names the file in the save folder; the image keeps
        // reading its own file.
        const QString kept = image->GetRelativePath();
        // Save stands before the && so that it runs for every image, even after an earlier
        // failure. ToSynchItem must follow it, while the image still has its save path, and
        // SetPath then puts the old path back.
        written = image->Save(folder) && written;
        const std::unique_ptr<C_TSynchResource> item(image->ToSynchItem(own != 0 ? own : kNoOwner));
        image->SetPath(kept);
        if (item) {
            item->Release();
            const C_TByteArray bytes = item->Serialize();
            // The count in front of a record has 16 bits, so an item above 65535 bytes cannot be
            // described. It is logged and left out, and the save goes on.
            if (bytes.size() > 0xFFFF) {
                LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > item of res ") + QString::number(image->GetID())
                          + " too long for a record");
            } else {
                uchar count[2];
                // The low byte comes first: a record of 300 bytes starts with 2C 01. Once a write
                // has failed, no further records are written.
                qToLittleEndian<quint16>(static_cast<quint16>(bytes.size()), count);
                written = written && file.write(reinterpret_cast<const char*>(count), 2) == 2
                          && file.write(bytes) == bytes.size();
            }
        }
        // Counts images without a record too, so the progress always ends at the total.
        done += kSaveWorkPerImage;
        SendProgress(done, total);
    }
    if (!written) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > writing ") + path + " failed: " + file.errorString());
        file.cancelWriting();
        file.commit(); // refused after the cancel: only removes the temporary file
        return false;
    }
    if (!CommitWholeFile(file)) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > writing ") + path + " failed");
        return false;
    }
    // Called only after the commit, when the file stands under its final name.
    if (Hooks().saveFileWritten)
        Hooks().saveFileWritten(path);
    return true;
}

// Returns false only if the file cannot be opened. A missing version line or bad records are
// logged and still give true, with whatever could be loaded. The folder must end with a separator,
// because file names are appended to it directly.
bool C_TResourceManager::Load(const QString& folder)
{
    PumpContactServer();
    const QString path = folder + kResourceFileName;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_ERROR(" C_TResourceManager::Load() > cannot open " + path);
        PumpContactServer();
        return false;
    }
    const QByteArray firstLine = file.readLine(64);
    // Everything is read into memory and the file closed before the first record is handled.
    const QByteArray records = file.readAll();
    file.close();

    static const QRegularExpression versionLine(QStringLiteral("^\\d+\\.\\d+(\\.\\d+)?\\r?\\n?$"));
    if (!versionLine.match(QString::fromLatin1(firstLine)).hasMatch()) {
        LOG_ERROR(" C_TResourceManager::Load() > " + path + " has no version line, nothing loaded");
        PumpContactServer();
        return true;
    }
    unsigned int major = 0;
    unsigned int minor = 0;
    unsigned int patch = 0;
    GetVersionsValues(firstLine, major, minor, patch);
    // Versions "0.12" and "5.2" name files in the save folder, while "0.11" holds full stored
    // paths.
    const bool bareNames = major != 0 || minor >= kBareNameMinor;

    const int size = records.size();
    if (size >= 3) {
        int position = 0;
        // Needs at least one byte behind the count, so one or two leftover bytes at the end are
        // ignored.
        while (position + 2 < size) {
            const int count = qFromLittleEndian<quint16>(records.constData() + position);
            position += 2;
            // Without a valid length the start of the next record is unknown, so reading stops
            // here. Records already loaded are kept.
            if (count > size - position) {
                LOG_ERROR(" C_TResourceManager::Load() > record of " + QString::number(count) + " bytes at "
                          + QString::number(position - 2) + " runs past the end of " + path);
                break;
            }
            LoadRecord(folder, records.mid(position, count), bareNames);
            position += count;
        }
    }
    PumpContactServer();
    return true;
}

// Turns one record into a stored and shared image. Each check that fails drops this record only,
// and the loop in Load goes on with the next.
void C_TResourceManager::LoadRecord(const QString& folder, const QByteArray& bytes, bool bareNames)
{
    // Item bytes with a version byte (1 to 3) carry the id behind it.
    const int idAt = !bytes.isEmpty() && bytes.at(0) >= 1 && bytes.at(0) <= 3 ? 1 : 0;
    // With a version byte the shortest record is 5 bytes, without one it is 4.
    if (bytes.size() < idAt + 4) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > record of ") + QString::number(bytes.size())
                  + " bytes is shorter than its id, skipped");
        return;
    }
    const unsigned int id = qFromLittleEndian<quint32>(bytes.constData() + idAt);
    if (I_TSynchItem* existing = C_TSynchCommonManager::GetItem(id)) {
        LOG1(" C_TResourceManager::Load() > loading an already existing resources " + QString::number(id)
             + " - should not happen, maybe save is bad");
        // The existing item takes the new values; no second resource is made for the id.
        existing->Deserialize(C_TByteArray(bytes));
        return;
    }
    // A save holds the images this table shared, nothing else.
    if (!IsUserGlobal(id)) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > record of res ") + QString::number(id)
                  + " is not a shared resource, skipped");
        return;
    }
    std::unique_ptr<I_TSynchItem> item(FactoryItemNew());
    auto* resourceItem = dynamic_cast<C_TSynchResource*>(item.get());
    // The id read by hand above was the one checked against the table, so the item must agree with
    // it or those checks would mean nothing.
    if (!item->Deserialize(C_TByteArray(bytes)) || item->GetID() != id) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > unreadable record of res ") + QString::number(id) + ", skipped");
        return;
    }
    const unsigned long long own = OwnUserId();
    item->Acquire(own);
    std::unique_ptr<C_TResource> resource(C_TResource::CreateFromSynchItem(this, resourceItem));
    if (!resource)
        return;
    auto* file = dynamic_cast<C_TResourceLocalFile*>(resource.get());
    if (file && resource->IsLocalFile())
        file->SetOwner(own);

    // A resource that is not a local image has no file to find. It is stored and shared as it is,
    // unless it is a local file of another kind, which is refused.
    if (!IsALocalImage(resource.get())) {
        if (IsALocalFile(resource.get())) {
            LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > record of res ") + QString::number(id)
                      + " names a local file that is not an image, skipped");
            return;
        }
        C_TResource* shared = resource.release();
        if (Insert(shared))
            CreateGlobalRes(shared, nullptr, false);
        return;
    }

    // The cast is unchecked and relies on the IsALocalImage test above.
    auto* image = static_cast<C_TResourceImage*>(resource.get());
    image->SetNoHitMask(true);
    const QString stored = image->GetRelativePath();
    LOG1(" C_TResourceManager::Load() > " + image->GetPath());
    QString path;
    if (bareNames) {
        if (!IsBareFileName(stored)) {
            LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > record of res ") + QString::number(id)
                      + " names a file outside the save folder: " + stored);
            return;
        }
        path = folder + stored;
        if (!QFile::exists(path)) {
            LOG1(" C_TResourceManager::Load() > " + path + " does not exist, try low res.");
            // The fallback name is not checked here; the next existence test covers both names.
            path = LowResSaveFile(path);
        }
    } else {
        path = stored;
    }
    if (!QFile::exists(path)) {
        LOG_ERROR(" C_TResourceManager::Load() > " + path + " does not exist.");
        return;
    }
    // An older record may hold any path, so the file has to prove readable as an image before it
    // is copied and shared.
    if (!bareNames && !QImageReader(path).canRead()) {
        LOG_ERROR(" C_TResourceManager::Load() > " + path + " is not an image, skipped");
        return;
    }
    image->SetPath(path);
    // The image moves to the cached copy, so it no longer depends on the save folder. If copying
    // fails, it keeps reading the saved file.
    const QString copy = CopyToCache(path);
    if (!copy.isEmpty()) {
        image->SetPath(copy);
        image->SetLocation(I_TResource::TLocal);
    }
    // Ownership goes to the table with Insert; the image pointer is only borrowed from here on.
    resource.release();
    if (!Insert(image))
        return;
    if (m_imageProvider) {
        int width = 0;
        int height = 0;
        m_imageProvider->GenerateTextureFromfiles(id, QString(), image->GetPath(), width, height, false);
    }
    // Builds a fresh item from the resource with its final path. The item read from the record is
    // discarded when the method ends.
    CreateGlobalRes(image, nullptr, false);
}
