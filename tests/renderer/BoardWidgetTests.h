#pragma once

// Pen drawings, straight lines and link lines made with the pointer on the
// real board widget at 160 × 100: mouse events go to the widget, whose
// handlers feed the input state; the core's tick runs the render view
// (display, scenes, objects, sprites) and the frame is drawn by the widget's
// renderer. The same tests run on both board widgets: the software one
// (offscreen) instantiates them in tests_renderer, the OpenGL one (Mesa under
// Xvfb) in tests_renderer_gl. The drawings are real items of a real item
// table, so their strokes are stored in the items' properties as they would
// be sent.
//
// Scene point (0, 0) of the table scene is board pixel (80, 50) at scale 1.

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "items/C_TItem.h"
#include "items/C_TItemManager.h"
#include "items/ItemTableFixture.h"
#include "manager/C_TMain.h"
#include "renderer/C_TCamera.h"
#include "renderer/C_TInput.h"
#include "renderer/C_TItemAnnotationSprite.h"
#include "renderer/C_TItemLinkLineSprite.h"
#include "renderer/C_TItemStabilineSprite.h"
#include "renderer/C_TRenderer2DQt.h"
#include "renderer/C_TRendererDisplay.h"
#include "renderer/C_TRendererView2DM.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObject.h"
#include "renderer/C_TSceneObjectAnnotation.h"
#include "renderer/C_TSceneObjectImage.h"
#include "renderer/C_TSceneObjectLinkLine.h"
#include "renderer/C_TSceneObjectStabiline.h"
#include "renderer/GoldenImage.h"
#include "resources/C_TTexture.h"
#include "support/C_TImageSoftRenderer.h"
#include "synch/I_TProperty.h"

namespace boardwidget {

enum class e_TBoard
{
    Software,
    OpenGL
};

inline const char* BoardName(e_TBoard board)
{
    return board == e_TBoard::OpenGL ? "opengl" : "software";
}

// Names the board in test listings.
inline void PrintTo(e_TBoard board, std::ostream* out)
{
    *out << BoardName(board);
}

// The OpenGL board widget, shown so that it has its context and size.
class C_TGlBoard : public C_TRenderer2DQt
{
public:
    static C_TGlBoard* Install(int width, int height)
    {
        auto* renderer = new C_TGlBoard();
        SetInstance(renderer);
        renderer->Init();
        renderer->resize(width, height);
        renderer->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(renderer));
        return renderer;
    }

private:
    C_TGlBoard()
        : C_TRenderer2DQt(nullptr)
    {
    }
};

class BoardWidgetTest : public itemtable::ItemTableFixture, public ::testing::WithParamInterface<e_TBoard>
{
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 100;
    static constexpr unsigned int kTableScene = 52;
    static constexpr unsigned int kTrash = 99;
    static constexpr unsigned short kPenDrawing = C_TSceneObjectAnnotation::kPenDrawingFlag;
    // The part of the board the golden pictures show: 64 × 64 round the centre.
    static QRect GoldenArea() { return QRect(kWidth / 2 - 32, kHeight / 2 - 32, 64, 64); }

    bool OpenGl() const { return GetParam() == e_TBoard::OpenGL; }

