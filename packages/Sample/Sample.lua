-- Sample: corvale's example table package.
--
-- A board with a few tokens that every participant of the room shares. Each
-- token is a scripted board object (a layer of the class "Token") whose item
-- holds its place and, as a synchronised member, the index of the image it
-- shows. A participant drags a token to move it and clicks a token to switch
-- its image; every other participant's table follows, and their scripts hear
-- of the change through the token's OnUpdate.
--
-- A package is a folder of Lua files and resources, made into a resource
-- file with Qt's resource compiler under "/QRCPackage/<name>/"; "version.info"
-- holds its version. The table calls the global functions TInitLocal,
-- TInitGlobal, TStartSession, TFrameUpdate and TShut.

SAMPLE_IMAGES = { "token-red.png", "token-blue.png" }
SAMPLE_BOARD = "board.png"

-- The tokens the room's creator puts on the board: a name, a place in board
-- coordinates and the index of the first image (0 based).
SAMPLE_TOKENS = {
    { name = "north", x = 160, y = 96,  image = 0 },
    { name = "east",  x = 352, y = 224, image = 1 },
    { name = "south", x = 224, y = 416, image = 0 },
    { name = "west",  x = 96,  y = 288, image = 1 },
}

-- How many changes of other participants' tokens this participant's script
-- saw; the developer window and the tests read it.
SAMPLE_SEEN_UPDATES = 0

Token = ZEK.Layer.Token

function Token:ImageIndex()
    return self.MemberLongs.image
end

-- Pawn tokens: the look of a token goes here, a sprite member that shows
-- SAMPLE_IMAGES[self:ImageIndex() + 1] at the token's place.
function Token:ShowImage()
    TLog("Sample > token " .. self.MemberStrings.name .. " shows " .. SAMPLE_IMAGES[self:ImageIndex() + 1])
end

-- A click switches the token to its next image. The index is a synchronised
-- member, so every participant's copy switches too.
function Token:OnClick()
    self.MemberLongs.image = (self:ImageIndex() + 1) % #SAMPLE_IMAGES
    self:ShowImage()
    return true
end

-- A press held or moved on a token starts dragging it; the drag moves the
-- token's item, which every participant sees move.
function Token:OnDrag(x, y, pointer)
    self:StartDrag(x, y, pointer)
    return true
end

-- Another participant moved the token or switched its image.
function Token:OnUpdate()
    SAMPLE_SEEN_UPDATES = SAMPLE_SEEN_UPDATES + 1
    self:ShowImage()
    return true
end

local function MakeToken(description)
    local token = Token(0, true)
    token.MemberStrings.name = description.name
    token.MemberLongs.image = description.image
    token:SetPos(description.x, description.y)
    token:ShowImage()
    return token
end

function TInitLocal(parameter)
    SAMPLE_PARAMETER = parameter
    return true
end

-- The room's creator builds the table once; the others receive it.
function TInitGlobal()
    -- Pawn tokens: the board picture goes here, a sprite of SAMPLE_BOARD
    -- below the tokens.
    for _, description in ipairs(SAMPLE_TOKENS) do
        MakeToken(description)
    end
    return true
end

function TStartSession()
    TLog("Sample > session started")
    return true
end

function TFrameUpdate()
    return true
end

function TShut()
    return true
end
