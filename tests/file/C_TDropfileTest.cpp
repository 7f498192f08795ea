#include "file/C_TDropfile.h"

#include "file/C_TConverter.h"
#include "file/C_TDocumentTools.h"
#include "file/DocumentFiles.h"
#include "manager/C_TRoom.h"
#include "manager/CoreFixture.h"
#include "renderer/C_TCamera.h"
#include "renderer/C_TRenderer2DQtSoft.h"
#include "renderer/C_TRendererView2DM.h"
#include "renderer/C_TScene.h"
#include "resources/I_TResourceManager.h"
#include "support/C_TImageSoftRenderer.h"
#include "support/LogCapture.h"
#include "support/SkipOrFailWithoutTool.h"
#include "zek/C_TEventManager.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptBridge.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The table's script as the drop handler sees it: every call noted, new
// documents numbered from 100.
class DocumentBridge : public I_TScriptBridge
{
public:
    void Error(int code) override { m_calls << QStringLiteral("Error:%1").arg(code); }
    int CreateADocument(const QString& name, int pages, int width, int height, int earlier, bool origin, int kind,
                        bool alpha) override
    {
        m_calls << QStringLiteral("Create:%1:%2:%3x%4:%5:%6:%7:%8")
                       .arg(name)
                       .arg(pages)
                       .arg(width)
                       .arg(height)
                       .arg(earlier)
                       .arg(origin)
                       .arg(kind)
                       .arg(alpha);
        return m_nextDocument++;
    }
    int DeployADocument(const QString& name, int p1, int p2, int p3, int p4, int pages, int width, int height, int kind,
                        bool alpha) override
    {
        m_calls << QStringLiteral("Deploy:%1:%2,%3,%4,%5:%6:%7x%8:%9:%10")
                       .arg(name)
                       .arg(p1)
                       .arg(p2)
                       .arg(p3)
                       .arg(p4)
                       .arg(pages)
                       .arg(width)
                       .arg(height)
                       .arg(kind)
                       .arg(alpha);
        return m_nextDocument++;
    }
    bool AddAPageToDocument(unsigned int document, unsigned int resource) override
    {
        m_calls << QStringLiteral("Page:%1:%2").arg(document).arg(resource);
        return true;
    }
    void EndDocument(unsigned int document) override { m_calls << QStringLiteral("End:%1").arg(document); }
    int CreateATxtDocument(const QString& name, const QString& text) override
    {
        m_calls << QStringLiteral("Text:%1:%2").arg(name).arg(text.size());
        return 1;
    }
    bool CheckExcelFile(const QString& path) override
    {
        m_calls << QStringLiteral("Excel:") + path;
        return m_excelTaken;
    }
    QStringList Filter(const QString& prefix) const { return m_calls.filter(QRegularExpression("^" + prefix)); }

    QStringList m_calls;
    int m_nextDocument = 100;
    bool m_excelTaken = false;
};

class DocumentPackage : public I_TPackage
{
public:
    I_TScriptBridge* GetScriptBridge() override { return &m_bridge; }
    DocumentBridge m_bridge;
};

class DocumentPackages : public I_TPackageManager
{
public:
    static DocumentPackages* Install()
    {
        auto* packages = new DocumentPackages();
        SetInstance(packages);
        return packages;
    }
    I_TPackage* GetCurrentPackage() override { return &m_package; }
    DocumentPackage m_package;
};

// Resources made of dropped content, numbered from 500, with their sizes.
class DropResources : public I_TResourceManager
{
public:
    unsigned int CreateResourceFromDropedImage(const QImage& image, bool) override
    {
        m_made << QStringLiteral("image:%1x%2").arg(image.width()).arg(image.height());
        return m_next++;
    }
    unsigned int CreateResourceFromDropedPage(const QString& base, e_TFormat format, bool first) override
    {
        m_made << QStringLiteral("page:%1:%2:%3").arg(base).arg(format).arg(first);
        return m_next++;
    }
    unsigned int CreateResourceFromDropedFile(const QString& path) override
    {
        m_made << QStringLiteral("file:") + path;
        return m_fileResource;
    }
    QStringList m_made;
    unsigned int m_next = 500;
    unsigned int m_fileResource = 0;
};

