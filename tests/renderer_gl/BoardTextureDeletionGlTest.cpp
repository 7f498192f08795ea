// The textures a table gives back are deleted with the OpenGL board's
// context current, through the hooks the program's start-up unit installs:
// deleted without it, Qt keeps their GPU memory and says so.
#include "manager/C_TMain.h"
#include "manager/CoreWiring.h"
#include "renderer/C_TRenderer2DQt.h"
#include "resources/C_TResourceManager.h"
#include "resources/C_TTexture.h"
#include "support/TempCore.h"
#include "support/TempFolder.h"
#include "utils/InstanceCounters.h"

#include <QGuiApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QStringList>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace {

// The board widget as the program shows it, installed as the singleton.
class ShownBoard : public C_TRenderer2DQt
{
public:
    static ShownBoard* Install()
    {
        auto* board = new ShownBoard();
        SetInstance(board);
        board->Init();
        board->resize(64, 64);
        board->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(board));
        return board;
    }

private:
    ShownBoard()
        : C_TRenderer2DQt(nullptr)
    {
    }
};

// Qt's messages while it lives.
class QtMessages
{
public:
    QtMessages()
        : m_previous(qInstallMessageHandler(&QtMessages::Keep))
    {
        Lines().clear();
    }
    ~QtMessages() { qInstallMessageHandler(m_previous); }
    QtMessages(const QtMessages&) = delete;
    QtMessages& operator=(const QtMessages&) = delete;

    static QStringList& Lines()
    {
        static QStringList lines;
        return lines;
    }

private:
    static void Keep(QtMsgType, const QMessageLogContext&, const QString& text) { Lines() << text; }
    QtMessageHandler m_previous;
};

int LiveTextures()
{
    return NewCounts().value("C_TTexture") - DeleteCounts().value("C_TTexture");
}

class BoardTextureDeletionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "no OpenGL on platform " << qPrintable(QGuiApplication::platformName());
        m_savedOpenGL = C_TMain::openGLOK;
        C_TMain::openGLOK = true;
        m_core = CreateTempCore(m_user, m_machine, m_savedMachine);
        ASSERT_NE(m_core, nullptr);
        // The resource table as Init makes it, then the wiring Init installs.
        m_table = std::make_unique<C_TResourceManager>();
        m_core->m_resourceManager = m_table.get();
        RemoveCoreWiring();
        InstallCoreWiring();
        m_board = ShownBoard::Install();
    }

    void TearDown() override
    {
        if (m_core == nullptr)
            return;
        m_core->m_resourceManager = nullptr;
        DestroyTempCore(m_savedMachine);
        m_table.reset();
        C_TMain::openGLOK = m_savedOpenGL;
    }

    // A texture of the board's context, held once, the context given back.
    C_TTexture* BoardTexture()
    {
        m_board->makeCurrent();
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        auto* texture = new C_TTexture(QPixmap::fromImage(image), true);
        texture->takeUse();
        EXPECT_NE(texture->GetOpenGlTexture(), nullptr);
        m_board->doneCurrent();
        return texture;
    }

    TempFolder m_user;
    TempFolder m_machine;
    QByteArray m_savedMachine;
    C_TMain* m_core = nullptr;
    std::unique_ptr<C_TResourceManager> m_table;
    ShownBoard* m_board = nullptr;
    bool m_savedOpenGL = false;
};

// Between frames no context is current: the table makes the board's current
// for the deletion and gives it back. Inside a frame the board's context is
// current already, and stays so.
TEST_F(BoardTextureDeletionTest, GivenBackTexturesAreDeletedInTheBoardsContextAndLeaveItAsTheyFoundIt)
{
    const int live = LiveTextures();
    C_TTexture* between = BoardTexture();
    ASSERT_EQ(QOpenGLContext::currentContext(), nullptr);
    {
        QtMessages messages;
        m_table->TextureToDelete(between, nullptr);
        m_table->Update(true);
        EXPECT_EQ(LiveTextures(), live);
        EXPECT_EQ(messages.Lines().filter(QStringLiteral("Texture has not been destroyed")), QStringList());
    }
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr) << "the context is given back";

    C_TTexture* inFrame = BoardTexture();
    m_board->makeCurrent();
    {
        QtMessages messages;
        m_table->TextureToDelete(inFrame, nullptr);
        m_table->Update(true);
        EXPECT_EQ(LiveTextures(), live);
        EXPECT_EQ(messages.Lines().filter(QStringLiteral("Texture has not been destroyed")), QStringList());
    }
    EXPECT_EQ(QOpenGLContext::currentContext(), m_board->context()) << "a frame's context stays current";
    m_board->doneCurrent();
}

} // namespace