    void SetUp() override
    {
        if (OpenGl() && QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "no OpenGL on platform " << qPrintable(QGuiApplication::platformName());
        ItemTableFixture::SetUp();
        m_savedOpenGL = C_TMain::openGLOK;
        C_TMain::openGLOK = OpenGl();
        C_TScene::S_THooks sceneHooks;
        sceneHooks.boardSize = [] { return QSize(kWidth, kHeight); };
        C_TScene::SetHooks(sceneHooks);
        C_TInput::Create();
        C_TInput::getInstance()->Init();
        C_TInput::S_THooks inputHooks;
        inputHooks.boardSize = [] { return QSize(kWidth, kHeight); };
        C_TInput::SetHooks(inputHooks);
        C_TRendererDisplay::S_THooks displayHooks = C_TRendererDisplay::GetHooks();
        displayHooks.boardSize = [] { return QSize(kWidth, kHeight); };
        C_TRendererDisplay::SetHooks(displayHooks);
        C_TRendererView2DM::S_THooks viewHooks;
        viewHooks.sceneObjectOf = [](I_TItem* item) { return item->GetSceneObject(); };
        viewHooks.sceneObjectDeleted = [](I_TItem* item) { item->SceneObjectDeleted(); };
        C_TRendererView2DM::SetHooks(viewHooks);
        if (OpenGl())
            m_widget = m_gl = C_TGlBoard::Install(kWidth, kHeight);
        else
            m_widget = m_soft = C_TImageSoftRenderer::Install(kWidth, kHeight);

        C_TRendererView2DM::Destroy();
        C_TRendererView2DM::Create();
        m_view = C_TRendererView2DM::getInstance();
        m_view->OpenRenderer();
        m_view->GetScene(2)->setActive(true);
        m_view->GetScene(2)->setVisible(true);
        m_board = Layer(0, 0, 150, 90, kTableScene, 1);
        // The OpenGL widget's paint pass goes through the core, which draws
        // the board only while a table's script runs.
        m_core->m_scriptRunning = true;
        Tick();
        m_ready = true;
    }

    void TearDown() override
    {
        if (!m_ready)
            return;
        // The sprites and textures give their OpenGL objects back with the
        // board's context current.
        if (m_gl)
            m_gl->makeCurrent();
        m_table.reset();
        m_view->CloseRenderer();
        for (C_TTexture* texture : m_textures)
            if (texture->dropUse() <= 1)
                delete texture;
        if (m_gl) {
            m_gl->doneCurrent();
            C_TRenderer2DQt::Destroy();
        } else {
            C_TRenderer2DQtSoft::Destroy();
        }
        C_TInput::Destroy();
        C_TInput::SetHooks({});
        C_TRendererView2DM::SetHooks({});
        C_TMain::openGLOK = m_savedOpenGL;
        ItemTableFixture::TearDown();
        C_TScene::SetHooks({});
    }

    // One core tick for the board: the view's update, then the input's reset.
    void Tick()
    {
        m_view->Update(30);
        C_TInput::getInstance()->Reset();
    }

    // The whole board as the widget paints it.
    QImage Frame()
    {
        if (m_gl)
            return m_gl->grabFramebuffer().convertToFormat(QImage::Format_ARGB32);
        m_soft->Clear();
        m_soft->RequestRedraw();
        m_view->Render();
        return m_soft->Image().convertToFormat(QImage::Format_ARGB32);
    }

    static QPoint Pixel(QPointF scene) { return QPoint(80 + qRound(scene.x()), 50 + qRound(scene.y())); }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, at, m_widget->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(m_widget, &event);
    }
    void Press(QPointF scene) { Mouse(QEvent::MouseButtonPress, Pixel(scene), Qt::LeftButton, Qt::LeftButton); }
    void Drag(QPointF scene) { Mouse(QEvent::MouseMove, Pixel(scene), Qt::NoButton, Qt::LeftButton); }
    void Hover(QPointF scene) { Mouse(QEvent::MouseMove, Pixel(scene), Qt::NoButton, Qt::NoButton); }
    void Release(QPointF scene) { Mouse(QEvent::MouseButtonRelease, Pixel(scene), Qt::LeftButton, Qt::NoButton); }

    // A stroke as a script starts and ends it on the press and the release:
    // the first position at the press, one per tick, the last at the release.
    template <typename T>
    void Stroke(T* drawing, const std::vector<QPointF>& points)
    {
        Press(points.front());
        drawing->Draw(true, 0);
        for (size_t i = 1; i + 1 < points.size(); ++i) {
            Drag(points[i]);
            Tick();
        }
        Release(points.back());
        drawing->Draw(false, 0);
        Tick();
    }

