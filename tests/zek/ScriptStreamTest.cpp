// Script streams on the real resource table: made from a video or bitmap
// source, started, played and stopped through the core's services, which a
// recording stand-in plays here.
#include "ScriptObjectFixture.h"

#include "global/CoreMessageIds.h"
#include "resources/C_TResourceManager.h"
#include "resources/C_TResourceStream.h"
#include "support/LogCapture.h"
#include "zek/I_TScriptServices.h"
#include "zek/ScriptFunctions.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QStringList>

#include <vector>

using scriptobjects::ScriptObjectFixture;

namespace {

// Video source 10 (a camera sending 320 x 180 while capturing) and bitmap
// sources 1 and 2; every call is written down.
class RecordingStreamServices : public I_TScriptServices
{
public:
    bool HasVideoManager() override { return true; }
    bool HasVideoSource(int source) override { return source == 10; }
    // One flag serves all sources: starting any source but 10 is recorded too, yet leaves
    // m_capturing false.
    void StartVideoSource(int source, unsigned int resId, int width, int height) override
    {
        m_calls << QStringLiteral("video start %1 %2 %3x%4").arg(source).arg(resId).arg(width).arg(height);
        m_capturing = source == 10;
    }
    void StopVideoSource(int source) override
    {
        m_calls << QStringLiteral("video stop %1").arg(source);
        m_capturing = false;
    }
    bool VideoSourceCapturing(int source) override { return source == 10 && m_capturing; }
    bool VideoSourceSize(int source, int& width, int& height) override
    {
        // Without capture the out parameters stay untouched, and the false answer leaves a stream
        // with the size its script set: 640x480 before Start, 320x180 after it.
        if (!VideoSourceCapturing(source))
            return false;
        width = 320;
        height = 180;
        return true;
    }
    bool HasBitmapManager() override { return true; }
    bool HasBitmapSource(int source) override { return source == 1 || source == 2; }
    void StartBitmapSource(int source, unsigned int) override
    {
        m_calls << QStringLiteral("bitmap start %1").arg(source);
    }
    void StopBitmapSource(int source) override { m_calls << QStringLiteral("bitmap stop %1").arg(source); }
    void PauseBitmapSource(int source, int state) override
    {
        m_calls << QStringLiteral("bitmap pause %1 %2").arg(source).arg(state);
    }
    void CoreMessage(int id, long long value) override { m_calls << QStringLiteral("gui %1 %2").arg(id).arg(value); }
    void AddScriptEvent(int type) override { m_calls << QStringLiteral("event %1").arg(type); }
    void ShareWebcam(bool enable, int resId, short width, short height) override
    {
        m_calls << QStringLiteral("webcam %1 %2 %3x%4").arg(enable).arg(resId).arg(width).arg(height);
    }
    void ShareCustomDevice(int source, bool enable, int resId, short width, short height) override
    {
        m_calls << QStringLiteral("device %1 %2 %3 %4x%5").arg(source).arg(enable).arg(resId).arg(width).arg(height);
    }

