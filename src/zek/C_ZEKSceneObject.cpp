// The scene-object methods of scripted objects: parent and children, scene,
// position, size, origin, docking, margins, dragging, dropping and the
// camera. Almost all only read or write item data, which the item turns
// into its scene object's state and sends to the other participants.
#include "zek/C_ZEKSynchObject.h"

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <cmath>

#include "renderer/C_TCamera.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObject.h"
#include "synch/I_TProperty.h"
#include "synch/I_TSynchItem.h"
#include "utils/LogMacros.h"
#include "zek/C_TEventManager.h"
#include "zek/C_ZEKSynchObjectHybrid.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageHost.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptBridge.h"
#include "zek/ScriptHelpers.h"

namespace {

// Parent ids of the scenes: scene k is 50 + k.
constexpr unsigned int kFirstSceneLayer = 50;
constexpr unsigned int kLastSceneLayer = 65;
// Parent ids up to this one are system items.
constexpr unsigned int kLastSystemId = 1024;

enum : unsigned short
{
    kPosition = 1,
    kDock = 2,
    kMargin = 3,
    kSize = 8,
    kOriginProperty = 9
};

I_TPackageHost* Host()
{
    return I_TPackageHost::Get();
}

lua_State* CurrentLuaState()
{
    I_TPackageManager* packages = I_TPackageManager::getInstance();
    I_TPackage* package = packages != nullptr ? packages->GetCurrentPackage() : nullptr;
    I_TScriptBridge* bridge = package != nullptr ? package->GetScriptBridge() : nullptr;
    return bridge != nullptr ? bridge->GetLuaState() : nullptr;
}

} // namespace

C_ZEKSynchObject* C_ZEKSynchObject::GetParent() const
{
    if (m_synch == nullptr || m_synch->GetParentID() <= kLastSystemId)
        return nullptr;
    return ObjectOf(Host()->FindBoardItem(m_synch->GetParentID()));
}

void C_ZEKSynchObject::SetParent(C_ZEKSynchObject* parent)
{
    if (m_synch == nullptr)
        return;
    const unsigned int id = m_synch->GetID();
    const bool parentHasItem = parent != nullptr && parent->m_synch != nullptr;
    if (parentHasItem && NeedDebug() != 0 && static_cast<unsigned int>(NeedDebug()) == id) {
        lua_State* L = CurrentLuaState();
        LOG_ERROR(QStringLiteral("Debug object set parent to ") + QString::number(parent->m_synch->GetID())
                  + QStringLiteral(" ") + (L != nullptr ? GetDebugInfo(L) : QString()));
    }
    if (parentHasItem) {
        if (parent->m_synch->GetID() == id) {
            LOG_ERROR(QStringLiteral("C_ZEKSynchObject::SetParent ") + QString::number(id)
                      + QStringLiteral(" recursive parent"));
            return;
        }
        m_synch->SetParentID(parent->m_synch->GetID());
        return;
    }
    const C_TSceneObject* sceneObject = Host()->ItemSceneObject(m_item, false);
    const C_TScene* scene = sceneObject != nullptr ? sceneObject->getScene() : nullptr;
    if (scene != nullptr)
        m_synch->SetParentID(static_cast<unsigned int>(scene->getLayer()));
}

bool C_ZEKSynchObject::HasChildren()
{
    return m_item != nullptr && !Host()->ItemChildren(m_item).isEmpty();
}

C_ZEKSynchObjectHybridList C_ZEKSynchObject::GetChildren()
{
    C_ZEKSynchObjectHybridList children;
    if (m_item == nullptr)
        return children;
    for (unsigned int id : Host()->ItemChildren(m_item)) {
        if (C_ZEKSynchObjectHybrid* child = ScriptObjectOf(Host()->FindBoardItem(id)))
            children.append(child);
    }
    return children;
}

C_TScene* C_ZEKSynchObject::GetScene() const
{
    if (m_synch == nullptr)
        return nullptr;
    const unsigned int parent = m_synch->GetParentID();
    if (parent >= kFirstSceneLayer && parent <= kLastSceneLayer)
        return Host()->ViewScene(static_cast<int>(parent - kFirstSceneLayer));
    const C_TSceneObject* sceneObject = Host()->ItemSceneObject(Host()->FindBoardItem(parent), false);
    return sceneObject != nullptr ? sceneObject->getScene() : nullptr;
}