    static void Position(I_TItem* item, float x, float y, float layer)
    {
        item->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 4, false);
        item->SetPropertyValue(PROPERTY_POSITION_VALUE, 0, x, true);
        item->SetPropertyValue(PROPERTY_POSITION_VALUE, 1, y, true);
        item->SetPropertyValue(PROPERTY_POSITION_VALUE, 2, layer, true);
    }

    // A layer item whose object is a box of that size (a hit area that draws
    // nothing), at (x, y) in its parent's frame.
    I_TItem* Layer(float x, float y, int width, int height, unsigned int parent, float layer = 1)
    {
        I_TItem* item = Settled();
        item->SetType(ITEM_TYPE_LAYER);
        Position(item, x, y, layer);
        item->SetParentID(parent);
        EXPECT_TRUE(item->CreateSceneObject(false, false));
        C_TSceneObject* object = item->GetSceneObject();
        EXPECT_NE(object, nullptr);
        if (object) {
            object->CreateDummySprite(width, height);
            object->SetSize(width, height);
        }
        return item;
    }

    // A drawing item of that type on the parent, a pen drawing unless told.
    I_TItem* Drawing(unsigned char type, I_TItem* parent, float weight, QColor colour, bool penDrawing = true)
    {
        I_TItem* item = Settled();
        item->SetType(type);
        Position(item, 0, 0, 2);
        item->CreateProperty(PROPERTY_PEN_WIDTH, I_TProperty::TDouble, 1, false);
        item->SetPropertyValue(PROPERTY_PEN_WIDTH, 0, weight, true);
        item->SetFlag(kPenDrawing, penDrawing);
        item->SetParentID(parent->GetID());
        EXPECT_TRUE(item->CreateSceneObject(false, false));
        if (C_TSceneObject* object = item->GetSceneObject())
            object->setColour(colour.red(), colour.green(), colour.blue(), colour.alpha());
        return item;
    }
    static C_TSceneObjectAnnotation* Pen(I_TItem* item)
    {
        return item ? dynamic_cast<C_TSceneObjectAnnotation*>(item->GetSceneObject()) : nullptr;
    }
    static C_TSceneObjectStabiline* Ruler(I_TItem* item)
    {
        return item ? dynamic_cast<C_TSceneObjectStabiline*>(item->GetSceneObject()) : nullptr;
    }

    static int Int(I_TItem* item, unsigned short id, int index = 0)
    {
        int value = -1;
        item->GetPropertyValue(id, index, &value);
        return value;
    }
    static float Float(I_TItem* item, unsigned short id, int index)
    {
        float value = -1;
        item->GetPropertyValue(id, index, &value);
        return value;
    }
    static unsigned short Spline(int k) { return static_cast<unsigned short>(PROPERTY_SPLINE + k); }

    // Whether the colour is drawn at the scene point or a pixel next to it.
    static bool Shows(const QImage& frame, QPointF scene, QColor colour)
    {
        const QPoint at = Pixel(scene);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (frame.rect().contains(at + QPoint(dx, dy))
                    && golden::Close(frame.pixel(at + QPoint(dx, dy)), colour.rgba(), golden::kTolerance))
                    return true;
        return false;
    }

    bool Exists(unsigned int id) const { return m_table->ItemExists(id); }
    // The item's parent, 0 when the item is gone.
    unsigned int ParentOf(unsigned int id) const { return Exists(id) ? m_table->GetClientItem(id)->GetParentID() : 0; }

    C_TTexture* PlainTexture(QColor colour)
    {
        auto* texture = new C_TTexture(QPixmap(8, 8), true);
        texture->fill(colour);
        texture->takeUse();
        m_textures.push_back(texture);
        return texture;
    }

    // Each renderer matches its own golden picture; the OpenGL drawing covers
    // the same places as the software one, within a pixel.
    void ExpectGolden(const QImage& board, const QString& name)
    {
        const QImage shown = board.copy(GoldenArea());
        golden::ExpectMatches(shown,
                              name + QLatin1Char('-') + QLatin1String(BoardName(GetParam())) + QStringLiteral(".png"));
        if (!OpenGl())
            return;
        const QImage software(golden::Path(name + QStringLiteral("-software.png")));
        ASSERT_FALSE(software.isNull());
        const QRgb black = qRgb(0, 0, 0);
        EXPECT_GE(golden::InkCoveredBy(shown, software, black), 0.97) << qPrintable(name);
        EXPECT_GE(golden::InkCoveredBy(software, shown, black), 0.97) << qPrintable(name);
    }

    bool m_ready = false;
    bool m_savedOpenGL = false;
    QWidget* m_widget = nullptr;
    C_TGlBoard* m_gl = nullptr;
    C_TImageSoftRenderer* m_soft = nullptr;
    C_TRendererView2DM* m_view = nullptr;
    I_TItem* m_board = nullptr;
    std::vector<C_TTexture*> m_textures;
};

// The pointer's positions of a stroke: a row to the right, then down and
// back to the left; steps of |dx| + |dy| of 2 or 3, each one a point.
inline std::vector<QPointF> LongPath(int count)
{
    std::vector<QPointF> points;
    for (int i = 0; i < count; ++i) {
        if (i < 55)
            points.emplace_back(-55 + 2 * i, -30 + (i % 2));
        else
            points.emplace_back(53 - 2 * (i - 54), -30 + (i - 54));
    }
    return points;
}

