/*
 * Drives a stack of scenes tick by tick. Update checks the board size, applies the pointer
 * effects, resets the renderer's clipping, updates the scenes and then deletes those queued for
 * removal; Render walks the same list between Begin and End of the renderer in use. Drawing goes
 * forwards through the list and searches go backwards, so the scene drawn last is asked first.
 * Highlight, mark and coloured links are plain pointers to objects owned elsewhere, which
 * ObjectRemoved has to drop when an object dies. Items are looked up, deleted and seized through
 * the hooks, so the object modes do nothing until SetHooks has supplied them.
 */
#include "renderer/C_TRendererDisplay.h"

#include <algorithm>

#include "renderer/C_TCamera.h"
#include "renderer/C_TInput.h"
#include "renderer/C_TItemSprite.h"
#include "renderer/C_TItemSpriteManager.h"
#include "renderer/C_TRenderer2DQt.h"
#include "renderer/C_TRenderer2DQtSoft.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObject.h"
#include "renderer/C_TSceneObjectImage.h"
#include "utils/LogMacros.h"

namespace {

C_TRendererDisplay::S_THooks& RendererDisplayHooks()
{
    // Built on first use, so setting hooks does not depend on the order in which static objects
    // are initialised. One set serves every display.
    static C_TRendererDisplay::S_THooks hooks;
    return hooks;
}

constexpr int kImageType = 1;
// Parent walks stop here: a looping table must not hang the tick.
constexpr int kMaxParentDepth = 256;
// The delete-link mode looks at this many items under the pointer.
constexpr unsigned int kLinkSearchCount = 5;
constexpr int kLinkSearchZ = 18;

// Null is accepted, so ProcessFocus can pass the old and the new object without testing either. An
// object of another type is ignored here, though it is still remembered as the highlighted one.
void SetHighLight(C_TSceneObject* object, bool on)
{
    if (object == nullptr || object->getType() != kImageType)
        return;
    if (auto* image = dynamic_cast<C_TSceneObjectImage*>(object))
        image->SetHighLight(on);
}

// The limit is inclusive: 1024 is a system item, 1025 is not. Id 0, which parentOf gives for no
// parent, also counts as one.
bool IsSystemItem(unsigned int id)
{
    return id <= C_TRendererDisplay::kLastSystemItem;
}

} // namespace

const QColor C_TRendererDisplay::kDeleteLinkColour(255, 96, 0, 255);
const QColor C_TRendererDisplay::kMarkColour(255, 0, 0, 255);

// Replaces the whole set: a hook left empty in the argument is empty afterwards, even if it was
// set before.
void C_TRendererDisplay::SetHooks(const S_THooks& hooks)
{
    RendererDisplayHooks() = hooks;
}

const C_TRendererDisplay::S_THooks& C_TRendererDisplay::GetHooks()
{
    return RendererDisplayHooks();
}

// ---------------------------------------------------------------------------
// Life

void C_TRendererDisplay::Init()
{
    // Only the pointer state and the flags are reset; the scene lists, the coloured links and the
    // recorded screen size stay as they are.
    m_highlighted = nullptr;
    m_marked = nullptr;
    m_savedColour = QColor(255, 255, 255, 255);
    m_scrollByDrag = true;
    m_draggingObject = false;
    m_objectMode = false;
    m_killMode = false;
    m_unlockMode = false;
    m_deleteLink = false;
    m_sizeChanged = true;
}

void C_TRendererDisplay::RefreshSize()
{
    for (C_TScene* scene : m_scenes)
        scene->setRelayout(true);
}

void C_TRendererDisplay::RefreshAll()
{
    for (C_TScene* scene : m_scenes) {
        if (C_TItemSpriteManager* sprites = scene->getSpriteManager())
            sprites->DirtyChildTransforms();
    }
}