// Item handlers: the answer of SendEvent, and every event posted.
class DropEvents : public C_TEventManager
{
public:
    bool SendEvent(const S_TEvent& event) override
    {
        m_sent.push_back(event);
        return m_answer;
    }
    void AddEvent(const S_TEvent& event) override { m_posted.push_back(event); }
    bool m_answer = false;
    std::vector<S_TEvent> m_sent;
    std::vector<S_TEvent> m_posted;
};

class DropfileTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        m_packages = DocumentPackages::Install();
        m_core->m_adminGUI = &m_gui;
        m_core->m_room = &m_room;
        m_core->m_eventManager = &m_events;
        m_core->m_tableStarted = true;
        m_drops = std::make_unique<C_TDropfile>(&m_resources);
    }
    void TearDown() override
    {
        m_drops.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        C_TDropfile::SetHooks(m_savedHooks);
        m_core->m_tableStarted = false;
        m_core->m_eventManager = nullptr;
        m_core->m_room = nullptr;
        m_core->m_adminGUI = nullptr;
        I_TPackageManager::Destroy();
        C_TRoom::MyActionZone = 1;
        CoreFixture::TearDown();
    }
    DocumentBridge& Bridge() { return m_packages->m_package.m_bridge; }
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            m_drops->Update();
    }
    // Ticks (letting converter threads work) until the script has seen calls
    // starting with prefix count times; false after timeoutMs.
    bool TickUntil(const QString& prefix, int count, int timeoutMs = 60000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (Bridge().Filter(prefix).size() < count) {
            if (deadline.hasExpired())
                return false;
            m_drops->Update();
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        return true;
    }
    bool NeedMutool() { return !C_TDocumentTools::FindProgram(QStringLiteral("mutool")).isEmpty(); }
    QString WriteFile(const QString& name, qint64 size)
    {
        EXPECT_TRUE(m_user.Write(name, QByteArray(static_cast<int>(size), 'a')));
        return m_user.File(name);
    }

    DocumentPackages* m_packages = nullptr;
    RecordingGUI m_gui;
    C_TRoom m_room;
    DropEvents m_events;
    DropResources m_resources;
    std::unique_ptr<C_TDropfile> m_drops;
    const C_TDropfile::S_THooks m_savedHooks = C_TDropfile::GetHooks();
};

TEST_F(DropfileTest, DragEnterAcceptsImagesAndLinks)
{
    LogCapture log;
    QMimeData image;
    image.setImageData(Plain(10, 10, Qt::blue));
    QDragEnterEvent imageDrag(QPoint(5, 5), Qt::CopyAction, &image, Qt::LeftButton, Qt::NoModifier);
    imageDrag.setDropAction(Qt::IgnoreAction);
    imageDrag.ignore();
    m_drops->dragEnterEvent(&imageDrag);
    EXPECT_TRUE(imageDrag.isAccepted());
    EXPECT_TRUE(log.Contains(QStringLiteral("DragEnterEvent : no url"))) << log.Text().toStdString();

    m_core->m_tableStarted = false;
    log.Clear();
    QDragEnterEvent early(QPoint(5, 5), Qt::CopyAction, &image, Qt::LeftButton, Qt::NoModifier);
    early.ignore();
    m_drops->dragEnterEvent(&early);
    EXPECT_FALSE(early.isAccepted());
    EXPECT_TRUE(log.Contains(QStringLiteral("DragEnterEvent : Table not started")));
}

TEST_F(DropfileTest, NamedZonesRefuseUsersBelowActionZoneTwo)
{
    m_room.SetZoneName(3, QStringLiteral("Stage"));
    C_TRoom::MyActionZone = 1;
    m_drops->NewImage(Plain(10, 10, Qt::red), false);
    EXPECT_EQ(Bridge().m_calls, QStringList{QStringLiteral("Error:27")});
    EXPECT_FALSE(m_drops->HasCurrentImage());

    C_TRoom::MyActionZone = 2;
    m_drops->NewImage(Plain(10, 10, Qt::red), false);
    EXPECT_TRUE(m_drops->HasCurrentImage());
}