TEST_P(BoardWidgetTest, ALongStrokeFillsSplinesOfTwentyFivePointsAndIsDrawn)
{
    I_TItem* item = Drawing(ITEM_TYPE_SPLINE, m_board, 2, QColor(255, 200, 0));
    C_TSceneObjectAnnotation* pen = Pen(item);
    ASSERT_NE(pen, nullptr);
    const std::vector<QPointF> path = LongPath(60);
    Stroke(pen, path);

    EXPECT_EQ(Int(item, PROPERTY_SPLINE), 3);
    EXPECT_EQ(Float(item, Spline(1), 0), 25);
    EXPECT_EQ(Float(item, Spline(2), 0), 25);
    EXPECT_EQ(Float(item, Spline(3), 0), 12);
    // Each spline begins where the one before ends; the stroke runs from the
    // press to the release.
    EXPECT_EQ(Float(item, Spline(2), 1), Float(item, Spline(1), 2 * 24 + 1));
    EXPECT_EQ(Float(item, Spline(3), 1), Float(item, Spline(2), 2 * 24 + 1));
    EXPECT_EQ(QPointF(Float(item, Spline(1), 1), Float(item, Spline(1), 2)), path.front());
    EXPECT_EQ(QPointF(Float(item, Spline(3), 2 * 11 + 1), Float(item, Spline(3), 2 * 11 + 2)), path.back());
    EXPECT_FALSE(pen->isPenDown(0));
    EXPECT_FALSE(pen->getAnnotationSprite()->isLive()) << "released: the drawing is finished";

    // Drawn through every point, across the splines' joins too.
    const QImage frame = Frame();
    for (const QPointF& p : path)
        EXPECT_TRUE(Shows(frame, p, QColor(255, 200, 0))) << p.x() << "," << p.y();
    EXPECT_FALSE(Shows(frame, QPointF(0, 20), QColor(255, 200, 0)));
}

TEST_P(BoardWidgetTest, LeavingTheBoardOpensOneEmptySplineAndTheStrokeGoesOnInIt)
{
    I_TItem* item = Drawing(ITEM_TYPE_SPLINE, m_board, 4, Qt::white);
    C_TSceneObjectAnnotation* pen = Pen(item);
    ASSERT_NE(pen, nullptr);
    Press(QPointF(0, 0));
    pen->Draw(true, 0);
    Drag(QPointF(1, 1));
    Tick();
    EXPECT_EQ(Float(item, Spline(1), 0), 1) << "|dx| + |dy| = 2, within half the pen width";
    Drag(QPointF(2, 1));
    Tick();
    EXPECT_EQ(Float(item, Spline(1), 0), 2);
    // Off the 150 × 90 board, for three ticks.
    for (int i = 0; i < 3; ++i) {
        Drag(QPointF(78, 0));
        Tick();
    }
    EXPECT_EQ(Int(item, PROPERTY_SPLINE), 2) << "one spline opened, once";
    EXPECT_EQ(Float(item, Spline(2), 0), 0);
    Drag(QPointF(10, 10));
    Tick();
    Release(QPointF(20, 10));
    pen->Draw(false, 0);
    EXPECT_EQ(Float(item, Spline(2), 0), 2) << "back on the board: the stroke goes on in the new spline";
    EXPECT_EQ(Int(item, PROPERTY_SPLINE), 2);
    // Both pieces are drawn, and nothing where the pointer was off the board.
    Tick();
    const QImage frame = Frame();
    EXPECT_TRUE(Shows(frame, QPointF(0, 0), Qt::white));
    EXPECT_TRUE(Shows(frame, QPointF(15, 10), Qt::white));
    EXPECT_FALSE(Shows(frame, QPointF(6, 6), Qt::white));
}

TEST_P(BoardWidgetTest, AClickDrawsADot)
{
    I_TItem* item = Drawing(ITEM_TYPE_SPLINE, m_board, 4, Qt::white);
    Stroke(Pen(item), {{10, -10}, {10, -10}});
    EXPECT_EQ(Float(item, Spline(1), 0), 2) << "the press and the release";
    Tick();
    EXPECT_TRUE(Shows(Frame(), QPointF(10, -10), Qt::white));
}