    // All services write to this one list, so comparing it checks the order between video, bitmap,
    // window and script event calls as well as their arguments.
    QStringList m_calls;
    bool m_capturing = false;
};

// The resource table, writing down the pictures it is given.
class SnapshotTable : public C_TResourceManager
{
public:
    struct S_TMade
    {
        QImage image;
        QString name;
        bool fullResolution = false;
    };
    unsigned int CreateLocalResourceFromImage(const QImage& image, const QString& name) override
    {
        // The name is kept as the caller passed it, so a test sees what the snapshot code chose
        // before the table itself handles it.
        m_made.push_back({image, name, false});
        return C_TResourceManager::CreateLocalResourceFromImage(image, name);
    }
    unsigned int CreateResourceFromDropedImage(const QImage& image, bool fullResolution) override
    {
        m_made.push_back({image, QString(), fullResolution});
        return C_TResourceManager::CreateResourceFromDropedImage(image, fullResolution);
    }
    std::vector<S_TMade> m_made;
};

// Puts the snapshot table and the recording services in place around each test. Both belong to the
// fixture; the core and the services hook only get raw pointers, so these must be taken back
// before the objects go.
class ScriptStream : public ScriptObjectFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because the lines below use the m_core and m_lua it provides.
        ScriptObjectFixture::SetUp();
        // The flag is static and outlives the test, so its value is kept for TearDown to put back.
        m_savedOpenGL = C_TMain::openGLOK;
        C_TMain::openGLOK = false;
        m_table = std::make_unique<SnapshotTable>();
        m_table->Init();
        m_core->m_resourceManager = m_table.get();
        I_TScriptServices::Install(&m_services);
        RegisterScriptFunctions(m_lua->get());
        // Scripts in these tests can then write Stream for ZEK.Stream.
        Eval("Stream = ZEK.Stream; result = 1");
    }
    void TearDown() override
    {
        I_TScriptServices::Install(nullptr);
        // The core lets go of the table before it is destroyed, so nothing in the base TearDown
        // can reach a dangling pointer through m_core.
        m_core->m_resourceManager = nullptr;
        m_table.reset();
        ScriptObjectFixture::TearDown();
        C_TMain::openGLOK = m_savedOpenGL;
    }

    RecordingStreamServices m_services;
    std::unique_ptr<SnapshotTable> m_table;
    bool m_savedOpenGL = false;
};

TEST_F(ScriptStream, AVideoStreamFeedsItsNewResourceFromItsSource)
{
    EXPECT_EQ(
        Eval("s = Stream(0); s:SetWidth(640); s:SetHeight(480); result = tostring(s:InitializeFromVideoDevice(10))"),
        "true");
    // Eval answers in text, so the id is parsed before it is used with the table.
    const unsigned int id = static_cast<unsigned int>(std::stoul(Eval("result = s:GetID()")));
    ASSERT_NE(id, 0U);
    EXPECT_EQ(m_table->GetType(id), I_TResource::TVideoStream);
    EXPECT_EQ(Eval("result = s:GetType()"), "5");
    EXPECT_EQ(Eval("result = s:GetWidth() .. 'x' .. s:GetHeight() .. ' ' .. tostring(s:IsPlaying())"), "640x480 false");

    Eval("s:Start(); result = 1");
    // Comparing the whole list also shows that InitializeFromVideoDevice called no service that is
    // recorded here; Start passes on the resource id and the size set earlier.
    EXPECT_EQ(m_services.m_calls, QStringList{QStringLiteral("video start 10 %1 640x480").arg(id)});
    // While capturing, the size is the one the source sends at.
    EXPECT_EQ(Eval("result = s:GetWidth() .. 'x' .. s:GetHeight() .. ' ' .. tostring(s:IsPlaying())"), "320x180 true");
    // Ids are the table's, and play and pause are the bitmap sources'.
    Eval("s:SetID(5); s:Play(); s:Pause(); result = 1");
    EXPECT_EQ(Eval("result = s:GetID()"), std::to_string(id));
    Eval("s:Stop(); result = 1");
    EXPECT_EQ(m_services.m_calls.last(), QStringLiteral("video stop 10"));
    // Just the start and the stop: SetID, Play and Pause left no entry for this video stream.
    EXPECT_EQ(m_services.m_calls.size(), 2);
}

TEST_F(ScriptStream, StreamsWithoutSourceOrResourceStayInert)
{
    LogCapture log;
    EXPECT_EQ(Eval("z = Stream(0); z:Start(); z:Stop(); z:Play(); z:OpenConfigureUI(); "
                   "result = z:GetID() .. ' ' .. z:GetType() .. ' ' .. tostring(z:IsPlaying())"),
              "0 0 false");
    // Only bitmap sources 1 and 2 exist here, so 3 is refused and the stream keeps id 0, unlike
    // the missing camera below.
    EXPECT_EQ(Eval("b = Stream(0); result = tostring(b:InitializeFromBitmapDevice(3)) .. ' ' .. b:GetID()"), "false 0");
    EXPECT_EQ(log.Count(QStringLiteral("InitializeFromBitmapDevice() No device for source 3")), 1);
    // A camera that is not there still gets its resource: it may come later.
    EXPECT_EQ(Eval("v = Stream(0); result = tostring(v:InitializeFromVideoDevice(4))"), "true");
    EXPECT_EQ(log.Count(QStringLiteral("InitializeFromVideoDevice() No device for source 4")), 1);
    Eval("v:Start(); result = 1");
    // The resource alone is not enough: with source 4 still absent, Start never reaches
    // StartVideoSource.
    EXPECT_TRUE(m_services.m_calls.filter(QStringLiteral("video start")).isEmpty());
    // Wrapping an id the table does not hold gives a stream without a resource, not one that
    // repeats the number.
    EXPECT_EQ(Eval("u = Stream(987654); result = u:GetID()"), "0");
}