void C_ZEKSynchObject::SetScene(C_TScene* scene)
{
    if (m_synch != nullptr && scene != nullptr)
        m_synch->SetParentID(static_cast<unsigned int>(scene->getLayer()));
}

void C_ZEKSynchObject::StartDrag(float x, float y, int finger)
{
    C_TEventManager* events = Host()->EventManager();
    if (events != nullptr && m_item != nullptr)
        events->StartDrag(m_item, QPointF(x, y), finger - 1);
}

void C_ZEKSynchObject::SetOrigin(int x, int y)
{
    I_TProperty* origin = GetOrCreateProperty(kOriginProperty, I_TProperty::TLong, 2);
    if (origin == nullptr)
        return;
    origin->SetPropertyValue(0, x, false);
    origin->SetPropertyValue(1, y, false);
}

void C_ZEKSynchObject::SetPos(float x, float y, float z)
{
    I_TProperty* position = GetOrCreateProperty(kPosition, I_TProperty::TDouble, 4);
    if (position == nullptr)
        return;
    position->SetPropertyValue(0, x, false);
    position->SetPropertyValue(1, y, false);
    position->SetPropertyValue(2, z, false);
}

void C_ZEKSynchObject::SetPositionElement(int index, float value)
{
    if (I_TProperty* position = Property(kPosition))
        position->SetPropertyValue(index, value, false);
}

float C_ZEKSynchObject::PositionElement(int index)
{
    float value = 0.0f;
    const I_TProperty* position = Property(kPosition);
    if (position == nullptr || !position->GetPropertyValue(index, &value))
        return 0.0f;
    return value;
}

void C_ZEKSynchObject::SetPosX(float x)
{
    SetPositionElement(0, x);
}

void C_ZEKSynchObject::SetPosY(float y)
{
    SetPositionElement(1, y);
}

void C_ZEKSynchObject::SetPosZ(float z)
{
    SetPositionElement(2, z);
}

void C_ZEKSynchObject::SetAngle(float angle)
{
    SetPositionElement(3, angle);
}

float C_ZEKSynchObject::GetPosX()
{
    return PositionElement(0);
}

float C_ZEKSynchObject::GetPosY()
{
    return PositionElement(1);
}

float C_ZEKSynchObject::GetPosZ()
{
    return PositionElement(2);
}

float C_ZEKSynchObject::GetAngle()
{
    return PositionElement(3);
}

void C_ZEKSynchObject::SetScaleX(float /*scale*/)
{
}

float C_ZEKSynchObject::GetScaleX()
{
    return 0.0f;
}

void C_ZEKSynchObject::SetScaleY(float /*scale*/)
{
}

float C_ZEKSynchObject::GetScaleY()
{
    return 0.0f;
}

void C_ZEKSynchObject::SetSizeElement(int index, float value)
{
    if (I_TProperty* size = GetOrCreateProperty(kSize, I_TProperty::TDouble, 2))
        size->SetPropertyValue(index, value < 0.0f ? 0.0f : value, false);
}

void C_ZEKSynchObject::SetSize(float width, float height)
{
    SetSizeElement(0, width);
    SetSizeElement(1, height);
}

void C_ZEKSynchObject::SetWidth(float width)
{
    SetSizeElement(0, width);
}

void C_ZEKSynchObject::SetHeight(float height)
{
    SetSizeElement(1, height);
}

float C_ZEKSynchObject::GetWidth()
{
    float value = 0.0f;
    const I_TProperty* size = Property(kSize);
    return size != nullptr && size->GetPropertyValue(0, &value) ? value : 0.0f;
}

float C_ZEKSynchObject::GetHeight()
{
    float value = 0.0f;
    const I_TProperty* size = Property(kSize);
    return size != nullptr && size->GetPropertyValue(1, &value) ? value : 0.0f;
}

int C_ZEKSynchObject::IntElement(unsigned short id, int index)
{
    int value = 0;
    const I_TProperty* property = Property(id);
    return property != nullptr && property->GetPropertyValue(index, &value) ? value : 0;
}