TEST_P(BoardWidgetTest, AOneLineStrokeStoresItsStartAndItsEnd)
{
    I_TItem* item = Drawing(ITEM_TYPE_SPLINE, m_board, 6, Qt::white);
    C_TSceneObjectAnnotation* pen = Pen(item);
    ASSERT_NE(pen, nullptr);
    pen->SetOneLineMode(true);
    std::vector<QPointF> path;
    for (int i = 0; i <= 10; ++i)
        path.emplace_back(-20 + 6 * i, -20 + 3 * i);
    Press(path.front());
    pen->Draw(true, 0);
    for (size_t i = 1; i < path.size(); ++i) {
        Drag(path[i]);
        Tick();
        ASSERT_EQ(Float(item, Spline(1), 0), 1) << "the end follows the pointer unstored";
    }
    EXPECT_EQ(pen->getAnnotationSprite()->getCurrentStroke()->points.size(), 2u);
    // Leaving the board changes nothing in this mode.
    Drag(QPointF(78, 0));
    Tick();
    EXPECT_EQ(Int(item, PROPERTY_SPLINE), 1);
    Release(path.back());
    pen->Draw(false, 0);
    EXPECT_EQ(Float(item, Spline(1), 0), 2);
    EXPECT_EQ(QPointF(Float(item, Spline(1), 1), Float(item, Spline(1), 2)), path.front());
    EXPECT_EQ(QPointF(Float(item, Spline(1), 3), Float(item, Spline(1), 4)), path.back());
    // Drawn from the press to the release, and no farther.
    Tick();
    const QImage frame = Frame();
    EXPECT_TRUE(Shows(frame, QPointF(10, -5), Qt::white));
    EXPECT_TRUE(Shows(frame, path.back(), Qt::white));
    EXPECT_FALSE(Shows(frame, path.back() + QPointF(7, 7), Qt::white)) << "the segment ends at the release";
}

TEST_P(BoardWidgetTest, TheEraserDeletesOnlyPenDrawingsUnderItThenItsOwnItem)
{
    // Two pen drawings and an ordinary item on the eraser's way, and a pen
    // drawing away from it.
    I_TItem* first = Drawing(ITEM_TYPE_SPLINE, m_board, 2, Qt::white);
    Stroke(Pen(first), {{-40, -10}, {-40, 0}, {-40, 10}});
    I_TItem* second = Drawing(ITEM_TYPE_SPLINE, m_board, 2, Qt::white);
    Stroke(Pen(second), {{20, -10}, {20, 0}, {20, 10}});
    I_TItem* aside = Drawing(ITEM_TYPE_SPLINE, m_board, 2, Qt::white);
    Stroke(Pen(aside), {{-40, 30}, {-30, 30}, {-20, 30}});
    I_TItem* ordinary = Layer(-10, 0, 10, 10, m_board->GetID(), 3);
    const unsigned int ids[] = {first->GetID(), second->GetID(), aside->GetID(), ordinary->GetID()};

    I_TItem* eraser = Drawing(ITEM_TYPE_SPLINE, m_board, 6, QColor(0, 0, 0, 0));
    const unsigned int eraserId = eraser->GetID();
    C_TSceneObjectAnnotation* rubber = Pen(eraser);
    ASSERT_NE(rubber, nullptr);
    rubber->SetEraserMode(true);
    Press(QPointF(-50, 0));
    rubber->Draw(true, 0);
    for (int x = -48; x <= 30; x += 4) {
        Drag(QPointF(x, 0));
        Tick();
        ASSERT_TRUE(Exists(eraserId)) << "the eraser stays while its stroke runs";
    }
    Release(QPointF(30, 0));
    rubber->Draw(false, 0);
    for (int i = 0; i < 10; ++i)
        Tick();

    // Erased drawings go to the trash, where an undo finds them; the
    // eraser's own item is gone for good.
    EXPECT_EQ(ParentOf(ids[0]), kTrash);
    EXPECT_EQ(ParentOf(ids[1]), kTrash);
    EXPECT_EQ(ParentOf(ids[2]), m_board->GetID()) << "not under the eraser";
    EXPECT_EQ(ParentOf(ids[3]), m_board->GetID()) << "not a pen drawing";
    EXPECT_FALSE(Exists(eraserId)) << "an eraser stroke leaves nothing";
    const QImage frame = Frame();
    EXPECT_FALSE(Shows(frame, QPointF(-40, 0), Qt::white));
    EXPECT_FALSE(Shows(frame, QPointF(20, 0), Qt::white));
    EXPECT_TRUE(Shows(frame, QPointF(-30, 30), Qt::white));
}

