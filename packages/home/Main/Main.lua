-- corvale's home: what the window shows outside a room.
--
-- Signed out, the sign-in panel stands in the middle of the window; an
-- address that names no account leads to the account panel, and so does
-- the panel's own "create an account" link. Signed in, the rooms of the
-- user's directory lie on the board as tiles, a click on a tile joins its
-- room; the join panel stands at the left for a join code, and the side
-- panel at the right keeps the contacts and chats in reach. The saved
-- meetings, when there are any, are listed beside the tiles: a click on one
-- shows it, Return opens it. Leaving a room brings the home back.
--
-- The home learns the sign-in state from the application object and from
-- the event "OnLoginStatusChanged"; it places the window's panels through
-- the GUI object's wrappers.

-- The board's first scene of the page (the scenes' items start at 50).
HOME_SCENE = 52

-- Docking sides of the panels.
local DOCK_TOP_LEFT = 5
local DOCK_TOP_RIGHT = 6
local DOCK_CENTER = 9

-- The side panel's chat tab, its width and the room it leaves above it for
-- the window's own buttons.
local RIGHT_TAB_CHAT = 1
local SIDE_PANEL_TOP = 48

-- The join panel's distance from the top left corner.
local JOIN_MARGIN = 24

-- The room tiles: their picture, size and spacing. They fill the board
-- between the join panel and the side panel, row after row.
local TILE_PICTURE = "room.png"
local BACKGROUND_PICTURE = "background.png"
local TILE_WIDTH = 180
local TILE_HEIGHT = 96
local TILE_GAP = 24
local SIDE_PANEL_WIDTH = 360
local TILES_PER_ROW = 3

-- The saved meetings' list keeps this distance from the tiles and from the
-- window's borders.
local SAVES_GAP = 24
-- The list's own height, as the window builds it, and the least it is
-- given, where its rows, its buttons and the save's date and guests still
-- show.
local SAVES_HEIGHT = 364
local SAVES_LEAST_HEIGHT = 120

-- Sign-in states carried by "OnLoginStatusChanged".
local STATUS_LOGGED = 1
local STATUS_STARTING = 4
local STATUS_CREATE_FAILED = 5

-- The window shows on the script's third frame: the panels are laid out
-- once it is there, so the one that takes the keyboard gets it.
local WINDOW_FRAME = 3

HOME_FRAMES = 0
HOME_PAGE = nil
-- The view's size the home was last laid out for.
HOME_WIDTH = 0
HOME_HEIGHT = 0
HOME_TILES = {}
HOME_LABELS = {}
HOME_ACCOUNT_SHOWN = false

local function Log(text)
    TLog("Main > " .. text)
end

local function Gui()
    HOME_GUI = HOME_GUI or ZEK.GUI()
    return HOME_GUI
end

-- A panel stands where its dock puts it; a setter places it at once.
local function Place(panel, dock, left, top)
    panel:SetDock(dock)
    panel:SetMarginLeft(left or 0)
    panel:SetMarginTop(top or 0)
    panel:SetX(0)
end

-- A room's tile: clicking it joins the room it stands for.
RoomTile = ZEK.Sprite.RoomTile

function RoomTile:OnClick(button, x, y)
    local entry = HOME_TILES[self:GetID()]
    if entry == nil then
        return false
    end
    Log("join " .. entry:GetName())
    entry:Join("", "")
    return true
end

local function ClearRooms()
    for id, _ in pairs(HOME_TILES) do
        TDeleteItem(id)
    end
    for _, label in ipairs(HOME_LABELS) do
        TDeleteItem(label:GetID())
    end
    HOME_TILES = {}
    HOME_LABELS = {}
end

