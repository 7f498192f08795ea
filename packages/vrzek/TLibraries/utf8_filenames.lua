-- File names reach the scripts in UTF-8 and Debian's file functions take
-- UTF-8 as they are: the conversion the bridge asks for keeps the text.
function convertFromUtf8(text)
    return text
end