TEST_P(BoardWidgetTest, AReceiverReplaysTheDrawersPropertiesSplineBySpline)
{
    I_TItem* drawn = Drawing(ITEM_TYPE_SPLINE, m_board, 2, QColor(0, 200, 255));
    const std::vector<QPointF> path = LongPath(100);
    Stroke(Pen(drawn), path);
    ASSERT_EQ(Int(drawn, PROPERTY_SPLINE), 5);
    const QImage drawer = Frame();

    // A second client learns of the drawing from its serialised properties,
    // all splines at once, and sets up its object from them.
    I_TItem* received = Settled();
    received->SetType(ITEM_TYPE_SPLINE);
    Position(received, 0, 0, 2);
    for (unsigned short id :
         {static_cast<unsigned short>(PROPERTY_PEN_WIDTH), static_cast<unsigned short>(PROPERTY_ORIGIN_SIZE),
          static_cast<unsigned short>(PROPERTY_SPLINE), Spline(1), Spline(2), Spline(3), Spline(4), Spline(5)})
        ASSERT_TRUE(received->SetProperty(id, drawn->GetProperty(id))) << id;
    received->SetParentID(m_board->GetID());
    ASSERT_TRUE(received->CreateSceneObject(false, false));
    C_TSceneObjectAnnotation* replay = Pen(received);
    ASSERT_NE(replay, nullptr);
    replay->setColour(0, 200, 255, 255);
    EXPECT_EQ(replay->getSplineIndex(), 5);
    const auto& mine = Pen(drawn)->getAnnotationSprite()->getStrokes();
    const auto& theirs = replay->getAnnotationSprite()->getStrokes();
    ASSERT_EQ(theirs.size(), mine.size() + 1) << "the empty stroke every sprite starts with, then each spline";
    for (size_t k = 0; k < mine.size(); ++k) {
        ASSERT_EQ(theirs[k + 1]->points.size(), mine[k]->points.size()) << k;
        EXPECT_EQ(theirs[k + 1]->points.front().x, mine[k]->points.front().x) << k;
        EXPECT_EQ(theirs[k + 1]->points.back().y, mine[k]->points.back().y) << k;
    }

    // Alone on the board, the received drawing looks like the drawn one.
    m_table->DeleteItem(drawn->GetID());
    for (int i = 0; i < 10; ++i)
        Tick();
    const QImage receiver = Frame();
    EXPECT_GE(golden::Agreement(drawer, receiver), 0.995);
    EXPECT_TRUE(Shows(receiver, path[70], QColor(0, 200, 255)));
}

TEST_P(BoardWidgetTest, AStraightLineSnapsToThePointersColumnOrRowAndIsStoredAtTheRelease)
{
    struct S_TCase
    {
        QPointF to;
        QPointF start;
    };
    const S_TCase cases[] = {
        {{40, 10}, {0, 10}}, {{10, 40}, {10, 0}}, {{30, 30}, {0, 0}}, {{15, 15}, {0, 0}}, {{-40, -15}, {0, -15}},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.x() << "," << c.to.y());
        I_TItem* item = Drawing(ITEM_TYPE_STABILINE, m_board, 2, Qt::white);
        C_TSceneObjectStabiline* ruler = Ruler(item);
        ASSERT_NE(ruler, nullptr);
        Stroke(ruler, {{0, 0}, c.to, c.to});
        const C_TItemStabilineSprite* sprite = ruler->getLineSprite();
        EXPECT_EQ(QPointF(sprite->GetStartX(), sprite->GetStartY()), c.start);
        EXPECT_EQ(QPointF(sprite->GetEndX(), sprite->GetEndY()), c.to);
        // The release stores both ends for the other participants.
        EXPECT_EQ(QPointF(Float(item, PROPERTY_LINE_POINTS, 0), Float(item, PROPERTY_LINE_POINTS, 1)), c.start);
        EXPECT_EQ(QPointF(Float(item, PROPERTY_LINE_POINTS, 2), Float(item, PROPERTY_LINE_POINTS, 3)), c.to);
        m_table->DeleteItem(item->GetID());
        Tick();
    }
}