void C_ZEKSynchObject::SetIntElement(unsigned short id, unsigned int count, int index, int value)
{
    if (I_TProperty* property = GetOrCreateProperty(id, I_TProperty::TLong, count))
        property->SetPropertyValue(index, value, false);
}

void C_ZEKSynchObject::SetDock(int dock)
{
    SetIntElement(kDock, 1, 0, dock);
}

int C_ZEKSynchObject::GetDock()
{
    return IntElement(kDock, 0);
}

void C_ZEKSynchObject::SetMargin(int left, int right, int top, int bottom)
{
    SetIntElement(kMargin, 4, 0, left);
    SetIntElement(kMargin, 4, 1, right);
    SetIntElement(kMargin, 4, 2, top);
    SetIntElement(kMargin, 4, 3, bottom);
}

void C_ZEKSynchObject::SetMarginLeft(int margin)
{
    SetIntElement(kMargin, 4, 0, margin);
}

void C_ZEKSynchObject::SetMarginRight(int margin)
{
    SetIntElement(kMargin, 4, 1, margin);
}

void C_ZEKSynchObject::SetMarginTop(int margin)
{
    SetIntElement(kMargin, 4, 2, margin);
}

void C_ZEKSynchObject::SetMarginBottom(int margin)
{
    SetIntElement(kMargin, 4, 3, margin);
}

int C_ZEKSynchObject::GetMarginLeft()
{
    return IntElement(kMargin, 0);
}

int C_ZEKSynchObject::GetMarginRight()
{
    return IntElement(kMargin, 1);
}

int C_ZEKSynchObject::GetMarginTop()
{
    return IntElement(kMargin, 2);
}

int C_ZEKSynchObject::GetMarginBottom()
{
    return IntElement(kMargin, 3);
}

void C_ZEKSynchObject::SetBBox(QRect* /*rect*/)
{
    LOG_ERROR(QStringLiteral("Call  C_ZEKSynchObject::SetBbox  "));
}

QRect* C_ZEKSynchObject::GetBBox()
{
    return new QRect();
}

bool C_ZEKSynchObject::FitInsideScreen(int margin)
{
    C_TSceneObject* sceneObject = m_item != nullptr ? Host()->ItemSceneObject(m_item, false) : nullptr;
    return sceneObject != nullptr && sceneObject->FitInsideScreen(margin);
}

void C_ZEKSynchObject::CenterCamera(float scale, bool fit)
{
    C_TSceneObject* sceneObject = m_item != nullptr ? Host()->ItemSceneObject(m_item, true) : nullptr;
    C_TScene* scene = sceneObject != nullptr ? sceneObject->getScene() : nullptr;
    C_TCamera* own = scene != nullptr ? scene->getCamera() : nullptr;
    C_TScene* board = Host()->ViewScene(0);
    C_TCamera* boardCamera = board != nullptr ? board->getCamera() : nullptr;
    if (own == nullptr || boardCamera == nullptr)
        return;
    QPointF target;
    double angle = 0.0;
    sceneObject->GetGlobalCoord(target, angle);
    if (fit) {
        const QSize viewport = Host()->ViewportSize();
        const QRectF margin = own->getMargin();
        const auto usableWidth = static_cast<int>(viewport.width() - (margin.width() + 2 * margin.x()));
        const auto usableHeight = static_cast<int>(viewport.height() - (margin.height() + 2 * margin.y()));
        const auto overflowX = static_cast<int>(sceneObject->getWidth() * scale - usableWidth);
        const auto overflowY = static_cast<int>(scale * sceneObject->getHeight() - usableHeight);
        if (overflowX > 0)
            target.rx() -= overflowX / 2;
        if (overflowY > 0)
            target.ry() -= overflowY / 2;
    }
    if (scale != 0.0f) {
        own->setDestScale(scale);
        boardCamera->setDestScale(scale);
    }
    own->setDestPosition(target.x(), target.y(), 0, 0, 0, 0);
    boardCamera->setDestPosition(target.x(), target.y(), 0, 0, 0, 0);
}

void C_ZEKSynchObject::DropIt()
{
    C_TSceneObject* sceneObject = m_item != nullptr ? Host()->ItemSceneObject(m_item, true) : nullptr;
    if (sceneObject == nullptr)
        return;
    sceneObject->setLinkedTo(nullptr);
    sceneObject->OnEndTouch(false);
}
