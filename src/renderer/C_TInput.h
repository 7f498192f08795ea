#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QVariantList>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class QEvent;
class QGestureEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMimeData;
class QMouseEvent;
class QPointF;
class QTouchEvent;
class QWheelEvent;

// One pointer slot: slot 0 is the mouse's left button (and mirrors touch slot 1
// after a multi-point touch event), 1 to 8 are touch points, 3 and 4 also take
// the wheel's upward and downward notches.
struct s_TTouch
{
    int m_x = -99999;
    int m_y = -99999;
    int m_prevX = -99999;
    int m_prevY = -99999;
    int m_deltaX = 0;
    int m_deltaY = 0;
    int m_screenX = 0;
    int m_screenY = 0;
    bool m_down = false;
    int m_id = -1;
    // Press or release changes since the last tick (wheel slots: notches).
    int m_transitions = 0;
};

// A script event the input state posts: the board's event record lives above
// the renderer, so the hook carries its fields.
struct S_TInputScriptEvent
{
    enum : int
    {
        KeyPress = 89,
        KeyUp = 90,
        MouseWheel = 93
    };
    int m_type = 0;
    double m_x = 0;
    double m_y = 0;
    unsigned int m_ID32 = 0;
    QString m_text;
    bool m_bValue = false;
    QList<float> m_floats;
};

// The process-wide record of what the user does on the board widget: nine
// pointer slots, the keys pressed since the last tick, the user's inactivity
// and the on-screen keyboard's edit. The board widget hands it every event;
// the tick's consumers read the slots and Reset turns the tick's positions
// into deltas. It recognises no gesture itself: raw events go to the event
// manager's system queue. GUI thread only, apart from StillActive.
class C_TInput
{
public:
    static constexpr int kSlotCount = 9;
    // Pasted text reaches scripts cut to this many characters.
    static constexpr int kMaxPasteLength = 20480;

    // What the input state calls above the renderer. An empty hook behaves as
    // if its target did not exist: no board (size 0 × 0), no event queue, no
    // drop handler, no script bridge, no room.
    struct S_THooks
    {
        // The board widget's width and height in pixels.
        std::function<QSize()> boardSize;
        // A copy of a raw event for the event manager's system queue; the
        // receiver owns it.
        std::function<void(std::unique_ptr<QEvent>)> systemEvent;
        std::function<void(const S_TInputScriptEvent&)> addEvent;
        // Offers pasted data to the drop handler; true when it takes it.
        std::function<bool(const QMimeData*)> dropData;
        // The script bridge's platform call-out; false when no package with a
        // bridge is loaded (the call did not happen).
        std::function<bool(const QString&, const QVariantList&)> platformCallBack;
        // The room's inactivity limit in milliseconds (default four hours).
        std::function<unsigned long long()> inactivityLimitMs;
        std::function<bool()> inAMeeting;
        std::function<bool()> unplugged;
        // Ends the table with that reason (5: timeout).
        std::function<void(int)> endTable;
        // Core message to the main window (asynchronously when the flag is set).
        std::function<void(int, long long, const QString&, bool)> coreCallToGUI;
        std::function<void()> forceNewRender;
    };

    static void Create();
    static C_TInput* getInstance() { return _instance; }
    static void Destroy();

    C_TInput(const C_TInput&) = delete;
    C_TInput& operator=(const C_TInput&) = delete;
    virtual ~C_TInput();

    static void SetHooks(const S_THooks& hooks);
    static const S_THooks& GetHooks();

    // --- Life --------------------------------------------------------------
    bool Init();
    void Start();
    void Release() {}
    // Any thread: the screen-sharing capture counts as activity.
    void StillActive();
    // The inactivity step, early in each tick.
    void Update();
    // End of tick: positions become deltas, per-tick counters clear.
    void Reset();

    // --- Event entries (a null event is ignored) ---------------------------
    void MouseEvent(QMouseEvent* event);
    void WheelEvent(QWheelEvent* event);
    void KeyEvent(QKeyEvent* event);
    void InputEvent(QInputMethodEvent* event);
    bool GesturesEvent(QGestureEvent* event);
    void TouchEvent(QTouchEvent* event);
    // The two steps of recording the left button into slot 0; other slots are ignored.
    void UpdateChangeEvent(int slot, QMouseEvent* event);
    void UpdateActiveEvent(int slot, QMouseEvent* event);
    // Zooms scene 0 and 2's cameras, keeping scene 0's point under slot 0 in place.
    void pinchScaleTable(double factor, const QPointF& centre);
    void ForceMouseOnTactile(int, int) {}

    // --- Slots -------------------------------------------------------------
    // Slot 0 to 8, or null.
    s_TTouch* getTouch(int slot);
    const s_TTouch* getTouch(int slot) const;
    s_TTouch* findTouch(int id);
    bool touchExists(int id) const;
    int getTouchIndex(int id) const;
    s_TTouch* getTouchByID(int id);
    int getTouchCount() const;
    bool isDragging(int slot) const;
    // Moves of the main pointer (slot 0) counted since the last Reset.
    int getMainPointerMoves() const { return m_mainPointerMoves; }
    bool isTouchSeen() const { return m_touchSeen; }
    bool isMultiTouchActive() const { return m_multiTouch; }

    // --- Keys and text -----------------------------------------------------
    bool wasKeyPressed(int key) const;
    bool isKeyDown(int) const { return false; }
    bool isKeyUp(int) const { return false; }
    bool wasKeyReleased(int) const { return false; }
    QString getChar();
    int getModifiers() const { return m_modifiers; }
    void setModifiers(int modifiers) { m_modifiers = modifiers; }
    int showOnScreenKeyboard(const char*, int, const char*) { return 0; }
    void startEditingWithVirtualKeyboard(const QString& text);
    void OnEditTextChanged(const QString& text);
    void setCommitStringFromVirtualKeyboard(const QString&) {}
    void endEditingWithVirtualKeyboard();
    bool isEditingWithVirtualKeyboard() const { return m_editing; }
    // The text of the on-screen edit as the editor last reported it.
    const QString& getEditText() const { return m_editText; }

    unsigned long long getLastActivity() const { return m_lastActivity.load(); }

protected:
    C_TInput();

private:
    void ResetSlot(s_TTouch& slot);
    void FreeTouchSlots();
    QPoint BoardPoint(const QPointF& local) const;
    void Touched();
    void PostScriptEvent(const S_TInputScriptEvent& event);
    void PostSystemEvent(std::unique_ptr<QEvent> event);
    void ReportInactivity(int level);
    void Paste(QKeyEvent* event);

    inline static C_TInput* _instance = nullptr;
    // Whether "INACTIVITY" went out with 1, 2 and 3 since activity last resumed.
    inline static std::array<bool, 3> s_levelsReported{};

    std::array<s_TTouch, kSlotCount> m_slots{};
    bool m_touchEnabled = false;
    bool m_keyboardEnabled = false;
    bool m_multiTouch = false;
    bool m_touchSeen = false;
    bool m_releaseAll = false;
    int m_mainPointerMoves = 0;
    QList<int> m_pressedKeys;
    QString m_typedText;
    int m_modifiers = 0;
    std::atomic<unsigned long long> m_lastActivity{0};
    bool m_trackInactivity = false;
    bool m_editing = false;
    QString m_editText;
};