TEST_F(ScriptStream, TheScreenShareTellsTheWindowAndTheScripts)
{
    EXPECT_EQ(Eval("a = Stream(0); result = tostring(a:InitializeFromAppSharing())"), "true");
    Eval("a:Start(); a:Pause(); a:Play(); a:Stop(); result = 1");
    // Each script call reaches the bitmap source first and the window second. Start sends 50 and
    // Stop 0 with the same message; Pause is state -1 with play value 0, Play is state 0 with play
    // value 1. The script event comes once, last, after Stop.
    const QStringList expected = {
        QStringLiteral("bitmap start 1"),
        QStringLiteral("gui %1 50").arg(CORE_MSG_PROJECTION_ON),
        QStringLiteral("bitmap pause 1 -1"),
        QStringLiteral("gui %1 0").arg(CORE_MSG_PROJECTION_PLAY),
        QStringLiteral("bitmap pause 1 0"),
        QStringLiteral("gui %1 1").arg(CORE_MSG_PROJECTION_PLAY),
        QStringLiteral("bitmap stop 1"),
        QStringLiteral("gui %1 0").arg(CORE_MSG_PROJECTION_ON),
        QStringLiteral("event %1").arg(S_TEventTypes::AppShareStatus),
    };
    EXPECT_EQ(m_services.m_calls, expected);

    // The plug-in source starts and stops without the window or the scripts hearing of it.
    m_services.m_calls.clear();
    EXPECT_EQ(Eval("d = Stream(0); result = tostring(d:InitializeFromCustomDll())"), "true");
    Eval("d:Start(); d:Stop(); result = 1");
    EXPECT_EQ(m_services.m_calls, (QStringList{QStringLiteral("bitmap start 2"), QStringLiteral("bitmap stop 2")}));

    // A wrapped image stream plays as its source 0 would.
    const unsigned int id = m_table->CreateResource(I_TResource::TImageStream, I_TResource::TLocal, QString(),
                                                    QStringLiteral("shared"), false, false, 0, 0);
    m_services.m_calls.clear();
    Eval("w = Stream(" + std::to_string(id) + "); w:Play(); result = 1");
    // HasBitmapSource denies source 0, yet the pause call and the window message both go out.
    EXPECT_EQ(m_services.m_calls, (QStringList{QStringLiteral("bitmap pause 0 0"),
                                               QStringLiteral("gui %1 1").arg(CORE_MSG_PROJECTION_PLAY)}));
}

TEST_F(ScriptStream, ASecondInitialisationLeavesTheFormerResourceUnlinked)
{
    // The id is kept in a script global because the second call replaces the one the stream
    // reports.
    Eval("s = Stream(0); s:InitializeFromVideoDevice(10); first = s:GetID(); s:InitializeFromVideoDevice(10); "
         "result = 1");
    const unsigned int first = static_cast<unsigned int>(std::stoul(Eval("result = first")));
    const unsigned int second = static_cast<unsigned int>(std::stoul(Eval("result = s:GetID()")));
    ASSERT_NE(first, second);
    // The former resource is still in the table, since it can be looked up here; only its link to
    // the script object is gone.
    EXPECT_EQ(m_table->GetResource(first)->GetScriptObject(), nullptr);
    EXPECT_NE(m_table->GetResource(second)->GetScriptObject(), nullptr);
}

