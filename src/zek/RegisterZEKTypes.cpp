#include "zek/RegisterZEKTypes.h"

#include "zek/C_TColor.h"
#include "zek/C_ZEKApp.h"
#include "zek/C_ZEKBitmap.h"
#include "zek/C_ZEKEditor.h"
#include "zek/C_ZEKEventReceiver.h"
#include "zek/C_ZEKExcelBook.h"
#include "zek/C_ZEKExcelSheet.h"
#include "zek/C_ZEKFont.h"
#include "zek/C_ZEKHand.h"
#include "zek/C_ZEKHistory.h"
#include "zek/C_ZEKInput.h"
#include "zek/C_ZEKLayer.h"
#include "zek/C_ZEKLinkLine.h"
#include "zek/C_ZEKPackage.h"
#include "zek/C_ZEKPackageList.h"
#include "zek/C_ZEKRenderer.h"
#include "zek/C_ZEKRoomItem.h"
#include "zek/C_ZEKSettings.h"
#include "zek/C_ZEKSharedFile.h"
#include "zek/C_ZEKShortcut.h"
#include "zek/C_ZEKSpline.h"
#include "zek/C_ZEKSprite.h"
#include "zek/C_ZEKSpriteStream.h"
#include "zek/C_ZEKStabiline.h"
#include "zek/C_ZEKStream.h"
#include "zek/C_ZEKStringList.h"
#include "zek/C_ZEKSynchObject.h"
#include "zek/C_ZEKSynchObjectHybridList.h"
#include "zek/C_ZEKSys.h"
#include "zek/C_ZEKText.h"
#include "zek/C_ZEKULong32List.h"
#include "zek/C_ZEKUser.h"
#include "zek/ZEKGeometry.h"
#include "zek/ZEKScenes.h"

namespace {

S_TZEKRegistrationHooks _registrationHooks;

void RegisterRoom()
{
    if (_registrationHooks.room)
        _registrationHooks.room();
}

void RegisterGUI()
{
    if (_registrationHooks.gui)
        _registrationHooks.gui();
}

// One row per registration, in the order scripts and tests rely on; a class
// appears here once its owner exists.
using RegistrationRow = void (*)();
constexpr RegistrationRow kRegistrations[] = {
    &C_ZEKStringList::RegisterZEKClass,            // "StringList"
    &C_ZEKULong32List::RegisterZEKClass,           // "ULong32List"
    &C_ZEKPackageList::RegisterZEKClass,           // "PackageList"
    &C_ZEKSynchObjectHybridList::RegisterZEKClass, // "SynchObjectList"
    &RegisterZEKPointF, &RegisterZEKPoint, &RegisterZEKRect, &RegisterZEKRectF, &ZEKScenes::RegisterZEKCamera,
    &ZEKScenes::RegisterZEKScene,
    &C_TColor::RegisterZEKClass,          // "Color"
    &ZEKSys::RegisterZEKFunctions,        // the 21 functions of "Sys"
    &C_ZEKSettings::RegisterZEKClass,     // "Settings"
    &C_ZEKRenderer::RegisterZEKClass,     // "MapRendererScene", "Renderer"
    &C_ZEKSynchObject::RegisterZEKClass,  // the nine member maps, "SynchObject"
    &C_ZEKLayer::RegisterZEKClass,        // "Layer"
    &C_ZEKLinkLine::RegisterZEKClass,     // "Linkline"
    &C_ZEKSprite::RegisterZEKClass,       // "Sprite"
    &C_ZEKSpriteStream::RegisterZEKClass, // "SpriteStream"
    &C_ZEKSpline::RegisterZEKClass,       // "Spline"
    &C_ZEKStabiline::RegisterZEKClass,    // "Stabiline"
    &C_ZEKText::RegisterZEKClass,         // "Text"
    &RegisterZEKBitmap, &RegisterZEKFont,
    &C_ZEKStream::RegisterZEKClass, // "Stream"
    &RegisterZEKSharedfile,
    &C_ZEKEventReceiver::RegisterZEKClass, // "EventReceiver"
    &C_ZEKHistory::RegisterZEKClass,       // "History"
    &RegisterRoom,                         // "Room"
    &C_ZEKShortcut::RegisterZEKClass,      // "Shortcut"
    &C_ZEKHand::RegisterZEKClass,          // "Hand"
    &C_ZEKUser::RegisterZEKClass,          // "User"
    &RegisterGUI,                          // the panel wrappers, "Webview", "GUIEdit", "GUI"
    &RegisterZEKInput,
    &C_ZEKPackage::RegisterZEKClass,    // "Package"
    &C_ZEKExcelBook::RegisterZEKClass,  // "ExcelBook"
    &C_ZEKExcelSheet::RegisterZEKClass, // "ExcelSheet"
    // Room directory entries and lists.
    &C_ZEKRoomItem::RegisterZEKClass, // "RoomItem", "RoomList"
    // The application's services for scripts.
    &C_ZEKApp::RegisterZEKClass,    // "App"
    &C_ZEKEditor::RegisterZEKClass, // "Editor"
};

} // namespace

void SetZEKRegistrationHooks(const S_TZEKRegistrationHooks& hooks)
{
    _registrationHooks = hooks;
}

const S_TZEKRegistrationHooks& GetZEKRegistrationHooks()
{
    return _registrationHooks;
}

void RegisterZEKTypes()
{
    for (const RegistrationRow row : kRegistrations)
        row();
}