-- Where the tiles go, in the board's coordinates (its centre is the
-- origin): below the join panel, from the left border, at most three to a
-- row so they stay clear of the side panel (the board may lie under it or
-- end at its left edge).
local function TilesArea()
    local width = ZEK.Renderer():GetWidth()
    local join = Gui():GetJoinPanel()
    local fit = math.floor((width - 2 * JOIN_MARGIN + TILE_GAP) / (TILE_WIDTH + TILE_GAP))
    local perRow = math.max(1, math.min(TILES_PER_ROW, fit))
    local top = JOIN_MARGIN + join:GetHeight() + TILE_GAP
    return { left = JOIN_MARGIN - width / 2, perRow = perRow,
             top = top + TILE_HEIGHT / 2 - ZEK.Renderer():GetHeight() / 2 }
end

-- The page's colour under the panels and tiles, a picture larger than any
-- board.
local function DrawBackground()
    if HOME_BACKGROUND ~= nil then
        TDeleteItem(HOME_BACKGROUND:GetID())
    end
    HOME_BACKGROUND = ZEK.Sprite(0, false)
    HOME_BACKGROUND:AddBitmap(HOME_BACKGROUND_BITMAP)
    HOME_BACKGROUND:SetPos(0, 0, 0)
    TSetParent(HOME_BACKGROUND:GetID(), HOME_SCENE)
end

local function DrawRoom(entry, index, area)
    local column = index % area.perRow
    local row = math.floor(index / area.perRow)
    local x = area.left + TILE_WIDTH / 2 + column * (TILE_WIDTH + TILE_GAP)
    local y = area.top + row * (TILE_HEIGHT + TILE_GAP)

    local tile = RoomTile(0, false)
    tile:SetClass("RoomTile")
    tile:AddBitmap(HOME_TILE_BITMAP)
    tile:SetPos(x, y, 1)
    tile:SetFocus(true)
    TSetParent(tile:GetID(), HOME_SCENE)
    HOME_TILES[tile:GetID()] = entry

    local label = ZEK.Text(0, false)
    label:SetFont(HOME_FONT)
    label:SetColor(ZEK.Color(30, 40, 60, 255))
    label:SetText(entry:GetName())
    label:SetPos(x, y + 12, 2)
    TSetParent(label:GetID(), HOME_SCENE)
    table.insert(HOME_LABELS, label)

    Log(string.format("room %s tile %d at %d, %d", entry:GetName(), index + 1, math.floor(x), math.floor(y)))
end

local function DrawRooms()
    ClearRooms()
    DrawBackground()
    local rooms = ZEK.App():GetRoomsList()
    local count = rooms:size()
    local area = TilesArea()
    for index = 1, count do
        DrawRoom(rooms[index], index - 1, area)
    end
    Log(string.format("%d rooms on the board", count))
    return count, area
end

-- The window's list of saved meetings, beside the tiles: at their right
-- where it fits before the side panel, else below their last row. Without
-- a saved meeting it stays hidden.
local function ShowSaves(rooms, area)
    local panel = Gui():GetSaveMeetingsPanel()
    local saves = ZEK.App():GetNbSaves()
    if saves == 0 then
        panel:SetVisible(false)
        return
    end
    local columns = math.min(math.max(rooms, 1), area.perRow)
    local rows = math.max(1, math.ceil(rooms / area.perRow))
    local join = Gui():GetJoinPanel()
    local tilesTop = JOIN_MARGIN + join:GetHeight() + TILE_GAP
    local right = math.max(JOIN_MARGIN + columns * (TILE_WIDTH + TILE_GAP) - TILE_GAP, JOIN_MARGIN + join:GetWidth())
    local free = ZEK.Renderer():GetWidth() - SIDE_PANEL_WIDTH
    local left = right + SAVES_GAP
    local top = JOIN_MARGIN
    -- The side panel's own border keeps it apart from the list.
    if left + panel:GetWidth() > free then
        left = JOIN_MARGIN
        top = tilesTop + rows * (TILE_HEIGHT + TILE_GAP) - TILE_GAP + SAVES_GAP
    end
    -- Its own height where the board has it, else what is left above the
    -- bottom border: the list and its preview shrink to it.
    local room = ZEK.Renderer():GetHeight() - top - SAVES_GAP
    panel:SetHeight(math.max(SAVES_LEAST_HEIGHT, math.min(SAVES_HEIGHT, room)))
    Place(panel, DOCK_TOP_LEFT, left, top)
    panel:SetVisible(true)
    Log(string.format("%d saved meetings listed at %d, %d", saves, left, top))