void C_TRendererDisplay::Release()
{
    std::vector<C_TScene*> scenes;
    // The member list is emptied before the first delete, so code reached from a scene's
    // destructor finds no scenes here and cannot disturb this loop.
    scenes.swap(m_scenes);
    // A queued scene stays in the main list until Update erases it, so the queue is just cleared;
    // deleting from it as well would free the scene twice.
    m_removedScenes.clear();
    for (C_TScene* scene : scenes)
        delete scene;
    // The scenes' objects cleared their references as they went; the lists
    // of coloured links named objects of those scenes.
    m_colouredLinks.clear();
    m_savedLinkColours.clear();
    m_highlighted = nullptr;
    m_marked = nullptr;
}

bool C_TRendererDisplay::Update(unsigned int ms)
{
    m_sizeChanged = false;
    CheckBoardSize();
    ProcessFocus();
    if (C_TItemSprite::OpenGLInUse()) {
        if (C_TRenderer2DQt* renderer = C_TRenderer2DQt::getInstance())
            renderer->ResetItemsClipping();
    } else if (C_TRenderer2DQtSoft* renderer = C_TRenderer2DQtSoft::getInstance()) {
        renderer->ResetItemsClipping();
    }
    // Scenes take a signed time: 4000000000 ms is passed on as 2147483647 instead of turning
    // negative.
    const int elapsed = static_cast<int>(std::min<unsigned int>(ms, 0x7FFFFFFF));
    // A scene's update may remove scenes (scripts): walk a copy of the list.
    const std::vector<C_TScene*> scenes = m_scenes;
    // Scenes removed during this loop are merely queued, so the pointers in the copy stay valid
    // until it ends. A scene added meanwhile gets its first update on the next tick.
    for (C_TScene* scene : scenes)
        scene->Update(elapsed);

    std::vector<C_TScene*> removed;
    // Works on a private queue: a removal triggered by one of the deletions below goes into the
    // emptied member and waits for the next update.
    removed.swap(m_removedScenes);
    for (C_TScene* scene : removed) {
        auto it = std::find(m_scenes.begin(), m_scenes.end(), scene);
        if (it == m_scenes.end())
            continue;
        // Taken off the list before the delete, so the list never holds a dead scene while the
        // destructor runs.
        m_scenes.erase(it);
        delete scene;
    }
    return true;
}

// The recorded size starts at -1 by -1, so the first real size counts as a change. A board going
// from 800 × 600 to 1024 × 600 writes 1024 at index 0 and 600 at index 1, then asks every scene
// for a new layout.
void C_TRendererDisplay::CheckBoardSize()
{
    const QSize board = RendererDisplayHooks().boardSize ? RendererDisplayHooks().boardSize() : C_TScene::BoardSize();
    if (board.width() == m_screenWidth && board.height() == m_screenHeight)
        return;
    m_screenWidth = board.width();
    m_screenHeight = board.height();
    if (RendererDisplayHooks().setItemIntValue) {
        RendererDisplayHooks().setItemIntValue(kRendererViewItem, kViewportSizeProperty, 0, m_screenWidth);
        RendererDisplayHooks().setItemIntValue(kRendererViewItem, kViewportSizeProperty, 1, m_screenHeight);
    }
    LOG1(QStringLiteral("Screen size %1 %2").arg(m_screenWidth).arg(m_screenHeight));
    for (C_TScene* scene : m_scenes)
        scene->setRelayout(true);
    m_sizeChanged = true;
}

void C_TRendererDisplay::Render()
{
    // Only the OpenGL renderer receives the table camera's scale; it stays 1.0 while there is no
    // table scene or it has no camera.
    double scale = 1.0;
    if (const C_TScene* table = TableScene()) {
        if (const C_TCamera* camera = table->getCamera())
            scale = camera->getScale();
    }
    if (C_TItemSprite::OpenGLInUse()) {
        C_TRenderer2DQt* renderer = C_TRenderer2DQt::getInstance();
        // No fallback to the software renderer: when OpenGL is in use but has no instance, the
        // frame is skipped.
        if (renderer == nullptr)
            return;
        renderer->Begin(scale);
        for (C_TScene* scene : m_scenes)
            scene->Render();
        renderer->End();
        return;
    }
    C_TRenderer2DQtSoft* renderer = C_TRenderer2DQtSoft::getInstance();
    if (renderer == nullptr)
        return;
    renderer->Begin();
    for (C_TScene* scene : m_scenes)
        scene->Render();
    renderer->End();
}

