// A picture a participant shared gives its texture back while its object is
// hidden, and its pixels too when memory runs high; it takes them again when
// the object shows. Real board items of a real item table show real image
// resources, through the program's wiring.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <memory>

#include "items/C_TItem.h"
#include "items/ItemTableFixture.h"
#include "renderer/C_TCamera.h"
#include "renderer/C_TItemBitmapSprite.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObjectImage.h"
#include "resources/C_TResourceImage.h"
#include "resources/C_TTexture.h"
#include "resources/ResourceTable.h"
#include "support/TempFolder.h"
#include "support/TestScene.h"

namespace {

using namespace itemtable;

constexpr unsigned int kFirstUserGlobal = 0x333333;
constexpr unsigned int kFirstLocal = 0x1833331B;

// The resource table's images, user-global ones counting as shared pictures.
class Pictures : public ResourceTable
{
public:
    bool IsAGlobalLocalImage(unsigned int id) override
    {
        return id >= kFirstUserGlobal && id < kFirstLocal && m_held.count(id) != 0;
    }
};

// The render view's sixteen scenes, as the view builds them.
class PictureView : public C_TRendererView2DM
{
public:
    static PictureView* Install()
    {
        auto* view = new PictureView();
        SetInstance(view);
        return view;
    }
    PictureView()
    {
        for (int i = 0; i < 16; ++i) {
            auto scene = MakeTestScene(&m_display, 50 + i, true);
            m_display.addScene(scene.get());
            m_scenes[i] = std::move(scene);
        }
    }
    C_TScene* GetScene(int index) override { return index >= 0 && index < 16 ? m_scenes[index].get() : nullptr; }
    void OnRemoveItem(I_TItem* item) override
    {
        if (C_TSceneObject* object = item->GetSceneObject()) {
            object->setItem(nullptr);
            item->SceneObjectDeleted();
            object->RemoveFromScene();
        }
    }

    C_TRendererDisplay m_display;
    std::unique_ptr<C_TScene> m_scenes[16];
};

QByteArray Png(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class SharedPictureUnload : public ItemTableFixture
{
protected:
    void SetUp() override
    {
        m_savedOpenGL = C_TMain::openGLOK;
        C_TMain::openGLOK = false;
        C_TScene::S_THooks hooks;
        hooks.boardSize = [] { return QSize(1280, 800); };
        C_TScene::SetHooks(hooks);
        ItemTableFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The table of this test shows the pictures of its own resource table.
        m_table = std::make_unique<TestItemTable>(&m_pictures);
        m_core->m_itemManager = m_table.get();
        m_core->m_resourceManager = &m_pictures;
        m_table->Init();
        m_view = PictureView::Install();
        m_scene = m_view->GetScene(2);
    }
    void TearDown() override
    {
        m_core->SetMemoryHighMode(false);
        m_core->m_resourceManager = nullptr;
        ItemTableFixture::TearDown();
        C_TScene::SetHooks({});
        C_TMain::openGLOK = m_savedOpenGL;
    }

    // An image resource of that id: a picture file, or only the
    // low-resolution picture that came with its announcement.
    C_TResourceImage* Picture(unsigned int id, bool full = true)
    {
        auto* image = new C_TResourceImage(&m_pictures, I_TResource::TLocal);
        image->SetID(id);
        if (full) {
            const QString name = QStringLiteral("%1.png").arg(id);
            EXPECT_TRUE(m_files.Write(name, Png(16)));
            image->SetPath(m_files.File(name));
        } else {
            image->LoadRessourceFromImgBuffer(Png(4), false);
        }
        return m_pictures.Hold(image);
    }

    // A sprite item under the table scene's item showing that resource.
    I_TItem* ShowOnTable(unsigned int resourceId)
    {
        I_TItem* item = Settled();
        item->SetType(ITEM_TYPE_SPRITE);
        item->CreateProperty(PROPERTY_RESSOURCE_VALUE, I_TProperty::TLong, 1, false);
        item->SetPropertyValue(PROPERTY_RESSOURCE_VALUE, 0, static_cast<int>(resourceId), true);
        item->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 4, false);
        item->SetParentID(52);
        EXPECT_TRUE(item->CreateSceneObject(false, false));
        m_scene->Update(30);
        return item;
    }
    static C_TTexture* Shown(I_TItem* item)
    {
        C_TSceneObject* object = item->GetSceneObject();
        auto* sprite = object != nullptr ? static_cast<C_TItemBitmapSprite*>(object->getSprite()) : nullptr;
        return sprite != nullptr ? sprite->getImage() : nullptr;
    }
    void SetShown(I_TItem* item, bool shown)
    {
        item->GetSceneObject()->setVisible(shown);
        m_scene->Update(30);
    }

    TempFolder m_files;
    Pictures m_pictures;
    PictureView* m_view = nullptr;
    C_TScene* m_scene = nullptr;
    bool m_savedOpenGL = false;
};

TEST_F(SharedPictureUnload, AHiddenSharedPictureGivesItsTextureBack)
{
    struct Case
    {
        const char* name;
        unsigned int id;
        bool full;
        bool memoryHigh;
        bool spriteKeepsTexture;
        bool resourceKeepsTexture;
    };
    const Case cases[] = {
        {"shared", kFirstUserGlobal + 1, true, false, false, true},
        {"shared, memory high", kFirstUserGlobal + 2, true, true, false, false},
        {"shared, low resolution only", kFirstUserGlobal + 3, false, true, true, true},
        {"the package's own picture", kFirstLocal + 4, true, true, true, true},
    };
    for (const Case& c : cases) {
        m_core->SetMemoryHighMode(c.memoryHigh);
        C_TResourceImage* image = Picture(c.id, c.full);
        I_TItem* item = ShowOnTable(c.id);
        ASSERT_NE(Shown(item), nullptr) << c.name;
        ASSERT_EQ(Shown(item), image->GetImage()) << c.name;

        C_TTexture* texture = Shown(item);
        SetShown(item, false);
        EXPECT_EQ(Shown(item) != nullptr, c.spriteKeepsTexture) << c.name;
        // A texture the resource gives back waits for the table's next full update.
        const auto& released = m_pictures.TexturesToDelete();
        EXPECT_EQ(std::find(released.begin(), released.end(), texture) == released.end(), c.resourceKeepsTexture)
            << c.name;

        // Shown again: the texture is back on the sprite.
        SetShown(item, true);
        EXPECT_NE(Shown(item), nullptr) << c.name;
        EXPECT_EQ(Shown(item), image->GetImage()) << c.name;
        EXPECT_TRUE(image->HasBeenSeen()) << c.name;
    }
}

} // namespace
