#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>
#include <vector>

#include "renderer/C_TViewFile.h"
#include "renderer/DisplayFixture.h"
#include "support/TempFolder.h"

namespace {

using boardview::DisplayFixture;

class C_TRendererViewTest : public DisplayFixture
{
protected:
    void SetUp() override
    {
        DisplayFixture::SetUp();
        C_TCamera::S_THooks camera;
        camera.setSceneItemValue = [this](unsigned int id, int index, float value) {
            m_cameraWrites.push_back({id, index, value});
        };
        C_TCamera::SetHooks(camera);
        C_TRendererView2DM::S_THooks view;
        view.sceneObjectOf = [](I_TItem* item) { return item->GetSceneObject(); };
        view.sceneObjectDeleted = [](I_TItem* item) { item->SceneObjectDeleted(); };
        view.addFileToSave = [this](const QString& path) { m_saved.append(path); };
        C_TRendererView2DM::SetHooks(view);
        m_folder = m_temp.Path() + QStringLiteral("/save/");
    }
    void TearDown() override
    {
        C_TCamera::SetHooks({});
        C_TRendererView2DM::SetHooks({});
        DisplayFixture::TearDown();
    }

    void WriteView(const QByteArray& bytes)
    {
        QDir().mkpath(m_folder);
        QFile file(m_folder + QStringLiteral("view.vorl"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray Record(unsigned char scene, float x, float y, float angle, float scale)
    {
        return C_TViewFile::Encode({{scene, x, y, angle, scale}}).mid(4);
    }

    struct S_TCameraWrite
    {
        unsigned int id;
        int index;
        float value;
    };
    TempFolder m_temp;
    QString m_folder;
    QStringList m_saved;
    std::vector<S_TCameraWrite> m_cameraWrites;
};

TEST_F(C_TRendererViewTest, OpenRendererBuildsSixteenScenesWithOnlyTheTopOneActive)
{
    for (int i = 0; i < 16; ++i) {
        C_TScene* scene = m_view->GetScene(i);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->getLayer(), 50 + i);
        EXPECT_EQ(scene->isActive(), i == 15) << i;
        EXPECT_EQ(scene->isVisible(), i == 15) << i;
        EXPECT_NE(scene->getCamera(), nullptr);
        EXPECT_EQ(scene->getCanvasWidth(), 65000);
        EXPECT_EQ(m_display->getScene(i), scene) << "drawn in index order";
    }
    EXPECT_EQ(m_view->GetScene(-1), nullptr);
    EXPECT_EQ(m_view->GetScene(16), nullptr);
    m_view->CloseRenderer();
    for (int i = -1; i <= 16; ++i)
        EXPECT_EQ(m_view->GetScene(i), nullptr) << i;
    EXPECT_EQ(m_view->GetDisplay(), nullptr);
    m_view->OpenRenderer();
}

TEST_F(C_TRendererViewTest, ARemovedItemForgetsItsObjectWhichFadesOutInTwoTenths)
{
    C_TScene* table = m_view->GetScene(2);
    table->setActive(true);
    table->setVisible(true);
    I_TItem* item = Settled();
    item->SetType(ITEM_TYPE_LAYER);
    item->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 4, false);
    item->SetParentID(52);
    ASSERT_TRUE(item->CreateSceneObject(false, false));
    C_TSceneObject* object = item->GetSceneObject();
    ASSERT_NE(object, nullptr);
    const int before = table->ObjectCount();

    m_view->OnRemoveItem(item);
    EXPECT_EQ(object->getItem(), nullptr);
    EXPECT_EQ(item->GetSceneObject(), nullptr) << "the item keeps no pointer to the fading object";
    for (int elapsed = 0; elapsed < 180; elapsed += 30)
        Tick();
    EXPECT_EQ(table->ObjectCount(), before) << "still fading";
    EXPECT_GT(object->getFade(), 0.0);
    int ticks = 0;
    while (table->ObjectCount() == before && ticks < 10) {
        Tick();
        ++ticks;
    }
    EXPECT_EQ(table->ObjectCount(), before - 1);
    EXPECT_LE(ticks, 2) << "gone once the 0.2 s fade ended";
    // The item can go now without reaching its old object.
    m_table->DeleteItem(item->GetID());
    Tick();

    I_TItem* bare = Settled();
    EXPECT_FALSE(m_view->OnAddItem(bare)) << "no scene object";
    EXPECT_FALSE(m_view->OnAddItem(nullptr));
}

TEST_F(C_TRendererViewTest, SaveWritesEveryCameraAndThePreview)
{
    m_view->GetScene(3)->getCamera()->setPosition(12, -7);
    m_view->Save(m_folder);
    QFile file(m_folder + QStringLiteral("view.vorl"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 276);
    EXPECT_EQ(bytes.left(4), QByteArray::fromHex("352e320a"));
    const std::vector<S_TViewCamera> cameras = C_TViewFile::Decode(bytes);
    ASSERT_EQ(cameras.size(), 16u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(cameras[static_cast<size_t>(i)].m_scene, i);
    EXPECT_FLOAT_EQ(cameras[3].m_x, m_view->GetScene(3)->getCamera()->getPosition().x());
    EXPECT_FLOAT_EQ(cameras[3].m_scale, 1.0f);
    EXPECT_EQ(m_saved, QStringList{m_folder + QStringLiteral("view.vorl")});
    EXPECT_TRUE(QFileInfo(m_folder + QStringLiteral("preview.jpg")).size() > 0);
    EXPECT_TRUE(
        QDir(m_folder).entryList({QStringLiteral("*.tmp"), QStringLiteral("view.vorl.*")}, QDir::Files).isEmpty())
        << "no temporary file is left behind";
}

TEST_F(C_TRendererViewTest, ThePreviewIsWrittenEvenWhenTheViewFileCannotBe)
{
    // A folder in the way of the view file.
    ASSERT_TRUE(QDir().mkpath(m_folder + QStringLiteral("view.vorl")));
    m_view->Save(m_folder);
    EXPECT_TRUE(m_saved.isEmpty()) << "nothing to register";
    EXPECT_TRUE(QFileInfo(m_folder + QStringLiteral("preview.jpg")).isFile());
}

// A view file holds one camera per scene, however many records it brings:
// a huge file is not read at all.
TEST_F(C_TRendererViewTest, AViewFileGivesAtMostOneCameraPerScene)
{
    QByteArray many("5.2\n");
    for (int k = 0; k < 100000; ++k)
        many += Record(static_cast<unsigned char>(k % 40), static_cast<float>(k), 0, 0, 1);
    const std::vector<S_TViewCamera> cameras = C_TViewFile::Decode(many);
    ASSERT_EQ(cameras.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(cameras[static_cast<size_t>(i)].m_scene, i);
        EXPECT_FLOAT_EQ(cameras[static_cast<size_t>(i)].m_x, static_cast<float>(99960 + i)) << "the last record wins";
    }

    WriteView(many);
    m_cameraWrites.clear();
    std::vector<S_TViewCamera> read;
    EXPECT_EQ(C_TViewFile::Read(m_folder + QStringLiteral("view.vorl"), read), C_TViewFile::e_TReadResult::TooLarge);
    EXPECT_TRUE(read.empty());
    m_view->Load(m_folder);
    EXPECT_TRUE(m_cameraWrites.empty());
    EXPECT_EQ(m_view->GetScene(4)->getCamera()->getPosition(), QPointF(0, 0));
}

TEST_F(C_TRendererViewTest, LoadRestoresWholeRecordsAtOnceAndMirrorsThemIntoTheSceneItem)
{
    struct Case
    {
        const char* what;
        QByteArray data;
        int restoredScene; // -1: none
    };
    const QByteArray one = Record(4, 100, -50, 30, 0.5f);
    const Case cases[] = {
        {"one whole record", one, 4},
        {"16 bytes: no whole record", one.left(16), -1},
        {"index 255 skipped, the next read", Record(255, 1, 1, 0, 1) + Record(16, 1, 1, 0, 1) + one, 4},
        {"the last record of a scene wins", Record(4, 7, 7, 7, 7) + one, 4},
        {"a non-finite number",
         Record(4, std::numeric_limits<float>::quiet_NaN(), 0, 0, 1)
             + Record(5, 0, std::numeric_limits<float>::infinity(), 0, 1),
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 16; ++i) {
            m_view->GetScene(i)->getCamera()->setPositionAndScale(0, 0, 1);
            m_view->GetScene(i)->getCamera()->setAngle(0);
        }
        m_cameraWrites.clear();
        WriteView(QByteArray("5.2\n") + c.data);
        m_view->Load(m_folder);
        std::vector<unsigned int> touched;
        for (const S_TCameraWrite& write : m_cameraWrites)
            touched.push_back(write.id);
        if (c.restoredScene < 0) {
            EXPECT_TRUE(m_cameraWrites.empty());
            continue;
        }
        C_TCamera* camera = m_view->GetScene(c.restoredScene)->getCamera();
        EXPECT_EQ(camera->getPosition(), QPointF(100, -50));
        EXPECT_DOUBLE_EQ(camera->getScale(), 0.5);
        EXPECT_DOUBLE_EQ(camera->getAngle(), 30);
        // The camera publishes its own moves; the view's four writes come last.
        ASSERT_GE(m_cameraWrites.size(), 4u);
        const size_t first = m_cameraWrites.size() - 4;
        const float expected[] = {100, -50, 0.5f, 30};
        for (int index = 0; index < 4; ++index) {
            const S_TCameraWrite& write = m_cameraWrites[first + static_cast<size_t>(index)];
            EXPECT_EQ(write.id, 54u);
            EXPECT_EQ(write.index, index);
            EXPECT_FLOAT_EQ(write.value, expected[index]);
        }
    }
}

TEST_F(C_TRendererViewTest, BrokenViewFilesChangeNothingAndDoNotCrash)
{
    const QByteArray broken[] = {QByteArray(), QByteArray("5.2"), QByteArray("garbage without a line feed"),
                                 QByteArray("\n") + QByteArray(3, '\xff'),
                                 QByteArray("5.2\n") + QByteArray(17 * 3, '\xff')};
    for (const QByteArray& bytes : broken) {
        m_cameraWrites.clear();
        WriteView(bytes);
        m_view->Load(m_folder);
        EXPECT_TRUE(m_cameraWrites.empty()) << bytes.toHex().left(40).toStdString();
    }
    m_cameraWrites.clear();
    m_view->Load(m_temp.Path() + QStringLiteral("/missing/"));
    EXPECT_TRUE(m_cameraWrites.empty());
}

} // namespace
