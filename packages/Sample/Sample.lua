-- Sample: corvale's example table package.
--
-- A board with a few tokens that every participant of the room shares. Each
-- token is a sprite of the class "Token" on the table's scene: its item holds
-- its place and the index of the picture it shows among its two pictures, so
-- every participant draws the same. A participant drags a token to move it
-- and clicks a token to switch its picture; every other participant's table
-- follows, and their scripts hear of the change through the token's OnUpdate.
-- The P key switches a red pen: a press dragged on the board outside the
-- tokens draws a freehand stroke, which every participant's board shows.
-- While the pen is on, the pointer is a red dot. Ctrl+Z on the board takes
-- the last change back, a stroke as well as a token's move; Ctrl+Y, or
-- Ctrl+Shift+Z, makes the last change taken back again.
-- The S key shares the participant's screen with the room: what lies under
-- the share's frame shows in the middle of everybody's board; S again stops it.
-- Each participant looks at the table through a view of their own: the
-- mouse wheel zooms it around the pointer, and a drag that starts on the
-- bare board, or beside it, moves it.
-- Two controls of each participant's own stand above the board: the
-- microphone's switch, which shows whether it is on, and the door, which
-- leaves the room after offering to save it where the room allows saving.
-- They lie on a scene of their own, above the table's, which the view's
-- zoom and moves leave where they are.
--
-- A package is a folder of Lua files and resources, made into a resource
-- file with Qt's resource compiler under "/QRCPackage/<name>/"; "version.info"
-- holds its version. The table calls the global functions TInitLocal,
-- TInitGlobalRes, TInitGlobal, TStartSession, TFrameUpdate, TExport,
-- TTryToQuit, TCancelQuit, TShut, TPlateformCallBack and TProjectorUpdate.

SAMPLE_IMAGES = { "token-red.png", "token-blue.png" }
SAMPLE_BOARD = "board.png"
-- The table's scene (the first scene's item is 50): the board and the tokens
-- are its children.
SAMPLE_SCENE = 52
-- The participant's controls lie on the next scene up.
SAMPLE_CONTROLS_SCENE = 53
-- The view's zoom: the wheel multiplies it by this step per notch, within
-- these bounds; zoomed out the furthest, the board is still a quarter of
-- its size, not a stamp.
SAMPLE_ZOOM_STEP = 1.25
SAMPLE_ZOOM_MIN = 0.25
SAMPLE_ZOOM_MAX = 2
-- However the view is zoomed and moved, this much of the board (pixels of
-- the view, either way, or the whole board when it shows smaller) stays in
-- it: nobody loses the board beyond the table's edge.
SAMPLE_VIEW_KEEPS_BOARD = 96
-- A press moved this far (pixels, either way) on the bare board moves the
-- view; a shorter one is a click.
SAMPLE_PAN_START = 4

-- The tokens the room's creator puts on the board: a name, a place in board
-- coordinates and the index of the first picture (0 based). The board is
-- centred on the scene's origin, which the window shows in its middle, so
-- the places stay on screen in a window of any usual size.
SAMPLE_TOKENS = {
    { name = "north", x = -96,  y = -160, image = 0 },
    { name = "east",  x = 96,   y = -32,  image = 1 },
    { name = "south", x = -32,  y = 160,  image = 0 },
    { name = "west",  x = -160, y = 32,   image = 1 },
}

-- How many changes of tokens this participant's script heard of from the
-- others; the log says each one.
SAMPLE_SEEN_UPDATES = 0

-- The tokens this participant's table holds, by item id; the developer
-- window's watcher shows their number under "Sample" / "tokens".
SAMPLE_TOKEN_IDS = {}

-- While the developer window's profiler is on, TFrameUpdate reports its
-- calls and milliseconds once a second.
SAMPLE_PROFILING = false
SAMPLE_REPORT_MS = 1000

-- What a token asks ownership for.
local ACQUIRE_TO_DRAG = 1
local ACQUIRE_TO_SWITCH = 2
local ACQUIRE_TO_REMOVE = 3
local ACQUIRE_TO_TURN = 4

-- The pen: its colour and width (the P key switches it).
-- A stroke follows the first pointer, the mouse or the first finger.
SAMPLE_PEN_COLOUR = "#ff0000"
SAMPLE_PEN_WIDTH = 6
local PEN_FINGER = 1
SAMPLE_PEN = false
-- The stroke this participant is drawing, by item id; nil between strokes.
SAMPLE_STROKE = nil

-- The pointer's modes: the normal one and the pen's.
local HAND_NORMAL = 1
local HAND_PEN = 2

-- The controls' pictures, and where they stand on the scene: above the
-- board's upper corners, clear of the tokens.
SAMPLE_MIC_IMAGES = { "mic-off.png", "mic-on.png" }
SAMPLE_LEAVE_IMAGE = "leave.png"
SAMPLE_MIC_PLACE = { x = -232, y = -232 }
SAMPLE_LEAVE_PLACE = { x = 232, y = -232 }

-- The questions wait for their answer as long as a person stays (a box
-- answers itself with Cancel once its time is out).
SAMPLE_QUESTION_SECONDS = 86400

-- What the user's settings ask of the microphone when a room starts.
local MIC_START_OFF = 0
local MIC_START_ON = 1
local MIC_START_ASK = 2

Token = ZEK.Sprite.Token
-- The board is a class of its own too, so a table read from a save makes it
-- again from its item.
Board = ZEK.Sprite.Board

function Token:Name()
    if self:MemberStringExists("name") then
        return self.MemberStrings.name
    end
    return tostring(self:GetID())
end

-- One log line per state a participant sees: the tests and a person reading
-- the log follow the table through it.
function Token:Tell(what)
    TLog(string.format("Sample > token %s %s at %d, %d image %d", self:Name(), what,
        math.floor(self:GetX() + 0.5), math.floor(self:GetY() + 0.5), self:GetCurrentBitmapIndex()))
end

