-- Shared helpers every package's state receives before its main script.
TSystem = TSystem or {}

-- Joins folder and file names with exactly one separator between them.
function TSystem.Path(folder, name)
    if folder == nil or folder == "" then
        return name
    end
    if string.sub(folder, -1) == "/" then
        return folder .. name
    end
    return folder .. "/" .. name
end

-- The bound classes answer to their bare names as well (Bitmap(id) as
-- ZEK.Bitmap(id)): the statements that give a received item its script
-- object use them so.
ZEK.using(ZEK)
