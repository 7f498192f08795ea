/*
 * Turns Qt mouse, touch, wheel, key and gesture events into state that can be polled and into
 * events passed on through hooks. Pointers live in m_slots: 0 is the mouse or a copy of the first
 * finger, fingers take slots from 1 on, and the wheel writes to 3 and 4. Handlers fill the slots,
 * readers query them, and Reset() then closes the frame by computing movement and clearing
 * transitions and pressed keys. Update() separately measures idle time from the last activity.
 * While the virtual keyboard is editing, a mouse or touch event just ends the editing.
 */
#include "renderer/C_TInput.h"

#include <QClipboard>
#include <QGestureEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPinchGesture>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>
#include <cstdlib>

#include "global/CoreMessageIds.h"
#include "renderer/C_TCamera.h"
#include "renderer/C_TRendererView2DM.h"
#include "renderer/C_TScene.h"
#include "utils/C_TDatetime.h"
#include "utils/LogMacros.h"

namespace {

// Lies outside the board, whose points BoardPoint() keeps at 0 or above.
constexpr int kNoPosition = -99999;
// Four hours, used when no hook supplies a limit.
constexpr unsigned long long kDefaultInactivityLimitMs = 14400000ULL;
constexpr int kEndTableTimeout = 5;

C_TInput::S_THooks& InputHooks()
{
    static C_TInput::S_THooks hooks;
    return hooks;
}

// Halves go upwards: 2.5 gives 3, -2.5 gives -2.
int RoundHalfUp(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::floor(value + 0.5));
}

int Truncate(double value)
{
    return std::isfinite(value) ? static_cast<int>(value) : 0;
}

// Backspace for the delete characters some keyboards send.
QString KeyText(const QKeyEvent* event)
{
    QString text = event->text();
    if (text == QString(QChar(0x007F)) || text == QString(QChar(0xF728)))
        text = QString(QChar(0x0008));
    return text;
}

} // namespace

void C_TInput::Create()
{
    if (!_instance)
        _instance = new C_TInput();
}

void C_TInput::Destroy()
{
    delete _instance;
    _instance = nullptr;
}

C_TInput::C_TInput()
{
    for (s_TTouch& slot : m_slots)
        slot = s_TTouch{};
}

C_TInput::~C_TInput() = default;

void C_TInput::SetHooks(const S_THooks& hooks)
{
    InputHooks() = hooks;
}

const C_TInput::S_THooks& C_TInput::GetHooks()
{
    return InputHooks();
}

bool C_TInput::Init()
{
    m_editing = false;
    m_releaseAll = false;
    m_multiTouch = false;
    m_modifiers = 0;
    m_touchEnabled = true;
    for (s_TTouch& slot : m_slots)
        ResetSlot(slot);
    m_touchSeen = false;
    m_keyboardEnabled = true;
    m_trackInactivity = false;
    m_mainPointerMoves = 0;
    return true;
}

void C_TInput::ResetSlot(s_TTouch& slot)
{
    slot.m_down = false;
    slot.m_id = -1;
    slot.m_x = slot.m_y = kNoPosition;
    slot.m_prevX = slot.m_prevY = kNoPosition;
    slot.m_deltaX = slot.m_deltaY = 0;
}

void C_TInput::Start()
{
    m_lastActivity = C_TDatetime::currentTimestamp();
    m_trackInactivity = true;
}

void C_TInput::StillActive()
{
    m_lastActivity = C_TDatetime::currentTimestamp();
}

void C_TInput::Touched()
{
    m_lastActivity = C_TDatetime::currentTimestamp();
}