TEST_P(BoardWidgetTest, AStrokeALineAndAnArrowedLinkMatchTheirGoldens)
{
    // A curve of weight 3.
    I_TItem* stroke = Drawing(ITEM_TYPE_SPLINE, m_board, 3, QColor(255, 200, 0));
    std::vector<QPointF> curve;
    for (int x = -24; x <= 24; x += 3)
        curve.emplace_back(x, std::round(12 * std::sin(x / 8.0)));
    Stroke(Pen(stroke), curve);
    for (int i = 0; i < 3; ++i)
        Tick();
    ExpectGolden(Frame(), QStringLiteral("board-stroke"));
    m_table->DeleteItem(stroke->GetID());
    for (int i = 0; i < 10; ++i)
        Tick();

    // A straight line dragged without snapping.
    I_TItem* line = Drawing(ITEM_TYPE_STABILINE, m_board, 3, QColor(0, 255, 255));
    Stroke(Ruler(line), {{-20, -20}, {22, 18}, {22, 18}});
    Tick();
    ExpectGolden(Frame(), QStringLiteral("board-line"));
    m_table->DeleteItem(line->GetID());
    for (int i = 0; i < 10; ++i)
        Tick();

    // A link with an arrow at its end between two boxes, above both.
    I_TItem* from = Layer(-18, 0, 12, 12, m_board->GetID(), 4);
    I_TItem* to = Layer(18, 0, 12, 12, m_board->GetID(), 9);
    I_TItem* link = Settled();
    link->SetType(ITEM_TYPE_LINK_LINE);
    Position(link, 0, 0, 1);
    link->CreateProperty(PROPERTY_PEN_WIDTH, I_TProperty::TDouble, 1, false);
    link->SetPropertyValue(PROPERTY_PEN_WIDTH, 0, 2.0f, true);
    link->CreateProperty(PROPERTY_LINK_END_ARROW, I_TProperty::TBool, 1, false);
    link->SetPropertyValue(PROPERTY_LINK_END_ARROW, 0, true, true);
    link->CreateProperty(PROPERTY_LINK_ARROW_LENGTH, I_TProperty::TLong, 1, false);
    link->SetPropertyValue(PROPERTY_LINK_ARROW_LENGTH, 0, 10, true);
    link->CreateProperty(PROPERTY_LINK_ANCHOR, I_TProperty::TLong, 1, false);
    link->SetPropertyValue(PROPERTY_LINK_ANCHOR, 0, static_cast<int>(to->GetID()), true);
    link->SetParentID(from->GetID());
    ASSERT_TRUE(link->CreateSceneObject(false, false));
    auto* linkObject = dynamic_cast<C_TSceneObjectLinkLine*>(link->GetSceneObject());
    ASSERT_NE(linkObject, nullptr);
    linkObject->setColour(255, 0, 255, 255);
    Tick();
    Tick();
    C_TItemLinkLineSprite* sprite = linkObject->getLineSprite();
    ASSERT_TRUE(sprite->areEndsValid());
    EXPECT_EQ(sprite->getLayer(), std::max(from->GetSceneObject()->getLayer(), to->GetSceneObject()->getLayer())
                                      + C_TSceneObjectLinkLine::kLayerAboveEnds);
    ExpectGolden(Frame(), QStringLiteral("board-link"));
}

TEST_P(BoardWidgetTest, TheImageUnderThePointerIsShownHighlighted)
{
    C_TSceneObjectImage* image = new C_TSceneObjectImage(m_view->GetScene(2), nullptr);
    ASSERT_TRUE(image->Init(PlainTexture(QColor(0, 160, 0)), nullptr, 40, 40));
    image->SetHighLightImage(PlainTexture(QColor(40, 80, 255)), nullptr);
    // An image item's object, as the item makes it.
    image->setType(ITEM_TYPE_SPRITE);
    image->setFocusable(true);
    image->setForcePosition(0, 0);
    image->setForceLayer(10);
    Tick();
    EXPECT_EQ(Frame().pixelColor(80, 50), QColor(0, 160, 0));

    Hover(QPointF(5, 5));
    Tick();
    ASSERT_EQ(m_view->GetDisplay()->getHighlightedObject(), image);
    const QImage highlighted = Frame();
    EXPECT_EQ(highlighted.pixelColor(80, 50), QColor(40, 80, 255));
    ExpectGolden(highlighted, QStringLiteral("board-highlight"));

    Hover(QPointF(-70, -45));
    Tick();
    EXPECT_EQ(m_view->GetDisplay()->getHighlightedObject(), nullptr);
    EXPECT_EQ(Frame().pixelColor(80, 50), QColor(0, 160, 0));
}

} // namespace boardwidget