TEST_F(ScriptStream, TheShareFunctionsHandTheirArgumentsToTheCore)
{
    Eval("TShareWebcam(true, 0, -1, 480); TShareCustomDevice(3, false, 12, 0, 0); TShareWebcam(true); result = 1");
    // Three script calls leave two entries: TShareWebcam with a single argument reaches no
    // service. Booleans are written as 1 or 0, and the width -1 arrives unchanged.
    EXPECT_EQ(m_services.m_calls,
              (QStringList{QStringLiteral("webcam 1 0 -1x480"), QStringLiteral("device 3 0 12 0x0")}));
}

TEST_F(ScriptStream, ASnapshotCopiesTheStreamsCurrentPicture)
{
    const unsigned int stream = m_table->CreateResource(I_TResource::TVideoStream, I_TResource::TLocal, QString(),
                                                        QStringLiteral("cam"), false, false, 0, 0);
    // This bitmap serves twice: as a resource that is no stream, and as the holder of the name
    // "taken" that the last snapshot asks for.
    const unsigned int bitmap =
        m_table->CreateLocalResourceFromImage(QImage(4, 4, QImage::Format_RGB32), QStringLiteral("taken"));
    // Making the bitmap was itself recorded; clearing it lets the indexes 0 to 2 below stand for
    // the three snapshots.
    m_table->m_made.clear();
    LogCapture log;
    // No picture yet, not a stream, no resource: nothing.
    for (const unsigned int id : {stream, bitmap, 4242U})
        EXPECT_EQ(Eval("result = TTakeResourceSnapshot(" + std::to_string(id) + ")"), "0") << id;
    // The three refusals return 0 without a log line, so the later count of 3 covers successes
    // only.
    EXPECT_EQ(log.Count(QStringLiteral("TTakeResourceSnapshot")), 0);

    QImage picture(6, 4, QImage::Format_ARGB32);
    // Unequal channels and a half-transparent alpha make a lost alpha or a grey conversion visible
    // in the pixel checks.
    picture.fill(QColor(200, 40, 20, 128));
    dynamic_cast<C_TResourceStream*>(m_table->GetResource(stream))->UpdateFromImage(picture);
    const std::string id = std::to_string(stream);
    EXPECT_NE(Eval("result = TTakeResourceSnapshot(" + id + ")"), "0");
    // The second argument asks for a grey picture, the third, in the next call, for a name.
    EXPECT_NE(Eval("result = TTakeResourceSnapshot(" + id + ", true)"), "0");
    EXPECT_NE(Eval("result = TTakeResourceSnapshot(" + id + ", false, 'taken')"), "0");
    // An assertion rather than an expectation, because the elements are indexed below.
    ASSERT_EQ(m_table->m_made.size(), 3u);
    EXPECT_EQ(log.Count(QStringLiteral("TTakeResourceSnapshot() OK")), 3);

    const SnapshotTable::S_TMade& plain = m_table->m_made[0];
    EXPECT_TRUE(plain.fullResolution);
    EXPECT_EQ(plain.image.pixelColor(2, 2), QColor(200, 40, 20, 128));
    const SnapshotTable::S_TMade& grey = m_table->m_made[1];
    EXPECT_FALSE(grey.fullResolution);
    // 59.8 + 23.48 + 2.28 = 85.56, which the cast cuts to 85. The grey picture is opaque, so the
    // alpha of 128 becomes 255.
    const int luminance = static_cast<int>(0.299f * 200 + 0.587f * 40 + 0.114f * 20);
    // Pixel (5, 3) is the last of the 6 x 4 picture, so the conversion must have reached the end.
    EXPECT_EQ(grey.image.pixelColor(5, 3), QColor(luminance, luminance, luminance, 255));
    const SnapshotTable::S_TMade& named = m_table->m_made[2];
    EXPECT_TRUE(named.name.startsWith(QStringLiteral("taken")));
    // "taken" has 5 letters, so a longer name that starts with it carries an addition.
    EXPECT_GT(named.name.size(), 5) << "a taken name gets digits";
}

} // namespace