void C_TInput::Update()
{
    if (!m_trackInactivity)
        return;
    const S_THooks& hooks = InputHooks();
    const unsigned long long now = C_TDatetime::currentTimestamp();
    const unsigned long long last = m_lastActivity.load();
    // If the clock was set back, the unsigned subtraction would wrap to a huge idle time; it
    // counts as 0 instead.
    const unsigned long long idle = now > last ? now - last : 0;
    const unsigned long long limit = hooks.inactivityLimitMs ? hooks.inactivityLimitMs() : kDefaultInactivityLimitMs;

    if (idle > limit) {
        const bool inMeeting = hooks.inAMeeting && hooks.inAMeeting();
        const bool unplugged = hooks.unplugged && hooks.unplugged();
        if (inMeeting && !unplugged && hooks.endTable)
            hooks.endTable(kEndTableTimeout);
        // Restarts the count whether or not the table was ended, so the request is not repeated on
        // the next call.
        m_lastActivity = now;
        return;
    }

    // Idle 15000 ms is level 1, 25000 ms level 2 and 45000 ms level 3; exactly 10000 ms is still
    // 0.
    const int level = idle >= 40001 ? 3 : idle >= 20001 ? 2 : idle >= 10001 ? 1 : 0;
    if (level > 0) {
        // A level is marked as reported when the callback returns true; a refused report is tried
        // again on the next call.
        if (!s_levelsReported[level - 1] && hooks.platformCallBack
            && hooks.platformCallBack(QStringLiteral("INACTIVITY"), QVariantList{level}))
            s_levelsReported[level - 1] = true;
        return;
    }
    const bool anyReported = s_levelsReported[0] || s_levelsReported[1] || s_levelsReported[2];
    // Activity after a reported level sends a single 0, since the marks are cleared right after.
    if (anyReported && hooks.platformCallBack)
        hooks.platformCallBack(QStringLiteral("INACTIVITY"), QVariantList{0});
    s_levelsReported = {};
}

// Closes an input frame. A held slot's delta is its movement since the previous call, so 100 to
// 130 gives 30, and the present point becomes the next base. Transitions and pressed keys last
// until here, so their readers must run before.
void C_TInput::Reset()
{
    for (s_TTouch& slot : m_slots) {
        if (slot.m_down) {
            slot.m_deltaX = slot.m_x - slot.m_prevX;
            slot.m_deltaY = slot.m_y - slot.m_prevY;
        } else {
            slot.m_deltaX = slot.m_deltaY = 0;
        }
        slot.m_prevX = slot.m_x;
        slot.m_prevY = slot.m_y;
        slot.m_transitions = 0;
        // Done after the deltas, so the last movement of lifted fingers still counts.
        if (m_releaseAll) {
            slot.m_down = false;
            slot.m_x = slot.m_y = kNoPosition;
        }
    }
    m_pressedKeys.clear();
    m_releaseAll = false;
    m_mainPointerMoves = 0;
}

// The upper bound is inclusive: on a board 1920 wide, 1925.4 becomes 1920. Without a size hook
// every point becomes (0, 0).
QPoint C_TInput::BoardPoint(const QPointF& local) const
{
    const QSize board = InputHooks().boardSize ? InputHooks().boardSize() : QSize(0, 0);
    const int x = qBound(0, RoundHalfUp(local.x()), qMax(0, board.width()));
    const int y = qBound(0, RoundHalfUp(local.y()), qMax(0, board.height()));
    return {x, y};
}

void C_TInput::PostScriptEvent(const S_TInputScriptEvent& event)
{
    if (InputHooks().addEvent)
        InputHooks().addEvent(event);
}

void C_TInput::PostSystemEvent(std::unique_ptr<QEvent> event)
{
    if (InputHooks().systemEvent)
        InputHooks().systemEvent(std::move(event));
}

void C_TInput::MouseEvent(QMouseEvent* event)
{
    if (event == nullptr)
        return;
    if (m_editing) {
        endEditingWithVirtualKeyboard();
        return;
    }
    if (m_multiTouch || event->source() != Qt::MouseEventNotSynthesized) {
        event->accept();
        return;
    }
    Touched();
    const QPoint point = BoardPoint(event->localPos());
    // button() names the button that changed, so this branch is a press or release; a move reports
    // none and is recognised by the held buttons.
    if (event->button() == Qt::LeftButton) {
        UpdateChangeEvent(0, event);
        UpdateActiveEvent(0, event);
    } else if (event->buttons() & Qt::LeftButton) {
        UpdateActiveEvent(0, event);
    }
    s_TTouch& mouse = m_slots[0];
    mouse.m_x = point.x();
    mouse.m_y = point.y();
    mouse.m_screenX = RoundHalfUp(event->screenPos().x());
    mouse.m_screenY = RoundHalfUp(event->screenPos().y());
    if (event->type() == QEvent::MouseMove)
        ++m_mainPointerMoves;
    // Qt's event is valid just during this call, so a copy goes out and its ownership passes to
    // the hook.
    PostSystemEvent(std::make_unique<QMouseEvent>(*event));
}

void C_TInput::UpdateChangeEvent(int slot, QMouseEvent* event)
{
    if (slot != 0 || event == nullptr)
        return;
    const QPoint point = BoardPoint(event->localPos());
    ++m_slots[0].m_transitions;
    // Press and release restart the movement at this point, so the gap to the previous click is
    // not taken for a drag.
    m_slots[0].m_prevX = point.x();
    m_slots[0].m_prevY = point.y();
}