TEST_F(DropfileTest, NothingEntersWhileTheViewFollowsAnotherParticipant)
{
    // The board's view is this test's: it goes however the test ends.
    struct BorrowedView
    {
        C_TCamera::S_THooks wired = C_TCamera::GetHooks();
        ~BorrowedView()
        {
            C_TCamera::SetHooks(wired);
            if (C_TRendererView2DM* view = C_TRendererView2DM::getInstance())
                view->CloseRenderer();
            C_TRendererView2DM::Destroy();
            C_TRenderer2DQtSoft::Destroy();
        }
    } borrowed;
    C_TImageSoftRenderer::Install(64, 40);
    C_TRendererView2DM::Destroy();
    C_TRendererView2DM::Create();
    ASSERT_TRUE(C_TRendererView2DM::getInstance()->OpenRenderer());
    C_TCamera* camera = C_TRendererView2DM::getInstance()->GetScene(C_TRendererView2DM::kTableScene)->getCamera();
    ASSERT_NE(camera, nullptr);
    C_TCamera::S_THooks following = borrowed.wired;
    following.followedView = [](unsigned int, C_TCamera::FollowedView&) { return true; };
    C_TCamera::SetHooks(following);
    camera->FollowWithMargin(42, 0, true, 1.0);
    ASSERT_TRUE(C_TRendererView2DM::getInstance()->FollowInProgress());

    // Every way in is refused once, with nothing queued.
    const QString pdf = WriteFile(QStringLiteral("doc.pdf"), 10);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(pdf)});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    m_drops->dropEvent(&drop);
    EXPECT_FALSE(drop.isAccepted());
    m_drops->NewImage(Plain(10, 10, Qt::red), false);
    m_drops->Newfile(pdf, false, QPointF(0, 0));
    m_drops->Newfile(WriteFile(QStringLiteral("note.txt"), 5), false, QPointF(0, 0));
    EXPECT_EQ(Bridge().m_calls, QStringList(QVector<QString>(4, QStringLiteral("Error:26")).toList()));
    EXPECT_FALSE(m_drops->HasCurrentImage());
    EXPECT_EQ(m_drops->FileQueueCount(), 0);
    EXPECT_TRUE(m_drops->PendingText().isEmpty());
    EXPECT_EQ(m_drops->PauseCount(), 0);

    // The follow over, the same file enters.
    camera->FollowWithMargin(0, 0, false, 1.0);
    Bridge().m_calls.clear();
    m_drops->Newfile(pdf, false, QPointF(0, 0));
    EXPECT_TRUE(Bridge().m_calls.isEmpty()) << Bridge().m_calls.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(m_drops->FileQueueCount(), 1);
}

TEST_F(DropfileTest, ImagesBecomeOnePageDocumentsCutToFortyNinetySix)
{
    m_drops->NewImage(Plain(4097, 100, Qt::green), true);
    m_drops->NewImage(Plain(20, 10, Qt::green), false);
    EXPECT_EQ(m_drops->ImageQueueCount(), 1);
    EXPECT_EQ(m_drops->PauseCount(), 1);
    Ticks(1);
    EXPECT_TRUE(Bridge().m_calls.isEmpty()) << "the first tick only counts the pause down";
    Ticks(1);
    EXPECT_EQ(Bridge().m_calls,
              (QStringList{QStringLiteral("Create::1:4096x99:0:1:1:0"), QStringLiteral("Page:100:500")}));
    EXPECT_EQ(m_resources.m_made, QStringList{QStringLiteral("image:4096x99")});
    // A pause of five steps, counted down by every step with work (the
    // second image and the first one's end record).
    Ticks(2);
    EXPECT_EQ(Bridge().Filter("Create").size(), 1);
    Ticks(1);
    EXPECT_EQ(Bridge().Filter("Create").size(), 2);
    ASSERT_TRUE(TickUntil(QStringLiteral("End"), 2, 2000));
    EXPECT_EQ(Bridge().Filter("Create").last(), QStringLiteral("Create::1:20x10:0:0:1:0"));
    EXPECT_EQ(Bridge().Filter("End"), (QStringList{QStringLiteral("End:100"), QStringLiteral("End:101")}));
}

TEST_F(DropfileTest, FullResultQueueDropsNewContent)
{
    const QString pdf = WriteFile(QStringLiteral("doc.pdf"), 10);
    s_tconvertInfo page;
    page.m_docId = 7;
    for (int i = 0; i < 10; ++i)
        m_drops->EndConvert(page);
    m_drops->Newfile(pdf, false, QPointF(0, 0));
    EXPECT_EQ(m_drops->FileQueueCount(), 1) << "10 records still take a file";
    m_drops->EndConvert(page);
    m_drops->Newfile(pdf, false, QPointF(0, 0));
    m_drops->NewImage(Plain(5, 5, Qt::red), false);
    EXPECT_EQ(m_drops->FileQueueCount(), 1) << "11 records drop it";
    EXPECT_FALSE(m_drops->HasCurrentImage());

    // Deleting the document takes its records with it.
    m_drops->DeleteDocument(7);
    EXPECT_EQ(m_drops->ResultCount(), 0);
}