end

-- Where the home put the join panel and the tiles, in the window's
-- coordinates, for whoever reads the log.
local function LogLayout(rooms, area, width, height)
    local join = Gui():GetJoinPanel()
    local tilesTop = JOIN_MARGIN + join:GetHeight() + TILE_GAP
    local columns = math.min(math.max(rooms, 1), area.perRow)
    local rows = math.max(1, math.ceil(rooms / area.perRow))
    Log(string.format("home laid out for %dx%d: join panel %d, %d to %d, %d; tiles %d, %d to %d, %d", width, height,
        JOIN_MARGIN, JOIN_MARGIN, JOIN_MARGIN + join:GetWidth() - 1, JOIN_MARGIN + join:GetHeight() - 1,
        JOIN_MARGIN, tilesTop, JOIN_MARGIN + columns * (TILE_WIDTH + TILE_GAP) - TILE_GAP - 1,
        tilesTop + rows * (TILE_HEIGHT + TILE_GAP) - TILE_GAP - 1))
end

local function ShowSidePanel()
    local gui = Gui()
    local side = gui:GetRightPanel()
    Place(side, DOCK_TOP_RIGHT, 0, SIDE_PANEL_TOP)
    side:SetWidth(SIDE_PANEL_WIDTH)
    side:SetHeight(ZEK.Renderer():GetHeight() - SIDE_PANEL_TOP)
    side:SetActiveTab(RIGHT_TAB_CHAT)
    gui:GetContactsPanel():SetVisible(true)
    side:SetVisible(true)
end

local function ShowSignIn()
    local gui = Gui()
    ClearRooms()
    DrawBackground()
    gui:GetJoinPanel():SetVisible(false)
    gui:GetSaveMeetingsPanel():SetVisible(false)
    gui:GetRightPanel():SetVisible(false)
    gui:GetCreateAccountPanel():SetVisible(false)
    local login = gui:GetLoginPanel()
    Place(login, DOCK_CENTER)
    login:SetVisible(true)
    HOME_PAGE = "sign-in"
    Log("sign-in panel shown")
end

-- The home's panels and tiles for the view's present size: the tiles lie
-- in the board's coordinates, from its centre, so a new size lays them out
-- again, and the saves with them.
local function LayOutHome()
    local gui = Gui()
    ShowSidePanel()
    local join = gui:GetJoinPanel()
    Place(join, DOCK_TOP_LEFT, JOIN_MARGIN, JOIN_MARGIN)
    join:SetVisible(true)
    local rooms, area = DrawRooms()
    ShowSaves(rooms, area)
    HOME_WIDTH = ZEK.Renderer():GetWidth()
    HOME_HEIGHT = ZEK.Renderer():GetHeight()
    LogLayout(rooms, area, HOME_WIDTH, HOME_HEIGHT)
end

local function ShowHome()
    local gui = Gui()
    gui:GetLoginPanel():SetVisible(false)
    gui:GetCreateAccountPanel():SetVisible(false)
    LayOutHome()
    gui:GetJoinPanel():GiveFocus()
    HOME_PAGE = "home"
    Log("home shown")
end

-- The view tells its size, not its changes: each frame compares it with
-- the one the home was laid out for.
local function FollowTheViewSize()
    if HOME_PAGE ~= "home" then
        return
    end
    if ZEK.Renderer():GetWidth() ~= HOME_WIDTH or ZEK.Renderer():GetHeight() ~= HOME_HEIGHT then
        LayOutHome()
    end