void C_TInput::UpdateActiveEvent(int slot, QMouseEvent* event)
{
    if (slot != 0 || event == nullptr)
        return;
    const QPoint point = BoardPoint(event->localPos());
    m_slots[0].m_x = point.x();
    m_slots[0].m_y = point.y();
    // On release Qt has already removed the button from buttons(), so this becomes false.
    m_slots[0].m_down = (event->buttons() & Qt::LeftButton) != 0;
}

void C_TInput::WheelEvent(QWheelEvent* event)
{
    if (event == nullptr)
        return;
    Touched();
    const QPoint delta = event->angleDelta();
    // Slot 4 takes downward turns; slot 3 takes upward ones and a y of 0.
    s_TTouch& wheel = m_slots[delta.y() < 0 ? 4 : 3];
    const QPointF position = event->position();
    wheel.m_down = !delta.isNull();
    wheel.m_x = wheel.m_prevX = Truncate(position.x());
    wheel.m_y = wheel.m_prevY = Truncate(position.y());
    // Qt counts 120 per wheel notch. A delta of 240 adds 2 transitions; a fine step of 40 adds
    // none, though scripts still get 0.333.
    wheel.m_transitions += std::abs(delta.y()) / 120;

    S_TInputScriptEvent script;
    script.m_type = S_TInputScriptEvent::MouseWheel;
    script.m_x = position.x();
    script.m_y = position.y();
    script.m_floats.append(static_cast<float>(delta.y() / 120.0));
    PostScriptEvent(script);
}

void C_TInput::KeyEvent(QKeyEvent* event)
{
    if (event == nullptr)
        return;
    m_modifiers = static_cast<int>(event->modifiers());
    const int key = event->key();
    if (event->type() == QEvent::KeyRelease) {
        if (key == 0)
            return;
        S_TInputScriptEvent script;
        script.m_type = S_TInputScriptEvent::KeyUp;
        script.m_ID32 = static_cast<unsigned int>(key);
        script.m_text = KeyText(event);
        script.m_bValue = event->isAutoRepeat();
        PostScriptEvent(script);
        return;
    }
    if (event->type() != QEvent::KeyPress)
        return;
    // Comes before the plain key handling, so a paste is neither listed as pressed nor sent with
    // the key's own text.
    if (key == Qt::Key_Paste || event->matches(QKeySequence::Paste)) {
        Paste(event);
        return;
    }
    if (key == 0)
        return;
    S_TInputScriptEvent script;
    script.m_type = S_TInputScriptEvent::KeyPress;
    script.m_ID32 = static_cast<unsigned int>(key);
    script.m_bValue = event->isAutoRepeat();
    if (key == Qt::Key_Copy || event->matches(QKeySequence::Copy))
        script.m_text = QStringLiteral("key_copy");
    else if (key == Qt::Key_Tab)
        script.m_text = QStringLiteral("    ");
    else
        script.m_text = KeyText(event);
    PostScriptEvent(script);
    // Auto-repeat can send the same key several times within a frame; one entry is enough for
    // wasKeyPressed().
    if (!m_pressedKeys.contains(key))
        m_pressedKeys.append(key);
    // What the key types, for the scripts' text entry (control keys type nothing).
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.at(0).isPrint())
        m_typedText += typed;
}

void C_TInput::Paste(QKeyEvent* event)
{
    QClipboard* clipboard =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (data != nullptr && InputHooks().dropData && InputHooks().dropData(data))
        return;
    S_TInputScriptEvent script;
    script.m_type = S_TInputScriptEvent::KeyPress;
    script.m_ID32 = static_cast<unsigned int>(event->key());
    script.m_bValue = event->isAutoRepeat();
    const QString text = clipboard ? clipboard->text() : QString();
    script.m_text = QStringLiteral("key_col ") + text.left(kMaxPasteLength);
    PostScriptEvent(script);
}

// Posts just the committed text. Composition text that is still changing is left out, and the key
// id keeps its default because no key belongs to it.
void C_TInput::InputEvent(QInputMethodEvent* event)
{
    if (event == nullptr)
        return;
    if (!event->commitString().isEmpty()) {
        S_TInputScriptEvent script;
        script.m_type = S_TInputScriptEvent::KeyPress;
        script.m_text = QStringLiteral("key_col ") + event->commitString();
        PostScriptEvent(script);
        m_typedText += event->commitString();
    }
    event->accept();
}