TEST_F(DropfileTest, TextFilesUpToTwentyKilobytesAndUnknownKinds)
{
    m_drops->Newfile(WriteFile(QStringLiteral("NOTE.TXT"), 20480), false, QPointF(0, 0));
    EXPECT_EQ(m_drops->PendingText().size(), 20480);
    m_drops->Newfile(WriteFile(QStringLiteral("big.txt"), 20481), false, QPointF(0, 0));
    EXPECT_EQ(Bridge().m_calls, QStringList{QStringLiteral("Error:21")});
    Ticks(2);
    EXPECT_EQ(Bridge().Filter("Text"), QStringList{QStringLiteral("Text::20480")});

    const QString archive = WriteFile(QStringLiteral("thing.xyz"), 3);
    m_drops->Newfile(archive, false, QPointF(0, 0));
    EXPECT_EQ(m_gui.m_messages, QStringList{QStringLiteral("54/0/") + archive});
}

TEST_F(DropfileTest, FileOnAnItemGoesToItsHandler)
{
    C_TDropfile::S_THooks hooks = C_TDropfile::GetHooks();
    hooks.itemAt = [](int x, int y) -> unsigned int { return x == 40 && y == 60 ? 12u : 0u; };
    C_TDropfile::SetHooks(hooks);
    const QString path = WriteFile(QStringLiteral("report.pdf"), 33);

    m_events.m_answer = true;
    m_resources.m_fileResource = 77;
    m_drops->Newfile(path, false, QPointF(40.7, 60.2));
    ASSERT_EQ(m_events.m_sent.size(), 1u);
    EXPECT_EQ(m_events.m_sent.front().m_itemID, 12u);
    EXPECT_EQ(m_events.m_sent.front().m_text, QStringLiteral("report.pdf"));
    EXPECT_EQ(m_events.m_sent.front().m_ID32, 33u);
    ASSERT_EQ(m_events.m_posted.size(), 1u) << "the handler runs again with the resource";
    EXPECT_EQ(m_events.m_posted.front().m_iValue, 77);
    EXPECT_EQ(m_drops->FileQueueCount(), 0);

    m_events.m_answer = false;
    m_drops->Newfile(path, false, QPointF(40, 60));
    EXPECT_EQ(m_drops->FileQueueCount(), 1) << "a handler that declines leaves the file to the board";
}

TEST_F(DropfileTest, SpreadsheetTheScriptTakesGoesNoFurther)
{
    const QString book = WriteFile(QStringLiteral("sales.xlsx"), 10);
    Bridge().m_excelTaken = true;
    m_drops->Newfile(book, false, QPointF(0, 0));
    EXPECT_EQ(Bridge().m_calls, QStringList{QStringLiteral("Excel:") + book});
    EXPECT_EQ(m_drops->GetLastExcelPath(), book);
    EXPECT_EQ(m_drops->FileQueueCount(), 0);
}

TEST_F(DropfileTest, LinksOtherThanWebAreRefusedAndTheQueueIsBounded)
{
    m_drops->NewFileToDownload(QUrl(QStringLiteral("file:///etc/passwd")));
    m_drops->NewFileToDownload(QUrl(QStringLiteral("ftp://host/a.pdf")));
    EXPECT_EQ(m_drops->LinkQueueCount(), 0);
    for (int i = 0; i < 1000; ++i)
        m_drops->NewFileToDownload(QUrl(QStringLiteral("https://127.0.0.1:1/%1.pdf").arg(i)));
    EXPECT_EQ(m_drops->LinkQueueCount(), C_TDropfile::kMaxQueuedLinks);
}

