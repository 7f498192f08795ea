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
-- the last change back, a stroke as well as a token's move.
-- Two controls of each participant's own stand above the board: the
-- microphone's switch, which shows whether it is on, and the door, which
-- leaves the room after offering to save it where the room allows saving.
--
-- A package is a folder of Lua files and resources, made into a resource
-- file with Qt's resource compiler under "/QRCPackage/<name>/"; "version.info"
-- holds its version. The table calls the global functions TInitLocal,
-- TInitGlobal, TStartSession, TFrameUpdate, TTryToQuit, TShut and
-- TPlateformCallBack.

SAMPLE_IMAGES = { "token-red.png", "token-blue.png" }
SAMPLE_BOARD = "board.png"
-- The table's scene (the first scene's item is 50): the board and the tokens
-- are its children.
SAMPLE_SCENE = 52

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

-- The pen: the key that switches it (Qt's code of P), its colour and width.
-- A stroke follows the first pointer, the mouse or the first finger.
SAMPLE_PEN_KEY = 80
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

-- The key switches the pen once per press, however long it is held.
local penKeyHeld = false
local function WatchThePenKey()
    local held = TWasKeyPressed(SAMPLE_PEN_KEY)
    if held and not penKeyHeld then
        SwitchPen(not SAMPLE_PEN)
    end
    penKeyHeld = held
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

-- The door: in a room that keeps saves the window first offers to save the
-- table, and the participant leaves once that is answered; a permanent room
-- keeps its table by itself, so the door only asks whether to leave.
LeaveDoor = ZEK.Sprite.LeaveDoor

function LeaveDoor:OnClick(button, x, y)
    AskToLeave()
    return true
end

function AskToLeave()
    if SAMPLE_LEAVING then
        return
    end
    local room = ZEK.App():GetRoom()
    if room ~= nil and not room:IsPermanent() then
        SAMPLE_LEAVING = true
        TLog("Sample > leaving, save offered")
        room:AskToSave()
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
    TSetParent(SAMPLE_MIC_SWITCH:GetID(), SAMPLE_SCENE)
    SAMPLE_DOOR = LeaveDoor(0, false)
    SAMPLE_DOOR:AddBitmap(SAMPLE_LEAVE_BITMAP)
    SAMPLE_DOOR:SetPos(SAMPLE_LEAVE_PLACE.x, SAMPLE_LEAVE_PLACE.y, 4)
    SAMPLE_DOOR:SetFocus(true)
    TSetParent(SAMPLE_DOOR:GetID(), SAMPLE_SCENE)
    SAMPLE_MIC_SHOWN = nil
    ShowMicrophone()
    for name, control in pairs({ microphone = SAMPLE_MIC_SWITCH, door = SAMPLE_DOOR }) do
        local x, y = TSceneToScreen(SAMPLE_SCENE, control:GetX(), control:GetY())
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

-- The table's scene is shown and takes the pointer.
local function ShowTheTable()
    TSetPropertyValue(SAMPLE_SCENE, PROPERTY_SCENE_VISIBLE, 0, true)
    TSetPropertyValue(SAMPLE_SCENE, PROPERTY_SCENE_INTERACTIVE, 0, true)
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
    return true
end

-- The room's creator builds the table once; the others receive it. A table
-- opened from a save already holds its board and tokens where they were left.
function TInitGlobal(fromSave)
    if fromSave then
        local children = TGetChildren(SAMPLE_SCENE)
        if children ~= nil and #children > 0 then
            TLog("Sample > table from its save, " .. #children .. " items")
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
    for _, description in ipairs(SAMPLE_TOKENS) do
        MakeToken(description)
    end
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
    WatchThePenKey()
    ShowMicrophone()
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
-- The documents are placed side by side.
ViewerWidget = ZEK.SynchObject.ViewerWidget
ViewerPage = ZEK.Sprite.ViewerPage

SAMPLE_DOCUMENTS = {}
SAMPLE_DOCUMENT_COUNT = 0
local PAGE_SPACING = 24

function ViewerPage:OnCreate()
    TLog(string.format("Sample > viewer page %s of document %s", self.MemberStrings.page or "?",
        self.MemberStrings.document or "?"))
    return true
end

local function MakeViewer(name, pages, width, height, x, y)
    local widget = ViewerWidget(0, true)
    widget:SetClass("ViewerWidget")
    widget.MemberStrings.name = name
    SAMPLE_DOCUMENTS[widget:GetID()] = { widget = widget, pages = 0, x = x, y = y }
    TLog(string.format("Sample > document %d created '%s' with %d pages of %dx%d", widget:GetID(), name, pages,
        width, height))
    return widget:GetID()
end

function TCreateADocument(name, pages, width, height, earlier, origin, kind, alpha)
    -- The placeholder made when the file arrived gives way to the document.
    if earlier ~= nil and earlier ~= 0 and SAMPLE_DOCUMENTS[earlier] ~= nil then
        SAMPLE_DOCUMENTS[earlier] = nil
        TDeleteItem(earlier)
    end
    SAMPLE_DOCUMENT_COUNT = SAMPLE_DOCUMENT_COUNT + 1
    return MakeViewer(name, pages, width, height, -200 + 40 * (SAMPLE_DOCUMENT_COUNT % 8), -120)
end

function TDeployADocument(name, x, y, w, h, pages, width, height, kind, alpha)
    return MakeViewer(name, pages, width, height, x, y)
end

function TAddPageToDocument(document, resource)
    local entry = SAMPLE_DOCUMENTS[document]
    if entry == nil then
        return false
    end
    local page = ViewerPage(0, true)
    page:SetClass("ViewerPage")
    page.MemberStrings.document = tostring(document)
    page.MemberStrings.page = tostring(entry.pages + 1)
    page:AddBitmap(ZEK.Bitmap(resource))
    page:SetPos(entry.x + PAGE_SPACING * entry.pages, entry.y + PAGE_SPACING * entry.pages, 3)
    TSetParent(page:GetID(), SAMPLE_SCENE)
    entry.pages = entry.pages + 1
    TLog(string.format("Sample > document %d page %d resource %d", document, entry.pages, resource))
    return true
end

function TEndDocument(document)
    local entry = SAMPLE_DOCUMENTS[document]
    TLog(string.format("Sample > document %d complete with %d pages", document, entry ~= nil and entry.pages or 0))
end

-- A dropped text file becomes a note.
function TCreateATxtDoc(name, text)
    local note = ZEK.Text(0, true)
    note:SetText(text)
    note:SetPos(160, 120, 2)
    TSetParent(note:GetID(), SAMPLE_SCENE)
    TLog(string.format("Sample > note of %d characters", string.len(text)))
    return note:GetID()
end

-- A refusal of the table (a file too large, a document without pages...).
function TSessionError(code)
    TLog("Sample > session error " .. tostring(code))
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

-- The application object: the room it hands out, with the room's entry in
-- the directory; a message box that the "D" key opens, whose answer comes
-- back as "DialogBoxEvent" with its id; and the "R" key that names the first
-- zone, notes an option on the room's entry, and finds the user's own room.
function LogTheRoom(room)
    if room == nil then
        TLog("Sample > no room")
        return
    end
    TLog(string.format("Sample > room %s code %s with %d participants", room:GetInfo():GetName(), room:GetCode(),
        room:GetNbUser()))
end

local KEY_D = 68
local KEY_R = 82
-- E asks for the room's summary when the table ends.
local KEY_E = 69
-- C captures the screen; the user is asked whether it goes on the table.
local KEY_C = 67
local SAMPLE_ZONE = 1

local function MarkTheRoom()
    local app = ZEK.App()
    local room = app:GetRoom()
    if room == nil then
        TLog("Sample > no room")
        return
    end
    room:SetZoneName(SAMPLE_ZONE, "Coin lecture")
    -- The entry is a copy: the room keeps the option only once it is set back.
    local info = room:GetInfo()
    info:SetOption("marked")
    room:SetInfo(info)
    TLog(string.format("Sample > zone %d named %s, room %s option %s", SAMPLE_ZONE, room:GetZoneName(SAMPLE_ZONE),
        room:GetInfo():GetName(), room:GetInfo():GetOption()))
    local own = app:GetMyRarezizIdar()
    TLog(string.format("Sample > own room %s id %s", own:GetName(), own:GetID()))
end

SampleEvents = ZEK.EventReceiver.SampleEvents

function SampleEvents:KeyPress(key, text, autoRepeat)
    if autoRepeat then
        return false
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
    if key == KEY_C then
        TTakeScreenShot()
        TLog("Sample > screen capture asked")
        return true
    end
    if key ~= KEY_D then
        return false
    end
    local id = ZEK.App():ShowDialogBox("Sample question", "Shall we start?",
        DIALOGBOX_BUTTON_OK + DIALOGBOX_BUTTON_CANCEL, DIALOGBOX_BUTTON_OK, DIALOGBOX_BUTTON_QUESTION_ICON, 120)
    TLog(string.format("Sample > dialog box %d shown", id))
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
    end
    return true
end

-- The save offered on the way out is answered, saved or not: the
-- participant leaves.
function SampleEvents:FinishSaveMeeting(saved)
    TLog("Sample > save answered " .. tostring(saved))
    if SAMPLE_LEAVING then
        SAMPLE_LEAVING = false
        Leave()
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
    if text == "h" and not repeated then
        TTSendMessage("hello from " .. TGetMyUID(), 0)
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

-- The person closes the window while at the table: the table ends, and the
-- window asks how to leave the meeting.
function TTryToQuit(reason)
    TExit()
    return true
end

function TShut()
    -- The pen's pointer would outlive the table.
    if SAMPLE_HAND ~= nil then
        SAMPLE_HAND:SetMode(HAND_NORMAL)
    end
    return true
end