bool C_TInput::GesturesEvent(QGestureEvent* event)
{
    if (event == nullptr)
        return false;
    if (auto* pinch = static_cast<QPinchGesture*>(event->gesture(Qt::PinchGesture))) {
        if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)
            pinchScaleTable(pinch->scaleFactor(), pinch->centerPoint());
    }
    PostSystemEvent(std::make_unique<QGestureEvent>(event->gestures()));
    event->accept();
    return true;
}

// Zooms around the pointer of slot 0. The scene point under it is taken before and after the
// scaling, and the camera moves by the difference. Unrotated, a point 100 pixels right of the
// camera lies 200 units away at scale 0.5 and 100 at scale 1, so the shift is 100.
void C_TInput::pinchScaleTable(double factor, const QPointF& /*centre*/)
{
    C_TRendererView2DM* view = C_TRendererView2DM::getInstance();
    C_TScene* scene = view ? view->GetScene(0) : nullptr;
    C_TCamera* camera = scene ? scene->getCamera() : nullptr;
    if (camera == nullptr || camera->isFollowing() || !std::isfinite(factor))
        return;
    const int px = m_slots[0].m_x;
    const int py = m_slots[0].m_y;
    const QPointF before = scene->ScreenToScene(px, py);
    camera->setScale(camera->getScale() * factor);
    // Rebuilds the scene's transform, without which the second ScreenToScene() could answer for
    // the old scale.
    camera->manualForceUpdate();
    const QPointF after = scene->ScreenToScene(px, py);
    const QPointF shift = before - after;
    camera->setPosition(camera->getPosition().x() + shift.x(), camera->getPosition().y() + shift.y());

    C_TScene* overlay = view->GetScene(2);
    if (C_TCamera* second = overlay ? overlay->getCamera() : nullptr) {
        second->setScale(second->getScale() * factor);
        second->setPosition(second->getPosition().x() + shift.x(), second->getPosition().y() + shift.y());
    }
}

void C_TInput::FreeTouchSlots()
{
    for (s_TTouch& slot : m_slots) {
        slot.m_down = false;
        slot.m_id = -1;
    }
}

void C_TInput::TouchEvent(QTouchEvent* event)
{
    if (event == nullptr)
        return;
    if (m_editing) {
        endEditingWithVirtualKeyboard();
        return;
    }
    Touched();
    const QList<QTouchEvent::TouchPoint>& points = event->touchPoints();
    if (points.size() <= 1) {
        if (event->type() != QEvent::TouchEnd) {
            FreeTouchSlots();
            m_multiTouch = false;
        }
        event->ignore();
        return;
    }
    m_multiTouch = true;
    m_touchSeen = true;
    if (event->type() == QEvent::TouchBegin) {
        for (int i = 1; i < kSlotCount; ++i)
            ResetSlot(m_slots[static_cast<size_t>(i)]);
    }

    auto take = [](s_TTouch& slot, const QTouchEvent::TouchPoint& point) {
        const bool down = point.state() != Qt::TouchPointReleased;
        const QPoint position(Truncate(point.pos().x()), Truncate(point.pos().y()));
        if (down != slot.m_down) {
            slot.m_down = down;
            ++slot.m_transitions;
            // Starting the previous point here keeps the -99999 of an empty slot out of the
            // movement.
            slot.m_prevX = position.x();
            slot.m_prevY = position.y();
        }
        slot.m_x = position.x();
        slot.m_y = position.y();
        slot.m_screenX = Truncate(point.screenPos().x());
        slot.m_screenY = Truncate(point.screenPos().y());
    };

    QList<int> handled;
    QList<const QTouchEvent::TouchPoint*> fresh;
    // Known fingers are updated first and new ones placed afterwards, so that a new finger cannot
    // take the slot of one still in this event. With ids 5 and 7 in slots 1 and 2, an event with 7
    // and 9 keeps 7 in slot 2 and gives 9 slot 1.
    for (const QTouchEvent::TouchPoint& point : points) {
        const int index = getTouchIndex(point.id());
        if (index < 0) {
            fresh.append(&point);
            continue;
        }
        take(m_slots[static_cast<size_t>(index)], point);
        handled.append(point.id());
    }
    int next = 1;
    for (const QTouchEvent::TouchPoint* point : fresh) {
        while (next < kSlotCount && handled.contains(m_slots[static_cast<size_t>(next)].m_id))
            ++next;
        if (next >= kSlotCount)
            break;
        s_TTouch& slot = m_slots[static_cast<size_t>(next)];
        slot.m_id = point->id();
        take(slot, *point);
        handled.append(point->id());
        ++next;
    }

    if (event->type() == QEvent::TouchEnd) {
        m_multiTouch = false;
        // The release waits for Reset(), so readers still see the final positions in this frame.
        m_releaseAll = true;
    }
    PostSystemEvent(std::make_unique<QTouchEvent>(*event));
    // Code that reads slot 0, such as the pinch zoom, thus follows the first finger.
    m_slots[0] = m_slots[1];
    m_slots[0].m_id = 0;
}