TEST_F(DropfileTest, DroppedPdfBecomesADocumentWithItsPages)
{
    if (!NeedMutool())
        SKIP_OR_FAIL_WITHOUT_TOOL("mutool (mupdf-tools) is not installed");
    const QString pdf = m_user.File(QStringLiteral("a\"b; $(touch X) 'c.pdf"));
    ASSERT_TRUE(WritePdf(pdf, 3));
    m_drops->Newfile(pdf, true, QPointF(0, 0));
    ASSERT_TRUE(TickUntil(QStringLiteral("End"), 1));
    EXPECT_EQ(Bridge().Filter("Create"),
              (QStringList{QStringLiteral("Create::0:0x0:0:1:2:0"),
                           QStringLiteral("Create:a\"b; $(touch X) 'c:3:1350x1747:100:0:2:0")}));
    EXPECT_EQ(Bridge().Filter("Page"), (QStringList{QStringLiteral("Page:101:500"), QStringLiteral("Page:101:501"),
                                                    QStringLiteral("Page:101:502")}));
    EXPECT_EQ(Bridge().Filter("End"), QStringList{QStringLiteral("End:101")});
    EXPECT_FALSE(QFileInfo::exists(m_user.File(QStringLiteral("X"))));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("X")));
}

TEST_F(DropfileTest, ConverterRefusalsReachTheScript)
{
    if (!NeedMutool())
        SKIP_OR_FAIL_WITHOUT_TOOL("mutool (mupdf-tools) is not installed");
    C_TDropfile::S_THooks hooks = C_TDropfile::GetHooks();
    QList<unsigned int> deleted;
    hooks.deleteItem = [&deleted](unsigned int id) { deleted << id; };
    C_TDropfile::SetHooks(hooks);

    const QString longPdf = m_user.File(QStringLiteral("long.pdf"));
    ASSERT_TRUE(WritePdf(longPdf, 51));
    m_drops->Newfile(longPdf, false, QPointF(0, 0));
    ASSERT_TRUE(TickUntil(QStringLiteral("Error"), 1));
    EXPECT_EQ(Bridge().Filter("Error"), QStringList{QStringLiteral("Error:21")});
    EXPECT_EQ(deleted, QList<unsigned int>{100u}) << "the placeholder goes";

    ASSERT_TRUE(m_user.Write(QStringLiteral("broken.pdf"), "%PDF-1.4 nothing"));
    m_drops->Newfile(m_user.File(QStringLiteral("broken.pdf")), false, QPointF(0, 0));
    ASSERT_TRUE(TickUntil(QStringLiteral("Error"), 2));
    EXPECT_EQ(Bridge().Filter("Error").last(), QStringLiteral("Error:22"));
}

TEST_F(DropfileTest, DeployedPdfIsDeployedOnceAndCreatedOnce)
{
    if (!NeedMutool())
        SKIP_OR_FAIL_WITHOUT_TOOL("mutool (mupdf-tools) is not installed");
    const QString pdf = m_user.File(QStringLiteral("plan.pdf"));
    ASSERT_TRUE(WritePdf(pdf, 1));
    m_drops->DeployFile(pdf, 1, 2, 3, 4);
    ASSERT_TRUE(TickUntil(QStringLiteral("End"), 2));
    EXPECT_EQ(Bridge().Filter("Deploy"), QStringList{QStringLiteral("Deploy:plan:1,2,3,4:1:1350x1747:2:0")});
    EXPECT_EQ(Bridge().Filter("Create:plan").size(), 1);
}

TEST_F(DropfileTest, DeletingADocumentStopsItsConverter)
{
    if (!NeedMutool())
        SKIP_OR_FAIL_WITHOUT_TOOL("mutool (mupdf-tools) is not installed");
    const QString pdf = m_user.File(QStringLiteral("two.pdf"));
    ASSERT_TRUE(WritePdf(pdf, 2));
    m_drops->Newfile(pdf, false, QPointF(0, 0));
    ASSERT_TRUE(TickUntil(QStringLiteral("End"), 1));
    // The PDF's converter stays for high-definition pages until its document goes.
    m_drops->ExtractHDPageFromDocument(101, 1);
    ASSERT_TRUE(TickUntil(QStringLiteral("Create::1:3165x4096:0:1:1:0"), 1)) << "the page as a new document";
    EXPECT_EQ(m_drops->ConverterCount(), 1);

    m_drops->DeleteDocument(101);
    QDeadlineTimer deadline(10000);
    while (m_drops->ConverterCount() != 0 && !deadline.hasExpired())
        QThread::msleep(5);
    EXPECT_EQ(m_drops->ConverterCount(), 0) << "the stopped converter ended";
    m_drops->ExtractHDPageFromDocument(101, 2);
    EXPECT_FALSE(TickUntil(QStringLiteral("Create::1:"), 2, 300));
}