// ---------------------------------------------------------------------------
// Scenes

void C_TRendererDisplay::addScene(C_TScene* scene, bool /*unused*/)
{
    if (scene == nullptr)
        return;
    // The position fixes the scene's role: the third scene added lands at index 2, which
    // TableScene returns. From here on the display deletes the scene.
    m_scenes.push_back(scene);
    scene->setDisplay(this);
}

void C_TRendererDisplay::removeScene(C_TScene* scene)
{
    if (scene == nullptr || scene->isRemoved())
        return;
    m_removedScenes.push_back(scene);
    // Marked before OnRemove runs, so a second removeScene call made from there returns at once
    // instead of queueing the scene again.
    scene->setRemoved(true);
    scene->OnRemove();
}

void C_TRendererDisplay::removeAllScenes(C_TScene* keep)
{
    // A null keep removes every scene. The loop only marks and queues, leaving the list it walks
    // to be shortened by Update.
    for (C_TScene* scene : m_scenes) {
        if (scene == keep)
            continue;
        // Queued once even when it was removed before: the deletion pass
        // deletes a scene only while the list still holds it.
        if (std::find(m_removedScenes.begin(), m_removedScenes.end(), scene) == m_removedScenes.end())
            m_removedScenes.push_back(scene);
        scene->setRemoved(true);
        scene->OnRemove();
    }
}

// An index is not a lasting handle: once scene 1 has been deleted, the scene that was at 2 answers
// to 1.
C_TScene* C_TRendererDisplay::getScene(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_scenes.size()))
        return nullptr;
    return m_scenes[static_cast<size_t>(index)];
}

C_TScene* C_TRendererDisplay::TableScene() const
{
    return getScene(kTableScene);
}

