#pragma once

#include "ScriptObjectFixture.h"
#include "file/C_TDropfile.h"
#include "manager/C_TCoreScriptServices.h"
#include "resources/I_TResourceManager.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QStringList>

#include <map>
#include <memory>
#include <string>

// The script functions on the client's services as the packages call them:
// the real core, item table and script state of ScriptObjectFixture, every
// global script function registered, and recorders where the services reach
// what a test must observe (main window pictures, backend, table end, room
// links, pictures of board objects, the drop handler and a resource table).
namespace scriptservices {

// The core's services with the neighbours a test observes recorded.
class RecordingServices : public C_TCoreScriptServices
{
public:
    void SetEndTable(int reason, bool force) override
    {
        calls << QStringLiteral("SetEndTable(%1,%2)").arg(reason).arg(force);
    }
    void EndTable(bool ask) override { calls << QStringLiteral("EndTable(%1)").arg(ask); }
    void Disconnect() override
    {
        calls << QStringLiteral("Disconnect");
        C_TCoreScriptServices::Disconnect();
    }
    bool LogicalElapsedMs(long long& ms) override
    {
        if (sessionMs < 0)
            return false;
        ms = sessionMs;
        return true;
    }
    void LogInfo(const QString& key, const QString& value) override { backend << key + "=" + value; }
    bool PaintItem(I_TSynchItem* item, bool updateScene, QPixmap& picture) override
    {
        if (item == nullptr || !drawn.contains(item->GetID()))
            return false;
        paints << QStringLiteral("%1:%2").arg(item->GetID()).arg(updateScene);
        picture = drawn.value(item->GetID());
        return true;
    }
    QPixmap WaterMark(const QString& label, const QPixmap& picture) override
    {
        labels << label;
        return C_TCoreScriptServices::WaterMark(label, picture);
    }
    int RoomSecrecy() override { return secrecy; }
    QString ExportDocumentPath() override { return exportPath; }

    QStringList calls;
    QStringList backend;
    QStringList paints;
    QStringList labels;
    QMap<unsigned int, QPixmap> drawn; // the pictures of the items that have a scene object
    long long sessionMs = -1;          // < 0: no logical room-server client
    int secrecy = 0;
    QString exportPath;
};

// The main window's picture messages besides the plain ones.
class PictureGUI : public itemtable::RecordingGUI
{
public:
    using itemtable::RecordingGUI::ReceiveCoreMessage;
    void ReceiveCoreMessage(int id, const QPixmap& picture) override { pictures.append({id, picture}); }
    QList<QPair<int, QPixmap>> pictures;
};

class RecordingDrops : public C_TDropfile
{
public:
    void NewImage(const QImage& image, bool flag) override { images.append({image, flag}); }
    QList<QPair<QImage, bool>> images;
};

// A resource table of scripted answers: created resources get increasing
// ids; what was asked is recorded.
class RecordingResources : public I_TResourceManager
{
public:
    unsigned int CreateResource(I_TResource::eResourceType type, I_TResource::eResourceLocation location,
                                const QString& path, const QString& name, bool flag, bool tiling, int value1,
                                int value2) override;
    unsigned int CreateSubResource(I_TResource* parent, int x, int y, int width, int height, const QString& name,
                                   int x9, int y9, int w9, int h9) override;
    unsigned int CreateColoredResource(I_TResource* resource, const QString& name, const QColor& colour,
                                       bool overlay) override;
    void DeleteResource(unsigned int id) override;
    I_TResource* GetResource(unsigned int id) override;
    I_TResource* GetResourceByName(const QString& name) override;
    unsigned int GetExistingLocalID(const QString& name) override { return localIds.value(name, 0); }
    unsigned int GetNewUserGLobalID() override { return ++globalIdsTaken; }
    void Dump(unsigned int id, QString& text) override { text += QStringLiteral("DUMP TResources ID=%1").arg(id); }
    QString GetPackagePath() const override { return packagePath; }
    QString GetLuaLibrariesPath() const override { return librariesPath; }

    // Resources the table holds, by id; the test owns them through this map.
    std::map<unsigned int, std::unique_ptr<I_TResource>> held;
    QMap<QString, unsigned int> localIds;
    QMap<QString, unsigned int> byName;
    QStringList calls;
    unsigned int nextId = 500;
    unsigned int globalIdsTaken = 0;
    QString packagePath = QStringLiteral(":/QRCPackage/Sample/");
    QString librariesPath;
};

class ScriptServiceFixture : public scriptobjects::ScriptObjectFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The values a call returns, as "<count>:<v1>,<v2>..." ("0:" for none).
    std::string Show(const std::string& call) { return Eval("result = show(" + call + ")"); }
    // Lets the log's error limiter forget earlier lines, then forgets them here.
    void Quiet()
    {
        m_clock.Advance(10000);
        m_log.Clear();
    }

    TestClock m_clock;
    LogCapture m_log;
    RecordingServices m_services;
    PictureGUI m_pictureGui;
    RecordingDrops m_drops;
    RecordingResources m_resourceTable;
    C_TDropfile* m_savedDrops = nullptr;
};

} // namespace scriptservices