TEST_F(DropfileTest, ChosenFilesEnterAsTheUsersOwn)
{
    C_TDropfile::S_THooks hooks = C_TDropfile::GetHooks();
    QStringList folders;
    hooks.changeOpenFilePath = [&folders](const QString& folder) { folders << folder; };
    C_TDropfile::SetHooks(hooks);
    const QString pdf = WriteFile(QStringLiteral("chosen.pdf"), 10);
    m_drops->LoadFile(pdf);
    EXPECT_EQ(folders, QStringList{m_user.Path()});
    Ticks(2);
    EXPECT_EQ(Bridge().Filter("Create"), QStringList{QStringLiteral("Create::0:0x0:0:1:2:0")}) << "origin true";

    // A spreadsheet chosen in the scripts' dialog: the core keeps it and the
    // script hears event 108 with its path.
    m_drops->UserHasChosenExcelFile(QStringLiteral("/data/book.xlsx"));
    EXPECT_EQ(m_core->GetUserChosenExcelFile(), QStringLiteral("/data/book.xlsx"));
    ASSERT_EQ(m_events.m_posted.size(), 1u);
    EXPECT_EQ(static_cast<int>(m_events.m_posted.front().m_type), 108);
    EXPECT_EQ(m_events.m_posted.front().m_text, QStringLiteral("/data/book.xlsx"));
}

TEST_F(DropfileTest, ScreenCaptureHidesTheWindowThenOffersTheCapture)
{
    C_TDropfile::S_THooks hooks = C_TDropfile::GetHooks();
    QStringList steps;
    hooks.hideMainWindow = [&steps] { steps << QStringLiteral("hide"); };
    hooks.showMainWindow = [&steps] { steps << QStringLiteral("show"); };
    hooks.showScreenShot = [&steps](const QPixmap&) { steps << QStringLiteral("offer"); };
    C_TDropfile::SetHooks(hooks);
    QElapsedTimer clock;
    clock.start();
    m_drops->DropAScreenShot();
    EXPECT_EQ(steps, QStringList{QStringLiteral("hide")});
    QDeadlineTimer deadline(5000);
    while (steps.size() < 3 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GE(clock.elapsed(), 500);
    EXPECT_EQ(steps, (QStringList{QStringLiteral("hide"), QStringLiteral("show"), QStringLiteral("offer")}));

    // Validated, the capture becomes an image the user brought.
    m_drops->ScreenShotValidate();
    if (m_drops->HasCurrentImage()) {
        Ticks(2);
        ASSERT_FALSE(Bridge().Filter("Create").isEmpty());
        EXPECT_TRUE(Bridge().Filter("Create").first().endsWith(":0:1:1:0"));
    }
}

TEST_F(DropfileTest, ConvertersStillRunningAtTheEndAreStoppedAndJoined)
{
    if (!NeedMutool())
        SKIP_OR_FAIL_WITHOUT_TOOL("mutool (mupdf-tools) is not installed");
    const QString pdf = m_user.File(QStringLiteral("kept.pdf"));
    ASSERT_TRUE(WritePdf(pdf, 1));
    m_drops->Newfile(pdf, false, QPointF(0, 0));
    ASSERT_TRUE(TickUntil(QStringLiteral("End"), 1));
    ASSERT_EQ(m_drops->ConverterCount(), 1) << "a PDF's converter waits for high-definition requests";
    QElapsedTimer clock;
    clock.start();
    m_drops.reset();
    EXPECT_LT(clock.elapsed(), 5000);
}

// A link whose server takes the connection and never answers: the drop
// handler owns its download, so its end (the window's quit) stops the
// transport and closes the connection at once, instead of leaving a thread
// that waits out the download's five-minute bound.
TEST_F(DropfileTest, QuittingDuringALinkDownloadStopsItAtOnce)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    m_drops->NewFileToDownload(QUrl(QStringLiteral("http://127.0.0.1:%1/never.pdf").arg(silent.serverPort())));
    ASSERT_EQ(m_drops->LinkQueueCount(), 1);
    Ticks(1);
    ASSERT_TRUE(silent.waitForNewConnection(20000)) << "the download asked the server";
    QTcpSocket* asked = silent.nextPendingConnection();
    ASSERT_NE(asked, nullptr);

    QElapsedTimer clock;
    clock.start();
    m_drops.reset();
    EXPECT_LT(clock.elapsed(), 20000) << "the handler's end waited for the download";
    EXPECT_TRUE(asked->state() == QAbstractSocket::UnconnectedState || asked->waitForDisconnected(2000))
        << "the download still holds its connection";
}

} // namespace