function Token:SwitchImage()
    self:SetCurrentBitmapIndex((self:GetCurrentBitmapIndex() + 1) % #SAMPLE_IMAGES)
    self:Tell("switched")
end

-- The pointer's offset from the token's place is kept while it drags, so
-- the token follows it from where it was taken.
function Token:BeginDrag(x, y)
    self.grabX = x
    self.grabY = y
    -- The drag is one step of the table's history: the release ends it, and
    -- an undo puts the token back where it was taken.
    ZEK.History():StartChangeObject(self)
    self:RegisterEvent(EventMouseMove)
    self:RegisterEvent(EventMouseUp)
end

function Token:Follow(x, y)
    self:SetPos(self:GetX() + x - self.grabX, self:GetY() + y - self.grabY, self:GetZ())
end

-- A click switches the token to its next picture; a token someone else
-- owns is asked for first.
function Token:OnClick(button, x, y)
    if self:IsCurrentUserOwner() then
        self:SwitchImage()
    else
        self:Acquire(ACQUIRE_TO_SWITCH)
    end
    return true
end

-- A press held or moved on a token starts dragging it.
function Token:OnDrag(pointer, x, y)
    if self:IsCurrentUserOwner() then
        self:BeginDrag(x, y)
    else
        self.pendingX = x
        self.pendingY = y
        self:Acquire(ACQUIRE_TO_DRAG)
    end
    return true
end

function Token:OnAcquire(action, owner)
    if action == ACQUIRE_TO_SWITCH then
        self:SwitchImage()
    elseif action == ACQUIRE_TO_DRAG and self.pendingX ~= nil then
        self:BeginDrag(self.pendingX, self.pendingY)
    end
    return true
end

-- The pointer's place comes in the token's own coordinates.
function Token:MouseMove(x, y)
    if self.grabX ~= nil then
        self:Follow(x, y)
    end
    return true
end

function Token:MouseUp(button, x, y)
    if self.grabX ~= nil then
        self:Follow(x, y)
        self.grabX = nil
        self.grabY = nil
        self:UnregisterEvent(EventMouseMove)
        self:UnregisterEvent(EventMouseUp)
        self:Tell("dropped")
    end
    return true
end

-- A token made here or received with the table: a participant who comes
-- later finds each one where the others left it.
function Token:OnCreate()
    SAMPLE_TOKEN_IDS[self:GetID()] = true
    self:Tell("created")
    return true
end

-- Another participant moved the token or switched its picture.
function Token:OnUpdate()
    SAMPLE_SEEN_UPDATES = SAMPLE_SEEN_UPDATES + 1
    self:Tell("updated")
    return true
end

-- With the pen on, a press on the board (outside the tokens, which lie
-- above it) starts a stroke; the release ends it as one step of the table's
-- history.
function Board:MousePress(button, x, y)
    if not SAMPLE_PEN or button ~= 1 or SAMPLE_STROKE ~= nil then
        return false
    end
    local stroke = TStartDraw(self:GetID(), SAMPLE_PEN_COLOUR, SAMPLE_PEN_WIDTH, PEN_FINGER, false)
    if stroke == nil or stroke == 0 then
        return true
    end
    SAMPLE_STROKE = stroke
    -- The release may come anywhere on the table.
    self:RegisterEvent(EventMouseUp)
    TLog("Sample > stroke " .. stroke .. " started")
    return true
end

function Board:MouseUp(button, x, y)
    if SAMPLE_STROKE ~= nil then
        TEndDraw(SAMPLE_STROKE, PEN_FINGER)
        TLog("Sample > stroke " .. SAMPLE_STROKE .. " drawn")
        SAMPLE_STROKE = nil
        self:UnregisterEvent(EventMouseUp)
    end
    return true
end

function SwitchPen(on)
    SAMPLE_PEN = on
    if SAMPLE_HAND ~= nil then
        SAMPLE_HAND:SetMode(on and HAND_PEN or HAND_NORMAL)
    end
    TLog("Sample > pen " .. (on and "on" or "off"))
end

-- The view: the table scene's camera, this participant's own. Its place is
-- the table's point shown in the middle of the board, its scale the zoom.
local function TableCamera()
    local scene = ZEK.Renderer():GetScene()[SAMPLE_SCENE - 50 + 1]
    if scene == nil then
        return nil
    end
    return scene:GetCamera()
end

-- The board's half size, which the view keeps in sight.
local BOARD_SIDE_HALF = 256

-- The nearest place of the view's middle, at that scale, from which the
-- view still shows its share of the board: the view reaches this far from
-- the board's middle, either way.
local function BoundedView(x, y, scale)
    local renderer = ZEK.Renderer()
    local function Bound(value, viewSize)
        local half = viewSize / 2 / scale
        local keep = math.min(2 * BOARD_SIDE_HALF, 2 * half, SAMPLE_VIEW_KEEPS_BOARD / scale)
        local reach = BOARD_SIDE_HALF + half - keep
        return math.max(-reach, math.min(reach, value))
    end
    return Bound(x, renderer:GetWidth()), Bound(y, renderer:GetHeight())
end

-- What of the table the view shows, in the table's coordinates.
local function TellTheView(camera)
    local renderer = ZEK.Renderer()
    local scale = camera:GetScale()
    local place = camera:GetPosition()
    local halfWidth = renderer:GetWidth() / 2 / scale
    local halfHeight = renderer:GetHeight() / 2 / scale
    TLog(string.format("Sample > view shows the table from %d, %d to %d, %d at zoom %.2f",
        math.floor(place:GetX() - halfWidth + 0.5), math.floor(place:GetY() - halfHeight + 0.5),
        math.floor(place:GetX() + halfWidth + 0.5), math.floor(place:GetY() + halfHeight + 0.5), scale))
end

-- Every change of the view goes through here: its middle is kept where the
-- view still shows the board.
local function SetTheView(camera, x, y, scale)
    local boundX, boundY = BoundedView(x, y, scale)
    camera:SetPositionAndScale(boundX, boundY, scale)
end

-- A window made smaller shows less of the table around the same middle:
-- the view is brought back over the board when that leaves too little.
local viewWidth = nil
local viewHeight = nil

local function FollowTheViewSize()
    local renderer = ZEK.Renderer()
    local width = renderer:GetWidth()
    local height = renderer:GetHeight()
    if width == viewWidth and height == viewHeight then
        return
    end
    viewWidth = width
    viewHeight = height
    local camera = TableCamera()
    if camera == nil or width <= 0 or height <= 0 then
        return
    end
    local place = camera:GetPosition()
    local x, y = BoundedView(place:GetX(), place:GetY(), camera:GetScale())
    if math.abs(x - place:GetX()) > 0.5 or math.abs(y - place:GetY()) > 0.5 then
        camera:SetPosition(x, y)
        TellTheView(camera)
    end
end

-- The wheel zooms around the pointer: the table's point under it stays there.
function ZoomTheView(notches, x, y)
    local camera = TableCamera()
    if camera == nil or notches == 0 then
        return
    end
    camera:SetZoomRange(SAMPLE_ZOOM_MIN, SAMPLE_ZOOM_MAX)
    local scale = camera:GetScale()
    local wanted = math.max(SAMPLE_ZOOM_MIN, math.min(SAMPLE_ZOOM_MAX, scale * SAMPLE_ZOOM_STEP ^ notches))
    if math.abs(wanted - scale) < 0.001 then
        return
    end
    local px, py = TScreenToScene(SAMPLE_SCENE, math.floor(x + 0.5), math.floor(y + 0.5))
    local place = camera:GetPosition()
    local ratio = scale / wanted
    SetTheView(camera, px - (px - place:GetX()) * ratio, py - (py - place:GetY()) * ratio, wanted)
    TLog(string.format("Sample > view zoom %.2f", camera:GetScale()))
    TellTheView(camera)
end

-- A press on the bare board, or beside it where no item lies, moves the
-- view with the pointer until the release; a press on a token, a page or a
-- control is theirs, and with the pen on the board draws.
SAMPLE_PAN = nil
local pointerWasDown = false

local function BareBoardAt(x, y)
    local found = TGetNItemAt(1, x, y, 0, 0, -1)
    return found == nil or found == SAMPLE_BOARD_ID
end

local function StartPan(x, y)
    local camera = TableCamera()
    if SAMPLE_PEN or camera == nil or not BareBoardAt(x, y) then
        return
    end
    local place = camera:GetPosition()
    SAMPLE_PAN = { x = x, y = y, fromX = place:GetX(), fromY = place:GetY(), scale = camera:GetScale(), moved = false }
end

local function FollowPan(x, y)
    local dx = x - SAMPLE_PAN.x
    local dy = y - SAMPLE_PAN.y
    if not SAMPLE_PAN.moved and math.abs(dx) < SAMPLE_PAN_START and math.abs(dy) < SAMPLE_PAN_START then
        return
    end
    SAMPLE_PAN.moved = true
    SAMPLE_PAN.dx = dx
    SAMPLE_PAN.dy = dy
    local camera = TableCamera()
    if camera ~= nil then
        SetTheView(camera, SAMPLE_PAN.fromX - dx / SAMPLE_PAN.scale, SAMPLE_PAN.fromY - dy / SAMPLE_PAN.scale,
            SAMPLE_PAN.scale)
    end
end

local function EndPan()
    if SAMPLE_PAN.moved then
        TLog(string.format("Sample > view moved by %d, %d", SAMPLE_PAN.dx, SAMPLE_PAN.dy))
        local camera = TableCamera()
        if camera ~= nil then
            TellTheView(camera)
        end
    end
    SAMPLE_PAN = nil
end

-- Once a frame: the mouse's first button, as the board saw it this frame.
function FollowThePointer()
    FollowTheViewSize()
    local x, y, down = TGetFingerStatus(0)
    if x == nil then
        return
    end
    if down and not pointerWasDown then
        StartPan(x, y)
    elseif down and SAMPLE_PAN ~= nil then
        FollowPan(x, y)
    elseif not down and SAMPLE_PAN ~= nil then
        EndPan()
    end
    pointerWasDown = down
end

-- The board's id on this participant's table, for the view's drags.
function Board:OnCreate()
    SAMPLE_BOARD_ID = self:GetID()
    return true
end

-- The microphone's switch: its picture shows the microphone's state, which
-- the settings keep (the side panel and the settings window change it too),
-- and a click turns it the other way.
MicSwitch = ZEK.Sprite.MicSwitch

function MicSwitch:OnClick(button, x, y)
    SetMicrophone(not ZEK.Settings():GetMicroEnable())
    return true
end

function SetMicrophone(on)
    ZEK.Settings():SetMicroEnable(on)
    ShowMicrophone()
end

-- The switch follows the setting, whoever changed it.
function ShowMicrophone()
    local on = ZEK.Settings():GetMicroEnable()
    if SAMPLE_MIC_SWITCH == nil or on == SAMPLE_MIC_SHOWN then
        return
    end
    SAMPLE_MIC_SHOWN = on
    SAMPLE_MIC_SWITCH:SetCurrentBitmapIndex(on and 1 or 0)
    TLog("Sample > microphone " .. (on and "on" or "off"))
end

-- The door: in a room that keeps saves it asks whether to save the meeting
-- before leaving. Yes offers the save ("Save and Export"), and the
-- participant leaves once it is saved; No leaves without saving; Cancel, there
-- or in the save's dialog, stays in the room. A permanent room keeps its
-- table by itself, so the door only asks whether to leave.
-- When the room's time runs out the same question comes, without Cancel:
-- nobody can stay, and a save called off asks it again.
LeaveDoor = ZEK.Sprite.LeaveDoor

function LeaveDoor:OnClick(button, x, y)
    AskToLeave()
    return true
end

function AskToLeave()
    if SAMPLE_LEAVING or SAMPLE_SAVE_QUESTION ~= nil or SAMPLE_LEAVE_QUESTION ~= nil then
        return
    end
    local room = ZEK.App():GetRoom()
    if room ~= nil and not room:IsPermanent() then
        local buttons = DIALOGBOX_BUTTON_YES + DIALOGBOX_BUTTON_NO
        local question = "Do you want to save the meeting before leaving the room?"
        if SAMPLE_TIME_OVER then
            -- Nobody may stay: the question says why the room is left.
            question = "The room's time is over: everyone has to leave it. " .. question
        else
            buttons = buttons + DIALOGBOX_BUTTON_CANCEL
        end
        SAMPLE_SAVE_QUESTION = ZEK.App():ShowDialogBox("Leave the room", question, buttons, DIALOGBOX_BUTTON_YES,
            DIALOGBOX_BUTTON_QUESTION_ICON, SAMPLE_QUESTION_SECONDS)
        TLog("Sample > leaving asked, save offered: " .. question)
        return
    end
    SAMPLE_LEAVE_QUESTION = ZEK.App():ShowDialogBox("Leave the room", "Do you want to leave the room?",
        DIALOGBOX_BUTTON_YES + DIALOGBOX_BUTTON_NO, DIALOGBOX_BUTTON_YES, DIALOGBOX_BUTTON_QUESTION_ICON, SAMPLE_QUESTION_SECONDS)
    TLog("Sample > leaving asked")
end

local function Leave()
    TLog("Sample > leaving the room")
    TExit()
end

-- The controls are this participant's own: local items on the table's scene.
local function MakeControls()
    if SAMPLE_MIC_SWITCH ~= nil then
        return
    end
    SAMPLE_MIC_SWITCH = MicSwitch(0, false)
    for _, bitmap in ipairs(SAMPLE_MIC_BITMAPS) do
        SAMPLE_MIC_SWITCH:AddBitmap(bitmap)
    end
    SAMPLE_MIC_SWITCH:SetPos(SAMPLE_MIC_PLACE.x, SAMPLE_MIC_PLACE.y, 4)
    SAMPLE_MIC_SWITCH:SetFocus(true)
    TSetParent(SAMPLE_MIC_SWITCH:GetID(), SAMPLE_CONTROLS_SCENE)
    SAMPLE_DOOR = LeaveDoor(0, false)
    SAMPLE_DOOR:AddBitmap(SAMPLE_LEAVE_BITMAP)
    SAMPLE_DOOR:SetPos(SAMPLE_LEAVE_PLACE.x, SAMPLE_LEAVE_PLACE.y, 4)
    SAMPLE_DOOR:SetFocus(true)
    TSetParent(SAMPLE_DOOR:GetID(), SAMPLE_CONTROLS_SCENE)
    SAMPLE_MIC_SHOWN = nil
    ShowMicrophone()
    for name, control in pairs({ microphone = SAMPLE_MIC_SWITCH, door = SAMPLE_DOOR }) do
        local x, y = TSceneToScreen(SAMPLE_CONTROLS_SCENE, control:GetX(), control:GetY())
        if x ~= nil then
            TLog(string.format("Sample > control %s shown at %d, %d", name, x, y))
        end
    end
end

-- Ctrl+Z while the board has the keyboard focus.
UndoKey = ZEK.Shortcut.UndoKey

function UndoKey:Callback()
    TLog("Sample > undo " .. tostring(ZEK.History():Undo()))
    return true
end

-- Ctrl+Y, or Ctrl+Shift+Z, while the board has the keyboard focus.
RedoKey = ZEK.Shortcut.RedoKey

function RedoKey:Callback()
    TLog("Sample > redo " .. tostring(ZEK.History():Redo()))
    return true
end

-- The table's scene and the controls' are shown and take the pointer.
local function ShowTheTable()
    for _, scene in ipairs({ SAMPLE_SCENE, SAMPLE_CONTROLS_SCENE }) do
        TSetPropertyValue(scene, PROPERTY_SCENE_VISIBLE, 0, true)
        TSetPropertyValue(scene, PROPERTY_SCENE_INTERACTIVE, 0, true)
    end
end

-- The pictures are the package's own: every participant makes them under
-- the same names, so they carry the same ids on every table.
local function MakeBitmap(file)
    local bitmap = ZEK.Bitmap(0)
    bitmap:Initialize(file, "TPackage", file, false, false)
    return bitmap
end

local function MakeToken(description)
    local token = Token(0, true)
    token:SetClass("Token")
    for _, bitmap in ipairs(SAMPLE_BITMAPS) do
        token:AddBitmap(bitmap)
    end
    token:SetCurrentBitmapIndex(description.image)
    token.MemberStrings.name = description.name
    token:SetPos(description.x, description.y, 1)
    -- A token takes the pointer (focus) and moves with it.
    token:SetFocus(true)
    token:SetMove(true)
    TSetParent(token:GetID(), SAMPLE_SCENE)
    SAMPLE_TOKEN_IDS[token:GetID()] = true
    token:Tell("placed")
    SAMPLE_PLACED = SAMPLE_PLACED or {}
    table.insert(SAMPLE_PLACED, token)
    return token
end

function TInitLocal(parameter)
    SAMPLE_PARAMETER = parameter
    SAMPLE_BITMAPS = {}
    for index, file in ipairs(SAMPLE_IMAGES) do
        SAMPLE_BITMAPS[index] = MakeBitmap(file)
    end
    SAMPLE_BOARD_BITMAP = MakeBitmap(SAMPLE_BOARD)
    SAMPLE_MIC_BITMAPS = {}
    for index, file in ipairs(SAMPLE_MIC_IMAGES) do
        SAMPLE_MIC_BITMAPS[index] = MakeBitmap(file)
    end
    SAMPLE_LEAVE_BITMAP = MakeBitmap(SAMPLE_LEAVE_IMAGE)
    SAMPLE_ZONE_BITMAP = MakeBitmap(SAMPLE_ZONE_IMAGE)
    SAMPLE_ZONE_HERE_BITMAP = MakeBitmap(SAMPLE_ZONE_HERE_IMAGE)
    SAMPLE_NOTE_BITMAP = MakeBitmap(SAMPLE_NOTE_IMAGE)
    -- The table starts before the room's sound does: the microphone is off
    -- from the start unless the settings want it on, so nothing is heard
    -- before the person answers the question.
    SAMPLE_MIC_QUESTION_DUE = ZEK.Settings():GetMicroStart() == MIC_START_ASK
    ZEK.Settings():SetMicroEnable(ZEK.Settings():GetMicroStart() == MIC_START_ON)
    ShowTheTable()
    -- The pen's pointer is the red token, its centre the point drawn.
    SAMPLE_HAND = ZEK.Hand()
    SAMPLE_HAND:SetIconForMode(HAND_PEN, SAMPLE_BITMAPS[1], 32, 32)
    SAMPLE_UNDO = UndoKey("Ctrl+Z")
    -- A shortcut holds one key sequence: each binding of the redo is one.
    SAMPLE_REDO = { RedoKey("Ctrl+Y"), RedoKey("Ctrl+Shift+Z") }
    return true
end

-- The pictures are made by every participant in TInitLocal: the table has
-- no shared resource of its own to make.
function TInitGlobalRes(fromSave)
    return true
end

-- What the table shows, one line per item below the scene and the items on
-- them (its kind, place and size; a text's length, a stroke's points), in
-- one order whatever the items' ids: logged when a save is asked for and
-- when a table comes back from its save, what came back reads beside what
-- was kept.
local SHOWN_KINDS = { [1] = "picture", [2] = "text", [9] = "stroke", [10] = "line" }
local STROKE_FIRST_POINTS = 101
local STROKE_LAST_POINTS = 298

local function Shown(id)
    local function value(property, index)
        if TPropertyExists(id, property) then
            return TGetPropertyValue(id, property, index)
        end
        return nil
    end
    local kind = SHOWN_KINDS[value(PROPERTY_RESSOURCE_TYPE, 0) or 0] or "item"
    local line = kind
    local x, y = value(PROPERTY_POSITION_VALUE, 0), value(PROPERTY_POSITION_VALUE, 1)
    if x ~= nil and y ~= nil then
        line = line .. string.format(" at %d, %d", math.floor(x + 0.5), math.floor(y + 0.5))
    end
    local width, height = value(PROPERTY_SIZE_VALUE, 0), value(PROPERTY_SIZE_VALUE, 1)
    if width ~= nil and height ~= nil then
        line = line .. string.format(" size %dx%d", math.floor(width + 0.5), math.floor(height + 0.5))
    end
    if kind == "text" then
        line = line .. " of " .. string.len(value(PROPERTY_RESSOURCE_VALUE, 0) or "") .. " characters"
    elseif kind == "stroke" then
        local points = 0
        for property = STROKE_FIRST_POINTS, STROKE_LAST_POINTS do
            if not TPropertyExists(id, property) then
                break
            end
            points = points + TGetPropertySize(id, property)
        end
        line = line .. " of " .. points .. " points"
    end
    return line
end

function TellTheTable(when)
    local lines = {}
    for _, id in ipairs(TGetChildren(SAMPLE_SCENE) or {}) do
        table.insert(lines, Shown(id))
        for _, inner in ipairs(TGetChildren(id) or {}) do
            table.insert(lines, Shown(inner) .. " on a " .. Shown(id):match("^%a+"))
        end
    end
    table.sort(lines)
    for _, line in ipairs(lines) do
        TLog("Sample > " .. when .. ": " .. line)
    end
end

-- The room's creator builds the table once; the others receive it. A table
-- opened from a save already holds its board and tokens where they were left.
function TInitGlobal(fromSave)
    if fromSave then
        local children = TGetChildren(SAMPLE_SCENE)
        if children ~= nil and #children > 0 then
            TLog("Sample > table from its save, " .. #children .. " items")
            MakeStackPlaces()
            TellTheTable("from its save")
            return true
        end
    end
    local board = Board(0, true)
    board:SetClass("Board")
    board:AddBitmap(SAMPLE_BOARD_BITMAP)
    board:SetPos(0, 0, 0)
    -- The board takes the pointer where no token lies: the pen draws there.
    board:SetFocus(true)
    TSetParent(board:GetID(), SAMPLE_SCENE)
    SAMPLE_BOARD_ID = board:GetID()
    for _, description in ipairs(SAMPLE_TOKENS) do
        MakeToken(description)
    end
    MakeStackPlaces()
    return true
end

function TStartSession()
    -- The table's scene items are made again when the session starts: the
    -- table scene is shown once they exist.
    ShowTheTable()
    SAMPLE_CHAT = SAMPLE_CHAT or SampleChat()
    TLog("Sample > session started")
    -- What a table learns of the application and of the signed-in user.
    TLog("Sample > application " .. TGetAppInfo() .. " on " .. TGetOS() .. ", user " .. TGetMyUID()
        .. ", 3661 s is " .. TSecToString(3661))
    -- The board view, the user's settings and the board's history it reaches.
    local renderer = ZEK.Renderer()
    local settings = ZEK.Settings()
    TLog(string.format("Sample > board %dx%d, microphone %s at volume %d, undo %s", renderer:GetWidth(),
        renderer:GetHeight(), tostring(settings:GetMicroEnable()), settings:GetMicroVolume(),
        tostring(ZEK.History():CanUndo())))
    LogTheRoom(ZEK.App():GetRoom())
    SAMPLE_EVENTS = SAMPLE_EVENTS or SampleEvents()
    MakeControls()
    if SAMPLE_MIC_QUESTION_DUE then
        SAMPLE_MIC_QUESTION_DUE = false
        SAMPLE_MIC_QUESTION = ZEK.App():ShowDialogBox("Microphone", "Switch your microphone on?",
            DIALOGBOX_BUTTON_YES + DIALOGBOX_BUTTON_NO, DIALOGBOX_BUTTON_YES, DIALOGBOX_BUTTON_QUESTION_ICON, SAMPLE_QUESTION_SECONDS)
        TLog("Sample > microphone asked")
    end
    -- Where the board widget shows each token this participant placed.
    for _, token in ipairs(SAMPLE_PLACED or {}) do
        local x, y = TSceneToScreen(SAMPLE_SCENE, token:GetX(), token:GetY())
        if x ~= nil then
            TLog(string.format("Sample > token %s shown at %d, %d image %d", token:Name(), x, y,
                token:GetCurrentBitmapIndex()))
        end
    end
    return true
end

local function TokenCount()
    local count = 0
    for _ in pairs(SAMPLE_TOKEN_IDS) do
        count = count + 1
    end
    return count
end

-- The figures of the last second: calls of TFrameUpdate and the
-- milliseconds spent in them.
local frameCalls = 0
local frameMs = 0
local reportStart = nil

function TFrameUpdate()
    local start = TGetElapsedMillisecond()
    reportStart = reportStart or start
    ShowMicrophone()
    RemoveShareLeftovers()
    FollowThePointer()
    FollowThePlaces()
    TellWhereIStand()
    if start - reportStart >= SAMPLE_REPORT_MS then
        ZEK.Sys.Debug("Sample", "tokens", TokenCount())
        if SAMPLE_PROFILING then
            TAddProfilerStack("TFrameUpdate")
            TAddProfilerInfo("TFrameUpdate", frameCalls, frameMs)
            TCloseProfilerStack(frameMs)
        end
        frameCalls = 0
        frameMs = 0
        reportStart = start
    end
    frameCalls = frameCalls + 1
    frameMs = frameMs + (TGetElapsedMillisecond() - start)
    return true
end

-- The platform's calls: "SetProfiling" switches the reports of TFrameUpdate.
function TPlateformCallBack(name, on)
    if name == "SetProfiling" then
        SAMPLE_PROFILING = on and true or false
        frameCalls = 0
        frameMs = 0
        TLog("Sample > profiling " .. tostring(SAMPLE_PROFILING))
        return true
    end
    return false
end

-- Documents: what a participant drops, pastes or picks becomes a
-- "ViewerWidget" (the document, without picture of its own) with one
-- "ViewerPage" sprite per page on the table; the pages arrive one by one
-- while the document converts, and every participant's table shows them.
-- A document lies as a stack of its pages beside the board, the first page
-- on top: a click on the page on top turns it, under the others, and the
-- next page shows. Each stack takes a place of its own left or right of the
-- board, the next one free in the room, so no stack lies on another and the
-- board, its tokens and its zone stay in sight however many pages come. A
-- page is dragged like a token; a right click on a page, or the Delete key
-- with the pointer over it, takes its whole document off everybody's table.
ViewerWidget = ZEK.SynchObject.ViewerWidget
ViewerPage = ZEK.Sprite.ViewerPage

SAMPLE_DOCUMENTS = {}
-- The board's half width (board.png is 512 pixels square, centred on the
-- table's origin), and the margin a stack keeps from it.
local BOARD_HALF = 256
local STACK_MARGIN = 8
-- Page n of a document lies at layer PAGE_TOP_LAYER - n, above the board's
-- items: the first page on top, each turn taking a page under the lowest.
local PAGE_TOP_LAYER = 1000
-- The pages this participant's table holds, by the id of their document.
SAMPLE_PAGES = {}
local RIGHT_BUTTON = 2

function ViewerPage:Document()
    return self.MemberStrings.document or "?"
end

function ViewerPage:Tell(what)
    TLog(string.format("Sample > viewer page %s of document %s %s at %d, %d", self.MemberStrings.page or "?",
        self:Document(), what, math.floor(self:GetX() + 0.5), math.floor(self:GetY() + 0.5)))
end

function ViewerPage:OnCreate()
    local document = self:Document()
    SAMPLE_PAGES[document] = SAMPLE_PAGES[document] or {}
    SAMPLE_PAGES[document][self:GetID()] = self
    TLog(string.format("Sample > viewer page %s of document %s at %d, %d", self.MemberStrings.page or "?", document,
        math.floor(self:GetX() + 0.5), math.floor(self:GetY() + 0.5)))
    return true
end

function ViewerPage:OnDelete()
    local pages = SAMPLE_PAGES[self:Document()]
    if pages ~= nil then
        pages[self:GetID()] = nil
    end
    TLog(string.format("Sample > viewer page %s of document %s removed", self.MemberStrings.page or "?",
        self:Document()))
    return true
end

-- A page moves as a token does.
ViewerPage.BeginDrag = Token.BeginDrag
ViewerPage.Follow = Token.Follow
ViewerPage.OnDrag = Token.OnDrag
ViewerPage.MouseMove = Token.MouseMove
ViewerPage.MouseUp = Token.MouseUp

function ViewerPage:OnAcquire(action, owner)
    if action == ACQUIRE_TO_DRAG and self.pendingX ~= nil then
        self:BeginDrag(self.pendingX, self.pendingY)
    elseif action == ACQUIRE_TO_REMOVE then
        TDeleteItem(self:GetID())
    elseif action == ACQUIRE_TO_TURN then
        self:Turn()
    end
    return true
end

function ViewerPage:MousePress(button, x, y)
    if button ~= RIGHT_BUTTON then
        return false
    end
    RemoveDocument(self:Document())
    return true
end

-- The page of the document on top of its stack, the highest layer's.
function TopPage(document)
    local top = nil
    for _, page in pairs(SAMPLE_PAGES[document] or {}) do
        if top == nil or page:GetZ() > top:GetZ() then
            top = page
        end
    end
    return top
end

-- The page goes under every other page of its document: the next one shows.
function ViewerPage:Turn()
    local lowest = self:GetZ()
    for _, page in pairs(SAMPLE_PAGES[self:Document()] or {}) do
        lowest = math.min(lowest, page:GetZ())
    end
    self:SetPos(self:GetX(), self:GetY(), lowest - 1)
    local top = TopPage(self:Document())
    TLog(string.format("Sample > document %s turned, page %s on top", self:Document(),
        top ~= nil and top.MemberStrings.page or "?"))
end

-- A click turns the page; a page someone else holds is asked for first.
function ViewerPage:OnClick(button, x, y)
    if self:IsCurrentUserOwner() then
        self:Turn()
    else
        self:Acquire(ACQUIRE_TO_TURN)
    end
    return true
end

-- Every page of the document leaves the table of every participant, and
-- the document with them when this participant made it. A page someone
-- else holds is asked for first, as a token is, and goes once granted.
function RemoveDocument(document)
    local pages = SAMPLE_PAGES[document]
    if pages == nil then
        return
    end
    SAMPLE_PAGES[document] = nil
    local count = 0
    local key = document
    for id, page in pairs(pages) do
        if page:MemberStringExists("place") then
            key = page.MemberStrings.place
        end
        if page:IsCurrentUserOwner() then
            TDeleteItem(id)
        else
            page:Acquire(ACQUIRE_TO_REMOVE)
        end
        count = count + 1
    end
    local widget = tonumber(document)
    if widget ~= nil and SAMPLE_DOCUMENTS[widget] ~= nil then
        SAMPLE_DOCUMENTS[widget] = nil
        TDeleteItem(widget)
    end
    LeavePlace(key)
    TLog(string.format("Sample > document %s removed with %d pages", document, count))
end

-- The document of the page under the board's pixel, if any.
function DocumentAt(x, y)
    local found = TGetNItemAt(1, x, y, 0, 0, -1)
    if found == nil then
        return nil
    end
    for document, pages in pairs(SAMPLE_PAGES) do
        if pages[found] then
            return document
        end
    end
    return nil
end

-- What a participant brings to the table belongs to the work zone they
-- stand in, whose summary lists it; in the hall (zone 1) it stays the hall's.
local function IntoMyZone(id)
    local room = ZEK.App():GetRoom()
    local me = room ~= nil and room:GetMe() or nil
    local zone = me ~= nil and me:GetActionZone() or 1
    if zone >= 2 then
        TSetZone(id, zone)
    end
end

-- The places beside the board, in the table's coordinates, so that a place
-- is the same on every participant's table whatever their window's size or
-- their view's zoom: columns of three places each, left of the board and
-- right of it, the first columns against the board and the next ones
-- further out. Place 1 lies left of the board at its top, place 2 right of
-- it, then left again in the middle row, and so on; past the last place
-- they are taken again from the first. A view at scale 1 shows the inner
-- part of the first column's places beside the board.
local PLACE_WIDTH = 120
local PLACE_ROWS = 3
local PLACE_GAP = 8
local PLACE_COLUMNS = 8
local PLACE_COUNT = 2 * PLACE_ROWS * PLACE_COLUMNS

-- A stack's pages are centred on the place's x and y and fit in its width
-- and height.
function StackPlace(slot)
    local index = (slot - 1) % PLACE_COUNT
    local side = index % 2 == 0 and -1 or 1
    local onSide = math.floor(index / 2)
    local row = onSide % PLACE_ROWS
    local column = math.floor(onSide / PLACE_ROWS)
    local height = (2 * BOARD_HALF - (PLACE_ROWS - 1) * PLACE_GAP) / PLACE_ROWS
    local x = BOARD_HALF + STACK_MARGIN + column * (PLACE_WIDTH + PLACE_GAP) + PLACE_WIDTH / 2
    local y = -BOARD_HALF + row * (height + PLACE_GAP) + height / 2
    return { x = side * x, y = y, width = PLACE_WIDTH, height = height, slot = slot }
end

-- Which stack holds which place is the room's: a synchronised object that
-- the room's creator makes with the table keeps the list, "slot=key;...",
-- a key being a document's id or "note <id>". Whoever lays a stack takes
-- the object's ownership first: the room grants it to one participant at a
-- time and the grant brings the list as its last owner left it, so two
-- people pasting at the same moment read and write the list one after the
-- other and never take the same place. The owner lays what waits for a
-- place, writes the list and gives the object back at once.
StackPlaces = ZEK.SynchObject.StackPlaces
SAMPLE_STACK_PLACES = nil
local ACQUIRE_TO_PLACE = 5
-- What waits for the list: stacks to lay (a function that lays one in the
-- place given and returns its key), and keys whose places are free again.
local placesWaiting = {}
local placesFreed = {}
-- Stacks laid without the list (its grant never came) wait here, by
-- place, to be written into it with the next grant.
local placesUnwritten = {}
local placesAskedAt = nil
local placesAnsweredAt = nil
local placesRetryAt = nil
-- A refused or unanswered ask is made again this often. A refusal is the
-- room's answer (somebody else lays a stack this moment): the wait goes on.
-- Only when the room says nothing for the time out, or the list stays held
-- by others for the longest wait, are the stacks waiting laid in the places
-- this table knows to be free.
local PLACES_RETRY_MS = 100
local PLACES_TIMEOUT_MS = 5000
local PLACES_LONGEST_WAIT_MS = 30000

-- Several lists (two saves' tables merged, say) leave the lowest id's as
-- everybody's.
function StackPlaces:OnCreate()
    if SAMPLE_STACK_PLACES == nil or self:GetID() < SAMPLE_STACK_PLACES:GetID() then
        SAMPLE_STACK_PLACES = self
    end
    return true
end

function MakeStackPlaces()
    if SAMPLE_STACK_PLACES ~= nil then
        return
    end
    local places = StackPlaces(0, true)
    places:SetClass("StackPlaces")
    places.MemberStrings.places = ""
    SAMPLE_STACK_PLACES = places
    places:Release()
end

local function ReadPlaces(text)
    local taken = {}
    for slot, key in string.gmatch(text or "", "(%d+)=([^;]+)") do
        taken[tonumber(slot)] = key
    end
    return taken
end

local function WritePlaces(taken)
    local slots = {}
    for slot in pairs(taken) do
        table.insert(slots, slot)
    end
    table.sort(slots)
    local parts = {}
    for _, slot in ipairs(slots) do
        table.insert(parts, slot .. "=" .. taken[slot])
    end
    return table.concat(parts, ";")
end

-- The first place no stack holds; when all are held, they are taken again
-- in turn.
local function FreePlace(taken)
    for slot = 1, PLACE_COUNT do
        if taken[slot] == nil then
            return slot
        end
    end
    return PLACE_COUNT + 1
end

-- Lays what waits in the free places of the list and leaves the places
-- freed: the list the table holds, or the one the grant brought.
local function LayWaiting(taken)
    for key in pairs(placesFreed) do
        for slot, holder in pairs(taken) do
            if holder == key then
                taken[slot] = nil
            end
        end
    end
    placesFreed = {}
    local waiting = placesWaiting
    placesWaiting = {}
    for _, lay in ipairs(waiting) do
        local slot = FreePlace(taken)
        local key = lay(StackPlace(slot))
        if slot <= PLACE_COUNT then
            taken[slot] = key or "?"
        end
    end
    placesAskedAt = nil
    placesAnsweredAt = nil
    placesRetryAt = nil
end

local function AskForPlaces()
    if SAMPLE_STACK_PLACES == nil then
        LayWaiting({})
        return
    end
    placesAskedAt = placesAskedAt or TGetElapsedMillisecond()
    placesAnsweredAt = placesAnsweredAt or placesAskedAt
    placesRetryAt = nil
    SAMPLE_STACK_PLACES:Acquire(ACQUIRE_TO_PLACE)
end

-- Runs the lay function with the next free place of the room; it returns
-- the key of the stack laid.
function TakePlace(lay)
    table.insert(placesWaiting, lay)
    if placesAskedAt == nil then
        AskForPlaces()
    end
end

-- The stack of that key left the table: its place is free for the next.
function LeavePlace(key)
    placesFreed[key] = true
    if placesAskedAt == nil then
        AskForPlaces()
    end
end

-- Every table hears of each grant; only the participant granted lays.
function StackPlaces:OnAcquire(action, owner)
    if action ~= ACQUIRE_TO_PLACE or SAMPLE_STACK_PLACES == nil or self:GetID() ~= SAMPLE_STACK_PLACES:GetID()
        or not self:IsCurrentUserOwner() then
        return true
    end
    local taken = ReadPlaces(self.MemberStrings.places)
    for slot, key in pairs(placesUnwritten) do
        if taken[slot] == nil then
            taken[slot] = key
        end
    end
    placesUnwritten = {}
    LayWaiting(taken)
    self.MemberStrings.places = WritePlaces(taken)
    self:Release()
    return true
end

function StackPlaces:OnAcquireRefused()
    local now = TGetElapsedMillisecond()
    placesAnsweredAt = now
    placesRetryAt = now + PLACES_RETRY_MS
    return true
end

-- Once a frame: an ask refused is made again; one unanswered too long lays
-- what waits in the places this table's copy of the list leaves free.
function FollowThePlaces()
    if placesAskedAt == nil then
        return
    end
    local now = TGetElapsedMillisecond()
    if now - placesAnsweredAt >= PLACES_TIMEOUT_MS or now - placesAskedAt >= PLACES_LONGEST_WAIT_MS then
        if #placesWaiting > 0 then
            TLog("Sample > places beside the board not granted, laid from this table's list")
        end
        local taken = ReadPlaces(SAMPLE_STACK_PLACES ~= nil and SAMPLE_STACK_PLACES.MemberStrings.places or "")
        for id, entry in pairs(SAMPLE_DOCUMENTS) do
            if entry.place ~= nil and entry.place.slot ~= nil then
                taken[entry.place.slot] = tostring(id)
            end
        end
        local known = {}
        for slot in pairs(taken) do
            known[slot] = true
        end
        LayWaiting(taken)
        -- What was laid now goes into the list once it is granted, so that
        -- nobody else's stack comes to lie on it.
        for slot, key in pairs(taken) do
            if not known[slot] then
                placesUnwritten[slot] = key
            end
        end
        if next(placesUnwritten) ~= nil and SAMPLE_STACK_PLACES ~= nil then
            AskForPlaces()
        end
    elseif placesRetryAt ~= nil and now >= placesRetryAt then
        AskForPlaces()
    end
end

local function MakeViewer(name, pages, width, height, place)
    local widget = ViewerWidget(0, true)
    widget:SetClass("ViewerWidget")
    widget.MemberStrings.name = name
    IntoMyZone(widget:GetID())
    SAMPLE_DOCUMENTS[widget:GetID()] = { widget = widget, pages = 0, place = place }
    -- A file still on its way has neither name nor pages: its place is kept
    -- until the document made of it takes over.
    if pages == 0 and name == "" then
        TLog(string.format("Sample > document %d placed, its file on its way", widget:GetID()))
    else
        TLog(string.format("Sample > document %d created '%s' with %d pages of %dx%d", widget:GetID(), name, pages,
            width, height))
    end
    return widget:GetID()
end

-- The pages that came before their document's place: laid once it is known.
local function LayWaitingPages(document)
    local entry = SAMPLE_DOCUMENTS[document]
    local waiting = entry.waiting or {}
    entry.waiting = nil
    for _, resource in ipairs(waiting) do
        TAddPageToDocument(document, resource)
    end
    if entry.ended then
        entry.ended = nil
        TEndDocument(document)
    end
end

-- A placeholder that gave way to its document, by id: the document that
-- took over its place, or its wait for one.
local placeTakenOver = {}

function TCreateADocument(name, pages, width, height, earlier, origin, kind, alpha)
    -- The placeholder made when the file arrived gives way to the document,
    -- which takes its place, or its wait for one, under the same key.
    local before = nil
    if earlier ~= nil and earlier ~= 0 and SAMPLE_DOCUMENTS[earlier] ~= nil then
        before = SAMPLE_DOCUMENTS[earlier]
    end
    local document = MakeViewer(name, pages, width, height, before ~= nil and before.place or nil)
    if before ~= nil then
        SAMPLE_DOCUMENTS[document].key = before.key
        placeTakenOver[earlier] = document
        SAMPLE_DOCUMENTS[earlier] = nil
        TDeleteItem(earlier)
        return document
    end
    local key = tostring(document)
    SAMPLE_DOCUMENTS[document].key = key
    TakePlace(function(place)
        local holder = document
        while placeTakenOver[holder] ~= nil do
            holder = placeTakenOver[holder]
        end
        local entry = SAMPLE_DOCUMENTS[holder]
        if entry == nil then
            return nil
        end
        entry.place = place
        LayWaitingPages(holder)
        return key
    end)
    return document
end

-- A document laid out again where it was, at most its former size.
function TDeployADocument(name, x, y, w, h, pages, width, height, kind, alpha)
    return MakeViewer(name, pages, width, height, { x = x, y = y, width = w, height = h })
end

-- A page, a pasted picture or a screen capture lands within its stack's
-- place, at most its own size, its proportions kept: the board stays in
-- sight beside it, and the wheel zooms in on it. The size comes from the
-- table's coordinates, not from anybody's view, and is the item's, so every
-- participant's table shows it alike.
local function LandingSize(bitmap, place)
    local width = bitmap:GetWidth()
    local height = bitmap:GetHeight()
    if width <= 0 or height <= 0 then
        return nil
    end
    local factor = 1
    if place.width ~= nil and place.width > 0 and place.height ~= nil and place.height > 0 then
        factor = math.min(factor, place.width / width, place.height / height)
    end
    return math.floor(width * factor + 0.5), math.floor(height * factor + 0.5)
end

function TAddPageToDocument(document, resource)
    local entry = SAMPLE_DOCUMENTS[document]
    if entry == nil then
        return false
    end
    if entry.place == nil then
        entry.waiting = entry.waiting or {}
        table.insert(entry.waiting, resource)
        return true
    end
    local page = ViewerPage(0, true)
    page:SetClass("ViewerPage")
    page.MemberStrings.document = tostring(document)
    page.MemberStrings.page = tostring(entry.pages + 1)
    -- Whoever takes the document away frees its place by this key.
    page.MemberStrings.place = entry.key or tostring(document)
    local bitmap = ZEK.Bitmap(resource)
    page:AddBitmap(bitmap)
    local width, height = LandingSize(bitmap, entry.place)
    if width ~= nil then
        page:SetSize(width, height)
    end
    page:SetPos(entry.place.x, entry.place.y, PAGE_TOP_LAYER - entry.pages)
    -- A page takes the pointer: it is dragged, and removed with its document.
    page:SetFocus(true)
    page:SetMove(true)
    TSetParent(page:GetID(), SAMPLE_SCENE)
    IntoMyZone(page:GetID())
    entry.pages = entry.pages + 1
    TLog(string.format("Sample > document %d page %d resource %d shown %dx%d", document, entry.pages, resource,
        math.floor(page:GetWidth() + 0.5), math.floor(page:GetHeight() + 0.5)))
    if entry.pages == 1 then
        -- Where the board view shows the stack and the board's middle.
        local x, y = TSceneToScreen(SAMPLE_SCENE, entry.place.x, entry.place.y)
        local middleX, middleY = TSceneToScreen(SAMPLE_SCENE, 0, 0)
        if x ~= nil and middleX ~= nil then
            TLog(string.format("Sample > document %d stacked at %d, %d, the board's middle at %d, %d, in a view of %dx%d"
                .. ", place %d at %d, %d on the table", document, x, y, middleX, middleY, ZEK.Renderer():GetWidth(),
                ZEK.Renderer():GetHeight(), entry.place.slot or 0, math.floor(entry.place.x + 0.5),
                math.floor(entry.place.y + 0.5)))
        end
    end
    return true
end

function TEndDocument(document)
    local entry = SAMPLE_DOCUMENTS[document]
    if entry ~= nil and entry.place == nil then
        entry.ended = true
        return
    end
    local top = TopPage(tostring(document))
    TLog(string.format("Sample > document %d complete with %d pages, page %s on top", document,
        entry ~= nil and entry.pages or 0, top ~= nil and top.MemberStrings.page or "none"))
end

-- A dropped or pasted text file becomes a note: its text, its lines
-- wrapped, on a paper of its own in the place a document would take beside
-- the board. What does not fit the paper stays in the file. A note needs
-- the table's font for it; without it a box says so and nothing is made.
-- The note is the room's sticky note ("Postit"): its text is a member of
-- its paper, so the paper's save keeps the text with it and the room's
-- summary lists the note among the documents; the file's name, when the
-- table is given one, is the note's name there.
SAMPLE_NOTE_FONT = { family = "verdana", size = 10 }
SAMPLE_NOTE_IMAGE = "note.png"
SAMPLE_NOTE_WIDTH = 320
local NOTE_MARGIN = 8
Postit = ZEK.Sprite.Postit

function TCreateATxtDoc(name, text)
    local font = ZEK.Font(SAMPLE_NOTE_FONT.family, SAMPLE_NOTE_FONT.size)
    if font == nil or font:GetID() == 0 then
        TellRefusal("This text cannot be shown on the table: the font of its note is missing.")
        return 0
    end
    TakePlace(function(place)
        return LayTheNote(font, text, place, name)
    end)
    return 0
end

-- The note's paper and text in its place; its key is the paper's.
function LayTheNote(font, text, place, name)
    local width = math.min(place.width, SAMPLE_NOTE_WIDTH)
    local paper = Postit(0, true)
    paper:SetClass("Postit")
    if name ~= nil and name ~= "" then
        paper.MemberStrings.name = name
    end
    paper:AddBitmap(SAMPLE_NOTE_BITMAP)
    paper:SetSize(width, place.height)
    paper:SetPos(place.x, place.y, PAGE_TOP_LAYER + 1)
    TSetParent(paper:GetID(), SAMPLE_SCENE)
    IntoMyZone(paper:GetID())
    local note = ZEK.Text(0, true)
    note:SetFont(font)
    note:SetColor(ZEK.Color(40, 40, 40, 255))
    note:SetWordWrap(true)
    note:SetHAlign(ZEKTextAlignLeft)
    note:SetVAlign(ZEKTextAlignTop)
    note:SetSize(width - 2 * NOTE_MARGIN, place.height - 2 * NOTE_MARGIN)
    note:SetText(text)
    note:SetPos(place.x, place.y, PAGE_TOP_LAYER + 2)
    TSetParent(note:GetID(), SAMPLE_SCENE)
    IntoMyZone(note:GetID())
    paper.MemberTexts.text = note
    local x, y = TSceneToScreen(SAMPLE_SCENE, place.x, place.y)
    TLog(string.format("Sample > note of %d characters at %d, %d", string.len(text), x or 0, y or 0))
    return "note " .. paper:GetID()
end

-- A refusal of what the person dropped or pasted, told to them in a box;
-- the codes from 100 on tell why the table ended, which the window says.
SAMPLE_REFUSALS = {
    [21] = "This file is too large for the table (a document has at most 50 pages).",
    [22] = "This document has no page to show.",
    [25] = "This document could not be converted into pages.",
    [26] = "Nothing can be put on the table while your view follows someone.",
    [27] = "Nothing can be put on the table outside a work zone: enter a zone first.",
}
SAMPLE_REFUSAL_SECONDS = 30

function TellRefusal(text)
    ZEK.App():ShowDialogBox("Not put on the table", text, DIALOGBOX_BUTTON_OK, DIALOGBOX_BUTTON_OK,
        DIALOGBOX_BUTTON_INFORMATION_ICON, SAMPLE_REFUSAL_SECONDS)
    TLog("Sample > refusal told: " .. text)
end

function TSessionError(code)
    TLog("Sample > session error " .. tostring(code))
    local text = SAMPLE_REFUSALS[code]
    if text ~= nil then
        TellRefusal(text)
    end
end

-- A dropped spreadsheet: its first cell goes into a one-cell summary book
-- in the export folder; the spreadsheet then goes on to the board.
function TCheckExcelFile(path)
    local book = ZEK.ExcelBook()
    if not book:Load(path) then
        TLog("Sample > spreadsheet cannot be read")
        return false
    end
    local sheet = book:GetSheet(0)
    local first = sheet ~= nil and sheet:ReadStr(0, 0) or ""
    TLog("Sample > spreadsheet sheet " .. book:GetName(0) .. " A1 " .. first)
    local summary = ZEK.ExcelBook()
    summary:CreateBook("Summary.xlsx")
    summary:AddSheet("Summary")
    summary:GetSheet(0):WriteStr(0, 0, first)
    TLog("Sample > summary saved " .. tostring(summary:Save("Summary.xlsx")))
    return false
end

-- A table opened from its save reads its items back: every item of this
-- table is one it still knows, none needs a migration.
function TLoadItem(id, kind, version)
    return true
end

-- The users list asks whether a zone is open: anyone may enter the work
-- zone, so every zone is.
function TIsTableOpen(zone)
    return true
end

-- The application object: the room it hands out, with the room's entry in
-- the directory; a message box that the "D" key opens, whose answer comes
-- back as "DialogBoxEvent" with its id; and the "R" key that draws a work
-- zone (or removes it), notes an option on the room's entry, and finds the
-- user's own room.
function LogTheRoom(room)
    if room == nil then
        TLog("Sample > no room")
        return
    end
    TLog(string.format("Sample > room %s code %s with %d participants", room:GetInfo():GetName(), room:GetCode(),
        room:GetNbUser()))
end

-- The keys the table reacts to on the board, by Qt's codes: each letter
-- alone, without Ctrl, Alt or Meta (Ctrl+C copies, it captures nothing).
-- P switches the pen; D opens a message box; R draws or removes a zone;
-- E asks for the room's summary when the table ends; C captures the screen,
-- the user is asked whether it goes on the table; H says hello in the
-- room's chat; S shares the screen with the room, and stops sharing it.
-- Delete removes the document under the pointer.
local KEY_P = 80
local KEY_D = 68
local KEY_R = 82
local KEY_E = 69
local KEY_C = 67
local KEY_H = 72
local KEY_S = 83
local KEY_DELETE = 16777223
-- Qt's modifier flags of Ctrl, Alt and Meta are the three bits from 2^26 up.
local CTRL_FLAG = 0x04000000

-- Qt's codes of Ctrl, Alt, Meta and AltGr themselves. The modifier flags
-- are those of the latest key event, which by the time a key's press reaches
-- the script may be the release of the Alt held with it: the script keeps
-- which of these keys are down from their own presses and releases, which
-- reach it in order with the others.
local MODIFIER_KEYS = { [0x01000021] = true, [0x01000022] = true, [0x01000023] = true, [0x01001103] = true }
SAMPLE_MODIFIERS_DOWN = {}

-- Follows the modifier keys; true for a press or release of one of them.
function FollowModifier(key, down)
    if not MODIFIER_KEYS[key] then
        return false
    end
    SAMPLE_MODIFIERS_DOWN[key] = down or nil
    return true
end

local function ModifierDown()
    return next(SAMPLE_MODIFIERS_DOWN) ~= nil
end

-- A press of the key, typed as itself: not held down, no Ctrl, Alt or Meta
-- with it, and no text being typed on the board.
function PlainKey(key, text, autoRepeat)
    local modifiers = ZEK.Input():GetKeyModifier()
    if autoRepeat or TIsKeyboardVisible() or ModifierDown() or math.floor(modifiers / CTRL_FLAG) % 8 ~= 0 then
        return false
    end
    if key == KEY_DELETE then
        return true
    end
    return key < 128 and text ~= nil and string.upper(text) == string.char(key)
end
-- The work zone that R draws on everybody's board. Zone 1 is the room's
-- hall, where everyone stands at first: the first work zone is 2. Each
-- participant's room learns the zone's name from the drawn zone itself, so a
-- participant who comes later, or a table read from a save, knows it too.
-- A click on the zone enters it, another leaves it; while the room has the
-- zone, only a participant standing in it puts things on the table. R again
-- takes the zone off every board, and its name out of every room.
local SAMPLE_ZONE = 2
local SAMPLE_HALL = 1
SAMPLE_ZONE_NAME = "Coin lecture"
SAMPLE_ZONE_PLACE = { x = 144, y = 168 }
SAMPLE_ZONE_IMAGE = "zone.png"
-- The drawn zone on this participant's table, nil when the room has none.
SAMPLE_ZONE_ITEM = nil
-- While this participant stands in the zone, their own table outlines and
-- tints it: a local item over the zone that takes no pointer, so the clicks
-- still reach the zone beneath.
SAMPLE_ZONE_HERE_IMAGE = "zone-here.png"
SAMPLE_ZONE_MARK = nil
SAMPLE_ZONE_MARKED = false
ZoneMark = ZEK.Sprite.ZoneMark
WorkZone = ZEK.Sprite.WorkZone

local function MyRecord()
    local room = ZEK.App():GetRoom()
    return room ~= nil and room:GetMe() or nil
end

function WorkZone:OnCreate()
    SAMPLE_ZONE_ITEM = self
    local room = ZEK.App():GetRoom()
    if room ~= nil then
        room:SetZoneName(SAMPLE_ZONE, SAMPLE_ZONE_NAME)
    end
    TLog(string.format("Sample > zone %d %s drawn", SAMPLE_ZONE, SAMPLE_ZONE_NAME))
    return true
end

-- Gone from the table, the zone leaves the room: whoever stood in it is
-- back in the hall, where the table takes things again.
function WorkZone:OnDelete()
    if SAMPLE_ZONE_ITEM == self or (SAMPLE_ZONE_ITEM ~= nil and SAMPLE_ZONE_ITEM:GetID() == self:GetID()) then
        SAMPLE_ZONE_ITEM = nil
    end
    local me = MyRecord()
    if me ~= nil and me:GetActionZone() == SAMPLE_ZONE then
        me:SetActionZone(SAMPLE_HALL)
    end
    local room = ZEK.App():GetRoom()
    if room ~= nil then
        room:RemoveZoneName(SAMPLE_ZONE)
    end
    TLog(string.format("Sample > zone %d removed", SAMPLE_ZONE))
    return true
end

function WorkZone:OnClick(button, x, y)
    local me = MyRecord()
    if me == nil then
        return true
    end
    if me:GetActionZone() == SAMPLE_ZONE then
        me:SetActionZone(SAMPLE_HALL)
        TLog(string.format("Sample > leaving zone %d", SAMPLE_ZONE))
    else
        me:SetActionZone(SAMPLE_ZONE)
        TLog(string.format("Sample > entering zone %d %s", SAMPLE_ZONE, SAMPLE_ZONE_NAME))
    end
    return true
end

-- Someone else's zone is asked for first, as a token is, and goes once
-- granted.
function WorkZone:OnAcquire(action, owner)
    if action == ACQUIRE_TO_REMOVE then
        TDeleteItem(self:GetID())
    end
    return true
end

local function DrawTheZone()
    local zone = WorkZone(0, true)
    zone:SetClass("WorkZone")
    zone:AddBitmap(SAMPLE_ZONE_BITMAP)
    zone:SetPos(SAMPLE_ZONE_PLACE.x, SAMPLE_ZONE_PLACE.y, 1)
    -- The zone takes the pointer, for the clicks that enter and leave it.
    zone:SetFocus(true)
    TSetParent(zone:GetID(), SAMPLE_SCENE)
    SAMPLE_ZONE_ITEM = zone
    return zone
end

local function RemoveTheZone()
    local zone = SAMPLE_ZONE_ITEM
    TLog(string.format("Sample > zone %d removal asked", SAMPLE_ZONE))
    if zone:IsCurrentUserOwner() then
        TDeleteItem(zone:GetID())
    else
        zone:Acquire(ACQUIRE_TO_REMOVE)
    end
end

-- Whether this participant may put things on the table, and in which zone
-- they stand, told each time it changes: the room takes a change of zone
-- in its next tick.
SAMPLE_STANDING = nil

function TellWhereIStand()
    local room = ZEK.App():GetRoom()
    local me = MyRecord()
    if room == nil or me == nil then
        return
    end
    local standing = string.format("zone %d, the table takes things: %s", me:GetActionZone(),
        tostring(room:CanCreateObject()))
    if standing ~= SAMPLE_STANDING then
        SAMPLE_STANDING = standing
        TLog("Sample > standing in " .. standing)
    end
    ShowWhereIStand(SAMPLE_ZONE_ITEM ~= nil and me:GetActionZone() == SAMPLE_ZONE)
end

function ShowWhereIStand(inside)
    if inside == SAMPLE_ZONE_MARKED then
        return
    end
    if SAMPLE_ZONE_MARK == nil then
        SAMPLE_ZONE_MARK = ZoneMark(0, false)
        SAMPLE_ZONE_MARK:AddBitmap(SAMPLE_ZONE_HERE_BITMAP)
        SAMPLE_ZONE_MARK:SetPos(SAMPLE_ZONE_PLACE.x, SAMPLE_ZONE_PLACE.y, 2)
        TSetParent(SAMPLE_ZONE_MARK:GetID(), SAMPLE_SCENE)
    end
    SAMPLE_ZONE_MARK:SetVisible(inside)
    SAMPLE_ZONE_MARKED = inside
    TLog(string.format("Sample > zone %d shown as yours: %s", SAMPLE_ZONE, tostring(inside)))
end

-- R draws the zone, or removes the one the room has; drawing it also notes
-- an option on the room's entry and finds the user's own room.
local function MarkTheRoom()
    local app = ZEK.App()
    local room = app:GetRoom()
    if room == nil then
        TLog("Sample > no room")
        return
    end
    if SAMPLE_ZONE_ITEM ~= nil then
        RemoveTheZone()
        return
    end
    DrawTheZone()
    room:SetZoneName(SAMPLE_ZONE, SAMPLE_ZONE_NAME)
    -- The entry is a copy: the room keeps the option only once it is set back.
    local info = room:GetInfo()
    info:SetOption("marked")
    room:SetInfo(info)
    TLog(string.format("Sample > zone %d named %s, room %s option %s", SAMPLE_ZONE, room:GetZoneName(SAMPLE_ZONE),
        room:GetInfo():GetName(), room:GetInfo():GetOption()))
    local own = app:GetMyRarezizIdar()
    TLog(string.format("Sample > own room %s id %s", own:GetName(), own:GetID()))
end

-- S shares this participant's screen: the window puts the share's frame
-- over the screen and steps aside, and what lies under the frame shows on
-- everybody's board, in the middle of the table beneath the tokens. The
-- frame's pause button, or coming back to the window, pauses the share and
-- the board keeps its last picture; S again stops it and takes the picture
-- off the table.
SAMPLE_SHARE_SIZE = { width = 384, height = 288 }
-- The screen's stream, made once, and the picture of it on the table while
-- this participant shares.
SAMPLE_SHARE = nil
SAMPLE_SHARE_SPRITE = nil
-- Pictures of an earlier visit's share of this participant's, found with
-- the table: nobody feeds them any more.
SAMPLE_SHARE_LEFTOVERS = {}
ScreenShare = ZEK.SpriteStream.ScreenShare

function ScreenShare:OnCreate()
    local sharer = self:MemberStringExists("sharer") and self.MemberStrings.sharer or nil
    if sharer ~= nil and sharer == TGetMyUID() and SAMPLE_SHARE_SPRITE == nil then
        table.insert(SAMPLE_SHARE_LEFTOVERS, self)
        return true
    end
    TLog("Sample > screen share shown")
    return true
end

function ScreenShare:OnDelete()
    TLog("Sample > screen share removed")
    return true
end

-- A picture someone else holds is asked for first, and goes once granted.
function ScreenShare:Remove()
    if self:IsCurrentUserOwner() then
        TDeleteItem(self:GetID())
    else
        self:Acquire(ACQUIRE_TO_REMOVE)
    end
end

function ScreenShare:OnAcquire(action, owner)
    if action == ACQUIRE_TO_REMOVE then
        TDeleteItem(self:GetID())
    end
    return true
end

local function StartTheShare()
    if SAMPLE_SHARE == nil then
        local stream = ZEK.Stream(0)
        if not stream:InitializeFromAppSharing() then
            TLog("Sample > screen share unavailable")
            return
        end
        SAMPLE_SHARE = stream
    end
    local sprite = ScreenShare(0, true)
    sprite:SetClass("ScreenShare")
    sprite.MemberStrings.sharer = TGetMyUID()
    sprite:SetSize(SAMPLE_SHARE_SIZE.width, SAMPLE_SHARE_SIZE.height)
    sprite:SetStream(SAMPLE_SHARE)
    sprite:SetPos(0, 0, 0.5)
    TSetParent(sprite:GetID(), SAMPLE_SCENE)
    SAMPLE_SHARE_SPRITE = sprite
    SAMPLE_SHARE:Start()
    SAMPLE_SHARE:Play()
    TLog(string.format("Sample > screen share started, stream %d", SAMPLE_SHARE:GetID()))
end

local function StopTheShare()
    SAMPLE_SHARE:Pause()
    SAMPLE_SHARE:Stop()
    SAMPLE_SHARE_SPRITE:Remove()
    SAMPLE_SHARE_SPRITE = nil
    TLog("Sample > screen share stopped")
end

-- The frame's inside, whenever the frame takes a screen or changes size:
-- what everybody's board shows of this participant's screen.
function TProjectorUpdate(width, height, closing)
    TLog(string.format("Sample > screen share area %dx%d%s", width, height, closing and ", frame closed" or ""))
end

function SwitchTheShare()
    if SAMPLE_SHARE_SPRITE ~= nil then
        StopTheShare()
    else
        StartTheShare()
    end
end

function RemoveShareLeftovers()
    for _, leftover in ipairs(SAMPLE_SHARE_LEFTOVERS) do
        leftover:Remove()
    end
    SAMPLE_SHARE_LEFTOVERS = {}
end

SampleEvents = ZEK.EventReceiver.SampleEvents

function SampleEvents:KeyPress(key, text, autoRepeat)
    if FollowModifier(key, true) or not PlainKey(key, text, autoRepeat) then
        return false
    end
    if key == KEY_P then
        SwitchPen(not SAMPLE_PEN)
        return true
    end
    if key == KEY_R then
        MarkTheRoom()
        return true
    end
    if key == KEY_E then
        ZEK.App():ExportRoom("Sample summary", "Written by the sample")
        TLog("Sample > summary asked")
        return true
    end
    if key == KEY_S then
        SwitchTheShare()
        return true
    end
    if key == KEY_C then
        TTakeScreenShot()
        TLog("Sample > screen capture asked")
        return true
    end
    if key == KEY_DELETE then
        local x, y = TGetFingerStatus(0)
        local document = x ~= nil and DocumentAt(x, y) or nil
        if document ~= nil then
            RemoveDocument(document)
        end
        return document ~= nil
    end
    if key ~= KEY_D then
        return false
    end
    local id = ZEK.App():ShowDialogBox("Sample question", "Shall we start?",
        DIALOGBOX_BUTTON_OK + DIALOGBOX_BUTTON_CANCEL, DIALOGBOX_BUTTON_OK, DIALOGBOX_BUTTON_QUESTION_ICON, 120)
    TLog(string.format("Sample > dialog box %d shown", id))
    return true
end

function SampleEvents:KeyUp(key, text, autoRepeat)
    FollowModifier(key, false)
    return false
end

-- A modifier released while another window had the keyboard never comes
-- back as a release.
function SampleEvents:AppActivated()
    SAMPLE_MODIFIERS_DOWN = {}
    return false
end

-- The mouse wheel over the board zooms the view.
function SampleEvents:MouseWheel(notches, x, y)
    ZoomTheView(notches, x, y)
    return true
end

function SampleEvents:DialogBoxEvent(id, button)
    TLog(string.format("Sample > DialogBoxEvent %d %d", id, button))
    if id == SAMPLE_MIC_QUESTION then
        SAMPLE_MIC_QUESTION = nil
        SetMicrophone(button == DIALOGBOX_BUTTON_YES)
    elseif id == SAMPLE_LEAVE_QUESTION then
        SAMPLE_LEAVE_QUESTION = nil
        if button == DIALOGBOX_BUTTON_YES then
            Leave()
        end
    elseif id == SAMPLE_SAVE_QUESTION then
        SAMPLE_SAVE_QUESTION = nil
        if button == DIALOGBOX_BUTTON_YES then
            local room = ZEK.App():GetRoom()
            if room ~= nil then
                SAMPLE_LEAVING = true
                TellTheTable("to be saved")
                room:AskToSave()
            end
        elseif button == DIALOGBOX_BUTTON_NO then
            TLog("Sample > leaving without saving")
            Leave()
        elseif SAMPLE_TIME_OVER then
            AskToLeave()
        else
            TLog("Sample > staying in the room")
        end
    end
    return true
end

-- The save offered on the way out is answered: once saved the participant
-- leaves; a cancelled save keeps the participant in the room.
function SampleEvents:FinishSaveMeeting(saved)
    TLog("Sample > save answered " .. tostring(saved))
    if SAMPLE_LEAVING then
        SAMPLE_LEAVING = false
        if saved then
            Leave()
        elseif SAMPLE_TIME_OVER then
            AskToLeave()
        else
            TLog("Sample > staying in the room")
        end
    end
    return true
end

-- The room's comings and goings, as every participant's log tells them.
function SampleEvents:UserEnter(user)
    TLog("Sample > participant " .. tostring(user) .. " entered")
    return false
end

function SampleEvents:UserLeave(user)
    TLog("Sample > participant " .. tostring(user) .. " left")
    return false
end
-- The room's chat: "h" typed on the board says hello to the room, and every
-- participant's script hears the room's texts and logs who said what.
SampleChat = ZEK.EventReceiver.SampleChat

function SampleChat:KeyPress(key, text, repeated)
    if key == KEY_H and PlainKey(key, text, repeated) then
        -- The room reads the person's name, not their user id.
        local me = MyRecord()
        TTSendMessage("hello from " .. (me ~= nil and me:GetName() or TGetMyUID()), 0)
    end
    return false
end

function SampleChat:ChatRoomReceive()
    local said = { TGetLastMessages() }
    for index = 1, #said - 1, 2 do
        TLog("Sample > chat from " .. said[index] .. ": " .. said[index + 1])
    end
    return false
end

-- The person closes the window while at the table: the door's question
-- decides how the meeting ends, a save offered where the room keeps saves.
-- The room's time running out asks it too where the room keeps saves; a
-- permanent room's end is left to the window, which says why it came.
function TTryToQuit(reason)
    if reason == EndTableSessionTimeOver then
        local room = ZEK.App():GetRoom()
        if room == nil or room:IsPermanent() then
            return false
        end
        TLog("Sample > the room's time is over")
        SAMPLE_TIME_OVER = true
    end
    AskToLeave()
    return true
end

-- The window asked to leave, then stayed: nothing of the table changed.
function TCancelQuit()
    return true
end

-- "Photograph the room." in Save and Export: the window writes the board's
-- picture and the room's report; the table adds nothing of its own.
function TExport()
    TLog("Sample > export with " .. TokenCount() .. " tokens")
    return true
end

function TShut()
    -- The pen's pointer would outlive the table.
    if SAMPLE_HAND ~= nil then
        SAMPLE_HAND:SetMode(HAND_NORMAL)
    end
    return true
end