end

local function ShowAccount()
    local gui = Gui()
    gui:GetLoginPanel():SetVisible(false)
    local account = gui:GetCreateAccountPanel()
    Place(account, DOCK_CENTER)
    account:SetVisible(true)
    account:GiveFocus()
end

-- The page that the sign-in state asks for, once the window shows.
local function Refresh()
    if HOME_FRAMES < WINDOW_FRAME then
        return
    end
    if ZEK.App():IsLogged() then
        if HOME_PAGE ~= "home" then
            ShowHome()
        end
    elseif HOME_PAGE ~= "sign-in" then
        ShowSignIn()
    end
end

HomeEvents = ZEK.EventReceiver.HomeEvents

function HomeEvents:OnLoginStatusChanged(status)
    -- A sign-in under way keeps the page until its end is known; a refused
    -- account creation keeps the account panel with its reason.
    if status == STATUS_STARTING or status == STATUS_CREATE_FAILED then
        return false
    end
    if status ~= STATUS_LOGGED then
        HOME_PAGE = nil
    end
    Refresh()
    return false
end

function HomeEvents:ShowCreateAccount(show)
    if show then
        ShowAccount()
    elseif HOME_PAGE == "sign-in" then
        HOME_PAGE = nil
        Refresh()
    end
    return false
end

-- The account panel also opens from the sign-in panel itself, for an
-- address without account: it is placed like the others when it shows.
local function WatchTheAccountPanel()
    local shown = Gui():GetCreateAccountPanel():GetVisible()
    if shown and not HOME_ACCOUNT_SHOWN then
        Place(Gui():GetCreateAccountPanel(), DOCK_CENTER)
        Log("account panel shown")
    end
    HOME_ACCOUNT_SHOWN = shown
end

function TInitLocal(parameter)
    HOME_FRAMES = 0
    HOME_PAGE = nil
    HOME_GUI = ZEK.GUI()
    HOME_TILE_BITMAP = ZEK.Bitmap(0)
    HOME_TILE_BITMAP:Initialize(TILE_PICTURE, "TPackage", TILE_PICTURE, false, false)
    HOME_BACKGROUND_BITMAP = ZEK.Bitmap(0)
    HOME_BACKGROUND_BITMAP:Initialize(BACKGROUND_PICTURE, "TPackage", BACKGROUND_PICTURE, false, false)
    HOME_BACKGROUND = nil
    HOME_FONT = ZEK.Font("verdana", 14)
    TSetPropertyValue(HOME_SCENE, PROPERTY_SCENE_VISIBLE, 0, true)
    TSetPropertyValue(HOME_SCENE, PROPERTY_SCENE_INTERACTIVE, 0, true)
    HOME_EVENTS = HomeEvents()
    Log("home script started")
    return true
end

-- The home is no room's table: it has no shared resources or items, and
-- nothing of its own to export.
function TInitGlobalRes(fromSave)
    return true
end

function TInitGlobal(fromSave)
    return true
end

function TExport()
    return true
end

function TCancelQuit()
    return true
end

function TStartSession()
    return true
end

function TFrameUpdate()
    HOME_FRAMES = HOME_FRAMES + 1
    if HOME_FRAMES == WINDOW_FRAME then
        Refresh()
    end
    if HOME_FRAMES >= WINDOW_FRAME then
        WatchTheAccountPanel()
        FollowTheViewSize()
    end
    return true
end

function TPlateformCallBack(name, value)
    return false
end

-- The list of saved meetings tells which one a person picked; the list
-- itself shows it and opens it.
function TSetSelectedRoom(key)
    Log("saved meeting " .. tostring(key) .. " picked")
    return true
end

function TTryToQuit(reason)
    TExit()
    return true
end

-- The board's items go with the package.
function TShut()
    return true
end