bool C_TRendererDisplay::isSceneDragging() const
{
    for (const C_TScene* scene : m_scenes) {
        if (scene->isScrollingByDrag())
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Searches

I_TItem* C_TRendererDisplay::FindItem(int x, int y, short flag, C_TSceneObject* exclude, int maxLayer, int z) const
{
    // Reverse order, because a scene drawn later covers the earlier ones; the first hit is the
    // topmost.
    for (auto it = m_scenes.rbegin(); it != m_scenes.rend(); ++it) {
        if (!(*it)->isActive())
            continue;
        if (I_TItem* item = (*it)->FindItem(x, y, flag, exclude, maxLayer, z, false))
            return item;
    }
    return nullptr;
}

QList<I_TItem*> C_TRendererDisplay::FindNItem(unsigned int count, int x, int y, short flag, C_TSceneObject* exclude,
                                              int maxLayer, int z) const
{
    QList<I_TItem*> found;
    for (auto it = m_scenes.rbegin(); it != m_scenes.rend(); ++it) {
        if (static_cast<unsigned int>(found.size()) >= count)
            break;
        if (!(*it)->isActive())
            continue;
        // Each scene is asked only for what is still lacking: with a count of 5 and 2 items from
        // the top scene, the next one is asked for 3.
        const unsigned int wanted = count - static_cast<unsigned int>(found.size());
        found.append((*it)->FindNItem(wanted, x, y, flag, exclude, maxLayer, z, false));
    }
    return found;
}

C_TSceneObject* C_TRendererDisplay::FindSelectedObject(int x, int y) const
{
    for (auto it = m_scenes.rbegin(); it != m_scenes.rend(); ++it) {
        if (!(*it)->isActive() || (*it)->isScrollingByDrag())
            continue;
        if (C_TSceneObject* object = (*it)->FindObject(x, y, true, false, nullptr, -1))
            return object;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Focus and pointer modes

void C_TRendererDisplay::ObjectRemoved(C_TSceneObject* object)
{
    // The object is being destroyed, so its address is compared but nothing is called on it and no
    // colour is put back. The saved mark colour may stay behind, as it is read only while an
    // object is marked.
    if (m_highlighted == object)
        m_highlighted = nullptr;
    if (m_marked == object)
        m_marked = nullptr;
    // A coloured link line that dies takes its saved colour with it.
    for (size_t i = 0; i < m_colouredLinks.size();) {
        // Both lists are erased at the same index to keep each link paired with its colour. The
        // index does not advance after an erase: with entry 1 of three gone, the former entry 2
        // now sits at 1 and still has to be checked.
        if (m_colouredLinks[i] == object) {
            m_colouredLinks.erase(m_colouredLinks.begin() + static_cast<std::ptrdiff_t>(i));
            m_savedLinkColours.erase(m_savedLinkColours.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

// Without an input or a first touch, highlight, mark and link colours all stay as they were.
void C_TRendererDisplay::ProcessFocus()
{
    const C_TInput* input = C_TInput::getInstance();
    const s_TTouch* pointer = input != nullptr ? input->getTouch(0) : nullptr;
    if (pointer == nullptr)
        return;
    const int x = pointer->m_x;
    const int y = pointer->m_y;

    C_TSceneObject* highlighted = FindSelectedObject(x, y);
    if (highlighted != m_highlighted) {
        // The old object is switched off first and only on a change, so a pointer resting on one
        // object causes no repeated calls.
        SetHighLight(m_highlighted, false);
        SetHighLight(highlighted, true);
        m_highlighted = highlighted;
    }
    if (m_deleteLink)
        ProcessDeleteLinks(x, y);
    if (m_objectMode)
        ProcessObjectModes(x, y);
}

void C_TRendererDisplay::ProcessDeleteLinks(int x, int y)
{
    C_TScene* table = TableScene();
    if (table == nullptr)
        return;
    std::vector<C_TSceneObject*> links;
    std::vector<QColor> colours;
    const QList<I_TItem*> items =
        table->FindNItem(kLinkSearchCount, x, y, -1, nullptr, kTopLayerForHand, kLinkSearchZ, true);
    for (I_TItem* item : items) {
        C_TSceneObject* object =
            RendererDisplayHooks().sceneObjectOf ? RendererDisplayHooks().sceneObjectOf(item) : nullptr;
        if (object == nullptr || object->getType() != kLinkLineType)
            continue;
        // Several items can lead to the same link. Without this test a new link met twice would be
        // read again after it was coloured, and the highlight colour would be saved as its own.
        if (std::find(links.begin(), links.end(), object) != links.end())
            continue;
        // Coloured in an earlier update: its true colour is the one saved then.
        auto earlier = std::find(m_colouredLinks.begin(), m_colouredLinks.end(), object);
        const QColor saved = earlier != m_colouredLinks.end()
                                 ? m_savedLinkColours[static_cast<size_t>(earlier - m_colouredLinks.begin())]
                                 : object->getColour();
        links.push_back(object);
        colours.push_back(saved);
        object->setColour(kDeleteLinkColour);
    }
    // Links no longer under the pointer get their colour back. This needs the previous lists, so
    // it has to come before the swap.
    for (size_t i = 0; i < m_colouredLinks.size(); ++i) {
        if (std::find(links.begin(), links.end(), m_colouredLinks[i]) == links.end())
            m_colouredLinks[i]->setColour(m_savedLinkColours[i]);
    }
    m_colouredLinks.swap(links);
    m_savedLinkColours.swap(colours);
}

void C_TRendererDisplay::ProcessObjectModes(int x, int y)
{
    C_TScene* table = TableScene();
    if (table == nullptr)
        return;
    C_TSceneObject* object = table->FindObject(x, y, false, false, nullptr, kTopLayerForHand);
    // While the same object stays marked nothing is saved again; otherwise the mark colour would
    // replace the true one. On a change the old object is restored before the new one's colour is
    // read, as one variable serves both.
    if (object != m_marked) {
        if (m_marked != nullptr)
            m_marked->setColour(m_savedColour);
        if (object != nullptr) {
            m_savedColour = object->getColour();
            object->setColour(kMarkColour);
        }
        // Stored before the mode is applied: if that deletes the object, ObjectRemoved can find
        // the mark and clear it.
        m_marked = object;
    }
    const C_TInput* input = C_TInput::getInstance();
    const s_TTouch* pointer = input != nullptr ? input->getTouch(0) : nullptr;
    if (object == nullptr || pointer == nullptr || !pointer->m_down || input->getMainPointerMoves() < 1)
        return;
    ApplyObjectMode(object);
}

void C_TRendererDisplay::ApplyObjectMode(C_TSceneObject* object)
{
    if (object->getItem() == nullptr)
        return;
    const unsigned int id = object->GetItemID();
    // A missing permission hook refuses, just as one returning false does.
    if (IsSystemItem(id) || !RendererDisplayHooks().mayForceItems || !RendererDisplayHooks().mayForceItems())
        return;
    const auto parentOf = [](unsigned int child) {
        return RendererDisplayHooks().parentOf ? RendererDisplayHooks().parentOf(child) : 0u;
    };
    // Kill is tested first and returns, so it wins when both modes are on. Killing item 3000 with
    // parent 2000 deletes both; with parent 1000, a system item, only 3000 goes.
    if (m_killMode) {
        // Read the parent first: deleting the item may delete its object.
        const unsigned int parent = parentOf(id);
        if (RendererDisplayHooks().deleteItem) {
            RendererDisplayHooks().deleteItem(id);
            if (parent != 0 && !IsSystemItem(parent))
                RendererDisplayHooks().deleteItem(parent);
        }
        return;
    }
    if (m_unlockMode) {
        // Climbs to the outermost ancestor that is not a system item: from 5000 through 4000 and
        // 3000 to parent 900, item 3000 is acquired. An item that is its own parent ends the walk
        // at once, and a longer loop ends at the depth limit.
        unsigned int top = id;
        for (int depth = 0; depth < kMaxParentDepth; ++depth) {
            const unsigned int parent = parentOf(top);
            if (parent == 0 || IsSystemItem(parent) || parent == top)
                break;
            top = parent;
        }
        if (RendererDisplayHooks().forceAcquire)
            RendererDisplayHooks().forceAcquire(top);
    }
}

void C_TRendererDisplay::Unmark()
{
    if (m_marked != nullptr) {
        m_marked->setColour(m_savedColour);
        m_marked = nullptr;
    }
}

// The lists are emptied afterwards, so a second call changes nothing and the next search saves
// fresh colours.
void C_TRendererDisplay::RestoreLinkColours()
{
    for (size_t i = 0; i < m_colouredLinks.size(); ++i)
        m_colouredLinks[i]->setColour(m_savedLinkColours[i]);
    m_colouredLinks.clear();
    m_savedLinkColours.clear();
}

void C_TRendererDisplay::SetUnlockMode(bool on)
{
    m_unlockMode = on;
    // Derived from both flags, so leaving one mode while the other is on keeps the marked object
    // and its colour.
    m_objectMode = m_unlockMode || m_killMode;
    if (!m_objectMode)
        Unmark();
}

void C_TRendererDisplay::SetKillMode(bool on)
{
    m_killMode = on;
    m_objectMode = m_unlockMode || m_killMode;
    if (!m_objectMode)
        Unmark();
}

void C_TRendererDisplay::SetDeleteLink(bool on)
{
    // Switching on colours nothing yet; the next ProcessFocus does. Switching off restores at
    // once, since the link search no longer runs to do it.
    m_deleteLink = on;
    if (!on)
        RestoreLinkColours();
}
