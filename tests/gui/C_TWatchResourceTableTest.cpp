// The RESOURCE tab on the real resource table: the preview of a portion of an
// image and the boldness of the table's fonts.

#include "gui/C_TDevInspector.h"
#include "gui/C_TWatchResource.h"
#include "items/ItemTableFixture.h"
#include "resources/C_TResourceFont.h"
#include "resources/C_TResourceManager.h"

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTreeWidget>

namespace {

// Puts a real resource manager into the core for the length of a test, so that the inspector can
// look up resources by id.
class WatchResourceTable : public itemtable::ItemTableFixture
{
protected:
    void SetUp() override
    {
        ItemTableFixture::SetUp();
        // openGLOK is static and shared by the whole program, so its value is kept and put back in
        // TearDown.
        m_savedOpenGL = C_TMain::openGLOK;
        C_TMain::openGLOK = false;
        m_resources = std::make_unique<C_TResourceManager>();
        m_resources->Init();
        // The core gets a plain pointer while m_resources stays the owner. Both must hold the same
        // manager until TearDown clears the core's pointer.
        m_core->m_resourceManager = m_resources.get();
        m_inspector = std::make_unique<C_TDevInspector>();
    }
    void TearDown() override
    {
        // The inspector goes first, while the resources it shows still exist.
        m_inspector.reset();
        // The core goes with the fixture: hand the table back first.
        m_core->m_resourceManager = nullptr;
        m_resources.reset();
        C_TMain::openGLOK = m_savedOpenGL;
        ItemTableFixture::TearDown();
    }

    void Watch(unsigned int id)
    {
        Tab()->LineEdit()->setText(QString::number(id));
        Tab()->watchclicked();
    }
    C_TWatchResource* Tab() const { return m_inspector->ResourceTab(); }
    QString Value(const QString& name) const
    {
        const QTreeWidgetItem* row = Tab()->Tree()->findItems(name, Qt::MatchExactly).value(0);
        return row != nullptr ? row->text(1) : QStringLiteral("<none>");
    }

    std::unique_ptr<C_TResourceManager> m_resources;
    std::unique_ptr<C_TDevInspector> m_inspector;
    bool m_savedOpenGL = false;
};

TEST_F(WatchResourceTable, APortionPreviewsOnlyItsRectangle)
{
    // A 200 x 100 blue image with a red 64 x 48 rectangle at (16, 32).
    QImage picture(200, 100, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is filled before the rectangle is drawn.
    picture.fill(Qt::blue);
    for (int y = 32; y < 32 + 48; ++y)
        for (int x = 16; x < 16 + 64; ++x)
            picture.setPixelColor(x, y, Qt::red);
    const unsigned int whole = m_resources->CreateLocalResourceFromImage(picture, QStringLiteral("board"));
    ASSERT_NE(whole, 0U);
    // The portion starts at (16, 32) and measures 64 x 48, the red rectangle exactly.
    const unsigned int portion = m_resources->CreateSubResource(m_resources->GetResource(whole), 16, 32, 64, 48,
                                                                QStringLiteral("board part"), -1, -1, -1, -1);
    ASSERT_NE(portion, 0U);

    Watch(portion);
    EXPECT_EQ(Value("ID"), QString::number(portion));
    EXPECT_EQ(Value("Position"), "(16, 32)");
    const QImage preview = Tab()->Preview()->pixmap(Qt::ReturnByValue).toImage();
    ASSERT_EQ(preview.size(), QSize(64, 48));
    // The corners show a shift by a single pixel: (63, 47) in the preview is (79, 79) in the
    // picture, the last red pixel, with blue beside and below it.
    for (const QPoint corner : {QPoint(0, 0), QPoint(63, 0), QPoint(0, 47), QPoint(63, 47)})
        EXPECT_EQ(preview.pixelColor(corner), QColor(Qt::red)) << corner.x() << ", " << corner.y();

    // The whole image previews whole and has no position.
    Watch(whole);
    EXPECT_EQ(Value("Position"), "<none>");
    EXPECT_EQ(Tab()->Preview()->pixmap(Qt::ReturnByValue).size(), QSize(200, 100));
}

TEST_F(WatchResourceTable, AFontIsBoldAboveWeight57)
{
    C_TResourceFont* font = nullptr;
    // Takes the first resource that is a font and has its QFont made. The reset at the end of the
    // loop matters: without it a font lacking its QFont could remain as the result.
    for (const unsigned int id : m_resources->GetResourceIDList()) {
        font = dynamic_cast<C_TResourceFont*>(m_resources->GetResource(id));
        if (font != nullptr && font->GetFont() != nullptr)
            break;
        font = nullptr;
    }
    ASSERT_NE(font, nullptr) << "the table makes its fonts";
    const QString family = font->GetFont()->family();
    const int pixels = font->GetFont()->pixelSize();

    // 58 and 57 sit on either side of the limit.
    const std::pair<int, const char*> weights[] = {{63, "true"}, {58, "true"}, {57, "false"}, {50, "false"}};
    for (const auto& [weight, bold] : weights) {
        // Changes the QFont held by the resource itself, so watching the same id again must show
        // the new weight.
        font->GetFont()->setWeight(weight);
        Watch(font->GetID());
        EXPECT_EQ(Value("Font"), QStringLiteral("{%1, %2, %3}").arg(family).arg(pixels).arg(bold)) << weight;
        EXPECT_EQ(Value("Name"), font->GetFontName()) << weight;
    }
}

} // namespace