s_TTouch* C_TInput::getTouch(int slot)
{
    return slot >= 0 && slot < kSlotCount ? &m_slots[static_cast<size_t>(slot)] : nullptr;
}

const s_TTouch* C_TInput::getTouch(int slot) const
{
    return slot >= 0 && slot < kSlotCount ? &m_slots[static_cast<size_t>(slot)] : nullptr;
}

// A new id gets the first slot that is not held. The slot is not marked as down here, so a second
// new id before the first press gets the same slot.
s_TTouch* C_TInput::findTouch(int id)
{
    if (!m_touchEnabled)
        return nullptr;
    const int index = getTouchIndex(id);
    if (index > 0)
        return &m_slots[static_cast<size_t>(index)];
    for (int i = 1; i < kSlotCount; ++i) {
        s_TTouch& slot = m_slots[static_cast<size_t>(i)];
        if (!slot.m_down) {
            slot.m_id = id;
            LOG1(QStringLiteral("new finger ") + QString::number(id));
            return &slot;
        }
    }
    return nullptr;
}

bool C_TInput::touchExists(int id) const
{
    return m_touchEnabled && getTouchIndex(id) > 0;
}

// Starts at 1 because slot 0 is a mirror and would match id 0; the callers can therefore test for
// an index above 0.
int C_TInput::getTouchIndex(int id) const
{
    for (int i = 1; i < kSlotCount; ++i) {
        if (m_slots[static_cast<size_t>(i)].m_id == id)
            return i;
    }
    return -1;
}

s_TTouch* C_TInput::getTouchByID(int id)
{
    if (!m_touchEnabled)
        return nullptr;
    const int index = getTouchIndex(id);
    return index > 0 ? &m_slots[static_cast<size_t>(index)] : nullptr;
}

int C_TInput::getTouchCount() const
{
    if (!m_touchEnabled)
        return 0;
    int count = 0;
    for (const s_TTouch& slot : m_slots)
        count += slot.m_down ? 1 : 0;
    return count;
}

// Works on the deltas of the last Reset(), so a movement shows one frame later.
bool C_TInput::isDragging(int slot) const
{
    const s_TTouch* touch = getTouch(slot);
    return touch != nullptr && touch->m_down && (touch->m_deltaX != 0 || touch->m_deltaY != 0);
}

bool C_TInput::wasKeyPressed(int key) const
{
    return m_keyboardEnabled && m_pressedKeys.contains(key);
}

// Hands out the collected text and empties the buffer in one step, so it is delivered once.
// Reset() does not touch it.
QString C_TInput::getChar()
{
    QString text;
    text.swap(m_typedText);
    return text;
}

void C_TInput::startEditingWithVirtualKeyboard(const QString& text)
{
    m_editText = text;
    if (InputHooks().coreCallToGUI)
        InputHooks().coreCallToGUI(CORE_MSG_KEYBOARD_EDIT_START, 0, text, false);
    m_editing = true;
}

void C_TInput::OnEditTextChanged(const QString& text)
{
    if (!m_editing)
        return;
    // Replaces the old text by deleting it: one backspace per character, then the whole new text.
    // Going from cat to cart sends three backspaces and cart.
    const QString commit = QString(m_editText.size(), QChar(0x0008)) + text;
    m_editText = text;
    LOG1(QStringLiteral("VIRTUALKEYBOARD SetCommitString"));
    setCommitStringFromVirtualKeyboard(commit);
}

void C_TInput::endEditingWithVirtualKeyboard()
{
    // Cleared before the hooks run, so a text change they cause is ignored by OnEditTextChanged().
    m_editing = false;
    if (InputHooks().coreCallToGUI)
        InputHooks().coreCallToGUI(CORE_MSG_KEYBOARD_EDIT_END, 0, QString(), true);
    if (InputHooks().forceNewRender)
        InputHooks().forceNewRender();
}
